/*
 * Shows a document inside a frame and links the three together. Create makes the widget and sets
 * the links before WM_CREATE is sent, so its handler can already use them. Painting runs through
 * OnPrepareDC and then OnDraw, and commands the view does not handle go on to its document.
 * Destroying the window also deletes the object, so a view must be allocated with new.
 */
#include "CView.h"

#include "CDocument.h"
#include "CFrameWnd.h"
#include "FrameInternal.h"
#include "WindowInternal.h"

#include <QWidget>

BEGIN_MESSAGE_MAP(CView, CWnd)
    ON_WM_PAINT()
END_MESSAGE_MAP()

CView::CView() = default;

CView::~CView()
{
    // The document may have been given another view since, and that link must be left alone.
    if (m_pDocument && m_pDocument->m_pView == this) m_pDocument->m_pView = nullptr;
}

BOOL CView::PreCreateWindow(CREATESTRUCT&) { return TRUE; }

BOOL CView::Create(CWnd* parent, UINT id, CDocument* doc)
{
    if (GetWidget() || !parent || !parent->GetWidget()) return FALSE;
    CREATESTRUCT cs{};
    cs.hwndParent = parent->GetSafeHwnd();
    if (!PreCreateWindow(cs)) return FALSE;
    auto* widget = new QWidget(parent->GetWidget());
    // The toolkit does not erase the background first, so OnDraw has to cover the whole area.
    widget->setAttribute(Qt::WA_OpaquePaintEvent);
    widget->setFocusPolicy(Qt::StrongFocus);
    widget->setMouseTracking(true);
    AttachWidget(widget);
    SetOwnsWidget(this, true);
    SetDlgCtrlID(int(id));
    m_pDocument = doc;
    if (doc) doc->m_pView = this;
    if (auto* frame = dynamic_cast<CFrameWnd*>(parent)) {
        m_hFrame = frame->GetSafeHwnd();
        SetFrameClient(frame, widget);
    }
    if (SendMessage(WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        // This ends in PostNcDestroy, which deletes the view: no member may be touched afterwards,
        // and the caller's pointer is dead.
        DestroyWindow();
        return FALSE;
    }
    return TRUE;
}

CFrameWnd* CView::GetParentFrame() const
{
    for (CWnd* w = GetParent(); w; w = w->GetParent())
        if (auto* frame = dynamic_cast<CFrameWnd*>(w)) return frame;
    return nullptr;
}

void CView::OnPrepareDC(CDC*) {}

void CView::OnInitialUpdate() { Invalidate(TRUE); }

void CView::OnPaint()
{
    CClientDC dc(this);
    OnPrepareDC(&dc);
    OnDraw(&dc);
}

BOOL CView::OnCmdMsg(UINT id, int code, CCmdUI* cmdUI)
{
    if (CWnd::OnCmdMsg(id, code, cmdUI)) return TRUE;
    return m_pDocument ? m_pDocument->OnCmdMsg(id, code, cmdUI) : FALSE;
}

void CView::PostNcDestroy()
{
    // The widget is gone by now, so the frame is found by the handle kept at creation.
    if (auto* frame = dynamic_cast<CFrameWnd*>(CWnd::FromHandle(m_hFrame)); frame && frame->GetActiveView() == this)
        frame->SetActiveView(nullptr);
    delete this;
}
