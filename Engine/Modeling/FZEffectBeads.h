// FZEffectBeads: the beads effect, a plain parameter record. Apply turns a part into a chain of
// balls along the ridge of its distance-to-edge field, each ball as wide as the shape is thick
// there. Below density 1 the ridge is thinned at random from the shared generator, reseeded from
// the clock source (FRandom). The record owns nothing.
#pragma once

class FZPart;

class FZEffectBeads {
public:
    FZEffectBeads();

    // A minimum radius below 1 becomes 1, a density below 0.1 becomes 0.1, a negative height 0.
    void Set(float newMinRadius, float newDensity, int newSameHeight, float newHeight);
    // 0 (also for a part without covered pixels, which stays as it was); -2 when work memory runs
    // out, the part then being unchanged.
    int Apply(FZPart& part);

    float minRadius;
    float density;
    int sameHeight;
    float height;
};
