#include "CWnd.h"

#include "BusyMode.h"
#include "CWinApp.h"
#include "Gdi.h"
#include "PlatformHooks.h"
#include "QuestionBox.h"
#include "WindowInternal.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEvent>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMargins>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QPointer>
#include <QRegion>
#include <QScreen>
#include <QTimer>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <map>
#include <unordered_map>
#include <vector>

namespace {

// Handles are serial numbers, never reused, so a stale handle maps to nothing instead of to a freed
// object or to a new window at the same address.
std::unordered_map<HWND, CWnd*>& LiveWindows()
{
    static std::unordered_map<HWND, CWnd*> windows;
    return windows;
}

HWND NextHandle()
{
    static uintptr_t serial = 0x10000;
    serial += 4;
    return reinterpret_cast<HWND>(serial);
}

constexpr const char* kHandleProperty = "korvelHwnd";

// The system's caption of a box that names none.
const QString kSystemCaption = QStringLiteral("エラー");

MessageBoxHook& Hook()
{
    static MessageBoxHook hook;
    return hook;
}
// A box without caption text shows defaultTitle.
int ShowBox(QWidget* owner, HWND ownerHandle, const char* text, const char* caption, UINT type,
            const QString& defaultTitle)
{
    MessageBoxRecord record{ownerHandle, text ? text : "", caption ? caption : "", caption == nullptr,
                            type};
    if (Hook()) return Hook()(record);

    QuestionBox box(owner, type);
    box.setText(QString::fromUtf8(record.text.c_str()));
    box.setWindowTitle(caption ? QString::fromUtf8(caption) : defaultTitle);
    switch (type & 0xF0u) {
        case MB_ICONERROR: box.setIcon(QMessageBox::Critical); break;
        case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
        case MB_ICONWARNING: box.setIcon(QMessageBox::Warning); break;
        case MB_ICONINFORMATION: box.setIcon(QMessageBox::Information); break;
        default: box.setIcon(QMessageBox::NoIcon); break;
    }
    switch (type & 0x0Fu) {
        case MB_OKCANCEL:
            box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
            break;
        case MB_YESNOCANCEL:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            break;
        case MB_YESNO: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
        default: box.setStandardButtons(QMessageBox::Ok); break;
    }
    switch (box.exec()) {
        case QMessageBox::Ok: return IDOK;
        case QMessageBox::Yes: return IDYES;
        case QMessageBox::No: return IDNO;
        default: return IDCANCEL;
    }
}

}  // namespace

void SetMessageBoxHook(MessageBoxHook hook) { Hook() = std::move(hook); }


// ---- callbacks, deferred deletion and the idle pass ----

namespace {

int g_callbackDepth = 0;
bool g_idleRequested = false;

std::map<int, std::function<void()>>& IdleHandlers()
{
    static std::map<int, std::function<void()>> handlers;
    return handlers;
}

}  // namespace

CallbackScope::CallbackScope() { ++g_callbackDepth; }

CallbackScope::~CallbackScope()
{
    // While busy work runs, the idle pass waits for its end (ResumeHeldPasses).
    if (--g_callbackDepth == 0 && g_idleRequested && !InBusyMode()) {
        g_idleRequested = false;
        RunIdlePass();
    }
}

bool InCallback() { return g_callbackDepth > 0; }

void DisposeWidget(QWidget* widget)
{
    if (!widget) return;
    if (InCallback()) {
        // The toolkit may still be inside an event of this widget or of one of its children.
        widget->hide();
        widget->deleteLater();
    } else {
        delete widget;
    }
}

void RequestIdlePass() { g_idleRequested = true; }

int AddIdleHandler(std::function<void()> handler)
{
    static int nextId = 0;
    IdleHandlers()[++nextId] = std::move(handler);
    return nextId;
}

void RemoveIdleHandler(int id) { IdleHandlers().erase(id); }

void RunIdlePass()
{
    // A handler may add or remove handlers: walk a copy of the ids.
    std::vector<int> ids;
    for (const auto& entry : IdleHandlers()) ids.push_back(entry.first);
    for (int id : ids) {
        auto it = IdleHandlers().find(id);
        if (it == IdleHandlers().end()) continue;
        std::function<void()> handler = it->second;
        handler();
    }
}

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

