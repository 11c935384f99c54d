// FZFrameSampling: what the frame generators share: the engine's angle constant, float-to-int
// conversions that stay defined for any float, the size of their cross-section tables and the
// rule that turns the hits of a pixel's n x n samples into its coverage and height.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "ClampedInt.h"
#include "FZPart.h"
#include "WorkCount.h"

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

// What building a cross-section takes for each cell of its resolution, in nanoseconds of one
// processor: its outline's points, their turn and fit, and the table of its envelope.
constexpr double kSectionNsPerCell = 40.0;
// What turning a built cross-section takes, in nanoseconds of one processor (measured by turning
// sections of 31 to 14151 points): each of its points turned and its segment drawn into the
// envelope's table again, each cell of the table cleared and raised, and the turn's own start.
constexpr double kTurnPointNs = 10.5;
constexpr double kTurnCellNs = 1.1;
constexpr double kTurnStartNs = 225.0;

// What one turn of section takes, in nanoseconds (a turn is the unit its loops count).
template <class Section>
double TurnNs(const Section& section)
{
    return kTurnStartNs + kTurnPointNs * std::max(section.GetPointCount(), 0) +
           kTurnCellNs * std::max(section.GetTableSize(), 0);
}

// a x b, held at the largest count instead of wrapping (the sub-pixel count has no upper end).
inline uint64_t Times(uint64_t a, uint64_t b)
{
    if (a != 0 && b > UINT64_MAX / a) return UINT64_MAX;
    return a * b;
}

// Counts a stretch of pixels the generator is about to visit, n x n samples each at sampleNs
// and the pixel's own write at pixelNs; false once the work is stopped.
inline bool CountPixels(uint64_t pixels, int n, double sampleNs, double pixelNs)
{
    const uint64_t side = static_cast<uint64_t>(std::max(n, 0));
    return CountWork(Times(pixels, Times(side, side)), sampleNs) && CountWork(pixels, pixelNs);
}

// For a generator whose visits are known before it samples: true when pixels visited, n x n samples
// each at sampleNs and the write at pixelNs, and extraNs besides are within the bound; false, with
// the scope marked refused, when they are not, so that a frame too large is refused at once
// (WorkWithinBound).
inline bool PixelsWithinBound(uint64_t pixels, int n, double sampleNs, double pixelNs,
                              double extraNs = 0.0)
{
    const double side = static_cast<double>(std::max(n, 0));
    const double ns = static_cast<double>(pixels) * (side * side * sampleNs + pixelNs) + extraNs;
    return WorkWithinBound(static_cast<uint64_t>(std::min(ns, 9e18)), 1.0);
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
