// Recording a part's undo snapshot (entries 101 to 107 with their three state files: heights and
// coverage, colours, texture) for a 3840 x 2160 base sheet and for a 512 x 512 dome-shaped part
// with heights and colours of its own; and undo plus redo of the group of a modeling request that
// grew a part's canvas from 2040 x 2040 to 2048 x 2048 (margins, heights and coverage, colours,
// position), each preparing and shading the part once. The journal's folder lies in a fresh
// temporary folder; the files of one iteration are cleared outside the timed part. The per_pixel
// counter gives the time per canvas pixel recorded, or per pixel restored (both canvases).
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

// A size x size part holding a dome reaching to 6 pixels from the edges, with rim coverage and a
// colour gradient (512: radius 250).
int AddDome(FZScene& scene, int size = 512)
{
    const int index = scene.AddEmptyPart(100, 100, size, size);
    FZPart& part = *scene.GetPart(index);
    if (!part.GetColorRows()) part.AllocateColorRows();
    const float radius = size / 2.0f - 6.0f, c = size / 2.0f;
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

// The part's canvas grows by four pixels on every side and the dome is drawn again on it, as a
// modeling request that needs room records it: margins, heights and coverage, colours, position.
void BM_UndoRedoGrownCanvas(benchmark::State& state)
{
    BenchFolder folder;
    auto scene = BuildScene(256, 256);
    FUndoList list(folder.Temp().c_str());
    if (list.GetDirectoryStatus() != 0) state.SkipWithError("no folder for the state files");
    const int index = AddDome(*scene, 2040);
    scene->PrepareAllParts();
    scene->ShadeAllParts();
    list.Restart(scene.get(), index);

    // The grown part takes the place and the id of the first one.
    const int id = scene->GetPart(index)->GetId();
    scene->DeletePart(index);
    const int grown = AddDome(*scene, 2048);
    scene->GetPart(grown)->SetId(id);
    scene->GetPart(grown)->SetPos(96, 96);
    scene->PreparePart(grown);
    scene->ShadePart(grown);
    list.NewGroup();
    list.RecordMargins(scene.get(), grown, 4, 4, 4, 4);
    list.RecordShape(scene.get(), grown);
    list.RecordColors(scene.get(), grown);
    list.RecordPosition(scene.get(), grown);
    if (list.EndGroup() != 0) state.SkipWithError("recording failed");

    for (auto _ : state) {
        if (list.Undo(scene.get()) != 0 || list.Redo(scene.get()) != 0)
            state.SkipWithError("undo or redo failed");
    }
    state.counters["per_pixel"] = benchmark::Counter(
        2040.0 * 2040.0 + 2048.0 * 2048.0,
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_UndoRedoGrownCanvas)->Unit(benchmark::kMillisecond);

// The share of the above that is not the journal's: preparing and shading the part at both sizes.
void BM_PrepareAndShadeBothCanvases(benchmark::State& state)
{
    auto scene = BuildScene(256, 256);
    const int small = AddDome(*scene, 2040);
    const int large = AddDome(*scene, 2048);
    for (auto _ : state) {
        for (int i : {small, large}) {
            scene->PreparePart(i);
            scene->ShadePart(i);
        }
    }
    state.counters["per_pixel"] = benchmark::Counter(
        2040.0 * 2040.0 + 2048.0 * 2048.0,
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PrepareAndShadeBothCanvases)->Unit(benchmark::kMillisecond);

}  // namespace
