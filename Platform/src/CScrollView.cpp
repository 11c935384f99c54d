// The scroll view's client widget sits in a host with the window's two scroll bars, which show only
// when the total size exceeds the client area. A scroll-bar action becomes WM_HSCROLL or
// WM_VSCROLL to the view, whose handler sets the position (so a program's handler that runs the
// base first sees the new position).
#include "CScrollView.h"

#include "CFrameWnd.h"
#include "FrameInternal.h"
#include "WindowInternal.h"

#include <QGridLayout>
#include <QScrollBar>
#include <QWidget>

#include <algorithm>

// pos is the authoritative scroll position and the bars are set to follow it. Host and bars are
// null until Create has run, so the code that uses them tests for that.
struct CScrollView::Impl {
    QWidget* host = nullptr;
    QScrollBar* bars[2] = {nullptr, nullptr};  // SB_HORZ, SB_VERT
    POINT pos{0, 0};
    bool updating = false;
};

BEGIN_MESSAGE_MAP(CScrollView, CView)
    ON_WM_HSCROLL()
    ON_WM_VSCROLL()
    ON_WM_SIZE()
    ON_WM_MOUSEWHEEL()
END_MESSAGE_MAP()

CScrollView::CScrollView() : m_scroll(new Impl) {}

CScrollView::~CScrollView() { delete m_scroll; }

namespace {

// Both bars use this table, as the horizontal codes have the same values as the vertical ones.
// Anything unlisted becomes SB_ENDSCROLL, which leaves the position alone.
UINT CodeOfAction(int action)
{
    switch (action) {
        case QAbstractSlider::SliderSingleStepAdd: return SB_LINEDOWN;
        case QAbstractSlider::SliderSingleStepSub: return SB_LINEUP;
        case QAbstractSlider::SliderPageStepAdd: return SB_PAGEDOWN;
        case QAbstractSlider::SliderPageStepSub: return SB_PAGEUP;
        case QAbstractSlider::SliderToMinimum: return SB_TOP;
        case QAbstractSlider::SliderToMaximum: return SB_BOTTOM;
        case QAbstractSlider::SliderMove: return SB_THUMBTRACK;
        default: return SB_ENDSCROLL;
    }
}

}  // namespace

BOOL CScrollView::Create(CWnd* parent, UINT id, CDocument* doc)
{
    if (!CView::Create(parent, id, doc)) return FALSE;
    // The base class has created the client already; adding it to the grid below moves it into the
    // host.
    QWidget* client = GetWidget();
    auto* host = new QWidget(parent->GetWidget());
    auto* grid = new QGridLayout(host);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    grid->addWidget(client, 0, 0);
    const HWND self = GetSafeHwnd();
    for (int bar = SB_HORZ; bar <= SB_VERT; ++bar) {
        auto* s = new QScrollBar(bar == SB_HORZ ? Qt::Horizontal : Qt::Vertical, host);
        s->setFocusPolicy(Qt::NoFocus);
        s->hide();
        grid->addWidget(s, bar == SB_HORZ ? 1 : 0, bar == SB_HORZ ? 0 : 1);
        const UINT message = bar == SB_HORZ ? WM_HSCROLL : WM_VSCROLL;
        // Qt emits this signal when sliderPosition already holds the target but the value hasn't
        // followed yet, so the handler can still change where the slider lands.
        QObject::connect(s, &QAbstractSlider::actionTriggered, s, [self, s, message](int action) {
            if (action == QAbstractSlider::SliderNoAction) return;
            ::SendMessage(self, message, MAKEWPARAM(CodeOfAction(action), unsigned(s->sliderPosition())), 0);
        });
        // The end of a drag is reported apart from the moves during it, which arrive as
        // SB_THUMBTRACK.
        QObject::connect(s, &QAbstractSlider::sliderReleased, s, [self, s, message] {
            ::SendMessage(self, message, MAKEWPARAM(SB_THUMBPOSITION, unsigned(s->sliderPosition())), 0);
        });
        m_scroll->bars[bar] = s;
    }
    m_scroll->host = host;
    // The frame must size the host rather than the client, so that the bars move along with it.
    if (auto* frame = dynamic_cast<CFrameWnd*>(parent)) SetFrameClient(frame, host);
    return TRUE;
}

