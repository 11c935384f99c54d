/*
 * Checks the light effects a scene adds to an image: cast shadows, the glow of emitting parts and
 * the edge light. A test builds a small flat sheet, changes lights, shadow settings or part
 * attributes, renders into an FDib of its own and reads pixels back. The render calls add to what
 * the image already holds, so shadows are drawn on white, glow and edge light on black. A changed
 * local settings object must be handed to the scene again to count. Rectangles include their right
 * and bottom edges.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "FDib.h"
#include "FZLight.h"
#include "FZPart.h"
#include "FZScene.h"
#include "SceneTestKit.h"

using namespace scenekit;

namespace {

// Empties the light list first, so the light added here is the single one that can decide the
// shadow direction. The three numbers are a direction for a parallel light and a position for a
// point light. The new light is left to the list after Add and is not deleted here.
void SetOnlyLight(FZScene& scene, float x, float y, float z, int type = FZLight::kParallel)
{
    FZLightList& list = *scene.GetLightList();
    list.Free();
    FZLight* light = new FZLight;
    float dir[3] = {x, y, z};
    const float white[3] = {1.0f, 1.0f, 1.0f};
    if (type == FZLight::kParallel)
        light->SetParallel(1.0f, dir, white);
    else
        light->SetPoint(1.0f, dir, white);
    list.Add(light);
}

// Replaces the scene's whole shadow setting. Type 1 switches shadows on, and what is not set here
// keeps the defaults of a new FZShadowEx.
void ShadowOn(FZScene& scene, float density, const float colour[3])
{
    FZShadowEx s;
    s.SetType(1);
    s.SetDensity(density);
    s.SetColor(colour);
    scene.SetShadow(s);
}

FDib White(int w, int h)
{
    FDib d;
    d.Create(w, h, 3, 0);
    d.Fill(255, 255, 255);
    return d;
}

// Compares raw bytes. The sizes are checked first, so memcmp never reads past the shorter buffer;
// a difference in size counts as a difference in content.
bool Same(const FDib& a, const FDib& b)
{
    return a.GetDataSize() == b.GetDataSize() &&
           std::memcmp(a.GetData(), b.GetData(), static_cast<size_t>(a.GetDataSize())) == 0;
}

const float kBlack[3] = {0.0f, 0.0f, 0.0f};

}  // namespace

TEST(FZSceneLightTest, ShadowDirectionComesFromTheFirstParallelLightFallingOntoTheSheet)
{
    FZScene scene;
    FlatSheetScene(scene, 10, 10);
    float dx, dy, dz;
    EXPECT_EQ(scene.GetShadowDirection(dx, dy, dz), 1);
    EXPECT_LT(dz, -0.8f);
    EXPECT_GT(dx, 0.0f);

    struct Case {
        float x, y, z;
        int type;
    };
    // Three lights that give no shadow direction: one running level with the sheet (z = 0), one
    // pointing up (z = 1) and one of the wrong type. The result is 0 for each.
    for (const Case c : {Case{1, 0, 0, FZLight::kParallel}, Case{0, 0, 1, FZLight::kParallel},
                         Case{0, 0, 5, FZLight::kPoint}}) {
        SetOnlyLight(scene, c.x, c.y, c.z, c.type);
        EXPECT_EQ(scene.GetShadowDirection(dx, dy, dz), 0) << c.x << " " << c.z;
    }
    scene.GetLightList()->Free();
    EXPECT_EQ(scene.GetShadowDirection(dx, dy, dz), 0);
    EXPECT_EQ(dz, -1.0f);
}

TEST(FZSceneLightTest, FullDensityShadowTakesTheShadowColourAndFullAlpha)
{
    FZScene scene;
    FlatSheetScene(scene, 30, 20);
    scene.SetPartBaseZ(0.0f);  // B = 0: the shadow lies right under the part
    const int i = AddFlatPart(scene, 5, 5, 4, 3, 255, 0, 0, 0);
    SetMap(*scene.GetPart(i), 1.0f);
    const float colour[3] = {0.2f, 0.4f, 0.6f};
    ShadowOn(scene, 1.0f, colour);

    FDib out = White(30, 20);
    std::vector<float> alphaData(30 * 20, 0.0f);
    std::vector<float*> alpha(20);
    // Row pointers into one block, 30 floats apart to match the image width. The block starts at
    // 0, so an entry that is still 0 afterwards received no shadow.
    for (int y = 0; y < 20; ++y) alpha[y] = alphaData.data() + 30 * y;
    ASSERT_EQ(scene.RenderShadows(FRect{0, 0, 29, 19}, out, 1, alpha.data()), 0);
    // Computed in floats and truncated, so the comparison can be exact: density and map value 1
    // replace white by the shadow colour, giving 51, 102 and 153.
    const int expect[3] = {static_cast<int>(colour[0] * 1.0f * 255.0f),
                           static_cast<int>(colour[1] * 1.0f * 255.0f),
                           static_cast<int>(colour[2] * 1.0f * 255.0f)};
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 30; ++x) {
            int r, g, b;
            Pixel(out, x, y, r, g, b);
            // Map positions are truncated toward zero: (-1, 0) still reads the first column.
            const bool under = x >= 4 && x <= 8 && y >= 4 && y <= 7;
            // The part covers columns 5 to 8 and rows 5 to 7; the shadow is one column and one row
            // larger at the left and top, because part position -1 is read as 0.
            if (under) {
                EXPECT_EQ(r, expect[0]) << x << "," << y;
                EXPECT_EQ(g, expect[1]);
                EXPECT_EQ(b, expect[2]);
                EXPECT_EQ(alpha[y][x], 1.0f);
            } else {
                EXPECT_EQ(r, 255) << x << "," << y;
                EXPECT_EQ(alpha[y][x], 0.0f);
            }
        }
}

// Shadows are applied one after the other, each to the result so far: white 255 becomes 127 under
// the first density of 0.5, and that stored 127 becomes 63 under the second.
TEST(FZSceneLightTest, OverlappingShadowsCompound)
{
    FZScene scene;
    FlatSheetScene(scene, 20, 10);
    scene.SetPartBaseZ(-5.0f);  // below the sheet counts as B = 0 too
    SetMap(*scene.GetPart(AddFlatPart(scene, 2, 2, 6, 6, 255, 0, 0, 0)), 1.0f);
    SetMap(*scene.GetPart(AddFlatPart(scene, 5, 2, 6, 6, 255, 0, 0, 0)), 1.0f);
    ShadowOn(scene, 0.5f, kBlack);
    FDib out = White(20, 10);
    ASSERT_EQ(scene.RenderShadows(FRect{0, 0, 19, 9}, out, 0, nullptr), 0);
    int r, g, b;
    Pixel(out, 3, 4, r, g, b);
    EXPECT_EQ(r, 127);  // one shadow: 127.5 truncated
    Pixel(out, 6, 4, r, g, b);
    EXPECT_EQ(r, 63);  // two: 63.5 truncated
    Pixel(out, 15, 4, r, g, b);
    EXPECT_EQ(r, 255);
}

TEST(FZSceneLightTest, ShadowIsCastAlongTheLight)
{
    FZScene scene;
    FlatSheetScene(scene, 60, 50);
    SetOnlyLight(scene, 1.0f, 0.0f, -1.0f);  // ax = -1: ten pixels of height move it ten right
    SetMap(*scene.GetPart(AddFlatPart(scene, 20, 20, 10, 10, 255, 0, 0, 0)), 1.0f);
    ShadowOn(scene, 1.0f, kBlack);
    FDib out = White(60, 50);
    ASSERT_EQ(scene.RenderShadows(FRect{0, 0, 59, 49}, out, 0, nullptr), 0);
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 60; ++x) {
            int r, g, b;
            Pixel(out, x, y, r, g, b);
            // The part's columns 20 to 29 land on 30 to 39. Column 29 and row 19 come on top, from
            // the same truncation toward zero as in the straight-down case.
            const bool shaded = x >= 29 && x <= 39 && y >= 19 && y <= 29;
            EXPECT_EQ(r, shaded ? 0 : 255) << x << "," << y;
        }
    // The update rectangle covers the whole cast shadow.
    FRect u;
    ASSERT_EQ(scene.GetPartUpdateRect(1, u), 0);
    EXPECT_LE(u.left, 20);
    EXPECT_LE(u.top, 19);
    EXPECT_GE(u.right, 39);
    EXPECT_GE(u.bottom, 29);

    // Only the rectangle is touched; the sheet's uncovered pixels receive nothing.
    FDib part = White(60, 50);
    // Uncovers sheet pixel (35, 25), which lies inside both the cast shadow and the rectangle, so
    // it can stay white just for lack of a receiving surface. Rows are indexed before columns.
    scene.GetPart(0)->GetRateRows()[25][35] = 0;
    ASSERT_EQ(scene.RenderShadows(FRect{30, 0, 35, 49}, part, 0, nullptr), 0);
    int r, g, b;
    Pixel(part, 29, 25, r, g, b);
    EXPECT_EQ(r, 255);
    Pixel(part, 30, 25, r, g, b);
    EXPECT_EQ(r, 0);
    Pixel(part, 35, 25, r, g, b);
    EXPECT_EQ(r, 255);
}

// Takes away one condition at a time: type 0, then density 0, then a part that does not cast, then
// a level light. The same image is reused, which works because each call must leave it white.
TEST(FZSceneLightTest, NoShadowWithoutTypeDensityCastingOrAFallingLight)
{
    FZScene scene;
    FlatSheetScene(scene, 20, 20);
    const int i = AddFlatPart(scene, 5, 5, 5, 5, 255, 0, 0, 0);
    SetMap(*scene.GetPart(i), 1.0f);
    const FDib white = White(20, 20);
    FDib out = white;
    ASSERT_EQ(scene.RenderShadows(FRect{0, 0, 19, 19}, out, 0, nullptr), 0);  // type 0
    EXPECT_TRUE(Same(out, white));
    ShadowOn(scene, 0.0f, kBlack);
    ASSERT_EQ(scene.RenderShadows(FRect{0, 0, 19, 19}, out, 0, nullptr), 0);
    EXPECT_TRUE(Same(out, white));
    ShadowOn(scene, 1.0f, kBlack);
    scene.GetPart(i)->SetCastShadow(0);
    ASSERT_EQ(scene.RenderShadows(FRect{0, 0, 19, 19}, out, 0, nullptr), 0);
    EXPECT_TRUE(Same(out, white));
    scene.GetPart(i)->SetCastShadow(1);
    SetOnlyLight(scene, 0.0f, 1.0f, 0.0f);
    ASSERT_EQ(scene.RenderShadows(FRect{0, 0, 19, 19}, out, 0, nullptr), 0);
    EXPECT_TRUE(Same(out, white));
}

TEST(FZSceneLightTest, GlowBrightensAroundAColouredEmitterOnly)
{
    FZScene scene;
    FlatSheetScene(scene, 80, 60, 0, 0, 0);
    const int i = AddFlatPart(scene, 30, 20, 20, 20, 255, 0, 0, 0);
    FZPart& part = *scene.GetPart(i);
    part.Prepare();
    FZAttributeEx a = part.attribute;
    a.emission = 0.25f;  // radius sqrt(0.25) x 20 = 10
    a.color[0] = 255;
    a.color[1] = 0;
    a.color[2] = 0;
    part.SetAttribute(a);
    ASSERT_EQ(part.GetGlowRadius(), 10);

    FDib out;
    out.Create(80, 60, 3, 0);
    ASSERT_EQ(scene.RenderGlow(FRect{0, 0, 79, 59}, out), 0);
    int r, g, b;
    Pixel(out, 25, 30, r, g, b);  // five pixels left of the part
    EXPECT_GT(r, 0);
    EXPECT_EQ(g, 0);
    EXPECT_EQ(b, 0);
    Pixel(out, 5, 5, r, g, b);  // far away
    EXPECT_EQ(r, 0);

    // A black emitter throws nothing; a second, coloured one still glows.
    FDib dark;
    dark.Create(80, 60, 3, 0);
    a.color[0] = 0;
    part.SetAttribute(a);
    ASSERT_EQ(scene.RenderGlow(FRect{0, 0, 79, 59}, dark), 0);
    const FDib black = dark;
    const int j = AddFlatPart(scene, 0, 0, 6, 6, 255, 0, 0, 0);
    scene.GetPart(j)->Prepare();
    FZAttributeEx c = a;
    c.color[1] = 200;
    scene.GetPart(j)->SetAttribute(c);
    ASSERT_EQ(scene.RenderGlow(FRect{0, 0, 79, 59}, dark), 0);
    Pixel(dark, 40, 30, r, g, b);
    EXPECT_EQ(g, 0);  // the black one, processed, adds nothing at its centre
    Pixel(dark, 4, 3, r, g, b);
    EXPECT_GT(g, 0);
    EXPECT_FALSE(Same(dark, black));
}

TEST(FZSceneLightTest, EmitterNarrowerThanThreePixelsHasNoCell)
{
    FZScene scene;
    FlatSheetScene(scene, 40, 40, 0, 0, 0);
    const int i = AddFlatPart(scene, 10, 10, 2, 20, 255, 0, 0, 0);
    FZPart& part = *scene.GetPart(i);
    part.Prepare();
    FZAttributeEx a = part.attribute;
    // A strong emission, so the missing glow can come from the width of 2 pixels and not from a
    // faint source. The call still reports success.
    a.emission = 4.0f;
    part.SetAttribute(a);
    FDib out;
    out.Create(40, 40, 3, 0);
    const FDib before = out;
    ASSERT_EQ(scene.RenderGlow(FRect{0, 0, 39, 39}, out), 0);
    EXPECT_TRUE(Same(out, before));
}

TEST(FZSceneLightTest, GlowOfARectangleEqualsTheGlowOfTheWholeSheetThere)
{
    FZScene scene;
    FlatSheetScene(scene, 90, 70, 10, 10, 10);
    const uint8_t colour[3] = {250, 200, 40};
    const int i = AddDomePart(scene, 40.0f, 30.0f, 14.0f, 10.0f, colour);
    FZAttributeEx a = scene.GetPart(i)->attribute;
    a.emission = 0.3f;
    scene.GetPart(i)->SetAttribute(a);
    const int j = AddFlatPart(scene, 20, 20, 30, 8, 160, 0, 0, 0);  // dims the emission
    FZAttributeEx t = scene.GetPart(j)->attribute;
    t.transparency = 0.4f;
    scene.GetPart(j)->SetAttribute(t);
    // Puts the flat part directly above the sheet and below the dome, so the index i no longer
    // names the dome.
    scene.MovePart(j, 1);

    FDib full;
    full.Create(90, 70, 3, 0);
    ASSERT_EQ(scene.RenderGlow(FRect{0, 0, 89, 69}, full), 0);
    // One rectangle inside the sheet, one reaching its last row and column, and a strip four
    // columns wide along the left edge. Outside them the piece must keep its initial 0, which
    // shows that nothing is written there.
    for (const FRect r : {FRect{13, 7, 31, 22}, FRect{50, 40, 89, 69}, FRect{0, 0, 3, 69}}) {
        FDib piece;
        piece.Create(90, 70, 3, 0);
        ASSERT_EQ(scene.RenderGlow(r, piece), 0);
        for (int y = 0; y < 70; ++y)
            for (int x = 0; x < 90; ++x) {
                int r1, g1, b1, r2, g2, b2;
                Pixel(full, x, y, r1, g1, b1);
                Pixel(piece, x, y, r2, g2, b2);
                const bool inside = x >= r.left && x <= r.right && y >= r.top && y <= r.bottom;
                if (inside)
                    ASSERT_TRUE(r1 == r2 && g1 == g2 && b1 == b2) << x << "," << y;
                else
                    ASSERT_EQ(r2, 0);
            }
    }
}

TEST(FZSceneLightTest, EdgeLight)
{
    FZScene scene;
    FlatSheetScene(scene, 60, 40, 0, 0, 0);
    FDib out;
    out.Create(60, 40, 3, 0);
    const FDib black = out;
    ASSERT_EQ(scene.RenderEdgeLight(FRect{0, 0, 59, 39}, out), 0);  // intensity 0: off
    EXPECT_TRUE(Same(out, black));

    FZEdgeLight e;
    e.SetIntensity(0.002f);
    e.SetHeight(0.0f);  // sources level with the sheet: nothing, and no division by zero
    scene.SetEdgeLight(e);
    ASSERT_EQ(scene.RenderEdgeLight(FRect{0, 0, 59, 39}, out), 0);
    EXPECT_TRUE(Same(out, black));

    e.SetHeight(20.0f);
    e.SetSteps(0, -3);  // steps below one pixel count as one
    scene.SetEdgeLight(e);
    ASSERT_EQ(scene.RenderEdgeLight(FRect{0, 0, 59, 39}, out), 0);
    int top, mid, g, b;
    Pixel(out, 30, 1, top, g, b);
    Pixel(out, 30, 20, mid, g, b);
    EXPECT_GT(top, mid);
    EXPECT_GT(mid, 0);

    // A rectangle gives the whole sheet's bytes there, also with a part shading the light.
    e.SetSteps(5, 5);
    scene.SetEdgeLight(e);
    AddFlatPart(scene, 10, 0, 20, 8, 255, 0, 0, 0);
    FDib full = black;
    ASSERT_EQ(scene.RenderEdgeLight(FRect{0, 0, 59, 39}, full), 0);
    FDib piece = black;
    // The corner (17, 3) is no multiple of the step 5, so sampling counted from the rectangle
    // instead of the sheet could give other bytes. The rectangle also cuts through the shading
    // part, which spans columns 10 to 29.
    const FRect r{17, 3, 44, 29};
    ASSERT_EQ(scene.RenderEdgeLight(r, piece), 0);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 60; ++x) {
            int r1, r2, gg, bb;
            Pixel(full, x, y, r1, gg, bb);
            Pixel(piece, x, y, r2, gg, bb);
            const bool inside = x >= r.left && x <= r.right && y >= r.top && y <= r.bottom;
            ASSERT_EQ(r2, inside ? r1 : 0) << x << "," << y;
        }
}