// ---- the window ----

namespace {

class WindowEvents;

}  // namespace

struct CWnd::Impl {
    QPointer<QWidget> widget;
    QImage backing;
    WindowEvents* events = nullptr;
    bool ownsWidget = false;
    bool paintsFromBacking = false;
    bool inPaint = false;
    // Some of the window must be drawn again by its owner (WM_PAINT) before it shows: set when
    // the window is created, shown, resized or invalidated; cleared as the paint message goes
    // out. Drawing through a device context outside a paint cycle only shows the backing
    // picture, so marks drawn that way stay until the window is invalidated.
    bool needsPaint = true;
    bool minimized = false;
    // Minimised while hidden: the window goes on the screen as an icon once the input that did it
    // is handled, unless it is hidden first (minimise, then hide, never puts it on the screen).
    bool iconPending = false;
    // A top-level window's rectangle in its normal state, frame included, as the program last
    // placed it or as it last stood on the screen (null until either happens), and whether the
    // window system has still to put it there: its frame was not known when it was placed, or the
    // window was taken off the screen, where the window system takes its frame away.
    QRect normalOuter;
    bool outerPending = false;
    int settleTries = 0;
    bool placing = false;
    int ctrlId = 0;
    int defaultHits = 0;
    QSize lastSize{-1, -1};
    DWORD style = 0;
    std::function<void()> paintHook;
    std::function<std::string()> getText;
    std::function<void(const std::string&)> setText;
    // What RunWhenShown keeps waiting for another window to show; it goes with this window.
    std::vector<QPointer<QObject>> whenShown;
};

// Reaches CWnd's protected members from the translation of toolkit events.
struct WindowAccess {
    static CWnd::Impl* ImplOf(CWnd* wnd) { return wnd->m_impl; }
};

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

}  // namespace

