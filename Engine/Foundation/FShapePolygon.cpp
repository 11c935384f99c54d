/*
 * Tests points against regular polygons and stars and turns the result into cone heights. Measure
 * does the shared work: it converts a point to polar form and folds its angle into one sector, so
 * a single side stands for the whole outline. The two GetRatio versions build on it, the star's
 * bending the side inwards, and each GetZ maps the ratio linearly to a height. The box is derived
 * from centre, radius, corner count and start angle, so the setters end in UpdateBounds.
 */
#include "FShapePolygon.h"

#include <cmath>

namespace {

constexpr double kTwoPi = 6.283518;

double Radians(double degrees)
{
    return degrees * 3.141759 / 180.0;
}

}  // namespace

FShapePolygon::FShapePolygon() : cx(0), cy(0), R(0), n(0), startAngle(0)
{
    // An empty polygon has an inverted box, so the rasteriser visits nothing.
    xmin = ymin = 1e10f;
    xmax = ymax = -1e10f;
}

void FShapePolygon::Set(float x, float y, float radius, int corners, float startDegrees)
{
    cx = x;
    cy = y;
    R = radius;
    n = corners;
    startAngle = startDegrees;
    UpdateBounds();
}

void FShapePolygon::Move(float x, float y)
{
    cx = x;
    cy = y;
    UpdateBounds();
}

void FShapePolygon::Scale(float k)
{
    R *= k;
    UpdateBounds();
}

void FShapePolygon::UpdateBounds()
{
    // Starting from the inverted box lets the first vertex set all four edges, and leaves the box
    // empty when n is zero or less.
    xmin = ymin = 1e10f;
    xmax = ymax = -1e10f;
    for (int i = 0; i < n; ++i) {
        const double theta = Radians(static_cast<double>(i) * 360.0 / n + startAngle);
        const float x = cx + R * static_cast<float>(std::cos(theta));
        const float y = cy + R * static_cast<float>(std::sin(theta));
        if (x < xmin) xmin = x;
        if (x > xmax) xmax = x;
        if (y < ymin) ymin = y;
        if (y > ymax) ymax = y;
    }
}

int FShapePolygon::Measure(float x, float y, float* d, float* l, float* phi, float* s) const
{
    if (n <= 0) return 0;
    const float u = x - cx;
    const float v = y - cy;
    const float d2 = u * u + v * v;
    if (d2 > R * R) return 0;
    // The centre has no direction, and dividing by its zero distance would give NaN. The outputs
    // stay unwritten here, so callers must handle 2 before reading them.
    if (d2 == 0.0f) return 2;
    const float dist = static_cast<float>(std::sqrt(static_cast<double>(d2)));
    const float c = u / dist;
    if (std::fabs(c) > 1.0f) return 0;
    float a = static_cast<float>(std::acos(static_cast<double>(c)));
    // acos covers only the upper half turn; the sign of v tells the lower half apart.
    if (v < 0.0f) a = -a;
    a = static_cast<float>(a - Radians(startAngle));
    // A start angle of many turns would take this many steps (or, once the float stops
    // changing, forever); bring it near the sector range first.
    if (std::fabs(a) > 64.0 * kTwoPi) a = static_cast<float>(std::fmod(a, kTwoPi));
    while (a < 0.0f) a = static_cast<float>(a + kTwoPi);
    // Taking off whole sectors leaves a between 0 and one sector width, with a vertex at either
    // end and the middle of the side at half.
    const float sector = static_cast<float>(kTwoPi / n);
    while (a > sector) a = static_cast<float>(a - sector);
    // The side's distance from the centre is R·cos(half), and dividing by the cosine of the offset
    // from the side's middle gives the outline distance along this direction. For n = 4 and R = 10
    // that is about 7.07 at mid-side and 10 at a vertex.
    const double half = sector * 0.5;
    *l = static_cast<float>(R * std::cos(half) / std::cos(std::fabs(a - half)));
    *d = dist;
    *phi = a;
    *s = sector;
    return 1;
}

