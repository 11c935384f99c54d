// Z image normals and distance fields on a 2048 × 2048 dome with a soft rim; the per_pixel counter
// is the time per image pixel.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "FZImage.h"

namespace {

void MakeDome(FZImage& image, int size)
{
    image.Create(0, 0, size, size, 0.0f);
    const float c = size * 0.5f, radius = size * 0.45f;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float d = std::sqrt((x + 0.5f - c) * (x + 0.5f - c) + (y + 0.5f - c) * (y + 0.5f - c));
            const float inside = radius - d;
            if (inside <= -1.0f) continue;
            image.GetRateRows()[y][x] =
                static_cast<unsigned char>(inside >= 0.0f ? 255 : (inside + 1.0f) * 255.0f);
            image.GetZRows()[y][x] = std::sqrt(std::max(0.0f, radius * radius - d * d));
        }
    }
}

void SetPerPixel(benchmark::State& state, int size)
{
    state.counters["per_pixel"] = benchmark::Counter(
        static_cast<double>(size) * size,
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_ComputeNormals(benchmark::State& state)
{
    const int size = static_cast<int>(state.range(0));
    FZImage image;
    MakeDome(image, size);
    for (auto _ : state) {
        benchmark::DoNotOptimize(image.ComputeNormals());
        benchmark::ClobberMemory();
    }
    SetPerPixel(state, size);
}

void BM_DistanceField(benchmark::State& state)
{
    const int size = static_cast<int>(state.range(0));
    const int exact = static_cast<int>(state.range(1));
    FZImage image;
    MakeDome(image, size);
    std::vector<float> data(static_cast<size_t>(size) * size);
    std::vector<float*> rows(size);
    for (int y = 0; y < size; ++y) rows[y] = data.data() + static_cast<size_t>(y) * size;
    for (auto _ : state) {
        benchmark::DoNotOptimize(image.DistanceField(exact, rows.data(), 100000));
        benchmark::ClobberMemory();
    }
    SetPerPixel(state, size);
}

}  // namespace

BENCHMARK(BM_ComputeNormals)->Arg(2048)->Unit(benchmark::kMillisecond);
// Exact distance on the full image; the approximate one shrinks the shape pass by pass, so its
// cost grows with the radius, and a smaller image keeps the run short.
BENCHMARK(BM_DistanceField)->Args({2048, 1})->Args({256, 0})->Unit(benchmark::kMillisecond);
