// The drawn-over effects on a 512 x 512 disc and a 2048 x 512 bar with round ends, both shaped
// as domes (heights rising to the middle) with colours that change across the part; the
// per_covered_pixel counter is the time per covered pixel of the source part. Each iteration
// works on a fresh copy of the source (copied untimed).
#include <benchmark/benchmark.h>

#include <cmath>
#include <functional>

#include "FZEffectBar.h"
#include "FZEffectNet.h"
#include "FZEffectOutline3D.h"
#include "FZEffectSphereBlock.h"
#include "BenchShapes.h"
#include "FZPart.h"

namespace {

// A domed shape with a margin of 20 pixels; returns the number of covered pixels.
int MakeShape(FZPart& part, Shape shape) { return MakeBenchShape(part, shape, {59.0f, true, 128}); }

void Run(benchmark::State& state, const std::function<int(FZPart&)>& apply)
{
    FZPart source;
    const int covered = MakeShape(source, static_cast<Shape>(state.range(0)));
    FZPart work;
    for (auto _ : state) {
        state.PauseTiming();
        work = source;
        state.ResumeTiming();
        benchmark::DoNotOptimize(apply(work));
    }
    state.SetLabel(state.range(0) == kDisc ? "disc 512x512" : "bar 2048x512");
    state.counters["per_covered_pixel"] = benchmark::Counter(
        static_cast<double>(covered),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_Outline3DDots(benchmark::State& state)
{
    Run(state, [](FZPart& part) {
        FZEffectOutline3D e;
        int l, r, t, b;
        return e.Apply(part, l, r, t, b);
    });
}

void BM_Outline3DSolid(benchmark::State& state)
{
    Run(state, [](FZPart& part) {
        FZEffectOutline3D e;
        e.Set(1, 10.0f, 0.0f, 1.0f, 1, 1);
        int l, r, t, b;
        return e.Apply(part, l, r, t, b);
    });
}

void BM_Net(benchmark::State& state)
{
    Run(state, [](FZPart& part) {
        FZEffectNet e;
        int l, r, t, b;
        return e.Apply(part, l, r, t, b);
    });
}

void BM_SphereBlock(benchmark::State& state)
{
    Run(state, [](FZPart& part) {
        FZEffectSphereBlock e;
        return e.Apply(part);
    });
}

void BM_SphereBlockSpacing2(benchmark::State& state)
{
    Run(state, [](FZPart& part) {
        FZEffectSphereBlock e;
        e.Set(1, 8.0f, 1.0f, 2.0f, 0, 0.5f, 0, 0);
        return e.Apply(part);
    });
}

void BM_BarRows(benchmark::State& state)
{
    Run(state, [](FZPart& part) {
        FZEffectBar e;
        return e.Apply(part);
    });
}

void BM_BarConcentric(benchmark::State& state)
{
    Run(state, [](FZPart& part) {
        FZEffectBar e;
        e.Set(4, 8.0f, 8.0f, 0, 0);
        return e.Apply(part);
    });
}

BENCHMARK(BM_Outline3DDots)->Arg(kDisc)->Arg(kBar)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Outline3DSolid)->Arg(kDisc)->Arg(kBar)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Net)->Arg(kDisc)->Arg(kBar)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SphereBlock)->Arg(kDisc)->Arg(kBar)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SphereBlockSpacing2)->Arg(kDisc)->Arg(kBar)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BarRows)->Arg(kDisc)->Arg(kBar)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BarConcentric)->Arg(kDisc)->Arg(kBar)->Unit(benchmark::kMillisecond);

}  // namespace
