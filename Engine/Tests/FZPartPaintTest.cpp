#include "FPoint3D.h"
#include "FZPart.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

const uchar* ColourAt(const FZPart& part, int x, int y) { return part.GetColorRows()[y] + 3 * x; }

void SetPixel(FZPart& part, int x, int y, int rate, float z, uchar r, uchar g, uchar b)
{
    part.GetRateRows()[y][x] = static_cast<uchar>(rate);
    part.GetZRows()[y][x] = z;
    uchar* c = part.GetColorRows()[y] + 3 * x;
    c[0] = r;
    c[1] = g;
    c[2] = b;
}

struct BlendCase {
    int ownRate;
    float ownZ;
    int inRate;
    float inZ;
    int result;
    int rate;  // expected coverage afterwards
    float z;   // expected height afterwards
};

class BlendPixelTest : public testing::TestWithParam<BlendCase> {};

TEST_P(BlendPixelTest, ResultAndPixel)
{
    const BlendCase c = GetParam();
    FZPart part;
    ASSERT_EQ(part.Create(0, 0, 2, 2, 0.0f), 0);
    SetPixel(part, 1, 1, c.ownRate, c.ownZ, 10, 20, 30);
    const uchar in[3] = {200, 100, 50};
    EXPECT_EQ(part.BlendPixel(1, 1, c.inZ, static_cast<uchar>(c.inRate), in), c.result);
    EXPECT_EQ(part.GetRateRows()[1][1], c.rate);
    EXPECT_FLOAT_EQ(part.GetZRows()[1][1], c.z);
    if (c.result == 2) {
        EXPECT_EQ(ColourAt(part, 1, 1)[0], 200);
    }
    if (c.result == 0 || c.result == 1) {
        EXPECT_EQ(ColourAt(part, 1, 1)[0], 10);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BlendPixelTest,
    testing::Values(BlendCase{0, 0.0f, 0, 5.0f, 0, 0, 0.0f},       // nothing to do
                    BlendCase{0, 0.0f, 90, 5.0f, 2, 90, 5.0f},     // onto an empty pixel
                    BlendCase{90, 3.0f, 0, 5.0f, 1, 90, 3.0f},     // nothing incoming
                    BlendCase{255, 3.0f, 255, 2.0f, 1, 255, 3.0f}, // opaque, lower: dropped
                    BlendCase{255, 3.0f, 255, 4.0f, 2, 255, 4.0f}, // opaque, higher: replaces
                    // Two half-covered pixels: S = 2 c - c², c = 128/255; heights mix.
                    BlendCase{128, 2.0f, 128, 2.0f, 3, 191, 2.0f}));

TEST(FZPartPaintTest, BlendOfTwoHalvesMixesColoursByShare)
{
    FZPart part;
    ASSERT_EQ(part.Create(0, 0, 1, 1, 0.0f), 0);
    SetPixel(part, 0, 0, 128, 1.0f, 0, 0, 0);
    const uchar in[3] = {255, 255, 255};
    // The incoming pixel lies higher, so it owns the overlap: its share is l + o = d.
    ASSERT_EQ(part.BlendPixel(0, 0, 3.0f, 128, in), 3);
    const float c = 128.0f / 255.0f, s = 2 * c - c * c;
    EXPECT_EQ(ColourAt(part, 0, 0)[0], static_cast<int>(c / s * 255.0f));
    EXPECT_NEAR(part.GetZRows()[0][0], ((1 - c) * c * 1.0f + c * 3.0f) / s, 1e-5);
    EXPECT_EQ(part.BlendPixel(5, 0, 1.0f, 255, in), 0);
    EXPECT_EQ(part.BlendPixel(0, -1, 1.0f, 255, in), 0);
}

TEST(FZPartPaintTest, SmoothDiscOfRadiusPointFourCoversFiveOfNineSamples)
{
    FZPart part;
    ASSERT_EQ(part.Create(0, 0, 5, 5, 0.0f), 0);
    part.PaintDiscSmooth(2.5f, 2.5f, 0.4f, 0xFFFFFFu);
    FRgb black{0, 0, 0}, white{255, 255, 255}, expected;
    expected.SetMix(black, white, 1.0f - 5.0f / 9.0f, 5.0f / 9.0f);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x) {
            const int want = x == 2 && y == 2 ? expected.r : 0;
            EXPECT_EQ(ColourAt(part, x, y)[0], want) << x << "," << y;
        }
    EXPECT_EQ(part.GetRateRows()[2][2], 0);
    // Packed colours hold red in the lowest byte.
    part.PaintDiscSharp(0.5f, 0.5f, 0.3f, 0x0000FFu);
    EXPECT_EQ(ColourAt(part, 0, 0)[0], 255);
    EXPECT_EQ(ColourAt(part, 0, 0)[2], 0);
}

