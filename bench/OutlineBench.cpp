// Growing, shrinking and blurring the outline of the flat 512 x 512 disc by a width typed far
// beyond the part (the argument): the passes end once they change nothing, so 100000 and
// 2147483647 cost about what the part's own size does. Each iteration works on a fresh copy of
// the source (copied untimed).
#include <benchmark/benchmark.h>

#include "BenchShapes.h"
#include "FZImage.h"
#include "FZPart.h"

namespace {

template <class Run>
void RunPasses(benchmark::State& state, Run run)
{
    FZPart source;
    MakeBenchShape(source, kDisc, {0.0f, false, 0});
    FZPart work;
    const int width = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        work = source;
        state.ResumeTiming();
        benchmark::DoNotOptimize(run(work.GetImage(), width));
    }
    state.SetLabel("disc 512x512");
}

void BM_Shrink(benchmark::State& state)
{
    RunPasses(state, [](FZImage& image, int width) { return image.Shrink(width); });
}

void BM_Grow(benchmark::State& state)
{
    RunPasses(state, [](FZImage& image, int width) { return image.Grow(width); });
}

void BM_BlurRate(benchmark::State& state)
{
    RunPasses(state, [](FZImage& image, int width) { return image.BlurRateUniform(width, 1, 1); });
}

BENCHMARK(BM_Shrink)
    ->Arg(10)
    ->Arg(1000)
    ->Arg(100000)
    ->Arg(2147483647)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Grow)->Arg(10)->Arg(1000)->Arg(2147483647)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BlurRate)->Arg(50)->Arg(1000)->Arg(2147483647)->Unit(benchmark::kMillisecond);

}  // namespace
