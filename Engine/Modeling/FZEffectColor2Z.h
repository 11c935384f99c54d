// FZEffectColor2Z: the colour-to-height effect, a plain parameter record. Apply raises the heights
// of the covered pixels by the colour's brightness (mode 0) or by the strength of colour edges
// (any other mode), times the scale. The record owns nothing.
#pragma once

class FZPart;

class FZEffectColor2Z {
public:
    FZEffectColor2Z();

    void SetMode(int value) { mode = value; }
    // 0 or less (or not a number) becomes 1.
    void SetScale(float value) { scale = value > 0.0f ? value : 1.0f; }

    // 0; -11 (no colour rows, or nothing covered for the edges); kWorkBoundCode when the work is
    // stopped (WorkCount.h), counted before each band of rows (the heights of the rows before are
    // then raised).
    int Apply(FZPart& part);

    float scale;
    int mode;
};
