// FZEffectPutOn: the put-on effect, a plain parameter record. Apply lays one part of a scene
// onto the parts below it: under every covered pixel it takes the height of the nearest lower
// part covering that sheet position, smooths that under-map over the part's coverage and adds
// it to the heights. The record owns nothing.
#pragma once

class FZPart;
class FZScene;

class FZEffectPutOn {
public:
    FZEffectPutOn();

    // Stored unchecked.
    void SetSmoothness(float value) { smoothness = value; }

    // 0; -1 for index 0 (the base sheet); -11 for a missing part or an empty canvas; -2 when
    // work memory runs out; or the smoothing's code. On failure the part is unchanged, also
    // for kWorkBoundCode when the work is stopped (WorkCount.h), counted before each stretch.
    int Apply(int partIndex, FZScene& scene);

    // The weighted 3 x 3 smoothing of the under-map, passes times over a width x height map
    // (FFloatImage::WeightedSmooth, with the same bytes), its rows side by side; counted band by
    // band and refused at once when its whole work is past the bound. 0, -2 or
    // kWorkBoundCode (the map then as it was).
    static int Smooth(int width, int height, float** map, float** weights, int passes);

    float smoothness;
};
