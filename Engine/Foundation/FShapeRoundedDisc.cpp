/*
 * Answers containment and height queries for a disc with a rounded rim. GetDistance reduces a
 * point to its distance from the centre, and GetZ picks the flat top or the rim arc from that. The
 * setters rebuild the box from centre and radius; the rim lies within R and does not widen it.
 */
#include "FShapeRoundedDisc.h"

#include <cmath>

FShapeRoundedDisc::FShapeRoundedDisc()
    : cx(0), cy(0), z0(0), R(0), edge(0)
{
}

void FShapeRoundedDisc::Set(float x, float y, float baseZ, float radius, float edgeRadius)
{
    cx = x;
    cy = y;
    z0 = baseZ;
    R = radius;
    edge = edgeRadius;
    UpdateBounds();
}

void FShapeRoundedDisc::MoveXY(float x, float y)
{
    Move(x, y, z0);
}

void FShapeRoundedDisc::Move(float x, float y, float baseZ)
{
    cx = x;
    cy = y;
    z0 = baseZ;
    UpdateBounds();
}

void FShapeRoundedDisc::Scale(float k)
{
    R *= k;
    edge *= k;
    UpdateBounds();
}

void FShapeRoundedDisc::UpdateBounds()
{
    xmin = cx - R;
    xmax = cx + R;
    ymin = cy - R;
    ymax = cy + R;
}

float FShapeRoundedDisc::GetDistance(float x, float y) const
{
    const float dx = x - cx;
    const float dy = y - cy;
    return static_cast<float>(std::sqrt(static_cast<double>(dx * dx + dy * dy)));
}

int FShapeRoundedDisc::Contains(float x, float y) const
{
    return GetDistance(x, y) <= R ? 1 : 0;
}

int FShapeRoundedDisc::GetZ(float x, float y, float* z) const
{
    const float d = GetDistance(x, y);
    if (d > R) return 0;
    const float inner = R - edge;
    if (d <= inner) {
        *z = edge + z0;
        return 1;
    }
    // With R = 10 and edge = 3 the rim starts at 7; at distance 9, t is 2 and the height is sqrt(9
    // - 4), about 2.24 above z0. An edge larger than R makes inner negative, so there is no flat
    // top and even the centre lies on the arc.
    const float t = d - inner;
    const float k = edge * edge - t * t;
    if (k < 0.0f) return 0;
    *z = static_cast<float>(std::sqrt(static_cast<double>(k)) + z0);
    return 1;
}
