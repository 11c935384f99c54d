#include "FZEffectSandSlide.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "CountedRows.h"
#include "FAllocate.h"
#include "FMetaballField.h"
#include "FRandomTable.h"
#include "FRect.h"
#include "FZPart.h"
#include "WorkBudget.h"
#include "WorkMemory.h"

namespace {

void FillKernel(float kernel[9], float around)
{
    for (int i = 0; i < 9; ++i) kernel[i] = around;
    kernel[4] = 1.0f;
}

float ByteUnit(uchar c) { return static_cast<float>(c / 255.0); }

// The pixel's coverage smoothed once over its 3 x 3 neighbourhood inside the canvas, divided by
// the neighbours used; an uncovered pixel keeps 0. Computed where it is needed, so the pulling
// passes need no grid that could fail to be allocated halfway through.
float SmoothedCover(uchar** rates, int width, int height, int x, int y)
{
    if (!rates[y][x]) return 0.0f;
    const int y0 = std::max(y - 1, 0), y1 = std::min(y + 1, height - 1);
    const int x0 = std::max(x - 1, 0), x1 = std::min(x + 1, width - 1);
    float sum = 0.0f;
    for (int j = y0; j <= y1; ++j)
        for (int i = x0; i <= x1; ++i) sum += ByteUnit(rates[j][i]);
    const int used = (y1 - y0 + 1) * (x1 - x0 + 1);
    return used == 9 ? sum * 0.11111111f : sum / static_cast<float>(used);
}

}  // namespace

FZEffectSandSlide::FZEffectSandSlide() : grain(0.5f), iterations(1) { FillKernel(kernel, 0.125f); }

void FZEffectSandSlide::Set(float newGrain, int newIterations, const float newKernel[9])
{
    grain = newGrain;
    iterations = newIterations;
    if (newKernel) std::copy(newKernel, newKernel + 9, kernel);
}

void FZEffectSandSlide::GetKernel(float out[9]) const { std::copy(kernel, kernel + 9, out); }

void FZEffectSandSlide::SetGrainAndIterations(float newGrain, int newIterations)
{
    grain = newGrain;
    iterations = newIterations;
}

void FZEffectSandSlide::SetPositiveKernel(float newGrain, int newIterations)
{
    SetGrainAndIterations(newGrain, newIterations);
    ResetPositiveKernel();
}

void FZEffectSandSlide::SetNegativeKernel(float newGrain, int newIterations)
{
    SetGrainAndIterations(newGrain, newIterations);
    ResetNegativeKernel();
}

void FZEffectSandSlide::ResetPositiveKernel() { FillKernel(kernel, 0.125f); }

void FZEffectSandSlide::ResetNegativeKernel() { FillKernel(kernel, -0.125f); }

void FZEffectSandSlide::Reset(int newIterations)
{
    iterations = newIterations;
    Reset();
}

void FZEffectSandSlide::Reset()
{
    grain = 0.0f;
    ResetPositiveKernel();
}

