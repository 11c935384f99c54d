// CWnd: a window of the platform layer. It wraps a toolkit widget through a guarded pointer, so a
// CWnd may exist before (and after) its widget does; module-level window objects are fine. Its
// handle (HWND) is a serial number that maps back to it while it lives and never to another object.
// The toolkit's input, paint, size, show and close events reach the window as messages through
// WindowProc and its message map; PreTranslateMessage sees key and mouse messages first, walked from
// the target window up its parents to its top-level window. Input of a window that is not ours (a
// message box, a file dialog) is that window's own and reaches no PreTranslateMessage.
#pragma once

#include "CCmdTarget.h"
#include "CRect.h"
#include "CString.h"
#include "WinDef.h"
#include "WinMessages.h"

#include <functional>

class QWidget;
class CDC;
class QImage;

// The window placement: show state (1 normal, 2 minimised, 3 maximised) and the normal rectangle.
// A top-level window's rectangles (GetWindowRect, MoveWindow, the placement) are its outer ones,
// frame included, as the window system places windows; a window placed while it is not on the
// screen is put there by its frame once the window system has given it one.
struct WINDOWPLACEMENT {
    UINT length;
    UINT flags;
    UINT showCmd;
    POINT ptMinPosition;
    POINT ptMaxPosition;
    RECT rcNormalPosition;
};

// SetWindowPos flags.
constexpr UINT SWP_NOSIZE = 0x0001;
constexpr UINT SWP_NOMOVE = 0x0002;
constexpr UINT SWP_NOZORDER = 0x0004;
constexpr UINT SWP_NOREDRAW = 0x0008;
constexpr UINT SWP_NOACTIVATE = 0x0010;
constexpr UINT SWP_SHOWWINDOW = 0x0040;
constexpr UINT SWP_HIDEWINDOW = 0x0080;

class CWnd : public CCmdTarget {
public:
    CWnd();
    ~CWnd() override;

    // Wraps an existing widget (not owned) or, with null, lets go of it.
    void AttachWidget(QWidget* widget);
    QWidget* GetWidget() const;
    // Creates a plain window of its own (a child of parent's widget, or top level), hidden.
    BOOL CreatePlainWindow(CWnd* parent, const RECT& rect, const char* title);
    BOOL DestroyWindow();

    HWND GetSafeHwnd() const;
    static CWnd* FromHandle(HWND hwnd);
    // The window that wraps widget, or null.
    static CWnd* FromWidget(const QWidget* widget);

    // Messages: SendMessage runs WindowProc at once; PostMessage runs it later on the user-interface
    // thread, unless the window has gone by then.
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    // Sees key and mouse messages before they are dispatched; TRUE consumes the message.
    virtual BOOL PreTranslateMessage(MSG* msg);
    // Offers msg to PreTranslateMessage of its window and each parent up to the top-level window.
    static BOOL WalkPreTranslateTree(MSG* msg);
    // Called from a PreTranslateMessage that then returns TRUE: the walk ends, yet the input goes on
    // to the control it was for as untranslated input (what a dialog does with a key it gives no
    // meaning of its own, so that no window further up sees it).
    static void DeliverUntranslated();
    // Lets a reflected notification reach the control itself (owner-drawn items); TRUE when handled.
    virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);

    CWnd* GetParent() const;
    CWnd* GetTopLevelParent() const;
    // A direct child with the control id, or null.
    CWnd* GetDlgItem(int id) const;
    int GetDlgCtrlID() const;
    int SetDlgCtrlID(int id);
    BOOL EnableWindow(BOOL enable = TRUE);
    BOOL IsWindowEnabled() const;
    CWnd* SetFocus();
    static CWnd* GetFocus();
    CWnd* SetCapture();
    static CWnd* GetCapture();
    BOOL IsIconic() const;
    void ClientToScreen(POINT* point) const;
    void ClientToScreen(RECT* rect) const;
    void ScreenToClient(POINT* point) const;
    void ScreenToClient(RECT* rect) const;
    BOOL SetWindowPos(const CWnd* insertAfter, int x, int y, int cx, int cy, UINT flags);
    // Raises this shown top-level window above other's top-level window as soon as that one is on
    // the screen (at once when it is), without taking the keyboard from it: a window shown before
    // the window it works beside stays in front of it.
    void RaiseAboveWhenShown(CWnd* other);
    // Calls action once other's top-level window is on the screen (at once when it is), unless this
    // window has gone by then: what a window does beside a window not shown yet.
    void RunWhenShown(CWnd* other, std::function<void()> action);
    BOOL GetWindowPlacement(WINDOWPLACEMENT* placement) const;
    BOOL SetWindowPlacement(const WINDOWPLACEMENT* placement);
    void InvalidateRect(const RECT* rect, BOOL erase = TRUE);
    // Whether some of the window waits for its owner's paint (WM_PAINT): it was created, shown,
    // resized or invalidated since. rect, when given, gets the client rectangle then (the window
    // is drawn whole), else an empty one.
    BOOL GetUpdateRect(RECT* rect, BOOL erase = FALSE) const;
    DWORD GetStyle() const;

    // Dialog items (direct children by id). GetDlgItemInt reads optional leading blanks, a sign when
    // signedValue and decimal digits up to the first other character; without digits or out of the
    // int range it gives 0 and *translated FALSE.
    UINT GetDlgItemInt(int id, BOOL* translated = nullptr, BOOL signedValue = TRUE) const;
    void SetDlgItemInt(int id, UINT value, BOOL signedValue = TRUE);
    int GetDlgItemText(int id, CString& text) const;
    int GetDlgItemText(int id, char* buffer, int size) const;
    void SetDlgItemText(int id, const char* text);
    void CheckDlgButton(int id, UINT check);
    UINT IsDlgButtonChecked(int id) const;
    // Checks checkId and clears the other buttons from firstId to lastId.
    void CheckRadioButton(int firstId, int lastId, int checkId);
    // Takes over the control id of parent, so that this object receives its messages.
    BOOL SubclassDlgItem(UINT id, CWnd* parent);
    // Window timers (WinTimer.h): WM_TIMER with the id after each period until killed.
    UINT_PTR SetTimer(UINT_PTR id, UINT milliseconds,
                      void (*procedure)(HWND, UINT, UINT_PTR, DWORD) = nullptr);
    BOOL KillTimer(UINT_PTR id);
    // Lets the window accept dropped files (WM_DROPFILES, WinDrop.h).
    void DragAcceptFiles(BOOL accept = TRUE);

    // Shows a modal message box owned by this window; returns the id of the button pressed.
    // Virtual, so that a window can tell when it waits for the user (a box shown for it through a
    // CWnd pointer included).
    virtual int MessageBox(const char* text, const char* caption = nullptr, UINT type = MB_OK);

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

