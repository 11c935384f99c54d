// Shading of a 1024 x 1024 dome-shaped part under two lights (the scene's parallel light and a
// point light), with and without a highlight; the per_pixel counter is the time per canvas pixel.
#include <benchmark/benchmark.h>

#include <cmath>

#include "FZLight.h"
#include "FZPart.h"
#include "FZViewpoint.h"

namespace {

constexpr int kSize = 1024;

void MakeDome(FZPart& part, int size)
{
    part.Create(0, 0, size, size, 0.0f);
    // At size 1024 the centre is 512 and the radius 460.8, which leaves a 51.2-pixel margin, so
    // the rim never reaches the canvas edge.
    const float c = size * 0.5f, radius = size * 0.45f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float dx = x + 0.5f - c, dy = y + 0.5f - c;
            const float d = std::sqrt(dx * dx + dy * dy);
            const float inside = radius - d;
            if (inside <= -1.0f) continue;
            // Coverage fades over one pixel outside the radius: inside = -0.25 gives 0.75 * 255 =
            // 191.25, stored as 191. The skip above keeps negative values out of the cast.
            part.GetRateRows()[y][x] =
                static_cast<unsigned char>(inside >= 0.0f ? 255 : (inside + 1.0f) * 255.0f);
            // Rim pixels can have d greater than radius; without the clamp the root would be NaN,
            // with it their height is 0.
            part.GetZRows()[y][x] = std::sqrt(std::max(0.0f, radius * radius - d * d));
        }
    part.SetColorBind(0);
    part.Prepare();
}

void BM_Shade(benchmark::State& state)
{
    FZPart part;
    MakeDome(part, kSize);
    part.attribute.specular = state.range(0) ? 0.5f : 0.0f;
    part.attribute.spread = 0.6f;

    FZLight parallel, point;
    float dir[3] = {0.4f, -0.3f, -1.0f};
    const float white[3] = {1.0f, 1.0f, 1.0f};
    parallel.SetParallel(1.0f, dir, white);
    // At z = 1536 the point light stands above the dome's peak of about 460.8.
    const float pos[3] = {kSize * 0.3f, kSize * 0.7f, kSize * 1.5f};
    const float warm[3] = {1.0f, 0.9f, 0.7f};
    point.SetPoint(0.8f, pos, warm);
    const FZLight* lights[2] = {&parallel, &point};

    FZViewpoint view;
    view.SetTarget(kSize * 0.5f, kSize * 0.5f, 0.0f);
    view.SetEye(kSize * 0.5f, kSize * 0.5f, 2.0f * kSize);

    for (auto _ : state) {
        benchmark::DoNotOptimize(part.Shade(view, lights, 2));
        benchmark::ClobberMemory();
    }
    // Pixels times iterations over time, inverted: 10 ms per iteration over 1,048,576 pixels reads
    // as about 9.5 ns.
    state.counters["per_pixel"] = benchmark::Counter(
        static_cast<double>(kSize) * kSize,
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(BM_Shade)->Arg(0)->Arg(1)->ArgName("highlight")->Unit(benchmark::kMillisecond);
