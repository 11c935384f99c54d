// What the largest settings a document can hold cost to render: the glare kernel and pass at the
// largest size and corner count, the background's polar table at the largest blur, and a small
// sheet lit by the most lights a document may carry. Documents holding more are held to these
// ranges or refused, so these numbers bound the render of any document of this sheet size.
#include <benchmark/benchmark.h>

#include <vector>

#include "FDib.h"
#include "FPackedNormal.h"
#include "FRect.h"
#include "FZBackgroundEx.h"
#include "FZGlare.h"
#include "FZLight.h"
#include "FZLightList.h"
#include "FZPart.h"
#include "FZScene.h"

namespace {

// A 32 x 24 sheet with one raised, shiny part and the glare on.
void MakeSmallScene(FZScene& scene, int lights)
{
    const float white[3] = {1.0f, 1.0f, 1.0f};
    scene.CreateWithSheet(32, 24, white);
    const int index = scene.AddEmptyPart(4, 4, 20, 14);
    FZPart* part = scene.GetPart(index);
    for (int y = 0; y < 14; ++y)
        for (int x = 0; x < 20; ++x) {
            part->GetRateRows()[y][x] = 255;
            part->GetZRows()[y][x] = static_cast<float>((x % 7) * (y % 5));
        }
    FZLightList* list = scene.GetLightList();
    while (list->count < lights) {
        FZLight* light = new FZLight;
        float dir[3] = {0.1f * static_cast<float>(list->count), -0.3f, -1.0f};
        const float colour[3] = {1.0f, 1.0f, 1.0f};
        light->SetParallel(0.5f, dir, colour);
        list->Add(light);
    }
    scene.GetGlare()->SetShape(FZGlare::kTypeStar, FZGlare::kMaxSize, 3.0e7f, FZGlare::kMaxCorners,
                               1.0f);
    scene.GetGlare()->SetSensitivity(1.0f);
    scene.GetGlare()->SetInterval(1);
}

void BM_GlareKernelLargestStar(benchmark::State& state)
{
    FZGlare glare;
    glare.SetShape(FZGlare::kTypeStar, FZGlare::kMaxSize, 3.0e7f, FZGlare::kMaxCorners, 1.0f);
    for (auto _ : state) benchmark::DoNotOptimize(glare.BuildKernel());
}
BENCHMARK(BM_GlareKernelLargestStar)->Unit(benchmark::kMillisecond);

void BM_GlarePassLargestStarSmallSheet(benchmark::State& state)
{
    const int w = 32, h = 24;
    FDib picture, glareImage;
    picture.Create(w, h, 3, 0);
    glareImage.Create(w, h, 3, 0);
    std::vector<float> data(static_cast<size_t>(w) * h, 3.0f);
    std::vector<float*> rows(static_cast<size_t>(h));
    for (int y = 0; y < h; ++y)
        rows[static_cast<size_t>(y)] = data.data() + static_cast<size_t>(y) * w;
    FZGlare glare;
    glare.SetShape(FZGlare::kTypeStar, FZGlare::kMaxSize, 0.2f, FZGlare::kMaxCorners, 1.0f);
    glare.SetInterval(1);
    glare.SetSensitivity(1.0f);
    for (auto _ : state)
        benchmark::DoNotOptimize(
            glare.Apply(w, h, rows.data(), picture, FRect{0, 0, w - 1, h - 1}, glareImage));
}
BENCHMARK(BM_GlarePassLargestStarSmallSheet)->Unit(benchmark::kMillisecond);

void BM_BackgroundTableLargestBlur(benchmark::State& state)
{
    FDib picture;
    picture.Create(static_cast<int>(state.range(0)), static_cast<int>(state.range(0)), 3, 0);
    picture.Fill(static_cast<uchar>(90), static_cast<uchar>(140), static_cast<uchar>(200));
    FZBackgroundEx b;
    b.SetType(FZBackgroundEx::kTypeImage);
    b.SetImage(picture);
    b.SetImageParams(0.0f, FZBackgroundEx::kMaxImageBlur);
    for (auto _ : state) benchmark::DoNotOptimize(b.BuildImageTable());
}
BENCHMARK(BM_BackgroundTableLargestBlur)->Arg(32)->Arg(256)->Unit(benchmark::kMillisecond);

void BM_SmallSheetRenderByLightCount(benchmark::State& state)
{
    FZScene scene;
    MakeSmallScene(scene, static_cast<int>(state.range(0)));
    scene.PrepareAllParts();
    for (auto _ : state) {
        scene.ShadeAllParts();
        benchmark::DoNotOptimize(scene.Render());
    }
}
BENCHMARK(BM_SmallSheetRenderByLightCount)
    ->Arg(1)
    ->Arg(FZScene::kMaxLightCount)
    ->Unit(benchmark::kMillisecond);

}  // namespace
