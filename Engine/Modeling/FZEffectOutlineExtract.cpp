#include "FZEffectOutlineExtract.h"

#include "FZPart.h"
#include "WorkBudget.h"

FZEffectOutlineExtract::FZEffectOutlineExtract() : inner(1), outer(1) {}

void FZEffectOutlineExtract::Set(int newInner, int newOuter)
{
    inner = newInner < 0 ? 0 : newInner;
    outer = newOuter < 0 ? 0 : newOuter;
}

void FZEffectOutlineExtract::Get(int& outInner, int& outOuter) const
{
    outInner = inner;
    outOuter = outer;
}

int FZEffectOutlineExtract::Apply(FZPart& part)
{
    if (!CountPasses(part, static_cast<uint64_t>(inner) + static_cast<uint64_t>(outer) + 1))
        return kWorkBoundCode;
    return part.GetImage().MakeOutlineBand(inner, outer);
}
