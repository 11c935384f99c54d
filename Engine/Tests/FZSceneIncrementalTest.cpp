#include <gtest/gtest.h>

#include "GoldenPicture.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "FDib.h"
#include "FRandom.h"
#include "FZLight.h"
#include "FZPart.h"
#include "FZScene.h"
#include "RenderThreads.h"
#include "SceneTestKit.h"

using namespace scenekit;

namespace {

struct RichOptions {
    bool transparent = false;
    bool edgeLight = false;
    float refraction = 1.4f;
    bool thinGlass = false;
    int glareColourMode = 0;  // 0 keeps the default
    int glareType = 1;
    bool glassUnderGlass = false;  // part 3, under the refracting part 4, refracts as well
};

// Overlapping domes under two lights with cast shadows, a glowing dome, a reflecting one, the
// glare and optionally a refracting dome and the edge light.
void BuildRichScene(FZScene& scene, int w, int h, RichOptions options = {})
{
    const float sheet[3] = {0.9f, 0.85f, 0.8f};
    ASSERT_EQ(scene.CreateWithSheet(w, h, sheet), 0);
    FZLight* second = new FZLight;
    float dir[3] = {-0.5f, 0.4f, -1.0f};
    const float blue[3] = {0.6f, 0.7f, 1.0f};
    second->SetParallel(0.5f, dir, blue);
    ASSERT_EQ(scene.GetLightList()->Add(second), 0);

    const float fw = static_cast<float>(w), fh = static_cast<float>(h);
    const uint8_t colours[5][3] = {
        {220, 60, 40}, {40, 160, 220}, {240, 200, 40}, {90, 200, 90}, {200, 90, 220}};
    const float spots[5][3] = {{0.30f, 0.40f, 0.16f},
                               {0.45f, 0.55f, 0.14f},
                               {0.62f, 0.45f, 0.12f},
                               {0.52f, 0.30f, 0.10f},
                               {0.75f, 0.65f, 0.09f}};
    for (int i = 0; i < 5; ++i)
        AddDomePart(scene, spots[i][0] * fw, spots[i][1] * fh, spots[i][2] * fw,
                    spots[i][2] * fw * 0.7f, colours[i]);
    FZAttributeEx a = scene.GetPart(3)->attribute;
    a.emission = 0.15f;
    scene.GetPart(3)->SetAttribute(a);
    a = scene.GetPart(2)->attribute;
    a.reflection = 0.35f;
    scene.GetPart(2)->SetAttribute(a);
    a = scene.GetPart(5)->attribute;
    a.specular = 0.9f;
    a.spread = 0.4f;
    scene.GetPart(5)->SetAttribute(a);
    if (options.transparent) {
        a = scene.GetPart(4)->attribute;
        a.transparency = 0.6f;
        a.refraction = options.refraction;
        a.attenuation = 0.3f;
        a.thinGlass = options.thinGlass ? 1 : 0;
        scene.GetPart(4)->SetAttribute(a);
    }
    if (options.glassUnderGlass) {
        a = scene.GetPart(3)->attribute;
        a.transparency = 0.5f;
        a.refraction = 1.8f;
        scene.GetPart(3)->SetAttribute(a);
    }
    if (options.edgeLight) {
        FZEdgeLight e;
        e.SetIntensity(0.02f);
        e.SetHeight(60.0f);
        scene.SetEdgeLight(e);
    }

    FZShadowEx s;
    s.SetType(1);
    s.SetDensity(0.6f);
    s.SetSoftness(0.1f);
    const float shade[3] = {0.1f, 0.1f, 0.3f};
    s.SetColor(shade);
    scene.SetShadow(s);
    scene.GetGlare()->SetShape(options.glareType, 14, 0.2f, 4, 0.25f);
    scene.GetGlare()->SetInterval(6);
    scene.GetGlare()->SetSensitivity(0.8f);
    if (options.glareColourMode) scene.GetGlare()->SetColorMode(options.glareColourMode);

    ASSERT_EQ(scene.PrepareAllParts(), 0);
    ASSERT_EQ(scene.ShadeAllParts(), 0);
    ASSERT_EQ(scene.UpdateShadowMaps(), 0);
}

FDib Copy(const FDib& d)
{
    FDib c;
    c.Create(d.GetWidth(), d.GetHeight(), 3, 0);
    std::memcpy(c.GetData(), d.GetData(), static_cast<size_t>(d.GetDataSize()));
    return c;
}

// The first pixel at which a and b differ inside (or, with inside false, outside) r.
::testing::AssertionResult SameIn(const FDib& a, const FDib& b, const FRect& r, bool inside)
{
    for (int y = 0; y < a.GetHeight(); ++y)
        for (int x = 0; x < a.GetWidth(); ++x) {
            const bool in = x >= r.left && x <= r.right && y >= r.top && y <= r.bottom;
            if (in != inside) continue;
            uchar r1, g1, b1, r2, g2, b2;
            a.GetPixel(x, y, &r1, &g1, &b1);
            b.GetPixel(x, y, &r2, &g2, &b2);
            if (r1 != r2 || g1 != g2 || b1 != b2)
                return ::testing::AssertionFailure()
                       << "pixel " << x << "," << y << ": " << int(r1) << " " << int(g1) << " "
                       << int(b1) << " against " << int(r2) << " " << int(g2) << " " << int(b2);
        }
    return ::testing::AssertionSuccess();
}

// Renders the whole sheet, then each rectangle over a scrambled picture: inside it the pixels
// are the full render's, outside it the scrambled ones.
void ExpectRectanglesMatchTheFullRender(FZScene& scene, const std::vector<FRect>& rects)
{
    ASSERT_EQ(scene.Render(), 0);
    const FDib full = Copy(*scene.GetRenderedImage());
    for (size_t k = 0; k < rects.size(); ++k) {
        FDib& image = *scene.GetRenderedImage();
        std::memset(image.GetData(), 0x5a, static_cast<size_t>(image.GetDataSize()));
        const FDib scrambled = Copy(image);
        ASSERT_EQ(scene.RenderRect(rects[k]), 0);
        FRect clipped = rects[k];
        clipped.IntersectBounds(0, 0, scene.GetWidth() - 1, scene.GetHeight() - 1);
        EXPECT_TRUE(SameIn(image, full, clipped, true)) << "rectangle " << k;
        EXPECT_TRUE(SameIn(image, scrambled, clipped, false)) << "rectangle " << k;
    }
}

void CheckRectanglesMatchTheFullRender(RichOptions options)
{
    FZScene scene;
    BuildRichScene(scene, 120, 90, options);
    std::vector<FRect> rects = {{40, 20, 70, 50}, {0, 0, 5, 89}, {100, 60, 119, 89}, {33, 41, 33, 41}};
    for (int i = 1; i <= 5; i += 2) {
        FRect r;
        scene.GetPartUpdateRect(i, r);
        rects.push_back(r);
    }
    ExpectRectanglesMatchTheFullRender(scene, rects);
}

void CheckMovingAPart(RichOptions options)
{
    FZScene scene;
    BuildRichScene(scene, 120, 90, options);
    ASSERT_EQ(scene.Render(), 0);
    for (int index : {2, 3, 4}) {
        FRect before, after;
        ASSERT_EQ(scene.GetPartUpdateRect(index, before), 0);
        int x, y;
        scene.GetPart(index)->GetPos(x, y);
        scene.GetPart(index)->SetPos(x + 9, y - 6);
        ASSERT_EQ(scene.GetPartUpdateRect(index, after), 0);
        before.Union(after);
        ASSERT_EQ(scene.RenderRect(before), 0);
        const FDib incremental = Copy(*scene.GetRenderedImage());
        ASSERT_EQ(scene.Render(), 0);
        EXPECT_TRUE(SameIn(incremental, *scene.GetRenderedImage(), FRect{0, 0, -1, -1}, false))
            << "after moving part " << index;
    }
}

// The benchmark's scene: the white sheet with eight overlapping domes in two rows, two parallel
// lights, soft cast shadows and the glare.
void BuildBenchmarkScene(FZScene& scene, int w, int h)
{
    const float white[3] = {1.0f, 1.0f, 1.0f};
    ASSERT_EQ(scene.CreateWithSheet(w, h, white), 0);
    FZLight* second = new FZLight;
    float dir[3] = {-0.4f, 0.5f, -1.0f};
    const float tint[3] = {0.7f, 0.8f, 1.0f};
    second->SetParallel(0.6f, dir, tint);
    ASSERT_EQ(scene.GetLightList()->Add(second), 0);
    const uint8_t colours[8][3] = {{220, 60, 40}, {40, 160, 220}, {240, 200, 40}, {90, 200, 90},
                                   {200, 90, 220}, {250, 140, 60}, {60, 90, 200}, {180, 180, 180}};
    const float fw = static_cast<float>(w), fh = static_cast<float>(h);
    for (int i = 0; i < 8; ++i) {
        const float cx = fw * (0.2f + 0.6f * static_cast<float>(i % 4) / 3.0f);
        const float cy = fh * (0.35f + 0.3f * static_cast<float>(i / 4));
        const int index = AddDomePart(scene, cx, cy, fh * 0.17f, fh * 0.1f, colours[i]);
        FZAttributeEx a = scene.GetPart(index)->attribute;
        a.spread = 0.5f;
        scene.GetPart(index)->SetAttribute(a);
    }
    FZShadowEx s;
    s.SetType(1);
    s.SetDensity(0.5f);
    s.SetSoftness(0.1f);
    scene.SetShadow(s);
    scene.GetGlare()->SetShape(1, 24, 0.2f, 4, 0.25f);
    ASSERT_EQ(scene.PrepareAllParts(), 0);
    ASSERT_EQ(scene.ShadeAllParts(), 0);
    ASSERT_EQ(scene.UpdateShadowMaps(), 0);
}

// Restores the renderer's settings and the random generator's clock when a test ends.
struct RenderSettings {
    RenderSettings() { previous = SetRandomClockSource([]() -> uint32_t { return 1234u; }); }
    ~RenderSettings()
    {
        SetRenderThreadCount(0);
        SetRenderShortcuts(1);
        SetRandomClockSource(previous);
    }
    RandomClockSource previous = nullptr;
};

// Everything a scene renders to: the whole sheet, each part's update rectangle over a scrambled
// picture, the picture after moving a part, and the rendering with coverage.
std::vector<uchar> RenderProducts(FZScene& scene)
{
    std::vector<uchar> bytes;
    auto keep = [&bytes](const uchar* p, size_t n) { bytes.insert(bytes.end(), p, p + n); };
    EXPECT_EQ(scene.Render(), 0);
    FDib& image = *scene.GetRenderedImage();
    const size_t size = static_cast<size_t>(image.GetDataSize());
    keep(image.GetData(), size);
    for (int i : {2, 4}) {
        FRect r;
        scene.GetPartUpdateRect(i, r);
        std::memset(image.GetData(), 0x5a, size);
        EXPECT_EQ(scene.RenderRect(r), 0);
        keep(image.GetData(), size);
    }
    EXPECT_EQ(scene.Render(), 0);
    FRect before, after;
    scene.GetPartUpdateRect(4, before);
    int x, y;
    scene.GetPart(4)->GetPos(x, y);
    scene.GetPart(4)->SetPos(x + 9, y - 6);
    scene.GetPartUpdateRect(4, after);
    before.Union(after);
    EXPECT_EQ(scene.RenderRect(before), 0);
    keep(image.GetData(), size);

    FDib out;
    const int w = scene.GetWidth(), h = scene.GetHeight();
    std::vector<float> alpha(static_cast<size_t>(w) * h);
    std::vector<float*> rows(h);
    for (int k = 0; k < h; ++k) rows[k] = alpha.data() + static_cast<size_t>(w) * k;
    EXPECT_EQ(scene.RenderWithAlpha(out, rows.data()), 0);
    keep(out.GetData(), static_cast<size_t>(out.GetDataSize()));
    keep(reinterpret_cast<const uchar*>(alpha.data()), alpha.size() * sizeof(float));
    return bytes;
}

}  // namespace

