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
#include "FZPart.h"

namespace {

enum Shape { kDisc = 0, kBar = 1 };

// The shape with a 20-pixel margin; heights rise as a dome toward the middle line. Returns the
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
            const float nx = std::clamp(px, left, right);
            const float dx = px - nx, dy = py - cy;
            const float d2 = dx * dx + dy * dy;
            if (d2 > r * r) continue;
            part.GetRateRows()[y][x] = 255;
            part.GetZRows()[y][x] = std::sqrt(r * r - d2) * 0.5f;
            const unsigned char rgb[3] = {static_cast<unsigned char>(x & 255),
                                          static_cast<unsigned char>(y & 255), 160};
            std::memcpy(part.GetColorRows()[y] + 3 * x, rgb, 3);
            ++covered;
        }
    }
    return covered;
}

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
