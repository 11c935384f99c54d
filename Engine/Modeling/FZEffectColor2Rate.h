// FZEffectColor2Rate: the colour-to-coverage effect, a plain parameter record. Apply makes dark
// (mode 0) or light (mode 1) pixels more transparent over a range of factors, or scales the
// coverage of pixels of exactly the key colour (mode 2) or of every other colour (mode 3) by
// 1 - strength. The record owns nothing.
#pragma once

#include "FRgb.h"

class FZPart;

class FZEffectColor2Rate {
public:
    FZEffectColor2Rate();

    void SetMode(int value) { mode = value; }
    void SetKeyColor(const FRgb& colour) { keyColor = colour; }
    // Clamped to 0..1.
    void SetStrength(float value);
    // Each clamped to 0..1; a minimum above the maximum gives the range (0, 1).
    void SetRange(float min, float max);

    // The part operation's result (-11 without colour rows); 0 for other modes; kWorkBoundCode when
    // the work is stopped (WorkCount.h), counted before each band of rows (the coverage of the rows
    // before is then changed).
    int Apply(FZPart& part);

    int mode;
    FRgb keyColor;
    float strength;
    float rangeMin;
    float rangeMax;
};