TEST(FZSceneIncrementalTest, RectangleGivesTheFullRendersPixels)
{
    CheckRectanglesMatchTheFullRender({});
}

TEST(FZSceneIncrementalTest, RectangleGivesTheFullRendersPixelsThroughRefraction)
{
    CheckRectanglesMatchTheFullRender({true, false});
}

TEST(FZSceneIncrementalTest, RectangleGivesTheFullRendersPixelsWithTheEdgeLight)
{
    CheckRectanglesMatchTheFullRender({false, true});
}

TEST(FZSceneIncrementalTest, UpdateRectanglesCoverAMovedPart)
{
    CheckMovingAPart({});
    CheckMovingAPart({true, true});
}

TEST(FZSceneIncrementalTest, SameSceneGivesTheSameBytes)
{
    FZScene a, b;
    BuildRichScene(a, 100, 70, {true, true});
    BuildRichScene(b, 100, 70, {true, true});
    ASSERT_EQ(a.Render(), 0);
    ASSERT_EQ(b.Render(), 0);
    EXPECT_TRUE(SameIn(*a.GetRenderedImage(), *b.GetRenderedImage(), FRect{0, 0, -1, -1}, false));
}

// The golden picture of a scene that uses every step of the renderer. Compared within a small
// per-channel tolerance and a budget of differing pixels, so that float reordering in a future
// compiler does not fail it while a real change of the picture does.
TEST(FZSceneIncrementalTest, GoldenPicture)
{
    FZScene scene;
    BuildRichScene(scene, 160, 120, {true, true});
    ASSERT_EQ(scene.Render(), 0);
    const FDib& actual = *scene.GetRenderedImage();
    ExpectGolden(actual, "scene_rich");
}

