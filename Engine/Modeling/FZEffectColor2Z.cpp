#include "FZEffectColor2Z.h"

#include "FZPart.h"
#include "WorkBudget.h"

namespace {
// What one counted unit of this file's loops takes, in nanoseconds of one processor.
constexpr double kWorkNsPerUnit = 64.0;
}  // namespace

FZEffectColor2Z::FZEffectColor2Z() : scale(1.0f), mode(0) {}

int FZEffectColor2Z::Apply(FZPart& part)
{
    if (!CountPasses(part, 2, kWorkNsPerUnit)) return kWorkBoundCode;
    return mode == 0 ? part.ColorToZ(scale) : part.AddColorGradientToZ(scale);
}
