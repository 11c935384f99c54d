/*
 * Holds two band widths and passes them to the part's image, whose result code Apply returns.
 */
#include "FZEffectOutlineExtract.h"

#include "FZPart.h"

FZEffectOutlineExtract::FZEffectOutlineExtract() : inner(1), outer(1) {}

void FZEffectOutlineExtract::Set(int newInner, int newOuter)
{
    // Each width is clamped on its own: Set(-3, 2) stores 0 and 2.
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
    // The band's copies and passes count their own work.
    return part.GetImage().MakeOutlineBand(inner, outer);
}
