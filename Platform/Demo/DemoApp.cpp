/*
 * Runs a one-document demo window whose menu, keys, tool bar and strings come from static tables.
 * InitInstance registers those tables under IDR_DEMO before a document template ties the document,
 * frame and view classes to the same ID. The command, timer, drop and scroll handlers mostly
 * change public counters, flags and lists, from which the effect of an input can be read. The
 * screenshot check relies on the exact colours and sizes drawn here, so the two must change
 * together.
 */
#include "DemoApp.h"

#include "CMenu.h"
#include "StandardIds.h"
#include "StringTable.h"
#include "WinAccel.h"
#include "WinDrop.h"
#include "WinTimer.h"

#include <iterator>

namespace {

// A flat list that encodes a tree: the entries after an MF_POPUP belong to it until one carries
// MF_END. MF_END on the last popup ends the menu bar itself, so a new last entry must take the
// flag over.
const MENUITEMTEMPLATE kMenu[] = {
    {MF_POPUP, 0, "ﾌｧｲﾙ(&F)"},
    {MF_STRING, ID_DEMO_TOGGLE, "切り替え\tCtrl+T"},
    {MF_STRING, ID_DEMO_COUNT, "数える\tDel"},
    {MF_STRING, ID_DEMO_NOBODY, "誰も受けない\tCtrl+G"},
    {MF_SEPARATOR, 0, nullptr},
    {MF_STRING, ID_DEMO_ENABLE, "切り替えの有効/無効\tCtrl+E"},
    {MF_SEPARATOR, 0, nullptr},
    {MF_STRING | MF_END, ID_APP_EXIT, "終了(&X)"},
    {MF_POPUP, 0, "表示(&V)"},
    {MF_STRING, ID_VIEW_TOOLBAR, "ﾂｰﾙ ﾊﾞｰ(&T)"},
    {MF_STRING | MF_END, ID_VIEW_STATUS_BAR, "ｽﾃｰﾀｽ ﾊﾞｰ(&S)"},
    {MF_POPUP | MF_END, 0, "ﾍﾙﾌﾟ(&H)"},
    {MF_STRING | MF_END, ID_DEMO_APP, "アプリケーションへ(&A)"},
};

const ACCEL kAccelerators[] = {
    {FVIRTKEY | FCONTROL, 'T', ID_DEMO_TOGGLE},
    {FVIRTKEY, VK_DELETE, ID_DEMO_COUNT},
    {FVIRTKEY | FCONTROL, 'G', ID_DEMO_NOBODY},
    {FVIRTKEY | FCONTROL, 'E', ID_DEMO_ENABLE},
    {FVIRTKEY | FCONTROL, 'P', ID_FILE_PRINT},
    {FVIRTKEY | FSHIFT, VK_INSERT, ID_EDIT_PASTE},
};

// The separator uses up no picture: ID_DEMO_NOBODY is entry 3 here but image 2, the blue square.
const UINT kButtons[] = {ID_DEMO_TOGGLE, ID_DEMO_COUNT, ID_SEPARATOR, ID_DEMO_NOBODY, ID_DEMO_APP};

// Each picture is a square of its own plain colour, so a screenshot can find the buttons.
void PaintButton(HDC dc, int image, UINT, int width, int height)
{
    static const COLORREF colours[] = {RGB(255, 0, 0), RGB(0, 160, 0), RGB(0, 0, 255), RGB(255, 160, 0)};
    CDC* c = CDC::FromHandle(dc);
    // A 32 x 32 picture keeps a 4 pixel border, which leaves 24 x 24 = 576 coloured pixels.
    c->FillSolidRect(4, 4, width - 8, height - 8, colours[image % 4]);
}

const TOOLBARTEMPLATE kToolBar = {32, 32, kButtons, std::size(kButtons), &PaintButton};

// The IDR_DEMO string is a list of fields split by newlines, so an empty field must keep its
// newline. In a command string the part before the newline is the status bar prompt, empty here,
// and the part after it is the tool tip.
const STRINGTABLEENTRY kStrings[] = {
    {IDR_DEMO, "PlatformDemo\n\nDemo\n\n\nDemo.Document\nDemo Document"},
    {AFX_IDS_IDLEMESSAGE, "ﾚﾃﾞｨ"},
    {ID_INDICATOR_KANA, "ｶﾅ"},
    {ID_INDICATOR_CAPS, "CAP"},
    {ID_INDICATOR_NUM, "NUM"},
    {ID_INDICATOR_SCRL, "SCRL"},
    {ID_DEMO_TOGGLE, "\n切り替え"},
    {ID_DEMO_COUNT, "\n数える"},
    {ID_DEMO_NOBODY, "\n誰も受けない"},
    {ID_DEMO_APP, "\nアプリケーションへ"},
};

const UINT kIndicators[] = {ID_SEPARATOR, ID_INDICATOR_KANA, ID_INDICATOR_CAPS, ID_INDICATOR_NUM,
                            ID_INDICATOR_SCRL};

}  // namespace