// Missing steps are derived from the total: a width of 2000 gives a page of 200 and a line of 20,
// while a width of 50 gives a page of 5 and a line of 1. Negative totals count as 0.
void CScrollView::SetScrollSizes(int mapMode, SIZE total, SIZE page, SIZE line)
{
    m_nMapMode = mapMode;
    m_totalLog = SIZE{std::max<LONG>(0, total.cx), std::max<LONG>(0, total.cy)};
    m_pageDev = page;
    if (m_pageDev.cx <= 0) m_pageDev.cx = m_totalLog.cx / 10;
    if (m_pageDev.cy <= 0) m_pageDev.cy = m_totalLog.cy / 10;
    m_lineDev = line;
    if (m_lineDev.cx <= 0) m_lineDev.cx = std::max<LONG>(1, m_pageDev.cx / 10);
    if (m_lineDev.cy <= 0) m_lineDev.cy = std::max<LONG>(1, m_pageDev.cy / 10);
    UpdateBars();
}

// Brings bars, limits and position into line with the total and the window size. It has to run
// after any of these change.
void CScrollView::UpdateBars()
{
    QWidget* client = GetWidget();
    // Showing bars and activating the layout resize the client, which can come back here through
    // OnSize; the flag stops that nested call.
    if (!client || m_scroll->updating) return;
    m_scroll->updating = true;
    // The host is measured because the client's size already lacks the room of bars that are
    // showing.
    QWidget* host = m_scroll->host ? m_scroll->host : client;
    // The bars take room from the client area when they show, which may make the other one needed.
    const QSize outer = host->size();
    bool needH = false, needV = false;
    // Take a host of 300 by 200, bars of 15 and a total of 295 by 400. The first pass needs only
    // the vertical bar; the second has 285 left in width and needs the horizontal one too. A third
    // pass could add nothing.
    for (int pass = 0; pass < 2; ++pass) {
        const int w = outer.width() - (needV && m_scroll->bars[SB_VERT] ? m_scroll->bars[SB_VERT]->sizeHint().width() : 0);
        const int h = outer.height() - (needH && m_scroll->bars[SB_HORZ] ? m_scroll->bars[SB_HORZ]->sizeHint().height() : 0);
        needH = m_totalLog.cx > w;
        needV = m_totalLog.cy > h;
    }
    // Show the bars first and let the host lay out, so that the limits come from the real client
    // area.
    const bool needs[2] = {needH, needV};
    for (int bar = SB_HORZ; bar <= SB_VERT; ++bar)
        if (QScrollBar* s = m_scroll->bars[bar]) s->setVisible(needs[bar]);
    if (m_scroll->host && m_scroll->host->layout()) m_scroll->host->layout()->activate();
    const int clientW = client->width(), clientH = client->height();
    const int limits[2] = {std::max(0, int(m_totalLog.cx) - clientW), std::max(0, int(m_totalLog.cy) - clientH)};
    LONG* positions[2] = {&m_scroll->pos.x, &m_scroll->pos.y};
    const int pages[2] = {std::max(1, clientW), std::max(1, clientH)};
    const int lines[2] = {int(m_lineDev.cx), int(m_lineDev.cy)};
    // A position beyond a shrunken limit is pulled back: total 1000 and client 400 allow 600, so
    // 700 becomes 600.
    for (int bar = SB_HORZ; bar <= SB_VERT; ++bar) {
        *positions[bar] = std::clamp<LONG>(*positions[bar], 0, limits[bar]);
        if (QScrollBar* s = m_scroll->bars[bar]) {
            const QSignalBlocker block(s);
            s->setRange(0, limits[bar]);
            // A page is the visible extent here, and the scroll handlers read it back from the
            // bar; m_pageDev serves them only when there is no bar.
            s->setPageStep(pages[bar]);
            s->setSingleStep(std::max(1, lines[bar]));
            s->setValue(int(*positions[bar]));
        }
    }
    m_scroll->updating = false;
}

POINT CScrollView::GetScrollPosition() const { return m_scroll->pos; }

