// The whole path of a modeling request without the window: the record with its defaults (the
// remote's getter fills the same record), the canvas rule, the effect, the fit, preparing, shading,
// rendering the update rectangle and the journal's state files; beside it the effect alone, so
// that the difference is what the frame adds. "flat" and "metaball" on a 512 x 512 part in a
// 720 x 480 sheet and on a 2048 x 2048 part (in a sheet of its size). The per_pixel counter gives
// the time per covered pixel of the part.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "FEditArea.h"
#include "FRandom.h"
#include "FUndoList.h"
#include "FZEffectMetaball.h"
#include "FZPart.h"
#include "FZScene.h"

namespace {

uint32_t PinnedTick() { return 20261214u; }

class BenchFolder {
public:
    BenchFolder()
    {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "korvel-modeling-bench-XXXXXX").string();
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

// A sheet with one part of size x size holding a dome that fills it to the canvas edge; the
// part's index.
int BuildScene(FZScene& scene, int sheetWidth, int sheetHeight, int size)
{
    const float white[3] = {1.0f, 1.0f, 1.0f};
    scene.CreateWithSheet(sheetWidth, sheetHeight, white);
    const int index = scene.AddEmptyPart(0, 0, size, size);
    FZPart& part = *scene.GetPart(index);
    const unsigned char rgb[3] = {180, 60, 40};
    const float c = size / 2.0f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float dx = (static_cast<float>(x) + 0.5f - c) / c;
            const float dy = (static_cast<float>(y) + 0.5f - c) / c;
            const float d = dx * dx + dy * dy;
            part.SetPixel(x, y, 4.0f + 20.0f * (d < 1.0f ? std::sqrt(1.0f - d) : 0.0f), 255,
                          rgb);
        }
    scene.PrepareAllParts();
    scene.ShadeAllParts();
    scene.Render();
    return index;
}

enum class Key { Flat, Metaball };

void RunRequest(benchmark::State& state, Key key, int sheetWidth, int sheetHeight, int size,
                bool frame)
{
    const RandomTickSource previous = SetRandomTickSource(&PinnedTick);
    BenchFolder folder;
    FUndoList journal(folder.Temp().c_str());
    for (auto _ : state) {
        state.PauseTiming();
        FZScene scene;
        const int index = BuildScene(scene, sheetWidth, sheetHeight, size);
        FZPart& part = *scene.GetPart(index);
        journal.Clear();
        state.ResumeTiming();

        FEditArea area;
        if (frame) area.NoteOldRect(scene, index);
        if (key == Key::Flat) {
            part.GetImage().Flatten();
        } else {
            FZEffectMetaball effect;
            if (frame) {
                FRect box = FEditArea::kEmptyRect;
                effect.GetAffectedRect(part, box);
                area.GrowToRect(part, box);
            }
            effect.Apply(part);
            if (frame) area.FitToContent(part);
        }
        if (frame) {
            scene.PreparePart(index);
            scene.ShadePart(index);
            FRect update = FEditArea::kEmptyRect;
            area.GetUpdateRect(scene, index, update);
            scene.RenderRect(update);
            journal.NewGroup();
            int l, r, t, b;
            area.GetMargins(l, r, t, b);
            if (area.HasMargins()) journal.RecordMargins(&scene, index, l, r, t, b);
            journal.RecordShape(&scene, index);
            if (key == Key::Metaball) {
                journal.RecordColors(&scene, index);
                if (area.HasMargins()) journal.RecordPosition(&scene, index);
            }
            journal.EndGroup();
        }
        benchmark::DoNotOptimize(part.GetZRows());
    }
    state.counters["per_pixel"] = benchmark::Counter(
        static_cast<double>(size) * size, benchmark::Counter::kIsIterationInvariantRate |
                                              benchmark::Counter::kInvert);
    SetRandomTickSource(previous);
}

void BM_FlatRequest512(benchmark::State& s) { RunRequest(s, Key::Flat, 720, 480, 512, true); }
void BM_FlatEffect512(benchmark::State& s) { RunRequest(s, Key::Flat, 720, 480, 512, false); }
void BM_FlatRequest2048(benchmark::State& s) { RunRequest(s, Key::Flat, 2048, 2048, 2048, true); }
void BM_FlatEffect2048(benchmark::State& s) { RunRequest(s, Key::Flat, 2048, 2048, 2048, false); }
void BM_MetaballRequest512(benchmark::State& s)
{
    RunRequest(s, Key::Metaball, 720, 480, 512, true);
}
void BM_MetaballEffect512(benchmark::State& s)
{
    RunRequest(s, Key::Metaball, 720, 480, 512, false);
}
void BM_MetaballRequest2048(benchmark::State& s)
{
    RunRequest(s, Key::Metaball, 2048, 2048, 2048, true);
}
void BM_MetaballEffect2048(benchmark::State& s)
{
    RunRequest(s, Key::Metaball, 2048, 2048, 2048, false);
}

BENCHMARK(BM_FlatRequest512)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FlatEffect512)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FlatRequest2048)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FlatEffect2048)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MetaballRequest512)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MetaballEffect512)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MetaballRequest2048)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MetaballEffect2048)->Unit(benchmark::kMillisecond);

}  // namespace
