/*
 * Checks the background seen by rays that hit nothing else: black, a gradation between two
 * colours, or a picture wrapped around the zenith. Most tests configure a background, send it a
 * ray and compare the colour that comes back. Lookup data is built when a ray needs it, so a
 * changed setting or a newly read picture has to show in the next ray. A distance of 0 switches
 * the dome off and leaves the direction alone to decide, which keeps the expected numbers simple.
 * The remaining tests cover clamping, independent copies and the stored record, where a refused
 * read must not alter the target.
 */
#include "FByteReader.h"
#include "FByteWriter.h"
#include "FDib.h"
#include "FPackedNormal.h"
#include "FZBackgroundEx.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

const float kWhite[3] = {1.0f, 1.0f, 1.0f};
// Blue is 1 in both colours, so red and green are what tell the two ends apart.
const float kSky[3] = {0.2f, 0.6f, 1.0f};

// The components go to PackNormal as given, and some callers pass a vector that is not of unit
// length, such as (1, 0, 1).
FZRay Ray(float x, float y, float z, float dx, float dy, float dz, float intensity = 1.0f)
{
    FZRay ray;
    ray.x = x;
    ray.y = y;
    ray.z = z;
    PackNormal(dx, dy, dz, ray.direction);
    ray.intensity = intensity;
    return ray;
}

// The ray starts at the origin and lies in the XZ plane: 0 degrees points along +x and 90 degrees
// straight up.
FZRay Elevated(float degrees)
{
    const double a = degrees * 3.14159265358979 / 180.0;
    return Ray(0, 0, 0, static_cast<float>(std::cos(a)), 0.0f, static_cast<float>(std::sin(a)));
}

// A gradation between white (below) and sky blue (above) seen without a dome.
FZBackgroundEx Gradation(int axis, float boundary, float blend)
{
    // The type is not set here because a new background already has type 1, the gradation.
    FZBackgroundEx b;
    b.SetDistance(0.0f);
    b.SetGradation(axis, boundary, blend, kWhite, kSky);
    return b;
}

