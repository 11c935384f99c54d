/*
 * Set turns two end points into cubic coefficients for GetValue; from (0, 0) to (1, 10), x = 0.5
 * gives -2.5 + 7.5 = 5.
 */
#include "FEaseCurve.h"

void FEaseCurve::Set(float startX, float startY, float endX, float endY)
{
    a = 2.0f * (startY - endY);
    b = 3.0f * (endY - startY);
    x0 = startX;
    y0 = startY;
    const float width = endX - startX;
    inv = width == 0.0f ? 0.0f : static_cast<float>(1.0 / static_cast<double>(width));
}

float FEaseCurve::GetValue(float x) const
{
    const float t = (x - x0) * inv;
    return a * t * t * t + b * t * t + y0;
}
