#include "FZFramePicture.h"

#include <algorithm>
#include <cmath>

#include "FZFrameSampling.h"
#include "FZFrameSection.h"
#include "FZPart.h"

using framegen::kPi;
using framegen::SampleAt;
using framegen::TruncInt;

namespace {

// What one unit of the generator's loops takes, in nanoseconds of one processor (measured with
// bench/ExtremeRequestBench): a sample of a pixel of the band (its distance from the nearest
// edge and the profile's height there), and a pixel visited (its samples' sum written).
constexpr double kSampleNs = 4.0;
constexpr double kPixelNs = 4.0;

}  // namespace

FZFramePicture::FZFramePicture() = default;

void FZFramePicture::SetTilt(float degrees)
{
    if (degrees > 89.0f)
        degrees = 89.0f;
    else if (degrees < -89.0f)
        degrees = -89.0f;
    tilt = degrees;
}

int FZFramePicture::Generate(FZPart& part, int band, int n)
{
    int W, H;
    part.GetSize(W, H);
    if (band <= 0 || n <= 0 || W <= 0 || H <= 0) return 0;
    const float b = std::min(static_cast<float>(std::min(W, H)) / 2.0f, static_cast<float>(band));
    if (!(b > 0.0f)) return 0;

    const float s = std::tan(std::fabs(tilt) * kPi / 180.0f) * (1.0f - innerRim - outerRim);
    const float high = 0.2f + s, low = 0.2f;
    const float xs[4] = {0.0f, innerRim, 1.0f - outerRim, 1.0f};
    const float ys[4] = {0.0f, tilt >= 0.0f ? low : high, tilt >= 0.0f ? high : low, 0.0f};
    const int resolution = framegen::SectionResolution(band, n);
    FZFrameSection section;
    if (resolution < 0) return -2;
    if (!CountWork(static_cast<uint64_t>(resolution), framegen::kSectionNsPerCell))
        return kWorkBoundCode;
    if (section.SetPoints(resolution, 4, xs, ys) != 0) return -2;
    const float* table = section.GetTable();
    const int N = section.GetTableSize();

    // A row visits the band on both sides of the opening, or the whole row above and below it.
    const bool opening = band <= W - band - 1;
    const float fW = static_cast<float>(W), fH = static_cast<float>(H);
    {
        const uint64_t innerRows = static_cast<uint64_t>(std::max(0, H - 2 * band));
        const uint64_t pixels =
            innerRows * (opening ? 2 * static_cast<uint64_t>(band) : static_cast<uint64_t>(W)) +
            (static_cast<uint64_t>(H) - innerRows) * static_cast<uint64_t>(W);
        if (!framegen::PixelsWithinBound(pixels, n, kSampleNs, kPixelNs)) return kWorkBoundCode;
    }
    for (int y = 0; y < H; ++y) {
        const bool innerRow = y >= band && y <= H - band - 1;
        const uint64_t visited =
            innerRow && opening ? 2 * static_cast<uint64_t>(band) : static_cast<uint64_t>(W);
        if (!framegen::CountPixels(visited, n, kSampleNs, kPixelNs)) return kWorkBoundCode;
        for (int x = 0; x < W; ++x) {
            if (innerRow && x >= band && x <= W - band - 1) {
                x = W - band - 1;
                continue;
            }
            float sum = 0.0f;
            for (int j = 0; j < n; ++j) {
                const float sy = SampleAt(y, j, n);
                for (int i = 0; i < n; ++i) {
                    const float sx = SampleAt(x, i, n);
                    const float e = std::min(std::min(sx, fW - sx), std::min(sy, fH - sy));
                    const float q = (b - e) / b;
                    if (q >= 0.0f && q <= 1.0f) {
                        const float v =
                            table[std::min(TruncInt(static_cast<float>(N) * q), N - 1)];
                        // every sample counts; a cell that no segment reached is flat
                        if (v != FZFrameSection::kEmpty) sum += b * v;
                    }
                }
            }
            framegen::WritePixel(part, x, y, static_cast<int64_t>(n) * n, sum, n);
        }
    }
    return 0;
}
