// CMainFrame: the main window: menu bar, tool bar, five-pane status bar and the view. It shows the
// view's status texts (WM_STATUS_TEXT) at once and closes only when the view agrees (WM_CAN_CLOSE),
// the view's document then let go in turns (CKorvelView::LetDocumentGo) before the window goes.
#pragma once

#include "CFrameWnd.h"
#include "CStatusBar.h"
#include "CToolBar.h"

class CMainFrame : public CFrameWnd {
    DECLARE_DYNCREATE(CMainFrame)

public:
    CMainFrame();
    ~CMainFrame() override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;

    // The text as the status pane keeps it: at most 127 bytes, cut at a character boundary.
    static void CopyStatusText(const char* text, char out[128]);

    // The title names the view's document: the whole path of its file, or "無題 - Korvelaine"
    // for a document without one, however it came (the platform's document object keeps the
    // name of a file given on the command line even when that file was refused).
    void OnUpdateFrameTitle(BOOL addToTitle) override;

    // Sees every status text as the pane shows it; a harness records the sequence with it.
    static void (*statusObserver)(const char* text);

    CToolBar m_wndToolBar;
    CStatusBar m_wndStatusBar;

protected:
    int OnCreate(LPCREATESTRUCT cs);
    void OnClose();
    void OnDropFiles(HDROP drop);
    LRESULT OnStatusText(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};
