/*
 * Fills a table with noise or a sine and reads it back between samples. Each builder goes through
 * Create, which drops the old samples first, and then writes every entry, since Create leaves them
 * uninitialised. BuildFractal lays down its anchors and then fills the gaps from coarse to fine,
 * so later levels rest on earlier ones.
 */
#include "FSampledCurve.h"

#include <cmath>

#include "FAllocate.h"
#include "FRandom.h"

namespace {

constexpr double kPi = 3.141759;  // the engine's pi
// Compared for exact equality, so an anchor with this very value would count as unfilled.
constexpr float kUnset = -1e10f;  // marks a sample the displacement has not reached yet

}  // namespace

void FSampledCurve::Free()
{
    samples.reset();
    count = 0;
}

int FSampledCurve::Create(int n)
{
    Free();
    if (n < 1) return -4;
    samples = NewTableForOverwrite<float>(static_cast<size_t>(n));
    if (!samples) return -2;
    // Set only once the memory exists, so a count above 0 guarantees samples; the readers and
    // loops rely on that.
    count = n;
    return 0;
}

float FSampledCurve::GetValue(float position) const
{
    if (count < 1) return 0.0f;
    // Written so that NaN takes the first branch.
    if (!(position > 0.0f)) return samples[0];
    if (position >= static_cast<float>(count)) return samples[count - 1];
    int i = static_cast<int>(position);
    if (i > count - 1) i = count - 1;
    // From count - 1 up to count both neighbours are the last sample, so the curve is flat there:
    // with 4 samples, position 3.6 reads sample 3.
    const int i1 = i + 1 < count ? i + 1 : count - 1;
    return samples[i] + (samples[i1] - samples[i]) * (position - static_cast<float>(i));
}

float FSampledCurve::GetMax() const
{
    float m = -1e10f;
    for (int i = 0; i < count; ++i)
        if (samples[i] > m) m = samples[i];
    return m;
}

float FSampledCurve::GetMin() const
{
    float m = 1e10f;
    for (int i = 0; i < count; ++i)
        if (samples[i] < m) m = samples[i];
    return m;
}

void FSampledCurve::Normalize(float lo, float hi)
{
    const float mn = GetMin(), mx = GetMax();
    // A constant curve would divide by zero below.
    if (mx == mn) {
        for (int i = 0; i < count; ++i) samples[i] = (lo + hi) * 0.5f;
        return;
    }
    // The extremes were taken before the loop because it overwrites the samples. From 2..6 onto
    // [0, 1], 3 becomes 0.25.
    for (int i = 0; i < count; ++i) samples[i] = (samples[i] - mn) * (hi - lo) / (mx - mn) + lo;
}

int FSampledCurve::BuildRandom(int n, float lo, float hi)
{
    return BuildRandomSeeded(n, lo, hi, -1);
}

int FSampledCurve::BuildRandomSeeded(int n, float lo, float hi, int seed)
{
    const int code = Create(n);
    if (code != 0) return code;
    FRandom random;
    if (seed >= 0) random.SetSeed(seed);
    for (int i = 0; i < count; ++i) samples[i] = random.GetFloat(lo, hi);
    return 0;
}

int FSampledCurve::BuildSine(int n, int periods, float offset, float amplitude)
{
    if (n < 2 || periods < 1) return -4;
    const int code = Create(n);
    if (code != 0) return code;
    // Samples per period: n = 9 with 2 periods gives 4, so sample 1 is a peak for a positive
    // amplitude and samples 0, 4 and 8 lie at about the offset.
    const float step = static_cast<float>(n - 1) / static_cast<float>(periods);
    for (int i = 0; i < count; ++i) {
        const double phase = 2.0 * static_cast<double>(static_cast<float>(i) / step) * kPi;
        samples[i] = static_cast<float>(std::sin(phase) * amplitude + offset);
    }
    return 0;
}

int FSampledCurve::BuildFractal(int n, float lo, float hi, int anchorCount, const int* positions,
                                const float* values)
{
    // All arguments are checked before Create, so a call refused with -4 leaves the old curve
    // intact.
    if (n < 1 || anchorCount < 0 || (anchorCount > 0 && (!positions || !values))) return -4;
    bool first = false, last = false;
    for (int k = 0; k < anchorCount; ++k) {
        if (positions[k] < 0 || positions[k] >= n) return -4;
        if (positions[k] == 0) first = true;
        if (positions[k] == n - 1) last = true;
    }
    if (!first || !last) return -4;
    const int code = Create(n);
    if (code != 0) return code;
    for (int i = 0; i < count; ++i) samples[i] = kUnset;
    // If a position occurs twice, the later value wins.
    for (int k = 0; k < anchorCount; ++k) samples[positions[k]] = values[k];

    FRandom random;
    // For n = 9 the steps are 4, 2 and 1: first sample 4 is filled, then 2 and 6, then the odd
    // ones. The last level visits every index below n - 1, so none stays unset.
    int step = (n - 1) / 2;
    while (step >= 1) {
        for (int index = 0; index < n - 1; index += step) {
            if (samples[index] != kUnset) continue;
            const float r = random.GetFloat(lo, hi);
            // Index 0 is anchored, so index - step never falls below it; the last level may
            // reach past the end when (n - 1) is not a power of two times the step. On such sizes
            // a neighbour may not be filled yet: the nearest filled sample beyond it stands in
            // (both ends are, so one is always found).
            int left = index - step, right = index + step < n - 1 ? index + step : n - 1;
            while (samples[left] == kUnset) --left;
            while (samples[right] == kUnset) ++right;
            // For n = 7 the steps are 3 and 1: at index 1 the right neighbour 2 is still unset, so
            // sample 3 is used with sample 0.
            samples[index] = (samples[left] + samples[right]) * 0.5f + r;
        }
        step /= 2;
        // The range shrinks only if another level follows: [-1, 1] becomes [-0.5, 0.5], then
        // [-0.25, 0.25].
        if (step >= 1) {
            lo *= 0.5f;
            hi *= 0.5f;
        }
    }
    return 0;
}

int FSampledCurve::BuildFractalEnds(int n, float lo, float hi, float first, float last)
{
    const int positions[2] = {0, n - 1};
    const float values[2] = {first, last};
    return BuildFractal(n, lo, hi, 2, positions, values);
}
