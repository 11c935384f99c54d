// FZEffectTwist: the twist effect, a plain parameter record. Apply tilts every column of a part
// about the horizontal centre line of its covered box by an angle that eases from the left edge
// through the centre to the right edge, like a ribbon twisted about its long axis; each column
// is rebuilt from 8 x 8 sub-cells per pixel in which the nearer surface wins. The result stays
// inside the canvas. The record owns nothing.
#pragma once

class FZPart;

class FZEffectTwist {
public:
    FZEffectTwist();

    // Stored unchecked.
    void Set(int newMode, float newLeftAngle, float newCentreAngle, float newRightAngle);

    // 0 (also for a part without coverage, left unchanged); -4 for a mode other than 0; -2 when
    // work memory runs out. On failure the part is unchanged; kWorkBoundCode when the work is
    // stopped (WorkCount.h), counted before each column (the part then half made).
    int Apply(FZPart& part);

    int mode;
    float leftAngle;
    float centreAngle;
    float rightAngle;
};
