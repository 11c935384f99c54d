#include "CWnd.h"

#include "Gdi.h"
#include "PlatformHooks.h"
#include "WindowInternal.h"

#include <QEvent>
#include <QGuiApplication>
#include <QImage>
#include <QMessageBox>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <unordered_set>

namespace {

// Live windows, so that a stale handle maps to nothing instead of a freed object.
std::unordered_set<const CWnd*>& LiveWindows()
{
    static std::unordered_set<const CWnd*> windows;
    return windows;
}

MessageBoxHook& Hook()
{
    static MessageBoxHook hook;
    return hook;
}

int ShowBox(QWidget* owner, HWND ownerHandle, const char* text, const char* caption, UINT type)
{
    MessageBoxRecord record{ownerHandle, text ? text : "", caption ? caption : "", caption == nullptr,
                            type};
    if (Hook()) return Hook()(record);

    QMessageBox box(owner);
    box.setText(QString::fromUtf8(record.text.c_str()));
    box.setWindowTitle(caption ? QString::fromUtf8(caption) : QStringLiteral("エラー"));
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

namespace {

// Paints the backing picture into the widget on every paint event, so drawing through a device
// context works outside a paint cycle and shows on the next one.
class BackingPainter : public QObject {
public:
    explicit BackingPainter(QImage* backing) : m_backing(backing) {}

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !m_backing->isNull()) {
            QWidget* widget = static_cast<QWidget*>(object);
            QPainter painter(widget);
            painter.drawImage(0, 0, *m_backing);
            return true;
        }
        return false;
    }

private:
    QImage* m_backing;
};

}  // namespace

struct CWnd::Impl {
    QPointer<QWidget> widget;
    QImage backing;
    BackingPainter painter{&backing};
    bool ownsWidget = false;
};

CWnd::CWnd() : m_impl(new Impl)
{
    LiveWindows().insert(this);
    m_hWnd = reinterpret_cast<HWND>(this);
}

CWnd::~CWnd()
{
    LiveWindows().erase(this);
    if (m_impl->ownsWidget && m_impl->widget) delete m_impl->widget.data();
    delete m_impl;
}

void CWnd::AttachWidget(QWidget* widget)
{
    if (m_impl->widget) m_impl->widget->removeEventFilter(&m_impl->painter);
    m_impl->widget = widget;
    if (widget) widget->installEventFilter(&m_impl->painter);
}

BOOL CWnd::CreatePlainWindow(CWnd* parent, const RECT& rect, const char* title)
{
    if (m_impl->widget) return FALSE;
    QWidget* widget = new QWidget(parent ? parent->GetWidget() : nullptr);
    widget->setGeometry(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    widget->setWindowTitle(QString::fromUtf8(title ? title : ""));
    widget->setAttribute(Qt::WA_OpaquePaintEvent);
    m_impl->ownsWidget = true;
    AttachWidget(widget);
    return TRUE;
}

BOOL CWnd::DestroyWindow()
{
    if (!m_impl->widget) return FALSE;
    QWidget* widget = m_impl->widget.data();
    AttachWidget(nullptr);
    if (m_impl->ownsWidget) delete widget;
    m_impl->ownsWidget = false;
    m_impl->backing = QImage();
    return TRUE;
}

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
    if (window && window->m_impl->widget) window->m_impl->widget->update();
}

QWidget* CWnd::GetWidget() const { return m_impl->widget.data(); }

HWND CWnd::GetSafeHwnd() const { return this ? m_hWnd : nullptr; }

CWnd* CWnd::FromHandle(HWND hwnd)
{
    CWnd* wnd = reinterpret_cast<CWnd*>(hwnd);
    return LiveWindows().count(wnd) ? wnd : nullptr;
}

int CWnd::MessageBox(const char* text, const char* caption, UINT type)
{
    return ShowBox(GetWidget(), m_hWnd, text, caption, type);
}

void CWnd::GetWindowRect(RECT* rect) const
{
    if (!rect) return;
    QWidget* w = GetWidget();
    if (!w) {
        *rect = RECT{0, 0, 0, 0};
        return;
    }
    const QRect g = w->frameGeometry();
    const QPoint topLeft = w->isWindow() ? g.topLeft() : w->mapToGlobal(QPoint(0, 0));
    *rect = RECT{topLeft.x(), topLeft.y(), topLeft.x() + g.width(), topLeft.y() + g.height()};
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
    w->setGeometry(x, y, width, height);
    if (repaint) w->update();
    return TRUE;
}

BOOL CWnd::MoveWindow(const RECT* rect, BOOL repaint)
{
    if (!rect) return FALSE;
    return MoveWindow(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top,
                      repaint);
}

BOOL CWnd::ShowWindow(int showCommand)
{
    QWidget* w = GetWidget();
    if (!w) return FALSE;
    const BOOL wasVisible = w->isVisible() ? TRUE : FALSE;
    if (showCommand == SW_HIDE)
        w->hide();
    else
        w->show();
    return wasVisible;
}

BOOL CWnd::IsWindowVisible() const
{
    QWidget* w = GetWidget();
    return w && w->isVisible() ? TRUE : FALSE;
}

void CWnd::SetWindowText(const char* text)
{
    if (QWidget* w = GetWidget()) w->setWindowTitle(QString::fromUtf8(text ? text : ""));
}

CString CWnd::GetWindowText() const
{
    QWidget* w = GetWidget();
    return w ? CString(w->windowTitle().toUtf8().toStdString()) : CString();
}

void CWnd::Invalidate(BOOL)
{
    if (QWidget* w = GetWidget()) w->update();
}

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
    return ShowBox(wnd ? wnd->GetWidget() : nullptr, owner, text, caption, type);
}

int GetSystemMetrics(int index)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return index == SM_CXSCREEN ? 1920 : index == SM_CYSCREEN ? 1080 : 0;
    const QRect g = screen->geometry();
    switch (index) {
        case SM_CXSCREEN: return g.width();
        case SM_CYSCREEN: return g.height();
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