void RegisterDemoResources()
{
    RegisterMenuTemplate(IDR_DEMO, kMenu, std::size(kMenu));
    RegisterAcceleratorTable(IDR_DEMO, kAccelerators, std::size(kAccelerators));
    RegisterToolBarTemplate(IDR_DEMO, &kToolBar);
    RegisterStringTable(kStrings, std::size(kStrings));
}

IMPLEMENT_DYNCREATE(CDemoDoc, CDocument)
IMPLEMENT_DYNCREATE(CDemoView, CScrollView)
IMPLEMENT_DYNCREATE(CDemoFrame, CFrameWnd)

BEGIN_MESSAGE_MAP(CDemoView, CScrollView)
    ON_COMMAND(ID_DEMO_TOGGLE, &CDemoView::OnToggle)
    ON_UPDATE_COMMAND_UI(ID_DEMO_TOGGLE, &CDemoView::OnUpdateToggle)
    ON_COMMAND(ID_DEMO_COUNT, &CDemoView::OnCount)
    ON_COMMAND(ID_DEMO_ENABLE, &CDemoView::OnEnable)
    ON_WM_TIMER()
    ON_WM_DROPFILES()
    ON_WM_VSCROLL()
END_MESSAGE_MAP()

void CDemoView::OnDraw(CDC* dc)
{
    RECT client;
    GetClientRect(&client);
    // The hatch lies on the window's pixels; the sheet moves with the scroll position.
    const POINT origin = dc->SetViewportOrg(0, 0);
    CBrush hatch(HS_BDIAGONAL, RGB(140, 140, 140));
    dc->FillRect(&client, &hatch);
    // Puts the scroll offset back; with the origin left at 0, 0 the sheet would stay still while
    // the view scrolls.
    dc->SetViewportOrg(origin.x, origin.y);
    dc->FillSolidRect(kDemoSheetX, kDemoSheetY, kDemoSheetW, kDemoSheetH, RGB(255, 255, 255));
}

void CDemoView::OnInitialUpdate()
{
    // The margin counts on both sides, so the scrolled area is 368 x 232 pixels.
    SetScrollSizes(MM_TEXT, SIZE{kDemoSheetW + 2 * kDemoSheetX, kDemoSheetH + 2 * kDemoSheetY});
    CScrollView::OnInitialUpdate();
}

void CDemoView::OnToggle()
{
    ++m_toggles;
    m_checked = !m_checked;
}

void CDemoView::OnUpdateToggle(CCmdUI* cmdUI)
{
    cmdUI->Enable(m_enabled);
    cmdUI->SetCheck(m_checked ? 1 : 0);
}

void CDemoView::OnCount() { ++m_counts; }

// Changes the flag alone; the menu item and button follow when OnUpdateToggle next runs.
void CDemoView::OnEnable() { m_enabled = !m_enabled; }

