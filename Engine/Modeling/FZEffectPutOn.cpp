#include "FZEffectPutOn.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

#include "CountedRows.h"
#include "FAllocate.h"
#include "FFloatImage.h"
#include "FRect.h"
#include "FZPart.h"
#include "FZScene.h"
#include "WorkBudget.h"

namespace {

constexpr float kUnset = -1000000.0f;

}  // namespace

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

    // The under-map, its row table, and the smoothing's weight grid with its own scratch.
    const uint64_t grid = AddBytes(GridBytes(w, h, sizeof(float)), GridBytes(1, h, sizeof(void*)));
    if (!FitsWorkBudget(AddBytes(AddBytes(grid, grid), grid))) return -2;
    std::vector<float> under;
    std::vector<float*> underRows;
    std::vector<unsigned char> pending;
    const size_t count = static_cast<size_t>(w) * static_cast<size_t>(h);
    // A pixel of the canvas: the under-map and the marks of what is still to be found, set up
    // and (after the parts below) settled, and the heights raised by the map at the end; the
    // map and the marks are fresh tables.
    constexpr double kMapNsPerPixel = 3.0;
    if (!CountGrid(w, h, 1, kMapNsPerPixel) || !CountFreshTable(GridBytes(w, h, sizeof(float))) ||
        !CountFreshTable(GridBytes(w, h, 1)))
        return kWorkBoundCode;
    if (!AllocateTable(under, count) || !AllocateTable(underRows, static_cast<size_t>(h)) ||
        !AllocateTable(pending, count))
        return -2;
    for (int y = 0; y < h; ++y) {
        underRows[y] = under.data() + static_cast<size_t>(y) * w;
        for (int x = 0; x < w; ++x) {
            const bool covered = rates[y][x] != 0;
            underRows[y][x] = covered ? kUnset : 0.0f;
            pending[static_cast<size_t>(y) * w + x] = covered ? 1 : 0;
        }
    }

    int left, top;
    part->GetPos(left, top);
    const FRect own{left, top, left + w - 1, top + h - 1};
    // A pixel of a part below where it meets this one.
    constexpr double kBelowNsPerPixel = 2.0;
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
        if (!CountGrid(common.right - common.left + 1, common.bottom - common.top + 1, 1,
                       kBelowNsPerPixel))
            return kWorkBoundCode;
        for (int sy = common.top; sy <= common.bottom; ++sy) {
            const int y = sy - top, by = sy - bt;
            for (int sx = common.left; sx <= common.right; ++sx) {
                const int x = sx - left, bx = sx - bl;
                unsigned char& waiting = pending[static_cast<size_t>(y) * w + x];
                if (!waiting || !belowRates[by][bx]) continue;
                underRows[y][x] = belowZ[by][bx];
                waiting = 0;
            }
        }
    }
    for (size_t i = 0; i < count; ++i)
        if (pending[i]) under[i] = 0.0f;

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
        // A pixel of the box's weights, set from the coverage in a fresh table.
        constexpr double kWeightNsPerPixel = 2.0;
        if (!CountGrid(bw, bh, 1, kWeightNsPerPixel) ||
            !CountFreshTable(GridBytes(bw, bh, sizeof(float))))
            return kWorkBoundCode;
        std::vector<float> weight;
        std::vector<float*> weightRows, mapRows;
        if (!AllocateTable(weight, static_cast<size_t>(bw) * static_cast<size_t>(bh)) ||
            !AllocateTable(weightRows, static_cast<size_t>(bh)) ||
            !AllocateTable(mapRows, static_cast<size_t>(bh)))
            return -2;
        for (int y = 0; y < bh; ++y) {
            weightRows[y] = weight.data() + static_cast<size_t>(y) * bw;
            mapRows[y] = underRows[y0 + y] + x0;
            for (int x = 0; x < bw; ++x)
                weightRows[y][x] = static_cast<float>(rates[y0 + y][x0 + x] / 255.0);
        }
        // The smoothing counts its passes itself.
        FFloatImage map(bw, bh, mapRows.data());
        const int code = map.WeightedSmooth(passes, weightRows.data());
        if (code != 0) return code;
    }

    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) zs[y][x] += underRows[y][x];
    return 0;
}
