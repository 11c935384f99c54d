// FZEffectAffin: the rotate-and-scale effect, a plain parameter record. Apply turns and scales the
// part about the centre of its covered box, with its own scale for the heights, resampling it with
// subSamples x subSamples samples per pixel. GetAffectedRect reports beforehand the rectangle the
// result covers, to which the caller grows the canvas. The record owns nothing.
#pragma once

struct FRect;
class FZPart;

class FZEffectAffin {
public:
    FZEffectAffin();

    void SetAngle(float degrees) { angle = degrees; }
    // Each scale below 0.1 (or not a number) becomes 0.1.
    void SetScale(float x, float y, float z);

    // 1 with out = the bounds of the turned and scaled covered box (edges within +/-16384); 0
    // with out unchanged for a part without covered pixels or a transform that is not finite.
    int GetAffectedRect(FZPart& part, FRect& out);
    // 0; -11 for a part without covered pixels; -2 when work memory runs out; -4 for a height scale
    // that is not a finite number; kWorkBoundCode when the work is stopped (WorkCount.h) or the
    // resampling, weighed whole before it runs, is refused at once. On failure the part is
    // unchanged.
    int Apply(FZPart& part);
    // The resampling's whole that Apply weighs, for a canvas of width x height (the canvas the
    // caller grows the part to first): true when it is within the bound of the work now running
    // (WorkWithinBound, WorkCount.h), false with that work refused. Nothing is counted: the
    // caller asks it before it keeps or grows anything, so that a refusal comes at once.
    bool WeighWork(const FZPart& part, long long width, long long height) const;

    float angle;
    float scaleX;
    float scaleY;
    float scaleZ;
    int subSamples;
};
