// FZEffectSandSlide: the sand-slide effect, a plain parameter record. Apply lets a part's surface
// settle like sand: where a pixel stands higher than a neighbour by more than a threshold, part of
// the difference slides over, weighted per direction by a 3 x 3 kernel (negative weights pull
// material up instead); material sliding over the outline widens the part. A little jitter from a
// clock-seeded table keeps the slopes granular. The caller grows the canvas by one pixel toward
// every side whose kernel weights are positive (GetKernel) before applying it. Owns nothing.
#pragma once

class FZPart;

class FZEffectSandSlide {
public:
    FZEffectSandSlide();

    // All stored unchecked (a null kernel leaves the kernel as it is); Apply corrects the grain
    // and the pass count in the record.
    void Set(float newGrain, int newIterations, const float newKernel[9]);
    void GetKernel(float out[9]) const;
    void SetGrainAndIterations(float newGrain, int newIterations);
    // Both store the grain and pass count with the pushing (0.125 around) or the pulling
    // (-0.125 around) kernel, centre 1.
    void SetPositiveKernel(float newGrain, int newIterations);
    void SetNegativeKernel(float newGrain, int newIterations);
    void ResetPositiveKernel();
    void ResetNegativeKernel();
    // Grain 0 and the pushing kernel; the first also stores the pass count.
    void Reset(int newIterations);
    void Reset();

    // 0; -11 without height rows; -2 when the work grids or the jitter table cannot be had or would
    // exceed the work budget. Every allocation happens before the first pass, so a failure leaves
    // the part unchanged; kWorkBoundCode when the work is stopped (WorkCount.h), counted before
    // each band of rows (the part half done).
    int Apply(FZPart& part);

    float grain;
    int iterations;
    float kernel[9];
};
