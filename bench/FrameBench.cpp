// The frame generators (tube, twist, bars, picture frame) at their default settings on a
// 512 x 512 and a 2048 x 512 sheet, with frame widths 20 and 100 and 3 sub-pixels. The
// per_covered_pixel counter is the time per covered pixel of the built frame.
#include <benchmark/benchmark.h>

#include "FZCreateFrame.h"
#include "FZPart.h"

namespace {

int Covered(const FZPart& part)
{
    int w, h, n = 0;
    part.GetSize(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) n += part.GetRateRows()[y][x] != 0;
    return n;
}

void BM_Frame(benchmark::State& state)
{
    const int type = static_cast<int>(state.range(0));
    const int width = static_cast<int>(state.range(1));
    const int band = static_cast<int>(state.range(2));
    FZCreateFrame frame;
    frame.SetType(type);
    frame.SetSize(width, 512);
    frame.SetFrameWidth(band);
    frame.SetSubPixels(3);
    FZPart part;
    for (auto _ : state) benchmark::DoNotOptimize(frame.Create(part));
    const char* names[] = {"picture", "bars", "twist", "tube"};
    state.SetLabel(std::string(names[type]) + " " + std::to_string(width) + "x512 band " +
                   std::to_string(band));
    state.counters["per_covered_pixel"] =
        benchmark::Counter(static_cast<double>(Covered(part)),
                           benchmark::Counter::kIsIterationInvariantRate |
                               benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(BM_Frame)
    ->ArgsProduct({{3, 2, 1, 0}, {512, 2048}, {20, 100}})
    ->Unit(benchmark::kMillisecond);
