// FZEffectMotionBlur: the motion-blur effect, a plain parameter record. Apply smears a part along a
// straight movement (directional) or a turn about its centre (rotational) by stacking resampled
// copies from the farthest position back toward the part, each a little nearer and with its
// height and coverage factors a little nearer to 1; the stack may be smoothed and the unchanged
// part is laid on top. GetAffectedRect reports beforehand the rectangle the result will cover so
// that the caller can grow the canvas. No random numbers; the record owns nothing.
#pragma once

struct FRect;
class FZPart;

class FZEffectMotionBlur {
public:
    FZEffectMotionBlur();
    ~FZEffectMotionBlur();

    // type 0. length and endHeight below 0 (or not numbers) become 0, fade is clamped to 0..1;
    // direction (degrees) is stored as it is.
    void SetDirectional(float newLength, float newDirection, float newEndHeight, float newFade);
    // type 1. angle (degrees, any sign) is stored as it is; endHeight and fade as above.
    void SetRotational(float newAngle, float newEndHeight, float newFade);
    // Below 0.5 pixel (or not a number) becomes 0.5.
    void SetStep(float pixels);
    // Below 0 becomes 0.
    void SetSmoothing(int passes);

    // A straight smear stacks every copy the step asks for, each resampled over the few pixels
    // about the box it covers; a turn stacks every copy its step asks for too, each resampled
    // over the whole canvas.
    // 0 (also when the displacement is too short for a copy: the part is then unchanged); -11
    // when nothing is covered; -4 for an unknown type or settings that ask for more copies than
    // can be counted (or are not numbers); -2 when memory runs out or the work would exceed the
    // budget (FMetaballField::GetMemoryBudget); kWorkBoundCode when the copies, weighed together
    // before the first is laid, are refused at once, or when the work is stopped (WorkCount.h),
    // counted before every copy is laid. On failure the part is unchanged.
    int Apply(FZPart& part);
    // The whole that Apply weighs before it changes or copies anything, weighed for the part's
    // content on a canvas of width x height (the canvas the caller grows it to first, by
    // GetAffectedRect): true when it is within the bound of the work now running (WorkWithinBound,
    // WorkCount.h), false with that work refused. Nothing is counted, the part is not touched:
    // the caller asks it before it keeps or grows anything, so that a refusal comes at once. A
    // straight smear knows its whole only once its copies are placed and is weighed in Apply.
    bool WeighWork(const FZPart& part, long long width, long long height) const;
    // The local rectangle the result will cover: the covered box united with the farthest copy's
    // box, inflated by 1. 1, or 0 with out untouched when nothing is covered.
    int GetAffectedRect(FZPart& part, FRect& out);
    // The farthest copy's displacement: length times the distance from the covered box's centre
    // to its outline along the direction. 1, or 0 with dx and dy untouched when nothing is covered.
    int GetOffset(const FZPart& part, float& dx, float& dy);
    // The turn (degrees) that moves the box's corner pixels by step pixels; 0 when nothing is
    // covered.
    float GetStepAngle(const FZPart& part) const;

    // The stacks themselves; results as Apply.
    int Directional(FZPart& part, float dx, float dy, float endHeight, float fade, float step,
                    int smoothing);
    int Rotational(FZPart& part, float angle, float endHeight, float fade, float stepAngle,
                   int smoothing);

    int type;
    float length;
    float direction;
    float angle;
    float endHeight;
    float fade;
    float step;
    int smoothing;
};
