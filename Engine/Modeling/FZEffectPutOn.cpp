#include "FZEffectPutOn.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "CountedRows.h"
#include "FAllocate.h"
#include "FRect.h"
#include "FZPart.h"
#include "FZRowWork.h"
#include "FZScene.h"
#include "RenderRows.h"
#include "WorkBudget.h"

namespace {

constexpr float kUnset = -1000000.0f;

// What the loops cost, in nanoseconds of one processor, measured with bench/ExtremeRequestBench:
// a pixel of the canvas set up in the under-map and the marks of what is still to be found, then
// settled and the heights raised by the map at the end; a pixel of a part below where it meets
// this one; a pixel of the smoothing's box set up (its weights, the sum of its weights and the
// map copied in and back); a pixel of a pass of the smoothing, one with covered neighbours.
constexpr double kMapNsPerPixel = 1.5;
constexpr double kBelowNsPerPixel = 2.0;
constexpr double kBoxNsPerPixel = 6.0;
constexpr double kPassNsPerPixel = 3.0;
// The memory's page: a row of the smoothing's three planes wider than two of them touches two
// at its ends in each.
constexpr double kPageBytes = 4096.0;

}  // namespace

int FZEffectPutOn::Smooth(int width, int height, float** map, float** weights, int passes)
{
    if (passes <= 0 || width <= 0 || height <= 0) return 0;
    // The map and the weights with a pixel of zeros around them, so that every pixel takes
    // nine terms: one outside adds a zero to sums that are never a negative zero, which leaves
    // every bit as the sums of the terms inside alone.
    const int stride = width + 2;
    const size_t plane = static_cast<size_t>(stride) * static_cast<size_t>(height + 2);
    const uint64_t bytes = AddBytes(GridBytes(stride, height + 2, 3 * sizeof(float)),
                                    GridBytes(width, height, sizeof(float)));
    if (!FitsWorkBudget(bytes)) return -2;
    std::unique_ptr<float[]> values[2] = {NewTableForOverwrite<float>(plane),
                                          NewTableForOverwrite<float>(plane)};
    std::unique_ptr<float[]> weight = NewTableForOverwrite<float>(plane);
    std::unique_ptr<float[]> total = NewTableForOverwrite<float>(size_t(width) * height);
    if (!values[0] || !values[1] || !weight || !total) return -2;
    auto at = [stride](int x, int y) { return static_cast<size_t>(y + 1) * stride + (x + 1); };
    // The border of zeros; the rest is written before it is read. Its left and right pixels
    // are written row by row with the rows copied in: in fresh planes each is a page of its
    // own to hand over, as costly as a row's pixels on a part a few thousand wide.
    float* const planes[3] = {values[0].get(), values[1].get(), weight.get()};
    for (float* p : planes) {
        std::fill(p, p + stride, 0.0f);
        std::fill(p + plane - stride, p + plane, 0.0f);
    }
    const double borderBytes =
        3.0 * std::min(2.0 * kPageBytes, static_cast<double>(stride) * sizeof(float));
    const double rowNs = static_cast<double>(width) * kBoxNsPerPixel +
                         borderBytes * FreshNsPerByte(plane * sizeof(float));
    // The rows each with a weighed neighbour, the only ones a pass can change.
    std::vector<uint8_t> live;
    if (!AllocateTable(live, static_cast<size_t>(height))) return MemoryOrBoundCode();
    const int threads = FZRowWork::SharingThreads(static_cast<long long>(width) * height);
    if (!ForCountedRows(0, height - 1, 1, rowNs, [&](int y0, int y1) {
            for (int y = y0; y <= y1; ++y) {
                for (float* p : planes) p[at(-1, y)] = p[at(width, y)] = 0.0f;
                std::memcpy(values[0].get() + at(0, y), map[y], sizeof(float) * width);
                std::memcpy(weight.get() + at(0, y), weights[y], sizeof(float) * width);
            }
        }))
        return kWorkBoundCode;
    // The sum of a pixel's weights is the same in every pass: in the pass's own order, once.
    uint64_t livePixels = 0;
    if (!ForCountedRows(0, height - 1, width, kBoxNsPerPixel, [&](int y0, int y1) {
            for (int y = y0; y <= y1; ++y) {
                const float* w0 = weight.get() + at(-1, y - 1);
                const float* w1 = weight.get() + at(-1, y);
                const float* w2 = weight.get() + at(-1, y + 1);
                float* t = total.get() + size_t(y) * width;
                bool any = false;
                for (int x = 0; x < width; ++x) {
                    float sum = 0.0f;
                    sum += w0[x];
                    sum += w0[x + 1];
                    sum += w0[x + 2];
                    sum += w1[x];
                    sum += w1[x + 1];
                    sum += w1[x + 2];
                    sum += w2[x];
                    sum += w2[x + 1];
                    sum += w2[x + 2];
                    t[x] = sum;
                    any = any || sum != 0.0f;
                }
                live[y] = any ? 1 : 0;
                livePixels += any ? static_cast<uint64_t>(width) : 0;
            }
        }))
        return kWorkBoundCode;
    // The whole smoothing is known now: past the bound it is refused at once.
    if (!WorkWithinBound(livePixels * static_cast<uint64_t>(passes), kPassNsPerPixel / threads))
        return kWorkBoundCode;
    int from = 0;
    for (int pass = 0; pass < passes; ++pass) {
        const float* in = values[from].get();
        float* out = values[1 - from].get();
        // Each pass reads the map as the pass before left it and writes the other plane, the
        // rows side by side, in bands each counted before it runs.
        if (!CountSharedWork(livePixels, kPassNsPerPixel, threads)) return kWorkBoundCode;
        ForEachRow(0, height - 1, width, [&](int y) {
            float* dst = out + at(0, y);
            if (!live[y]) {
                std::fill(dst, dst + width, 0.0f);
                return;
            }
            const float* w0 = weight.get() + at(-1, y - 1);
            const float* w1 = weight.get() + at(-1, y);
            const float* w2 = weight.get() + at(-1, y + 1);
            const float* c0 = in + at(-1, y - 1);
            const float* c1 = in + at(-1, y);
            const float* c2 = in + at(-1, y + 1);
            const float* t = total.get() + size_t(y) * width;
            for (int x = 0; x < width; ++x) {
                float sum = 0.0f;
                sum += w0[x] * c0[x];
                sum += w0[x + 1] * c0[x + 1];
                sum += w0[x + 2] * c0[x + 2];
                sum += w1[x] * c1[x];
                sum += w1[x + 1] * c1[x + 1];
                sum += w1[x + 2] * c1[x + 2];
                sum += w2[x] * c2[x];
                sum += w2[x + 1] * c2[x + 1];
                sum += w2[x + 2] * c2[x + 2];
                // Weights that cancel out (or are all 0) leave nothing to average.
                dst[x] = t[x] == 0.0f ? 0.0f : sum / t[x];
            }
        });
        from = 1 - from;
    }
    if (!ForCountedRows(0, height - 1, width, kBoxNsPerPixel, [&](int y0, int y1) {
            for (int y = y0; y <= y1; ++y)
                std::memcpy(map[y], values[from].get() + at(0, y), sizeof(float) * width);
        }))
        return kWorkBoundCode;
    // A large plane's memory takes a while to hand back: one at a time, the program's hook
    // given its turn after each.
    for (std::unique_ptr<float[]>* table : {&values[0], &values[1], &weight, &total}) {
        table->reset();
        PollWork();
    }
    return 0;
}