TEST(FZPartPaintTest, DiscCoverageCountsSamplesInsideTheCircle)
{
    FZPart part;
    ASSERT_EQ(part.Create(0, 0, 8, 8, 0.0f), 0);
    // A sharp disc of radius 2 at (4, 4) takes exactly the pixels whose centre lies within 2.
    part.PaintDiscSharp(4.0f, 4.0f, 2.0f, 0xFFFFFFu);
    int painted = 0;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const float dx = x + 0.5f - 4.0f, dy = y + 0.5f - 4.0f;
            const bool inside = dx * dx + dy * dy <= 4.0f;
            EXPECT_EQ(ColourAt(part, x, y)[1], inside ? 255 : 0) << x << "," << y;
            painted += inside;
        }
    EXPECT_EQ(painted, 12);
    // Discs reaching past the canvas touch only the canvas.
    part.PaintDisc(-1.0f, 9.0f, 3.0f, 0x00FF00u, 4);
    part.PaintDisc(100.0f, -50.0f, 3.0f, 0x00FF00u, 4);
}

TEST(FZPartPaintTest, PunchHoleRemovesTheDiscShareOfCoveredPixels)
{
    FZPart part;
    ASSERT_EQ(part.Create(0, 0, 6, 6, 0.0f), 0);
    part.GetRateRows()[2][2] = 255;
    part.GetRateRows()[2][3] = 160;
    part.GetRateRows()[0][5] = 200;  // outside the disc's box
    part.GetZRows()[2][2] = 7.0f;
    // Radius 0.3 around (2.5, 2.5): the four inner sub-samples of pixel (2, 2).
    part.PunchHole(2.5f, 2.5f, 0.3f);
    EXPECT_EQ(part.GetRateRows()[2][2], static_cast<int>(12 * 0.0625f * 255));
    EXPECT_EQ(part.GetRateRows()[2][3], 160);
    EXPECT_EQ(part.GetZRows()[2][2], 7.0f);
    // A disc over the whole pixel uncovers it; uncovered pixels stay uncovered.
    part.PunchHole(3.0f, 3.0f, 3.0f);
    EXPECT_EQ(part.GetRateRows()[2][2], 0);
    EXPECT_EQ(part.GetRateRows()[2][3], 0);
    EXPECT_EQ(part.GetRateRows()[0][5], 200);
    EXPECT_EQ(part.GetRateRows()[4][4], 0);
}

TEST(FZPartPaintTest, SpanHeightsDoNotDependOnTheDirection)
{
    for (int reversed = 0; reversed < 2; ++reversed) {
        FZPart part;
        ASSERT_EQ(part.Create(0, 0, 10, 3, 0.0f), 0);
        if (reversed)
            part.DrawSpan(1, 8.0f, 0.0f, 2.0f, 6.0f, FRgb{1, 2, 3});
        else
            part.DrawSpan(1, 2.0f, 6.0f, 8.0f, 0.0f, FRgb{1, 2, 3});
        EXPECT_FLOAT_EQ(part.GetZRows()[1][2], 5.5f);
        EXPECT_FLOAT_EQ(part.GetZRows()[1][7], 0.5f);
        EXPECT_EQ(part.GetRateRows()[1][1], 0);
        EXPECT_EQ(part.GetRateRows()[1][2], 255);
        EXPECT_EQ(ColourAt(part, 2, 1)[2], 3);
        EXPECT_EQ(part.GetRateRows()[0][4], 0);
    }
}

TEST(FZPartPaintTest, SpanClippingKeepsTheHeightsInside)
{
    FZPart part;
    ASSERT_EQ(part.Create(0, 0, 6, 2, 0.0f), 0);
    part.DrawSpan(0, -4.0f, 0.0f, 20.0f, 24.0f, FRgb{9, 9, 9});
    for (int x = 0; x < 6; ++x) EXPECT_FLOAT_EQ(part.GetZRows()[0][x], x + 4.5f);
    part.DrawSpan(1, 3.0f, 0.0f, 3.005f, 1.0f, FRgb{9, 9, 9});  // too short
    part.DrawSpan(2, 0.0f, 0.0f, 5.0f, 1.0f, FRgb{9, 9, 9});    // no such row
    part.DrawSpan(1, -9.0f, 0.0f, -1.0f, 1.0f, FRgb{9, 9, 9});  // left of the canvas
    for (int x = 0; x < 6; ++x) EXPECT_EQ(part.GetRateRows()[1][x], 0);
}