namespace {

// The current message of each nested WindowProc, for Default().
struct CurrentMessage {
    CWnd* wnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};
std::vector<CurrentMessage>& MessageStack()
{
    static std::vector<CurrentMessage> stack;
    return stack;
}

// Paints of our windows in progress (WM_PAINT or a control's paint hook).
int g_paintDepth = 0;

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

void SendSize(CWnd* wnd, QSize size)
{
    CWnd::Impl* impl = WindowAccess::ImplOf(wnd);
    if (impl->lastSize == size) return;
    impl->lastSize = size;
    const UINT type = impl->minimized ? SIZE_MINIMIZED : SIZE_RESTORED;
    wnd->SendMessage(WM_SIZE, type,
                     MAKELPARAM(static_cast<unsigned>(size.width()), static_cast<unsigned>(size.height())));
}

// The paints in progress, innermost last: the painted widget and the region the toolkit paints in
// this pass, in the coordinates of the widget's top-level window. The toolkit paints a widget's
// children after the widget within the same region, so what a paint handler draws on its own
// window or on a child inside that region shows in this very pass.
struct RunningPaint {
    QPointer<QWidget> widget;
    QRegion region;
};
std::vector<RunningPaint>& RunningPaints()
{
    static std::vector<RunningPaint> paints;
    return paints;
}

class RunningPaintScope {
public:
    RunningPaintScope(QWidget* widget, const QRegion& region)
    {
        RunningPaints().push_back({widget, region.translated(widget->mapTo(widget->window(), QPoint()))});
    }
    ~RunningPaintScope() { RunningPaints().pop_back(); }
    RunningPaintScope(const RunningPaintScope&) = delete;
    RunningPaintScope& operator=(const RunningPaintScope&) = delete;
};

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
        switch (event->type()) {
            case QEvent::Paint: return Paint(wnd, widget, static_cast<QPaintEvent*>(event)->region());
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::MouseMove:
            case QEvent::Wheel:
            case QEvent::KeyPress:
            case QEvent::KeyRelease: {
                if (!IsFirstDelivery(widget, event)) return false;
                CallbackScope scope;
                bool handled = false;
                for (const InputMessage& m : MessagesOf(widget, event, widget))
                    handled = DispatchInput(m_hwnd, m.message, m.wParam, m.lParam) || handled;
                return handled;
            }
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
        switch (event->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::MouseMove:
            case QEvent::Wheel:
            case QEvent::KeyPress:
            case QEvent::KeyRelease: break;
            default: return false;
        }
        if (!object->isWidgetType()) return false;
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

// One application-wide filter of each kind, made the first time it is asked for.
template <class Filter>
void InstallApplicationFilter()
{
    static QPointer<QObject> filter;
    if (filter || !qApp) return;
    filter = new Filter;
    filter->setParent(qApp);
    qApp->installEventFilter(filter);
}

void InstallPreTranslateFilter() { InstallApplicationFilter<PreTranslateFilter>(); }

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

UINT CurrentKeyFlags() { return g_keyFlags; }

CWnd::CWnd() : m_impl(new Impl)
{
    m_hWnd = NextHandle();
    LiveWindows()[m_hWnd] = this;
}

CWnd::~CWnd()
{
    LiveWindows().erase(m_hWnd);
    QWidget* widget = m_impl->widget.data();
    if (widget) {
        widget->removeEventFilter(m_impl->events);
        widget->setProperty(kHandleProperty, QVariant());
    }
    if (m_impl->ownsWidget && widget) DisposeWidget(widget);
    // An action still waiting may be code of a library that is unloaded once its windows are gone:
    // it is destroyed now, never left with the other window to be destroyed after that.
    for (const QPointer<QObject>& pending : m_impl->whenShown) delete pending.data();
    if (m_impl->events) {
        if (InCallback())
            m_impl->events->deleteLater();
        else
            delete m_impl->events;
    }
    delete m_impl;
}

void CWnd::AttachWidget(QWidget* widget)
{
    if (QWidget* old = m_impl->widget.data()) {
        old->removeEventFilter(m_impl->events);
        old->setProperty(kHandleProperty, QVariant());
    }
    m_impl->widget = widget;
    m_impl->lastSize = QSize(-1, -1);
    m_impl->minimized = false;
    if (!widget) return;
    InstallPreTranslateFilter();
    InstallApplicationFilter<ExposeWatch>();
    InstallApplicationFilter<DialogOpeners>();
    InstallModalStaysShown();
    if (!m_impl->events) m_impl->events = new WindowEvents(this);
    widget->setProperty(kHandleProperty, QVariant::fromValue(reinterpret_cast<quintptr>(m_hWnd)));
    widget->installEventFilter(m_impl->events);
}

BOOL CWnd::CreatePlainWindow(CWnd* parent, const RECT& rect, const char* title)
{
    if (m_impl->widget) return FALSE;
    QWidget* widget = new QWidget(parent ? parent->GetWidget() : nullptr);
    widget->setGeometry(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    widget->setWindowTitle(QString::fromUtf8(title ? title : ""));
    widget->setAttribute(Qt::WA_OpaquePaintEvent);
    m_impl->ownsWidget = true;
    m_impl->paintsFromBacking = true;
    AttachWidget(widget);
    CREATESTRUCT create{nullptr, parent ? parent->GetSafeHwnd() : nullptr,
                        static_cast<int>(rect.bottom - rect.top),
                        static_cast<int>(rect.right - rect.left),
                        static_cast<int>(rect.top), static_cast<int>(rect.left), 0, title};
    const HWND self = m_hWnd;
    if (SendMessage(WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
        if (FromHandle(self)) DestroyWindow();
        return FALSE;
    }
    return TRUE;
}

namespace {

// The windows of widget's subtree below widget, parents before their children.
void CollectDescendants(QWidget* widget, std::vector<HWND>& out)
{
    for (QObject* child : widget->children()) {
        if (!child->isWidgetType()) continue;
        QWidget* w = static_cast<QWidget*>(child);
        if (CWnd* wnd = CWnd::FromWidget(w)) out.push_back(wnd->GetSafeHwnd());
        CollectDescendants(w, out);
    }
}

}  // namespace

BOOL CWnd::DestroyWindow()
{
    QWidget* widget = m_impl->widget.data();
    if (!widget) return FALSE;
    const HWND self = m_hWnd;
    CallbackScope scope;
    // The window system's order: the window gets WM_DESTROY while its children still exist, then
    // each child in turn; the widgets go last.
    SendMessage(WM_DESTROY, 0, 0);
    std::vector<HWND> children;
    if (FromHandle(self) && m_impl->widget) CollectDescendants(m_impl->widget.data(), children);
    for (HWND child : children)
        if (CWnd* wnd = FromHandle(child); wnd && wnd->GetWidget()) wnd->SendMessage(WM_DESTROY, 0, 0);
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        CWnd* wnd = FromHandle(*it);
        if (!wnd || !wnd->GetWidget()) continue;
        wnd->SendMessage(WM_NCDESTROY, 0, 0);
        if (!(wnd = FromHandle(*it))) continue;
        QWidget* own = wnd->m_impl->ownsWidget ? wnd->GetWidget() : nullptr;
        wnd->AttachWidget(nullptr);
        wnd->m_impl->ownsWidget = false;
        wnd->m_impl->backing = QImage();
        // A child whose widget is not inside ours (reparented elsewhere) still goes.
        if (own && !(FromHandle(self) && m_impl->widget && m_impl->widget->isAncestorOf(own)))
            DisposeWidget(own);
        wnd->PostNcDestroy();
    }
    if (!FromHandle(self)) return TRUE;
    if (m_impl->widget) SendMessage(WM_NCDESTROY, 0, 0);
    if (!FromHandle(self)) return TRUE;
    widget = m_impl->widget.data();
    const bool owns = m_impl->ownsWidget;
    AttachWidget(nullptr);
    m_impl->ownsWidget = false;
    m_impl->backing = QImage();
    if (owns) DisposeWidget(widget);
    PostNcDestroy();
    return TRUE;
}

void CWnd::PostNcDestroy() {}

QImage* BackingImageOf(CWnd* window)
{
    if (!window) return nullptr;
    CWnd::Impl* impl = window->m_impl;
    QWidget* widget = impl->widget.data();
    if (!widget) return nullptr;
    const QSize size(std::max(1, widget->width()), std::max(1, widget->height()));
    if (impl->backing.size() != size) {
        QImage resized(size, QImage::Format_RGB32);
        resized.fill(Qt::white);
        if (!impl->backing.isNull()) {
            QPainter p(&resized);
            p.drawImage(0, 0, impl->backing);
        }
        impl->backing = resized;
    }
    return &impl->backing;
}

void RepaintFromBacking(CWnd* window)
{
    if (!window) return;
    QWidget* widget = window->m_impl->widget.data();
    // Drawing inside the window's own paint shows in that paint; asking for another would never end.
    if (!widget || window->m_impl->inPaint) return;
    // Drawing on a window that a running paint covers (the painted window's child, inside the
    // painted region) shows in that pass too, as the toolkit paints the child after its parent:
    // only what lies outside is asked for, so that a paint handler drawing on its children never
    // schedules a paint of itself.
    QRegion outside(widget->rect());
    const QPoint offset = widget->mapTo(widget->window(), QPoint());
    for (const RunningPaint& running : RunningPaints()) {
        QWidget* painted = running.widget.data();
        if (!painted || (painted != widget && !painted->isAncestorOf(widget))) continue;
        outside -= running.region.translated(-offset);
    }
    if (!outside.isEmpty()) widget->update(outside);
}

void SetPaintHook(CWnd* window, std::function<void()> hook)
{
    if (window) WindowAccess::ImplOf(window)->paintHook = std::move(hook);
}

void SetPaintsFromBacking(CWnd* window, bool on)
{
    if (window) WindowAccess::ImplOf(window)->paintsFromBacking = on;
}

void SetWindowStyle(CWnd* window, DWORD style)
{
    if (window) WindowAccess::ImplOf(window)->style = style;
}

void SetTextHooks(CWnd* window, std::function<std::string()> get,
                  std::function<void(const std::string&)> set)
{
    if (!window) return;
    WindowAccess::ImplOf(window)->getText = std::move(get);
    WindowAccess::ImplOf(window)->setText = std::move(set);
}

void NotifyParent(CWnd* control, UINT code)
{
    if (!control) return;
    CWnd* parent = control->GetParent();
    if (!parent) return;
    CallbackScope scope;
    parent->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<unsigned>(control->GetDlgCtrlID()), code),
                        reinterpret_cast<LPARAM>(control->GetSafeHwnd()));
}

DWORD CWnd::GetStyle() const { return m_impl->style; }

BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent)
{
    if (!parent || GetWidget()) return FALSE;
    CWnd* old = parent->GetDlgItem(static_cast<int>(id));
    if (!old || old == this) return FALSE;
    QWidget* widget = old->GetWidget();
    Impl* from = old->m_impl;
    m_impl->ctrlId = from->ctrlId;
    m_impl->style = from->style;
    m_impl->paintsFromBacking = from->paintsFromBacking;
    m_impl->paintHook = std::move(from->paintHook);
    m_impl->getText = std::move(from->getText);
    m_impl->setText = std::move(from->setText);
    m_impl->ownsWidget = from->ownsWidget;
    from->ownsWidget = false;
    old->AttachWidget(nullptr);
    AttachWidget(widget);
    UpdateMouseThrough(widget);
    return TRUE;
}

