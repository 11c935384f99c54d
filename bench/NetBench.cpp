// 金網 at its costliest (both diagonals two apart, lines 100 pixels wide, an outline ten times as
// wide, the domes as high as they are wide) on a default frame (a tube 20 pixels wide round the
// sheet's edge) of a square sheet, on the thread counts given (0: every processor). The whole run
// takes hours of one processor even on a small frame (each of the outline's balls is some 4000 x
// 4000 pixels of the finer surface), so a case stops, as a person pressing 中止 would, once the
// work count passes the units given: the same work whatever the thread count (the count weighs
// shared loops as on eight processors), so that the times at one thread and at all of them
// compare. The counters give the work counted and whether the run was stopped there.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "FZCreateFrame.h"
#include "FZEffectNet.h"
#include "FZPart.h"
#include "RenderThreads.h"
#include "WorkCount.h"

namespace {

void BM_NetCostliestOnFrame(benchmark::State& state)
{
    const int size = static_cast<int>(state.range(0));
    const int threads = static_cast<int>(state.range(1));
    const uint64_t stop = static_cast<uint64_t>(state.range(2));
    const int previousThreads = GetRenderThreadCount();
    const int previousWeighed = SetWeighedProcessorsForTests(8);
    SetRenderThreadCount(threads);
    FZCreateFrame frame;
    frame.SetSize(size, size);
    FZPart source;
    if (frame.Create(source) != 0) {
        state.SkipWithError("the frame could not be made");
        return;
    }
    FZPart work;
    uint64_t counted = 0;
    int code = 0;
    for (auto _ : state) {
        state.PauseTiming();
        work = source;
        const uint64_t previousStop = SetWorkStopForTests(stop);
        state.ResumeTiming();
        {
            FBoundedWork scope(kNoWorkBound);
            FZEffectNet net;
            net.SetPattern(14);
            net.SetPitch(2.0f);
            net.SetLineWidth(100.0f);
            net.SetOutlineWidth(1000.0f);
            net.SetHeight(1.0f);
            int l, r, t, b;
            code = net.Apply(work, l, r, t, b);
            counted = GetWorkCount();
        }
        SetWorkStopForTests(previousStop);
    }
    SetRenderThreadCount(previousThreads);
    SetWeighedProcessorsForTests(previousWeighed);
    state.counters["units"] = static_cast<double>(counted);
    state.counters["stopped"] = code == kWorkBoundCode ? 1 : 0;
}

}  // namespace

// A 1000 x 1000 frame on one thread, on eight and on what the machine gives, stopped after a
// thousand million and after three thousand million units: the first stretches of the run (the
// grown canvas copied and spread outward, the contours traced, the balls laid and sampled).
BENCHMARK(BM_NetCostliestOnFrame)
    ->Args({1000, 1, 1'000'000'000})
    ->Args({1000, 8, 1'000'000'000})
    ->Args({1000, 0, 1'000'000'000})
    ->Args({1000, 1, 3'000'000'000})
    ->Args({1000, 8, 3'000'000'000})
    ->Args({1000, 0, 3'000'000'000})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();