// Covered columns of each row after drawing, -1 for an empty row.
std::vector<int> LastCoveredColumn(const FZPart& part)
{
    std::vector<int> out;
    for (int y = 0; y < part.GetHeight(); ++y) {
        int last = -1;
        for (int x = 0; x < part.GetWidth(); ++x)
            if (part.GetRateRows()[y][x]) last = x;
        out.push_back(last);
    }
    return out;
}

struct TriangleCase {
    FPoint3D v[3];
    std::vector<int> lastColumn;  // per row of a 10 x 10 part; column 0 is always the first
};

class DrawTriangleTest : public testing::TestWithParam<TriangleCase> {};

TEST_P(DrawTriangleTest, CoversTheRowsFromLowestToHighestExclusive)
{
    const TriangleCase& c = GetParam();
    for (int order = 0; order < 3; ++order) {
        FZPart part;
        ASSERT_EQ(part.Create(0, 0, 10, 10, 0.0f), 0);
        const FPoint3D v[3] = {c.v[order], c.v[(order + 1) % 3], c.v[(order + 2) % 3]};
        part.DrawTriangle(v, 0x010203u);
        EXPECT_EQ(LastCoveredColumn(part), c.lastColumn) << "vertex order " << order;
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x <= c.lastColumn[y]; ++x) {
                EXPECT_EQ(part.GetRateRows()[y][x], 255);
                EXPECT_EQ(ColourAt(part, x, y)[0], 3);
                EXPECT_EQ(ColourAt(part, x, y)[2], 1);
            }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, DrawTriangleTest,
    testing::Values(
        // Flat bottom: one half; row y spans x from 0 to 8 - (y + 0.5).
        TriangleCase{{FPoint3D(0, 0, 0), FPoint3D(8, 0, 8), FPoint3D(0, 8, 8)},
                     {7, 6, 5, 4, 3, 2, 1, 0, -1, -1}},
        // Flat top: one half.
        TriangleCase{{FPoint3D(0, 0, 0), FPoint3D(0, 8, 0), FPoint3D(8, 8, 0)},
                     {0, 1, 2, 3, 4, 5, 6, 7, -1, -1}},
        // General: split at y = 4; both halves meet without gap or overlap.
        TriangleCase{{FPoint3D(0, 0, 0), FPoint3D(8, 4, 0), FPoint3D(0, 8, 0)},
                     {1, 3, 5, 7, 7, 5, 3, 1, -1, -1}},
        // All three vertices on one rounded row: nothing.
        TriangleCase{{FPoint3D(0, 3.2f, 0), FPoint3D(8, 2.9f, 0), FPoint3D(4, 3.4f, 0)},
                     {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1}},
        // Degenerate: the three points on one line.
        TriangleCase{{FPoint3D(0, 0, 0), FPoint3D(2, 4, 0), FPoint3D(4, 8, 0)},
                     {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1}},
        // Reaching past the canvas on every side: clipped.
        TriangleCase{{FPoint3D(-20, -20, 0), FPoint3D(40, -20, 0), FPoint3D(-20, 40, 0)},
                     {9, 9, 9, 9, 9, 9, 9, 9, 9, 9}}));

TEST(FZPartPaintTest, TriangleHeightsFollowItsPlane)
{
    FZPart part;
    ASSERT_EQ(part.Create(0, 0, 10, 10, 0.0f), 0);
    const float x[3] = {0, 8, 0}, y[3] = {0, 0, 8}, z[3] = {0, 8, 8};
    part.DrawTriangle(x, y, z, 0xFFFFFFu);
    for (int row = 0; row < 8; ++row)
        for (int col = 0; col <= 7 - row; ++col)
            EXPECT_NEAR(part.GetZRows()[row][col], col + row + 1.0f, 1e-4) << col << "," << row;
    FSegment3D flat, other;
    flat.Set(0, 2, 0, 5, 2, 0);
    other.Set(0, 2, 0, 0, 6, 0);
    EXPECT_EQ(part.DrawTriangleHalf(flat, other, FRgb{1, 1, 1}), 0);
    FPoint3D a(0, 1, 0), b(0, 2, 0);
    EXPECT_EQ(FZPart::CompareVertexY(&b, &a), 1);
    EXPECT_EQ(FZPart::CompareVertexY(&a, &b), 0);
    EXPECT_EQ(FZPart::CompareVertexY(&a, &a), 0);
}