// Preparation, shading, shadow maps, compositing and glare split into as many threads as asked;
// the bytes are those of one thread, also for the glare's random colours and squeezes.
TEST(FZSceneIncrementalTest, BytesDoNotDependOnTheThreadCount)
{
    RenderSettings restore;
    struct Case {
        const char* name;
        bool benchmark;
        RichOptions options;
    };
    RichOptions random;
    random.transparent = true;
    random.glareType = FZGlare::kTypeBlow;
    random.glareColourMode = FZGlare::kColorRainbow;
    const Case cases[] = {{"rich, refracting, edge light", false, {true, true}},
                          {"rich, blow glare in rainbow colours", false, random},
                          {"benchmark", true, {}}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        std::vector<uchar> first;
        for (int threads : {1, 2, 3, 8}) {
            SCOPED_TRACE(threads);
            SetRenderThreadCount(threads);
            FZScene scene;
            if (k.benchmark)
                BuildBenchmarkScene(scene, 160, 100);
            else
                BuildRichScene(scene, 120, 90, k.options);
            const std::vector<uchar> bytes = RenderProducts(scene);
            if (threads == 1)
                first = bytes;
            else
                EXPECT_TRUE(bytes == first);
        }
    }
}

TEST(FZSceneIncrementalTest, RectanglesGiveTheFullRendersPixelsAtEveryThreadCount)
{
    RenderSettings restore;
    // The other tests run on one thread per processor.
    for (int threads : {1, 3}) {
        SCOPED_TRACE(threads);
        SetRenderThreadCount(threads);
        CheckRectanglesMatchTheFullRender({true, false});
        CheckMovingAPart({true, false});
    }
}

