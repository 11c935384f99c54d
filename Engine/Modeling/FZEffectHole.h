// FZEffectHole: the hole effect, a plain parameter record. Apply digs randomly placed dimples (or
// spherical pits) over the part's covered box, optionally only where they touch the outline, and
// punches a through-hole into each. The centres are drawn from the shared generator reseeded from
// the clock source (FRandom). The record owns nothing.
#pragma once

class FZPart;

class FZEffectHole {
public:
    FZEffectHole();

    // min below 0 becomes 0, max below min becomes min; depth and through are clamped to 0..1.
    void Set(float newMinDiameter, float newMaxDiameter, float newDepth, float newThrough);
    // Clamped to 0..1.
    void SetDensity(float value);
    void SetOutlineOnly(int value) { outlineOnly = value; }

    // shape 0: a spherical pit below top; shape 1: a dimple following the surface; other shapes
    // dig nothing.
    void Dig(FZPart& part, float cx, float cy, float top, float radius, float holeDepth);
    // 0 (also for a part without covered pixels); -4 for a mean diameter of 0 or less; -11 for a
    // part without height or coverage rows; -2 when work memory runs out (part unchanged).
    int Apply(FZPart& part);

    float minDiameter;
    float maxDiameter;
    float depth;
    float density;
    float through;
    int outlineOnly;
    int shape;
};
