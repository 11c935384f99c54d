/*
 * Builds a height profile from straight and curved segments, or takes it as ready points, and
 * reads heights back by linear interpolation. Building runs in passes: the segments are validated
 * and their size estimated, the points are counted exactly, memory is obtained, and only then are
 * points written. The count and the writing share the same inner-point formulas, so the arrays are
 * filled exactly. The lookup relies on distances that never decrease.
 */
#include "FProfileCurve.h"

#include <climits>
#include <cmath>
#include <cstring>
#include <new>

#include "FCubicBezier3D.h"
#include "WorkBudget.h"

namespace {

constexpr float kEnginePi = 3.141759f;

bool IsCurved(int type) { return type >= 1 && type <= 4; }

// The inner x (types 1 to 3) or parameter (type 4) of point k (1-based) of a segment.
inline float InnerX(const FProfileSegment& s, int k)
{
    return s.x0 + static_cast<float>(k) * s.step;
}
inline float InnerT(const FProfileSegment& s, int k) { return static_cast<float>(k) * s.step; }

// How many inner points the segment has, estimated in double before anything is counted.
double EstimateInner(const FProfileSegment& s)
{
    // The parameter runs from 0 to 1, so its length over the step is 1 / step.
    if (s.type == 4) return 1.0 / static_cast<double>(s.step);
    if (s.type >= 1 && s.type <= 3 && s.x1 > s.x0)
        return (static_cast<double>(s.x1) - static_cast<double>(s.x0)) /
               static_cast<double>(s.step);
    return 0.0;
}

// Counts the steps that fall strictly before the segment's end, because the end point is stored
// separately. From x0 = 0 to x1 = 10 with step 2.5 the inner points are 2.5, 5 and 7.5, so the
// result is 3. A straight segment has none.
int CountInner(const FProfileSegment& s)
{
    int n = 0;
    if (s.type == 4) {
        while (InnerT(s, n + 1) < 1.0f) ++n;
    } else if (s.type >= 1 && s.type <= 3) {
        while (InnerX(s, n + 1) < s.x1) ++n;
    }
    return n;
}

// The height of an arc or S-curve at x, measured from 0 (not from y0).
float CurvedHeight(const FProfileSegment& s, float x)
{
    const float length = s.x1 - s.x0 > 0.0f ? s.x1 - s.x0 : 0.0f;
    const float l = (length == 0.0f || x <= s.x0) ? 0.0f : (x - s.x0) / length;
    // A falling segment is the rising shape mirrored, so its fraction is measured from the far
    // end.
    const float m = s.y1 > s.y0 ? l : 1.0f - l;
    float g;
    if (s.type == 1)
        g = std::sqrt((2.0f - m) * m);
    else if (s.type == 2)
        g = 1.0f - std::sqrt(1.0f - m * m);
    else
        g = std::sin(m * kEnginePi - 1.5708795f) * 0.5f + 0.5f;
    // Halfway along a rise from 0 to 8, m is 0.5: the convex arc gives g = 0.866 and height 6.93,
    // the concave arc 0.134 and 1.07, the S-curve 0.5 and 4. The S-curve's offset is half of
    // kEnginePi, which makes the sine run from -1 to 1.
    return std::fabs(s.y1 - s.y0) * g;
}

}  // namespace

FProfileCurve::FProfileCurve() : count(0) {}

FProfileCurve::~FProfileCurve() { Clear(); }

void FProfileCurve::Clear()
{
    if (count == 0) return;
    x.reset();
    y.reset();
    count = 0;
}