// Under two refracting parts, one over the other, the layers below the lower one are rendered as
// far as both refractions together reach.
TEST(FZSceneIncrementalTest, RectanglesUnderGlassOverGlassGiveTheFullRendersPixels)
{
    RichOptions options;
    options.transparent = true;
    options.glassUnderGlass = true;
    CheckRectanglesMatchTheFullRender(options);
}

// The layers under a refracting part are rendered only as far as its refraction reaches; a strong
// bend, an index below 1 and thin glass still give the full render's pixels.
TEST(FZSceneIncrementalTest, RectanglesUnderStronglyRefractingPartsGiveTheFullRendersPixels)
{
    for (const float index : {0.7f, 2.5f}) {
        SCOPED_TRACE(index);
        RichOptions options;
        options.transparent = true;
        options.refraction = index;
        CheckRectanglesMatchTheFullRender(options);
        options.thinGlass = true;
        CheckRectanglesMatchTheFullRender(options);
    }
}

// Where a layer above covers a pixel fully and plainly, the compositor leaves out the backdrop, the
// sheet and its shadows under it, and, above a refracting part, what the next run covers away from
// the glass and from where its refraction reads. The bytes are those of laying everything: whole
// sheets, update rectangles over, beside and under the glass, a moved part, for opaque domes,
// domes under glass (thick, and thin with a strong bend), a reflecting dome and one whose rim is
// never quite covered, at one and at several threads.
TEST(FZSceneIncrementalTest, LayersHiddenByALayerAboveAreLeftOutWithTheSameBytes)
{
    RenderSettings restore;
    struct Case {
        const char* name;
        bool glass, thin, reflect, rim;
    };
    const Case cases[] = {{"opaque", false, false, false, false},
                          {"under glass bending outwards", true, false, false, false},
                          {"under thin glass bending strongly", true, true, false, false},
                          {"a reflecting dome, a dome never fully covering", false, false, true, true}};
    auto products = [](FZScene& scene) {
        std::vector<uchar> bytes;
        EXPECT_EQ(scene.Render(), 0);
        FDib& image = *scene.GetRenderedImage();
        const size_t size = static_cast<size_t>(image.GetDataSize());
        bytes.insert(bytes.end(), image.GetData(), image.GetData() + size);
        for (int i : {4, 5, 6, 7}) {
            FRect r;
            EXPECT_EQ(scene.GetPartUpdateRect(i, r), 0);
            std::memset(image.GetData(), 0x5a, size);
            EXPECT_EQ(scene.RenderRect(r), 0);
            bytes.insert(bytes.end(), image.GetData(), image.GetData() + size);
        }
        FRect before, after;
        scene.GetPartUpdateRect(6, before);
        int x, y;
        scene.GetPart(6)->GetPos(x, y);
        scene.GetPart(6)->SetPos(x - 7, y + 5);
        scene.GetPartUpdateRect(6, after);
        before.Union(after);
        EXPECT_EQ(scene.RenderRect(before), 0);
        bytes.insert(bytes.end(), image.GetData(), image.GetData() + size);
        scene.GetPart(6)->SetPos(x, y);
        return bytes;
    };
    for (const Case& k : cases)
        for (int threads : {1, 8}) {
            SCOPED_TRACE(testing::Message() << k.name << ", " << threads << " threads");
            SetRenderThreadCount(threads);
            std::vector<uchar> made[2];
            for (int shortcuts = 0; shortcuts < 2; ++shortcuts) {
                SetRenderShortcuts(shortcuts);
                FZScene scene;
                BuildBenchmarkScene(scene, 240, 160);
                if (k.glass) {
                    FZAttributeEx a = scene.GetPart(5)->attribute;
                    a.transparency = 0.6f;
                    a.refraction = k.thin ? 2.5f : 0.7f;
                    a.thinGlass = k.thin ? 1 : 0;
                    a.thickness = 6.0f;
                    scene.GetPart(5)->SetAttribute(a);
                }
                if (k.reflect) {
                    FZAttributeEx a = scene.GetPart(6)->attribute;
                    a.reflection = 0.5f;
                    scene.GetPart(6)->SetAttribute(a);
                    scene.GetBackground()->SetType(1);
                }
                if (k.rim) {
                    FZPart& part = *scene.GetPart(5);
                    int w, h;
                    part.GetSize(w, h);
                    for (int y = 0; y < h; ++y)
                        for (int x = 0; x < w; ++x)
                            if (part.GetRateRows()[y][x] == 255) part.GetRateRows()[y][x] = 254;
                }
                ASSERT_EQ(scene.ShadeAllParts(), 0);
                ASSERT_EQ(scene.UpdateShadowMaps(), 0);
                made[shortcuts] = products(scene);
            }
            EXPECT_TRUE(made[0] == made[1]);
        }
}

