// The gradation colouring on a 2048 x 2048 dome: the axis run turned by 30 degrees, the outline
// depth, the swirl, the direction of the slope and its variation. The per_box_pixel counter is
// the time per pixel of the content box. Each iteration colours a fresh copy of the source part
// (copied untimed); the normal-based types include their normal computation.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>

#include "FZEffectGradation.h"
#include "FZPart.h"

namespace {

constexpr int kSize = 2048;

// A dome over a disc touching the canvas edges, grey; returns the number of pixels of its box.
long long MakeDome(FZPart& part)
{
    part.Create(0, 0, kSize, kSize, 0.0f);
    const float c = kSize * 0.5f, r = kSize * 0.5f - 1.0f;
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const float dx = x + 0.5f - c, dy = y + 0.5f - c;
            const float q = (dx * dx + dy * dy) / (r * r);
            part.GetRateRows()[y][x] = q <= 1.0f ? 255 : 0;
            part.GetZRows()[y][x] = q <= 1.0f ? r * std::sqrt(1.0f - q) : 0.0f;
            std::memset(part.GetColorRows()[y] + 3 * x, 128, 3);
        }
    }
    FRect box;
    part.GetImage().GetBoundingRect(box);
    return static_cast<long long>(box.right - box.left + 1) * (box.bottom - box.top + 1);
}

void BM_Gradation(benchmark::State& state)
{
    const int type = static_cast<int>(state.range(0));
    FZPart source;
    const long long pixels = MakeDome(source);
    const unsigned char colours[9] = {200, 30, 30, 240, 220, 40, 30, 60, 200};
    FZEffectGradation effect;
    effect.SetColors(3, colours);
    effect.SetType(type);
    effect.SetMix(0.5f);
    if (type == 0) effect.SetAngle(30.0f);
    FZPart work;
    for (auto _ : state) {
        state.PauseTiming();
        work = source;
        state.ResumeTiming();
        benchmark::DoNotOptimize(effect.Apply(work));
    }
    state.counters["per_box_pixel"] = benchmark::Counter(
        static_cast<double>(pixels),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_Gradation)
    ->ArgName("type")
    ->Arg(0)
    ->Arg(3)
    ->Arg(8)
    ->Arg(107)
    ->Arg(108)
    ->Unit(benchmark::kMillisecond);

}  // namespace
