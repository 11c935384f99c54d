// Canvas-wide part operations on a 1024 × 1024 dome: growing and fitting the canvas, mapping a
// picture with and without 3 × 3 sub-samples, draping the colours over the relief, and filling a
// fan of triangles. The per_pixel counter is the time per canvas pixel.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>

#include "FDib.h"
#include "FZMapping.h"
#include "FZPart.h"

namespace {

// Measures whole-canvas work on a part of fixed side. MakeDome builds the covered, coloured relief
// that three of the benchmarks start from, while the triangle fan draws on an empty part. Resizing
// and draping get a fresh copy of the dome in each iteration; mapping and triangle filling keep
// working on the same part. SetPerPixel then divides the time by the full canvas, covered or not.
constexpr int kSize = 1024;

void MakeDome(FZPart& part)
{
    part.Create(0, 0, kSize, kSize, 0.0f);
    const float c = kSize * 0.5f, radius = kSize * 0.45f;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const float dx = x + 0.5f - c, dy = y + 0.5f - c;
            const float d2 = dx * dx + dy * dy;
            // The radius is 460.8, which leaves an uncovered border of about 51 pixels on each
            // side and covers roughly 64% of the canvas. Skipped pixels keep what Create gave
            // them.
            if (d2 > radius * radius) continue;
            part.GetRateRows()[y][x] = 255;
            // Half the height of a true hemisphere, so the dome peaks at about 230. The test above
            // keeps the root's argument from going negative.
            part.GetZRows()[y][x] = std::sqrt(radius * radius - d2) * 0.5f;
            unsigned char* colour = part.GetColorRows()[y] + 3 * x;
            // The casts wrap every 256 pixels (x = 300 stores 44), which gives the colours sharp
            // steps across the dome.
            colour[0] = static_cast<unsigned char>(x);
            colour[1] = static_cast<unsigned char>(y);
            colour[2] = static_cast<unsigned char>(x ^ y);
        }
}

void SetPerPixel(benchmark::State& state)
{
    state.counters["per_pixel"] = benchmark::Counter(
        static_cast<double>(kSize) * kSize,
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_ResizeAndFit(benchmark::State& state)
{
    FZPart dome;
    MakeDome(dome);
    for (auto _ : state) {
        // The copy lies inside the timed region, so its cost is part of the result. It is needed
        // because both calls change the canvas, and the next iteration has to start from the same
        // size.
        FZPart part = dome;
        benchmark::DoNotOptimize(part.ResizeCanvas(8, 8, 8, 8));
        benchmark::DoNotOptimize(part.FitCanvas(3));
    }
    SetPerPixel(state);
}
BENCHMARK(BM_ResizeAndFit)->Unit(benchmark::kMillisecond);

void BM_ApplyMapping(benchmark::State& state)
{
    FZPart part;
    MakeDome(part);
    FDib picture;
    picture.Create(256, 200, 3, 0);
    // The picture is filled before SetImage receives it, and being declared ahead of the mapping
    // it also outlives it.
    for (int i = 0; i < picture.GetDataSize(); ++i) picture.GetData()[i] = static_cast<unsigned char>(i * 7);
    FZMapping mapping;
    mapping.SetImage(picture);
    mapping.SetAngle(static_cast<float>(state.range(0)));
    mapping.SetScale(1.7f);
    mapping.SetSmoothing(state.range(1));
    for (auto _ : state)
        benchmark::DoNotOptimize(part.ApplyMapping(FRect{0, 0, kSize - 1, kSize - 1}, mapping));
    SetPerPixel(state);
}
// The pairs are angle and smoothing: the first two differ only in the rotation, the last two only
// in the sub-samples.
BENCHMARK(BM_ApplyMapping)->Args({0, 0})->Args({30, 0})->Args({30, 1})->Unit(benchmark::kMillisecond);

void BM_DrapeColors(benchmark::State& state)
{
    FZPart dome;
    MakeDome(dome);
    for (auto _ : state) {
        // Pausing leaves the copy out of the figure, but the part's destruction at the end of the
        // loop body is still timed.
        state.PauseTiming();
        FZPart part = dome;
        state.ResumeTiming();
        benchmark::DoNotOptimize(part.DrapeColors(1.0f, 1.0f));
    }
    SetPerPixel(state);
}
BENCHMARK(BM_DrapeColors)->Unit(benchmark::kMillisecond);

void BM_TriangleFan(benchmark::State& state)
{
    FZPart part;
    part.Create(0, 0, kSize, kSize, 0.0f);
    const float c = kSize * 0.5f, r = kSize * 0.49f;
    for (auto _ : state)
        for (int k = 0; k < 64; ++k) {
            // The end angle of triangle k and the start angle of triangle k + 1 come from the same
            // expression, so neighbours share their rim corners exactly.
            const float a0 = k * 6.283518f / 64, a1 = (k + 1) * 6.283518f / 64;
            const float x[3] = {c, c + r * std::cos(a0), c + r * std::cos(a1)};
            const float y[3] = {c, c + r * std::sin(a0), c + r * std::sin(a1)};
            // The shared corner at the centre is raised to 100 and the rim lies at 0, so the fan
            // forms a shallow cone and heights vary across every triangle.
            const float z[3] = {100.0f, 0.0f, 0.0f};
            part.DrawTriangle(x, y, z, 0x8040C0u);
        }
    SetPerPixel(state);
}
BENCHMARK(BM_TriangleFan)->Unit(benchmark::kMillisecond);

}  // namespace
