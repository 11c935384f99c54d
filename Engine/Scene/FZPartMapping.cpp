// Image mapping onto a part's colours and the draping that re-spaces them along the relief.
#include "FZPart.h"

#include "CountedRows.h"
#include "FAllocate.h"
#include "FFloatImage.h"
#include "FZMapping.h"
#include "WorkCount.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

int FZPart::ApplyMapping(const FRect& rect, const FZMapping& mapping)
{
    const int64_t cols = static_cast<int64_t>(rect.right) - rect.left + 1;
    const int64_t rows = static_cast<int64_t>(rect.bottom) - rect.top + 1;
    if (cols <= 0 || rows <= 0) return -11;
    if (!mapping.GetImage() || mapping.GetImage()->GetWidth() <= 0 ||
        mapping.GetImage()->GetHeight() <= 0)
        return -11;
    if (cols > INT32_MAX / 3 || rows > INT32_MAX) return -2;
    // What a pixel of the rectangle's colour takes copied into the part, in nanoseconds of one
    // processor (with its colour and coverage made, seven bytes of fresh memory that the tables
    // count as they are cleared, some 12), counted a band of rows at a time: on a large part the
    // buffers are as large as the part, and made or copied at once they would hold the program up.
    constexpr double kCopyPixelNs = 5.0;
    const int c = static_cast<int>(cols), r = static_cast<int>(rows);
    const size_t pixels = static_cast<size_t>(c) * static_cast<size_t>(r);
    const std::unique_ptr<uchar[]> colours = NewTable<uchar>(3u * pixels);
    if (!colours) return MemoryOrBoundCode();
    const std::unique_ptr<float[]> coverage = NewTable<float>(pixels);
    if (!coverage) return MemoryOrBoundCode();
    if (!colorRows && AllocateColorRows() != 0) return -2;
    std::vector<uchar*> colourRows;
    std::vector<float*> coverageRows;
    try {
        colourRows.resize(static_cast<size_t>(r));
        coverageRows.resize(static_cast<size_t>(r));
    } catch (const std::bad_alloc&) {
        return -2;
    }
    for (int y = 0; y < r; ++y) {
        colourRows[y] = colours.get() + static_cast<size_t>(y) * c * 3u;
        coverageRows[y] = coverage.get() + static_cast<size_t>(y) * c;
    }
    const int code = mapping.Map(c, r, colourRows.data(), coverageRows.data());
    if (code != 0) return code;
    int w, h;
    image.GetSize(w, h);
    // Only the part of the rectangle that lies on the canvas is written (and counted).
    FRect on = rect;
    if (!on.IntersectBounds(0, 0, w - 1, h - 1)) return 0;
    const int onWidth = on.right - on.left + 1;
    // Once begun the copy runs to its end, so that a stop never leaves the part half mapped; the
    // stop is seen by the work's next count.
    ForCountedRows(
        on.top, on.bottom, onWidth, kCopyPixelNs,
        [&](int y0, int y1) {
            for (int y = y0; y <= y1; ++y)
                std::memcpy(colorRows[y] + 3 * on.left,
                            colourRows[y - rect.top] + 3 * (on.left - rect.left),
                            3u * static_cast<size_t>(onWidth));
        },
        true);
    return 0;
}

