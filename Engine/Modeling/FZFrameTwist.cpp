#include "FZFrameTwist.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "FAllocate.h"
#include "FMetaballField.h"
#include "FZFrameSampling.h"
#include "FZFrameSection.h"
#include "FZPart.h"
#include "WorkMemory.h"

using framegen::Frac;
using framegen::SampleAt;
using framegen::TruncInt;

namespace {

// What one unit of the generator's loops takes, in nanoseconds of one processor (measured with
// bench/ExtremeRequestBench): a sample of a corner's pixel (its distance from the corner's centre
// and the section's height there) and a corner's pixel written; a sample of an edge's pixel (the
// height alone, the section being turned once for each sub-column) and an edge's pixel written,
// down a column of the part (across its rows: the top and bottom edges) or along a row (the left
// and right edges); and a cell of an edge line's sums cleared.
constexpr double kCornerSampleNs = 7.0;
constexpr double kCornerPixelNs = 4.0;
constexpr double kEdgeSampleNs = 4.5;
constexpr double kColumnPixelNs = 60.0;
constexpr double kRowPixelNs = 4.0;
constexpr double kClearNs = 0.5;

}  // namespace

FZFrameTwist::FZFrameTwist() = default;

void FZFrameTwist::SetShape(int value)
{
    if (value == 4 || value == 9 || value == 10 || value == 11) shape = value;
}

