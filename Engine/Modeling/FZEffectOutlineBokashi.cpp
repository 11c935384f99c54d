/*
 * Keeps the settings of a coverage blur and hands them unchanged to the part's image, which does
 * the blurring and whose result code goes straight back to the caller. The setters never touch a
 * part, so new values take effect only at the next Apply.
 */
#include "FZEffectOutlineBokashi.h"

#include "FZPart.h"

FZEffectOutlineBokashi::FZEffectOutlineBokashi()
    : width(1),
      inner(1),
      outer(1),
      weightFirstLeft(1.0f),
      weightFirstRight(1.0f),
      weightLastLeft(1.0f),
      weightLastRight(1.0f)
{
}

void FZEffectOutlineBokashi::Set(int newWidth, int newInner, int newOuter, float w1, float w2,
                                 float w3, float w4)
{
    SetWidthAndSides(newWidth, newInner, newOuter);
    weightFirstLeft = w1;
    weightFirstRight = w2;
    weightLastLeft = w3;
    weightLastRight = w4;
}

void FZEffectOutlineBokashi::Get(int& outWidth, int& outInner, int& outOuter, float& w1, float& w2,
                                 float& w3, float& w4) const
{
    GetWidthAndSides(outWidth, outInner, outOuter);
    w1 = weightFirstLeft;
    w2 = weightFirstRight;
    w3 = weightLastLeft;
    w4 = weightLastRight;
}

// Leaves the four weights as they were, so width and sides can change alone; until Set is called
// the weights stay at 1.
void FZEffectOutlineBokashi::SetWidthAndSides(int newWidth, int newInner, int newOuter)
{
    width = newWidth;
    inner = newInner;
    outer = newOuter;
}

void FZEffectOutlineBokashi::GetWidthAndSides(int& outWidth, int& outInner, int& outOuter) const
{
    outWidth = width;
    outInner = inner;
    outOuter = outer;
}

// The public fields are read at the call, so values written to them directly count too.
int FZEffectOutlineBokashi::Apply(FZPart& part)
{
    // The passes count their own work, each the box it visits.
    return part.GetImage().BlurRate(width, inner, outer, weightFirstLeft, weightFirstRight,
                                    weightLastLeft, weightLastRight);
}