void SetOwnsWidget(CWnd* window, bool owns)
{
    if (window) WindowAccess::ImplOf(window)->ownsWidget = owns;
}

QWidget* CWnd::GetWidget() const { return m_impl->widget.data(); }

HWND CWnd::GetSafeHwnd() const { return m_hWnd; }

CWnd* CWnd::FromHandle(HWND hwnd)
{
    if (!hwnd) return nullptr;
    auto it = LiveWindows().find(hwnd);
    return it == LiveWindows().end() ? nullptr : it->second;
}

CWnd* CWnd::FromWidget(const QWidget* widget)
{
    if (!widget) return nullptr;
    const QVariant v = widget->property(kHandleProperty);
    if (!v.isValid()) return nullptr;
    CWnd* wnd = FromHandle(reinterpret_cast<HWND>(v.value<quintptr>()));
    return wnd && wnd->GetWidget() == widget ? wnd : nullptr;
}

CWnd* WindowFromHandle(HWND hwnd) { return CWnd::FromHandle(hwnd); }

BOOL IsWindow(HWND hwnd)
{
    CWnd* wnd = CWnd::FromHandle(hwnd);
    return wnd && wnd->GetWidget() ? TRUE : FALSE;
}

// ---- messages ----

const AFX_MSGMAP* CWnd::GetThisMessageMap()
{
    static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, nullptr}};
    static const AFX_MSGMAP map = {&CCmdTarget::GetThisMessageMap, &entries[0]};
    return &map;
}

