#include "FEllipse.h"

#include <cmath>

void FEllipse::SetCircle(float centreX, float centreY, float r)
{
    cx = centreX;
    cy = centreY;
    rx = r;
    ry = r;
}

void FEllipse::Set(float centreX, float centreY, float radiusX, float radiusY)
{
    cx = centreX;
    cy = centreY;
    rx = radiusX;
    ry = radiusY;
}

int FEllipse::GetYRange(float x, float* low, float* high) const
{
    const float dx = x - cx;
    const float room = rx * rx - dx * dx;
    // A zero width would make the scale ry / rx infinite (or 0/0); such an ellipse has no span.
    // The negated test also turns away NaN input.
    if (!(room >= 0.0f) || rx == 0.0f) return -1;
    const float d = std::sqrt(room);
    const float s = ry / rx;
    if (low) *low = (cy - d) * s;
    if (high) *high = (cy + d) * s;
    return 0;
}

float FEllipse::Classify(float x, float y) const
{
    const float dx = x - cx;
    const float a = dx * dx;
    if (rx == ry) {
        const float dy = y - cy;
        return rx * rx - (dy * dy + a);
    }
    float low = 0.0f;
    float high = 0.0f;
    if (GetYRange(x, &low, &high) != 0) return -1.0f;
    if (y == low || y == high) return 0.0f;
    return low < y && y < high ? 1.0f : -1.0f;
}
