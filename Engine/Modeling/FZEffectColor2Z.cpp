#include "FZEffectColor2Z.h"

#include "FZPart.h"
#include "WorkBudget.h"

FZEffectColor2Z::FZEffectColor2Z() : scale(1.0f), mode(0) {}

int FZEffectColor2Z::Apply(FZPart& part)
{
    if (!CountPasses(part, 2)) return kWorkBoundCode;
    return mode == 0 ? part.ColorToZ(scale) : part.AddColorGradientToZ(scale);
}
