// CWnd: painting: the backing picture every device context of a window draws on, repaints of what
// was drawn outside a paint cycle, invalidation and the device contexts themselves.
#include "CWnd.h"

#include "CWndInternal.h"
#include "Gdi.h"
#include "WindowInternal.h"

#include <QImage>
#include <QPainter>
#include <QRegion>
#include <QWidget>

#include <algorithm>
#include <vector>

// Paints of our windows in progress (WM_PAINT or a control's paint hook).
int g_paintDepth = 0;

std::vector<RunningPaint>& RunningPaints()
{
    static std::vector<RunningPaint> paints;
    return paints;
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