const AFX_MSGMAP* CWnd::GetMessageMap() const { return GetThisMessageMap(); }

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    NoteHandledMessage(m_hWnd, message);
    MessageStack().push_back({this, message, wParam, lParam});
    const LRESULT result = WindowProc(message, wParam, lParam);
    MessageStack().pop_back();
    return result;
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::PostMessage(m_hWnd, message, wParam, lParam);
}

LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    CWnd* wnd = CWnd::FromHandle(hwnd);
    return wnd ? wnd->SendMessage(message, wParam, lParam) : 0;
}

namespace {

void DeliverPosted(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (HoldPostedMessage(hwnd, [=] { DeliverPosted(hwnd, message, wParam, lParam); })) return;
    if (CWnd* wnd = CWnd::FromHandle(hwnd)) {
        CallbackScope scope;
        wnd->SendMessage(message, wParam, lParam);
    }
}

}  // namespace

BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!CWnd::FromHandle(hwnd) || !qApp) return FALSE;
    QTimer::singleShot(0, qApp,
                       [hwnd, message, wParam, lParam]() { DeliverPosted(hwnd, message, wParam, lParam); });
    return TRUE;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    if (!OnWndMsg(message, wParam, lParam, &result)) result = DefWindowProc(message, wParam, lParam);
    return result;
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    LRESULT dummy = 0;
    if (!result) result = &dummy;
    if (message == WM_COMMAND) {
        if (!OnCommand(wParam, lParam)) return FALSE;
        *result = 1;
        return TRUE;
    }
    if (message == WM_NOTIFY) {
        *result = 0;
        return OnNotify(wParam, lParam, result);
    }
    const AFX_MSGMAP_ENTRY* entry = FindMessageEntry(message, 0, 0);
    if (!entry) return FALSE;
    *result = entry->pfn(this, wParam, lParam);
    return TRUE;
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    const BOOL handled = OnCmdMsg(id, code, nullptr);
    // A control's notification that user code handled is followed by an idle pass.
    if (handled && lParam) RequestIdlePass();
    return handled;
}

