#include "WorkBudget.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

#include "FMetaballField.h"
#include "FZPart.h"

uint64_t GridBytes(int width, int height, uint64_t bytesPerPixel)
{
    if (width <= 0 || height <= 0) return 0;
    const uint64_t pixels = static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
    if (bytesPerPixel != 0 && pixels > std::numeric_limits<uint64_t>::max() / bytesPerPixel)
        return std::numeric_limits<uint64_t>::max();
    return pixels * bytesPerPixel;
}

uint64_t AddBytes(uint64_t a, uint64_t b)
{
    return a > std::numeric_limits<uint64_t>::max() - b ? std::numeric_limits<uint64_t>::max()
                                                         : a + b;
}

uint64_t PartCopyBytes(const FZPart& part)
{
    int w, h;
    part.GetSize(w, h);
    // Coverage 1, height 4, packed normal 6, colour 3 bytes, plus the row tables.
    return AddBytes(GridBytes(w, h, 14), GridBytes(1, h > 0 ? h : 0, 4 * sizeof(void*)));
}

bool FitsWorkBudget(uint64_t bytes) { return bytes <= FMetaballField::GetMemoryBudget(); }

int CopyPartForWork(const FZPart& source, FZPart& copy)
{
    copy.Free();
    copy = source;
    int w, h, cw, ch;
    source.GetSize(w, h);
    copy.GetSize(cw, ch);
    if (w <= 0 || h <= 0) return 0;
    if (cw != w || ch != h) return -2;
    if (source.GetRateRows() && !copy.GetRateRows()) return -2;
    if (source.GetZRows() && !copy.GetZRows()) return -2;
    if (source.GetColorRows() && !copy.GetColorRows()) return -2;
    // A copy never carries normals; a part is expected to have the table, so the copy gets one
    // (its contents are computed by the next preparation).
    if (source.GetImage().GetNormalRows()) {
        if (copy.image.AllocateNormals() != 0) return -2;
        // Zeroed, so that a part that takes these pixels over holds defined bytes until its
        // next preparation computes the normals.
        int16_t** normals = copy.image.GetNormalRows();
        for (int y = 0; y < h; ++y)
            std::memset(normals[y], 0, sizeof(int16_t) * 3u * static_cast<size_t>(w));
    }
    return 0;
}

void AdoptPartPixels(FZPart& part, FZPart& built)
{
    part.image.Swap(built.image);
    std::swap(part.colorRows, built.colorRows);
    std::swap(part.colorData, built.colorData);
}

namespace {

std::atomic<uint64_t> g_work{0};
// The bound the count is held to inside a scope; 0 outside every scope (nothing held).
std::atomic<uint64_t> g_heldTo{0};
std::atomic<uint64_t> g_bound{kRequestWorkBound};
std::atomic<bool> g_inScope{false};
// The bound the last scope held the count to, and what was counted after the count had passed
// it: a loop that stops at once adds nothing more.
std::atomic<uint64_t> g_lastHeldTo{0};
std::atomic<uint64_t> g_afterBound{0};

}  // namespace

FBoundedWork::FBoundedWork(uint64_t unitCost)
{
    bool expected = false;
    armed = g_inScope.compare_exchange_strong(expected, true);
    if (!armed) return;
    g_work.store(0, std::memory_order_relaxed);
    const uint64_t heldTo = g_bound.load(std::memory_order_relaxed) / std::max<uint64_t>(unitCost, 1);
    g_heldTo.store(std::max<uint64_t>(heldTo, 1), std::memory_order_relaxed);
    g_lastHeldTo.store(std::max<uint64_t>(heldTo, 1), std::memory_order_relaxed);
    g_afterBound.store(0, std::memory_order_relaxed);
}

uint64_t WorkUnitCost(const char* requestKey)
{
    struct Cost {
        const char* key;
        uint64_t cost;
    };
    // The slowest time a unit took among each request's extremes on a busy machine, over four
    // nanoseconds, rounded up to a power of two.
    static const Cost kCosts[] = {
        {"baloon", 1},
        {"twist", 1},
        {"sand_slide", 1},
        {"gradation", 1},
        {"outline_reshape_fatten", 1},
        {"outline_reshape_thin", 1},
        {"outline_reshape_jag", 1},
        {"puton", 2},
        {"outline_bokasi", 2},
        {"outline_extract", 2},
        {"outline_reshape_round", 2},
        {"convex", 2},
        {"outline3d", 4},
        {"zarazara", 4},
        {"cell_pattern", 8},
        {"bar", 8},
        {"motion_blur", 8},
        {"net", 8},
        {"projection", 8},
        {"density_pattern", 8},
        {"tile", 8},
        {"stripe", 8},
        {"dekoboko", 16},
        {"frame", 16},
        {"affin", 16},
        {"metaball", 16},
        {"perspective", 16},
        {"sphere_block", 16},
        {"polygon", 16},
    };
    constexpr uint64_t kUnlisted = 16;
    if (!requestKey) return kUnlisted;
    for (const Cost& c : kCosts)
        if (std::strcmp(c.key, requestKey) == 0) return c.cost;
    return kUnlisted;
}

FBoundedWork::~FBoundedWork()
{
    if (!armed) return;
    g_heldTo.store(0, std::memory_order_relaxed);
    g_inScope.store(false);
}

bool WorkPastBound()
{
    const uint64_t heldTo = g_heldTo.load(std::memory_order_relaxed);
    return heldTo != 0 && g_work.load(std::memory_order_relaxed) > heldTo;
}

uint64_t SetWorkBoundForTests(uint64_t bound)
{
    return g_bound.exchange(bound == 0 ? kRequestWorkBound : bound);
}

uint64_t GetWorkBound() { return g_bound.load(std::memory_order_relaxed); }

bool CountWork(uint64_t operations)
{
    // Saturating, so that a count of an extreme stretch cannot wrap back under the bound.
    uint64_t now = g_work.load(std::memory_order_relaxed), next;
    do {
        next = AddBytes(now, operations);
    } while (!g_work.compare_exchange_weak(now, next, std::memory_order_relaxed));
    const uint64_t heldTo = g_heldTo.load(std::memory_order_relaxed);
    if (heldTo != 0 && now > heldTo) g_afterBound.fetch_add(operations, std::memory_order_relaxed);
    return heldTo == 0 || next <= heldTo;
}

uint64_t GetHeldWorkBound() { return g_lastHeldTo.load(std::memory_order_relaxed); }

uint64_t GetWorkAfterBound() { return g_afterBound.load(std::memory_order_relaxed); }

uint64_t BoxPixels(int width, int height, double x0, double y0, double x1, double y1)
{
    if (width <= 0 || height <= 0 || !(x0 <= x1) || !(y0 <= y1)) return 0;
    const double c0 = std::max(0.0, std::floor(x0)), c1 = std::min(width - 1.0, std::floor(x1));
    const double r0 = std::max(0.0, std::floor(y0)), r1 = std::min(height - 1.0, std::floor(y1));
    if (c0 > c1 || r0 > r1) return 0;
    return static_cast<uint64_t>(c1 - c0 + 1) * static_cast<uint64_t>(r1 - r0 + 1);
}

bool CountPasses(const FZPart& part, uint64_t passes)
{
    int w, h;
    part.GetSize(w, h);
    return CountWork(GridBytes(w, h, passes));
}

uint64_t GetWorkCount() { return g_work.load(std::memory_order_relaxed); }

void ResetWorkCount() { g_work.store(0, std::memory_order_relaxed); }
