// Lines and shapes on a device context: pens, brushes and their hatches, the mixing modes of thin
// lines, rectangles, ellipses, arcs and polygons.
#include "Gdi.h"

#include "GdiInternal.h"
#include "LineClip.h"

#include <QBrush>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <QPolygon>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

using namespace gdi;

namespace {

QPen PenOf(const DeviceContext* c)
{
    const GdiObject* p = c->pen ? c->pen : DefaultPen();
    if (p->null || p->penStyle == PS_NULL) return QPen(Qt::NoPen);
    QPen pen(ToQColor(p->colour));
    pen.setWidth(std::max(1, p->penWidth));
    pen.setCosmetic(p->penWidth <= 1);
    pen.setStyle(p->penStyle == PS_DASH ? Qt::DashLine : p->penStyle == PS_DOT ? Qt::DotLine : Qt::SolidLine);
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

// The eight-by-eight pattern of a hatch style: true where the hatch colour goes.
bool HatchBit(int style, int x, int y)
{
    switch (style) {
        case HS_HORIZONTAL: return y == 0;
        case HS_VERTICAL: return x == 0;
        case HS_FDIAGONAL: return x == y;
        case HS_BDIAGONAL: return x + y == 7;
        case HS_CROSS: return x == 0 || y == 0;
        case HS_DIAGCROSS: return x == y || x + y == 7;
        default: return false;
    }
}

// The context's brush for a painter set to the context's mapping. A hatch lies on the device's
// pixel grid whatever the mapping, so its pattern is undone from the painter's transform.
QBrush BrushOf(const DeviceContext* c)
{
    const GdiObject* b = c->brush ? c->brush : DefaultBrush();
    if (b->null) return QBrush(Qt::NoBrush);
    if (b->hatch < 0) return QBrush(ToQColor(b->colour));
    QImage tile(8, 8, QImage::Format_ARGB32);
    const QRgb ink = ToQColor(b->colour).rgba();
    const QRgb paper = c->bkMode == OPAQUE ? ToQColor(c->bkColour).rgba() : qRgba(0, 0, 0, 0);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) tile.setPixel(x, y, HatchBit(b->hatch, x, y) ? ink : paper);
    QBrush brush(tile);
    brush.setTransform(MappingOf(c).inverted());
    return brush;
}

QRgb MixRop2(int rop, QRgb pen, QRgb dst)
{
    const uint32_t p = pen & 0xFFFFFFu, d = dst & 0xFFFFFFu;
    uint32_t r = d;
    switch (rop) {
        case R2_BLACK: r = 0; break;
        case R2_NOTMERGEPEN: r = ~(p | d); break;
        case R2_MASKNOTPEN: r = ~p & d; break;
        case R2_NOTCOPYPEN: r = ~p; break;
        case R2_MASKPENNOT: r = p & ~d; break;
        case R2_NOT: r = ~d; break;
        case R2_XORPEN: r = p ^ d; break;
        case R2_NOTMASKPEN: r = ~(p & d); break;
        case R2_MASKPEN: r = p & d; break;
        case R2_NOTXORPEN: r = ~(p ^ d); break;
        case R2_NOP: r = d; break;
        case R2_MERGENOTPEN: r = ~p | d; break;
        case R2_COPYPEN: r = p; break;
        case R2_MERGEPENNOT: r = p | ~d; break;
        case R2_MERGEPEN: r = p | d; break;
        case R2_WHITE: r = 0xFFFFFFu; break;
    }
    return 0xFF000000u | (r & 0xFFFFFFu);
}

}  // namespace

int FillRect(HDC dc, const RECT* rect, HBRUSH brush)
{
    DeviceContext* c = ContextOf(dc);
    GdiObject* b = ObjectOf(brush);
    if (!c || !rect || !b || b->kind != Kind::Brush) return 0;
    if (b->null) return 1;
    ContextPainter p(c);
    if (!p.Ok()) return 0;
    GdiObject* const selected = c->brush;
    c->brush = b;
    const QBrush paint = BrushOf(c);
    c->brush = selected;
    p->fillRect(QRect(QPoint(rect->left, rect->top), QPoint(rect->right - 1, rect->bottom - 1)), paint);
    return 1;
}

BOOL DrawFocusRect(HDC dc, const RECT* rect)
{
    DeviceContext* c = ContextOf(dc);
    if (!c || !rect) return FALSE;
    QImage* target = TargetOf(c);
    if (!target || target->isNull()) return FALSE;
    const QRect device =
        MappingOf(c)
            .mapRect(QRectF(QPointF(rect->left, rect->top), QPointF(rect->right, rect->bottom)))
            .toAlignedRect()
            .normalized();
    if (device.width() < 1 || device.height() < 1) return TRUE;
    const int left = device.left();
    const int top = device.top();
    const int right = left + device.width() - 1;
    const int bottom = top + device.height() - 1;
    const auto invert = [target](int x, int y) {
        if ((x + y) % 2 != 0 || !target->valid(x, y)) return;
        target->setPixel(x, y, target->pixel(x, y) ^ 0x00FFFFFFu);
    };
    for (int x = left; x <= right; ++x) {
        invert(x, top);
        if (bottom != top) invert(x, bottom);
    }
    for (int y = top + 1; y < bottom; ++y) {
        invert(left, y);
        if (right != left) invert(right, y);
    }
    Done(c);
    return TRUE;
}

