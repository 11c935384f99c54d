#include "FZEffectPutOn.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

#include "FAllocate.h"
#include "FFloatImage.h"
#include "FRect.h"
#include "FZPart.h"
#include "FZScene.h"
#include "WorkBudget.h"

namespace {
// What one counted unit of this file's loops takes, in nanoseconds of one processor.
constexpr double kWorkNsPerUnit = 8.0;
}  // namespace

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
    if (!CountPasses(*part, static_cast<uint64_t>(passes) * 2 + 2, kWorkNsPerUnit)) return kWorkBoundCode;
    if (passes > 0) {
        std::vector<float> weight;
        std::vector<float*> weightRows;
        if (!AllocateTable(weight, count) || !AllocateTable(weightRows, static_cast<size_t>(h)))
            return -2;
        for (int y = 0; y < h; ++y) {
            weightRows[y] = weight.data() + static_cast<size_t>(y) * w;
            for (int x = 0; x < w; ++x)
                weightRows[y][x] = static_cast<float>(rates[y][x] / 255.0);
        }
        FFloatImage map(w, h, underRows.data());
        const int code = map.WeightedSmooth(passes, weightRows.data());
        if (code != 0) return code;
    }

    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) zs[y][x] += underRows[y][x];
    return 0;
}
