// A small program of the platform layer: a frame with a menu bar, accelerators, a tool bar and a
// five-pane status bar around a scroll view that shows a white sheet on a grey hatch. Its commands
// cover the routing rules: one handled by the view with an update handler, one by the view without,
// one by the application, one handled by nobody.
#pragma once

#include "CDocument.h"
#include "CFrameWnd.h"
#include "CScrollView.h"
#include "CStatusBar.h"
#include "CToolBar.h"
#include "CWinApp.h"

#include <string>
#include <vector>

constexpr UINT IDR_DEMO = 128;
constexpr UINT ID_DEMO_TOGGLE = 32771;    // view, with an update handler (checked, enabled by m_enabled)
constexpr UINT ID_DEMO_COUNT = 32772;     // view, no update handler: always enabled
constexpr UINT ID_DEMO_NOBODY = 32773;    // no handler anywhere: greyed
constexpr UINT ID_DEMO_APP = 32774;       // the application
constexpr UINT ID_DEMO_ENABLE = 32775;    // view: switches m_enabled
constexpr UINT WM_DEMO_STATUS = 0x8100;   // lParam: text for the message pane

// The sheet the view shows, in pixels, and where its top left corner sits in the view.
constexpr int kDemoSheetW = 320, kDemoSheetH = 200, kDemoSheetX = 24, kDemoSheetY = 16;

// Registers the menu, accelerators, tool bar and strings of IDR_DEMO.
void RegisterDemoResources();

class CDemoDoc : public CDocument {
    DECLARE_DYNCREATE(CDemoDoc)
};

class CDemoView : public CScrollView {
    DECLARE_DYNCREATE(CDemoView)

public:
    void OnDraw(CDC* dc) override;
    void OnInitialUpdate() override;

    int m_toggles = 0;
    int m_counts = 0;
    bool m_enabled = true;
    bool m_checked = false;
    int m_timerTicks = 0;
    std::vector<std::string> m_dropped;
    std::vector<UINT> m_scrollCodes;

protected:
    void OnToggle();
    void OnUpdateToggle(CCmdUI* cmdUI);
    void OnCount();
    void OnEnable();
    void OnTimer(UINT_PTR id);
    void OnDropFiles(HDROP drop);
    void OnVScroll(UINT code, UINT pos, CScrollBar* bar);
    DECLARE_MESSAGE_MAP()
};

class CDemoFrame : public CFrameWnd {
    DECLARE_DYNCREATE(CDemoFrame)

public:
    CToolBar m_wndToolBar;
    CStatusBar m_wndStatusBar;
    bool m_refuseClose = false;

protected:
    int OnCreate(LPCREATESTRUCT cs);
    void OnClose();
    LRESULT OnDemoStatus(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};

class CDemoApp : public CWinApp {
public:
    CDemoApp() : CWinApp("PlatformDemo") {}
    BOOL InitInstance() override;
    int m_appCommands = 0;

protected:
    void OnDemoApp();
    DECLARE_MESSAGE_MAP()
};
