#include "CWnd.h"

#include "PlatformHooks.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QWidget>

#include <mutex>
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

struct CWnd::Impl {
    QPointer<QWidget> widget;
};

CWnd::CWnd() : m_impl(new Impl)
{
    LiveWindows().insert(this);
    m_hWnd = reinterpret_cast<HWND>(this);
}

CWnd::~CWnd()
{
    LiveWindows().erase(this);
    delete m_impl;
}

void CWnd::AttachWidget(QWidget* widget) { m_impl->widget = widget; }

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

CDC* CWnd::GetDC() { return nullptr; }

int CWnd::ReleaseDC(CDC*) { return 1; }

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
