// CWnd: the toolkit's events of a window translated into the window system's messages (input,
// paints, sizes, shows, focus, close requests and state changes), and the application-wide filters
// every window relies on: input offered to PreTranslateMessage along the parent chain, frames that
// a window manager adds late, and the window a dialog gives the keyboard back to.
#include "CWnd.h"

#include "CWinApp.h"
#include "CWndInternal.h"
#include "InputEvents.h"
#include "WindowInternal.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QPointer>
#include <QResizeEvent>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <vector>

// ---- keys ----

namespace {

struct KeyPair {
    int qt;
    UINT vk;
};

constexpr KeyPair kKeys[] = {
    {Qt::Key_Backspace, VK_BACK},   {Qt::Key_Tab, VK_TAB},         {Qt::Key_Backtab, VK_TAB},
    {Qt::Key_Return, VK_RETURN},    {Qt::Key_Enter, VK_RETURN},    {Qt::Key_Shift, VK_SHIFT},
    {Qt::Key_Control, VK_CONTROL},  {Qt::Key_Alt, VK_MENU},        {Qt::Key_Pause, VK_PAUSE},
    {Qt::Key_Escape, VK_ESCAPE},    {Qt::Key_Space, VK_SPACE},     {Qt::Key_PageUp, VK_PRIOR},
    {Qt::Key_PageDown, VK_NEXT},    {Qt::Key_End, VK_END},         {Qt::Key_Home, VK_HOME},
    {Qt::Key_Left, VK_LEFT},        {Qt::Key_Up, VK_UP},           {Qt::Key_Right, VK_RIGHT},
    {Qt::Key_Down, VK_DOWN},        {Qt::Key_Insert, VK_INSERT},   {Qt::Key_Delete, VK_DELETE},
    {Qt::Key_Asterisk, VK_MULTIPLY}, {Qt::Key_Plus, VK_ADD},       {Qt::Key_Minus, VK_SUBTRACT},
    {Qt::Key_Slash, VK_DIVIDE},
};

}  // namespace

UINT VirtualKeyFromQt(int key)
{
    if (key >= Qt::Key_0 && key <= Qt::Key_9) return static_cast<UINT>('0' + (key - Qt::Key_0));
    if (key >= Qt::Key_A && key <= Qt::Key_Z) return static_cast<UINT>('A' + (key - Qt::Key_A));
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12) return VK_F1 + static_cast<UINT>(key - Qt::Key_F1);
    for (const KeyPair& k : kKeys)
        if (k.qt == key) return k.vk;
    return 0;
}

int QtKeyFromVirtualKey(UINT vk)
{
    if (vk >= '0' && vk <= '9') return Qt::Key_0 + static_cast<int>(vk - '0');
    if (vk >= 'A' && vk <= 'Z') return Qt::Key_A + static_cast<int>(vk - 'A');
    if (vk >= VK_F1 && vk <= VK_F12) return Qt::Key_F1 + static_cast<int>(vk - VK_F1);
    for (const KeyPair& k : kKeys)
        if (k.vk == vk) return k.qt;
    return 0;
}

// ---- input ----

namespace {

UINT KeyFlagsOf(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    UINT flags = 0;
    if (buttons & Qt::LeftButton) flags |= MK_LBUTTON;
    if (buttons & Qt::RightButton) flags |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton) flags |= MK_MBUTTON;
    if (modifiers & Qt::ShiftModifier) flags |= MK_SHIFT;
    if (modifiers & Qt::ControlModifier) flags |= MK_CONTROL;
    return flags;
}

UINT g_keyFlags = 0;

LPARAM PointParam(QPoint p)
{
    return MAKELPARAM(static_cast<unsigned>(p.x()) & 0xFFFFu, static_cast<unsigned>(p.y()) & 0xFFFFu);
}

// True when the mouse at point (widget coordinates) is the widget's own: no child takes it there. A
// control that lets the mouse through is never the receiver; the mouse goes on to its parent.
bool IsMouseReceiver(QWidget* widget, QPoint point)
{
    if (PassesMouseThrough(widget)) return false;
    QWidget* hit = widget->childAt(point);
    while (hit && hit != widget && PassesMouseThrough(hit)) hit = hit->parentWidget();
    return !hit || hit == widget;
}