FZEffectPutOn::FZEffectPutOn() : smoothness(0.1f) {}

int FZEffectPutOn::Apply(int partIndex, FZScene& scene)
{
    if (partIndex == 0) return -1;
    if (partIndex < 0 || partIndex >= scene.GetPartCount()) return -11;
    FZPart* part = scene.GetPart(partIndex);
    if (!part) return -11;
    int w, h;
    part->GetSize(w, h);
    uchar** rates = part->GetRateRows();
    float** zs = part->GetZRows();
    if (w <= 0 || h <= 0 || !rates || !zs) return -11;

    // The under-map, its row table and the marks of what is still to be found; the smoothing's
    // planes and sums.
    const uint64_t grid = AddBytes(GridBytes(w, h, sizeof(float)), GridBytes(1, h, sizeof(void*)));
    if (!FitsWorkBudget(AddBytes(AddBytes(grid, grid), AddBytes(grid, grid)))) return -2;
    const size_t count = static_cast<size_t>(w) * static_cast<size_t>(h);
    std::unique_ptr<float[]> under = NewTableForOverwrite<float>(count);
    std::unique_ptr<unsigned char[]> pending = NewTableForOverwrite<unsigned char>(count);
    std::vector<float*> underRows;
    if (!under || !pending || !AllocateTable(underRows, static_cast<size_t>(h))) return MemoryOrBoundCode();
    for (int y = 0; y < h; ++y) underRows[y] = under.get() + static_cast<size_t>(y) * w;
    if (!ForCountedRows(0, h - 1, w, kMapNsPerPixel, [&](int y0, int y1) {
            for (int y = y0; y <= y1; ++y)
                for (int x = 0; x < w; ++x) {
                    const bool covered = rates[y][x] != 0;
                    underRows[y][x] = covered ? kUnset : 0.0f;
                    pending[static_cast<size_t>(y) * w + x] = covered ? 1 : 0;
                }
        }))
        return kWorkBoundCode;

    int left, top;
    part->GetPos(left, top);
    const FRect own{left, top, left + w - 1, top + h - 1};
    for (int index = partIndex - 1; index >= 0; --index) {
        const FZPart* below = scene.GetPart(index);
        if (!below) continue;
        int bl, bt, bw, bh;
        below->GetPos(bl, bt);
        below->GetSize(bw, bh);
        uchar** belowRates = below->GetRateRows();
        float** belowZ = below->GetZRows();
        if (bw <= 0 || bh <= 0 || !belowRates || !belowZ) continue;
        FRect common{bl, bt, bl + bw - 1, bt + bh - 1};
        if (!common.Intersect(own)) continue;
        if (!ForCountedRows(common.top, common.bottom, common.right - common.left + 1,
                            kBelowNsPerPixel, [&](int y0, int y1) {
                                for (int sy = y0; sy <= y1; ++sy) {
                                    const int y = sy - top, by = sy - bt;
                                    for (int sx = common.left; sx <= common.right; ++sx) {
                                        const int x = sx - left, bx = sx - bl;
                                        unsigned char& waiting =
                                            pending[static_cast<size_t>(y) * w + x];
                                        if (!waiting || !belowRates[by][bx]) continue;
                                        underRows[y][x] = belowZ[by][bx];
                                        waiting = 0;
                                    }
                                }
                            }))
            return kWorkBoundCode;
    }
    if (!ForCountedRows(0, h - 1, w, kMapNsPerPixel, [&](int y0, int y1) {
            for (size_t i = static_cast<size_t>(y0) * w; i < static_cast<size_t>(y1 + 1) * w; ++i)
                if (pending[i]) under[i] = 0.0f;
        }))
        return kWorkBoundCode;
    pending.reset();

    // The pass count of a smoothness beyond any canvas is capped where it can still be counted.
    const double wanted = std::min(w, h) * static_cast<double>(smoothness) * 0.5;
    int passes = wanted >= 1.0 ? static_cast<int>(std::min(wanted, static_cast<double>(INT_MAX)))
                               : 0;
    if (passes == 0 && smoothness > 0.0f) passes = 1;
    FRect box;
    if (passes > 0 && part->GetImage().GetBoundingRect(box)) {
        // The weights are the coverage: nothing reaches a pixel without a covered neighbour,
        // and such a pixel's map stays 0. The smoothing therefore works in the covered box
        // grown by one, which holds every value it could change and all it reads.
        const int x0 = std::max(box.left - 1, 0), x1 = std::min(box.right + 1, w - 1);
        const int y0 = std::max(box.top - 1, 0), y1 = std::min(box.bottom + 1, h - 1);
        const int bw = x1 - x0 + 1, bh = y1 - y0 + 1;
        std::unique_ptr<float[]> weight =
            NewTableForOverwrite<float>(static_cast<size_t>(bw) * static_cast<size_t>(bh));
        std::vector<float*> weightRows, mapRows;
        if (!weight || !AllocateTable(weightRows, static_cast<size_t>(bh)) ||
            !AllocateTable(mapRows, static_cast<size_t>(bh)))
            return -2;
        if (!ForCountedRows(0, bh - 1, bw, kMapNsPerPixel, [&](int r0, int r1) {
                for (int y = r0; y <= r1; ++y) {
                    weightRows[y] = weight.get() + static_cast<size_t>(y) * bw;
                    mapRows[y] = underRows[y0 + y] + x0;
                    for (int x = 0; x < bw; ++x)
                        weightRows[y][x] = static_cast<float>(rates[y0 + y][x0 + x] / 255.0);
                }
            }))
            return kWorkBoundCode;
        const int code = Smooth(bw, bh, mapRows.data(), weightRows.data(), passes);
        if (code != 0) return code;
        weight.reset();
        PollWork();
    }

    // Counted whole before the heights change: once begun, it is finished.
    if (!CountGrid(w, h, 1, kMapNsPerPixel)) return kWorkBoundCode;
    const int64_t bandRows = CountedBandRows(w, kMapNsPerPixel);
    for (int y0 = 0; y0 < h; y0 += static_cast<int>(bandRows)) {
        PollWork();
        const int y1 = static_cast<int>(std::min<int64_t>(h - 1, y0 + bandRows - 1));
        for (int y = y0; y <= y1; ++y)
            for (int x = 0; x < w; ++x) zs[y][x] += underRows[y][x];
    }
    under.reset();
    PollWork();
    return 0;
}
