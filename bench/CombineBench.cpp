// Part resampling and combining on 1024 × 1024 parts: a rotation through a matrix (with 1 and 3
// × 3 sub-samples), a scaled resample, and each combine mode on two overlapping discs. The
// per_pixel counter is the time per canvas pixel.
#include <benchmark/benchmark.h>

#include <cmath>

#include "FMatrix2D.h"
#include "FZPart.h"

namespace {

// A disc of colour and height with a soft rim, filling most of a size × size canvas.
void MakeDisc(FZPart& part, int left, int top, int size, unsigned char red, unsigned char blue)
{
    // The position only places the canvas; the disc is computed in the canvas's own coordinates,
    // so two parts made with different positions hold the same shape.
    part.Create(left, top, size, size, 0.0f);
    const float c = size * 0.5f, radius = size * 0.45f;
    for (int y = 0; y < size; ++y) {
        unsigned char* colours = part.GetColorRows()[y];
        for (int x = 0; x < size; ++x) {
            const float d =
                std::sqrt((x + 0.5f - c) * (x + 0.5f - c) + (y + 0.5f - c) * (y + 0.5f - c));
            const float inside = radius - d;
            // Pixels up to one pixel beyond the radius still belong to the rim; everything farther
            // out is left as Create made it.
            if (inside <= -1.0f) continue;
            // Coverage falls from full to none across that last pixel: inside = -0.5 gives 0.5 x
            // 255 = 127.5, stored as 127.
            part.GetRateRows()[y][x] =
                static_cast<unsigned char>(inside >= 0.0f ? 255 : (inside + 1.0f) * 255.0f);
            // On the rim d exceeds the radius, and without the clamp the root of a negative number
            // would put NaN into the heights. Rim pixels therefore get height 0, while the middle
            // reaches about 92 (460.8 x 0.2).
            part.GetZRows()[y][x] = std::sqrt(std::max(0.0f, radius * radius - d * d)) * 0.2f;
            colours[3 * x] = red;
            colours[3 * x + 1] = static_cast<unsigned char>(x & 255);
            colours[3 * x + 2] = blue;
        }
    }
}

void SetPerPixel(benchmark::State& state, int size)
{
    // The count is that of a single part's canvas, 1048576 pixels for side 1024, also for
    // BM_Combine, where two such parts are involved.
    state.counters["per_pixel"] = benchmark::Counter(
        static_cast<double>(size) * size,
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_ResampleByMatrixRotation(benchmark::State& state)
{
    const int size = 1024;
    const int samples = static_cast<int>(state.range(0));
    FZPart source;
    MakeDisc(source, 0, 0, size, 200, 40);
    FMatrix2D m;
    // One matrix serves all iterations, because part is set back to an exact copy of the source it
    // was built from.
    source.BuildCentredTransform(30.0f, 1.0f, 1.0f, m);
    FZPart part;
    for (auto _ : state) {
        state.PauseTiming();
        // Without this reset each iteration would resample the result of the one before, and the
        // input would drift away from the clean disc.
        part = source;
        state.ResumeTiming();
        benchmark::DoNotOptimize(part.ResampleByMatrix(m, 1.0f, samples));
        // Makes the compiler treat the pixels written as observed, so that it cannot drop the
        // stores.
        benchmark::ClobberMemory();
    }
    SetPerPixel(state, size);
}
BENCHMARK(BM_ResampleByMatrixRotation)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond);

void BM_ResampleScaled(benchmark::State& state)
{
    const int size = 1024;
    FZPart source, part;
    MakeDisc(source, 0, 0, size, 200, 40);
    part.Create(0, 0, size, size, 0.0f);
    // Benchmark arguments are integers, so the scale is given in percent: 50 becomes 0.5 and 200
    // becomes 2.
    const float scale = static_cast<float>(state.range(0)) / 100.0f;
    for (auto _ : state) {
        // The source is passed in as an argument, so no untimed copy is needed between iterations.
        benchmark::DoNotOptimize(part.ResampleScaled(source, 10.0f, 10.0f, scale, 1.0f, 1.0f));
        benchmark::ClobberMemory();
    }
    SetPerPixel(state, size);
}
BENCHMARK(BM_ResampleScaled)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);

void BM_Combine(benchmark::State& state)
{
    const int size = 1024;
    const int type = static_cast<int>(state.range(0));
    const int margin = static_cast<int>(state.range(1));
    FZPart own, other;
    MakeDisc(own, 0, 0, size, 200, 40);
    // Shifted by 341 and 256 pixels, the centres lie about 426 apart, less than the two radii
    // together (921.6), so the discs overlap widely. The red and blue values differ between them,
    // which gives the modes different colours to combine.
    MakeDisc(other, size / 3, size / 4, size, 30, 220);
    FZPart part;
    for (auto _ : state) {
        state.PauseTiming();
        // Combine works on the part it is called on, so the first disc is restored outside the
        // timing; the second is only an input.
        part = own;
        state.ResumeTiming();
        benchmark::DoNotOptimize(part.Combine(type, other, margin, 0));
        benchmark::ClobberMemory();
    }
    SetPerPixel(state, size);
}
// Each pair is the mode and the margin. Mode 1 appears with margins 0 and 3, which shows what the
// margin alone costs.
BENCHMARK(BM_Combine)
    ->Args({1, 0})
    ->Args({1, 3})
    ->Args({2, 0})
    ->Args({3, 2})
    ->Args({4, 2})
    ->Args({5, 0})
    ->Unit(benchmark::kMillisecond);

}  // namespace
