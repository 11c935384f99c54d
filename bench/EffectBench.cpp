// The balloon and metaball effects at their default settings on a flat 512 x 512 disc and a flat
// 2048 x 512 bar with round ends; the per_covered_pixel counter is the time per covered pixel
// of the source part. Each iteration works on a fresh copy of the source (copied untimed).
#include <benchmark/benchmark.h>

#include <cstring>

#include "FZEffectBaloon.h"
#include "FZEffectMetaball.h"
#include "BenchShapes.h"
#include "FZPart.h"

namespace {

// A flat opaque white shape with a margin of 20 pixels for the metaball's reach; returns the
// number of covered pixels.
int MakeShape(FZPart& part, Shape shape) { return MakeBenchShape(part, shape, {0.0f, false, 0}); }

template <class Effect>
void RunEffect(benchmark::State& state)
{
    FZPart source;
    const int covered = MakeShape(source, static_cast<Shape>(state.range(0)));
    FZPart work;
    for (auto _ : state) {
        state.PauseTiming();
        work = source;
        Effect effect;
        state.ResumeTiming();
        benchmark::DoNotOptimize(effect.Apply(work));
    }
    state.SetLabel(state.range(0) == kDisc ? "disc 512x512" : "bar 2048x512");
    state.counters["per_covered_pixel"] = benchmark::Counter(
        static_cast<double>(covered),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_Baloon(benchmark::State& state) { RunEffect<FZEffectBaloon>(state); }

void BM_Metaball(benchmark::State& state) { RunEffect<FZEffectMetaball>(state); }

BENCHMARK(BM_Baloon)->Arg(kDisc)->Arg(kBar)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Metaball)->Arg(kDisc)->Arg(kBar)->Unit(benchmark::kMillisecond);

}  // namespace