BOOL MoveToEx(HDC dc, int x, int y, POINT* old)
{
    DeviceContext* c = ContextOf(dc);
    if (!c) return FALSE;
    if (old) *old = POINT{c->position.x(), c->position.y()};
    c->position = QPoint(x, y);
    return TRUE;
}

namespace {

// Where a logical point lies on the device, in wide arithmetic: a zoomed mapping may put it past
// the range of an int.
QPointF DeviceOf(const DeviceContext* c, QPoint p) { return MappingOf(c).map(QPointF(p)); }

// A line's ends on the device as whole pixels, rounded as ToDevice rounds. An end further than
// kFar from the origin is first drawn in along the line to that distance, which keeps the stepping
// below in 64 bits; no picture comes near it.
constexpr double kFar = double(1 << 29);

bool DeviceEnds(QPointF a, QPointF b, long long (&ends)[4])
{
    // The part of the segment inside the square of half-side kFar; an end inside the square is
    // taken as it is, not recomputed from the other.
    double ax = a.x(), ay = a.y(), bx = b.x(), by = b.y();
    if (!ClipSegment(ax, ay, bx, by, -kFar, -kFar, kFar, kFar)) return false;
    constexpr long long kFarPixel = static_cast<long long>(kFar);
    ends[0] = PixelOf(ax, -kFarPixel, kFarPixel);
    ends[1] = PixelOf(ay, -kFarPixel, kFarPixel);
    ends[2] = PixelOf(bx, -kFarPixel, kFarPixel);
    ends[3] = PixelOf(by, -kFarPixel, kFarPixel);
    return true;
}

// The pixels of the device line from (ax, ay) toward (bx, by), the end excluded, that lie in a
// picture of w x h pixels: the midpoint walk takes one pixel per step of the longer axis, and
// after k steps the shorter axis has moved by (2 * shorter * k + longer) / (2 * longer) pixels.
// Only the steps whose longer coordinate lies in the picture are taken, so a line costs at most
// the picture's width or height whatever its length, and each pixel is the one the whole walk
// reaches there.
template <class Visit>
void WalkLineInPicture(long long ax, long long ay, long long bx, long long by, int w, int h,
                       Visit visit)
{
    const long long dx = std::llabs(bx - ax), dy = std::llabs(by - ay);
    const bool xMajor = dx >= dy;
    const long long steps = xMajor ? dx : dy, shorter = xMajor ? dy : dx;
    if (steps == 0 || w <= 0 || h <= 0) return;
    const long long start = xMajor ? ax : ay;
    const long long size = xMajor ? w : h;
    const int along = (xMajor ? ax < bx : ay < by) ? 1 : -1;
    const int across = (xMajor ? ay < by : ax < bx) ? 1 : -1;
    // The steps k with start + along * k in 0 .. size - 1.
    long long first = along > 0 ? -start : start - (size - 1);
    long long last = along > 0 ? size - 1 - start : start;
    first = std::max(first, 0LL);
    last = std::min(last, steps - 1);
    if (first > last) return;
    const long long twice = 2 * steps;
    long long numerator = 2 * shorter * first + steps;
    long long moved = numerator / twice, remainder = numerator % twice;
    for (long long k = first; k <= last; ++k) {
        const long long major = start + along * k;
        const long long minor = (xMajor ? ay : ax) + across * moved;
        if (xMajor)
            visit(major, minor);
        else
            visit(minor, major);
        remainder += 2 * shorter;
        if (remainder >= twice) {
            remainder -= twice;
            ++moved;
        }
    }
}

// One thin line from one logical point to another, the end point excluded. With a mixing mode other
// than copying, every pixel of the line is visited exactly once on the device grid, so that
// inverting lines cancel out when drawn again.
bool DrawSegment(DeviceContext* c, QPoint from, QPoint to)
{
    if (c->rop2 == R2_COPYPEN) {
        ContextPainter p(c);
        if (!p.Ok()) return false;
        p->setPen(PenOf(c));
        if (from != to) {
            const QPointF d = QPointF(to - from);
            const double len = std::hypot(d.x(), d.y());
            const QPointF end = QPointF(to) - d / len * 0.5;
            p->drawLine(QPointF(from) + QPointF(0.5, 0.5), end + QPointF(0.5, 0.5));
        }
        return true;
    }
    QImage* target = TargetOf(c);
    if (!target || target->isNull()) return false;
    const GdiObject* pen = c->pen ? c->pen : DefaultPen();
    if (pen->null || pen->penStyle == PS_NULL || c->rop2 == R2_NOP) return true;
    const QRgb ink = ToQColor(pen->colour).rgb();
    long long ends[4];
    if (DeviceEnds(DeviceOf(c, from), DeviceOf(c, to), ends)) {
        const int rop = c->rop2;
        WalkLineInPicture(ends[0], ends[1], ends[2], ends[3], target->width(), target->height(),
                          [&](long long x, long long y) {
                              if (x < 0 || y < 0 || x >= target->width() ||
                                  y >= target->height())
                                  return;
                              QRgb* row = reinterpret_cast<QRgb*>(target->scanLine(int(y)));
                              row[x] = MixRop2(rop, ink, row[x]);
                          });
    }
    Done(c);
    return true;
}

}  // namespace