// A 24-bit picture whose pixel (x, y) holds red x * 10, green y * 10 and blue 200.
FDib CoordinatePicture(int w, int h)
{
    // Width and height must not exceed 26, because column 25 gives 250 while column 26 would give
    // 260 and wrap in a byte.
    FDib dib;
    // A fatal ASSERT cannot be used in a function that returns a value, so a failure here is
    // recorded and the function goes on.
    EXPECT_EQ(dib.Create(w, h, 3, 0), 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            dib.FillSpan(y, x, x, static_cast<uchar>(x * 10), static_cast<uchar>(y * 10), 200);
    return dib;
}

void ExpectColor(const float got[3], float r, float g, float b, float tol = 1e-5f)
{
    EXPECT_NEAR(got[0], r, tol);
    EXPECT_NEAR(got[1], g, tol);
    EXPECT_NEAR(got[2], b, tol);
}

struct GradationCase {
    const char* name;
    int axis;
    float boundary;
    float blend;
    float dx, dy, dz;
    float r, g, b;  // expected before the intensity 0.5
};

TEST(FZBackgroundExTest, GradationFollowsTheAxis)
{
    // These are the means of the two colours: (1 + 0.2) / 2 = 0.6, (1 + 0.6) / 2 = 0.8 and (1 + 1)
    // / 2 = 1.
    const float mixR = 0.6f, mixG = 0.8f, mixB = 1.0f;
    // On axes X and Y the two opposite directions give the two ends of the ramp. On axis Z the
    // ramp spans horizon to zenith, so 45 degrees up falls in its middle. With boundary 1 a ray at
    // t = 0 is below the boundary and gets colour 1; with boundary -1 it is above and gets colour
    // 2.
    const GradationCase cases[] = {
        {"+y sees colour 2", 1, 0.0f, 0.1f, 0, 1, 0, 0.2f, 0.6f, 1.0f},
        {"-y sees colour 1", 1, 0.0f, 0.1f, 0, -1, 0, 1.0f, 1.0f, 1.0f},
        {"across the boundary: even mix", 1, 0.0f, 0.1f, 1, 0, 0, mixR, mixG, mixB},
        {"straight up on Y is the boundary", 1, 0.0f, 0.1f, 0, 0, 1, mixR, mixG, mixB},
        {"+x on axis X", 0, 0.0f, 0.1f, 1, 0, 0, 0.2f, 0.6f, 1.0f},
        {"-x on axis X", 0, 0.0f, 0.1f, -1, 0, 0, 1.0f, 1.0f, 1.0f},
        {"axis Z: straight up is t near 1", 2, 0.0f, 0.1f, 0, 0, 1, 0.2f, 0.6f, 1.0f},
        {"axis Z: horizontal is t = -1", 2, 0.0f, 0.1f, 0, 1, 0, 1.0f, 1.0f, 1.0f},
        {"axis Z: 45 degrees up is t near 0", 2, 0.0f, 0.1f, 1, 0, 1, mixR, mixG, mixB},
        {"boundary moved up keeps +x at colour 1", 1, 0.5f, 0.1f, 1, 0, 0, 1.0f, 1.0f, 1.0f},
        // With the boundary at an end and no blend the empty side must not leak black in.
        {"boundary 1, blend 0 at t = 0", 1, 1.0f, 0.0f, 1, 0, 0, 1.0f, 1.0f, 1.0f},
        {"boundary -1, blend 0 at t = 0", 1, -1.0f, 0.0f, 1, 0, 0, 0.2f, 0.6f, 1.0f},
        {"unknown axis reads as Y", 7, 0.0f, 0.1f, 0, 1, 0, 0.2f, 0.6f, 1.0f},
    };
    for (const GradationCase& c : cases) {
        SCOPED_TRACE(c.name);
        FZBackgroundEx b = Gradation(c.axis, c.boundary, c.blend);
        // Starts outside the colour range, so an output that is not written fails the comparison.
        float out[3] = {-1, -1, -1};
        // The intensity of 0.5 scales the result, so an even mix comes out as 0.3, 0.4, 0.5.
        ASSERT_EQ(b.ColorForRay(Ray(0, 0, 0, c.dx, c.dy, c.dz, 0.5f), out), 0);
        ExpectColor(out, c.r * 0.5f, c.g * 0.5f, c.b * 0.5f, 2e-3f);
    }
}

TEST(FZBackgroundExTest, BoundaryBlendIsAnEvenMixExactlyAtTheBoundary)
{
    // The tolerance here is 1e-5 instead of the 2e-3 used in the table of cases. The origin (5, 5,
    // 5) must have no influence because the dome is off.
    FZBackgroundEx b = Gradation(1, 0.0f, 0.1f);
    float out[3];
    ASSERT_EQ(b.ColorForRay(Ray(5, 5, 5, 1, 0, 0), out), 0);
    ExpectColor(out, 0.6f, 0.8f, 1.0f);
}

TEST(FZBackgroundExTest, NewGradationRebuildsTheRamp)
{
    FZBackgroundEx b = Gradation(1, 0.0f, 0.1f);
    float out[3];
    // This first ray makes sure that lookup data for the old colours exists. If SetGradation left
    // it in use, the second ray would still return sky blue instead of red.
    ASSERT_EQ(b.ColorForRay(Ray(0, 0, 0, 0, 1, 0), out), 0);
    ExpectColor(out, 0.2f, 0.6f, 1.0f);
    const float red[3] = {1, 0, 0};
    b.SetGradation(1, 0.0f, 0.1f, kWhite, red);
    ASSERT_EQ(b.ColorForRay(Ray(0, 0, 0, 0, 1, 0), out), 0);
    ExpectColor(out, 1.0f, 0.0f, 0.0f);
}

TEST(FZBackgroundExTest, TypeNoneIsBlackAndOtherTypesTooWithoutError)
{
    // Type 0 stands for no background, while 3 and -1 are unknown types. Starting with ones shows
    // that black is really written.
    for (int type : {0, 3, -1}) {
        SCOPED_TRACE(type);
        FZBackgroundEx b = Gradation(1, 0, 0.1f);
        b.SetType(type);
        float out[3] = {1, 1, 1};
        EXPECT_EQ(b.ColorForRay(Ray(0, 0, 0, 0, 1, 0), out), 0);
        ExpectColor(out, 0, 0, 0);
    }
}

TEST(FZBackgroundExTest, ImageTypeWithoutPictureIsMissingData)
{
    FZBackgroundEx b;
    b.SetType(FZBackgroundEx::kTypeImage);
    float out[3] = {1, 1, 1};
    // The missing picture is reported as -11, yet the output is still cleared, so a caller that
    // ignores the result gets black and not old values.
    EXPECT_EQ(b.ColorForRay(Ray(0, 0, 0, 0, 0, 1), out), -11);
    ExpectColor(out, 0, 0, 0);
    EXPECT_EQ(b.BuildImageTable(), -11);
}

TEST(FZBackgroundExTest, PictureIsSeenAsAFisheyeAroundTheZenith)
{
    FZBackgroundEx b;
    b.SetDistance(0.0f);
    b.SetType(FZBackgroundEx::kTypeImage);
    // An odd side gives an exact centre pixel, 10, with ten pixels to each edge. A ray on the
    // horizon therefore ends on pixel 0 or 20.
    ASSERT_EQ(b.SetImage(CoordinatePicture(21, 21)), 0);
    // Scale 0 puts the rim of the picture at the horizon, and blur 0 keeps the pixel values
    // unmixed so that they can be predicted.
    b.SetImageParams(0.0f, 0);
    struct Case {
        const char* name;
        float dx, dy, dz;
        int px, py;  // picture pixel expected
    } cases[] = {
        {"zenith shows the centre", 0, 0, 1, 10, 10},
        {"horizon towards +x shows the right edge", 1, 0, 0, 20, 10},
        {"horizon towards +y shows the top row", 0, 1, 0, 10, 20},
        {"horizon towards -x shows the left edge", -1, 0, 0, 0, 10},
        {"horizon towards -y shows the bottom row", 0, -1, 0, 10, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        float out[3];
        ASSERT_EQ(b.ColorForRay(Ray(0, 0, 0, c.dx, c.dy, c.dz), out), 0);
        // For +x the expected pixel is (20, 10), hence red 200 / 255 and green 100 / 255. Blue is
        // the same in each pixel, so a blue of 0 would mean the ray missed the picture.
        ExpectColor(out, static_cast<float>(c.px * 10 / 255.0), static_cast<float>(c.py * 10 / 255.0),
                    static_cast<float>(200 / 255.0));
    }
    // Below the image scale: black without an error.
    float out[3] = {1, 1, 1};
    ASSERT_EQ(b.ColorForRay(Ray(0, 0, 0, 1, 0, -0.2f), out), 0);
    ExpectColor(out, 0, 0, 0);
}

TEST(FZBackgroundExTest, ImageScaleNineTenthsLeavesOnlyACapNearTheZenith)
{
    FZBackgroundEx b;
    b.SetDistance(0.0f);
    b.SetType(FZBackgroundEx::kTypeImage);
    ASSERT_EQ(b.SetImage(CoordinatePicture(21, 21)), 0);
    // At scale 0.9 the rim lies at about 0.9 * 90 = 81 degrees of elevation: 80 degrees is still
    // black, and 81.5 degrees already shows the picture.
    b.SetImageParams(0.9f, 0);
    const float blue = static_cast<float>(200 / 255.0);
    float out[3];
    for (float deg : {0.0f, 45.0f, 80.0f}) {
        SCOPED_TRACE(deg);
        ASSERT_EQ(b.ColorForRay(Elevated(deg), out), 0);
        ExpectColor(out, 0, 0, 0);
    }
    // Just above the cap's rim the picture's outer ring shows, at the zenith its centre.
    ASSERT_EQ(b.ColorForRay(Elevated(81.5f), out), 0);
    EXPECT_NEAR(out[2], blue, 1e-6f);
    // The ray leans towards +x, so near the rim it must land to the right of column 15, whose red
    // is 150 / 255.
    EXPECT_GT(out[0], 15 * 10 / 255.0f);
    ASSERT_EQ(b.ColorForRay(Elevated(90.0f), out), 0);
    // The zenith still shows the centre pixel (10, 10), so the scale shrinks the picture around
    // its middle and does not shift it.
    ExpectColor(out, 100 / 255.0f, 100 / 255.0f, blue);
}

TEST(FZBackgroundExTest, BlurSmoothsTheTableWithAMargin)
{
    FDib dib;
    ASSERT_EQ(dib.Create(3, 3, 3, 0), 0);
    // A single white pixel in the middle of a black picture makes the effect of one pass easy to
    // state: the mean of nine cells is 1 / 9.
    dib.FillSpan(1, 1, 1, 255, 255, 255);
    FZBackgroundEx b;
    b.SetDistance(0.0f);
    b.SetType(FZBackgroundEx::kTypeImage);
    ASSERT_EQ(b.SetImage(dib), 0);
    b.SetImageParams(0.0f, 1);
    float out[3];
    ASSERT_EQ(b.ColorForRay(Ray(0, 0, 0, 0, 0, 1), out), 0);
    ExpectColor(out, 0.11111111f, 0.11111111f, 0.11111111f, 1e-7f);
}

// Compares with a separately computed blur and demands exact equality. The reference therefore has
// to add its terms in the same order and use the same float factor as the tested code, since
// either change could alter the last bit.
TEST(FZBackgroundExTest, SeveralBlurPassesMatchTheMeanOfTheLastPass)
{
    // A reference that copies the table before every pass, as the record's layout describes it;
    // the zenith sees the table centre.
    for (int blur : {2, 3, FZBackgroundEx::kMaxImageBlur}) {
        SCOPED_TRACE(blur);
        // Each pass can spread light by one cell, so the table gets a margin of blur cells on
        // every side. Blur 2 gives 3 + 4 = 7 cells.
        const int n = 3 + 2 * blur;
        std::vector<float> table(static_cast<size_t>(n) * n, 0.0f);
        // Pixel (1, 1) of the picture moves to (blur + 1, blur + 1) because of the margin; for
        // blur 2 that is cell 3, the middle of 0 to 6.
        table[static_cast<size_t>(blur + 1) * n + blur + 1] = static_cast<float>(255 / 255.0);
        for (int pass = 0; pass < blur; ++pass) {
            // Each pass must read only values of the pass before. Without the copy, cells already
            // averaged would feed into their neighbours.
            const std::vector<float> copy = table;
            for (int y = 0; y < n; ++y)
                for (int x = 0; x < n; ++x) {
                    float sum = 0.0f;
                    for (int dy = -1; dy <= 1; ++dy)
                        for (int dx = -1; dx <= 1; ++dx) {
                            // Beyond the border the nearest edge cell is repeated, so each mean
                            // has nine terms.
                            const int yy = std::clamp(y + dy, 0, n - 1);
                            const int xx = std::clamp(x + dx, 0, n - 1);
                            sum += copy[static_cast<size_t>(yy) * n + xx];
                        }
                    table[static_cast<size_t>(y) * n + x] = sum * 0.11111111f;
                }
        }
        FDib dib;
        ASSERT_EQ(dib.Create(3, 3, 3, 0), 0);
        dib.FillSpan(1, 1, 1, 255, 255, 255);
        FZBackgroundEx b;
        b.SetDistance(0.0f);
        b.SetType(FZBackgroundEx::kTypeImage);
        ASSERT_EQ(b.SetImage(dib), 0);
        b.SetImageParams(0.0f, blur);
        float out[3];
        ASSERT_EQ(b.ColorForRay(Ray(0, 0, 0, 0, 0, 1), out), 0);
        // The side is 2 * blur + 3, so n / 2 gives blur + 1, the same cell that started out white.
        const float centre = table[static_cast<size_t>(n / 2) * n + n / 2];
        EXPECT_EQ(out[0], centre);
        EXPECT_EQ(out[2], centre);
    }
}

TEST(FZBackgroundExTest, SetImageParamsClamps)
{
    // The accepted ranges are -1 to 0.9 for the scale and 0 to 20 for the blur. Values on a limit
    // pass unchanged, and those beyond it are moved to the limit without an error.
    struct Case {
        float scale;
        int blur;
        float wantScale;
        int wantBlur;
    } cases[] = {
        {0.95f, -3, 0.9f, 0}, {0.9f, 0, 0.9f, 0},  {-2.0f, 5, -1.0f, 5},
        {-1.0f, 1, -1.0f, 1}, {0.3f, 2, 0.3f, 2},  {0.0f, 20, 0.0f, 20},
        // Beyond the remote control's 20 every pass would cost a pass over a growing table.
        {0.0f, 21, 0.0f, 20}, {0.0f, 2000, 0.0f, 20}, {0.0f, INT32_MAX, 0.0f, 20},
    };
    for (const Case& c : cases) {
        FZBackgroundEx b;
        b.SetImageParams(c.scale, c.blur);
        float scale;
        int blur;
        b.GetImageParams(scale, blur);
        EXPECT_EQ(scale, c.wantScale) << c.scale;
        EXPECT_EQ(blur, c.wantBlur) << c.blur;
    }
}

TEST(FZBackgroundExTest, SetGradationClampsBoundaryAndBlendButNotAxis)
{
    FZBackgroundEx b;
    const float c1[3] = {0.1f, 0.2f, 0.3f}, c2[3] = {0.4f, 0.5f, 0.6f};
    // The boundary is held to -1 to 1 and the blend to 0 to 1, so 3 becomes 1 and -0.5 becomes 0.
    // Axis 9 is stored as given, and an unknown axis is treated as Y only when a colour is looked
    // up.
    EXPECT_EQ(b.SetGradation(9, 3.0f, -0.5f, c1, c2), 0);
    int axis;
    float boundary, blend, g1[3], g2[3];
    b.GetGradation(axis, boundary, blend, g1, g2);
    EXPECT_EQ(axis, 9);
    EXPECT_EQ(boundary, 1.0f);
    EXPECT_EQ(blend, 0.0f);
    EXPECT_EQ(g1[2], 0.3f);
    EXPECT_EQ(g2[0], 0.4f);
    b.SetGradation(0, -3.0f, 2.0f, c1, c2);
    b.GetGradation(axis, boundary, blend, g1, g2);
    EXPECT_EQ(boundary, -1.0f);
    EXPECT_EQ(blend, 1.0f);
}

TEST(FZBackgroundExTest, DefaultsMatchTheSceneRemote)
{
    // Other tests depend on these values: several use the gradation without setting the type, or
    // expect the dome to be active without setting a distance.
    FZBackgroundEx b;
    EXPECT_EQ(b.GetType(), 1);
    EXPECT_EQ(b.GetDistance(), 2.0f);
    EXPECT_EQ(b.GetImage(), nullptr);
    int axis;
    float boundary, blend, c1[3], c2[3];
    b.GetGradation(axis, boundary, blend, c1, c2);
    EXPECT_EQ(axis, 1);
    EXPECT_EQ(boundary, 0.0f);
    EXPECT_EQ(blend, 0.1f);
    EXPECT_EQ(c1[0], 1.0f);
    EXPECT_EQ(c2[1], 0.6f);
    float scale;
    int blur;
    b.GetImageParams(scale, blur);
    EXPECT_EQ(scale, 0.0f);
    EXPECT_EQ(blur, 2);
}

TEST(FZBackgroundExTest, SetImageKeepsA24BitCopy)
{
    // One byte per pixel holds a palette index here. Index 1 at pixel (0, 0) must come out of the
    // stored copy as the colour 10, 20, 30 itself.
    FDib pal;
    ASSERT_EQ(pal.Create(4, 2, 1, 2), 0);
    pal.SetPaletteEntry(1, 10, 20, 30);
    pal.GetData()[0] = 1;
    FZBackgroundEx b;
    ASSERT_EQ(b.SetImage(pal), 0);
    ASSERT_NE(b.GetImage(), nullptr);
    EXPECT_EQ(b.GetImage()->GetBytesPerPixel(), 3);
    uchar r, g, bl;
    b.GetImage()->GetPixel(0, 0, &r, &g, &bl);
    EXPECT_EQ(r, 10);
    EXPECT_EQ(g, 20);
    EXPECT_EQ(bl, 30);
    EXPECT_EQ(pal.GetBytesPerPixel(), 1);  // the caller's picture is untouched
}

TEST(FZBackgroundExTest, CopiesDoNotShareThePicture)
{
    FZBackgroundEx source;
    source.SetType(FZBackgroundEx::kTypeImage);
    source.SetDistance(0.0f);
    source.SetImageParams(0.0f, 0);
    ASSERT_EQ(source.SetImage(CoordinatePicture(4, 4)), 0);
    float before[3];
    // The ray is sent before copying, so the source already has its lookup table when the copies
    // are made.
    ASSERT_EQ(source.ColorForRay(Ray(0, 0, 0, 0, 0, 1), before), 0);

    FZBackgroundEx assigned;
    assigned = source;
    FZBackgroundEx constructed(source);
    for (FZBackgroundEx* copy : {&assigned, &constructed}) {
        ASSERT_NE(copy->GetImage(), nullptr);
        EXPECT_NE(copy->GetImage(), source.GetImage());
        EXPECT_EQ(copy->GetType(), FZBackgroundEx::kTypeImage);
        // Changes the copy's picture in place. The next ray must show the new colour, so a copy
        // must not go on using a table taken over from the source.
        copy->GetImage()->Fill(static_cast<uchar>(1), static_cast<uchar>(2), static_cast<uchar>(3));
        float after[3];
        ASSERT_EQ(copy->ColorForRay(Ray(0, 0, 0, 0, 0, 1), after), 0);
        ExpectColor(after, 1 / 255.0f, 2 / 255.0f, 3 / 255.0f);
    }
    uchar r, g, b;
    // Pixel (3, 3) of the coordinate picture is 30, 30, 200, so the fills made through the copies
    // must not have reached the source.
    source.GetImage()->GetPixel(3, 3, &r, &g, &b);
    EXPECT_EQ(r, 30);
    EXPECT_EQ(g, 30);
    float again[3];
    ASSERT_EQ(source.ColorForRay(Ray(0, 0, 0, 0, 0, 1), again), 0);
    // A tolerance of 0 demands the very same floats as before the copies were changed.
    ExpectColor(again, before[0], before[1], before[2], 0.0f);

    assigned = assigned;  // self-assignment keeps everything
    EXPECT_NE(assigned.GetImage(), nullptr);
}

TEST(FZBackgroundExTest, DomeColourDependsOnWhereTheRayLeavesIt)
{
    FZBackgroundEx b;
    // The type and distance are left at their defaults, 1 and 2, so the gradation is shown with
    // the dome in use.
    b.SetGradation(0, 0.0f, 0.1f, kWhite, kSky);  // along X
    b.SetDome(0, 0, 0, 200);
    float out[3];
    // From near the +x rim, travelling +y: it leaves the dome mostly towards +x.
    ASSERT_EQ(b.ColorForRay(Ray(90, 0, 0, 0, 1, 0), out), 0);
    // A ray travelling along +y keeps x = 90 up to the point where it leaves the dome, which puts
    // that point on the colour 2 side of axis X. Starting from x = -90 mirrors this.
    ExpectColor(out, 0.2f, 0.6f, 1.0f);
    // The same direction from the -x side leaves towards -x.
    ASSERT_EQ(b.ColorForRay(Ray(-90, 0, 0, 0, 1, 0), out), 0);
    ExpectColor(out, 1.0f, 1.0f, 1.0f);
    // Without a dome the direction alone decides: on the boundary.
    b.SetDistance(0.0f);
    ASSERT_EQ(b.ColorForRay(Ray(90, 0, 0, 0, 1, 0), out), 0);
    // The direction (0, 1, 0) has no x part, so without the dome the same ray lands on the
    // boundary.
    ExpectColor(out, 0.6f, 0.8f, 1.0f);
}

TEST(FZBackgroundExTest, RaysMissingTheDomeAreBlack)
{
    FZBackgroundEx b = Gradation(1, 0.0f, 0.1f);
    // The helper switched the dome off with distance 0, so it has to be switched on again for a
    // miss to be possible.
    b.SetDistance(2.0f);
    b.SetDome(0, 0, 0, 200);
    float out[3] = {1, 1, 1};
    // Outside, facing away.
    EXPECT_EQ(b.ColorForRay(Ray(300, 0, 0, 1, 0, 0), out), 0);
    // A miss is an ordinary result: the return value is 0 and the output is black.
    ExpectColor(out, 0, 0, 0);
    // Outside, passing it by.
    out[0] = 1;
    EXPECT_EQ(b.ColorForRay(Ray(300, 0, 0, 0, 1, 0), out), 0);
    ExpectColor(out, 0, 0, 0);
}

std::vector<uint8_t> Record(const FZBackgroundEx& b)
{
    std::vector<uint8_t> bytes;
    FByteWriter w(bytes);
    EXPECT_EQ(b.Write(w), 0);
    return bytes;
}

// The values differ from the defaults, so a field that was not stored would be noticed, and they
// lie inside the clamping ranges, so they come back unchanged. A picture 5 pixels wide has rows of
// 15 bytes, which would reveal any padding to a multiple of four.
FZBackgroundEx Unusual(bool withPicture)
{
    FZBackgroundEx b;
    b.SetType(2);
    b.SetDistance(3.5f);
    b.SetDome(1, 2, 3, 400);
    const float c1[3] = {0.1f, 0.2f, 0.3f}, c2[3] = {0.7f, 0.8f, 0.9f};
    b.SetGradation(2, 0.25f, 0.4f, c1, c2);
    b.SetImageParams(-0.5f, 3);
    if (withPicture) {
        EXPECT_EQ(b.SetImage(CoordinatePicture(5, 3)), 0);
    }
    return b;
}

// Compares settings and picture by value. The fatal checks on presence and size must come first,
// because the final memcmp dereferences both pictures and takes its length from the first one.
void ExpectSameSettings(const FZBackgroundEx& a, const FZBackgroundEx& b)
{
    EXPECT_EQ(a.GetType(), b.GetType());
    EXPECT_EQ(a.GetDistance(), b.GetDistance());
    float d1[4], d2[4];
    a.GetDome(d1[0], d1[1], d1[2], d1[3]);
    b.GetDome(d2[0], d2[1], d2[2], d2[3]);
    EXPECT_EQ(0, std::memcmp(d1, d2, sizeof d1));
    int ax1, ax2;
    float bo1, bo2, bl1, bl2, c11[3], c12[3], c21[3], c22[3];
    a.GetGradation(ax1, bo1, bl1, c11, c21);
    b.GetGradation(ax2, bo2, bl2, c12, c22);
    EXPECT_EQ(ax1, ax2);
    EXPECT_EQ(bo1, bo2);
    EXPECT_EQ(bl1, bl2);
    EXPECT_EQ(0, std::memcmp(c11, c12, sizeof c11));
    EXPECT_EQ(0, std::memcmp(c21, c22, sizeof c21));
    float s1, s2;
    int u1, u2;
    a.GetImageParams(s1, u1);
    b.GetImageParams(s2, u2);
    EXPECT_EQ(s1, s2);
    EXPECT_EQ(u1, u2);
    ASSERT_EQ(a.GetImage() == nullptr, b.GetImage() == nullptr);
    if (a.GetImage()) {
        const FDib& p = *a.GetImage();
        const FDib& q = *b.GetImage();
        ASSERT_EQ(p.GetWidth(), q.GetWidth());
        ASSERT_EQ(p.GetHeight(), q.GetHeight());
        EXPECT_EQ(0, std::memcmp(p.GetData(), q.GetData(), static_cast<size_t>(p.GetDataSize())));
    }
}

TEST(FZBackgroundExTest, RecordLayoutAndRoundTrip)
{
    for (bool withPicture : {false, true}) {
        SCOPED_TRACE(withPicture);
        const FZBackgroundEx source = Unusual(withPicture);
        const std::vector<uint8_t> bytes = Record(source);
        // The header is 84 bytes: 19 words of settings, then width and height. A 5 by 3 picture
        // adds 45 bytes, giving 129.
        ASSERT_EQ(bytes.size(), withPicture ? 84u + 5 * 3 * 3 : 84u);
        int32_t word;
        std::memcpy(&word, bytes.data(), 4);
        EXPECT_EQ(word, 0);  // first word
        std::memcpy(&word, bytes.data() + 72, 4);
        EXPECT_EQ(word, 1);  // last word
        std::memcpy(&word, bytes.data() + 76, 4);
        EXPECT_EQ(word, withPicture ? 5 : 0);
        if (withPicture) {
            // Rows bottom first, B, G, R, no padding: pixel (1, 0) then row 1 starting at 84 + 15.
            EXPECT_EQ(bytes[84 + 3], 200);
            // Pixel (1, 0) starts at 84 + 3, so its red byte is two further on and holds 1 * 10.
            EXPECT_EQ(bytes[84 + 5], 10);
            // This is the green byte of pixel (0, 1), which holds 1 * 10.
            EXPECT_EQ(bytes[84 + 15 + 1], 10);
        }

        FZBackgroundEx read;
        FByteReader r(bytes);
        ASSERT_EQ(read.Read(r, 10), 0);
        // The read must use up the record exactly, or whatever is stored after it would be read
        // from the wrong place.
        EXPECT_EQ(r.Remaining(), 0u);
        ExpectSameSettings(source, read);
    }
}

TEST(FZBackgroundExTest, RoundTripThroughAFile)
{
    const FZBackgroundEx source = Unusual(true);
    FILE* f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(source.Write(f), 0);
    // C requires repositioning a stream between writing and reading it, and the record starts at
    // the beginning.
    std::rewind(f);
    FZBackgroundEx read;
    ASSERT_EQ(read.Read(f, 10), 0);
    std::fclose(f);
    ExpectSameSettings(source, read);
}

TEST(FZBackgroundExTest, ShortRecordsChangeNothing)
{
    const std::vector<uint8_t> bytes = Record(Unusual(true));
    // Cuts the 129-byte record at each length from 0 to 128. Cuts after byte 84 fall inside the
    // pixels, when the settings are already known, and even then nothing may be applied.
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        SCOPED_TRACE(cut);
        FZBackgroundEx target = Gradation(0, 0.5f, 0.2f);
        // The target owns a picture of its own, so losing or replacing it on a failed read would
        // be noticed too.
        ASSERT_EQ(target.SetImage(CoordinatePicture(2, 2)), 0);
        const FZBackgroundEx before(target);
        FByteReader r(bytes.data(), cut);
        EXPECT_EQ(target.Read(r, 10), -6);
        ExpectSameSettings(before, target);
    }
}

// Starts from a default record without a picture, overwrites width and height, and appends the
// given number of bytes. The claimed size and the data present can thus be made to disagree.
std::vector<uint8_t> HeaderWithSize(int32_t width, int32_t height, size_t pixelBytes)
{
    std::vector<uint8_t> bytes = Record(FZBackgroundEx());
    std::memcpy(bytes.data() + 76, &width, 4);
    std::memcpy(bytes.data() + 80, &height, 4);
    bytes.resize(bytes.size() + pixelBytes, 7);
    return bytes;
}

TEST(FZBackgroundExTest, PictureSizesAreCheckedBeforeAllocating)
{
    // A 2 by 2 picture needs 2 * 2 * 3 = 12 bytes. The 100000 by 1 case supplies its full 300000
    // bytes, so it can fail only on the side limit. For INT32_MAX squared times 3 the product is
    // about 1.4e19, more than a signed 64-bit integer holds. A zero or negative side means no
    // picture and is no error.
    struct Case {
        const char* name;
        int32_t width, height;
        size_t pixelBytes;
        int want;
        bool picture;
    } cases[] = {
        {"exact", 2, 2, 12, 0, true},
        {"one byte missing", 2, 2, 11, -6, false},
        {"claims far more than is left", 1000, 1000, 12, -6, false},
        {"side over the limit", 100000, 1, 300000, -6, false},
        {"total over the limit", 60000, 60000, 12, -6, false},
        {"huge both ways", INT32_MAX, INT32_MAX, 0, -6, false},
        {"zero height: no picture", 5, 0, 0, 0, false},
        {"negative: no picture", -4, 3, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> bytes = HeaderWithSize(c.width, c.height, c.pixelBytes);
        FZBackgroundEx target;
        // The record carries type 1, so a target that still reports 2 after an error has not taken
        // over its settings.
        target.SetType(2);
        FByteReader r(bytes);
        EXPECT_EQ(target.Read(r, 10), c.want);
        EXPECT_EQ(target.GetImage() != nullptr, c.picture);
        if (c.want != 0) {
            EXPECT_EQ(target.GetType(), 2);
        }
    }
}

TEST(FZBackgroundExTest, ReadPictureIsUsedByTheNextRay)
{
    FZBackgroundEx source;
    source.SetType(2);
    source.SetDistance(0.0f);
    source.SetImageParams(0.0f, 0);
    ASSERT_EQ(source.SetImage(CoordinatePicture(21, 21)), 0);
    const std::vector<uint8_t> bytes = Record(source);

    FZBackgroundEx target;
    target.SetType(2);
    ASSERT_EQ(target.SetImage(CoordinatePicture(3, 3)), 0);
    float out[3];
    // This table belongs to the 3 by 3 picture, whose red does not go beyond 20. If it survived
    // the read, the next ray could not return 200.
    ASSERT_EQ(target.ColorForRay(Ray(0, 0, 0, 0, 0, 1), out), 0);  // builds a table
    FByteReader r(bytes);
    ASSERT_EQ(target.Read(r, 10), 0);
    ASSERT_EQ(target.ColorForRay(Ray(0, 0, 0, 1, 0, 0), out), 0);
    // Towards +x the new picture shows its edge pixel (20, 10).
    ExpectColor(out, 200 / 255.0f, 100 / 255.0f, 200 / 255.0f);
}

}  // namespace

namespace {

TEST(FZBackgroundExTest, HugeBlurFromASetterOrARecordIsHeldToTheOfferedRange)
{
    FDib dib;
    ASSERT_EQ(dib.Create(1, 1, 3, 0), 0);
    FZBackgroundEx b;
    b.SetType(FZBackgroundEx::kTypeImage);
    ASSERT_EQ(b.SetImage(dib), 0);
    // The margin alone would be 2 * (1 << 30) = 2^31 cells, too many for a 32-bit int. Held to 20,
    // the table for this single pixel is 1 + 40 = 41 cells wide.
    b.SetImageParams(0.0f, 1 << 30);
    float out[3] = {1, 1, 1};
    EXPECT_EQ(b.ColorForRay(Ray(0, 0, 0, 0, 0, 1), out), 0);
    ExpectColor(out, 0, 0, 0);

    // The blur word of a stored record (after 17 words of settings).
    std::vector<uint8_t> bytes;
    FByteWriter w(bytes);
    ASSERT_EQ(FZBackgroundEx().Write(w), 0);
    for (int32_t stored : {2000, INT32_MAX, -5}) {
        SCOPED_TRACE(stored);
        // The word at byte 68 is overwritten directly, so the setter's limit plays no part and the
        // read has to apply its own.
        std::memcpy(bytes.data() + 17 * 4, &stored, 4);
        FZBackgroundEx read;
        FByteReader r(bytes);
        // A blur outside the range is corrected and not refused: 2000 becomes 20 and -5 becomes 0,
        // while the read still returns 0.
        ASSERT_EQ(read.Read(r, 10), 0);
        float scale;
        int blur;
        read.GetImageParams(scale, blur);
        EXPECT_EQ(blur, stored < 0 ? 0 : FZBackgroundEx::kMaxImageBlur);
    }
}

}  // namespace
