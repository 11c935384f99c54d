// Compositing of fixed scenes built in code: the default white sheet with eight overlapping
// dome-shaped parts (heights written straight into their z rows), two parallel lights, soft cast
// shadows and the glare, at 720 x 480 and at 3840 x 2160, rendered whole; and the incremental
// render of one part's update rectangle on the small sheet. Preparation, shading and the shadow
// maps are built once, outside the timed loop. The per_pixel counters give the time per sheet
// pixel (for the incremental render also per pixel of its rectangle).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "FZLight.h"
#include "FZPart.h"
#include "FZScene.h"

namespace {

void AddDome(FZScene& scene, float cx, float cy, float radius, const unsigned char rgb[3])
{
    const int size = static_cast<int>(radius * 2.0f) + 4;
    const int left = static_cast<int>(cx - radius) - 2, top = static_cast<int>(cy - radius) - 2;
    const int index = scene.AddEmptyPart(left, top, size, size);
    FZPart& part = *scene.GetPart(index);
    part.SetColorBind(0);
    FZAttributeEx a = part.attribute;
    for (int c = 0; c < 3; ++c) a.color[c] = rgb[c];
    a.spread = 0.5f;
    part.SetAttribute(a);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float dx = static_cast<float>(left + x) + 0.5f - cx;
            const float dy = static_cast<float>(top + y) + 0.5f - cy;
            const float d = std::sqrt(dx * dx + dy * dy);
            const float edge = radius - d + 0.5f;
            if (edge <= 0.0f) continue;
            part.GetRateRows()[y][x] =
                static_cast<unsigned char>(edge >= 1.0f ? 255 : static_cast<int>(edge * 255.0f));
            part.GetZRows()[y][x] = std::sqrt(std::max(0.0f, radius * radius - d * d)) * 0.6f;
        }
}

std::unique_ptr<FZScene> BuildScene(int w, int h)
{
    auto scene = std::make_unique<FZScene>();
    const float white[3] = {1.0f, 1.0f, 1.0f};
    scene->CreateWithSheet(w, h, white);
    FZLight* second = new FZLight;
    float dir[3] = {-0.4f, 0.5f, -1.0f};
    const float tint[3] = {0.7f, 0.8f, 1.0f};
    second->SetParallel(0.6f, dir, tint);
    scene->GetLightList()->Add(second);

    const unsigned char colours[8][3] = {{220, 60, 40}, {40, 160, 220}, {240, 200, 40},
                                         {90, 200, 90}, {200, 90, 220}, {250, 140, 60},
                                         {60, 90, 200}, {180, 180, 180}};
    const float fw = static_cast<float>(w), fh = static_cast<float>(h);
    for (int i = 0; i < 8; ++i) {
        const float cx = fw * (0.2f + 0.6f * static_cast<float>(i % 4) / 3.0f);
        const float cy = fh * (0.35f + 0.3f * static_cast<float>(i / 4));
        AddDome(*scene, cx, cy, fh * 0.17f, colours[i]);
    }
    FZShadowEx s;
    s.SetType(1);
    s.SetDensity(0.5f);
    s.SetSoftness(0.1f);
    scene->SetShadow(s);
    scene->GetGlare()->SetShape(1, 24, 0.2f, 4, 0.25f);
    scene->PrepareAllParts();
    scene->ShadeAllParts();
    scene->UpdateShadowMaps();
    return scene;
}

void BM_RenderSheet(benchmark::State& state)
{
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    auto scene = BuildScene(w, h);
    if (scene->Render() != 0) state.SkipWithError("render failed");
    for (auto _ : state) {
        benchmark::DoNotOptimize(scene->Render());
        benchmark::ClobberMemory();
    }
    state.counters["per_pixel"] = benchmark::Counter(
        static_cast<double>(w) * h,
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RenderSheet)->Args({720, 480})->Args({3840, 2160})->Unit(benchmark::kMillisecond);

void BM_RenderPartUpdate(benchmark::State& state)
{
    auto scene = BuildScene(720, 480);
    if (scene->Render() != 0) state.SkipWithError("render failed");
    FRect r;
    scene->GetPartUpdateRect(6, r);
    r.IntersectBounds(0, 0, 719, 479);
    for (auto _ : state) {
        benchmark::DoNotOptimize(scene->RenderRect(r));
        benchmark::ClobberMemory();
    }
    const double area = static_cast<double>(r.right - r.left + 1) * (r.bottom - r.top + 1);
    state.counters["per_pixel"] = benchmark::Counter(
        720.0 * 480.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["per_rect_pixel"] = benchmark::Counter(
        area, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["rect_pixels"] = area;
}
BENCHMARK(BM_RenderPartUpdate)->Unit(benchmark::kMicrosecond);

}  // namespace
