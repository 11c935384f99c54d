// The per-ray cost of the background dome (gradation and picture) and the cost of one glare pass
// over a rendered rectangle, the two places where the renderer spends time per pixel.
#include <benchmark/benchmark.h>

#include <vector>

#include "FDib.h"
#include "FPackedNormal.h"
#include "FRect.h"
#include "FZBackgroundEx.h"
#include "FZGlare.h"

namespace {

// Spreads the rays evenly over i / count, which starts at 0 and stays below 1: x climbs from 100
// towards 400 while y falls from 280 towards 80. A count of 0 gives an empty vector.
std::vector<FZRay> Rays(int count)
{
    std::vector<FZRay> rays(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(count);
        FZRay& r = rays[static_cast<size_t>(i)];
        r.x = 100.0f + 300.0f * t;
        r.y = 80.0f + 200.0f * (1.0f - t);
        r.z = 10.0f;
        // The direction turns with the position, from (-0.5, 0.3, 0.2) towards (0.5, -0.7, 1.2),
        // so its z stays positive throughout.
        PackNormal(t - 0.5f, 0.3f - t, 0.2f + t, r.direction);
        r.intensity = 0.8f;
    }
    return rays;
}

void BM_DomeGradation(benchmark::State& state)
{
    FZBackgroundEx b;
    // BM_DomePicture sets the same dome and rays, so the two times can be compared.
    b.SetDome(360, 240, 0, 2 * 865.0f);
    const std::vector<FZRay> rays = Rays(4096);
    float out[3];
    for (auto _ : state)
        for (const FZRay& r : rays) {
            b.ColorForRay(r, out);
            // Nothing else reads out, so without this the compiler could drop the work.
            benchmark::DoNotOptimize(out);
        }
    // One item is one ray, 4096 for each iteration.
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(rays.size()));
}
BENCHMARK(BM_DomeGradation);

void BM_DomePicture(benchmark::State& state)
{
    FDib picture;
    picture.Create(512, 512, 3, 0);
    picture.Fill(static_cast<uchar>(90), static_cast<uchar>(140), static_cast<uchar>(200));
    FZBackgroundEx b;
    b.SetType(FZBackgroundEx::kTypeImage);
    b.SetImage(picture);
    b.SetDome(360, 240, 0, 2 * 865.0f);
    const std::vector<FZRay> rays = Rays(4096);
    float out[3];
    b.ColorForRay(rays[0], out);  // the table is built once, outside the timing
    for (auto _ : state)
        for (const FZRay& r : rays) {
            b.ColorForRay(r, out);
            benchmark::DoNotOptimize(out);
        }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(rays.size()));
}
BENCHMARK(BM_DomePicture);

void BM_GlarePass(benchmark::State& state)
{
    const int w = 720, h = 480;
    std::vector<float> cells(static_cast<size_t>(w) * h, 0.0f);
    // The row pointers point into cells, which must not be resized while they are in use.
    std::vector<float*> rows;
    for (int y = 0; y < h; ++y) rows.push_back(cells.data() + static_cast<size_t>(y) * w);
    // Lights about one pixel in 77, shifting the columns from row to row: row 0 starts at x = 0,
    // row 7 at 21 % 11 = 10.
    for (int y = 0; y < h; y += 7)
        for (int x = (y * 3) % 11; x < w; x += 11) rows[y][x] = 1.5f;
    FDib picture, glare;
    picture.Create(w, h, 3, 0);
    glare.Create(w, h, 3, 0);
    FZGlare g;
    // Only the type changes between the three runs.
    g.SetShape(static_cast<int>(state.range(0)), 60, 0.2f, 4, 0.25f);
    for (auto _ : state) {
        g.Apply(w, h, rows.data(), picture, FRect{0, 0, w - 1, h - 1}, glare);
        benchmark::DoNotOptimize(glare.GetData());
    }
}
BENCHMARK(BM_GlarePass)->Arg(FZGlare::kTypeCircle)->Arg(FZGlare::kTypeStar)->Arg(FZGlare::kTypeBlow);

}  // namespace
