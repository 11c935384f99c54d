#include "FZEffectColor2Rate.h"

#include "CountedRows.h"
#include "FRect.h"
#include "FZPart.h"
#include "WorkBudget.h"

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
    if (mode == 0 || mode == 1) {
        // The brightness mapped to coverage on the covered box, a band of rows at a time (each
        // pixel on its own, as the whole box at once would be).
        FRect box;
        if (!part.GetImage().GetBoundingRect(box)) return 0;
        const float inLo = mode == 0 ? lo : hi, inHi = mode == 0 ? hi : lo;
        // A pixel of the covered box.
        constexpr double kBrightnessNsPerPixel = 2.0;
        const bool done =
            ForCountedRows(box.top, box.bottom, box.right - box.left + 1, kBrightnessNsPerPixel,
                           [&](int y0, int y1) {
                               part.ColorToRateInRect(FRect{box.left, y0, box.right, y1}, inLo,
                                                      inHi, 1.0f - rangeMax, 1.0f - rangeMin);
                           });
        return done ? 0 : kWorkBoundCode;
    }
    if (mode != 2 && mode != 3) return 0;
    // The comparison with the key colour counts itself.
    return part.ScaleRateByColor(mode == 2 ? 0 : 3, key, strength);
}
