// Throughput of the shared generator, of reading a pre-drawn table instead of drawing, and of
// colour-ramp lookups (the gradation and density colourings call it once per pixel).
#include "FColorRamp.h"
#include "FRandom.h"
#include "FRandomTable.h"

#include <benchmark/benchmark.h>

static void BM_GenrandInt32(benchmark::State& state)
{
    // Seeding here keeps its cost out of the timing and starts every run at the same point,
    // whatever drew numbers earlier.
    MtSeed(5489);
    for (auto _ : state) benchmark::DoNotOptimize(genrand_int32());
}
BENCHMARK(BM_GenrandInt32);

static void BM_GetFloat(benchmark::State& state)
{
    FRandom r(20020222);
    for (auto _ : state) benchmark::DoNotOptimize(r.GetFloat(-1.0f, 1.0f));
}
BENCHMARK(BM_GetFloat);

static void BM_GetInt(benchmark::State& state)
{
    FRandom r(20020222);
    for (auto _ : state) benchmark::DoNotOptimize(r.GetInt(-5, 5));
}
BENCHMARK(BM_GetInt);

static void BM_TableRead(benchmark::State& state)
{
    FRandomTable table;
    table.FillFloatsSeeded(256, -1.0f, 1.0f, 1);
    for (auto _ : state) {
        benchmark::DoNotOptimize(table.values[table.cursor]);
        // The wrap follows the step at once, so the next read never sees a cursor equal to count;
        // its test is part of the time measured.
        if (++table.cursor == table.count) table.cursor = 0;
    }
}
BENCHMARK(BM_TableRead);

static void BM_RampGetColor(benchmark::State& state)
{
    // The count indexes two arrays of 16, so an Arg above 16 would overrun both.
    const int n = static_cast<int>(state.range(0));
    FColor colours[16];
    const FColor* list[16];
    for (int i = 0; i < n; ++i) {
        colours[i].Set(i / 16.0f, 1.0f - i / 16.0f, 0.5f);
        list[i] = &colours[i];
    }
    FColorRamp ramp;
    ramp.Build(0.0f, 255.0f, n, list, 0.25f);
    ramp.SetBias(0.5f);
    float v = 0.0f;
    FColor out;
    for (auto _ : state) {
        ramp.GetColor(v, out);
        benchmark::DoNotOptimize(out);
        // Steps of 0.37 sweep the ramp's whole range: 690 look-ups run from 0 to about 254.93,
        // then the next sum, about 255.3, restarts at 0.
        v += 0.37f;
        if (v > 255.0f) v = 0.0f;
    }
}
BENCHMARK(BM_RampGetColor)->Arg(2)->Arg(16);