int FProfileCurve::BuildFromSegments(int segmentCount, const FProfileSegment* segments)
{
    if (segmentCount <= 0 || !segments) return -11;
    // Everything is checked and counted before the curve is touched.
    double estimate = 1.0;
    for (int i = 0; i < segmentCount; ++i) {
        const FProfileSegment& s = segments[i];
        if (s.type < 0 || s.type > 4) return -4;
        if (!std::isfinite(s.x0) || !std::isfinite(s.y0) || !std::isfinite(s.x1) ||
            !std::isfinite(s.y1))
            return -4;
        // CountInner would never finish with a step of 0, so the step is checked before any
        // counting.
        if (IsCurved(s.type) && !(s.step > 0.0f && std::isfinite(s.step))) return -4;
        if (s.type == 4 && !(std::isfinite(s.c1x) && std::isfinite(s.c1y) &&
                             std::isfinite(s.c2x) && std::isfinite(s.c2y)))
            return -4;
        // One for the end point and one to spare for rounding in the float count.
        estimate += EstimateInner(s) + 2.0;
    }
    const double limit = static_cast<double>(INT_MAX / 2);
    // The limit is tested before the cast, so an infinite or huge estimate never reaches the
    // integer conversion. The budget covers two float arrays.
    if (!(estimate < limit) ||
        !FitsWorkBudget(static_cast<uint64_t>(estimate) * 2u * sizeof(float)))
        return -2;

    int n = 1;
    for (int i = 0; i < segmentCount; ++i) n += CountInner(segments[i]) + 1;

    std::unique_ptr<float[]> newX, newY;
    float* px = x.get();
    float* py = y.get();
    // An unchanged count reuses the present arrays. Otherwise the new arrays are filled aside and
    // swapped in at the end; nothing after these allocations can fail.
    if (n != count) {
        newX.reset(new (std::nothrow) float[n]);
        newY.reset(new (std::nothrow) float[n]);
        if (!newX || !newY) return -2;
        px = newX.get();
        py = newY.get();
    }

    int k = 0;
    px[k] = segments[0].x0;
    py[k] = segments[0].y0;
    ++k;
    // Only the first segment's start is stored; a later segment is expected to begin where the one
    // before it ended.
    for (int i = 0; i < segmentCount; ++i) {
        const FProfileSegment& s = segments[i];
        const int inner = CountInner(s);
        if (s.type == 4) {
            FCubicBezier3D bezier;
            bezier.Set(FPoint3D(s.x0, s.y0, 0.0f), FPoint3D(s.c1x, s.c1y, 0.0f),
                       FPoint3D(s.c2x, s.c2y, 0.0f), FPoint3D(s.x1, s.y1, 0.0f));
            for (int j = 1; j <= inner; ++j, ++k) {
                FPoint3D p;
                bezier.Evaluate(InnerT(s, j), p);
                px[k] = p.x;
                py[k] = p.y;
            }
        } else {
            for (int j = 1; j <= inner; ++j, ++k) {
                const float xj = InnerX(s, j);
                px[k] = xj;
                py[k] = CurvedHeight(s, xj);
            }
        }
        px[k] = s.x1;
        py[k] = s.y1;
        ++k;
    }
    if (newX) {
        x = std::move(newX);
        y = std::move(newY);
        count = n;
    }
    return 0;
}

int FProfileCurve::SetPoints(int n, const float* xs, const float* ys)
{
    if (n <= 0 || !xs || !ys) return -11;
    if (n != count) {
        std::unique_ptr<float[]> newX(new (std::nothrow) float[n]);
        std::unique_ptr<float[]> newY(new (std::nothrow) float[n]);
        // Both arrays must exist before either old one is replaced, or a failure would leave the
        // curve half changed.
        if (!newX || !newY) return -2;
        x = std::move(newX);
        y = std::move(newY);
        count = n;
    }
    std::memmove(x.get(), xs, sizeof(float) * static_cast<size_t>(n));
    std::memmove(y.get(), ys, sizeof(float) * static_cast<size_t>(n));
    return 0;
}

float FProfileCurve::ValueAt(float at) const
{
    if (count <= 0) return 0.0f;
    if (at <= x[0] + 1e-10) return y[0];
    if (at >= x[count - 1] - 1e-10) return y[count - 1];
    int i = 1;
    while (i < count - 1 && !(x[i] >= at)) ++i;
    // Guards the division below against two points at the same distance.
    if (x[i] == x[i - 1]) return y[i - 1];
    // Between (4, 8) and (6, 2), a distance of 5 gives 8 + (-6) * 1 / 2 = 5. At a vertical step
    // the search stops at the earlier point, so that point's height is returned.
    return y[i - 1] + (y[i] - y[i - 1]) * (at - x[i - 1]) / (x[i] - x[i - 1]);
}

void FProfileCurve::GetPoint(int i, float& outX, float& outY) const
{
    if (i < 0 || i >= count) return;
    outX = x[i];
    outY = y[i];
}

void FProfileCurve::GetYRange(float& min, float& max) const
{
    min = 1e10f;
    max = -1e10f;
    for (int i = 0; i < count; ++i) {
        if (y[i] < min) min = y[i];
        if (y[i] > max) max = y[i];
    }
}

void FProfileCurve::Translate(float dx, float dy)
{
    // One shift for the whole curve keeps the distances in order, which ValueAt needs.
    for (int i = 0; i < count; ++i) {
        x[i] += dx;
        y[i] += dy;
    }
}

void FProfileCurve::NegateY()
{
    for (int i = 0; i < count; ++i) y[i] = -y[i];
}
