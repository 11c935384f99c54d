#include <gtest/gtest.h>

#include "GoldenPicture.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "FDib.h"
#include "FZLight.h"
#include "FZPart.h"
#include "FZScene.h"
#include "SceneTestKit.h"

using namespace scenekit;

namespace {

struct RichOptions {
    bool transparent = false;
    bool edgeLight = false;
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
        a.refraction = 1.4f;
        a.attenuation = 0.3f;
        scene.GetPart(4)->SetAttribute(a);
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
    scene.GetGlare()->SetShape(1, 14, 0.2f, 4, 0.25f);
    scene.GetGlare()->SetInterval(6);
    scene.GetGlare()->SetSensitivity(0.8f);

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

void CheckRectanglesMatchTheFullRender(RichOptions options)
{
    FZScene scene;
    BuildRichScene(scene, 120, 90, options);
    ASSERT_EQ(scene.Render(), 0);
    const FDib full = Copy(*scene.GetRenderedImage());

    FRect rects[8] = {{40, 20, 70, 50}, {0, 0, 5, 89}, {100, 60, 119, 89}, {33, 41, 33, 41}};
    int n = 4;
    for (int i = 1; i <= 5 && n < 8; i += 2) scene.GetPartUpdateRect(i, rects[n++]);
    for (int k = 0; k < n; ++k) {
        FDib& image = *scene.GetRenderedImage();
        std::memset(image.GetData(), 0x5a, static_cast<size_t>(image.GetDataSize()));
        const FDib scrambled = Copy(image);
        ASSERT_EQ(scene.RenderRect(rects[k]), 0);
        FRect clipped = rects[k];
        clipped.IntersectBounds(0, 0, 119, 89);
        EXPECT_TRUE(SameIn(image, full, clipped, true)) << "rectangle " << k;
        EXPECT_TRUE(SameIn(image, scrambled, clipped, false)) << "rectangle " << k;
    }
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