namespace {

// Arc-length positions of the pixels of one line (a row or a column) of n pixels: uncovered
// pixels sit at their centres, each run of covered pixels is spaced by the length of the surface
// over it, scaled back to the run's width, then blended with the straight centres by amount.
void LinePositions(int n, const uchar* rate, const float* z, float amount, float* pos,
                   float* length)
{
    int a = 0;
    while (a < n) {
        if (!rate[a]) {
            pos[a] = static_cast<float>(a) + 0.5f;
            ++a;
            continue;
        }
        int b = a;
        while (b + 1 < n && rate[b + 1]) ++b;
        float end;
        if (a == b) {
            length[a] = static_cast<float>(std::sqrt(0.5));
            end = length[a];
        } else {
            double d = static_cast<double>(z[a + 1] - z[a]) * 0.5;
            length[a] = static_cast<float>(std::sqrt(d * d + 0.5));
            for (int x = a + 1; x <= b; ++x) {
                const double step = static_cast<double>(z[x] - z[x - 1]);
                length[x] = static_cast<float>(length[x - 1] + std::sqrt(step * step + 1.0));
            }
            d = static_cast<double>(z[b] - z[b - 1]) * 0.5;
            end = static_cast<float>(std::sqrt(d * d + 0.5));
        }
        const float total = length[b] + end;
        const float k = static_cast<float>(b - a + 1) / total;
        for (int x = a; x <= b; ++x) pos[x] = k * length[x] + static_cast<float>(a);
        a = b + 1;
    }
    for (int x = 0; x < n; ++x) {
        const float centre = static_cast<float>(x) + 0.5f;
        pos[x] = (pos[x] - centre) * amount + centre;
    }
}

// Resamples one line of colours (stride bytes between pixels) so that pixel c takes the
// area-weighted mean of the source stretch from the midpoint before its position to the one
// after it. source is a copy of the line, three bytes per pixel; a pixel whose stretch is empty
// keeps the colour that line holds.
void ResampleLine(int n, const float* pos, const uchar* source, uchar* line)
{
    float prev = 0.0f;
    for (int c = 0; c < n; ++c) {
        const float end = c == n - 1 ? static_cast<float>(n)
                                     : std::min(static_cast<float>(n), (pos[c] + pos[c + 1]) * 0.5f);
        if (prev < end) {
            int sum[3] = {0, 0, 0};
            const int last = end + 1.0f >= static_cast<float>(n) ? n - 1
                                                                  : static_cast<int>(end + 1.0f);
            for (int s = std::max(0, static_cast<int>(prev)); s <= last; ++s) {
                const float overlap = std::min(static_cast<float>(s + 1), end) -
                                      std::max(static_cast<float>(s), prev);
                if (!(overlap > 0.0f)) continue;
                for (int k = 0; k < 3; ++k)
                    sum[k] = static_cast<int>(static_cast<float>(sum[k]) +
                                              static_cast<float>(source[3 * s + k]) * overlap);
            }
            uchar* out = line + 3 * c;
            const float span = end - prev;
            for (int k = 0; k < 3; ++k)
                out[k] = static_cast<uchar>(
                    std::clamp(static_cast<int>(static_cast<float>(sum[k]) / span), 0, 255));
        }
        prev = end;
    }
}

}  // namespace

