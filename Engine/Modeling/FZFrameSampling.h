// FZFrameSampling: what the frame generators share: the engine's angle constant, float-to-int
// conversions that stay defined for any float, the size of their cross-section tables and the
// rule that turns the hits of a pixel's n x n samples into its coverage and height.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "ClampedInt.h"
#include "FZPart.h"

namespace framegen {

constexpr float kPi = 3.141759f;
constexpr float kHalfPi = 1.5708795f;

// Truncation toward zero; NaN becomes 0 and values beyond the int range are held at its ends,
// since settings are not bounded above and a float may be anything.
inline int TruncInt(float v) { return std::isnan(v) ? 0 : ClampedInt(v); }

inline float Frac(float v) { return v - std::floor(v); }

// The resolution band x n x 3 at which the generators build their cross-sections; -1 when it
// does not fit an int (the section then refuses the work like any other oversized table).
inline int SectionResolution(int band, int n)
{
    const int64_t r = static_cast<int64_t>(band) * static_cast<int64_t>(n) * 3;
    return r > 2147483647 ? -1 : static_cast<int>(r);
}

// Writes one pixel from its samples: coverage trunc(hits / n^2 x 255), height the mean of the
// hits; a pixel without hits is left as it is. A pixel hit by every sample is fully covered:
// for some n the single-precision quotient lands just below 1 and would give 254.
inline void WritePixel(FZPart& part, int x, int y, int64_t hits, float sum, int n)
{
    if (hits <= 0) return;
    const float nn = static_cast<float>(n) * static_cast<float>(n);
    int rate = 255;
    if (static_cast<float>(hits) < nn)
        rate = std::clamp(TruncInt(static_cast<float>(hits) * (1.0f / nn) * 255.0f), 0, 255);
    part.GetRateRows()[y][x] = static_cast<uchar>(rate);
    part.GetZRows()[y][x] = sum / static_cast<float>(hits);
}

// The sample positions of a pixel along one axis: pixel + (i + 0.5) / n.
inline float SampleAt(int pixel, int i, int n)
{
    return static_cast<float>(pixel) + (static_cast<float>(i) + 0.5f) / static_cast<float>(n);
}

}  // namespace framegen
