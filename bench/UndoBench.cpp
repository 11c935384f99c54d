// Recording a part's undo snapshot (entries 101 to 107 with their three state files: heights and
// coverage, colours, texture) for a 3840 x 2160 base sheet and for a 512 x 512 dome-shaped part
// with heights and colours of its own. The journal's folder lies in a fresh temporary folder; the
// files of one iteration are cleared outside the timed part. The per_pixel counter gives the time
// per canvas pixel of the recorded part.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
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
            (std::filesystem::temp_directory_path() / "korvel-undo-bench-XXXXXX").string();
        if (mkdtemp(pattern.data())) path = pattern;
    }
    ~BenchFolder()
    {
        std::error_code ignored;
        if (!path.empty()) std::filesystem::remove_all(path, ignored);
    }
    std::string Temp() const { return path + "/Temp"; }

private:
    std::string path;
};

std::unique_ptr<FZScene> BuildScene(int sheetWidth, int sheetHeight)
{
    auto scene = std::make_unique<FZScene>();
    const float white[3] = {1.0f, 1.0f, 1.0f};
    scene->CreateWithSheet(sheetWidth, sheetHeight, white);
    scene->GetPart(0)->SetColorBind(0);
    return scene;
}

// A 512 x 512 part holding a dome of radius 250 with rim coverage and a colour gradient.
int AddDome(FZScene& scene)
{
    const int size = 512;
    const int index = scene.AddEmptyPart(100, 100, size, size);
    FZPart& part = *scene.GetPart(index);
    if (!part.GetColorRows()) part.AllocateColorRows();
    const float radius = 250.0f, c = size / 2.0f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float dx = static_cast<float>(x) + 0.5f - c,
                        dy = static_cast<float>(y) + 0.5f - c;
            const float d = std::sqrt(dx * dx + dy * dy);
            const float edge = radius - d + 0.5f;
            if (edge <= 0.0f) continue;
            part.GetRateRows()[y][x] =
                static_cast<unsigned char>(edge >= 1.0f ? 255 : static_cast<int>(edge * 255.0f));
            part.GetZRows()[y][x] = std::sqrt(radius * radius - std::min(d * d, radius * radius));
            unsigned char* rgb = part.GetColorRows()[y] + 3 * x;
            rgb[0] = static_cast<unsigned char>(x / 2);
            rgb[1] = static_cast<unsigned char>(y / 2);
            rgb[2] = 200;
        }
    part.SetColorBind(1);
    return index;
}

void RecordSnapshot(benchmark::State& state, FZScene& scene, int index)
{
    BenchFolder folder;
    FUndoList list(folder.Temp().c_str());
    if (list.GetDirectoryStatus() != 0) state.SkipWithError("no folder for the state files");
    int w, h;
    scene.GetPart(index)->GetSize(w, h);
    for (auto _ : state) {
        state.PauseTiming();
        list.Clear();
        list.NewGroup();
        state.ResumeTiming();
        if (list.RecordPartSnapshot(&scene, index) != 0) state.SkipWithError("recording failed");
    }
    state.counters["per_pixel"] = benchmark::Counter(
        static_cast<double>(w) * h,
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_SnapshotBaseSheet(benchmark::State& state)
{
    auto scene = BuildScene(3840, 2160);
    RecordSnapshot(state, *scene, 0);
}
BENCHMARK(BM_SnapshotBaseSheet)->Unit(benchmark::kMillisecond);

void BM_SnapshotDomePart(benchmark::State& state)
{
    auto scene = BuildScene(720, 480);
    const int index = AddDome(*scene);
    RecordSnapshot(state, *scene, index);
}
BENCHMARK(BM_SnapshotDomePart)->Unit(benchmark::kMillisecond);

}  // namespace
