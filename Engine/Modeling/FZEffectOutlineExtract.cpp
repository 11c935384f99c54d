#include "FZEffectOutlineExtract.h"

#include "FZPart.h"
#include "WorkBudget.h"

namespace {
// What one counted unit of this file's loops takes, in nanoseconds of one processor.
constexpr double kWorkNsPerUnit = 8.0;
}  // namespace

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
    if (!CountPasses(part, static_cast<uint64_t>(inner) + static_cast<uint64_t>(outer) + 1, kWorkNsPerUnit))
        return kWorkBoundCode;
    return part.GetImage().MakeOutlineBand(inner, outer);
}
