// Opening a document of many small parts the way the program opens one: the file read into a
// scene of its own, every part prepared and shaded, the shadow maps made and the sheet rendered,
// then the undo journal started beside it (a snapshot of every part, with its state files). The
// documents hold a 1024 x 768 sheet and n parts of 1 x 1, 2 x 2 and 3 x 3 pixels spread over it,
// written once by the engine's own writer into a fresh temporary folder. Each stage is timed on
// its own too. The per_part counter gives the time per part: it stays flat from 10,000 parts to
// 100,000 when no stage does work that grows faster than the parts.
//   build/bench/bench/DocumentLoadBench
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "FUndoList.h"
#include "FZPart.h"
#include "FZScene.h"

namespace {

class BenchFolder {
public:
    BenchFolder()
    {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "korvel-load-bench-XXXXXX").string();
        if (mkdtemp(pattern.data())) path = pattern;
    }
    ~BenchFolder()
    {
        std::error_code ignored;
        if (!path.empty()) std::filesystem::remove_all(path, ignored);
    }
    const std::string& Path() const { return path; }

private:
    std::string path;
};

BenchFolder& Folder()
{
    static BenchFolder folder;
    return folder;
}

constexpr int kSheetWidth = 1024;
constexpr int kSheetHeight = 768;

// The document of parts small parts, written once and kept for the run.
const std::string& DocumentOf(int parts)
{
    static std::map<int, std::string> written;
    auto found = written.find(parts);
    if (found != written.end()) return found->second;
    FZScene scene;
    const float white[3] = {1.0f, 1.0f, 1.0f};
    scene.CreateWithSheet(kSheetWidth, kSheetHeight, white);
    for (int i = 0; i < parts; ++i) {
        const int size = 1 + i % 3;
        const int left = static_cast<int>((i * 7919u) % (kSheetWidth - 3));
        const int top = static_cast<int>((i * 104729u) % (kSheetHeight - 3));
        const int index = scene.AddEmptyPart(left, top, size, size);
        FZPart& part = *scene.GetPart(index);
        part.GetImage().FillRateValue(255);
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) part.GetZRows()[y][x] = 1.0f + static_cast<float>(i % 5);
    }
    const std::string path = Folder().Path() + "/parts-" + std::to_string(parts) + ".kv";
    if (scene.Save(path.c_str()) != 0) std::abort();
    return written.emplace(parts, path).first->second;
}

void PerPart(benchmark::State& state, int parts)
{
    state.counters["per_part"] = benchmark::Counter(
        static_cast<double>(parts),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

int ShowScene(FZScene& scene)
{
    int rc = scene.PrepareAllParts();
    if (rc == 0) rc = scene.ShadeAllParts();
    FZShadowEx shadow;
    scene.GetShadow(shadow);
    if (rc == 0 && shadow.GetType() != 0) rc = scene.UpdateShadowMaps();
    if (rc == 0) rc = scene.Render();
    return rc;
}

int StartJournal(FZScene& scene)
{
    FUndoList journal((Folder().Path() + "/Temp").c_str());
    return journal.Restart(&scene, 0);
}

// The whole open: read, shown, journal started.
void BM_OpenDocument(benchmark::State& state)
{
    const int parts = static_cast<int>(state.range(0));
    const std::string& path = DocumentOf(parts);
    for (auto _ : state) {
        FZScene scene;
        if (scene.Load(path.c_str()) != 0 || ShowScene(scene) != 0 || StartJournal(scene) != 0)
            state.SkipWithError("the document did not open");
        state.PauseTiming();
        scene.Free();
        state.ResumeTiming();
    }
    PerPart(state, parts);
}

void BM_ReadDocument(benchmark::State& state)
{
    const int parts = static_cast<int>(state.range(0));
    const std::string& path = DocumentOf(parts);
    for (auto _ : state) {
        FZScene scene;
        if (scene.Load(path.c_str()) != 0) state.SkipWithError("the document was not read");
        state.PauseTiming();
        scene.Free();
        state.ResumeTiming();
    }
    PerPart(state, parts);
}

void BM_ShowDocument(benchmark::State& state)
{
    const int parts = static_cast<int>(state.range(0));
    const std::string& path = DocumentOf(parts);
    for (auto _ : state) {
        state.PauseTiming();
        FZScene scene;
        if (scene.Load(path.c_str()) != 0) state.SkipWithError("the document was not read");
        state.ResumeTiming();
        if (ShowScene(scene) != 0) state.SkipWithError("the document was not shown");
        state.PauseTiming();
        scene.Free();
        state.ResumeTiming();
    }
    PerPart(state, parts);
}

void BM_StartJournal(benchmark::State& state)
{
    const int parts = static_cast<int>(state.range(0));
    FZScene scene;
    if (scene.Load(DocumentOf(parts).c_str()) != 0)
        state.SkipWithError("the document was not read");
    for (auto _ : state)
        if (StartJournal(scene) != 0) state.SkipWithError("the journal did not start");
    PerPart(state, parts);
}

}  // namespace

BENCHMARK(BM_OpenDocument)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadDocument)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShowDocument)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartJournal)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
