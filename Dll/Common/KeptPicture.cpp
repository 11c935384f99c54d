/*
 * Keeps one bitmap selected in a memory context: Canvas reuses or rebuilds the pair for drawing,
 * and Show copies it without redrawing.
 */
#include "KeptPicture.h"

#include "CWnd.h"

CDC* KeptPicture::Canvas(int width, int height)
{
    if (width <= 0 || height <= 0) return nullptr;
    if (m_dc.GetSafeHdc() && width == m_width && height == m_height) return &m_dc;
    if (m_dc.GetSafeHdc()) {
        // The bitmap has to leave the context before DeleteObject below can free it.
        m_dc.SelectObject(m_previous);
        m_dc.DeleteDC();
        m_previous = nullptr;
    }
    m_bitmap.DeleteObject();
    m_width = m_height = 0;
    if (!m_dc.CreateCompatibleDC(nullptr)) return nullptr;
    if (!m_bitmap.CreateCompatibleBitmap(&m_dc, width, height)) {
        // With the context gone, Show does nothing and the next Canvas call tries again.
        m_dc.DeleteDC();
        return nullptr;
    }
    m_previous = m_dc.SelectObject(m_bitmap.GetSafeHandle());
    m_width = width;
    m_height = height;
    return &m_dc;
}

void KeptPicture::Show(CWnd* control)
{
    if (!control || !m_dc.GetSafeHdc()) return;
    CDC* target = control->GetDC();
    if (!target) return;
    target->BitBlt(0, 0, m_width, m_height, &m_dc, 0, 0, SRCCOPY);
    control->ReleaseDC(target);
}