int FZEffectSandSlide::Apply(FZPart& part)
{
    float** heights = part.GetZRows();
    uchar** rates = part.GetRateRows();
    if (!heights || !rates) return -11;
    if (iterations <= 0) iterations = 1;
    // Also a grain that is not a number: it would make every comparison false and hide that.
    if (!(grain > 0.0f)) grain = 0.0f;
    const float thr = grain * 0.3f;
    const float uncoveredZ = -2.0f * thr;

    int w, h;
    part.GetSize(w, h);
    if (w <= 0 || h <= 0) return 0;
    bool pulling = false;
    for (int i = 0; i < 9; ++i)
        if (i != 4 && kernel[i] < 0.0f) pulling = true;
    const float centre = kernel[4];

    const uint64_t pixels = static_cast<uint64_t>(w) * static_cast<uint64_t>(h);
    if (!FitsWorkMemory(pixels * 2u * sizeof(float))) return -2;
    // The two work grids, cleared as they are allocated (which counts itself).
    std::vector<float> move, gain;
    if (!AllocateTable(move, static_cast<size_t>(pixels)) ||
        !AllocateTable(gain, static_cast<size_t>(pixels)))
        return MemoryOrBoundCode();
    FRandomTable jitter;
    jitter.FillFloats(127, 0.0f, 1.0f);
    if (jitter.count != 127 || !jitter.values) return -2;

    // Sand moves from covered pixels to their neighbours alone: every pass works in the covered
    // box grown by one and finds the next box as it settles. The work grids are zero outside
    // that box, and are cleared there again after each pass.
    FRect box{0, 0, -1, -1};
    part.GetImage().GetBoundingRect(box);
    // A pixel of the box for the flow: a covered pixel weighs its eight neighbours.
    constexpr double kFlowNsPerPixel = 15.0;
    // A pixel of the region settled (and its grids cleared), and a row's draw of where the
    // jitter starts.
    constexpr double kSettleNsPerPixel = 2.4;
    constexpr double kRowNs = 80.0;
    for (int pass = 0; pass < iterations; ++pass) {
        const bool any = box.right >= box.left;
        const int c0 = any ? std::max(box.left - 1, 0) : 0;
        const int c1 = any ? std::min(box.right + 1, w - 1) : -1;
        const int r0 = any ? std::max(box.top - 1, 0) : 0;
        const int r1 = any ? std::min(box.bottom + 1, h - 1) : -1;

        // Flow: every height and coverage is read as it stood at the start of the pass.
        const bool flowed = ForCountedRows(
            box.top, box.bottom, box.right - box.left + 1, kFlowNsPerPixel, [&](int y0, int y1) {
                for (int y = y0; y <= y1; ++y) {
                    for (int x = box.left; x <= box.right; ++x) {
                        const uchar rate = rates[y][x];
                        if (!rate) continue;
                        const float z = heights[y][x];
                        const float r = ByteUnit(rate);
                        const size_t p = static_cast<size_t>(y) * w + x;
                        const float cover = pulling ? SmoothedCover(rates, w, h, x, y) : 1.0f;
                        for (int dy = -1; dy <= 1; ++dy) {
                            const int ny = y + dy;
                            if (ny < 0 || ny >= h) continue;
                            for (int dx = -1; dx <= 1; ++dx) {
                                const int nx = x + dx;
                                if ((dx == 0 && dy == 0) || nx < 0 || nx >= w) continue;
                                const float k = kernel[(dy + 1) * 3 + (dx + 1)];
                                const float nz = rates[ny][nx] ? heights[ny][nx] : uncoveredZ;
                                const float d = z - nz;
                                if (!(d > thr)) continue;
                                const size_t q = static_cast<size_t>(ny) * w + nx;
                                if (k > 0.0f) {
                                    const float f = k * r * d * 0.5f;
                                    if (!(f > 0.0f)) continue;
                                    move[p] -= f * centre;
                                    move[q] += f;
                                    gain[q] += k;
                                } else if (k < 0.0f) {
                                    const float f = k * r * d * 0.5f;
                                    move[p] -= f * centre;
                                    move[q] += f;
                                    if (cover < 0.9f) gain[q] += k;
                                }
                            }
                        }
                    }
                }
            });
        if (!flowed) return kWorkBoundCode;

        // Apply, with a granular jitter read from a random place in the table on every row of
        // the canvas (the rows without sand still draw theirs), in bands counted before they run.
        FRect next{0, 0, -1, -1};
        const int64_t bandRows = CountedBandRows(c1 - c0 + 1, kSettleNsPerPixel);
        for (int y0 = 0; y0 < h; y0 = static_cast<int>(std::min<int64_t>(h, y0 + bandRows))) {
            const int y1 = static_cast<int>(std::min<int64_t>(h - 1, y0 + bandRows - 1));
            const int64_t settledRows = std::max(0, std::min(y1, r1) - std::max(y0, r0) + 1);
            if (!CountWork(static_cast<uint64_t>(y1 - y0 + 1), kRowNs) ||
                !CountWork(static_cast<uint64_t>(settledRows) * static_cast<uint64_t>(c1 - c0 + 1),
                           kSettleNsPerPixel))
                return kWorkBoundCode;
            for (int y = y0; y <= y1; ++y) {
                jitter.RandomizeCursor();
                if (y < r0 || y > r1) continue;
                uchar* rateRow = rates[y];
                float* zRow = heights[y];
                for (int x = c0; x <= c1; ++x) {
                    const size_t p = static_cast<size_t>(y) * w + x;
                    const float m = move[p];
                    const float gained = gain[p];
                    move[p] = 0.0f;
                    gain[p] = 0.0f;
                    if (m == 0.0f) continue;
                    const float t = jitter.values[jitter.cursor];
                    if (++jitter.cursor >= jitter.count) jitter.cursor = 0;
                    const float g = m > 0.0f ? m + t * thr : m - t * thr;
                    if (std::fabs(g) < thr) continue;
                    const float o = ByteUnit(rateRow[x]);
                    const float total = o + gained;
                    if (total <= 0.0f) {
                        rateRow[x] = 0;
                        zRow[x] = 0.0f;
                        continue;
                    }
                    float wgt = std::min(1.0f, total);
                    const float z = zRow[x];
                    float nz = (z * o + g) / wgt;
                    if (nz < 0.0f && z >= 0.0f) {
                        nz = 0.0f;
                        wgt = 0.0f;
                    }
                    zRow[x] = nz;
                    rateRow[x] = static_cast<uchar>(static_cast<int>(wgt * 255.0f));
                }
                int first = c0;
                while (first <= c1 && !rateRow[first]) ++first;
                if (first > c1) continue;
                int last = c1;
                while (!rateRow[last]) --last;
                if (next.right < next.left) next = FRect{first, y, last, y};
                next.left = std::min(next.left, first);
                next.right = std::max(next.right, last);
                next.top = std::min(next.top, y);
                next.bottom = std::max(next.bottom, y);
            }
        }
        // With nothing left covered the later passes move nothing and only draw their rows'
        // jitter starts.
        box = next;
    }
    return 0;
}
