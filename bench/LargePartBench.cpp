// The modeling effects that weigh their work against the machine's memory, on parts as large as a
// doubled sheet holds: the polygon effect on a 1500 x 1500 part and the net effect on a
// 3000 x 3000 part, both a dome-shaped disc filling its canvas, at their default settings and
// with the work budget the machine gives (half of its available memory, at least 1 GiB). The
// counters give the result ("rc", 0 = done, -2 = refused for memory), the budget and the memory
// available when the run started, in GiB:
//   build/bench/bench/LargePartBench
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>

#include "FMetaballField.h"
#include "FZEffectNet.h"
#include "FZEffectPolygon.h"
#include "FZPart.h"

namespace {

double AvailableGiB()
{
    double gib = 0.0;
    if (std::FILE* f = std::fopen("/proc/meminfo", "r")) {
        char line[256];
        unsigned long long kib = 0;
        while (std::fgets(line, sizeof line, f))
            if (std::sscanf(line, "MemAvailable: %llu kB", &kib) == 1) gib = kib / 1048576.0;
        std::fclose(f);
    }
    return gib;
}

void MakeDome(FZPart& part, int size)
{
    part.Create(0, 0, size, size, 0.0f);
    const float r = size * 0.5f - 4.0f, c = size * 0.5f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float dx = x + 0.5f - c, dy = y + 0.5f - c;
            const float d2 = (dx * dx + dy * dy) / (r * r);
            if (d2 > 1.0f) continue;
            part.GetRateRows()[y][x] = 255;
            part.GetZRows()[y][x] = 40.0f * std::sqrt(1.0f - d2);
        }
    part.SetColorBind(0);
}

template <class Effect>
void RunOnLargePart(benchmark::State& state)
{
    const int size = static_cast<int>(state.range(0));
    state.counters["available_gib"] = AvailableGiB();
    state.counters["budget_gib"] = FMetaballField::GetMemoryBudget() / 1073741824.0;
    int rc = 0;
    for (auto _ : state) {
        state.PauseTiming();
        FZPart part;
        MakeDome(part, size);
        Effect effect;
        state.ResumeTiming();
        int l = 0, r = 0, t = 0, b = 0;
        rc = effect.Apply(part, l, r, t, b);
        benchmark::DoNotOptimize(rc);
    }
    state.counters["rc"] = rc;
}

void BM_PolygonLargePart(benchmark::State& state) { RunOnLargePart<FZEffectPolygon>(state); }
void BM_NetLargePart(benchmark::State& state) { RunOnLargePart<FZEffectNet>(state); }

BENCHMARK(BM_PolygonLargePart)->Arg(1500)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_NetLargePart)->Arg(3000)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
