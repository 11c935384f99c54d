// The balloon and metaball effects at their default settings on a flat 512 x 512 disc and a flat
// 2048 x 512 bar with round ends; the per_covered_pixel counter is the time per covered pixel
// of the source part. Each iteration works on a fresh copy of the source (copied untimed).
#include <benchmark/benchmark.h>

#include <cstring>

#include "FZEffectBaloon.h"
#include "FZEffectMetaball.h"
#include "FZPart.h"

namespace {

enum Shape { kDisc = 0, kBar = 1 };

// A flat opaque white shape with a margin of 20 pixels for the metaball's reach; returns the
// number of covered pixels.
int MakeShape(FZPart& part, Shape shape)
{
    const int w = shape == kDisc ? 512 : 2048, h = 512;
    part.Create(0, 0, w, h, 0.0f);
    const float r = h * 0.5f - 20.0f, cy = h * 0.5f;
    const float left = shape == kDisc ? w * 0.5f : 20.0f + r;
    const float right = shape == kDisc ? w * 0.5f : w - 20.0f - r;
    int covered = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const float px = x + 0.5f, py = y + 0.5f;
            const float nx = px < left ? left : (px > right ? right : px);
            const float dx = px - nx, dy = py - cy;
            if (dx * dx + dy * dy > r * r) continue;
            part.GetRateRows()[y][x] = 255;
            std::memset(part.GetColorRows()[y] + 3 * x, 255, 3);
            ++covered;
        }
    }
    return covered;
}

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
