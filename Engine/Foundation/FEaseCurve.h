// FEaseCurve: the engine's smooth step, a cubic from (x0, y0) to (x1, y1) with zero slope at both
// ends. Blurs use it as a kernel shape, effects as a profile and colour ramps as fade weights.
// The parameter is not clamped: outside [x0, x1] the cubic goes on. A plain record copied bytewise.
#pragma once

class FEaseCurve {
public:
    float a = 0.0f;    // 2 (y0 - y1)
    float b = 0.0f;    // 3 (y1 - y0)
    float x0 = 0.0f;
    float y0 = 0.0f;
    float inv = 0.0f;  // 1 / (x1 - x0); 0 when x1 equals x0, so the curve is y0 everywhere

    FEaseCurve() = default;

    void Set(float startX, float startY, float endX, float endY);
    float GetValue(float x) const;
};