// A toolkit event is offered to each parent of its receiver when the receiver ignores it; the window
// system gives input to one window only. True for the delivery to the window that gets it.
bool IsFirstDelivery(QWidget* widget, QEvent* event)
{
    switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            QWidget* focus = QApplication::focusWidget();
            if (!focus || focus->window() != widget->window()) focus = widget->window()->focusWidget();
            return !(focus && focus != widget && widget->isAncestorOf(focus));
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (QWidget::mouseGrabber() && QWidget::mouseGrabber() != widget &&
                widget->isAncestorOf(QWidget::mouseGrabber()))
                return false;
            return IsMouseReceiver(widget, mouse->position().toPoint());
        }
        case QEvent::Wheel: {
            auto* wheel = static_cast<QWheelEvent*>(event);
            return IsMouseReceiver(widget, wheel->position().toPoint());
        }
        default: return true;
    }
}

// The messages a toolkit input event stands for, in the order the window system sends them.
struct InputMessage {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

std::vector<InputMessage> MessagesOf(QWidget* widget, QEvent* event, QWidget* target)
{
    std::vector<InputMessage> out;
    switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            const QPoint p = widget == target ? mouse->position().toPoint()
                                              : widget->mapTo(target, mouse->position().toPoint());
            const WPARAM flags = KeyFlagsOf(mouse->buttons(), mouse->modifiers());
            UINT message = WM_MOUSEMOVE;
            const Qt::MouseButton b = mouse->button();
            if (event->type() == QEvent::MouseButtonPress)
                message = b == Qt::LeftButton    ? WM_LBUTTONDOWN
                          : b == Qt::RightButton ? WM_RBUTTONDOWN
                                                 : WM_MBUTTONDOWN;
            else if (event->type() == QEvent::MouseButtonRelease)
                message = b == Qt::LeftButton    ? WM_LBUTTONUP
                          : b == Qt::RightButton ? WM_RBUTTONUP
                                                 : WM_MBUTTONUP;
            else if (event->type() == QEvent::MouseButtonDblClick)
                message = b == Qt::LeftButton    ? WM_LBUTTONDBLCLK
                          : b == Qt::RightButton ? WM_RBUTTONDBLCLK
                                                 : WM_MBUTTONDOWN;
            out.push_back({message, flags, PointParam(p)});
            break;
        }
        case QEvent::Wheel: {
            auto* wheel = static_cast<QWheelEvent*>(event);
            const int delta = wheel->angleDelta().y();
            const UINT flags = KeyFlagsOf(wheel->buttons(), wheel->modifiers());
            out.push_back({WM_MOUSEWHEEL, MAKEWPARAM(flags, static_cast<unsigned>(delta)),
                           PointParam(wheel->globalPosition().toPoint())});
            break;
        }
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            auto* key = static_cast<QKeyEvent*>(event);
            const UINT vk = VirtualKeyFromQt(key->key());
            const bool down = event->type() == QEvent::KeyPress;
            DWORD flags = 1;  // repeat count
            if (key->isAutoRepeat() || !down) flags |= 1u << 30;
            if (!down) flags |= 1u << 31;
            if (vk) out.push_back({down ? WM_KEYDOWN : WM_KEYUP, vk, static_cast<LPARAM>(flags)});
            if (down) {
                const QList<uint> codes = key->text().toUcs4();
                for (uint code : codes) out.push_back({WM_CHAR, code, static_cast<LPARAM>(flags)});
            }
            break;
        }
        default: break;
    }
    return out;
}

// Sends a message that came from the toolkit; true when a handler took it (so the toolkit's own
// behaviour must not run as well).
bool DispatchInput(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    CWnd* wnd = CWnd::FromHandle(hwnd);
    if (!wnd) return false;
    CWnd::Impl* impl = WindowAccess::ImplOf(wnd);
    const int before = impl->defaultHits;
    impl->defaultHits = 0;
    wnd->SendMessage(message, wParam, lParam);
    wnd = CWnd::FromHandle(hwnd);
    if (!wnd) return true;  // the window went away: the event has nobody left to reach
    impl = WindowAccess::ImplOf(wnd);
    const bool handled = impl->defaultHits == 0;
    impl->defaultHits = before;
    return handled;
}

}  // namespace

