#include "BusyMode.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <functional>
#include <utility>
#include <vector>

#include "CWnd.h"
#include "InputEvents.h"
#include "WindowInternal.h"

namespace {

int g_depth = 0;
// The top-level widget of the busy mode's window, and whether the arrow was put over the wait
// cursor for it.
QPointer<QWidget> g_window;
bool g_arrowShown = false;
bool g_escape = false;
QPointer<QObject> g_filter;

// What waits for the end of the mode: a posted message or one tick of a timer (a timer that ticks
// again meanwhile still ticks once, as the window system merges a timer's waiting ticks).
struct Held {
    bool timer;
    HWND window;
    UINT_PTR id;
    std::function<void()> deliver;
};

std::vector<Held>& HeldItems()
{
    static std::vector<Held> items;
    return items;
}

// The top-level windows shown since the mode began: the work's own (its box, a message box it
// asks with, a file dialog). A modal window that was up before the work began (the dialog whose
// button started it) is held like the others: its input, a second click of a double click on that
// button among it, would start the work again inside itself. It stays held however it comes on
// the screen again meanwhile: brought back from an icon (the window system's show), or hidden and
// shown by the program.
std::vector<QPointer<QWidget>>& OpenedMeanwhile()
{
    static std::vector<QPointer<QWidget>> windows;
    return windows;
}

// The top-level windows that were up when the mode began.
std::vector<QPointer<QWidget>>& UpBefore()
{
    static std::vector<QPointer<QWidget>> windows;
    return windows;
}

bool OpenedDuringMode(const QWidget* window)
{
    for (const QPointer<QWidget>& w : OpenedMeanwhile())
        if (w.data() == window) return true;
    return false;
}

void NoteShown(QWidget* window)
{
    if (OpenedDuringMode(window)) return;
    for (const QPointer<QWidget>& w : UpBefore())
        if (w.data() == window) return;
    std::erase_if(OpenedMeanwhile(), [](const QPointer<QWidget>& w) { return w.isNull(); });
    OpenedMeanwhile().emplace_back(window);
}

// The widget an event's receiver stands for: the widget itself, or the top-level widget whose
// toolkit window it is (input reaches the window first, which hands it to the widget under the
// pointer or with the keyboard). Null for anything else (an action a shortcut would trigger).
QWidget* WidgetOf(QObject* object)
{
    if (object->isWidgetType()) return static_cast<QWidget*>(object);
    if (object->isWindowType())
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->windowHandle() == object) return top;
    return nullptr;
}

// Whether widget's input goes through: it lies in the mode's window or in a modal box opened
// meanwhile, or in a window either owns (a drop-down list, a box it opened).
bool GoesThrough(const QWidget* widget)
{
    const QWidget* modal = QApplication::activeModalWidget();
    if (modal && !OpenedDuringMode(modal)) modal = nullptr;
    for (const QWidget* w = widget; w; w = w->parentWidget())
        if ((g_window && w == g_window.data()) || (modal && w == modal)) return true;
    return false;
}

bool WindowGoesThrough(HWND window)
{
    CWnd* wnd = window ? CWnd::FromHandle(window) : nullptr;
    QWidget* widget = wnd ? wnd->GetWidget() : nullptr;
    return widget && GoesThrough(widget);
}

// A person who clicks a window the work holds is shown the box that stops it.
void BringWindowForward()
{
    QWidget* window = g_window.data();
    if (!window || !window->isVisible()) return;
    window->raise();
    window->activateWindow();
}

class BusyFilter : public QObject {
protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type == QEvent::Show && object->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(object);
            // The window system's show is a window coming back from an icon, not one opened.
            if (widget->isWindow() && !event->spontaneous()) NoteShown(widget);
            return false;
        }
        const bool close = type == QEvent::Close;
        if (!close && KindOfInput(type) == InputKind::None) return false;
        QWidget* widget = WidgetOf(object);
        if (close && !widget) return false;
        if (widget && GoesThrough(widget)) return false;
        if (close) {
            event->ignore();
            BringWindowForward();
            return true;
        }
        if (type == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Escape && !key->isAutoRepeat()) g_escape = true;
        }
        if (type == QEvent::MouseButtonPress || type == QEvent::NonClientAreaMouseButtonPress)
            BringWindowForward();
        return true;
    }
};

void Hold(Held item)
{
    auto& items = HeldItems();
    if (item.timer)
        for (const Held& h : items)
            if (h.timer && h.window == item.window && h.id == item.id) return;
    items.push_back(std::move(item));
}

}  // namespace

void BeginBusyMode()
{
    if (g_depth++ > 0 || !qApp) return;
    g_escape = false;
    OpenedMeanwhile().clear();
    UpBefore().clear();
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible()) UpBefore().emplace_back(w);
    auto* filter = new BusyFilter;
    filter->setParent(qApp);
    qApp->installEventFilter(filter);
    g_filter = filter;
}

void EndBusyMode()
{
    if (g_depth == 0) return;
    if (g_depth > 1) {
        --g_depth;
        return;
    }
    // What a person did while the work ran and the toolkit has not handed out yet was done to a
    // window the work held: it goes the way of the rest. That includes what the window system
    // has already sent and the toolkit not yet read: the toolkit's sync delivers what is pending,
    // makes one round trip to the window system and delivers what that brought in.
    if (qApp) QGuiApplication::sync();
    SetBusyModeWindow(nullptr);
    g_depth = 0;
    g_escape = false;
    delete g_filter.data();
    OpenedMeanwhile().clear();
    UpBefore().clear();
    std::vector<Held> held;
    held.swap(HeldItems());
    if (qApp)
        for (Held& h : held) QTimer::singleShot(0, qApp, std::move(h.deliver));
    ResumeHeldPasses();
}

BOOL InBusyMode() { return g_depth > 0 ? TRUE : FALSE; }

void SetBusyModeWindow(CWnd* window)
{
    QWidget* widget = window && window->GetWidget() ? window->GetWidget()->window() : nullptr;
    g_window = widget;
    if (widget && !widget->isVisible()) widget->setWindowModality(Qt::ApplicationModal);
    // Over the box that stops the work the pointer is the arrow that clicks its button, not the
    // wait cursor of the work.
    if (widget && !g_arrowShown && qApp) {
        QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
        g_arrowShown = true;
    } else if (!widget && g_arrowShown) {
        if (qApp) QGuiApplication::restoreOverrideCursor();
        g_arrowShown = false;
    }
}

namespace {

BusyWorkPoll g_workPoll = nullptr;

}  // namespace

void SetBusyWorkPoll(BusyWorkPoll poll) { g_workPoll = poll; }

BOOL PollBusyWork() { return g_workPoll ? g_workPoll() : TRUE; }

void PumpBusyEvents()
{
    if (g_depth == 0 || !qApp) return;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

BOOL TakeBusyEscape()
{
    const bool pressed = g_escape;
    g_escape = false;
    return pressed ? TRUE : FALSE;
}

bool HoldPostedMessage(HWND window, std::function<void()> deliver)
{
    if (g_depth == 0 || WindowGoesThrough(window)) return false;
    Hold(Held{false, window, 0, std::move(deliver)});
    return true;
}

bool HoldTimerTick(HWND window, UINT_PTR id, std::function<void()> fire)
{
    if (g_depth == 0 || WindowGoesThrough(window)) return false;
    Hold(Held{true, window, id, std::move(fire)});
    return true;
}
