/*
 * Paints a button's picture in three passes: a white ground, black lines from edge to edge, then
 * white strips that trim the line ends. The lines cut the client's width and height at thirds, so
 * combined directions share the same edge points.
 */
#include "DirectionLines.h"

#include "Gdi.h"

namespace {

void Line(CDC* dc, int x0, int y0, int x1, int y1)
{
    dc->MoveTo(x0, y0);
    dc->LineTo(x1, y1);
}

}  // namespace

void PaintDirectionLines(CDC* dc, const RECT& client, const DirectionLines& lines, int frame)
{
    if (!dc) return;
    const COLORREF white = RGB(255, 255, 255);
    dc->FillSolidRect(&client, white);
    const int l = client.left;
    const int t = client.top;
    const int w = client.right - client.left;
    const int h = client.bottom - client.top;
    // With a frame of 3 and the margin of 2, a client 10 pixels wide or high has no room for lines
    // and stays plain white.
    if (w <= 2 * (frame + kDirectionLinesMargin) || h <= 2 * (frame + kDirectionLinesMargin)) return;
    CPen pen(PS_SOLID, 2, RGB(0, 0, 0));
    CPen* old = dc->SelectObject(&pen);
    if (lines.horizontal) {
        Line(dc, l, t + h / 3, l + w, t + h / 3);
        Line(dc, l, t + 2 * h / 3, l + w, t + 2 * h / 3);
    }
    if (lines.vertical) {
        Line(dc, l + w / 3, t, l + w / 3, t + h);
        Line(dc, l + 2 * w / 3, t, l + 2 * w / 3, t + h);
    }
    // In a 30 by 30 client at the origin these run from (0,20) to (20,0) and from (10,30) to
    // (30,10).
    if (lines.rising) {
        Line(dc, l, t + 2 * h / 3, l + 2 * w / 3, t);
        Line(dc, l + w / 3, t + h, l + w, t + h / 3);
    }
    if (lines.falling) {
        Line(dc, l, t + h / 3, l + 2 * w / 3, t + h);
        Line(dc, l + w / 3, t, l + w, t + 2 * h / 3);
    }
    // The pen must leave dc before its destructor runs, as GDI does not delete a selected pen.
    dc->SelectObject(old);
    // The lines run from edge to edge; the margin inside the frame's band is whitened again, so
    // that every line stops short of the frame.
    const int outerW = client.right - client.left - 2 * frame;
    const int outerH = client.bottom - client.top - 2 * frame;
    const int ox = client.left + frame;
    const int oy = client.top + frame;
    dc->FillSolidRect(ox, oy, outerW, kDirectionLinesMargin, white);
    dc->FillSolidRect(ox, oy + outerH - kDirectionLinesMargin, outerW, kDirectionLinesMargin, white);
    dc->FillSolidRect(ox, oy, kDirectionLinesMargin, outerH, white);
    dc->FillSolidRect(ox + outerW - kDirectionLinesMargin, oy, kDirectionLinesMargin, outerH, white);
}