void SendSize(CWnd* wnd, QSize size)
{
    CWnd::Impl* impl = WindowAccess::ImplOf(wnd);
    if (impl->lastSize == size) return;
    impl->lastSize = size;
    const UINT type = impl->minimized ? SIZE_MINIMIZED : SIZE_RESTORED;
    wnd->SendMessage(WM_SIZE, type,
                     MAKELPARAM(static_cast<unsigned>(size.width()), static_cast<unsigned>(size.height())));
}

namespace {

// Translates the toolkit's events of one window into its messages.
class WindowEvents : public QObject {
public:
    explicit WindowEvents(CWnd* wnd) : m_hwnd(wnd->GetSafeHwnd()) {}

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        CWnd* wnd = CWnd::FromHandle(m_hwnd);
        if (!wnd || wnd->GetWidget() != object) return false;
        QWidget* widget = static_cast<QWidget*>(object);
        CWnd::Impl* impl = WindowAccess::ImplOf(wnd);
        if (KindOfInput(event->type()) == InputKind::Message) {
            if (!IsFirstDelivery(widget, event)) return false;
            CallbackScope scope;
            bool handled = false;
            for (const InputMessage& m : MessagesOf(widget, event, widget))
                handled = DispatchInput(m_hwnd, m.message, m.wParam, m.lParam) || handled;
            return handled;
        }
        switch (event->type()) {
            case QEvent::Paint: return Paint(wnd, widget, static_cast<QPaintEvent*>(event)->region());
            case QEvent::Show:
                impl->needsPaint = true;
                SettleFrame(wnd, widget, false);
                return false;
            case QEvent::Hide:
                FrameTakenAway(wnd, widget);
                return false;
            case QEvent::Move:
                SettleFrame(wnd, widget, true);
                return false;
            case QEvent::WindowActivate:
                SettleFrame(wnd, widget, false);
                return false;
            case QEvent::Resize: {
                impl->needsPaint = true;
                {
                    CallbackScope scope;
                    SendSize(wnd, static_cast<QResizeEvent*>(event)->size());
                }
                if (CWnd* still = CWnd::FromHandle(m_hwnd); still && still->GetWidget() == widget)
                    SettleFrame(still, widget, true);
                return false;
            }
            case QEvent::ShowToParent:
            case QEvent::HideToParent: {
                CallbackScope scope;
                wnd->SendMessage(WM_SHOWWINDOW, event->type() == QEvent::ShowToParent ? TRUE : FALSE,
                                 0);
                return false;
            }
            case QEvent::FocusIn:
            case QEvent::FocusOut: {
                CallbackScope scope;
                wnd->SendMessage(event->type() == QEvent::FocusIn ? WM_SETFOCUS : WM_KILLFOCUS, 0, 0);
                return false;
            }
            case QEvent::Close: {
                // The window decides: WM_CLOSE's default destroys it, a dialog cancels, a remote
                // hides itself.
                event->ignore();
                CallbackScope scope;
                wnd->SendMessage(WM_CLOSE, 0, 0);
                return true;
            }
            case QEvent::WindowStateChange:
                // What the window system does to a window on the screen (the user minimising or
                // restoring it) counts. A window off the screen keeps the state the program gave it,
                // whatever the window system reports of it afterwards.
                if (widget->isVisible()) impl->minimized = widget->isMinimized();
                if (widget->isMinimized()) FrameTakenAway(wnd, widget);
                SettleFrame(wnd, widget, false);
                return false;
            default: return false;
        }
    }

private:
    bool Paint(CWnd* wnd, QWidget* widget, const QRegion& region)
    {
        CWnd::Impl* impl = WindowAccess::ImplOf(wnd);
        const RunningPaintScope running(widget, region);
        if (impl->paintHook) {
            CallbackScope scope;
            impl->inPaint = true;
            ++g_paintDepth;
            impl->paintHook();
            --g_paintDepth;
            if (!CWnd::FromHandle(m_hwnd)) return true;
            impl->inPaint = false;
        } else if (impl->needsPaint &&
                   (impl->paintsFromBacking || wnd->FindMessageEntry(WM_PAINT, 0, 0))) {
            // Only a window that was shown, resized or invalidated is drawn again by its owner.
            // The toolkit also paints a window beneath a child that changed (a child without
            // opaque content of its own): answering that with the owner's paint would start
            // again a handler that draws on that very child, and so on without end.
            CallbackScope scope;
            impl->needsPaint = false;
            impl->inPaint = true;
            ++g_paintDepth;
            wnd->SendMessage(WM_PAINT, 0, 0);
            --g_paintDepth;
            if (!CWnd::FromHandle(m_hwnd)) return true;
            impl->inPaint = false;
        }
        if (impl->backing.isNull()) return false;
        QPainter painter(widget);
        painter.drawImage(0, 0, impl->backing);
        return true;
    }

