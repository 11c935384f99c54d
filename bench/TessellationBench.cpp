// The cell pattern (defaults, and cell size 4) and the polygon effect (grid 25, and grid 5
// relaxed) on a 512 x 512 disc and a 2048 x 512 bar with round ends, dome heights and a colour
// ramp; per_covered_pixel is the time per covered pixel of the source part. Each iteration works
// on a fresh copy (copied untimed). The triangulation alone is timed per point on 10,000 and
// 100,000 random points.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

#include "FDelaunay.h"
#include "FZEffectCellPattern.h"
#include "FZEffectPolygon.h"
#include "BenchShapes.h"
#include "FZPart.h"

namespace {

int MakeShape(FZPart& part, Shape shape)
{
    const int covered = MakeBenchShape(part, shape, {118.0f, true, 160});
    part.SetColorBind(1);
    return covered;
}

void Label(benchmark::State& state, int covered)
{
    state.SetLabel(state.range(0) == kDisc ? "disc 512x512" : "bar 2048x512");
    state.counters["per_covered_pixel"] = benchmark::Counter(
        static_cast<double>(covered),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_CellPattern(benchmark::State& state)
{
    FZPart source, work;
    const int covered = MakeShape(source, static_cast<Shape>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        work = source;
        FZEffectCellPattern effect;
        if (state.range(1) > 0) effect.Set(1, static_cast<float>(state.range(1)), 1.0f);
        state.ResumeTiming();
        int l, r, t, b;
        benchmark::DoNotOptimize(effect.Apply(work, l, r, t, b));
    }
    Label(state, covered);
}

void BM_Polygon(benchmark::State& state)
{
    FZPart source, work;
    const int covered = MakeShape(source, static_cast<Shape>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        work = source;
        FZEffectPolygon effect;
        effect.SetGridSize(static_cast<int>(state.range(1)));
        effect.SetDeform(state.range(2) != 0);
        state.ResumeTiming();
        int l, r, t, b;
        benchmark::DoNotOptimize(effect.Apply(work, l, r, t, b));
    }
    Label(state, covered);
}

void BM_Triangulate(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    std::mt19937 gen(12345);
    std::uniform_int_distribution<int> coord(0, 20000);
    FDelaunay points;
    while (points.GetPointCount() < n) points.AddPoint(coord(gen), coord(gen));
    for (auto _ : state) benchmark::DoNotOptimize(points.Triangulate());
    state.counters["per_point"] = benchmark::Counter(
        static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate |
                                    benchmark::Counter::kInvert);
}

}  // namespace

// range(1): 0 keeps the default cell size (20), else the cell size.
BENCHMARK(BM_CellPattern)->Args({kDisc, 0})->Args({kBar, 0})->Args({kDisc, 4})->Args({kBar, 4})
    ->Unit(benchmark::kMillisecond);
// range(1): grid size; range(2): relaxed.
BENCHMARK(BM_Polygon)->Args({kDisc, 25, 0})->Args({kBar, 25, 0})->Args({kDisc, 5, 1})
    ->Args({kBar, 5, 1})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Triangulate)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
