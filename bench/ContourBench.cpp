// Contour extraction on 2048 x 2048 coverage grids: one large disc, rows of text-like strokes, and
// smooth noise blobs with holes. Reports the time per grid pixel ("time_per_pixel", seconds) and
// the outlines and points produced. Each build allocates about 2 bytes of scratch per pixel
// (classes and corner marks); where the allocator hands that back to the system after every build,
// first-touch page faults can dominate the sparse cases (run with
// GLIBC_TUNABLES=glibc.malloc.trim_threshold=268435456 to see the extraction alone).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "FContourSet.h"

namespace {

constexpr int kSize = 2048;

struct CoverageGrid {
    std::vector<float> values;
    std::vector<const float*> rows;

    CoverageGrid() : values((size_t)kSize * kSize, 0.0f), rows(kSize)
    {
        for (int r = 0; r < kSize; r++) rows[r] = values.data() + (size_t)r * kSize;
    }
    float& At(int c, int r) { return values[(size_t)r * kSize + c]; }
};

// Coverage of a pixel centre at signed distance d inside an edge, as an anti-aliased raster has it.
float Coverage(float inside) { return std::clamp(inside + 0.5f, 0.0f, 1.0f); }

CoverageGrid MakeDisc()
{
    CoverageGrid g;
    const float cx = kSize / 2.0f, cy = kSize / 2.0f, radius = kSize * 0.4f;
    for (int r = 0; r < kSize; r++)
        for (int c = 0; c < kSize; c++)
            g.At(c, r) = Coverage(radius - std::hypot(c + 0.5f - cx, r + 0.5f - cy));
    return g;
}

float SegmentDistance(float px, float py, float ax, float ay, float bx, float by)
{
    float dx = bx - ax, dy = by - ay;
    float t = ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy);
    t = std::clamp(t, 0.0f, 1.0f);
    return std::hypot(px - (ax + t * dx), py - (ay + t * dy));
}

// Lines of "glyphs": each cell holds two to four thick strokes, some closing into loops, which
// gives outlines with holes, thin necks and touching strokes as lettering does.
CoverageGrid MakeText()
{
    CoverageGrid g;
    const int cellW = 128, cellH = 192, margin = 16;
    const float halfWidth = 9.0f;
    std::mt19937 rng(1234);
    std::uniform_real_distribution<float> u(0.0f, 1.0f);
    for (int top = 0; top + cellH <= kSize; top += cellH) {
        for (int left = 0; left + cellW <= kSize; left += cellW) {
            struct Stroke {
                float ax, ay, bx, by;
            };
            std::vector<Stroke> strokes;
            int n = 2 + (int)(u(rng) * 3.0f);
            float px = left + margin + u(rng) * (cellW - 2 * margin);
            float py = top + margin + u(rng) * (cellH - 2 * margin);
            for (int k = 0; k < n; k++) {
                float qx = left + margin + u(rng) * (cellW - 2 * margin);
                float qy = top + margin + u(rng) * (cellH - 2 * margin);
                strokes.push_back({px, py, qx, qy});
                px = qx;
                py = qy;
            }
            if (u(rng) < 0.4f) strokes.push_back({px, py, strokes[0].ax, strokes[0].ay});
            for (int r = top; r < top + cellH; r++) {
                for (int c = left; c < left + cellW; c++) {
                    float nearest = 1e9f;
                    for (const Stroke& s : strokes)
                        nearest = std::min(
                            nearest, SegmentDistance(c + 0.5f, r + 0.5f, s.ax, s.ay, s.bx, s.by));
                    g.At(c, r) = Coverage(halfWidth - nearest);
                }
            }
        }
    }
    return g;
}

// Bilinear value noise on a 32-pixel lattice: rounded blobs of every size, many with holes.
CoverageGrid MakeNoise()
{
    CoverageGrid g;
    const int cell = 32, lattice = kSize / cell + 2;
    std::mt19937 rng(20020222);
    std::uniform_real_distribution<float> u(0.0f, 1.0f);
    std::vector<float> knots((size_t)lattice * lattice);
    for (float& k : knots) k = u(rng);
    for (int r = 0; r < kSize; r++) {
        int kr = r / cell;
        float fy = (r % cell + 0.5f) / cell;
        for (int c = 0; c < kSize; c++) {
            int kc = c / cell;
            float fx = (c % cell + 0.5f) / cell;
            const float* k0 = &knots[(size_t)kr * lattice + kc];
            const float* k1 = k0 + lattice;
            float top = k0[0] + fx * (k0[1] - k0[0]);
            float bottom = k1[0] + fx * (k1[1] - k1[0]);
            g.At(c, r) = top + fy * (bottom - top);
        }
    }
    return g;
}

const CoverageGrid& Grid(int kind)
{
    static const CoverageGrid disc = MakeDisc();
    static const CoverageGrid text = MakeText();
    static const CoverageGrid noise = MakeNoise();
    return kind == 0 ? disc : kind == 1 ? text : noise;
}

void BM_ContourBuild(benchmark::State& state)
{
    const CoverageGrid& grid = Grid((int)state.range(0));
    FContourSet set;
    for (auto _ : state) {
        int status = set.Build(kSize, kSize, grid.rows.data());
        if (status != 0) state.SkipWithError("Build failed");
        benchmark::DoNotOptimize(set.count);
    }
    int64_t points = 0;
    for (int i = 0; i < set.count; i++) points += set.lines[i].GetCount();
    const double pixels = (double)kSize * kSize;
    state.SetItemsProcessed(state.iterations() * (int64_t)pixels);
    state.counters["time_per_pixel"] = benchmark::Counter(
        pixels, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["outlines"] = (double)set.count;
    state.counters["points"] = (double)points;
}

BENCHMARK(BM_ContourBuild)
    ->ArgName("grid")  // 0 disc, 1 text-like strokes, 2 noise blobs
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond);

}  // namespace