// Without a glow or an edge light, a rectangle's layers under a refracting part and those from it
// upwards run in one parallel loop, each row from the part upwards waiting only for the rows its
// refraction reads below: a strong bend, thick and thin, at several thread counts, still gives the
// full render's pixels (and the ThreadSanitizer build sees every row read after it is made).
TEST(FZSceneIncrementalTest, RectanglesOverGlassWithoutAGlowGiveTheFullRendersPixels)
{
    RenderSettings restore;
    for (const float index : {1.4f, 2.5f})
        for (bool thin : {false, true})
            for (int threads : {1, 3, 8}) {
                SCOPED_TRACE(testing::Message() << "index " << index << (thin ? ", thin" : "")
                                                << ", " << threads << " threads");
                SetRenderThreadCount(threads);
                FZScene scene;
                BuildBenchmarkScene(scene, 240, 160);
                FZAttributeEx a = scene.GetPart(5)->attribute;
                a.transparency = 0.6f;
                a.refraction = index;
                a.thinGlass = thin ? 1 : 0;
                a.thickness = 6.0f;
                scene.GetPart(5)->SetAttribute(a);
                ASSERT_EQ(scene.ShadeAllParts(), 0);
                ASSERT_EQ(scene.UpdateShadowMaps(), 0);
                std::vector<FRect> rects = {{30, 60, 120, 150}, {0, 0, 239, 120}, {50, 100, 52, 159}};
                for (int i : {4, 5, 6}) {
                    FRect r;
                    ASSERT_EQ(scene.GetPartUpdateRect(i, r), 0);
                    rects.push_back(r);
                }
                ExpectRectanglesMatchTheFullRender(scene, rects);
            }
}