int FShapePolygon::Contains(float x, float y) const
{
    float d, l, phi, s;
    const int m = Measure(x, y, &d, &l, &phi, &s);
    if (m == 2) return 1;
    return (m == 1 && d <= l) ? 1 : 0;
}

int FShapePolygon::GetRatio(float x, float y, float* ratio) const
{
    float d, l, phi, s;
    const int m = Measure(x, y, &d, &l, &phi, &s);
    if (m == 2) {
        *ratio = 0.0f;
        return 1;
    }
    if (m != 1 || d > l) return 0;
    *ratio = d / l;
    return 1;
}

FShapeStar::FShapeStar() : innerRatio(0.5f) {}

void FShapeStar::SetInnerRatio(float r)
{
    // Only the upper end is capped; a zero or negative ratio is stored and then refused by
    // GetRatio outside the centre.
    innerRatio = r > 0.99f ? 0.99f : r;
}

int FShapeStar::GetRatio(float x, float y, float* ratio) const
{
    float d, l, phi, s;
    const int m = Measure(x, y, &d, &l, &phi, &s);
    if (m == 2) {
        *ratio = 0.0f;
        return 1;
    }
    if (m != 1 || d > l) return 0;
    // Without a notch depth the star has no area beyond its centre.
    if (!(innerRatio > 0.0f)) return 0;
    const float t = 1.0f / innerRatio;
    const float half = s * 0.5f;
    // The factor on d / l runs linearly from 1 at a vertex to t at mid-sector. With innerRatio
    // 0.5, t is 2, so the mid-sector outline lies at half the polygon's side distance: about 3.54
    // instead of 7.07 for n = 4 and R = 10.
    const float r = (d / l) * ((1.0f - t) * std::fabs(phi - half) / half + t);
    *ratio = r;
    return r <= 1.0f ? 1 : 0;
}

// Goes through the star's own ratio, since the polygon's test would accept points in the notches.
int FShapeStar::Contains(float x, float y) const
{
    float ratio;
    return GetRatio(x, y, &ratio);
}

FShapeStarCone::FShapeStarCone() : z0(0), height(0) {}

void FShapeStarCone::Set(float x, float y, float baseZ, float radius, float h, int corners,
                         float startDegrees)
{
    z0 = baseZ;
    height = h;
    FShapePolygon::Set(x, y, radius, corners, startDegrees);
}

void FShapeStarCone::Move(float x, float y, float baseZ)
{
    z0 = baseZ;
    FShapePolygon::Move(x, y);
}

void FShapeStarCone::Scale(float k)
{
    height *= k;
    FShapePolygon::Scale(k);
}

int FShapeStarCone::GetZ(float x, float y, float* z) const
{
    float ratio;
    if (!FShapeStar::GetRatio(x, y, &ratio)) return 0;
    *z = (1.0f - ratio) * height + z0;
    return 1;
}

FShapePolygonCone::FShapePolygonCone() : z0(0), height(0) {}

void FShapePolygonCone::Set(float x, float y, float baseZ, float radius, float h, int corners,
                            float startDegrees)
{
    z0 = baseZ;
    height = h;
    FShapePolygon::Set(x, y, radius, corners, startDegrees);
}

void FShapePolygonCone::Move(float x, float y, float baseZ)
{
    z0 = baseZ;
    FShapePolygon::Move(x, y);
}

void FShapePolygonCone::Scale(float k)
{
    height *= k;
    FShapePolygon::Scale(k);
}

// Uses the ratio to the straight sides, so each sector becomes a flat face of the pyramid.
int FShapePolygonCone::GetZ(float x, float y, float* z) const
{
    float ratio;
    if (!FShapePolygon::GetRatio(x, y, &ratio)) return 0;
    *z = (1.0f - ratio) * height + z0;
    return 1;
}
