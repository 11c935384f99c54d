// The scene's per-part preparation and shading calls and the shadow-map update: each forwards to
// the part with the scene's viewpoint, lights and shadow settings.
#include <algorithm>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "FZLight.h"
#include "FZPart.h"
#include "FZPartShading.h"
#include "FZRowWork.h"
#include "FZScene.h"
#include "RenderRows.h"

namespace {

// Below this many canvas pixels a part's rows are too few to split among threads with profit:
// such parts are worked on side by side instead, each on one thread.
constexpr long long kSmallPart = 1 << 16;

// Runs step on parts first..count - 1 and returns the first failure in part order, 0 if none.
// Small parts run side by side; every other part runs after them, one at a time, with its own
// loops split among the threads. Parts share nothing a step writes, so the order changes no byte.
template <class Step>
int ForEachPart(FZPartList& list, int first, Step step)
try {
    auto small = [&](int i) {
        int w, h;
        list.items[i]->GetSize(w, h);
        return static_cast<long long>(w) * h < kSmallPart;
    };
    const int count = list.count;
    if (first >= count) return 0;
    long long smallPixels = 0;
    int smallParts = 0;
    for (int i = first; i < count; ++i) {
        if (!small(i)) continue;
        int w, h;
        list.items[i]->GetSize(w, h);
        smallPixels += static_cast<long long>(w) * h;
        ++smallParts;
    }
    const int threads = smallParts > 1 ? RenderThreadsFor(smallPixels) : 1;
    std::unique_ptr<int[]> codes(threads > 1 ? new (std::nothrow) int[count]() : nullptr);
    if (!codes) {
        for (int i = first; i < count; ++i) {
            const int r = step(*list.items[i]);
            if (r != 0) return r;
        }
        return 0;
    }
    ForEachIndex(first, count - 1, 1, threads, [&](int64_t at, int) {
        const int i = static_cast<int>(at);
        if (small(i)) codes[i] = step(*list.items[i]);
    });
    for (int i = first; i < count; ++i)
        if (!small(i)) codes[i] = step(*list.items[i]);
    for (int i = first; i < count; ++i)
        if (codes[i] != 0) return codes[i];
    return 0;
} catch (const std::bad_alloc&) {
    // An allocation inside one of its parallel loops failed, on whichever thread.
    return -2;
}

}  // namespace

int FZScene::PreparePart(int index)
{
    FZPart* part = GetPart(index);
    if (!part) return -11;
    return part->Prepare();
}

int FZScene::PreparePartInRect(const FRect& rect, int index)
{
    FZPart* part = GetPart(index);
    if (!part) return -11;
    return part->PrepareInRect(rect);
}

int FZScene::PrepareAllParts()
{
    if (!partList) return -11;
    return ForEachPart(*partList, 0, [](FZPart& part) { return part.Prepare(); });
}

int FZScene::ComputePartNormals(int index)
{
    FZPart* part = GetPart(index);
    if (!part) return -11;
    return part->GetImage().ComputeNormals();
}

int FZScene::ShadePart(int index)
{
    FZPart* part = GetPart(index);
    if (!part || !lightList) return -11;
    return part->Shade(viewpoint, *lightList);
}