int FZFrameTwist::Generate(FZPart& part, int band, int n)
{
    int W, H;
    part.GetSize(W, H);
    if (band <= 0 || n <= 0 || W <= 0 || H <= 0) return 0;

    FZFrameSection section;
    section.SetShape(shape);
    const int resolution = framegen::SectionResolution(band, n);
    if (resolution < 0) return -2;
    if (!CountWork(static_cast<uint64_t>(resolution), framegen::kSectionNsPerCell))
        return kWorkBoundCode;
    int code = section.BuildShape(resolution);
    if (code != 0) return code;
    section.NormalizeRadius();

    // The section looks the same after 1/symmetry of a turn; the rounded square starts at 45
    // degrees so that it shows a corner, not a face, at the band's edges.
    int symmetry = 2;
    float offset = 0.0f;
    if (shape == 9) {
        symmetry = 12;
    } else if (shape == 10) {
        symmetry = 4;
        offset = 0.125f;
    }

    const int side = std::min(W, H);
    const float b = std::min(static_cast<float>(side) / 2.0f, static_cast<float>(band));
    if (!(b > 0.0f)) return 0;
    int r = TruncInt(static_cast<float>(band) * cornerRound);
    if (r >= side / 2) r = side / 2;
    r = std::max(r, 0);
    const int R = b > static_cast<float>(r) ? TruncInt(b) : r;

    const float P = std::max(b, static_cast<float>(band) * wavelength);
    const float fs = static_cast<float>(symmetry);
    auto turnLength = [&](int length) {
        const float span = static_cast<float>(length - 2 * R);
        const int k = std::max(1, TruncInt(fs * span / P + 0.5f));
        return std::max(1.0f, fs * span / static_cast<float>(k));
    };
    const float Tw = turnLength(W), Th = turnLength(H);

    // The strips along the edges: R deep on the first side, the band deep on the second. A
    // corner radius beyond the band makes R the deeper one, so the work rows are sized for
    // whichever is larger.
    const int y0 = std::clamp(TruncInt(static_cast<float>(H) - b), 0, H);
    const int x0 = std::clamp(TruncInt(static_cast<float>(W) - b), 0, W);
    const int firstRows = std::min(R, H), firstCols = std::min(R, W);
    const int depth = std::max({firstRows, H - y0, firstCols, W - x0, 1});
    const uint64_t bytes = static_cast<uint64_t>(depth) * (sizeof(int64_t) + sizeof(float));
    std::vector<int64_t> hits;
    std::vector<float> sums;
    if (!FitsWorkMemory(bytes) ||
        !AllocateTable(hits, static_cast<size_t>(depth)) ||
        !AllocateTable(sums, static_cast<size_t>(depth)))
        return -2;

    const float fW = static_cast<float>(W), fH = static_cast<float>(H);
    const float fr = static_cast<float>(r), fR = static_cast<float>(R);
    const float ringStart = fr - b;
    auto sampleAt = [&](float q, int64_t& hitCount, float& sum) {
        float v;
        if (q >= 0.0f && q <= 1.0f && section.HeightAt(q, v)) {
            ++hitCount;
            sum += b * v;
        }
    };

    // Corners, all with the starting rotation.
    section.Rotate(offset * 360.0f);
    struct Corner {
        int colLo, colHi, rowLo, rowHi;
        float cx, cy, boxX0, boxX1, boxY0, boxY1;
    };
    const Corner corners[4] = {
        {0, R - 1, 0, R - 1, fr, fr, 0.0f, fr, 0.0f, fr},
        {W - R, W - 1, 0, R - 1, fW - fr, fr, fW - fr, fW, 0.0f, fr},
        {0, R - 1, H - R, H - 1, fr, fH - fr, 0.0f, fr, fH - fr, fH},
        {W - R, W - 1, H - R, H - 1, fW - fr, fH - fr, fW - fr, fW, fH - fr, fH},
    };
    for (const Corner& c : corners) {
        const int cornerColumns = std::min(W - 1, c.colHi) - std::max(0, c.colLo) + 1;
        for (int y = std::max(0, c.rowLo); y <= std::min(H - 1, c.rowHi); ++y) {
            if (!framegen::CountPixels(static_cast<uint64_t>(std::max(cornerColumns, 0)), n,
                                       kCornerSampleNs, kCornerPixelNs))
                return kWorkBoundCode;
            for (int x = std::max(0, c.colLo); x <= std::min(W - 1, c.colHi); ++x) {
                int64_t count = 0;
                float sum = 0.0f;
                for (int j = 0; j < n; ++j) {
                    const float sy = SampleAt(y, j, n);
                    for (int i = 0; i < n; ++i) {
                        const float sx = SampleAt(x, i, n);
                        float q;
                        if (sx >= c.boxX0 && sx <= c.boxX1 && sy >= c.boxY0 && sy <= c.boxY1) {
                            const float dx = sx - c.cx, dy = sy - c.cy;
                            q = (std::sqrt(dx * dx + dy * dy) - ringStart) / b;
                        } else {
                            q = std::min(std::min(sx, fW - sx), std::min(sy, fH - sy)) / b;
                        }
                        sampleAt(q, count, sum);
                    }
                }
                framegen::WritePixel(part, x, y, count, sum, n);
            }
        }
    }

    // The angle of the section at distance t along an edge whose straight part runs from R to
    // length - R; outside that the corners' rotation holds.
    auto turnAngle = [&](float along, float t, int length, float turn) {
        if (along < fR || along > static_cast<float>(length) - fR) return offset * 360.0f;
        return (Frac(t / turn) + offset) * 360.0f;
    };

    // A column (or row) of an edge: n sub-columns, each turning the section once and sampling
    // every pixel of the strip n times.
    const double turnNs = framegen::TurnNs(section);
    auto countLine = [&](int pixels, double pixelNs) {
        return framegen::CountPixels(static_cast<uint64_t>(pixels), n, kEdgeSampleNs, pixelNs) &&
               CountWork(static_cast<uint64_t>(n), turnNs) &&
               CountWork(2 * static_cast<uint64_t>(depth), kClearNs);
    };

    // Top and bottom edges: one sub-column at a time, so the section turns once per sub-column.
    for (int strip = 0; strip < 2; ++strip) {
        const int rowLo = strip == 0 ? 0 : y0;
        const int rowHi = strip == 0 ? firstRows - 1 : H - 1;
        if (rowHi < rowLo) continue;
        for (int x = R; x <= W - R - 1; ++x) {
            if (!countLine(rowHi - rowLo + 1, kColumnPixelNs)) return kWorkBoundCode;
            std::fill(hits.begin(), hits.end(), 0);
            std::fill(sums.begin(), sums.end(), 0.0f);
            for (int i = 0; i < n; ++i) {
                const float sx = SampleAt(x, i, n);
                const float t = strip == 0 ? sx - fR : (fW - fR - 1.0f) - sx;
                section.Rotate(turnAngle(sx, t, W, Tw));
                for (int y = rowLo; y <= rowHi; ++y) {
                    const size_t k = static_cast<size_t>(y - rowLo);
                    for (int j = 0; j < n; ++j) {
                        const float sy = SampleAt(y, j, n);
                        const float q = strip == 0 ? (b - sy) / b
                                                   : (sy - static_cast<float>(y0)) / b;
                        sampleAt(q, hits[k], sums[k]);
                    }
                }
            }
            for (int y = rowLo; y <= rowHi; ++y) {
                const size_t k = static_cast<size_t>(y - rowLo);
                framegen::WritePixel(part, x, y, hits[k], sums[k], n);
            }
        }
    }

    // Left and right edges, the same with the axes exchanged.
    for (int strip = 0; strip < 2; ++strip) {
        const int colLo = strip == 0 ? 0 : x0;
        const int colHi = strip == 0 ? firstCols - 1 : W - 1;
        if (colHi < colLo) continue;
        for (int y = R; y <= H - R - 1; ++y) {
            if (!countLine(colHi - colLo + 1, kRowPixelNs)) return kWorkBoundCode;
            std::fill(hits.begin(), hits.end(), 0);
            std::fill(sums.begin(), sums.end(), 0.0f);
            for (int j = 0; j < n; ++j) {
                const float sy = SampleAt(y, j, n);
                const float t = strip == 0 ? sy - fR : (fH - fR - 1.0f) - sy;
                section.Rotate(turnAngle(sy, t, H, Th));
                for (int x = colLo; x <= colHi; ++x) {
                    const size_t k = static_cast<size_t>(x - colLo);
                    for (int i = 0; i < n; ++i) {
                        const float sx = SampleAt(x, i, n);
                        const float q = strip == 0 ? sx / b
                                                   : (b - (sx - static_cast<float>(x0))) / b;
                        sampleAt(q, hits[k], sums[k]);
                    }
                }
            }
            for (int x = colLo; x <= colHi; ++x) {
                const size_t k = static_cast<size_t>(x - colLo);
                framegen::WritePixel(part, x, y, hits[k], sums[k], n);
            }
        }
    }
    return 0;
}
