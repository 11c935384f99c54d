// Time per pixel of the float image blurs on a 2048 x 2048 grid at a few radii (the size argument
// of each filter is 2 r + 1). The grid is blurred in place again on every iteration; the filters'
// cost does not depend on the values.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "FFloatImage.h"

namespace {

// Each benchmark takes the shared height grid from Grid(), wraps its row pointers in an
// FFloatImage and calls one filter in the timed loop, then ReportPerPixel turns the time into a
// cost per pixel. The grid is built once and never reset, so a later benchmark starts from the
// pixels the earlier ones left behind. BM_VariableBlur and BM_WeightedSmooth also read a second
// table of the same side from it, the sizes and the weights.
constexpr int kSide = 2048;

// The row tables hold pointers into this object's own buffers, so it has to be passed by
// reference: a copy would get its own pixels, but its row pointers would still lead into the
// original's.
struct BenchGrid {
    std::vector<float> pixels;
    std::vector<float*> rows;
    std::vector<unsigned char> sizeBytes;
    std::vector<unsigned char*> sizeRows;
    std::vector<float> weightPixels;
    std::vector<float*> weightRows;

    BenchGrid()
        : pixels(size_t(kSide) * kSide),
          rows(kSide),
          sizeBytes(size_t(kSide) * kSide),
          sizeRows(kSide),
          weightPixels(size_t(kSide) * kSide),
          weightRows(kSide)
    {
        for (int y = 0; y < kSide; ++y) {
            rows[y] = pixels.data() + size_t(y) * kSide;
            sizeRows[y] = sizeBytes.data() + size_t(y) * kSide;
            weightRows[y] = weightPixels.data() + size_t(y) * kSide;
            for (int x = 0; x < kSide; ++x) {
                // A height field with a few bumps and flat zero margins, like a part's heights.
                const float dx = float(x - kSide / 2) / 300.0f;
                const float dy = float(y - kSide / 2) / 300.0f;
                const float d2 = dx * dx + dy * dy;
                // The bumps fill a circle of radius 900 (3 x 300) around (1024, 1024). Inside it
                // the value stays between 10 and 90, 90 at the centre, so a zero in the fresh grid
                // is always margin: at y = 1024, x = 124 gives d2 = 9 and is already outside.
                rows[y][x] = d2 < 9.0f ? 40.0f * std::cos(dx) * std::cos(dy) + 50.0f : 0.0f;
                // Weights run from 1 to 8 and are never zero: x = 5, y = 3 gives 6 + 1 = 7, and
                // the diagonal x = y gives 1.
                weightRows[y][x] = float((x ^ y) & 7) + 1.0f;
            }
        }
    }
    FFloatImage View() { return FFloatImage(kSide, kSide, rows.data()); }
    // Must run before the size rows are used, since they start out as zeros. The radius may be at
    // most 127, as 2 x 128 would wrap to 0 in the byte; the largest one registered, 64, stores
    // 128.
    void SetSizes(int radius)
    {
        // The byte is halved: 2 r gives half side r.
        for (auto& b : sizeBytes) b = (unsigned char)(2 * radius);
    }
};

// The static local keeps the grid alive across the repeated calls the library makes to settle its
// iteration count. Callers fetch it ahead of their loop, so filling it is not timed.
BenchGrid& Grid()
{
    static BenchGrid grid;
    return grid;
}

void ReportPerPixel(benchmark::State& state)
{
    // The rate flag multiplies the pixel count by the iterations and divides by the elapsed time;
    // the invert flag turns that into seconds per pixel. With 4194304 pixels, an iteration of 41.9
    // ms reads as about 10 ns.
    state.counters["per_pixel"] =
        benchmark::Counter(double(kSide) * kSide, benchmark::Counter::kIsIterationInvariantRate |
                                                      benchmark::Counter::kInvert);
}

void BM_BoxBlur(benchmark::State& state)
{
    const int size = 2 * int(state.range(0)) + 1;
    FFloatImage view = Grid().View();
    for (auto _ : state) benchmark::DoNotOptimize(view.BoxBlur(size, size, 0, 0.0f));
    ReportPerPixel(state);
}

// The same call as BM_BoxBlur except for a third argument of 1, registered at radius 16 so that it
// can be set beside that benchmark's result for the same size.
void BM_BoxBlurSkipping(benchmark::State& state)
{
    const int size = 2 * int(state.range(0)) + 1;
    FFloatImage view = Grid().View();
    for (auto _ : state) benchmark::DoNotOptimize(view.BoxBlur(size, size, 1, 0.0f));
    ReportPerPixel(state);
}

void BM_VariableBlur(benchmark::State& state)
{
    BenchGrid& grid = Grid();
    // Fills the whole size map with one radius, which makes the radii here comparable with those
    // of the fixed-size blurs. It stands before the loop and so stays out of the timing.
    grid.SetSizes(int(state.range(0)));
    FFloatImage view = grid.View();
    for (auto _ : state) benchmark::DoNotOptimize(view.VariableBlur(grid.sizeRows.data()));
    ReportPerPixel(state);
}

// The kernel type is a template argument so that it becomes part of the benchmark's name, leaving
// the run-time argument for the radius alone.
template <int Type>
void BM_KernelBlur(benchmark::State& state)
{
    const int size = 2 * int(state.range(0)) + 1;
    FFloatImage view = Grid().View();
    for (auto _ : state) benchmark::DoNotOptimize(view.KernelBlur(size, 1, Type));
    ReportPerPixel(state);
}

void BM_CrossBlur(benchmark::State& state)
{
    const int size = 2 * int(state.range(0)) + 1;
    FFloatImage view = Grid().View();
    for (auto _ : state) benchmark::DoNotOptimize(view.CrossBlur(size, size, 0, 0.0f));
    ReportPerPixel(state);
}

void BM_ScatterBlur(benchmark::State& state)
{
    // About 40 samples per pixel whatever the radius (at least 4).
    const int size = 2 * int(state.range(0)) + 1;
    // The density falls with the area of the square: radius 1 covers 9 cells and gets about 4.4
    // samples per cell, radius 64 covers 16641 and gets about 0.0024.
    const float density = 40.0f / float(size * size);
    FFloatImage view = Grid().View();
    for (auto _ : state) benchmark::DoNotOptimize(view.ScatterBlur(size, size, density, 0, 0.0f));
    ReportPerPixel(state);
    // Worked out here from the same size and density, not read back from the filter. The
    // conversion to int cuts off the fraction, so a product rounded to just under 40 would show as
    // 39.
    state.counters["samples"] = double(std::max(4, int(float(size * size) * density)));
}

void BM_Smooth(benchmark::State& state)
{
    FFloatImage view = Grid().View();
    for (auto _ : state) benchmark::DoNotOptimize(view.Smooth(1));
    ReportPerPixel(state);
}

void BM_WeightedSmooth(benchmark::State& state)
{
    BenchGrid& grid = Grid();
    FFloatImage view = grid.View();
    for (auto _ : state) benchmark::DoNotOptimize(view.WeightedSmooth(1, grid.weightRows.data()));
    ReportPerPixel(state);
}

}  // namespace

// The unit applies to the time columns only; the per_pixel counter is still printed in seconds
// with its own prefix.
BENCHMARK(BM_BoxBlur)->Arg(1)->Arg(4)->Arg(16)->Arg(64)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BoxBlurSkipping)->Arg(16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VariableBlur)->Arg(1)->Arg(4)->Arg(16)->Arg(64)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_KernelBlur, 0)
    ->Arg(1)
    ->Arg(4)
    ->Arg(16)
    ->Arg(64)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_KernelBlur, 1)
    ->Arg(1)
    ->Arg(4)
    ->Arg(16)
    ->Arg(64)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_KernelBlur, 3)
    ->Arg(1)
    ->Arg(4)
    ->Arg(16)
    ->Arg(64)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CrossBlur)->Arg(1)->Arg(16)->Arg(64)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScatterBlur)->Arg(1)->Arg(4)->Arg(16)->Arg(64)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Smooth)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WeightedSmooth)->Unit(benchmark::kMillisecond);