TEST(FZPartPaintTest, BlendWithWorksOnTheCommonLowerLeftRectangle)
{
    FZPart part, other;
    ASSERT_EQ(part.Create(0, 0, 4, 3, 0.0f), 0);
    ASSERT_EQ(other.Create(0, 0, 3, 5, 0.0f), 0);
    other.FillRateFull();
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 3; ++x) SetPixel(other, x, y, 255, 6.0f, 200, 0, 0);
    SetPixel(part, 1, 1, 255, 2.0f, 0, 100, 0);
    SetPixel(other, 2, 2, 51, 10.0f, 0, 0, 250);
    SetPixel(part, 2, 2, 204, 0.0f, 0, 0, 0);
    part.BlendWith(other, 0, 0, 1);
    EXPECT_EQ(part.GetRateRows()[0][0], 255);  // empty: copied
    EXPECT_EQ(ColourAt(part, 0, 0)[0], 200);
    EXPECT_EQ(part.GetRateRows()[0][3], 0);    // outside the common columns
    EXPECT_EQ(part.GetZRows()[1][1], 6.0f);    // the larger height
    EXPECT_EQ(ColourAt(part, 1, 1)[0], 100);   // equal shares: an even mix
    EXPECT_EQ(ColourAt(part, 1, 1)[1], 50);
    EXPECT_EQ(part.GetRateRows()[2][2], 204);  // the other is less covered: coverage stays
    EXPECT_EQ(ColourAt(part, 2, 2)[2], 50);    // 250 x 0.2 / (0.2 + 0.8)
    part.BlendWith(other, 1, 1, 0);
    EXPECT_EQ(part.GetHeight(), 3);
}

TEST(FZPartPaintTest, ScaledMaximumNeverLowersCoverageOrHeight)
{
    FZPart src, part;
    ASSERT_EQ(src.Create(0, 0, 4, 4, 0.0f), 0);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) SetPixel(src, x, y, 255, 1.0f + x, 0, 0, 255);
    ASSERT_EQ(part.Create(0, 0, 8, 8, 0.0f), 0);
    SetPixel(part, 0, 0, 255, 50.0f, 255, 0, 0);
    part.ResampleScaledMax(src, 0.0f, 0.0f, 2.0f, 1.0f, 1.0f, 1);
    EXPECT_EQ(part.GetZRows()[0][0], 50.0f);
    EXPECT_EQ(part.GetRateRows()[0][0], 255);
    // Scale 2: destination column x reads source column x / 2.
    EXPECT_EQ(part.GetRateRows()[5][5], 255);
    EXPECT_FLOAT_EQ(part.GetZRows()[5][5], 3.0f);
    EXPECT_FLOAT_EQ(part.GetZRows()[0][7], 4.0f);
    EXPECT_EQ(ColourAt(part, 6, 6)[2], 255);
    EXPECT_EQ(ColourAt(part, 0, 0)[0], 127);  // equal shares of red and blue
    part.ResampleScaledMax(src, 0.0f, 0.0f, 2.0f, 0.5f, 1.0f, 0);
    EXPECT_FLOAT_EQ(part.GetZRows()[5][5], 3.0f);
}

TEST(FZPartPaintTest, StackedResampleRaisesBySampledHeights)
{
    FZPart src, part;
    ASSERT_EQ(src.Create(0, 0, 2, 2, 0.0f), 0);
    SetPixel(src, 0, 0, 255, 4.0f, 0, 0, 0);
    ASSERT_EQ(part.Create(0, 0, 4, 4, 0.0f), 0);
    part.ResampleStacked(src, 1.0f, 1.0f, 10.0f, 1.0f);
    EXPECT_EQ(part.GetRateRows()[1][1], 255);
    EXPECT_FLOAT_EQ(part.GetZRows()[1][1], 14.0f);
    EXPECT_EQ(part.GetRateRows()[0][0], 0);
    EXPECT_EQ(part.GetRateRows()[2][2], 0);
}

}  // namespace
