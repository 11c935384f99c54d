/*
 * Interpolates four corner values in two passes that share one weighting curve.
 */
#include "FZCornerBlend.h"

FZCornerBlend::FZCornerBlend()
{
    curve.SetType(0);
    curve.SetAmount(1.0f);
}

void FZCornerBlend::Set(float newX0, float newY0, float newX1, float newY1, const float v[4])
{
    x0 = newX0;
    y0 = newY0;
    x1 = newX1;
    y1 = newY1;
    corner00 = v[0];
    corner10 = v[1];
    corner01 = v[2];
    corner11 = v[3];
}

float FZCornerBlend::GetValue(float x, float y) const
{
    // Both edges are blended at the same y, so only x remains: linearly, corners 0, 10, 20, 30
    // give 10 and 20 halfway down, then 15 in the centre.
    const float left = curve.BlendRange(corner00, corner01, y0, y1, y);
    const float right = curve.BlendRange(corner10, corner11, y0, y1, y);
    return curve.BlendRange(left, right, x0, x1, x);
}