    HWND m_hwnd;
};

// Set by CWnd::DeliverUntranslated during a walk: the walk ended, but the input is not consumed.
bool g_deliverUntranslated = false;

// Offers key and mouse input to PreTranslateMessage of the window that gets it and of its parents.
class PreTranslateFilter : public QObject {
protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (KindOfInput(event->type()) != InputKind::Message || !object->isWidgetType()) return false;
        QWidget* widget = static_cast<QWidget*>(object);
        // The keys of an open drop-down list are the list's own: Enter chooses the entry and closes
        // the list, and does not press the dialog's default button as well.
        if ((event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) &&
            widget->window()->windowType() == Qt::Popup)
            return false;
        if (!IsFirstDelivery(widget, event)) return false;
        g_keyFlags = KeyFlagsOf(Qt::NoButton, static_cast<QInputEvent*>(event)->modifiers());
        // The input of a window that is not ours (a message box, a file or colour dialog) is that
        // window's own: the search stops at its edge rather than going on into the window that owns
        // it, whose accelerators and dialog keys would otherwise act behind it. A drop-down list or
        // a popup menu is part of the control that opened it.
        CWnd* target = nullptr;
        for (QWidget* w = widget; w && !target; w = w->parentWidget()) {
            target = CWnd::FromWidget(w);
            if (!target && w->isWindow() && w->windowType() != Qt::Popup) return false;
        }
        if (!target) return false;
        CallbackScope scope;
        const HWND hwnd = target->GetSafeHwnd();
        for (const InputMessage& m : MessagesOf(widget, event, target->GetWidget())) {
            MSG msg{hwnd, m.message, m.wParam, m.lParam, 0, POINT{0, 0}};
            g_deliverUntranslated = false;
            const BOOL taken = CWnd::WalkPreTranslateTree(&msg);
            const bool deliver = g_deliverUntranslated;
            g_deliverUntranslated = false;
            if (taken && !deliver) return true;
            if (taken || m.message != WM_KEYDOWN || !CWnd::FromHandle(hwnd)) continue;
            if (TranslatedByMainWindow(widget, static_cast<QKeyEvent*>(event), &msg)) return true;
        }
        return false;
    }

private:
    // A key that a modeless window of the program (a remote) gives no meaning of its own is the
    // main window's shortcut, as in a tool window, unless the control that has the focus uses it
    // itself (an edit field keeps Delete, Ctrl+C and the like).
    static bool TranslatedByMainWindow(QWidget* focus, QKeyEvent* key, MSG* msg)
    {
        CWnd* main = AfxGetMainWnd();
        QWidget* mainWidget = main ? main->GetWidget() : nullptr;
        if (!mainWidget || !mainWidget->isVisible() || !mainWidget->isEnabled()) return false;
        QWidget* top = focus->window();
        if (top == mainWidget->window() || top->windowModality() != Qt::NonModal ||
            QApplication::activeModalWidget())
            return false;
        QKeyEvent claim(QEvent::ShortcutOverride, key->key(), key->modifiers(), key->nativeScanCode(),
                        key->nativeVirtualKey(), key->nativeModifiers(), key->text(), key->isAutoRepeat(),
                        key->count());
        claim.ignore();
        QCoreApplication::sendEvent(focus, &claim);
        if (claim.isAccepted()) return false;
        return main->PreTranslateMessage(msg) != FALSE;
    }
};

