// CWnd: where windows lie: top-level windows placed by their outer rectangle, frame included,
// whatever frame a window manager adds and when; client and screen coordinates; window placements;
// the screens' work areas and the system's metrics.
#include "CWnd.h"

#include "CWndInternal.h"
#include "WindowInternal.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMargins>
#include <QRect>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <vector>

// ---- top-level windows placed by their frame ----
//
// The program places a top-level window by its outer rectangle, frame included, and reads it back
// the same way, so that a rectangle it stores brings the window back where it was. The window
// system is given the client's rectangle inside that frame, where the client is to stay whatever
// frame comes around it. Under a window manager the frame exists only while the window is on the
// screen: a window is placed with the frame last seen on a window of ours, and placed again once its
// own frame is known.

namespace {

// The frames last seen around a window of ours that can change its size, and around one that
// cannot (a window manager gives these no handle to drag).
QMargins g_frameSeen[2];

QMargins& FrameSeenOfKind(const QWidget* w) { return g_frameSeen[w->minimumSize() == w->maximumSize() ? 1 : 0]; }

// The frame a window of w's kind gets, as far as the windows seen so far tell.
QMargins FrameSeenFor(const QWidget* w)
{
    const QMargins& kind = FrameSeenOfKind(w);
    return kind.isNull() ? g_frameSeen[&kind == &g_frameSeen[0] ? 1 : 0] : kind;
}

bool AnyFrameSeen() { return !g_frameSeen[0].isNull() || !g_frameSeen[1].isNull(); }

// How many times a window is placed again before the program takes the window manager's word.
constexpr int kSettleTries = 3;

QMargins FrameMarginsOf(const QWidget* w)
{
    const QRect f = w->frameGeometry();
    const QRect g = w->geometry();
    return QMargins(g.left() - f.left(), g.top() - f.top(), f.right() - g.right(), f.bottom() - g.bottom());
}

bool OnScreenInNormalState(const QWidget* w)
{
    return w->isVisible() &&
           !(w->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
}

// The client rectangle that a frame of margins leaves of outer, within the window's size limits.
QRect ClientWithin(const QWidget* w, const QRect& outer, const QMargins& margins)
{
    QRect client = outer.marginsRemoved(margins);
    client.setSize(client.size().expandedTo(w->minimumSize()).boundedTo(w->maximumSize()).expandedTo(QSize(0, 0)));
    return client;
}

}  // namespace

void PlaceFrame(CWnd* wnd, QWidget* w, const QRect& outer)
{
    CWnd::Impl* impl = WindowAccess::ImplOf(wnd);
    impl->normalOuter = outer;
    impl->outerPending = true;
    impl->settleTries = 0;
    const QMargins own = FrameMarginsOf(w);
    const QRect client = ClientWithin(w, outer, own.isNull() ? FrameSeenFor(w) : own);
    impl->placing = true;
    w->setGeometry(client);
    impl->placing = false;
}

// A top-level window came on the screen, moved, changed size or state.
void SettleFrame(CWnd* wnd, QWidget* w, bool moved)
{
    CWnd::Impl* impl = WindowAccess::ImplOf(wnd);
    if (impl->placing || !w->isWindow() || !OnScreenInNormalState(w)) return;
    const QMargins margins = FrameMarginsOf(w);
    if (margins.isNull()) {
        // No frame, or none yet. Where no window of ours ever had one, nothing adds frames, and a
        // move the program did not make (another program's) tells where the window now is.
        if (moved && !AnyFrameSeen() && w->geometry() != impl->normalOuter) {
            impl->normalOuter = w->geometry();
            impl->outerPending = false;
        }
        return;
    }
    FrameSeenOfKind(w) = margins;
    if (impl->outerPending && !impl->normalOuter.isNull()) {
        QRect client = ClientWithin(w, impl->normalOuter, margins);
        // A window of fixed size placed before its frame was known grows by the frame around it.
        // Placed on a screen as the screen's rule keeps it (whole on it, or, when larger than the
        // screen, with its title bar and its left edge on it), it stays so, title bar and borders
        // included.
        const QRect framed(impl->normalOuter.topLeft(), client.size().grownBy(margins));
        if (framed.size() != impl->normalOuter.size()) {
            const QRect area = ScreenAreaAt(impl->normalOuter);
            const bool kept = KeptWithin(impl->normalOuter, area) == impl->normalOuter;
            if (kept && KeptWithin(framed, area) != framed) {
                impl->normalOuter = KeptWithin(framed, area);
                client = ClientWithin(w, impl->normalOuter, margins);
            }
        }
        if (w->geometry() != client && impl->settleTries < kSettleTries) {
            ++impl->settleTries;
            impl->placing = true;
            w->setGeometry(client);
            impl->placing = false;
            return;
        }
        impl->outerPending = false;
    }
    impl->normalOuter = w->frameGeometry();
}

// The window system took the window off the screen, and its frame with it: where the window comes
// back, it is placed again by the rectangle it had.
void FrameTakenAway(CWnd* wnd, QWidget* w)
{
    CWnd::Impl* impl = WindowAccess::ImplOf(wnd);
    if (!w->isWindow() || impl->normalOuter.isNull()) return;
    impl->outerPending = true;
    impl->settleTries = 0;
}

// The outer rectangle of a top-level window: where the program placed it until the window system
// has put it there, the normal rectangle while it is off the screen or minimised, and otherwise the
// frame around it. Where the window has no frame yet, the frame last seen on a window of its kind
// stands in, and the size is the one its frame and its client, within its size limits, will make.
QRect OuterRectOf(CWnd* wnd, QWidget* w)
{
    CWnd::Impl* impl = WindowAccess::ImplOf(wnd);
    const QMargins own = FrameMarginsOf(w);
    const QMargins margins = own.isNull() ? FrameSeenFor(w) : own;
    if (!impl->normalOuter.isNull() &&
        (impl->outerPending || !w->isVisible() || (w->windowState() & Qt::WindowMinimized))) {
        const QRect client = ClientWithin(w, impl->normalOuter, margins);
        return QRect(impl->normalOuter.topLeft(), client.size().grownBy(margins));
    }
    return own.isNull() ? w->geometry().marginsAdded(margins) : w->frameGeometry();
}

// ---- geometry ----

void CWnd::ClientToScreen(POINT* point) const
{
    QWidget* w = GetWidget();
    if (!w || !point) return;
    const QPoint p = w->mapToGlobal(QPoint(point->x, point->y));
    *point = POINT{p.x(), p.y()};
}

void CWnd::ClientToScreen(RECT* rect) const
{
    if (!rect) return;
    POINT a{rect->left, rect->top};
    POINT b{rect->right, rect->bottom};
    ClientToScreen(&a);
    ClientToScreen(&b);
    *rect = RECT{a.x, a.y, b.x, b.y};
}

void CWnd::ScreenToClient(POINT* point) const
{
    QWidget* w = GetWidget();
    if (!w || !point) return;
    const QPoint p = w->mapFromGlobal(QPoint(point->x, point->y));
    *point = POINT{p.x(), p.y()};
}

void CWnd::ScreenToClient(RECT* rect) const
{
    if (!rect) return;
    POINT a{rect->left, rect->top};
    POINT b{rect->right, rect->bottom};
    ScreenToClient(&a);
    ScreenToClient(&b);
    *rect = RECT{a.x, a.y, b.x, b.y};
}

BOOL CWnd::SetWindowPos(const CWnd* insertAfter, int x, int y, int cx, int cy, UINT flags)
{
    QWidget* w = GetWidget();
    if (!w) return FALSE;
    const HWND self = m_hWnd;
    if (w->isWindow() && (flags & (SWP_NOMOVE | SWP_NOSIZE)) != (SWP_NOMOVE | SWP_NOSIZE)) {
        w->winId();
        QRect outer = OuterRectOf(this, w);
        if (!(flags & SWP_NOMOVE)) outer.moveTopLeft(QPoint(x, y));
        if (!(flags & SWP_NOSIZE)) outer.setSize(QSize(std::max(0, cx), std::max(0, cy)));
        PlaceFrame(this, w, outer);
        if (!(flags & SWP_NOSIZE) && !w->isVisible()) SendSize(this, w->size());
    } else if (!w->isWindow()) {
        if (!(flags & SWP_NOMOVE)) w->move(x, y);
        if (!(flags & SWP_NOSIZE)) {
            w->resize(std::max(0, cx), std::max(0, cy));
            // A hidden widget hears of its new size only when shown; the window system tells at once.
            if (!w->isVisible()) SendSize(this, w->size());
        }
    }
    if (!FromHandle(self) || !GetWidget()) return TRUE;
    if (!(flags & SWP_NOZORDER) && insertAfter == nullptr) w->raise();
    if (flags & SWP_SHOWWINDOW) ShowWindow(SW_SHOWNA);
    if (flags & SWP_HIDEWINDOW) ShowWindow(SW_HIDE);
    return TRUE;
}

BOOL CWnd::GetWindowPlacement(WINDOWPLACEMENT* placement) const
{
    QWidget* w = GetWidget();
    if (!w || !placement) return FALSE;
    placement->length = sizeof(WINDOWPLACEMENT);
    placement->flags = 0;
    placement->showCmd = m_impl->minimized ? SW_SHOWMINIMIZED
                         : w->isMaximized() ? SW_SHOWMAXIMIZED
                                            : SW_SHOWNORMAL;
    placement->ptMinPosition = POINT{-1, -1};
    placement->ptMaxPosition = POINT{-1, -1};
    RECT r;
    GetWindowRect(&r);
    // A maximised window's normal rectangle is the one it had before.
    if (w->isWindow() && w->isMaximized() && !m_impl->normalOuter.isNull()) {
        const QRect& n = m_impl->normalOuter;
        r = RECT{n.left(), n.top(), n.left() + n.width(), n.top() + n.height()};
    }
    placement->rcNormalPosition = r;
    return TRUE;
}

BOOL CWnd::SetWindowPlacement(const WINDOWPLACEMENT* placement)
{
    if (!GetWidget() || !placement) return FALSE;
    MoveWindow(&placement->rcNormalPosition, TRUE);
    ShowWindow(static_cast<int>(placement->showCmd));
    return TRUE;
}

BOOL GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* placement)
{
    CWnd* wnd = CWnd::FromHandle(hwnd);
    return wnd ? wnd->GetWindowPlacement(placement) : FALSE;
}

