/*
 * Draws a single upright spike at the left edge of the sheet, as wide as the band near the top and
 * narrowing to a point near the bottom. One cross-section of shape code 9 is built first; each
 * sample then finds its place across the local width, looks up the height there and scales it by
 * that width.
 */
#include "FZFrameTest.h"

#include <algorithm>

#include "FZFrameSampling.h"
#include "FZFrameSection.h"
#include "FZPart.h"

using framegen::SampleAt;
using framegen::TruncInt;

namespace {

// What one unit of the generator's loops takes, in nanoseconds of one processor: a sample of a
// pixel of the rope (its place across the tapering band and the profile's height there), and a
// pixel visited (its samples' sum written).
constexpr double kSampleNs = 5.0;
constexpr double kPixelNs = 4.0;

}  // namespace

int FZFrameTest::Generate(FZPart& part, int band, int n)
{
    if (band <= 0) return -4;
    int W, H;
    part.GetSize(W, H);
    if (n <= 0 || W <= 0 || H <= 0) return 0;
    const int resolution = framegen::SectionResolution(band, n);
    FZFrameSection section;
    section.SetShape(9);
    // Must come before the cast to unsigned below, which would turn -1 into a huge amount of work.
    if (resolution < 0) return -2;
    if (!CountWork(static_cast<uint64_t>(resolution), framegen::kSectionNsPerCell))
        return kWorkBoundCode;
    const int code = section.BuildShape(resolution);
    if (code != 0) return code;

    const float fb = static_cast<float>(band);
    const float h = fb / 2.0f;
    const float span = static_cast<float>(H) - fb;
    // A sheet no taller than the band leaves no length to taper over, and span is a divisor below.
    if (!(span > 0.0f)) return 0;
    const int y0 = std::max(0, TruncInt(h));
    const int y1 = std::min(H - 1, TruncInt(static_cast<float>(H) - h));
    const int x1 = std::min(W, band);
    if (!framegen::PixelsWithinBound(static_cast<uint64_t>(std::max(y1 - y0 + 1, 0)) *
                                         static_cast<uint64_t>(std::max(x1, 0)),
                                     n, kSampleNs, kPixelNs))
        return kWorkBoundCode;
    for (int y = y0; y <= y1; ++y) {
        if (!framegen::CountPixels(static_cast<uint64_t>(std::max(x1, 0)), n, kSampleNs, kPixelNs))
            return kWorkBoundCode;
        for (int x = 0; x < x1; ++x) {
            int64_t hits = 0;
            float sum = 0.0f;
            for (int j = 0; j < n; ++j) {
                const float sy = SampleAt(y, j, n);
                // m is the inset on either side and o the width left. With band 20 and H 120, h =
                // 10 and span = 100, so sy = 60 gives m = 5 and o = 10: the spike covers x from 5
                // to 15.
                const float m = (sy - h) * h / span;
                const float o = fb - 2.0f * m;
                // Samples below the tip have no width left.
                if (!(o > 0.0f)) continue;
                for (int i = 0; i < n; ++i) {
                    const float t = (SampleAt(x, i, n) - m) / o;
                    float v;
                    if (section.HeightAt(t, v)) {
                        ++hits;
                        sum += 0.7f * o * v;
                    }
                }
            }
            framegen::WritePixel(part, x, y, hits, sum, n);
        }
    }
    return 0;
}