// A top-level window the window manager framed only now is placed again by its frame: that it came
// on the screen may be all the program hears of it.
class ExposeWatch : public QObject {
protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() != QEvent::Expose || !object->isWindowType()) return false;
        auto* window = static_cast<QWindow*>(object);
        if (!window->isExposed() || !window->handle()) return false;
        QWidget* widget = QWidget::find(window->winId());
        CWnd* wnd = CWnd::FromWidget(widget);
        if (wnd && widget->isWindow()) SettleFrame(wnd, widget, false);
        return false;
    }
};

// A dialog (a message box, a file dialog, a modal dialog of the program) belongs to the window that
// was active when it opened: the window manager keeps it in front of that window, and when it
// closes the keyboard goes back to that window and to the control that had it there. A modeless
// dialog (a tool window) gives the keyboard back the same way when it goes while it has it; without
// that the window system would leave the keyboard to no window at all.
class DialogOpeners : public QObject {
protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if ((type != QEvent::Show && type != QEvent::Hide) || !object->isWidgetType() || event->spontaneous())
            return false;
        auto* widget = static_cast<QWidget*>(object);
        if (!widget->isWindow()) return false;
        if (type == QEvent::Show)
            Opening(widget);
        else
            Closing(widget);
        return false;
    }

private:
    struct Opened {
        QPointer<QWidget> dialog;
        QPointer<QWidget> opener;
        QPointer<QWidget> focus;
        bool modal;
    };

    static bool IsDialog(const QWidget* w)
    {
        const Qt::WindowType type = w->windowType();
        return type == Qt::Dialog || type == Qt::Sheet || (type == Qt::Window && w->isModal());
    }

    void Opening(QWidget* dialog)
    {
        if (!IsDialog(dialog)) return;
        QWidget* opener = QApplication::activeWindow();
        if (!opener || opener == dialog || !opener->isVisible()) {
            CWnd* main = AfxGetMainWnd();
            opener = main && main->GetWidget() ? main->GetWidget()->window() : nullptr;
        }
        if (!opener || opener == dialog || !opener->isVisible()) return;
        QWindow* handle = dialog->windowHandle();
        if (handle && !handle->transientParent() && opener->windowHandle())
            handle->setTransientParent(opener->windowHandle());
        QWidget* focus = QApplication::focusWidget();
        if (!focus || focus->window() != opener) focus = opener->focusWidget();
        std::erase_if(m_opened, [dialog](const Opened& o) { return !o.dialog || o.dialog == dialog; });
        m_opened.push_back({dialog, opener, focus, dialog->isModal()});
    }

    // Whether the window has the keyboard as it goes. The toolkit may tell the window that it lost
    // the keyboard before or after it tells it that it is hidden, and the window system's word comes
    // later still: the window system's focus, which only it moves, still rests on the window.
    static bool HasKeyboard(QWidget* window)
    {
        if (QApplication::activeWindow() == window) return true;
        const QWindow* handle = window->windowHandle();
        return handle && QGuiApplication::focusWindow() == handle;
    }

    void Closing(QWidget* dialog)
    {
        const bool hadKeyboard = HasKeyboard(dialog);
        const auto it = std::find_if(m_opened.begin(), m_opened.end(),
                                     [dialog](const Opened& o) { return o.dialog == dialog; });
        if (it == m_opened.end()) return;
        const Opened opened = *it;
        m_opened.erase(it);
        QWidget* opener = opened.opener.data();
        if (!opener || !opener->isVisible()) return;
        if (!opened.modal && !hadKeyboard) return;
        // A modal window still open in front (not the one that opened this) keeps the keyboard.
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal != dialog && modal != opener) return;
        opener->activateWindow();
        QWidget* focus = opened.focus.data();
        if (focus && focus->window() == opener && focus->isVisible() && focus->isEnabled())
            focus->setFocus(Qt::ActiveWindowFocusReason);
    }

    std::vector<Opened> m_opened;
};

}  // namespace

QObject* NewWindowEvents(CWnd* wnd) { return new WindowEvents(wnd); }

void InstallWindowFilters()
{
    InstallApplicationFilter<PreTranslateFilter>();
    InstallApplicationFilter<ExposeWatch>();
    InstallApplicationFilter<DialogOpeners>();
}

UINT CurrentKeyFlags() { return g_keyFlags; }

void CWnd::DeliverUntranslated() { g_deliverUntranslated = true; }
