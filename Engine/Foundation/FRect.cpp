/*
 * Adjusts pixel rectangles in place and answers geometric questions about float segments.
 * Combining, inflating and shifting write straight into the rectangle, while area, fractions and
 * line clipping only read it. For segments, Set and SetFromDelta store the endpoints and pass the
 * difference to SetDirection, which fills ux, uy and slope. GetYAtX and GetSide depend on those
 * cached values, so one of the setters has to run first; length, heading and delta are worked out
 * from the endpoints at each call.
 */
#include "FRect.h"

#include <algorithm>
#include <cmath>

int FRect::Intersect(const FRect& other)
{
    return IntersectBounds(other.left, other.top, other.right, other.bottom);
}

int FRect::IntersectBounds(int l, int t, int r, int b)
{
    left = std::max(left, l);
    right = std::min(right, r);
    // Callers treat the rectangle as meaningless after a 0, so the vertical pair is left alone.
    if (left > right) return 0;
    top = std::max(top, t);
    bottom = std::min(bottom, b);
    // Equal edges still count as an overlap: columns 0..5 and 5..9 share column 5.
    return top <= bottom ? 1 : 0;
}

void FRect::Union(const FRect& other)
{
    UnionBounds(other.left, other.top, other.right, other.bottom);
}

void FRect::UnionBounds(int l, int t, int r, int b)
{
    left = std::min(left, l);
    top = std::min(top, t);
    right = std::max(right, r);
    bottom = std::max(bottom, b);
}

void FRect::Inflate(int n)
{
    const int l = left - n, r = right + n, t = top - n, b = bottom + n;
    // A negative n shrinks, and a shrink that would turn the rectangle inside out changes nothing:
    // 0..3 with n = -2 would become 2..1, so it stays 0..3.
    if (l > r || t > b) return;
    left = l;
    right = r;
    top = t;
    bottom = b;
}

int FRect::GetArea() const
{
    // Both end pixels count, so columns 0..3 and rows 0..1 give 4 * 2 = 8.
    return (right - left + 1) * (bottom - top + 1);
}

void FRect::Offset(int dx, int dy)
{
    left += dx;
    right += dx;
    top += dy;
    bottom += dy;
}

int FRect::GetXAtFraction(float t) const
{
    if (t == 0.0f) return left;
    // The formula below would give right + 1 here. For columns 10..19, t = 0.5 gives 10 + 5 = 15,
    // but t = 1 would give 20.
    if (t == 1.0f) return right;
    return left + static_cast<int>(t * static_cast<float>(right - left + 1));
}

int FRect::GetYAtFraction(float t) const
{
    if (t == 0.0f) return top;
    if (t == 1.0f) return bottom;
    return top + static_cast<int>(t * static_cast<float>(bottom - top + 1));
}

// Treats the input as an endless line through (x0, y0), so the results may lie on either side of
// that point. For columns and rows 0..9, the point (5, 5) with direction (1, 0) gives t = -5 and
// 5, hence (0, 5) and (10, 5).
int FRect::ClipLine(float x0, float y0, float dx, float dy, float* xa, float* ya, float* xb,
                    float* yb) const
{
    // The region is the closed area covered by the pixel cells: [left, right + 1] x [top, bottom + 1].
    const float kFar = 1000000.0f;
    float t0 = -kFar, t1 = kFar;
    const float fl = static_cast<float>(left), fr = static_cast<float>(right + 1);
    const float ft = static_cast<float>(top), fb = static_cast<float>(bottom + 1);

    // A line parallel to an axis has no crossing with that pair of edges; it either runs between
    // them or misses.
    if (dy == 0.0f) {
        if (y0 < ft || y0 > fb) return 0;
    } else {
        const float ta = (ft - y0) / dy, tb = (fb - y0) / dy;
        t0 = std::min(ta, tb);
        t1 = std::max(ta, tb);
    }
    if (dx == 0.0f) {
        if (x0 < fl || x0 > fr) return 0;
    } else {
        const float ta = (fl - x0) / dx, tb = (fr - x0) / dx;
        // The line is inside only where both parameter ranges overlap, so the later entry and the
        // earlier exit win.
        t0 = std::max(t0, std::min(ta, tb));
        t1 = std::min(t1, std::max(ta, tb));
    }
    // A direction of (0, 0) leaves both limits at their start values and is turned down here; t0 >
    // t1 means the line passes a corner outside.
    if (t0 == -kFar || t1 == kFar || t0 > t1) return 0;
    *xa = x0 + t0 * dx;
    *ya = y0 + t0 * dy;
    *xb = x0 + t1 * dx;
    *yb = y0 + t1 * dy;
    return 1;
}

