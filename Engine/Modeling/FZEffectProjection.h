// FZEffectProjection: the pop-up effect, a plain parameter record. Apply extrudes the part toward
// an offset: a flat copy of its outline is stamped many times along the offset while shrinking
// toward the end scale, each stamp lower than the one before, so that the part ends standing on a
// prism that falls to 0 at the far end. GetAffectedRect reports beforehand the rectangle the
// result covers, to which the caller grows the canvas. The record owns nothing.
#pragma once

struct FRect;
class FZPart;

class FZEffectProjection {
public:
    FZEffectProjection();
    ~FZEffectProjection();

    // endScale of 0.001 or less (or not a number) becomes 0.001; the others are stored.
    void Set(float newDx, float newDy, float newDz, float newEndScale);

    // 1 with out = the covered box united with the box of the far end (local, inclusive, each
    // edge within +/-16384); 0 with out unchanged for a part without covered pixels or settings
    // that are not finite numbers.
    int GetAffectedRect(FZPart& part, FRect& out);
    // Extrude with the record's values.
    int Apply(FZPart& part);
    // The steps' whole that Apply weighs before it copies anything, for a canvas of width x
    // height (the canvas the caller grows the part to first): true when it is within the bound
    // of the work now running (WorkWithinBound, WorkCount.h), false with that work refused.
    // Nothing is counted: the caller asks it before it keeps or grows anything, so that a
    // refusal comes at once.
    bool WeighWork(const FZPart& part, long long width, long long height) const;
    // 0 (also for a part without covered pixels); -4 for values that are not finite numbers or a
    // stamp count beyond reach; -2 when work memory runs out; kWorkBoundCode when the work is
    // stopped (WorkCount.h) or its steps, weighed together before the first, are refused at once.
    // On failure the part is unchanged.
    int Extrude(FZPart& part, float dz, float dx, float dy, float endScale, int smoothPasses);

    float dx;
    float dy;
    float dz;
    float endScale;
    int smoothPasses;
};
