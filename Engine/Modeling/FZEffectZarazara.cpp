#include "FZEffectZarazara.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>

#include "CountedRows.h"
#include "FAllocate.h"
#include "FFloatImage.h"
#include "FRandom.h"
#include "FRect.h"
#include "FZPart.h"
#include "WorkBudget.h"

namespace {

// Fills the block [x0, x0 + bw) x [y0, y0 + bh) of the grid, clipped to it.
void FillBlock(std::vector<float*>& rows, int cols, int x0, int y0, int64_t bw, int64_t bh,
               float value)
{
    const int rowCount = static_cast<int>(rows.size());
    if (x0 >= cols || y0 >= rowCount || x0 < 0 || y0 < 0) return;
    const int x1 = static_cast<int>(std::min<int64_t>(cols, x0 + bw));
    const int y1 = static_cast<int>(std::min<int64_t>(rowCount, y0 + bh));
    for (int y = y0; y < y1; ++y) std::fill(rows[y] + x0, rows[y] + x1, value);
}

// The run lengths of the streak patterns, 2G to 6G, held within an int.
int RunLimit(int64_t value) { return static_cast<int>(std::min<int64_t>(value, INT_MAX)); }

}  // namespace

FZEffectZarazara::FZEffectZarazara()
    : pattern(0), amplitude(0.4f), normalWeight(1), brightnessWeight(0), grain(1)
{
}

int FZEffectZarazara::Apply(FZPart& part)
{
    int w, h;
    part.GetSize(w, h);
    return ApplyInRect(part, FRect{0, 0, w - 1, h - 1});
}

int FZEffectZarazara::ApplyInRect(FZPart& part, const FRect& rect)
{
    uchar** rates = part.GetRateRows();
    float** zs = part.GetZRows();
    if (!rates || !zs) return -11;
    int w, h;
    part.GetSize(w, h);
    FRect r = rect;
    if (w <= 0 || h <= 0 || !r.IntersectBounds(0, 0, w - 1, h - 1)) return 0;
    const int cols = r.right - r.left + 1, rowCount = r.bottom - r.top + 1;
    // A pixel of the rectangle: the grid filled with the grains (its fresh table's zeroing
    // counts itself), counted a row or column of grains at a time before it is filled.
    constexpr double kGrainNsPerPixel = 3.5;

    const int G = grain > 0 ? grain : 1;
    const float hi = amplitude * 0.5f * static_cast<float>(G) * 1.5f;
    const float lo = -hi;
    FRandom random;

    // The grid, its row table and the smoothing's scratch copy.
    const uint64_t gridBytes = GridBytes(cols, rowCount, sizeof(float));
    if (!FitsWorkBudget(AddBytes(AddBytes(gridBytes, gridBytes),
                                 GridBytes(1, rowCount, sizeof(void*)))))
        return -2;
    std::vector<float> grid;
    std::vector<float*> rows;
    if (!AllocateTable(grid, static_cast<size_t>(cols) * static_cast<size_t>(rowCount)) ||
        !AllocateTable(rows, static_cast<size_t>(rowCount)))
        return MemoryOrBoundCode();
    for (int y = 0; y < rowCount; ++y) rows[y] = grid.data() + static_cast<size_t>(y) * cols;
    if (normalWeight) {
        const int code = part.GetImage().ComputeNormals();
        if (code != 0) return code;
    }

    const int64_t g = G;
    // A row (or, across, a column) of grains `across` pixels deep.
    auto grains = [&](int64_t across, int64_t along) {
        return CountWork(static_cast<uint64_t>(across) * static_cast<uint64_t>(along),
                         kGrainNsPerPixel);
    };
    switch (pattern) {
        case 0:
            for (int64_t y = 0; y < rowCount; y += g) {
                if (!grains(std::min(g, rowCount - y), cols)) return kWorkBoundCode;
                for (int64_t x = 0; x < cols; x += g)
                    FillBlock(rows, cols, static_cast<int>(x), static_cast<int>(y), g, g,
                              random.GetFloat(lo, hi));
            }
            break;
        case 1:
            for (int64_t y = 0; y < rowCount; y += g) {
                if (!grains(std::min(g, rowCount - y), cols)) return kWorkBoundCode;
                for (int64_t x = 0; x < cols;) {
                    const int run = random.GetInt(RunLimit(2 * g), RunLimit(6 * g));
                    FillBlock(rows, cols, static_cast<int>(x), static_cast<int>(y), run, g,
                              random.GetFloat(lo, hi));
                    x += run;
                }
            }
            break;
        case 2:
            for (int64_t x = 0; x < cols; x += g) {
                if (!grains(std::min(g, static_cast<int64_t>(cols) - x), rowCount))
                    return kWorkBoundCode;
                for (int64_t y = 0; y < rowCount;) {
                    const int run = random.GetInt(RunLimit(2 * g), RunLimit(6 * g));
                    FillBlock(rows, cols, static_cast<int>(x), static_cast<int>(y), g, run,
                              random.GetFloat(lo, hi));
                    y += run;
                }
            }
            break;
        case 3: {
            // Each block draws a sunken and a raised grain; the raised one lands in the block
            // below and to the right, where the next row of blocks covers it again.
            const int64_t b = 3 * g;
            for (int64_t y = 0; y < rowCount; y += b) {
                if (!grains(std::min(b, rowCount - y), cols)) return kWorkBoundCode;
                for (int64_t x = 0; x < cols; x += b) {
                    const float sunken = random.GetFloat(lo, 0.0f);
                    const float raised = random.GetFloat(0.0f, hi);
                    FillBlock(rows, cols, static_cast<int>(x), static_cast<int>(y), b, b, sunken);
                    if (x + b < cols && y + b < rowCount)
                        FillBlock(rows, cols, static_cast<int>(x + b), static_cast<int>(y + b), b,
                                  b, raised);
                }
            }
            break;
        }
        default:
            break;  // an unknown pattern keeps the zero grid and so changes nothing
    }
    if (G >= 2 && pattern >= 0 && pattern <= 3) {
        // The grain has no upper end: its passes smooth the grid a band of rows at a time, each
        // band counted by its taps (and the pass's copy by its bytes) before it runs.
        FFloatImage image(cols, rowCount, rows.data());
        // A tap of a smoothing pass: nine a pixel.
        constexpr double kSmoothNsPerTap = 1.0;
        image.CountTaps(kSmoothNsPerTap);
        const int code = image.Smooth(G - 1);
        if (code != 0) return code;
    }

    // A pixel of the rectangle: on a covered one its grain, weighed, added to its height.
    constexpr double kAddNsPerPixel = 2.3;
    uchar** colours = part.GetColorRows();
    const bool added = ForCountedRows(r.top, r.bottom, cols, kAddNsPerPixel, [&](int y0, int y1) {
        for (int y = y0; y <= y1; ++y) {
            const int16_t* normals = normalWeight ? part.GetImage().GetNormalRow(y) : nullptr;
            for (int x = r.left; x <= r.right; ++x) {
                if (!rates[y][x]) continue;
                float v = rows[y - r.top][x - r.left];
                if (brightnessWeight && colours) {
                    const uchar* c = colours[y] + 3 * x;
                    v *= static_cast<float>(c[0] + c[1] + c[2]) * 0.0013071896f;
                }
                if (normals) v *= static_cast<float>(normals[3 * x + 2]) / 30000.0f;
                zs[y][x] += v;
            }
        }
    });
    return added ? 0 : kWorkBoundCode;
}
