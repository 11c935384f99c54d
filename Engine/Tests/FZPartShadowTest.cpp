/*
 * Checks how a part's coverage, heights and material turn into a map of the share of light blocked
 * at each pixel, and how one shaded pixel is read back with the light it lets through. The shadow
 * tests fill a small canvas, run Prepare to find the content box and normals, call BuildShadowMap,
 * then read rows, position and size through GetShadowMap. The map has its own origin around the
 * content, so canvas coordinates must be shifted before indexing. An out-of-date flag kept in the
 * part ties the steps together: a successful build clears it, while Prepare, InvalidateShadowMap
 * and some attribute changes set it.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "FDib.h"
#include "FRgb.h"
#include "FZLight.h"
#include "FZPart.h"
#include "FZShadow.h"
#include "FZViewpoint.h"

namespace {

// The direction has length 1.118, so its normalised z is -0.894: the light travels down onto the
// sheet at a slant.
FZLight DefaultLight()
{
    FZLight light;
    float dir[3] = {0.4f, -0.3f, -1.0f};
    const float white[3] = {1.0f, 1.0f, 1.0f};
    light.SetParallel(1.0f, dir, white);
    return light;
}

// Mode 0 makes coverage block light; mode 3 is used below for a map that blocks nothing.
FZShadowEx Shadow(float softness, int mode = 0)
{
    FZShadowEx shadow;
    shadow.SetType(1);
    shadow.SetSoftness(softness);
    shadow.SetMode(mode);
    return shadow;
}

// A 7 x 6 canvas with content in columns 2..4, rows 1..3: one pixel half covered, one hole, and
// heights 0, 5 and 10 across the columns.
void MakeBlock(FZPart& part)
{
    ASSERT_EQ(part.Create(0, 0, 7, 6, 0.0f), 0);
    for (int y = 1; y <= 3; ++y)
        for (int x = 2; x <= 4; ++x) {
            part.GetRateRows()[y][x] = 255;
            part.GetZRows()[y][x] = 5.0f * (x - 2);
        }
    part.GetRateRows()[2][3] = 128;
    // The hole is a corner of the block, but column 4 and row 3 still hold covered pixels, so the
    // content box stays 3 x 3.
    part.GetRateRows()[3][4] = 0;
    ASSERT_EQ(part.Prepare(), 0);
}

// Takes canvas coordinates: with the map at (2, 1), pixel (3, 2) is rows[1][1]. Neither the
// pointer nor the range is checked, so a map must exist and contain the pixel.
float MapAt(const FZPart& part, int x, int y)
{
    int left, top, w, h;
    float** rows = part.GetShadowMap(left, top, w, h);
    return rows[y - top][x - left];
}

TEST(FZPartShadowTest, OpaquePartBlocksItsCoverage)
{
    FZPart part;
    MakeBlock(part);
    ASSERT_EQ(part.IsShadowMapOutOfDate(), 1);
    ASSERT_EQ(part.BuildShadowMap(Shadow(0.0f), DefaultLight()), 0);
    EXPECT_EQ(part.IsShadowMapOutOfDate(), 0);
    int left, top, w, h;
    ASSERT_NE(part.GetShadowMap(left, top, w, h), nullptr);
    EXPECT_EQ(left, 2);
    EXPECT_EQ(top, 1);
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 3);
    for (int y = 1; y <= 3; ++y)
        for (int x = 2; x <= 4; ++x)
            EXPECT_EQ(MapAt(part, x, y), static_cast<float>(part.GetRateRows()[y][x] / 255.0));
    EXPECT_EQ(MapAt(part, 4, 3), 0.0f);
    EXPECT_EQ(MapAt(part, 3, 2), static_cast<float>(128 / 255.0));
}

TEST(FZPartShadowTest, TransparencyDependencyAndAttenuation)
{
    struct Case {
        const char* what;
        float transparency, dependency, attenuation;
        float expected[3];  // blocked share at heights 0, 5 and 10 (row 1, full coverage)
    };
    // Height 5 of 10 gives the exponent 0.5, so 0.707 of the light passes and 0.293 is blocked. At
    // height 0 the exponent is 0 and nothing is absorbed, whatever the attenuation.
    const float half = static_cast<float>(std::pow(0.5, 0.5));
    const Case cases[] = {
        {"clear glass casts nothing", 1.0f, 0.0f, 0.0f, {0.0f, 0.0f, 0.0f}},
        {"half transparent", 0.5f, 0.0f, 0.0f, {0.5f, 0.5f, 0.5f}},
        // Light through the full height keeps 1 - 0.5 of its strength, half way 0.5^0.5.
        {"attenuation 0.5 over 10", 1.0f, 0.0f, 0.5f, {0.0f, 1.0f - half, 0.5f}},
        // Level surface, so facing the light squarely: dependency changes nothing.
        {"dependency on a level part", 1.0f, 1.0f, 0.0f, {0.0f, 0.0f, 0.0f}},
        // An attenuation beyond 1 has no real power; the floor keeps a trace of light.
        {"attenuation above 1", 1.0f, 0.0f, 1.5f, {0.0f, 1.0f, 1.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FZPart part;
        MakeBlock(part);
        // Row 1 is level across each column: make the whole row one height per column, and
        // the normals level there.
        FZAttributeEx a = part.attribute;
        a.transparency = c.transparency;
        a.incidenceDependency = c.dependency;
        a.attenuation = c.attenuation;
        part.SetAttribute(a);
        // The block's 0, 5, 10 steps tilt its normals, which the dependency reads. Flattening the
        // heights is not enough: Prepare must run again to renew the normals.
        if (c.dependency > 0.0f) {
            part.GetImage().FillSolid(0.0f);
            ASSERT_EQ(part.Prepare(), 0);
        }
        ASSERT_EQ(part.BuildShadowMap(Shadow(0.0f), DefaultLight()), 0);
        for (int k = 0; k < 3; ++k) {
            const float v = MapAt(part, 2 + k, 1);
            EXPECT_TRUE(std::isfinite(v));
            EXPECT_NEAR(v, c.expected[k], 2e-4f) << "column " << 2 + k;
        }
    }
}

TEST(FZPartShadowTest, IncidenceDependencyOnATiltedPart)
{
    FZPart part;
    ASSERT_EQ(part.Create(0, 0, 5, 5, 0.0f), 0);
    part.FillRateFull();
    // A slope of 0.75 gives (-0.75, 0, 1) with length 1.25, hence the normal (-0.6, 0, 0.8).
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x) part.GetZRows()[y][x] = 0.75f * x;
    ASSERT_EQ(part.Prepare(), 0);
    FZAttributeEx a = part.attribute;
    a.transparency = 1.0f;
    a.incidenceDependency = 1.0f;
    part.SetAttribute(a);
    ASSERT_EQ(part.BuildShadowMap(Shadow(0.0f), DefaultLight()), 0);
    // The normal (-0.6, 0, 0.8): o = nz, so the part blocks 1 - 0.8 of the light.
    const float nz = UnpackNormalComponent(part.GetImage().GetNormalPtr(2, 2)->z);
    EXPECT_NEAR(nz, 0.8f, 1e-4f);
    // The light is slanted, yet the expected value uses nz alone, not the cosine between normal
    // and light. Reading nz back from the packed normal keeps its rounding out of the comparison.
    EXPECT_FLOAT_EQ(MapAt(part, 2, 2), 1.0f - nz);
}

TEST(FZPartShadowTest, SoftnessWidensAndBlurs)
{
    FZPart part;
    MakeBlock(part);
    ASSERT_EQ(part.BuildShadowMap(Shadow(0.5f), DefaultLight()), 0);
    int left, top, w, h;
    float** rows = part.GetShadowMap(left, top, w, h);
    ASSERT_NE(rows, nullptr);
    // Softness 0.5 adds a margin of 20 pixels on every side, so the 3 x 3 box becomes 43 x 43.
    EXPECT_EQ(left, 2 - 20);
    EXPECT_EQ(top, 1 - 20);
    EXPECT_EQ(w, 3 + 40);
    EXPECT_EQ(h, 3 + 40);
    double sum = 0.0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            EXPECT_GE(rows[y][x], 0.0f);
            sum += rows[y][x];
        }
    // The kernel is normalised and the margin holds its reach: nothing blocked is lost.
    const double unblurred = 7.0 + 128.0 / 255.0;
    // Of the nine content pixels seven are full, one counts 128/255 and the hole counts 0, about
    // 7.502 in total.
    EXPECT_NEAR(sum, unblurred, 1e-3);
    EXPECT_EQ(rows[0][0], 0.0f);
    EXPECT_LT(MapAt(part, 3, 2), 0.5f);

    // A negative softness (only from a damaged document) is no blur at all.
    part.InvalidateShadowMap();
    ASSERT_EQ(part.BuildShadowMap(Shadow(-0.5f), DefaultLight()), 0);
    part.GetShadowMap(left, top, w, h);
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 3);
}

TEST(FZPartShadowTest, BuildsOnlyWhenOutOfDate)
{
    FZPart part;
    MakeBlock(part);
    ASSERT_EQ(part.BuildShadowMap(Shadow(0.0f), DefaultLight()), 0);
    int left, top, w, h;
    // GetShadowMap hands out the part's own rows, so this mark stays in the map. A rebuild would
    // put 1 here, since pixel (2, 1) is fully covered.
    part.GetShadowMap(left, top, w, h)[0][0] = 42.0f;
    ASSERT_EQ(part.BuildShadowMap(Shadow(0.0f), DefaultLight()), 0);
    EXPECT_EQ(MapAt(part, 2, 1), 42.0f);

    FZAttributeEx a = part.attribute;
    // Diffuse affects only the shading, so the map stays valid; transparency below changes what is
    // blocked.
    a.diffuse = 0.1f;
    part.SetAttribute(a);
    EXPECT_EQ(part.IsShadowMapOutOfDate(), 0);
    a.transparency = 0.25f;
    part.SetAttribute(a);
    EXPECT_EQ(part.IsShadowMapOutOfDate(), 1);
    ASSERT_EQ(part.BuildShadowMap(Shadow(0.0f), DefaultLight()), 0);
    EXPECT_EQ(MapAt(part, 2, 1), 0.75f);
}

TEST(FZPartShadowTest, MapFollowsContentThatMoved)
{
    FZPart part;
    MakeBlock(part);
    ASSERT_EQ(part.BuildShadowMap(Shadow(0.0f), DefaultLight()), 0);
    // Move the content one column right and one row up, same size.
    part.GetImage().ClearRate();
    for (int y = 2; y <= 4; ++y)
        for (int x = 3; x <= 5; ++x) part.GetRateRows()[y][x] = 255;
    // Nothing invalidates the map by hand here: Prepare finds the new box and sets the flag. As
    // the size is unchanged, only the position shows that the box moved.
    ASSERT_EQ(part.Prepare(), 0);
    ASSERT_EQ(part.BuildShadowMap(Shadow(0.0f), DefaultLight()), 0);
    int left, top, w, h;
    part.GetShadowMap(left, top, w, h);
    EXPECT_EQ(left, 3);
    EXPECT_EQ(top, 2);
    EXPECT_EQ(w, 3);
    // This pixel was the hole before the move, so 1 can only come from the new coverage.
    EXPECT_EQ(MapAt(part, 4, 3), 1.0f);
}

TEST(FZPartShadowTest, NothingBuiltForEmptyPartsAndGrazingLight)
{
    FZPart part;
    MakeBlock(part);
    ASSERT_EQ(part.BuildShadowMap(Shadow(0.0f), DefaultLight()), 0);
    // A light along the sheet throws no shadow on it: nothing is built, the flag stays.
    part.InvalidateShadowMap();
    FZLight grazing;
    float dir[3] = {1.0f, 0.0f, 0.0f};
    const float white[3] = {1.0f, 1.0f, 1.0f};
    grazing.SetParallel(1.0f, dir, white);
    EXPECT_EQ(part.BuildShadowMap(Shadow(0.0f), grazing), 0);
    EXPECT_EQ(part.IsShadowMapOutOfDate(), 1);

    // Nothing covered: the map goes, position kept, the flag stays set.
    part.GetImage().ClearRate();
    // Prepare has not run since the coverage was cleared, so the build itself must notice that
    // nothing is covered. It still returns 0.
    EXPECT_EQ(part.BuildShadowMap(Shadow(0.0f), DefaultLight()), 0);
    int left, top, w, h;
    EXPECT_EQ(part.GetShadowMap(left, top, w, h), nullptr);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
    EXPECT_EQ(left, 2);
    EXPECT_EQ(part.IsShadowMapOutOfDate(), 1);

    FZPart empty;
    ASSERT_EQ(empty.Create(0, 0, 0, 0, 0.0f), 0);
    ASSERT_EQ(empty.Prepare(), 0);
    // Even with a softness that would add a margin, no content means no map.
    EXPECT_EQ(empty.BuildShadowMap(Shadow(0.5f), DefaultLight()), 0);
    EXPECT_EQ(empty.GetShadowMap(left, top, w, h), nullptr);
}

TEST(FZPartShadowTest, OtherModesBlockNothing)
{
    FZPart part;
    MakeBlock(part);
    // Unlike the empty part, this one does get a map, filled with zeros, and the flag is cleared.
    ASSERT_EQ(part.BuildShadowMap(Shadow(0.25f, 3), DefaultLight()), 0);
    EXPECT_EQ(part.IsShadowMapOutOfDate(), 0);
    int left, top, w, h;
    float** rows = part.GetShadowMap(left, top, w, h);
    ASSERT_NE(rows, nullptr);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) EXPECT_EQ(rows[y][x], 0.0f);
}

TEST(FZPartShadowTest, FreeShadowMapKeepsFlagAndPosition)
{
    FZPart part;
    MakeBlock(part);
    ASSERT_EQ(part.BuildShadowMap(Shadow(0.0f), DefaultLight()), 0);
    part.FreeShadowMap();
    int left, top, w, h;
    EXPECT_EQ(part.GetShadowMap(left, top, w, h), nullptr);
    EXPECT_EQ(left, 2);
    EXPECT_EQ(top, 1);
    EXPECT_EQ(w, 0);
    // A clear flag therefore does not prove that a map exists; readers must check the pointer.
    EXPECT_EQ(part.IsShadowMapOutOfDate(), 0);
}

TEST(FZPartShadowTest, ShadedPixelAndTransmission)
{
    FZPart part;
    // The preset 9s show that the call writes its outputs even when the part has no shaded image.
    float rgb[3] = {9.0f, 9.0f, 9.0f};
    float k = 9.0f;
    part.GetShadedPixel(0, 0, rgb, k);
    EXPECT_EQ(rgb[0] + rgb[1] + rgb[2], 0.0f);
    EXPECT_EQ(k, 0.0f);

    MakeBlock(part);
    part.SetColorBind(0);
    FZAttributeEx a = part.attribute;
    a.color[0] = 255;
    a.color[1] = 51;
    a.color[2] = 0;
    // With ambient light only, every covered pixel gets the same colour, about half the attribute
    // colour, whatever its normal.
    a.specular = 0.0f;
    a.diffuse = 0.0f;
    a.ambient = 0.5f;
    part.SetAttribute(a);
    FZViewpoint view;
    FZLight light = DefaultLight();
    const FZLight* lights[1] = {&light};
    ASSERT_EQ(part.Shade(view, lights, 1), 0);
    const FDib* dib = part.GetShadedImage();
    // Row 1, column 2, at three bytes a pixel stored blue first, so p[2] is red.
    const uchar* p = dib->GetData() + dib->GetStride() * 1 + 3 * 2;
    part.GetShadedPixel(2, 1, rgb, k);
    EXPECT_EQ(rgb[0], static_cast<float>(p[2] / 255.0));
    EXPECT_EQ(rgb[1], static_cast<float>(p[1] / 255.0));
    EXPECT_EQ(rgb[2], 0.0f);
    EXPECT_EQ(k, 0.0f);

    // Transparent and absorbing: at height 10 (the top) half the light is absorbed and tints.
    a.transparency = 0.8f;
    a.attenuation = 0.5f;
    part.SetAttribute(a);
    float plain[3];
    // The part is not shaded again: the new attributes act on the old image when the pixel is
    // read. Pixel (2, 1) has height 0, so its colour is the untinted base for (4, 1).
    part.GetShadedPixel(2, 1, plain, k);
    EXPECT_EQ(k, 0.8f);  // height 0: nothing on the way
    part.GetShadedPixel(4, 1, rgb, k);
    // The full height gives 0.8 x (1 - 0.5) = 0.4. The absorbed 0.4 is added times the attribute
    // colour: 0.4 to red, 0.08 to green (51/255 = 0.2), nothing to blue.
    EXPECT_NEAR(k, 0.4f, 1e-5f);
    const float s = 0.8f, absorbed = s - k;
    EXPECT_NEAR(rgb[0], std::min(1.0f, plain[0] + absorbed * 1.0f), 1e-6f);
    EXPECT_NEAR(rgb[1], std::min(1.0f, plain[1] + absorbed * 0.2f), 1e-6f);
    EXPECT_EQ(rgb[2], 0.0f);

    // Outside the shaded image: black, nothing let through.
    part.GetShadedPixel(7, 0, rgb, k);
    EXPECT_EQ(k, 0.0f);
    EXPECT_EQ(rgb[0], 0.0f);
}

TEST(FZPartShadowTest, RgbAsFloats)
{
    const FRgb c{255, 128, 1};
    float out[3];
    c.GetFloats(out);
    EXPECT_EQ(out[0], 1.0f);
    // Dividing in double and then narrowing matches the conversion exactly, so no tolerance is
    // needed.
    EXPECT_EQ(out[1], static_cast<float>(128 / 255.0));
    EXPECT_EQ(out[2], static_cast<float>(1 / 255.0));
}

}  // namespace