int CScrollView::GetScrollPos(int bar) const
{
    return bar == SB_HORZ ? int(m_scroll->pos.x) : bar == SB_VERT ? int(m_scroll->pos.y) : 0;
}

// The limit is the total less the client area, as last set by UpdateBars; 0 for an unknown bar or
// before Create.
int CScrollView::GetScrollLimit(int bar) const
{
    const QScrollBar* s = bar == SB_HORZ || bar == SB_VERT ? m_scroll->bars[bar] : nullptr;
    return s ? s->maximum() : 0;
}

void CScrollView::ScrollToPosition(POINT position)
{
    // Stored as given, since UpdateBars does the limiting: -20 becomes 0. The repaint has to
    // follow that.
    m_scroll->pos = position;
    UpdateBars();
    Invalidate(FALSE);
}

void CScrollView::OnPrepareDC(CDC* dc)
{
    CView::OnPrepareDC(dc);
    if (!dc) return;
    dc->SetMapMode(m_nMapMode == MM_TEXT ? MM_TEXT : m_nMapMode);
    // Moves the origin against the scroll direction: in MM_TEXT, scrolled down by 30, a point at y
    // 100 is drawn at 70.
    dc->SetViewportOrg(-int(m_scroll->pos.x), -int(m_scroll->pos.y));
}

namespace {

// The new position of one bar after a scroll code, as the class library computes it.
LONG Scrolled(UINT code, UINT thumb, LONG pos, LONG line, LONG page, LONG limit)
{
    // Steps may overshoot and are limited at the end: a page of 200 from 590 with limit 600 gives
    // 790, then 600. Unknown codes return the position untouched.
    switch (code) {
        case SB_LINEUP: pos -= line; break;
        case SB_LINEDOWN: pos += line; break;
        case SB_PAGEUP: pos -= page; break;
        case SB_PAGEDOWN: pos += page; break;
        case SB_TOP: pos = 0; break;
        case SB_BOTTOM: pos = limit; break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: pos = LONG(thumb); break;
        default: return pos;
    }
    return std::clamp<LONG>(pos, 0, limit);
}

}  // namespace

void CScrollView::OnHScroll(UINT code, UINT pos, CScrollBar*)
{
    QScrollBar* s = m_scroll->bars[SB_HORZ];
    const LONG next = Scrolled(code, pos, m_scroll->pos.x, m_lineDev.cx, s ? s->pageStep() : m_pageDev.cx,
                               s ? s->maximum() : 0);
    if (next == m_scroll->pos.x) return;
    // Must be stored before the slider moves: setSliderPosition can trigger a slider action that
    // sends this message again, and the nested call then finds nothing to change and returns.
    m_scroll->pos.x = next;
    if (s) s->setSliderPosition(int(next));
    Invalidate(FALSE);
}

void CScrollView::OnVScroll(UINT code, UINT pos, CScrollBar*)
{
    QScrollBar* s = m_scroll->bars[SB_VERT];
    const LONG next = Scrolled(code, pos, m_scroll->pos.y, m_lineDev.cy, s ? s->pageStep() : m_pageDev.cy,
                               s ? s->maximum() : 0);
    if (next == m_scroll->pos.y) return;
    // Stored ahead of the slider for the same reason as in OnHScroll.
    m_scroll->pos.y = next;
    if (s) s->setSliderPosition(int(next));
    Invalidate(FALSE);
}

void CScrollView::OnSize(UINT, int, int) { UpdateBars(); }

BOOL CScrollView::OnMouseWheel(UINT, short delta, CPoint)
{
    // Three lines per notch, down for a negative delta.
    const int lines = -delta * 3 / WHEEL_DELTA;
    if (lines == 0 || !m_scroll->bars[SB_VERT] || m_scroll->bars[SB_VERT]->isHidden()) return FALSE;
    // The lines go out as messages, so a program's own scroll handler sees the wheel just like a
    // click on the bar. At the end of the range nothing moves and the result is FALSE.
    const LONG before = m_scroll->pos.y;
    for (int i = 0; i < std::abs(lines); ++i)
        SendMessage(WM_VSCROLL, MAKEWPARAM(lines > 0 ? SB_LINEDOWN : SB_LINEUP, 0), 0);
    return m_scroll->pos.y != before;
}