BOOL CWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    if (!header) return FALSE;
    const AFX_MSGMAP_ENTRY* entry =
        FindMessageEntry(WM_NOTIFY, header->code, static_cast<UINT>(header->idFrom));
    if (!entry) return FALSE;
    entry->pfn(this, reinterpret_cast<WPARAM>(header), reinterpret_cast<LPARAM>(result));
    RequestIdlePass();
    return TRUE;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    ++m_impl->defaultHits;
    switch (message) {
        case WM_CLOSE: DestroyWindow(); return 0;
        case WM_DRAWITEM: {
            auto* item = reinterpret_cast<LPDRAWITEMSTRUCT>(lParam);
            CWnd* control = item ? FromHandle(item->hwndItem) : nullptr;
            LRESULT result = 0;
            return control && control->OnChildNotify(message, wParam, lParam, &result) ? TRUE
                                                                                       : FALSE;
        }
        default: return 0;
    }
}

LRESULT CWnd::Default()
{
    auto& stack = MessageStack();
    for (auto it = stack.rbegin(); it != stack.rend(); ++it)
        if (it->wnd == this) return DefWindowProc(it->message, it->wParam, it->lParam);
    return 0;
}

BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }

void CWnd::DeliverUntranslated() { g_deliverUntranslated = true; }

// ---- the pass after each message ----

namespace {

// Windows that handled a message since the last pass, in the order they first did.
std::vector<HWND>& HandledSinceLastPass()
{
    static std::vector<HWND> windows;
    return windows;
}
bool g_passPosted = false;
bool g_inPass = false;
// A pass came due while busy work ran.
bool g_passHeld = false;

// Messages that only draw or take a window down change no state a rule could follow; a pass after
// them, or after anything a paint sends, would draw again after every paint and never come to rest.
bool FollowedByPass(UINT message)
{
    switch (message) {
        case WM_PAINT:
        case WM_ERASEBKGND:
        case WM_DRAWITEM:
        case WM_MEASUREITEM:
        case WM_SETCURSOR:
        case WM_CTLCOLORDLG:
        case WM_DESTROY:
        case WM_NCDESTROY: return false;
        default: return true;
    }
}

void Note(HWND hwnd)
{
    auto& windows = HandledSinceLastPass();
    if (std::find(windows.begin(), windows.end(), hwnd) == windows.end()) windows.push_back(hwnd);
}

// A window that is shown shows its children with it: each of them, pages included, is painted
// afresh, and each page's rule must have run before.
void NoteWithChildren(QWidget* widget)
{
    if (CWnd* wnd = CWnd::FromWidget(widget)) Note(wnd->GetSafeHwnd());
    for (QObject* child : widget->children())
        if (child->isWidgetType() && !static_cast<QWidget*>(child)->isWindow())
            NoteWithChildren(static_cast<QWidget*>(child));
}

void RunPassAfterMessages()
{
    if (!g_passPosted) return;  // run already, before a paint
    // The rules run user code: while busy work runs, they wait for its end.
    if (InBusyMode()) {
        g_passHeld = true;
        return;
    }
    g_passPosted = false;
    std::vector<HWND> windows;
    windows.swap(HandledSinceLastPass());
    g_inPass = true;
    {
        CallbackScope scope;
        std::vector<CWnd*> offered;
        for (HWND start : windows) {
            for (CWnd* wnd = CWnd::FromHandle(start); wnd && wnd->GetWidget();) {
                if (std::find(offered.begin(), offered.end(), wnd) != offered.end()) break;
                offered.push_back(wnd);
                QWidget* widget = wnd->GetWidget();
                CWnd* parent = widget->isWindow() ? nullptr : wnd->GetParent();
                const HWND next = parent ? parent->GetSafeHwnd() : nullptr;
                MSG msg{start, WM_NULL, 0, 0, 0, POINT{0, 0}};
                if (wnd->PreTranslateMessage(&msg)) break;
                // The rule may have closed the window or its parent.
                wnd = next ? CWnd::FromHandle(next) : nullptr;
            }
        }
    }
    g_inPass = false;
}

// A pass still waiting when a window is about to repaint runs first, so that the paint shows the
// states the rules set: the toolkit may repaint before it comes to the posted pass.
class PassBeforePaint : public QObject {
protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if ((type == QEvent::UpdateRequest || type == QEvent::Expose) && g_passPosted && !g_inPass &&
            g_paintDepth == 0)
            RunPassAfterMessages();
        return false;
    }
};

