// FZCornerBlend: one channel of a blend of four corner values over a rectangle, first down each
// vertical edge and then across, each step weighted by a blend curve. The constructor sets the
// power curve with amount 1, which blends plainly linearly (bilinear interpolation); a smaller
// amount pulls every point towards its nearest corner. A plain record copied bytewise.
#pragma once

#include "FZBlendCurve.h"

class FZCornerBlend {
public:
    float x0 = 0.0f;
    float x1 = 0.0f;
    float y0 = 0.0f;
    float y1 = 0.0f;
    float corner00 = 0.0f;  // at (x0, y0)
    float corner10 = 0.0f;  // at (x1, y0)
    float corner01 = 0.0f;  // at (x0, y1)
    float corner11 = 0.0f;  // at (x1, y1)
    FZBlendCurve curve;

    FZCornerBlend();

    // v[0] at (x0, y0), v[1] at (x1, y0), v[2] at (x0, y1), v[3] at (x1, y1).
    void Set(float newX0, float newY0, float newX1, float newY1, const float v[4]);
    void SetAmount(float amount) { curve.SetAmount(amount); }
    void SetCurveType(int type) { curve.SetType(type); }
    float GetValue(float x, float y) const;
};