void FSegment2D::SetDirection(float dx, float dy)
{
    const float s = dx * dx + dy * dy;
    // A segment without length gets the direction +x, which avoids dividing by zero and keeps ux,
    // uy a unit vector.
    if (s == 0.0f) {
        ux = 1.0f;
        uy = 0.0f;
    } else {
        const float len = static_cast<float>(std::sqrt(static_cast<double>(s)));
        ux = dx / len;
        uy = dy / len;
    }
    slope = ux == 0.0f ? 0.0f : uy / ux;
}

void FSegment2D::Set(float ax, float ay, float bx, float by)
{
    x0 = ax;
    y0 = ay;
    x1 = bx;
    y1 = by;
    SetDirection(bx - ax, by - ay);
}

void FSegment2D::SetFromDelta(float ax, float ay, float dx, float dy)
{
    x0 = ax;
    y0 = ay;
    x1 = ax + dx;
    y1 = ay + dy;
    SetDirection(dx, dy);
}

// Leaves ux, uy and slope alone. The slope is the same from either end, and GetSide keeps its sign
// because both endpoints lie on the line; GetDelta and GetHeading do turn round.
void FSegment2D::OrderByX()
{
    if (x0 > x1) {
        std::swap(x0, x1);
        std::swap(y0, y1);
    }
}

void FSegment2D::GetPoints(float* ax, float* ay, float* bx, float* by) const
{
    *ax = x0;
    *ay = y0;
    *bx = x1;
    *by = y1;
}

void FSegment2D::GetDelta(float* dx, float* dy) const
{
    *dx = x1 - x0;
    *dy = y1 - y0;
}

float FSegment2D::GetLength() const
{
    const float dx = x1 - x0, dy = y1 - y0;
    return std::sqrt(dx * dx + dy * dy);
}

float FSegment2D::GetHeading() const
{
    const float dx = x1 - x0, dy = y1 - y0;
    float a;
    if (dy == 0.0f) {
        a = dx > 0.0f ? 0.0f : 180.0f;
    } else if (dx == 0.0f) {
        a = dy > 0.0f ? 90.0f : 270.0f;
    } else {
        a = static_cast<float>(std::atan(static_cast<double>(dy / dx)) * 180.0 / 3.141759);
        // The arctangent covers only the right half-plane. A delta of (-1, 1) gives about -45,
        // which becomes 135 here; (1, -1) also gives -45 and becomes 315 below.
        if (dx < 0.0f) a += 180.0f;
    }
    if (a < 0.0f) a += 360.0f;
    return a;
}

int FSegment2D::GetYAtX(float x, float* y) const
{
    const float lo = std::min(x0, x1), hi = std::max(x0, x1);
    if (x < lo || x > hi) return 0;
    // A vertical segment has no single y at its x, so the midpoint stands for it.
    if (ux == 0.0f)
        *y = (y0 + y1) * 0.5f;
    else
        *y = (x - x0) * slope + y0;
    return 1;
}

float FSegment2D::GetSide(float x, float y) const
{
    // Cross product with the unit direction, hence a signed distance from the endless line: for
    // (0, 0) to (4, 0), the point (1, 3) gives 3 and (1, -3) gives -3.
    return ux * (y - y0) - uy * (x - x0);
}
