/*
 * Fills a window's client area with one colour and centres a caption on it. PaintBytes builds a
 * temporary swatch from byte channels and hands it to Paint, which borrows the window's DC and
 * gives it back.
 */
#include "CWnd.h"
#include "FColorSwatch.h"
#include "Gdi.h"

namespace {

inline int ToByte(float f)
{
    // Written as a negation so that NaN also gives 0.
    if (!(f > 0.0f)) return 0;
    if (f > 1.0f) f = 1.0f;
    // The cast truncates: 0.5 gives 127, not 128.
    return static_cast<int>(f * 255.0f);
}

}  // namespace

void FColorSwatch::Paint(CWnd* window)
{
    if (!window) return;
    HFONT font =
        CreateFontA(fontSize, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, SHIFTJIS_CHARSET,
                    OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, 0, "ＭＳ ゴシック");
    CDC* dc = window->GetDC();
    if (!dc) {
        if (font) DeleteObject(font);
        return;
    }
    RECT client;
    window->GetClientRect(&client);

    const COLORREF fill = RGB(ToByte(r), ToByte(g), ToByte(b));
    dc->FillSolidRect(&client, fill);
    // The caption's cells are drawn on the fill colour, as a solid fill leaves it the background.
    dc->SetBkColor(fill);

    HGDIOBJ oldFont = font ? dc->SelectObject(font) : nullptr;
    const COLORREF oldText = dc->SetTextColor(IsCaptionWhite() ? RGB(255, 255, 255) : RGB(0, 0, 0));

    // One line, centred both ways in the client area.
    if (!caption.IsEmpty()) {
        const SIZE extent = dc->GetTextExtent(caption);
        // A caption wider than the area overhangs both sides equally: width 100 and extent 140
        // give x = -20.
        const int x = client.left + (client.right - client.left - extent.cx) / 2;
        const int y = client.top + (client.bottom - client.top - extent.cy) / 2;
        dc->TextOut(x, y, caption);
    }

    dc->SetTextColor(oldText);
    // The font must leave the DC before it is deleted below.
    if (oldFont) dc->SelectObject(oldFont);
    window->ReleaseDC(dc);
    if (font) DeleteObject(font);
}

void FColorSwatch::PaintBytes(CWnd* window, const unsigned char rgb[3], const char* caption,
                              int fontSize)
{
    if (!window) return;
    FColorSwatch swatch;
    FColor colour;
    colour.Set(rgb[0] / 255.0f, rgb[1] / 255.0f, rgb[2] / 255.0f);
    swatch.SetColor(colour);
    swatch.SetFontSize(fontSize);
    swatch.SetCaption(CString(caption));
    swatch.Paint(window);
}