// Without a glow or an edge light the compositor lays the shadows with the sheet's rows and runs
// the layers above a transparent part with it; with them (here a glow that adds nothing: an
// emitting part of black colour) the sheet's passes run on their own over the finished sheet.
// Both give the same bytes, for the whole sheet and for update rectangles, with and without glass.
TEST(FZSceneIncrementalTest, ShadowsLaidWithTheSheetsRowsGiveTheSeparatePassesBytes)
{
    RenderSettings restore;
    for (bool glass : {false, true}) {
        SCOPED_TRACE(glass ? "under glass" : "opaque");
        std::vector<uchar> products[2];
        for (int separate = 0; separate < 2; ++separate) {
            FZScene scene;
            BuildBenchmarkScene(scene, 180, 120);
            if (glass) {
                FZAttributeEx a = scene.GetPart(5)->attribute;
                a.transparency = 0.6f;
                a.refraction = 1.4f;
                scene.GetPart(5)->SetAttribute(a);
                ASSERT_EQ(scene.ShadeAllParts(), 0);
                ASSERT_EQ(scene.UpdateShadowMaps(), 0);
            }
            // The dome at index 3 in black; emitting, it sends the sheet's passes on their own.
            FZAttributeEx a = scene.GetPart(3)->attribute;
            a.color[0] = a.color[1] = a.color[2] = 0;
            if (separate) a.emission = 0.8f;
            scene.GetPart(3)->SetAttribute(a);
            ASSERT_EQ(scene.ShadePart(3), 0);
            products[separate] = RenderProducts(scene);
        }
        EXPECT_TRUE(products[0] == products[1]);
    }
}
