// A start-up's worth of settings look-ups (67, as many as the colouring remote makes) in a
// settings file just under the size the reader takes, made of short lines: every look-up reads
// and scans the whole file. The per_lookup counter gives the time of one look-up.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "SysApi.h"

namespace {

void BM_LookUpsInAFileOfShortLines(benchmark::State& state)
{
    char name[] = "/tmp/korvel-profile-bench-XXXXXX";
    const int fd = mkstemp(name);
    if (fd < 0) {
        state.SkipWithError("no temporary file");
        return;
    }
    close(fd);
    {
        std::ofstream out(name, std::ios::binary);
        out << "[Window]\r\nTop=10\r\nLeft=20\r\nDisplay=1\r\n[ColorTable]\r\n";
        std::string filler;
        while (filler.size() < 1000 * 1000) filler += "a=1\r\n";
        out << filler;
    }
    const int kLookUps = 67;
    for (auto _ : state) {
        for (int i = 0; i < kLookUps; ++i) {
            char key[32];
            std::snprintf(key, sizeof key, "ColorSet%03d", i);
            char value[512];
            benchmark::DoNotOptimize(GetPrivateProfileStringA("ColorTable", key, "", value, sizeof value, name));
        }
    }
    state.counters["per_lookup"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kLookUps,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    std::remove(name);
}
BENCHMARK(BM_LookUpsInAFileOfShortLines)->Unit(benchmark::kMillisecond);

}  // namespace
