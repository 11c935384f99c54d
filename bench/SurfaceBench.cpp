// The surface effects (bumps, sand slide, motion blur, rings) on a 512 x 512 disc and a
// 2048 x 512 bar with round ends, both with dome heights and position colours; the
// per_covered_pixel counter is the time per covered pixel of the source part. Each iteration
// works on a fresh copy of the source (copied untimed). Motion blur's source canvas is grown
// beforehand to the rectangle the effect reports, as the application does.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "FRect.h"
#include "FZEffectMotionBlur.h"
#include "FZEffectNamerakaAndDekoboko.h"
#include "FZEffectSandSlide.h"
#include "FZEffectSuji.h"
#include "BenchShapes.h"
#include "FZPart.h"

namespace {

// The shape with a 20-pixel margin; heights rise as a dome toward the middle line. Returns the
// number of covered pixels.
int MakeShape(FZPart& part, Shape shape) { return MakeBenchShape(part, shape, {118.0f, true, 160}); }

// grow: a motion-blur record whose affected rectangle the source canvas is grown to first.
template <class Apply>
void Run(benchmark::State& state, Apply apply, const FZEffectMotionBlur* grow = nullptr)
{
    FZPart source;
    const int covered = MakeShape(source, static_cast<Shape>(state.range(0)));
    if (grow) {
        FZEffectMotionBlur probe = *grow;
        FRect out;
        if (probe.GetAffectedRect(source, out)) {
            int w, h;
            source.GetSize(w, h);
            source.ResizeCanvas(std::max(0, -out.left), std::max(0, out.right - (w - 1)),
                                std::max(0, -out.top), std::max(0, out.bottom - (h - 1)));
        }
    }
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

void BM_BumpDefault(benchmark::State& state)
{
    Run(state, [](FZPart& p) { return FZEffectNamerakaAndDekoboko().Apply(p); });
}

void BM_BumpCellSize2(benchmark::State& state)
{
    Run(state, [](FZPart& p) {
        FZEffectNamerakaAndDekoboko e;
        e.Set(2.0f, 0.25f, 1.0f, 1);
        return e.Apply(p);
    });
}

void BM_SandSlide5(benchmark::State& state)
{
    Run(state, [](FZPart& p) {
        FZEffectSandSlide e;
        e.SetGrainAndIterations(0.5f, 5);
        return e.Apply(p);
    });
}

void BM_MotionBlurDirectional(benchmark::State& state)
{
    const FZEffectMotionBlur e;
    Run(
        state, [&](FZPart& p) { return FZEffectMotionBlur(e).Apply(p); }, &e);
}

void BM_MotionBlurRotational30(benchmark::State& state)
{
    FZEffectMotionBlur e;
    e.SetRotational(30.0f, 1.0f, 0.0f);
    Run(
        state, [&](FZPart& p) { return FZEffectMotionBlur(e).Apply(p); }, &e);
}

void BM_RingsPitch1(benchmark::State& state)
{
    Run(state, [](FZPart& p) { return FZEffectSuji().Apply(p); });
}

BENCHMARK(BM_BumpDefault)->Arg(kDisc)->Arg(kBar)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BumpCellSize2)->Arg(kDisc)->Arg(kBar)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SandSlide5)->Arg(kDisc)->Arg(kBar)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MotionBlurDirectional)->Arg(kDisc)->Arg(kBar)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MotionBlurRotational30)->Arg(kDisc)->Arg(kBar)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RingsPitch1)->Arg(kDisc)->Arg(kBar)->Unit(benchmark::kMillisecond);

}  // namespace