int FZPart::DrapeColors(float xAmount, float yAmount)
{
    // What the draping's loops take, in nanoseconds of one processor (measured with
    // bench/ExtremeRequestBench): a pixel of the two position fields made (fresh memory), a
    // pixel of a line's positions along the relief (a row's or a column's), a pixel of one
    // smoothing pass of a field, and a pixel of a line's colours resampled. Every line is
    // counted before it is done, and every smoothing pass.
    constexpr double kFieldPixelNs = 7.0;
    constexpr double kPositionPixelNs = 12.0;
    constexpr double kSmoothPixelNs = 12.0;
    constexpr double kResamplePixelNs = 20.0;
    constexpr int kSmoothPasses = 20;
    if (xAmount == 0.0f && yAmount == 0.0f) return 0;
    uchar** rates = image.GetRateRows();
    float** heights = image.GetZRows();
    if (!rates || !heights || !colorRows) return 0;
    float lowest, highest;
    if (image.GetZRange(lowest, highest) != 0 || highest - lowest < 0.1f) return 0;
    int w, h;
    image.GetSize(w, h);
    const size_t W = static_cast<size_t>(w), H = static_cast<size_t>(h);
    const int longest = std::max(w, h);
    if (!CountGrid(w, h, 2, kFieldPixelNs)) return kWorkBoundCode;

    std::vector<float> fieldX, fieldY, lineZ, linePos, lineLength;
    std::vector<float*> rowsX, rowsY;
    std::vector<uchar> lineRate, lineColour, lineOut;
    try {
        fieldX.resize(W * H);
        fieldY.resize(W * H);
        rowsX.resize(H);
        rowsY.resize(H);
        lineZ.resize(static_cast<size_t>(longest));
        linePos.resize(static_cast<size_t>(longest));
        lineLength.resize(static_cast<size_t>(longest));
        lineRate.resize(static_cast<size_t>(longest));
        lineColour.resize(static_cast<size_t>(longest) * 3u);
        lineOut.resize(static_cast<size_t>(longest) * 3u);
    } catch (const std::bad_alloc&) {
        return -2;
    }
    for (int y = 0; y < h; ++y) {
        rowsX[y] = fieldX.data() + W * static_cast<size_t>(y);
        rowsY[y] = fieldY.data() + W * static_cast<size_t>(y);
    }

    // The field smoothed pass by pass, each pass counted before it runs.
    auto smooth = [&](float** rows) {
        FFloatImage view(w, h, rows);
        for (int pass = 0; pass < kSmoothPasses; ++pass) {
            if (!CountGrid(w, h, 1, kSmoothPixelNs)) return kWorkBoundCode;
            if (view.Smooth(1) != 0) return -2;
        }
        return 0;
    };

    // Positions along the rows (straight ones cost a write a pixel).
    const double rowNs = xAmount > 0.0f ? kPositionPixelNs : 1.0;
    const double columnNs = yAmount > 0.0f ? kPositionPixelNs : 1.0;
    for (int y = 0; y < h; ++y) {
        if (!CountWork(W, rowNs)) return kWorkBoundCode;
        if (xAmount > 0.0f) {
            LinePositions(w, rates[y], heights[y], xAmount, rowsX[y], lineLength.data());
        } else {
            for (int x = 0; x < w; ++x) rowsX[y][x] = static_cast<float>(x) + 0.5f;
        }
    }
    if (xAmount > 0.0f) {
        const int code = smooth(rowsX.data());
        if (code != 0) return code;
    }
    // Positions along the columns.
    for (int x = 0; x < w; ++x) {
        if (!CountWork(H, columnNs)) return kWorkBoundCode;
        if (yAmount > 0.0f) {
            for (int y = 0; y < h; ++y) {
                lineRate[y] = rates[y][x];
                lineZ[y] = heights[y][x];
            }
            LinePositions(h, lineRate.data(), lineZ.data(), yAmount, linePos.data(),
                          lineLength.data());
            for (int y = 0; y < h; ++y) rowsY[y][x] = linePos[y];
        } else {
            for (int y = 0; y < h; ++y) rowsY[y][x] = static_cast<float>(y) + 0.5f;
        }
    }
    if (yAmount > 0.0f) {
        const int code = smooth(rowsY.data());
        if (code != 0) return code;
    }

    for (int y = 0; y < h; ++y) {
        if (!CountWork(W, kResamplePixelNs)) return kWorkBoundCode;
        std::memcpy(lineColour.data(), colorRows[y], 3u * W);
        ResampleLine(w, rowsX[y], lineColour.data(), colorRows[y]);
    }
    for (int x = 0; x < w; ++x) {
        if (!CountWork(H, kResamplePixelNs)) return kWorkBoundCode;
        for (int y = 0; y < h; ++y) {
            std::memcpy(lineColour.data() + 3 * y, colorRows[y] + 3 * x, 3);
            linePos[y] = rowsY[y][x];
        }
        std::memcpy(lineOut.data(), lineColour.data(), 3u * H);
        ResampleLine(h, linePos.data(), lineColour.data(), lineOut.data());
        for (int y = 0; y < h; ++y) std::memcpy(colorRows[y] + 3 * x, lineOut.data() + 3 * y, 3);
    }
    return 0;
}