// The timer ID is ignored, so ticks of different timers add up in one count.
void CDemoView::OnTimer(UINT_PTR) { ++m_timerTicks; }

void CDemoView::OnDropFiles(HDROP drop)
{
    const UINT count = DragQueryFileA(drop, 0xFFFFFFFFu, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        // With no buffer the call returns the length without the terminator. The size passed next
        // is one larger, as the terminator lands in the string's own closing null: 8 characters
        // need a size of 9.
        std::string path(DragQueryFileA(drop, i, nullptr, 0), '\0');
        DragQueryFileA(drop, i, path.data(), UINT(path.size() + 1));
        m_dropped.push_back(path);
    }
    // Frees the drop handle, so it has to follow the last query.
    DragFinish(drop);
}

void CDemoView::OnVScroll(UINT code, UINT pos, CScrollBar* bar)
{
    m_scrollCodes.push_back(code);
    CScrollView::OnVScroll(code, pos, bar);
}

BEGIN_MESSAGE_MAP(CDemoFrame, CFrameWnd)
    ON_WM_CREATE()
    ON_WM_CLOSE()
    ON_MESSAGE(WM_DEMO_STATUS, &CDemoFrame::OnDemoStatus)
END_MESSAGE_MAP()

int CDemoFrame::OnCreate(LPCREATESTRUCT cs)
{
    // Returning -1 makes the creation of the window fail.
    if (CFrameWnd::OnCreate(cs) == -1) return -1;
    if (!m_wndToolBar.CreateEx(this, TBSTYLE_FLAT,
                               WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER | CBRS_TOOLTIPS |
                                   CBRS_FLYBY | CBRS_SIZE_DYNAMIC) ||
        !m_wndToolBar.LoadToolBar(IDR_DEMO))
        return -1;
    if (!m_wndStatusBar.Create(this) || !m_wndStatusBar.SetIndicators(kIndicators, int(std::size(kIndicators))))
        return -1;
    // Pane 0 exists only once SetIndicators has run.
    m_wndStatusBar.SetPaneStyle(0, SBPS_STRETCH);
    // Both the bar and the frame must allow docking before DockControlBar.
    m_wndToolBar.EnableDocking(CBRS_ALIGN_ANY);
    EnableDocking(CBRS_ALIGN_ANY);
    DockControlBar(&m_wndToolBar);
    return 0;
}

void CDemoFrame::OnClose()
{
    // Skipping the base handler swallows the close request, and the window stays open.
    if (m_refuseClose) return;
    CFrameWnd::OnClose();
}

LRESULT CDemoFrame::OnDemoStatus(WPARAM, LPARAM lParam)
{
    // The message carries a bare pointer, so the sender must keep the text alive until it has been
    // handled.
    m_wndStatusBar.SetPaneText(0, reinterpret_cast<const char*>(lParam));
    return 0;
}

BEGIN_MESSAGE_MAP(CDemoApp, CWinApp)
    ON_COMMAND(ID_DEMO_APP, &CDemoApp::OnDemoApp)
END_MESSAGE_MAP()

void CDemoApp::OnDemoApp() { ++m_appCommands; }

BOOL CDemoApp::InitInstance()
{
    RegisterDemoResources();
    AddDocTemplate(new CSingleDocTemplate(IDR_DEMO, RUNTIME_CLASS(CDemoDoc), RUNTIME_CLASS(CDemoFrame),
                                          RUNTIME_CLASS(CDemoView)));
    CCommandLineInfo info;
    ParseCommandLine(info);
    // With no arguments this opens a new document, which creates the frame and view; m_pMainWnd is
    // used only after it succeeds.
    if (!ProcessShellCommand(info)) return FALSE;
    m_pMainWnd->ShowWindow(SW_SHOW);
    m_pMainWnd->UpdateWindow();
    if (auto* frame = dynamic_cast<CFrameWnd*>(m_pMainWnd))
        if (CView* view = frame->GetActiveView()) view->DragAcceptFiles();
    return TRUE;
}
