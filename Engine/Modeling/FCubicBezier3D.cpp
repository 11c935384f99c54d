/*
 * Blends four stored control points into a point on the curve, caching nothing, so a changed
 * control point shows at the next evaluation.
 */
#include "FCubicBezier3D.h"

FCubicBezier3D::FCubicBezier3D()
    : P0(0.0f, 0.0f, 0.0f), P1(0.0f, 0.0f, 0.0f), P2(0.0f, 0.0f, 0.0f), P3(0.0f, 0.0f, 0.0f)
{
}

void FCubicBezier3D::Set(const FPoint3D& p0, const FPoint3D& p1, const FPoint3D& p2,
                         const FPoint3D& p3)
{
    P0 = p0;
    P1 = p1;
    P2 = p2;
    P3 = p3;
}

void FCubicBezier3D::Evaluate(float t, FPoint3D& out) const
{
    const float u = 1.0f - t;
    // The weights sum to 1: t = 0.5 gives 0.125, 0.375, 0.375 and 0.125. t is not clamped, so
    // values outside 0 to 1 extrapolate.
    const float b0 = u * u * u;
    const float b1 = 3.0f * u * u * t;
    const float b2 = 3.0f * u * t * t;
    const float b3 = t * t * t;
    out.x = b0 * P0.x + b1 * P1.x + b2 * P2.x + b3 * P3.x;
    out.y = b0 * P0.y + b1 * P1.y + b2 * P2.y + b3 * P3.y;
    out.z = b0 * P0.z + b1 * P1.z + b2 * P2.z + b3 * P3.z;
}
