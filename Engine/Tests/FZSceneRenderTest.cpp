/*
 * Checks the finished image: how the sheet, partly covered and transparent parts, refraction, the
 * backdrop and the alpha plane end up in the rendered bytes, and what the render calls refuse.
 * Expected bytes are worked out here in float and truncated by small helpers, then compared
 * exactly, so the order of the float operations matters. A rendering must come first: until then
 * GetRenderedImage returns null, and CompositeRect and SaveImage fail with -11.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "FDib.h"
#include "FZLight.h"
#include "FZPart.h"
#include "FZScene.h"
#include "SceneTestKit.h"

using namespace scenekit;

namespace {

float Unit(int byte) { return static_cast<float>(byte / 255.0); }

// Truncates rather than rounds: 0.5 gives 127 and 0.25 gives 63. Values of 1 and more become 255;
// there is no lower bound, so callers pass nothing negative.
int ToByte(float v) { return v >= 1.0f ? 255 : static_cast<int>(v * 255.0f); }

void ExpectPixel(const FDib& d, int x, int y, int r, int g, int b)
{
    int pr, pg, pb;
    Pixel(d, x, y, pr, pg, pb);
    EXPECT_EQ(pr, r) << "at " << x << "," << y;
    EXPECT_EQ(pg, g) << "at " << x << "," << y;
    EXPECT_EQ(pb, b) << "at " << x << "," << y;
}

// Changes two fields on a copy of the current attributes and hands the copy back, so the part's
// other attributes stay as they were.
void Transparent(FZPart& part, float transparency, float refraction)
{
    FZAttributeEx a = part.attribute;
    a.transparency = transparency;
    a.refraction = refraction;
    part.SetAttribute(a);
}

// One block of floats with a pointer to each row. It starts at -1, so an entry the renderer
// skipped cannot pass for a coverage of 0. The pointers lead into data, so a copied AlphaPlane
// would still point into the original.
struct AlphaPlane {
    std::vector<float> data;
    std::vector<float*> rows;
    AlphaPlane(int w, int h) : data(static_cast<size_t>(w) * h, -1.0f), rows(h)
    {
        for (int y = 0; y < h; ++y) rows[y] = data.data() + static_cast<size_t>(w) * y;
    }
};

}  // namespace

TEST(FZSceneRenderTest, SheetAloneShowsItsShadedColoursAndTheBackdropWhereUncovered)
{
    FZScene scene;
    FlatSheetScene(scene, 6, 4, 200, 150, 100);
    // A sheet pixel with rate 0 lets the backdrop through: 0.5, 0.25 and 1.0 become 127, 63 and
    // 255.
    scene.GetPart(0)->GetRateRows()[1][2] = 0;
    const float backdrop[3] = {0.5f, 0.25f, 1.0f};
    scene.SetBackdropColor(backdrop);
    ASSERT_EQ(scene.Render(), 0);
    const FDib& out = *scene.GetRenderedImage();
    EXPECT_EQ(out.GetWidth(), 6);
    EXPECT_EQ(out.GetHeight(), 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) {
            if (x == 2 && y == 1)
                ExpectPixel(out, x, y, 127, 63, 255);
            else
                ExpectPixel(out, x, y, ToByte(Unit(200)), ToByte(Unit(150)), ToByte(Unit(100)));
        }
}

TEST(FZSceneRenderTest, HalfCoveredPartMixesWithTheSheetBelow)
{
    FZScene scene;
    FlatSheetScene(scene, 8, 8, 255, 255, 255);
    AddFlatPart(scene, 2, 2, 3, 3, 128, 40, 80, 120);
    ASSERT_EQ(scene.Render(), 0);
    const float w = Unit(128);
    // Part colour times coverage plus sheet times the rest. For 40 at rate 128: 40 x 128 / 255 is
    // about 20.08, the white sheet adds 127, and 147.08 is cut to 147.
    auto mix = [&](int c) { return ToByte(Unit(c) * w + 0.0f + Unit(255) * (1.0f - w)); };
    ExpectPixel(*scene.GetRenderedImage(), 3, 3, mix(40), mix(80), mix(120));
    ExpectPixel(*scene.GetRenderedImage(), 5, 5, 255, 255, 255);
}

TEST(FZSceneRenderTest, FlatTransparentPartShowsThePixelBelowItScaledByItsTransmission)
{
    // A flat part has upright normals, so the ray goes straight down and the refraction value must
    // not change the pixel.
    for (const float refraction : {1.0f, 0.005f, 1.5f}) {
        FZScene scene;
        FlatSheetScene(scene, 8, 8, 90, 180, 30);
        const int i = AddFlatPart(scene, 1, 1, 5, 5, 255, 100, 20, 0);
        Transparent(*scene.GetPart(i), 0.5f, refraction);
        ASSERT_EQ(scene.Render(), 0);
        const float K = 0.5f;
        // The part's own colour is added in full and just the sheet is scaled by 0.5: red comes to
        // about 100 + 45, green to 20 + 90.
        auto seen = [&](int part, int sheet) {
            return ToByte(Unit(part) * 1.0f + static_cast<float>(sheet) / 255.0f * 1.0f * K);
        };
        ExpectPixel(*scene.GetRenderedImage(), 3, 3, seen(100, 90), seen(20, 180), seen(0, 30));
    }
}

TEST(FZSceneRenderTest, RefractionFarOffTheSheetSeesTheBackdrop)
{
    FZScene scene;
    FlatSheetScene(scene, 8, 8, 0, 0, 0);
    const int i = AddFlatPart(scene, 0, 0, 4, 4, 255, 0, 0, 0);
    FZPart& part = *scene.GetPart(i);
    Transparent(part, 1.0f, 1.5f);
    // Tilts the normals by a unit vector (0.36 + 0.64 = 1), so refraction 1.5 bends the ray
    // sideways and the height decides how far away it lands.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            PackNormal(0.6f, 0.0f, 0.8f, *part.GetImage().GetNormalPtr(x, y));
    scene.SetPartBaseZ(1e30f);  // the ray lands unimaginably far away
    const float backdrop[3] = {0.2f, 0.6f, 1.0f};
    scene.SetBackdropColor(backdrop);
    ASSERT_EQ(scene.Render(), 0);
    // The backdrop is cut to a byte before it is mixed in, so the expected value takes the same
    // detour through int.
    auto seen = [&](float c) {
        return ToByte(0.0f + static_cast<float>(static_cast<int>(c * 255.0f)) / 255.0f * 1.0f);
    };
    ExpectPixel(*scene.GetRenderedImage(), 2, 2, seen(0.2f), seen(0.6f), seen(1.0f));
}

TEST(FZSceneRenderTest, AlphaRenderingDropsTheSheetAndUnscalesPartialCoverage)
{
    FZScene scene;
    FlatSheetScene(scene, 10, 6, 255, 255, 255);
    AddFlatPart(scene, 0, 0, 3, 3, 255, 10, 20, 30);
    AddFlatPart(scene, 5, 0, 3, 3, 128, 200, 100, 50);
    FDib out;
    AlphaPlane alpha(10, 6);
    ASSERT_EQ(scene.RenderWithAlpha(out, alpha.rows.data()), 0);
    ExpectPixel(out, 9, 5, 0, 0, 0);
    EXPECT_EQ(alpha.rows[5][9], 0.0f);
    ExpectPixel(out, 1, 1, 10, 20, 30);
    EXPECT_EQ(alpha.rows[1][1], 1.0f);
    const float w = Unit(128);
    EXPECT_EQ(alpha.rows[1][6], w);
    // Undoes the premultiplication from the stored byte, so precision is lost: 200 x 128 / 255 is
    // cut to 100, and 100 x 1.992 to 199. The bound of 255 keeps the rescaled value within a byte.
    auto unscaled = [&](int c) {
        const int premultiplied = ToByte(Unit(c) * w);
        const float f = static_cast<float>(1.0 / w);
        return static_cast<int>(std::min(255.0f, static_cast<float>(premultiplied) * f));
    };
    ExpectPixel(out, 6, 1, unscaled(200), unscaled(100), unscaled(50));
    EXPECT_EQ(scene.RenderWithAlpha(out, nullptr), -4);
}

TEST(FZSceneRenderTest, RenderRectChecksItsRectangleAndKeepsEverythingOutside)
{
    FZScene scene;
    EXPECT_EQ(scene.Render(), -4);
    FlatSheetScene(scene, 10, 10, 50, 60, 70);
    // Columns 10 to 20 begin just right of the last column 9, so nothing is left to render, and
    // the refused call leaves no image behind.
    EXPECT_EQ(scene.RenderRect(FRect{10, 0, 20, 5}), -4);
    EXPECT_EQ(scene.GetRenderedImage(), nullptr);
    EXPECT_EQ(scene.CompositeRect(FRect{0, 0, 1, 1}), -11);
    EXPECT_EQ(scene.RenderPart(3), -11);
    // Clipped to columns 0 to 2 and rows 0 to 3. The inclusive corner (2, 3) is drawn, and its
    // neighbours to the right and below stay 0.
    ASSERT_EQ(scene.RenderRect(FRect{-5, -5, 2, 3}), 0);
    ExpectPixel(*scene.GetRenderedImage(), 2, 3, ToByte(Unit(50)), ToByte(Unit(60)),
                ToByte(Unit(70)));
    ExpectPixel(*scene.GetRenderedImage(), 3, 3, 0, 0, 0);
    ExpectPixel(*scene.GetRenderedImage(), 2, 4, 0, 0, 0);
}

TEST(FZSceneRenderTest, UpdateRectangleOfAPlainPartIsItsCanvas)
{
    FZScene scene;
    FlatSheetScene(scene, 50, 50);
    const int i = AddFlatPart(scene, 7, 8, 9, 10, 255, 1, 1, 1);
    // Marked with -1 to show that a failing call leaves the rectangle alone.
    FRect r{-1, -1, -1, -1};
    EXPECT_EQ(scene.GetPartUpdateRect(5, r), -11);
    EXPECT_EQ(r.left, -1);
    ASSERT_EQ(scene.GetPartUpdateRect(i, r), 0);
    EXPECT_EQ(r.left, 7);
    EXPECT_EQ(r.top, 8);
    EXPECT_EQ(r.right, 15);
    EXPECT_EQ(r.bottom, 17);
    scene.GetGlare()->SetShape(1, 20, 0.2f, 4, 0.25f);  // margin 10 + 1 + the 8-pixel cell
    ASSERT_EQ(scene.GetPartUpdateRect(i, r), 0);
    // The margin is 19 pixels on each side. The rectangle is not clipped to the sheet, so its left
    // edge becomes -12.
    EXPECT_EQ(r.left, 7 - 19);
    EXPECT_EQ(r.bottom, 17 + 19);
}

TEST(FZSceneRenderTest, SaveImageNeedsARendering)
{
    FZScene scene;
    FlatSheetScene(scene, 5, 4, 9, 99, 199);
    const std::string path = ::testing::TempDir() + "scene_save_test.bmp";
    EXPECT_EQ(scene.SaveImage(path.c_str()), -11);
    ASSERT_EQ(scene.Render(), 0);
    ASSERT_EQ(scene.SaveImage(path.c_str()), 0);
    FDib back;
    ASSERT_EQ(back.LoadBmp(path.c_str()), 0);
    // Must stop the test on a mismatch, since memcmp below reads that many bytes from both images.
    ASSERT_EQ(back.GetDataSize(), scene.GetRenderedImage()->GetDataSize());
    EXPECT_EQ(std::memcmp(back.GetData(), scene.GetRenderedImage()->GetData(),
                          static_cast<size_t>(back.GetDataSize())),
              0);
    std::remove(path.c_str());
}

TEST(FZSceneRenderTest, DegenerateInputsRenderWithoutFault)
{
    FZScene scene;
    FlatSheetScene(scene, 30, 20);
    scene.AddEmptyPart(5, 5, 0, 0);  // a part without pixels
    const int i = AddFlatPart(scene, 3, 3, 8, 8, 255, 10, 10, 10);
    FZAttributeEx a = scene.GetPart(i)->attribute;
    a.transparency = 0.7f;
    a.thinGlass = 1;
    a.thickness = 0.0f;  // zero thickness: the ray leaves at once
    a.emission = 1.0f;
    scene.GetPart(i)->SetAttribute(a);
    scene.GetPart(i)->Prepare();
    FZShadowEx s;
    s.SetType(1);
    s.SetSoftness(0.0f);
    scene.SetShadow(s);
    // A point light standing exactly on a lit point of the part.
    FZLight* light = new FZLight;
    const float pos[3] = {5.5f, 5.5f, 10.0f};
    const float white[3] = {1.0f, 1.0f, 1.0f};
    light->SetPoint(1.0f, pos, white);
    scene.GetLightList()->Add(light);
    FZEdgeLight e;
    e.SetIntensity(1.0f);
    scene.SetEdgeLight(e);
    scene.GetGlare()->SetShape(2, 9, 0.2f, 5, 0.25f);
    ASSERT_EQ(scene.PrepareAllParts(), 0);
    EXPECT_EQ(scene.ShadeAllParts(), -11);  // the empty part cannot be shaded
    ASSERT_EQ(scene.ShadePart(0), 0);
    ASSERT_EQ(scene.ShadePart(i), 0);
    ASSERT_EQ(scene.UpdateShadowMaps(), 0);
    ASSERT_EQ(scene.Render(), 0);
    const FDib first = *scene.GetRenderedImage();
    // A second rendering of the same scene must repeat the first byte for byte, so nothing carried
    // over from one run may change the next.
    ASSERT_EQ(scene.Render(), 0);
    EXPECT_EQ(std::memcmp(first.GetData(), scene.GetRenderedImage()->GetData(),
                          static_cast<size_t>(first.GetDataSize())),
              0);
}

TEST(FZSceneRenderTest, CompositedColourAgreesWithThePartsShadedPixel)
{
    // Over a black sheet a fully covered transparent part shows exactly its own shaded colour,
    // tinted by what it absorbs: whatever its refraction sees below is black.
    FZScene scene;
    FlatSheetScene(scene, 40, 40, 0, 0, 0);
    const uint8_t colour[3] = {200, 120, 60};
    const int i = AddDomePart(scene, 20.0f, 20.0f, 12.0f, 9.0f, colour);
    FZPart& part = *scene.GetPart(i);
    FZAttributeEx a = part.attribute;
    a.transparency = 0.6f;
    a.refraction = 1.0f;
    a.incidenceDependency = 0.5f;
    a.attenuation = 0.4f;
    part.SetAttribute(a);
    ASSERT_EQ(scene.ShadePart(i), 0);
    ASSERT_EQ(scene.Render(), 0);
    int checked = 0;
    for (int y = 0; y < part.GetHeight(); ++y)
        for (int x = 0; x < part.GetWidth(); ++x) {
            // Partly covered pixels also hold some of the sheet, so the comparison is limited to
            // full coverage.
            if (part.GetRateRows()[y][x] != 255) continue;
            float rgb[3], t;
            part.GetShadedPixel(x, y, rgb, t);
            int left, top;
            part.GetPos(left, top);
            ExpectPixel(*scene.GetRenderedImage(), left + x, top + y, ToByte(rgb[0]),
                        ToByte(rgb[1]), ToByte(rgb[2]));
            ++checked;
        }
    EXPECT_GT(checked, 0);

    // Everywhere else the same holds for an opaque colour-bound part: its shaded bytes.
    a.transparency = 0.0f;
    part.SetAttribute(a);
    ASSERT_EQ(scene.Render(), 0);
    for (int y = 0; y < part.GetHeight(); ++y)
        for (int x = 0; x < part.GetWidth(); ++x) {
            if (part.GetRateRows()[y][x] != 255) continue;
            float rgb[3], t;
            part.GetShadedPixel(x, y, rgb, t);
            int left, top;
            part.GetPos(left, top);
            ExpectPixel(*scene.GetRenderedImage(), left + x, top + y, ToByte(rgb[0]),
                        ToByte(rgb[1]), ToByte(rgb[2]));
        }
}

TEST(FZSceneRenderTest, ThinGlassBelowItsThicknessSeesStraightDown)
{
    // A flat thin glass: the ray leaves the glass straight below the pixel, whatever z is.
    for (const float z : {0.0f, 2.0f, 9.0f}) {
        FZScene scene;
        FlatSheetScene(scene, 8, 8, 30, 60, 90);
        const int i = AddFlatPart(scene, 2, 2, 4, 4, 255, 0, 0, 0);
        FZPart& part = *scene.GetPart(i);
        // Gives the whole part one height, so the surface stays flat. The three heights lie below
        // and above the thickness of 4, and a black, fully transparent part leaves the sheet's
        // colour unchanged.
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) part.GetZRows()[y][x] = z;
        FZAttributeEx a = part.attribute;
        a.transparency = 1.0f;
        a.refraction = 1.5f;
        a.thinGlass = 1;
        a.thickness = 4.0f;
        part.SetAttribute(a);
        ASSERT_EQ(scene.Render(), 0);
        ExpectPixel(*scene.GetRenderedImage(), 3, 3, ToByte(30.0f / 255.0f), ToByte(60.0f / 255.0f),
                    ToByte(90.0f / 255.0f));
    }
}
