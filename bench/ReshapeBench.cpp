// The whole-part reshaping effects on a 512 x 512 disc and a 2048 x 512 bar with round ends,
// both with dome heights and colours; the per_covered_pixel counter is the time per covered
// pixel of the source part. The canvas is grown beforehand as the application grows it (by the
// slope width, or to the affected rectangle), and each iteration works on a fresh copy of the
// source (copied untimed).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>

#include "FProfileCurve.h"
#include "FRect.h"
#include "FZEffectAffin.h"
#include "FZEffectBend.h"
#include "FZEffectConvex.h"
#include "FZEffectPerspective.h"
#include "FZEffectProjection.h"
#include "FZEffectTwist.h"
#include "BenchShapes.h"
#include "FZPart.h"

namespace {

// A shape with a margin of 20 pixels, heights rising to 40 in a dome across its short side and
// colours varying along both axes; returns the number of covered pixels.
int MakeShape(FZPart& part, Shape shape) { return MakeBenchShape(part, shape, {40.0f, true, 160}); }

// Grows the canvas so that it holds rect (local, inclusive), as the application does.
void GrowTo(FZPart& part, const FRect& rect)
{
    int w, h;
    part.GetSize(w, h);
    part.ResizeCanvas(std::max(0, -rect.left), std::max(0, rect.right - (w - 1)),
                      std::max(0, -rect.top), std::max(0, rect.bottom - (h - 1)));
}

template <class Effect, class Setup>
void Run(benchmark::State& state, Setup setup)
{
    FZPart source;
    const int covered = MakeShape(source, static_cast<Shape>(state.range(0)));
    Effect effect;
    setup(effect, source);
    FZPart work;
    for (auto _ : state) {
        state.PauseTiming();
        work = source;
        state.ResumeTiming();
        benchmark::DoNotOptimize(effect.Apply(work));
    }
    state.SetLabel(state.range(0) == kDisc ? "disc 512x512" : "bar 2048x512");
    state.counters["per_covered_pixel"] = benchmark::Counter(
        static_cast<double>(covered),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void SetConvex(FZEffectConvex& effect, int mode)
{
    // A convex arc rising from 0 to 8 over 20 pixels.
    FProfileCurve curve;
    const FProfileSegment arc{1, 0.0f, 0.0f, 20.0f, 8.0f, 1.0f, 0, 0, 0, 0};
    curve.BuildFromSegments(1, &arc);
    effect.SetProfile(curve);
    effect.SetMode(mode);
}

void BM_ConvexInside(benchmark::State& state)
{
    Run<FZEffectConvex>(state, [](FZEffectConvex& e, FZPart&) { SetConvex(e, 0); });
}

void BM_ConvexSkirt(benchmark::State& state)
{
    Run<FZEffectConvex>(state, [](FZEffectConvex& e, FZPart& p) {
        SetConvex(e, 1);
        p.ResizeCanvas(e.GetWidth(), e.GetWidth(), e.GetWidth(), e.GetWidth());
    });
}

void BM_Twist(benchmark::State& state)
{
    Run<FZEffectTwist>(state, [](FZEffectTwist&, FZPart&) {});
}

void BM_BendKeepingArcLength(benchmark::State& state)
{
    Run<FZEffectBend>(state, [](FZEffectBend& e, FZPart&) { e.Set(1, 90.0f, 0.0f, 0.5f); });
}

void BM_Perspective(benchmark::State& state)
{
    Run<FZEffectPerspective>(state, [](FZEffectPerspective& e, FZPart& p) {
        e.Set(30.0f, 20.0f, 0.0f, 1.0f, 0.1f);
        FRect r;
        if (e.GetAffectedRect(p, r)) GrowTo(p, r);
    });
}

void BM_Projection(benchmark::State& state)
{
    Run<FZEffectProjection>(state, [](FZEffectProjection& e, FZPart& p) {
        FRect r;
        if (e.GetAffectedRect(p, r)) GrowTo(p, r);
    });
}

void BM_Affin(benchmark::State& state)
{
    Run<FZEffectAffin>(state, [](FZEffectAffin& e, FZPart& p) {
        e.SetAngle(30.0f);
        e.SetScale(1.5f, 1.5f, 1.0f);
        FRect r;
        if (e.GetAffectedRect(p, r)) GrowTo(p, r);
    });
}

BENCHMARK(BM_ConvexInside)->Arg(kDisc)->Arg(kBar)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConvexSkirt)->Arg(kDisc)->Arg(kBar)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Twist)->Arg(kDisc)->Arg(kBar)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BendKeepingArcLength)->Arg(kDisc)->Arg(kBar)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Perspective)->Arg(kDisc)->Arg(kBar)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Projection)->Arg(kDisc)->Arg(kBar)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Affin)->Arg(kDisc)->Arg(kBar)->Unit(benchmark::kMillisecond);

}  // namespace
