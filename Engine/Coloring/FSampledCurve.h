// FSampledCurve: a 1-D table of float samples, sample i sitting at position i, read with linear
// interpolation. The density pattern fills it with uniform noise, midpoint-displacement noise or a
// sine and reads its random and jagged colour bands from it. Owns its samples; each build
// replaces them. The random builds reseed the deliverable's one generator from the clock first.
#pragma once

#include <memory>

class FSampledCurve {
public:
    FSampledCurve() = default;
    ~FSampledCurve() = default;
    FSampledCurve(const FSampledCurve&) = delete;
    FSampledCurve& operator=(const FSampledCurve&) = delete;

    // Deletes the samples; count 0.
    void Free();
    // n uninitialised samples. 0; -4 for n < 1 (the old samples are gone); -2 without memory.
    int Create(int n);

    int GetCount() const { return count; }
    // No bounds check.
    float GetAt(int index) const { return samples[index]; }
    // Linear between neighbouring samples; at or below 0 (and for NaN) the first sample, at or
    // beyond the count the last. 0 for an empty curve.
    float GetValue(float position) const;
    // The largest sample (-1e10 when empty) and the smallest (1e10 when empty).
    float GetMax() const;
    float GetMin() const;
    // Maps the samples linearly onto [lo, hi]; a constant curve becomes (lo + hi) / 2.
    void Normalize(float lo, float hi);

    // n uniform values in [lo, hi] in index order, after a clock reseed. 0 or Create's code.
    int BuildRandom(int n, float lo, float hi);
    // As BuildRandom; a seed >= 0 reseeds again with that value after the clock.
    int BuildRandomSeeded(int n, float lo, float hi, int seed);
    // sin(2 (i / step) pi) x amplitude + offset with step = (n - 1) / periods. 0, Create's code,
    // or -4 for fewer than 2 samples or fewer than one period.
    int BuildSine(int n, int periods, float offset, float amplitude);
    // Midpoint displacement between anchors: every sample not anchored is the mean of its
    // neighbours one step away plus a uniform draw in [lo, hi], steps halving from (n - 1) / 2
    // down to 1, the range halving with them. Both ends must be anchored (the levels read one
    // step to each side); -4 otherwise, or for an anchor outside the table; 0 or Create's code.
    int BuildFractal(int n, float lo, float hi, int anchorCount, const int* positions,
                     const float* values);
    // BuildFractal with the two anchors sample 0 = first and sample n - 1 = last.
    int BuildFractalEnds(int n, float lo, float hi, float first, float last);

private:
    int count = 0;
    std::unique_ptr<float[]> samples;
};
