// CWnd: a window of the program over a toolkit widget, reached through a handle that outlives it.
// This source holds the window's identity (handles, the widget it wraps), its creation and
// destruction in the window system's order, its relations to other windows and its text; the rest
// of the class lives in the other CWnd*.cpp sources, by concern.
#include "CWnd.h"

#include "CWndInternal.h"
#include "WindowInternal.h"

#include <QApplication>
#include <QImage>
#include <QVariant>
#include <QWidget>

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

}  // namespace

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
    InstallWindowFilters();
    InstallModalStaysShown();
    if (!m_impl->events) m_impl->events = NewWindowEvents(this);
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

// ---- relations ----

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
