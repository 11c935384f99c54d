// CWnd: sending and posting messages, their dispatch through the message maps and the default
// window procedure, the callbacks of user code and the idle pass, and the pass after each burst of
// messages that offers the windows that handled them an empty message in PreTranslateMessage.
#include "CWnd.h"

#include "BusyMode.h"
#include "CWndInternal.h"
#include "PlatformHooks.h"
#include "WindowInternal.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <map>
#include <vector>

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

// ---- messages ----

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

}  // namespace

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

void NotifyParent(CWnd* control, UINT code)
{
    if (!control) return;
    CWnd* parent = control->GetParent();
    if (!parent) return;
    CallbackScope scope;
    parent->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<unsigned>(control->GetDlgCtrlID()), code),
                        reinterpret_cast<LPARAM>(control->GetSafeHwnd()));
}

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