protected:
    // Dispatches through the message map; unhandled messages go to DefWindowProc.
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // The system's behaviour of a message nobody handled (WM_CLOSE destroys the window).
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // WM_COMMAND: the command or notification to OnCmdMsg.
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    // WM_NOTIFY: the record to the map's ON_NOTIFY entries.
    virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result);
    // Runs after the window is gone (after WM_NCDESTROY).
    virtual void PostNcDestroy();
    // The map lookup behind WindowProc; TRUE when an entry handled the message.
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    // DefWindowProc with the message being handled.
    LRESULT Default();

    // Default handlers, named in the map entries of derived classes; each does what the window
    // would do without them.
    int OnCreate(LPCREATESTRUCT createStruct);
    void OnDestroy();
    void OnPaint();
    void OnClose();
    void OnSize(UINT type, int cx, int cy);
    void OnMove(int x, int y);
    void OnShowWindow(BOOL show, UINT status);
    void OnTimer(UINT_PTR id);
    void OnHScroll(UINT code, UINT pos, CScrollBar* scrollBar);
    void OnVScroll(UINT code, UINT pos, CScrollBar* scrollBar);
    void OnMouseMove(UINT flags, CPoint point);
    void OnLButtonDown(UINT flags, CPoint point);
    void OnLButtonUp(UINT flags, CPoint point);
    void OnLButtonDblClk(UINT flags, CPoint point);
    void OnRButtonDown(UINT flags, CPoint point);
    void OnRButtonUp(UINT flags, CPoint point);
    void OnRButtonDblClk(UINT flags, CPoint point);
    BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
    void OnKeyDown(UINT ch, UINT repeat, UINT flags);
    void OnKeyUp(UINT ch, UINT repeat, UINT flags);
    void OnChar(UINT ch, UINT repeat, UINT flags);
    void OnSetFocus(CWnd* oldWnd);
    void OnKillFocus(CWnd* newWnd);
    // Without a handler of its own, an owner-drawn control draws itself (OnChildNotify).
    void OnDrawItem(int id, LPDRAWITEMSTRUCT drawItem);
    void OnDropFiles(HDROP drop);
    BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);

    static const AFX_MSGMAP* GetThisMessageMap();
    const AFX_MSGMAP* GetMessageMap() const override;

private:
    friend QImage* BackingImageOf(CWnd*);
    friend void RepaintFromBacking(CWnd*);
    friend struct WindowAccess;
    Impl* m_impl;
};

// TRUE while hwnd names a live window that has its widget.
BOOL IsWindow(HWND hwnd);
LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
BOOL ReleaseCapture();

// Message box owned by a window handle (null: no owner).
int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);

int GetSystemMetrics(int index);

// The screens of the display (GetSystemMetrics gives the primary one's size). ScreenAreaOf is the
// work area (the screen less the window system's panels) of the screen that holds the centre of
// rect, or else of the screen nearest to it, in screen coordinates. KeepOnScreen moves rect, its
// size kept, onto that screen: its right and bottom edges into the work area, then its left and
// top edges, so that a rectangle larger than the screen hangs off the right and the bottom and
// never off the top or the left, where its title bar lies.
RECT ScreenAreaOf(const RECT& rect);
RECT KeepOnScreen(const RECT& rect);
BOOL GetWindowRect(HWND hwnd, RECT* rect);

// Calls proc with each top-level window of the program (shown or not) and lParam, until proc
// returns FALSE. TRUE when every window was passed.
typedef BOOL (*WNDENUMPROC)(HWND, LPARAM);
BOOL EnumWindows(WNDENUMPROC proc, LPARAM lParam);

BOOL GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* placement);
BOOL SetWindowPlacement(HWND hwnd, const WINDOWPLACEMENT* placement);

// The idle pass: handlers that run once after each notification or message that came from user input
// (when the outermost handler has returned), and whenever RunIdlePass is called.
int AddIdleHandler(std::function<void()> handler);
void RemoveIdleHandler(int id);
void RunIdlePass();
