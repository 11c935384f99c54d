// FZEffectZarazara: the roughness effect, a plain parameter record. Apply adds a random grain to
// the heights of the covered pixels: blocks, horizontal or vertical streaks, scaled by the surface
// normal's steepness and optionally by the colour's brightness. It reseeds the shared generator
// from the clock source (FRandom), so two runs in the same second, or with the source pinned, give
// equal bytes. The record owns nothing.
#pragma once

struct FRect;
class FZPart;

class FZEffectZarazara {
public:
    FZEffectZarazara();

    // 0 blocks, 1 horizontal streaks, 2 vertical streaks, 3 blocks of three grains; other
    // patterns add nothing.
    void SetPattern(int value) { pattern = value; }
    void SetAmplitude(float value) { amplitude = value; }
    // 0 or less becomes 1.
    void SetGrain(int value) { grain = value > 0 ? value : 1; }
    void SetBrightnessWeight(int value) { brightnessWeight = value; }

    // ApplyInRect over the whole canvas.
    int Apply(FZPart& part);
    // rect (local, inclusive) is clipped to the canvas as a copy. 0 (also when nothing is left of
    // it); -11 for a part without height or coverage rows; -2 when work memory runs out; or the
    // normal computation's code; kWorkBoundCode when the work is stopped (WorkCount.h), counted
    // before each stretch. On failure no height changes.
    int ApplyInRect(FZPart& part, const FRect& rect);

    int pattern;
    float amplitude;
    int normalWeight;
    int brightnessWeight;
    int grain;
};