void InstallPassBeforePaint() { InstallApplicationFilter<PassBeforePaint>(); }

}  // namespace

void NoteHandledMessage(HWND hwnd, UINT message)
{
    if (g_inPass || g_paintDepth > 0 || !FollowedByPass(message) || !qApp) return;
    CWnd* wnd = CWnd::FromHandle(hwnd);
    if (!wnd || !wnd->GetWidget()) return;
    if (message == WM_SHOWWINDOW)
        NoteWithChildren(wnd->GetWidget());
    else
        Note(hwnd);
    if (g_passPosted) return;
    g_passPosted = true;
    InstallPassBeforePaint();
    // Posted rather than run at once, the pass runs after the whole burst of messages one input
    // brought, and inside modal loops too; a repaint that comes first runs it before painting.
    QMetaObject::invokeMethod(qApp, &RunPassAfterMessages, Qt::QueuedConnection);
}

void ResumeHeldPasses()
{
    if (!qApp) return;
    if (g_passHeld) {
        g_passHeld = false;
        QMetaObject::invokeMethod(qApp, &RunPassAfterMessages, Qt::QueuedConnection);
    }
    if (g_idleRequested)
        QMetaObject::invokeMethod(
            qApp,
            [] {
                if (!g_idleRequested || InCallback() || InBusyMode()) return;
                g_idleRequested = false;
                RunIdlePass();
            },
            Qt::QueuedConnection);
}

BOOL CWnd::WalkPreTranslateTree(MSG* msg)
{
    if (!msg) return FALSE;
    HWND hwnd = msg->hwnd;
    while (CWnd* wnd = FromHandle(hwnd)) {
        QWidget* widget = wnd->GetWidget();
        if (!widget) return FALSE;
        const bool topLevel = widget->isWindow();
        CWnd* parent = topLevel ? nullptr : wnd->GetParent();
        const HWND next = parent ? parent->GetSafeHwnd() : nullptr;
        if (wnd->PreTranslateMessage(msg)) return TRUE;
        if (topLevel) break;
        hwnd = next;
    }
    return FALSE;
}

BOOL CWnd::OnChildNotify(UINT, WPARAM, LPARAM, LRESULT*) { return FALSE; }

int CWnd::OnCreate(LPCREATESTRUCT) { return static_cast<int>(Default()); }
void CWnd::OnDestroy() { Default(); }
void CWnd::OnPaint() { Default(); }
void CWnd::OnClose() { Default(); }
void CWnd::OnSize(UINT, int, int) { Default(); }
void CWnd::OnMove(int, int) { Default(); }
void CWnd::OnShowWindow(BOOL, UINT) { Default(); }
void CWnd::OnTimer(UINT_PTR) { Default(); }
void CWnd::OnHScroll(UINT, UINT, CScrollBar*) { Default(); }
void CWnd::OnVScroll(UINT, UINT, CScrollBar*) { Default(); }
void CWnd::OnMouseMove(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnRButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDblClk(UINT, CPoint) { Default(); }
BOOL CWnd::OnMouseWheel(UINT, short, CPoint) { return static_cast<BOOL>(Default()); }
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnSetFocus(CWnd*) { Default(); }
void CWnd::OnKillFocus(CWnd*) { Default(); }
void CWnd::OnDrawItem(int, LPDRAWITEMSTRUCT) { Default(); }
void CWnd::OnDropFiles(HDROP) { Default(); }
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT) { return static_cast<BOOL>(Default()); }

// ---- relations, focus and geometry ----