BOOL LineTo(HDC dc, int x, int y)
{
    DeviceContext* c = ContextOf(dc);
    if (!c) return FALSE;
    if (!DrawSegment(c, c->position, QPoint(x, y))) return FALSE;
    c->position = QPoint(x, y);
    return TRUE;
}

BOOL Polyline(HDC dc, const POINT* points, int count)
{
    DeviceContext* c = ContextOf(dc);
    if (!c || !points || count < 2) return FALSE;
    for (int i = 1; i < count; ++i)
        if (!DrawSegment(c, QPoint(points[i - 1].x, points[i - 1].y), QPoint(points[i].x, points[i].y)))
            return FALSE;
    return TRUE;
}

BOOL Arc(HDC dc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd)
{
    DeviceContext* c = ContextOf(dc);
    if (!c) return FALSE;
    ContextPainter p(c);
    if (!p.Ok()) return FALSE;
    const QRectF box(left + 0.5, top + 0.5, right - left - 1, bottom - top - 1);
    const QPointF centre = box.center();
    // Angles counterclockwise as seen on the screen (rows grow downwards).
    const double start = std::atan2(-(yStart - centre.y()), xStart - centre.x()) * 180.0 / M_PI;
    const double end = std::atan2(-(yEnd - centre.y()), xEnd - centre.x()) * 180.0 / M_PI;
    double span = end - start;
    while (span <= 0) span += 360.0;
    p->setRenderHint(QPainter::Antialiasing, false);
    p->setPen(PenOf(c));
    p->setBrush(Qt::NoBrush);
    p->drawArc(box, int(std::lround(start * 16)), int(std::lround(span * 16)));
    return TRUE;
}

int SetROP2(HDC dc, int mode)
{
    DeviceContext* c = ContextOf(dc);
    if (!c || mode < R2_BLACK || mode > R2_WHITE) return 0;
    const int old = c->rop2;
    c->rop2 = mode;
    return old;
}

int GetROP2(HDC dc)
{
    DeviceContext* c = ContextOf(dc);
    return c ? c->rop2 : 0;
}

BOOL Rectangle(HDC dc, int left, int top, int right, int bottom)
{
    DeviceContext* c = ContextOf(dc);
    if (!c) return FALSE;
    ContextPainter p(c);
    if (!p.Ok()) return FALSE;
    const QRect r(QPoint(left, top), QPoint(right - 1, bottom - 1));
    const QBrush brush = BrushOf(c);
    if (brush.style() != Qt::NoBrush) p->fillRect(r, brush);
    const QPen pen = PenOf(c);
    if (pen.style() != Qt::NoPen) {
        p->setPen(pen);
        p->setBrush(Qt::NoBrush);
        p->drawRect(QRectF(left + 0.5, top + 0.5, right - left - 1, bottom - top - 1));
    }
    return TRUE;
}

BOOL Ellipse(HDC dc, int left, int top, int right, int bottom)
{
    DeviceContext* c = ContextOf(dc);
    if (!c) return FALSE;
    ContextPainter p(c);
    if (!p.Ok()) return FALSE;
    p->setRenderHint(QPainter::Antialiasing, false);
    p->setPen(PenOf(c));
    p->setBrush(BrushOf(c));
    p->drawEllipse(QRectF(left + 0.5, top + 0.5, right - left - 1, bottom - top - 1));
    return TRUE;
}

BOOL Polygon(HDC dc, const POINT* points, int count)
{
    DeviceContext* c = ContextOf(dc);
    if (!c || !points || count < 2) return FALSE;
    ContextPainter p(c);
    if (!p.Ok()) return FALSE;
    QPolygon poly;
    for (int i = 0; i < count; ++i) poly << QPoint(points[i].x, points[i].y);
    p->setPen(PenOf(c));
    p->setBrush(BrushOf(c));
    p->drawPolygon(poly);
    return TRUE;
}