int FZScene::ShadeAllParts()
try {
    if (!partList || !lightList) return -11;
    // Every part is set up first, then the rows of all parts are shaded side by side, one step
    // at a time: a part's rows take less than the threads' start and finish cost, so the parts
    // share each step's loop.
    const int count = partList->count;
    std::vector<FZPart::Shading> shadings;
    try {
        shadings.resize(static_cast<size_t>(count));
    } catch (...) {
        return -2;
    }
    int failure = 0, begun = 0;
    for (; begun < count; ++begun) {
        failure = shadings[static_cast<size_t>(begun)].Begin(
            *partList->items[begun], viewpoint, lightList->items, lightList->count);
        if (failure != 0) break;
    }
    // The parts before a failing one are shaded, as one at a time would have left them.
    std::vector<std::pair<int, int>> rows;  // (part, row), in part order
    try {
        for (int i = 0; i < begun; ++i)
            for (int r = 0; r < shadings[static_cast<size_t>(i)].Rows(); ++r)
                rows.emplace_back(i, r);
    } catch (...) {
        // Without room for the list, part by part.
        for (int i = 0; i < begun; ++i) {
            const int code = partList->items[i]->Shade(viewpoint, *lightList);
            if (code != 0) return code;
        }
        return failure;
    }
    long long pixels = 0;
    int widest = 0;
    for (int i = 0; i < begun; ++i) {
        const FZPart::Shading& s = shadings[static_cast<size_t>(i)];
        pixels += static_cast<long long>(s.Columns()) * s.Rows();
        widest = std::max(widest, s.Columns());
    }
    const int threads = std::min(kMostRenderThreads, RenderThreadsFor(pixels));
    const long long total = static_cast<long long>(rows.size());
    // Stopped, the shaded images are part new, part old: the caller shades them again.
    FZRowWork work(1.0, pixels);
    // A row's light and its highlight strength read only the part's heights and normals.
    ForEachIndex(0, total - 1, RowLot(widest), threads, [&](int64_t k, int) {
        FZPart::Shading& s = shadings[static_cast<size_t>(rows[static_cast<size_t>(k)].first)];
        if (!work.Count(static_cast<uint64_t>(s.LightRowWork()))) return;
        const int r = rows[static_cast<size_t>(k)].second;
        uint64_t worked = s.LightRow(r);
        if (s.HasHighlight()) worked += s.StrengthRow(r);
        work.Count(worked);
    });
    if (work.Stopped()) return work.Code();
    // Each row reads the finished strengths around it and writes only its own pixels, with a
    // scratch row per thread.
    const size_t scratchWidth = static_cast<size_t>(widest > 0 ? widest : 1);
    std::unique_ptr<unsigned char[]> scratch(
        new (std::nothrow) unsigned char[scratchWidth * static_cast<size_t>(threads)]);
    ForEachIndex(0, total - 1, RowLot(widest), threads, [&](int64_t k, int me) {
        FZPart::Shading& s = shadings[static_cast<size_t>(rows[static_cast<size_t>(k)].first)];
        if (s.HasHighlight() && work.Count(static_cast<uint64_t>(s.HighlightRowWork())))
            work.Count(s.HighlightRow(
                rows[static_cast<size_t>(k)].second,
                scratch ? scratch.get() + scratchWidth * static_cast<size_t>(me) : nullptr));
    });
    if (work.Stopped()) return work.Code();
    return failure;
} catch (const std::bad_alloc&) {
    // An allocation inside one of its parallel loops failed, on whichever thread.
    return -2;
}

int FZScene::TakeShadingOf(int first, int last, KeptShading& kept)
{
    kept.ids.clear();
    kept.parts.clear();
    const size_t count = last >= first ? static_cast<size_t>(last - first + 1) : 0;
    try {
        kept.ids.reserve(count);
        kept.parts.resize(count);
    } catch (...) {
        kept.ids.clear();
        kept.parts.clear();
        return -2;
    }
    for (int i = first; i <= last; ++i) {
        kept.ids.push_back(partList->items[i]->GetId());
        partList->items[i]->TakeShading(kept.parts[static_cast<size_t>(i - first)]);
    }
    return 0;
}

int FZScene::TakeAllShading(KeptShading& kept)
{
    return TakeShadingOf(0, partList ? partList->count - 1 : -1, kept);
}

int FZScene::TakePartShading(int index, KeptShading& kept)
{
    if (!GetPart(index)) return TakeShadingOf(0, -1, kept);
    return TakeShadingOf(index, index, kept);
}

int FZScene::PutAllShading(KeptShading& kept)
{
    int code = 0;
    const int count = partList ? partList->count : 0;
    for (int i = 0; i < count; ++i) {
        FZPart& part = *partList->items[i];
        // Parts keep their places unless the work moved them: look at the same place first.
        size_t k = static_cast<size_t>(i);
        if (k >= kept.ids.size() || kept.ids[k] != part.GetId()) {
            k = std::find(kept.ids.begin(), kept.ids.end(), part.GetId()) - kept.ids.begin();
        }
        // A part whose shading the work did not take keeps what it has.
        if (k >= kept.ids.size() || part.PutShading(kept.parts[k]) == 0) continue;
        // Whatever the work left of this part's shading goes, so that the caller finds the
        // part to shade by its missing shaded image.
        FZPart::KeptShading dropped;
        part.TakeShading(dropped);
        code = -11;
    }
    kept.ids.clear();
    kept.parts.clear();
    return code;
}

int FZScene::ShadeSelectedPart()
{
    if (selectedIndex < 0) return 0;
    FZPart* part = GetPart(selectedIndex);
    if (!part || !lightList) return -11;
    return part->Shade(viewpoint, *lightList);
}

int FZScene::UpdateShadowMaps()
{
    if (!partList || partList->count == 0) return 0;
    if (shadow.GetType() == 0) {
        partList->items[0]->SetReceiveShadow(0);
        return 0;
    }
    partList->items[0]->SetReceiveShadow(1);
    if (!lightList || lightList->count == 0 || !lightList->items[0]) return 0;
    const FZLight& light = *lightList->items[0];
    return ForEachPart(*partList, 1,
                       [&](FZPart& part) { return part.BuildShadowMap(shadow, light); });
}
