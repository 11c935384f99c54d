// FZBlendCurve: the weighting curve that blends two values by a share s in [0, 1]. Each end gets
// the weight f of its share and the result is the weighted mean. Type 0 raises the share to a
// power (linear at exponent 1, a hard switch at s = 0.5 as the exponent grows); types 1 to 3 ignore
// shares inside a dead zone and then rise linearly, squared or along a smooth step.
// A plain record copied bytewise; it owns nothing.
#pragma once

#include "FEaseCurve.h"

class FZBlendCurve {
public:
    int type = 1;         // 0 power, 1 linear, 2 squared, 3 smooth step (1 to 3 with a dead zone)
    float amount = 0.5f;  // 0..1
    float threshold = 0.25f;  // dead zone of types 1 to 3: (1 - amount) x 0.5
    FEaseCurve ease;          // type 3: from (0, 0) to (1, 1)
    // Type 0 only; set by Update. Until then the curve blends linearly.
    float exponent = 1.0f;

    FZBlendCurve() = default;

    void SetType(int newType);
    // Clamped to [0, 1].
    void SetAmount(float newAmount);
    // Derives the exponent (type 0) or the dead zone (types 1 to 3) from the amount.
    void Update();

    // The weight of a share u.
    float Weight(float u) const;
    // The weighted mean of a and b for the share s of b; (a + b) / 2 when both weights are 0.
    float Blend(float a, float b, float s) const;
    // Blend with s = (x - lo) / (hi - lo); an empty range counts as s = 0.
    float BlendRange(float a, float b, float lo, float hi, float x) const;
};