BOOL SetWindowPlacement(HWND hwnd, const WINDOWPLACEMENT* placement)
{
    CWnd* wnd = CWnd::FromHandle(hwnd);
    return wnd ? wnd->SetWindowPlacement(placement) : FALSE;
}

void CWnd::GetWindowRect(RECT* rect) const
{
    if (!rect) return;
    QWidget* w = GetWidget();
    if (!w) {
        *rect = RECT{0, 0, 0, 0};
        return;
    }
    if (w->isWindow()) {
        const QRect g = OuterRectOf(const_cast<CWnd*>(this), w);
        *rect = RECT{g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
        return;
    }
    const QPoint topLeft = w->mapToGlobal(QPoint(0, 0));
    *rect = RECT{topLeft.x(), topLeft.y(), topLeft.x() + w->width(), topLeft.y() + w->height()};
}

void CWnd::GetClientRect(RECT* rect) const
{
    if (!rect) return;
    QWidget* w = GetWidget();
    *rect = w ? RECT{0, 0, w->width(), w->height()} : RECT{0, 0, 0, 0};
}

BOOL CWnd::MoveWindow(int x, int y, int width, int height, BOOL repaint)
{
    QWidget* w = GetWidget();
    if (!w) return FALSE;
    if (w->isWindow()) {
        // A top-level window's rectangle includes its frame, as GetWindowRect reports it. The
        // window system's window exists before the window shows, so that a frame it knows of
        // already is known here.
        w->winId();
        PlaceFrame(this, w, QRect(x, y, std::max(0, width), std::max(0, height)));
    } else {
        w->setGeometry(x, y, width, height);
    }
    if (!w->isVisible()) SendSize(this, w->size());
    if (repaint && GetWidget()) {
        m_impl->needsPaint = true;
        GetWidget()->update();
    }
    return TRUE;
}

BOOL CWnd::MoveWindow(const RECT* rect, BOOL repaint)
{
    if (!rect) return FALSE;
    return MoveWindow(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top,
                      repaint);
}

// ---- screens ----

QRect ScreenAreaAt(const QRect& rect)
{
    const QPoint centre = rect.center();
    QScreen* nearest = nullptr;
    double nearestDistance = 0.0;
    for (QScreen* screen : QGuiApplication::screens()) {
        const QRect g = screen->geometry();
        if (g.contains(centre)) return screen->availableGeometry();
        const long long dx = std::max({static_cast<long long>(g.left()) - centre.x(), 0LL,
                                       static_cast<long long>(centre.x()) - g.right()});
        const long long dy = std::max({static_cast<long long>(g.top()) - centre.y(), 0LL,
                                       static_cast<long long>(centre.y()) - g.bottom()});
        // Each may reach 2^32 for a rectangle at the far end of the coordinates: their squares'
        // sum is taken in double, where it cannot overflow.
        const double distance = double(dx) * double(dx) + double(dy) * double(dy);
        if (!nearest || distance < nearestDistance) {
            nearest = screen;
            nearestDistance = distance;
        }
    }
    if (nearest) return nearest->availableGeometry();
    return QRect(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
}

QRect KeptWithin(QRect rect, const QRect& area)
{
    if (rect.right() > area.right()) rect.moveRight(area.right());
    if (rect.bottom() > area.bottom()) rect.moveBottom(area.bottom());
    if (rect.left() < area.left()) rect.moveLeft(area.left());
    if (rect.top() < area.top()) rect.moveTop(area.top());
    return rect;
}

namespace {

// Rectangles from outside (stored places may hold any int) held where a screen could be, so that
// their arithmetic stays in range; a screen is never that far out or that large.
constexpr long long kFarOut = 1 << 28;

QRect ToQRect(const RECT& r)
{
    const long long left = std::clamp<long long>(r.left, -kFarOut, kFarOut);
    const long long top = std::clamp<long long>(r.top, -kFarOut, kFarOut);
    const long long width = std::clamp<long long>(static_cast<long long>(r.right) - r.left, 0, kFarOut);
    const long long height = std::clamp<long long>(static_cast<long long>(r.bottom) - r.top, 0, kFarOut);
    return QRect(static_cast<int>(left), static_cast<int>(top), static_cast<int>(width),
                 static_cast<int>(height));
}

RECT ToRECT(const QRect& r) { return RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }

}  // namespace

RECT ScreenAreaOf(const RECT& rect) { return ToRECT(ScreenAreaAt(ToQRect(rect))); }

RECT KeepOnScreen(const RECT& rect)
{
    const QRect r = ToQRect(rect);
    return ToRECT(KeptWithin(r, ScreenAreaAt(r)));
}

int GetSystemMetrics(int index)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) {
        if (index == SM_CYCAPTION) return 19;
        return index == SM_CXSCREEN ? 1920 : index == SM_CYSCREEN ? 1080 : 0;
    }
    const QRect g = screen->geometry();
    switch (index) {
        case SM_CXSCREEN: return g.width();
        case SM_CYSCREEN: return g.height();
        // Fixed, so that pages placed by caption height land alike on every machine.
        case SM_CYCAPTION: return 19;
        default: return 0;
    }
}

BOOL GetWindowRect(HWND hwnd, RECT* rect)
{
    CWnd* wnd = CWnd::FromHandle(hwnd);
    if (!wnd || !rect) return FALSE;
    wnd->GetWindowRect(rect);
    return TRUE;
}
