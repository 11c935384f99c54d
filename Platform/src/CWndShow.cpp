// CWnd: showing, hiding and minimising windows, acting once another window is on the screen,
// enabling them, the keyboard focus and the mouse capture.
#include "CWnd.h"

#include "CWndInternal.h"
#include "MinimiseRequests.h"
#include "WindowInternal.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <functional>
#include <utility>

BOOL CWnd::EnableWindow(BOOL enable)
{
    QWidget* w = GetWidget();
    if (!w) return FALSE;
    const BOOL wasDisabled = w->isEnabledTo(nullptr) ? FALSE : TRUE;
    w->setEnabled(enable != FALSE);
    return wasDisabled;
}

BOOL CWnd::IsWindowEnabled() const
{
    QWidget* w = GetWidget();
    return w && w->isEnabled() ? TRUE : FALSE;
}

namespace {

CWnd* NearestWindow(QWidget* w)
{
    for (; w; w = w->parentWidget())
        if (CWnd* wnd = CWnd::FromWidget(w)) return wnd;
    return nullptr;
}

}  // namespace

CWnd* CWnd::SetFocus()
{
    CWnd* old = GetFocus();
    if (QWidget* w = GetWidget()) w->setFocus(Qt::OtherFocusReason);
    return old;
}

CWnd* CWnd::GetFocus()
{
    QWidget* focus = QApplication::focusWidget();
    if (!focus) {
        if (QWidget* active = QApplication::activeWindow()) focus = active->focusWidget();
    }
    return NearestWindow(focus);
}

CWnd* CWnd::SetCapture()
{
    CWnd* old = GetCapture();
    if (QWidget* w = GetWidget()) w->grabMouse();
    return old;
}

CWnd* CWnd::GetCapture() { return NearestWindow(QWidget::mouseGrabber()); }

BOOL ReleaseCapture()
{
    if (QWidget* grabber = QWidget::mouseGrabber()) grabber->releaseMouse();
    return TRUE;
}

BOOL CWnd::IsIconic() const
{
    return GetWidget() && m_impl->minimized ? TRUE : FALSE;
}

namespace {

// A window minimised while hidden goes on the screen as an icon now, unless it was hidden or shown
// otherwise since.
void ShowPendingIcon(HWND hwnd)
{
    CWnd* wnd = CWnd::FromHandle(hwnd);
    QWidget* w = wnd ? wnd->GetWidget() : nullptr;
    if (!w) return;
    CWnd::Impl* impl = WindowAccess::ImplOf(wnd);
    if (!impl->iconPending) return;
    impl->iconPending = false;
    if (!impl->minimized) return;
    CallbackScope scope;
    w->setWindowState(w->windowState() | Qt::WindowMinimized);
    if (CWnd::FromHandle(hwnd) == wnd && wnd->GetWidget() == w) w->show();
}

}  // namespace

