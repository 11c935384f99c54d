// The tile, stripe and density-pattern colourings on the 512 x 512 disc and the 2048 x 512 bar of
// BenchShapes.h, and at the extremes the colouring remote can reach: a 4096 x 4096 part with tile
// blocks of 1, 256 and a typed 100000 pixels, the stripe canvases on that part, the density with
// 10 points, isoline 2 and 60 rays, and a typed 100000 points (refused). The per_covered_pixel
// counter is the time per covered pixel; each iteration colours a fresh copy (copied untimed).
// The "code" counter reports what Apply returned (0 done, -2 beyond the work budget, -4 refused).
#include <benchmark/benchmark.h>

#include <cstring>

#include "BenchShapes.h"
#include "FDib.h"
#include "FRandom.h"
#include "FZEffectDensityPattern.h"
#include "FZEffectStripe.h"
#include "FZEffectTile.h"
#include "FZPart.h"

namespace {

const unsigned char kColours[9] = {200, 30, 30, 240, 220, 40, 30, 60, 200};
constexpr BenchLook kLook{20.0f, true, 90};

template <typename Effect>
void Run(benchmark::State& state, Effect& effect, const FZPart& source, int covered)
{
    FZPart work;
    int code = 0;
    for (auto _ : state) {
        state.PauseTiming();
        work = source;
        state.ResumeTiming();
        code = effect.Apply(work);
        benchmark::DoNotOptimize(code);
    }
    state.counters["code"] = code;
    state.counters["per_covered_pixel"] = benchmark::Counter(
        static_cast<double>(covered),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// A fully covered square part of side n, coloured with a ramp.
int MakeSquare(FZPart& part, int n)
{
    part.Create(0, 0, n, n, 0.0f);
    for (int y = 0; y < n; ++y) {
        std::memset(part.GetRateRows()[y], 255, static_cast<size_t>(n));
        for (int x = 0; x < n; ++x) {
            unsigned char* c = part.GetColorRows()[y] + 3 * x;
            c[0] = static_cast<unsigned char>(x);
            c[1] = static_cast<unsigned char>(y);
            c[2] = 90;
        }
    }
    return n * n;
}

// Tile: shape (0 square, 3 hexagon at 30 degrees) on shape s.
void BM_Tile(benchmark::State& state)
{
    const int shape = static_cast<int>(state.range(0));
    FZPart source;
    const int covered = MakeBenchShape(source, static_cast<Shape>(state.range(1)), kLook);
    FZEffectTile tile;
    tile.SetColors(3, kColours);
    tile.SetColorMode(1);
    tile.SetShape(shape);
    tile.SetJointWidth(2.0f);
    tile.SetCorner(1, 0.3f);
    if (shape == 3) {
        tile.SetBlockSize(20.0f, 23.094688f);
        tile.SetAngle(30.0f);
    } else {
        tile.SetBlockSize(20.0f, 20.0f);
    }
    Run(state, tile, source, covered);
}
BENCHMARK(BM_Tile)
    ->ArgNames({"shape", "bar"})
    ->ArgsProduct({{0, 3}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

// Tile on a 4096 x 4096 part with block 1 (a grid of 8194 x 8194 colours), 256 (a mask of
// 4096 x 4096 cells) and a typed 100000 (a mask beyond the budget).
void BM_TileExtreme(benchmark::State& state)
{
    const float block = static_cast<float>(state.range(0));
    FZPart source;
    const int covered = MakeSquare(source, 4096);
    FZEffectTile tile;
    tile.SetColors(3, kColours);
    tile.SetColorMode(0);
    tile.SetBlockSize(block, block);
    tile.SetJointWidth(block > 2 ? 2.0f : 0.0f);
    Run(state, tile, source, covered);
}
BENCHMARK(BM_TileExtreme)
    ->ArgName("block")
    ->Arg(1)
    ->Arg(256)
    ->Arg(100000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// Stripe: direction and profile on shape s.
void BM_Stripe(benchmark::State& state)
{
    FZPart source;
    const int covered = MakeBenchShape(source, static_cast<Shape>(state.range(2)), kLook);
    FZEffectStripe stripe;
    stripe.SetColors(3, kColours);
    stripe.SetDirection(static_cast<int>(state.range(0)));
    stripe.SetProfile(static_cast<int>(state.range(1)));
    Run(state, stripe, source, covered);
}
BENCHMARK(BM_Stripe)
    ->ArgNames({"direction", "profile", "bar"})
    ->ArgsProduct({{1, 3, 6}, {0, 2}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

// Stripe's two canvases on the 4096 x 4096 part, both diagonals, textured profile.
void BM_StripeExtreme(benchmark::State& state)
{
    FZPart source;
    const int covered = MakeSquare(source, 4096);
    FZEffectStripe stripe;
    stripe.SetColors(3, kColours);
    stripe.SetDirection(6);
    stripe.SetProfile(2);
    stripe.SetInterval(static_cast<float>(state.range(0)));
    Run(state, stripe, source, covered);
}
BENCHMARK(BM_StripeExtreme)
    ->ArgName("interval")
    ->Arg(4)
    ->Arg(2147483647)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// Density: type and point count on shape s (types 15 with a small picture).
void BM_Density(benchmark::State& state)
{
    const int type = static_cast<int>(state.range(0));
    FZPart source;
    const int covered = MakeBenchShape(source, static_cast<Shape>(state.range(2)), kLook);
    FZEffectDensityPattern density;
    density.SetColors(3, kColours);
    density.SetType(type);
    density.SetReferencePointCount(static_cast<int>(state.range(1)));
    FDib picture;
    if (type == 15) {
        picture.Create(64, 48, 3, 0);
        for (int i = 0; i < picture.GetDataSize(); ++i)
            picture.GetData()[i] = static_cast<unsigned char>(i * 7);
        density.SetImage(picture);
    }
    Run(state, density, source, covered);
}
BENCHMARK(BM_Density)
    ->ArgNames({"type", "points", "bar"})
    ->ArgsProduct({{2, 9, 10, 12, 15}, {2, 10}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

// Density at the page's limits (10 points, isoline 2, 60 rays) on the bar, and a typed 100000
// points (refused before any work).
void BM_DensityExtreme(benchmark::State& state)
{
    FZPart source;
    const int covered = MakeBenchShape(source, kBar, kLook);
    FZEffectDensityPattern density;
    density.SetColors(3, kColours);
    density.SetType(4);
    density.SetReferencePointCount(static_cast<int>(state.range(0)));
    density.SetIsolineWidth(2.0f);
    density.SetRayCount(60);
    Run(state, density, source, covered);
}
BENCHMARK(BM_DensityExtreme)
    ->ArgName("points")
    ->Arg(10)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);

}  // namespace
