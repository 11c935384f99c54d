#include "FZBlendCurve.h"

#include <algorithm>
#include <cmath>

void FZBlendCurve::SetType(int newType)
{
    type = newType;
    Update();
}

void FZBlendCurve::SetAmount(float newAmount)
{
    // Written so that NaN lands on 0 rather than passing through both comparisons.
    amount = newAmount >= 0.0f ? (newAmount <= 1.0f ? newAmount : 1.0f) : 0.0f;
    Update();
}

void FZBlendCurve::Update()
{
    switch (type) {
        case 0: {
            // ln(amount / 2) / ln(1/2): amount 1 blends linearly, smaller amounts sharpen the
            // switch. The floor keeps the logarithm finite at amount 0 (exponent about 132.9).
            const double share = std::max(1e-40, static_cast<double>(amount) * 0.5);
            exponent = static_cast<float>(std::log(share) / std::log(0.5));
            break;
        }
        case 1:
        case 2:
            threshold = (1.0f - amount) * 0.5f;
            break;
        case 3:
            threshold = (1.0f - amount) * 0.5f;
            ease.Set(0.0f, 0.0f, 1.0f, 1.0f);
            break;
        default:
            break;
    }
}

float FZBlendCurve::Weight(float u) const
{
    switch (type) {
        case 0:
            return static_cast<float>(
                std::pow(static_cast<double>(u), static_cast<double>(exponent)));
        case 1:
        case 2:
        case 3: {
            if (u <= threshold) return 0.0f;
            const float v = (u - threshold) / (1.0f - threshold);
            if (type == 1) return v;
            if (type == 2) return v * v;
            return ease.GetValue(v);
        }
        default:
            return 0.0f;
    }
}

float FZBlendCurve::Blend(float a, float b, float s) const
{
    const float w0 = Weight(1.0f - s);
    const float w1 = Weight(s);
    const float sum = w0 + w1;
    if (sum > 0.0f) return w0 / sum * a + w1 / sum * b;
    return (a + b) * 0.5f;
}

float FZBlendCurve::BlendRange(float a, float b, float lo, float hi, float x) const
{
    // A zero-width range would make the share NaN or infinite; the near end's value is the
    // defined answer.
    const float span = hi - lo;
    return Blend(a, b, span != 0.0f ? (x - lo) / span : 0.0f);
}