BOOL CWnd::ShowWindow(int showCommand)
{
    QWidget* w = GetWidget();
    if (!w) return FALSE;
    const HWND self = m_hWnd;
    const BOOL wasVisible = w->isHidden() && !m_impl->iconPending ? FALSE : TRUE;
    const bool topLevel = w->isWindow();
    const bool minimises =
        showCommand == SW_SHOWMINIMIZED || showCommand == SW_MINIMIZE || showCommand == SW_SHOWMINNOACTIVE;
    if (!minimises) m_impl->iconPending = false;
    // Shown otherwise than as an icon, a window that went off the screen minimised no longer asks
    // to come up as one by the time the toolkit puts it back.
    const bool leavesIcon = showCommand == SW_SHOWNORMAL || showCommand == SW_RESTORE ||
                            showCommand == SW_SHOWMAXIMIZED ||
                            (!minimises && showCommand != SW_HIDE && !m_impl->minimized);
    if (leavesIcon && topLevel && w->isHidden()) ForgetIconicStart(w);
    switch (showCommand) {
        case SW_HIDE: w->hide(); break;
        case SW_SHOWMINIMIZED:
        case SW_MINIMIZE:
        case SW_SHOWMINNOACTIVE:
            m_impl->minimized = true;
            if (!topLevel) {
                w->show();
            } else if (w->isHidden()) {
                // The icon comes once the input that asked for it is handled: a remote minimised and
                // then hidden (its close box) never goes on the screen, and a window manager never
                // hears of an icon it would have to take away again.
                if (!m_impl->iconPending) {
                    m_impl->iconPending = true;
                    QTimer::singleShot(0, qApp, [self] { ShowPendingIcon(self); });
                }
            } else {
                w->setWindowState(w->windowState() | Qt::WindowMinimized);
            }
            break;
        case SW_SHOWMAXIMIZED:
            if (topLevel) w->setWindowState(Qt::WindowMaximized);
            if (FromHandle(self)) m_impl->minimized = false;
            if (FromHandle(self) && GetWidget()) w->show();
            break;
        case SW_SHOWNORMAL:
        case SW_RESTORE:
            if (topLevel) w->setWindowState(Qt::WindowNoState);
            if (FromHandle(self)) m_impl->minimized = false;
            if (FromHandle(self) && GetWidget()) w->show();
            break;
        default:
            // Shown in the state it is in: a window that is not minimised does not come up as an
            // icon because the toolkit still remembers a minimising from before it was hidden.
            if (topLevel && !m_impl->minimized && (w->windowState() & Qt::WindowMinimized))
                w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
            if (FromHandle(self) && GetWidget()) w->show();
            break;
    }
    // A top-level window shown with a command that activates comes to the front, above the
    // windows that were in front of it.
    const bool activates = showCommand == SW_SHOW || showCommand == SW_SHOWNORMAL ||
                           showCommand == SW_RESTORE || showCommand == SW_SHOWMAXIMIZED;
    if (activates && topLevel && FromHandle(self) && GetWidget() && w->isVisible()) {
        w->raise();
        w->activateWindow();
    }
    return wasVisible;
}

BOOL CWnd::IsWindowVisible() const
{
    QWidget* w = GetWidget();
    return w && (w->isVisible() || m_impl->iconPending) ? TRUE : FALSE;
}

namespace {

// Runs an action of a window once another window is on the screen, then goes.
class RunWhenExposed : public QObject {
public:
    RunWhenExposed(HWND window, QWindow* other, std::function<void()> action)
        : QObject(other), m_window(window), m_action(std::move(action))
    {
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::Expose || !static_cast<QWindow*>(parent())->isExposed()) return false;
        // Taken out first: the action may close the window that shows, and this with it.
        std::function<void()> action = std::move(m_action);
        const HWND window = m_window;
        deleteLater();
        if (action && IsWindow(window)) {
            CallbackScope scope;
            action();
        }
        return false;
    }

private:
    HWND m_window;
    std::function<void()> m_action;
};

void RaiseWithoutActivating(HWND hwnd)
{
    CWnd* wnd = CWnd::FromHandle(hwnd);
    QWidget* w = wnd ? wnd->GetWidget() : nullptr;
    if (w && w->isWindow() && w->isVisible()) w->raise();
}

}  // namespace

void CWnd::RunWhenShown(CWnd* other, std::function<void()> action)
{
    QWidget* below = other && other->GetWidget() ? other->GetWidget()->window() : nullptr;
    if (!GetWidget() || !below || !action) return;
    below->winId();
    QWindow* handle = below->windowHandle();
    if (!handle) return;
    if (below->isVisible() && handle->isExposed()) {
        action();
        return;
    }
    auto* pending = new RunWhenExposed(m_hWnd, handle, std::move(action));
    handle->installEventFilter(pending);
    m_impl->whenShown.emplace_back(pending);
}

void CWnd::RaiseAboveWhenShown(CWnd* other)
{
    QWidget* w = GetWidget();
    QWidget* below = other && other->GetWidget() ? other->GetWidget()->window() : nullptr;
    if (!w || !w->isWindow() || !below || below == w) return;
    const HWND self = m_hWnd;
    RunWhenShown(other, [self] { RaiseWithoutActivating(self); });
}