CWnd* CWnd::GetParent() const
{
    QWidget* w = GetWidget();
    if (!w || w->isWindow()) {
        // A top-level window's parent is its owner.
        QWidget* owner = w ? w->parentWidget() : nullptr;
        for (; owner; owner = owner->parentWidget())
            if (CWnd* wnd = FromWidget(owner)) return wnd;
        return nullptr;
    }
    for (QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (CWnd* wnd = FromWidget(p)) return wnd;
    return nullptr;
}

CWnd* CWnd::GetTopLevelParent() const
{
    QWidget* w = GetWidget();
    if (!w) return nullptr;
    for (QWidget* top = w->window(); top; top = top->parentWidget())
        if (CWnd* wnd = FromWidget(top)) return wnd;
    return nullptr;
}

CWnd* CWnd::GetDlgItem(int id) const
{
    QWidget* w = GetWidget();
    if (!w) return nullptr;
    for (QObject* child : w->children()) {
        if (!child->isWidgetType()) continue;
        CWnd* wnd = FromWidget(static_cast<QWidget*>(child));
        if (wnd && wnd->m_impl->ctrlId == id && !static_cast<QWidget*>(child)->isWindow())
            return wnd;
    }
    return nullptr;
}

int CWnd::GetDlgCtrlID() const { return m_impl->ctrlId; }

int CWnd::SetDlgCtrlID(int id)
{
    const int old = m_impl->ctrlId;
    m_impl->ctrlId = id;
    return old;
}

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

void CWnd::InvalidateRect(const RECT* rect, BOOL)
{
    QWidget* w = GetWidget();
    // The window's own paint, running now, draws all of it: a paint handler that invalidates
    // its window would otherwise start the next paint from each one.
    if (!w || m_impl->inPaint) return;
    m_impl->needsPaint = true;
    if (rect)
        w->update(QRect(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top));
    else
        w->update();
}

BOOL CWnd::GetUpdateRect(RECT* rect, BOOL) const
{
    QWidget* w = GetWidget();
    const bool pending = w && m_impl->needsPaint;
    if (rect) *rect = pending ? RECT{0, 0, w->width(), w->height()} : RECT{0, 0, 0, 0};
    return pending ? TRUE : FALSE;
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

int CWnd::MessageBox(const char* text, const char* caption, UINT type)
{
    CallbackScope scope;
    // A window's own box is captioned with the application's name unless told otherwise.
    const CWinApp* app = AfxGetApp();
    const QString title = app && !app->m_pszAppName.IsEmpty()
                              ? QString::fromUtf8(app->m_pszAppName.GetString())
                              : kSystemCaption;
    return ShowBox(GetWidget(), m_hWnd, text, caption, type, title);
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

void CWnd::SetWindowText(const char* text)
{
    QWidget* w = GetWidget();
    if (!w) return;
    if (m_impl->setText) {
        CallbackScope scope;
        m_impl->setText(text ? text : "");
        return;
    }
    w->setWindowTitle(QString::fromUtf8(text ? text : ""));
}

CString CWnd::GetWindowText() const
{
    QWidget* w = GetWidget();
    if (!w) return CString();
    if (m_impl->getText) return CString(m_impl->getText());
    return CString(w->windowTitle().toUtf8().toStdString());
}

void CWnd::Invalidate(BOOL) { InvalidateRect(nullptr, TRUE); }

void CWnd::UpdateWindow()
{
    if (QWidget* w = GetWidget()) w->repaint();
}

CDC* CWnd::GetDC()
{
    HDC dc = ::GetDC(m_hWnd);
    if (!dc) return nullptr;
    CDC* wrapper = new CDC;
    wrapper->Attach(dc);
    return wrapper;
}

int CWnd::ReleaseDC(CDC* dc)
{
    if (!dc) return 0;
    const int result = ::ReleaseDC(m_hWnd, dc->Detach());
    delete dc;
    return result;
}

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type)
{
    CWnd* wnd = CWnd::FromHandle(owner);
    CallbackScope scope;
    return ShowBox(wnd ? wnd->GetWidget() : nullptr, owner, text, caption, type, kSystemCaption);
}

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

BOOL EnumWindows(WNDENUMPROC proc, LPARAM lParam)
{
    if (!proc || !qApp) return FALSE;
    // The handles first: proc may close a window, and the list must not change under the walk.
    std::vector<HWND> windows;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (CWnd* wnd = CWnd::FromWidget(widget))
            if (wnd->GetSafeHwnd()) windows.push_back(wnd->GetSafeHwnd());
    for (HWND hwnd : windows)
        if (IsWindow(hwnd) && !proc(hwnd, lParam)) return FALSE;
    return TRUE;
}
