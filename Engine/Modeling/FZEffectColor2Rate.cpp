#include "FZEffectColor2Rate.h"

#include "FZPart.h"
#include "WorkBudget.h"

namespace {
// What one counted unit of this file's loops takes, in nanoseconds of one processor.
constexpr double kWorkNsPerUnit = 64.0;
}  // namespace

namespace {

inline float Clamp01(float v) { return v >= 0.0f ? (v <= 1.0f ? v : 1.0f) : 0.0f; }

}  // namespace

FZEffectColor2Rate::FZEffectColor2Rate()
    : mode(0), keyColor{0, 0, 0}, strength(1.0f), rangeMin(0.0f), rangeMax(1.0f)
{
}

void FZEffectColor2Rate::SetStrength(float value) { strength = Clamp01(value); }

void FZEffectColor2Rate::SetRange(float min, float max)
{
    rangeMin = Clamp01(min);
    rangeMax = Clamp01(max);
    if (rangeMin > rangeMax) {
        rangeMin = 0.0f;
        rangeMax = 1.0f;
    }
}

int FZEffectColor2Rate::Apply(FZPart& part)
{
    float lo, hi;
    const int code = part.GetBrightnessRange(lo, hi);
    if (code != 0) return code;
    const uchar key[3] = {keyColor.r, keyColor.g, keyColor.b};
    if (!CountPasses(part, 2, kWorkNsPerUnit)) return kWorkBoundCode;
    switch (mode) {
        case 0:
            return part.ColorToRate(lo, hi, 1.0f - rangeMax, 1.0f - rangeMin);
        case 1:
            return part.ColorToRate(hi, lo, 1.0f - rangeMax, 1.0f - rangeMin);
        case 2:
            return part.ScaleRateByColor(0, key, strength);
        case 3:
            return part.ScaleRateByColor(3, key, strength);
        default:
            return 0;
    }
}
