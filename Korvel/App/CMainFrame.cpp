#include "CMainFrame.h"

#include "BusyMode.h"
#include "CKorvelView.h"
#include "DialogTemplate.h"
#include "KorvelIds.h"
#include "KorvelResources.h"
#include "StandardIds.h"
#include "StringTable.h"

#include <cstring>

IMPLEMENT_DYNCREATE(CMainFrame, CFrameWnd)

BEGIN_MESSAGE_MAP(CMainFrame, CFrameWnd)
    ON_WM_CREATE()
    ON_WM_CLOSE()
    ON_WM_DROPFILES()
    ON_MESSAGE(WM_STATUS_TEXT, &CMainFrame::OnStatusText)
END_MESSAGE_MAP()

void (*CMainFrame::statusObserver)(const char*) = nullptr;

CMainFrame::CMainFrame() = default;
CMainFrame::~CMainFrame() = default;

BOOL CMainFrame::PreCreateWindow(CREATESTRUCT& cs) { return CFrameWnd::PreCreateWindow(cs); }

int CMainFrame::OnCreate(LPCREATESTRUCT cs)
{
    if (CFrameWnd::OnCreate(cs) == -1) return -1;
    if (!m_wndToolBar.CreateEx(this, TBSTYLE_FLAT,
                               WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER | CBRS_TOOLTIPS |
                                   CBRS_FLYBY | CBRS_SIZE_DYNAMIC) ||
        !m_wndToolBar.LoadToolBar(IDR_MAINFRAME))
        return -1;
    if (!m_wndStatusBar.Create(this) || !m_wndStatusBar.SetIndicators(kKorvelIndicators, 5))
        return -1;
    m_wndStatusBar.SetPaneStyle(0, SBPS_STRETCH);
    m_wndToolBar.EnableDocking(CBRS_ALIGN_ANY);
    EnableDocking(CBRS_ALIGN_ANY);
    DockControlBar(&m_wndToolBar);
    return 0;
}

void CMainFrame::OnClose()
{
    // While a long command works the window closes as a window behind a modal box does: not at
    // all, and nothing is asked. The box in front of it stops the work; a close once it has
    // ended asks about the document as usual.
    if (InBusyMode()) return;
    CView* view = GetActiveView();
    if (view && view->SendMessage(WM_CAN_CLOSE, 0, 0) == 0) return;
    if (auto* korvel = dynamic_cast<CKorvelView*>(view)) korvel->LetDocumentGo();
    CFrameWnd::OnClose();
}

void CMainFrame::OnDropFiles(HDROP) { Default(); }

void CMainFrame::OnUpdateFrameTitle(BOOL)
{
    const auto* view = dynamic_cast<const CKorvelView*>(GetActiveView());
    if (view && view->GetPath()) {
        SetWindowText(view->GetPath());
        return;
    }
    CString untitled;
    if (!FindResourceString(AFX_IDS_UNTITLED, &untitled)) untitled = "無題";
    SetWindowText(untitled + " - " + m_strTitle);
}

void CMainFrame::CopyStatusText(const char* text, char out[128])
{
    size_t n = std::strlen(text);
    if (n > 127) {
        n = 127;
        // Back over UTF-8 continuation bytes, so no character is cut in half.
        while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    }
    std::memcpy(out, text, n);
    out[n] = '\0';
}

LRESULT CMainFrame::OnStatusText(WPARAM wParam, LPARAM lParam)
{
    if (wParam == 0 || lParam == 0) return 0;
    char buffer[128];
    CopyStatusText(reinterpret_cast<const char*>(lParam), buffer);
    m_wndStatusBar.SetPaneText(0, buffer);
    if (statusObserver) statusObserver(buffer);
    m_wndStatusBar.UpdateWindow();
    return 0;
}
