// CWnd: a window of the platform layer. It wraps a toolkit widget through a guarded pointer, so a
// CWnd may exist before (and after) its widget does; module-level window objects are fine. Its
// handle (HWND) maps back to it while it lives.
#pragma once

#include "CString.h"
#include "WinDef.h"

class QWidget;
class CDC;
class QImage;

class CWnd {
public:
    CWnd();
    virtual ~CWnd();
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    // Wraps an existing widget (not owned) or, with null, lets go of it.
    void AttachWidget(QWidget* widget);
    QWidget* GetWidget() const;
    // Creates a plain window of its own (a child of parent's widget, or top level), hidden.
    BOOL CreatePlainWindow(CWnd* parent, const RECT& rect, const char* title);
    BOOL DestroyWindow();

    HWND GetSafeHwnd() const;
    static CWnd* FromHandle(HWND hwnd);

    // Shows a modal message box owned by this window; returns the id of the button pressed.
    int MessageBox(const char* text, const char* caption = nullptr, UINT type = MB_OK);

    void GetWindowRect(RECT* rect) const;
    void GetClientRect(RECT* rect) const;
    BOOL MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE);
    BOOL MoveWindow(const RECT* rect, BOOL repaint = TRUE);
    BOOL ShowWindow(int showCommand);
    BOOL IsWindowVisible() const;
    void SetWindowText(const char* text);
    CString GetWindowText() const;
    void Invalidate(BOOL erase = TRUE);
    void UpdateWindow();

    // A device context on the window's backing picture; release it with ReleaseDC.
    CDC* GetDC();
    int ReleaseDC(CDC* dc);

    HWND m_hWnd = nullptr;

    struct Impl;

private:
    friend QImage* BackingImageOf(CWnd*);
    friend void RepaintFromBacking(CWnd*);
    Impl* m_impl;
};

// Message box owned by a window handle (null: no owner).
int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);

int GetSystemMetrics(int index);
BOOL GetWindowRect(HWND hwnd, RECT* rect);
