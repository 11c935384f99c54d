/*
 * Models a ring with an arched cross-section and answers containment and height queries for it.
 * Both queries work from the distance to the centre, so the solid is the same in every direction.
 * The box depends on the outer radius alone and therefore also covers the hole, which the queries
 * themselves reject.
 */
#include "FShapeRing.h"

#include <cmath>

FShapeRing::FShapeRing()
    : cx(0), cy(0), z0(0), outerR(0), innerR(0), height(0)
{
}

void FShapeRing::Set(float x, float y, float baseZ, float outer, float inner, float h)
{
    cx = x;
    cy = y;
    z0 = baseZ;
    outerR = outer;
    innerR = inner;
    height = h;
    UpdateBounds();
}

void FShapeRing::MoveXY(float x, float y)
{
    Move(x, y, z0);
}

void FShapeRing::Move(float x, float y, float baseZ)
{
    cx = x;
    cy = y;
    z0 = baseZ;
    UpdateBounds();
}

void FShapeRing::Scale(float k)
{
    outerR *= k;
    innerR *= k;
    height *= k;
    UpdateBounds();
}

void FShapeRing::UpdateBounds()
{
    xmin = cx - outerR;
    xmax = cx + outerR;
    ymin = cy - outerR;
    ymax = cy + outerR;
}

int FShapeRing::Contains(float x, float y) const
{
    const float dx = x - cx;
    const float dy = y - cy;
    const float d2 = dx * dx + dy * dy;
    return (innerR * innerR <= d2 && d2 <= outerR * outerR) ? 1 : 0;
}

int FShapeRing::GetZ(float x, float y, float* z) const
{
    const float h = (outerR - innerR) * 0.5f;
    // No tube to scale by: the ring has no area.
    if (!(h > 0.0f)) return 0;
    const float dx = x - cx;
    const float dy = y - cy;
    const float d = static_cast<float>(std::sqrt(static_cast<double>(dx * dx + dy * dy)));
    // The offset from the middle circle, the same on its inner and outer side. With radii 10 and
    // 6, h is 2 and the middle circle is 8; at distance 9, e is 1 and k is 3, so height 4 gives
    // about 3.46 above z0.
    const float e = std::fabs(d - (outerR + innerR) * 0.5f);
    const float k = h * h - e * e;
    if (k < 0.0f) return 0;
    *z = static_cast<float>(std::sqrt(static_cast<double>(k)) * height / h + z0);
    return 1;
}
