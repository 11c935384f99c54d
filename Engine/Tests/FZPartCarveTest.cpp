#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "FDib.h"
#include "FPolyline.h"
#include "FZMapping.h"
#include "FZPart.h"

namespace {

void SetPixel(FZPart& part, int x, int y, int rate, float z, int r, int g, int b)
{
    part.GetRateRows()[y][x] = static_cast<uchar>(rate);
    part.GetZRows()[y][x] = z;
    uchar* c = part.GetColorRows()[y] + 3 * x;
    c[0] = static_cast<uchar>(r);
    c[1] = static_cast<uchar>(g);
    c[2] = static_cast<uchar>(b);
}

void MakeFlat(FZPart& part, int w, int h, int rate, float z, int r, int g, int b)
{
    ASSERT_EQ(part.Create(0, 0, w, h, 0.0f), 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) SetPixel(part, x, y, rate, z, r, g, b);
}

int Rate(const FZPart& part, int x, int y) { return part.GetRateRows()[y][x]; }
float Z(const FZPart& part, int x, int y) { return part.GetZRows()[y][x]; }
const uchar* Colour(const FZPart& part, int x, int y) { return part.GetColorRows()[y] + 3 * x; }

// Two covered pixels, white at (0, 0) and black at (1, 0), and an uncovered white one at (2, 0).
void MakeWhiteBlack(FZPart& part)
{
    ASSERT_EQ(part.Create(0, 0, 3, 1, 0.0f), 0);
    SetPixel(part, 0, 0, 255, 2.0f, 255, 255, 255);
    SetPixel(part, 1, 0, 255, 2.0f, 0, 0, 0);
    SetPixel(part, 2, 0, 0, 2.0f, 255, 255, 255);
}

// ---- colour to coverage and height

struct MapCase {
    float inLo, inHi, outLo, outHi;
    int white, black;
};

TEST(FZPartCarveTest, ColorToRateMapsBrightness)
{
    const MapCase cases[] = {
        {0, 0, 1, 1, 255, 255},  // every rate kept
        {0, 0, 0, 0, 0, 0},      // every rate cleared
        // The brightness is (R + G + B) x 0.333333 / 255, a hair below 1 for white.
        {0, 1, 0, 1, 254, 0},
        {0, 1, 1, 0, 0, 255},
        {0.25f, 0.75f, 0, 1, 255, 0},
    };
    for (const MapCase& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.inLo << " " << c.inHi << " " << c.outLo << " " << c.outHi);
        FZPart part;
        MakeWhiteBlack(part);
        ASSERT_EQ(part.ColorToRate(c.inLo, c.inHi, c.outLo, c.outHi), 0);
        EXPECT_EQ(Rate(part, 0, 0), c.white);
        EXPECT_EQ(Rate(part, 1, 0), c.black);
        EXPECT_EQ(Rate(part, 2, 0), 0);
    }
    FZPart part;
    MakeWhiteBlack(part);
    part.ColorToRateInRect(FRect{1, 0, 5, 0}, 0, 0, 0, 0);
    EXPECT_EQ(Rate(part, 0, 0), 255);
    EXPECT_EQ(Rate(part, 1, 0), 0);
    MakeWhiteBlack(part);
    ASSERT_EQ(part.ColorToRateByBrightness(), 0);
    EXPECT_EQ(Rate(part, 0, 0), 255);
    EXPECT_EQ(Rate(part, 1, 0), 0);
    FZPart noColours;
    EXPECT_EQ(noColours.ColorToRate(0, 1, 0, 1), -11);
}

TEST(FZPartCarveTest, ColorToZRaisesCoveredPixelsByBrightness)
{
    FZPart part;
    MakeWhiteBlack(part);
    ASSERT_EQ(part.ColorToZ(1.0f), 0);
    EXPECT_FLOAT_EQ(Z(part, 0, 0), 3.0f);
    EXPECT_EQ(Z(part, 1, 0), 2.0f);
    EXPECT_EQ(Z(part, 2, 0), 2.0f);
    part.ColorToZInRect(FRect{-3, -3, 0, 0}, 2.0f);
    EXPECT_FLOAT_EQ(Z(part, 0, 0), 5.0f);
    part.ColorToZInRect(FRect{5, 5, 9, 9}, 2.0f);
    EXPECT_FLOAT_EQ(Z(part, 0, 0), 5.0f);
}

TEST(FZPartCarveTest, ColourGradients)
{
    FZPart part;
    ASSERT_EQ(part.Create(0, 0, 3, 3, 0.0f), 0);
    for (int y = 0; y < 3; ++y) {
        SetPixel(part, 0, y, 255, 0, 0, 0, 0);
        SetPixel(part, 1, y, 255, 0, 64, 64, 64);
        SetPixel(part, 2, y, 255, 0, 255, 0, 255);
    }
    float r, g, b;
    part.ColorGradientX(1, 1, r, g, b, 0.0f);
    EXPECT_FLOAT_EQ(r, 1.0f);  // a full black-to-white step across x
    EXPECT_FLOAT_EQ(g, 0.0f);
    EXPECT_FLOAT_EQ(b, 1.0f);
    part.ColorGradientY(1, 1, r, g, b, 0.0f);
    EXPECT_FLOAT_EQ(r, 0.0f);
    // Threshold: o <= t gives 0, else (o - t) / (1 - t).
    part.ColorGradientX(0, 1, r, g, b, 0.25f);
    EXPECT_NEAR(r, (64 / 255.0f * 2.0f - 0.25f) / 0.75f, 1e-5f);
    part.ColorGradientX(0, 1, r, g, b, 0.6f);
    EXPECT_EQ(r, 0.0f);
    part.ColorEdgeAt(1, 1, r, g, b, 0.0f);
    EXPECT_FLOAT_EQ(r, 1.0f);
    EXPECT_FLOAT_EQ(g, 0.0f);

    std::vector<float> field(9);
    float* rows[3] = {&field[0], &field[3], &field[6]};
    part.ColorEdgeField(rows);
    EXPECT_FLOAT_EQ(rows[1][1], 2.0f * 0.3333333f);
    std::vector<uchar> bytes(27);
    uchar* byteRows[3] = {&bytes[0], &bytes[9], &bytes[18]};
    part.ColorEdgeFieldRGB(byteRows);
    EXPECT_EQ(byteRows[1][3], 255);
    EXPECT_EQ(byteRows[1][4], 0);

    // Uncovered neighbours weigh nothing.
    part.GetRateRows()[1][0] = part.GetRateRows()[1][2] = 0;
    part.GetRateRows()[0][0] = part.GetRateRows()[0][2] = 0;
    part.GetRateRows()[2][0] = part.GetRateRows()[2][2] = 0;
    part.ColorGradientX(1, 1, r, g, b, 0.0f);
    EXPECT_EQ(r + g + b, 0.0f);
}

TEST(FZPartCarveTest, AddColorGradientToZ)
{
    FZPart part;
    EXPECT_EQ(part.AddColorGradientToZ(1.0f), -11);
    ASSERT_EQ(part.Create(0, 0, 3, 1, 0.0f), 0);
    EXPECT_EQ(part.AddColorGradientToZ(1.0f), -11);  // nothing covered
    SetPixel(part, 0, 0, 255, 1.0f, 0, 0, 0);
    SetPixel(part, 1, 0, 255, 1.0f, 0, 0, 0);
    SetPixel(part, 2, 0, 255, 1.0f, 255, 255, 255);
    ASSERT_EQ(part.AddColorGradientToZ(2.0f), 0);
    EXPECT_FLOAT_EQ(Z(part, 1, 0), 1.0f + 2.0f * 0.3333333f * 3.0f);
}

// ---- coverage by colour

struct CutCase {
    int mode;
    float amount;
    int rates[4];
};

TEST(FZPartCarveTest, ScaleRateByColorModes)
{
    // Colours: white, grey (128), black, and an uncovered grey.
    const uchar grey[3] = {128, 128, 128};
    const CutCase cases[] = {
        {0, 1.0f, {255, 0, 255, 0}},    {1, 1.0f, {0, 0, 255, 0}},
        {2, 1.0f, {255, 0, 0, 0}},      {3, 0.5f, {127, 255, 127, 0}},
        {3, -2.0f, {255, 255, 255, 0}}, {7, 1.0f, {255, 255, 255, 0}},
    };
    for (const CutCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode);
        FZPart part;
        ASSERT_EQ(part.Create(0, 0, 4, 1, 0.0f), 0);
        SetPixel(part, 0, 0, 255, 1.0f, 255, 255, 255);
        SetPixel(part, 1, 0, 255, 2.0f, 128, 128, 128);
        SetPixel(part, 2, 0, 255, 3.0f, 0, 0, 0);
        SetPixel(part, 3, 0, 0, 4.0f, 128, 128, 128);
        ASSERT_EQ(part.ScaleRateByColor(c.mode, grey, c.amount), 0);
        for (int x = 0; x < 4; ++x) EXPECT_EQ(Rate(part, x, 0), c.rates[x]) << x;
    }
    FZPart part;
    MakeWhiteBlack(part);
    const uchar white[3] = {255, 255, 255};
    ASSERT_EQ(part.CutOutColor(0, white), 0);
    EXPECT_EQ(Rate(part, 0, 0), 0);
    EXPECT_EQ(Colour(part, 0, 0)[0], 255);  // colour and height stay
    EXPECT_EQ(Z(part, 0, 0), 2.0f);
    EXPECT_EQ(Rate(part, 1, 0), 255);
    FZPart empty;
    EXPECT_EQ(empty.CutOutColor(0, white), -11);
}

// ---- fills and markers

TEST(FZPartCarveTest, FillsAndMarkersStayOnTheCanvas)
{
    FZPart part;
    ASSERT_EQ(part.Create(0, 0, 4, 3, 0.0f), 0);
    FRect rect{2, -5, 10, 1};
    part.SetColorInRect(rect, FRgb{9, 8, 7});
    EXPECT_EQ(rect.left, 2);
    EXPECT_EQ(rect.top, 0);
    EXPECT_EQ(rect.right, 3);
    EXPECT_EQ(rect.bottom, 1);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) {
            EXPECT_EQ(Colour(part, x, y)[0], (x >= 2 && y <= 1) ? 9 : 0) << x << "," << y;
            EXPECT_EQ(Rate(part, x, y), 0);
        }
    part.MarkPixel(0, 0);
    EXPECT_EQ(Rate(part, 0, 0), 255);
    EXPECT_EQ(Rate(part, 1, 1), 255);
    EXPECT_EQ(Rate(part, 2, 1), 0);
    EXPECT_EQ(Colour(part, 1, 1)[0], 255);
    EXPECT_EQ(Colour(part, 1, 1)[1], 0);
    part.PaintSquare(3, 2, 5, 0x101, 2, 3);  // half size 2, low bytes of the colour
    EXPECT_EQ(Rate(part, 1, 0), 255);
    EXPECT_EQ(Colour(part, 1, 0)[0], 1);
    EXPECT_EQ(Colour(part, 0, 2)[0], 0);
    part.PaintSquare(2147483647, 0, 4, 1, 1, 1);
    part.MarkPixel(-2147483647 - 1, 0);
    part.FillSolidColor(FRgb{5, 6, 7});
    EXPECT_EQ(Rate(part, 0, 2), 255);
    EXPECT_EQ(Colour(part, 0, 2)[2], 7);
}

TEST(FZPartCarveTest, PasteColorsOntoCoveredPixels)
{
    FZPart part;
    ASSERT_EQ(part.Create(0, 0, 3, 2, 0.0f), 0);
    part.GetRateRows()[0][1] = 255;
    part.GetRateRows()[1][2] = 255;
    part.GetRateRows()[0][2] = 255;
    FDib picture;
    ASSERT_EQ(picture.Create(2, 2, 3, 0), 0);
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 2; ++i) {
            uchar* p = picture.GetData() + picture.GetStride() * j + 3 * i;
            p[0] = static_cast<uchar>(10 * i + j);        // blue
            p[2] = static_cast<uchar>(100 + 10 * i + j);  // red
        }
    ASSERT_EQ(part.PasteColors(picture, 1, 0), 0);
    EXPECT_EQ(Colour(part, 1, 0)[0], 100);
    EXPECT_EQ(Colour(part, 1, 0)[2], 0);
    EXPECT_EQ(Colour(part, 2, 1)[0], 111);
    EXPECT_EQ(Colour(part, 2, 1)[2], 11);
    EXPECT_EQ(Colour(part, 2, 0)[0], 110);
    EXPECT_EQ(Colour(part, 1, 1)[0], 0);  // uncovered
    EXPECT_EQ(Colour(part, 0, 0)[0], 0);
    ASSERT_EQ(part.PasteColors(picture, 2147483647, -2147483647 - 1), 0);
    FDib palettised;
    ASSERT_EQ(palettised.Create(2, 2, 1, 256), 0);
    EXPECT_EQ(part.PasteColors(palettised, 0, 0), -4);
}

TEST(FZPartCarveTest, ApplyMappingToContentColoursOnlyTheContentBox)
{
    FZMapping mapping;
    FZPart part;
    ASSERT_EQ(part.Create(0, 0, 6, 6, 0.0f), 0);
    EXPECT_EQ(part.ApplyMappingToContent(mapping), -11);  // nothing covered
    part.GetRateRows()[2][2] = part.GetRateRows()[3][3] = 255;
    EXPECT_EQ(part.ApplyMappingToContent(mapping), -11);  // no picture
    FDib picture;
    ASSERT_EQ(picture.Create(4, 4, 3, 0), 0);
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i) {
            uchar* p = picture.GetData() + picture.GetStride() * j + 3 * i;
            p[0] = p[1] = p[2] = 200;
        }
    ASSERT_EQ(mapping.SetImage(picture), 0);
    ASSERT_EQ(part.ApplyMappingToContent(mapping), 0);
    EXPECT_EQ(Colour(part, 2, 2)[0], 200);
    EXPECT_EQ(Colour(part, 3, 2)[1], 200);  // inside the box, covered or not
    EXPECT_EQ(Colour(part, 4, 4)[0], 0);
    EXPECT_EQ(Colour(part, 1, 2)[0], 0);
}

// ---- carving

TEST(FZPartCarveTest, ConeWithoutFineSamplingOnAFlatArea)
{
    FZPart part;
    MakeFlat(part, 11, 11, 255, 10.0f, 0, 0, 0);
    part.CarveCone(5.5f, 5.5f, 10.0f, 5.0f, 4.0f, 0);
    EXPECT_FLOAT_EQ(Z(part, 5, 5), 6.0f);
    EXPECT_FLOAT_EQ(Z(part, 8, 5), 10.0f - 2.0f / 5.0f * 4.0f);  // centre at distance 3
    EXPECT_EQ(Z(part, 10, 5), 10.0f);                            // distance 5: outside
    EXPECT_EQ(Z(part, 9, 9), 10.0f);
    EXPECT_EQ(Z(part, 0, 0), 10.0f);
}

TEST(FZPartCarveTest, FineConeAndSphereNeverRaiseAndDegenerateCallsDoNothing)
{
    FZPart part, before;
    MakeFlat(part, 9, 9, 255, 0.0f, 0, 0, 0);
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x) part.GetZRows()[y][x] = static_cast<float>((x * 7 + y * 3) % 5);
    part.GetRateRows()[4][4] = 0;
    before = part;
    part.CarveSphere(4.5f, 4.5f, 3.0f, 3.0f, 2.0f);
    part.CarveCone(2.0f, 6.0f, 2.0f, 2.5f, 3.0f, 1);
    part.CarveHemisphere(7.0f, 1.0f, 1.0f, 2.0f);
    bool lowered = false;
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x) {
            EXPECT_LE(Z(part, x, y), Z(before, x, y)) << x << "," << y;
            lowered = lowered || Z(part, x, y) < Z(before, x, y);
        }
    EXPECT_TRUE(lowered);
    EXPECT_EQ(Z(part, 4, 4), Z(before, 4, 4));  // uncovered

    FZPart still(before);
    still.CarveCone(4, 4, 0, 0.0f, 3, 1);
    still.CarveCone(4, 4, 0, 3, 0.0f, 1);
    still.CarveSphere(4, 4, 0, 0.0f, 3);
    still.CarveSphere(NAN, 4, 0, 3, 3);
    still.CarveDimple(4, 4, 0, -1.0f, 3);
    still.CarveDimple(4, 4, 0, 3.0f, 0.0f);
    still.CarveDimple(1e30f, 4, 0, 3.0f, 1.0f);
    still.CarveSphere(4, 4, INFINITY, 3, 3);
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x) EXPECT_EQ(Z(still, x, y), Z(before, x, y)) << x << "," << y;
}

TEST(FZPartCarveTest, DimpleAndHemisphereDepths)
{
    FZPart part;
    MakeFlat(part, 9, 9, 255, 5.0f, 0, 0, 0);
    part.CarveDimple(4.5f, 4.5f, 123.0f, 4.0f, 2.0f);
    // The centre pixel's sub-samples lie within 0.53 of the centre, where the ease curve is
    // close to its floor of -2.
    EXPECT_LT(Z(part, 4, 4), 5.0f - 1.8f);
    EXPECT_GT(Z(part, 4, 4), 5.0f - 2.0f);
    EXPECT_EQ(Z(part, 0, 0), 5.0f);
    EXPECT_LT(Z(part, 4, 4), Z(part, 3, 4));

    FZPart bowl;
    MakeFlat(bowl, 9, 9, 255, 5.0f, 0, 0, 0);
    bowl.CarveHemisphere(4.5f, 4.5f, 5.0f, 4.0f);
    // Sub-samples at distance 0.125 * sqrt(2) .. 0.375 * sqrt(2) of the centre lie almost 4 deep.
    EXPECT_NEAR(Z(bowl, 4, 4), 1.0f, 0.05f);
    EXPECT_EQ(Z(bowl, 0, 0), 5.0f);
}

struct BandCase {
    float z;
    float expected;
};

TEST(FZPartCarveTest, CollapseZBand)
{
    const BandCase cases[] = {{1.0f, 1.0f}, {2.0f, 2.0f}, {3.0f, 2.0f}, {5.0f, 3.0f}, {4.0f, 2.0f}};
    for (const BandCase& c : cases) {
        FZPart part;
        MakeFlat(part, 2, 1, 255, c.z, 0, 0, 0);
        part.GetRateRows()[0][1] = 0;
        part.CollapseZBand(2.0f, 4.0f);
        EXPECT_EQ(Z(part, 0, 0), c.expected) << c.z;
        EXPECT_EQ(Z(part, 1, 0), c.z);
    }
    FZPart part;
    MakeFlat(part, 3, 1, 255, 10.0f, 0, 0, 0);
    FRect rect{-4, 0, 1, 0};
    part.CollapseZBandInRect(2.0f, 4.0f, rect);
    EXPECT_EQ(rect.left, 0);
    EXPECT_EQ(Z(part, 1, 0), 8.0f);
    EXPECT_EQ(Z(part, 2, 0), 10.0f);
    FRect outside{5, 5, 9, 9};
    part.CollapseZBandInRect(2.0f, 4.0f, outside);
    EXPECT_EQ(Z(part, 2, 0), 10.0f);
}

// ---- spreading

TEST(FZPartCarveTest, SpreadOutwardFillsTheCanvasFromOnePixel)
{
    FZPart part;
    ASSERT_EQ(part.Create(0, 0, 7, 5, 0.0f), 0);
    SetPixel(part, 2, 3, 255, 4.0f, 255, 0, 0);
    ASSERT_EQ(part.SpreadOutward(), 0);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x) {
            EXPECT_EQ(Rate(part, x, y), 255) << x << "," << y;
            EXPECT_NEAR(Colour(part, x, y)[0], 255, 1) << x << "," << y;
            EXPECT_EQ(Colour(part, x, y)[1], 0);
            EXPECT_NEAR(Z(part, x, y), 4.0f, 1e-4f) << x << "," << y;
        }
    FZPart empty;
    ASSERT_EQ(empty.Create(0, 0, 3, 3, 0.0f), 0);
    ASSERT_EQ(empty.SpreadOutward(), 0);
    EXPECT_EQ(Rate(empty, 1, 1), 0);
    EXPECT_EQ(empty.SpreadOutwardWeighted(NAN), -4);
    EXPECT_EQ(part.SpreadOutwardWeighted(0.0f), 0);
}

TEST(FZPartCarveTest, SpreadOutwardBlendsTwoSources)
{
    FZPart part;
    ASSERT_EQ(part.Create(0, 0, 3, 1, 0.0f), 0);
    SetPixel(part, 0, 0, 255, 0.0f, 255, 0, 0);
    SetPixel(part, 2, 0, 255, 8.0f, 0, 0, 255);
    ASSERT_EQ(part.SpreadOutwardWeighted(0.5f), 0);
    // Two full neighbours at weight 0.5 fill the middle pixel exactly with their mean.
    EXPECT_EQ(Rate(part, 1, 0), 255);
    EXPECT_FLOAT_EQ(Z(part, 1, 0), 4.0f);
    EXPECT_EQ(Colour(part, 1, 0)[0], 127);
    EXPECT_EQ(Colour(part, 1, 0)[2], 127);
}

// ---- polygons

TEST(FZPartCarveTest, PolygonsAddClockwiseAndRemoveCounterclockwiseArea)
{
    FPolyline square;
    square.AddPoint(1, 1);
    square.AddPoint(1, 3);
    square.AddPoint(3, 3);
    square.AddPoint(3, 1);
    square.SetClosed();
    ASSERT_TRUE(square.IsClockwise());
    FZPart part;
    ASSERT_EQ(part.Create(0, 0, 5, 5, 0.0f), 0);
    part.GetRateRows()[0][0] = 99;  // replaced
    ASSERT_EQ(part.FillPolygonsToRate(1, &square), 0);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(Rate(part, x, y), (x >= 1 && x <= 2 && y >= 1 && y <= 2) ? 255 : 0)
                << x << "," << y;

    FPolyline reversed(square);
    reversed.Reverse();
    ASSERT_EQ(part.FillPolygonsToRate(1, &reversed), 0);
    EXPECT_EQ(Rate(part, 1, 1), 0);

    // A hole: the reversed inner polygon takes its area away again.
    FPolyline outer;
    outer.AddPoint(0, 0);
    outer.AddPoint(0, 5);
    outer.AddPoint(5, 5);
    outer.AddPoint(5, 0);
    const FPolyline both[2] = {outer, reversed};
    ASSERT_EQ(part.FillPolygonsToRate(2, both), 0);
    EXPECT_EQ(Rate(part, 0, 0), 255);
    EXPECT_EQ(Rate(part, 1, 1), 0);
    EXPECT_EQ(Rate(part, 4, 4), 255);
}

TEST(FZPartCarveTest, PolygonCoverageIsFractionalAlongRows)
{
    FPolyline strip;
    strip.AddPoint(0.5f, 1.0f);
    strip.AddPoint(0.5f, 2.0f);
    strip.AddPoint(2.5f, 2.0f);
    strip.AddPoint(2.5f, 1.0f);
    FZPart part;
    ASSERT_EQ(part.Create(0, 0, 4, 3, 0.0f), 0);
    ASSERT_EQ(part.FillPolygonsToRate(1, &strip), 0);
    EXPECT_EQ(Rate(part, 0, 1), 127);
    EXPECT_EQ(Rate(part, 1, 1), 255);
    EXPECT_EQ(Rate(part, 2, 1), 127);
    EXPECT_EQ(Rate(part, 3, 1), 0);
    EXPECT_EQ(Rate(part, 1, 0), 0);
    EXPECT_EQ(Rate(part, 1, 2), 0);

    FPolyline far;
    far.AddPoint(-1e30f, -1e5f);
    far.AddPoint(-1e30f, 2.0f);
    far.AddPoint(1e30f, 2.0f);
    ASSERT_EQ(part.FillPolygonsToRate(1, &far), 0);
    EXPECT_EQ(part.FillPolygonsToRate(-1, &far), -4);
    EXPECT_EQ(part.FillPolygonsToRate(1, nullptr), -4);
}

// ---- shaded-image pixels

TEST(FZPartCarveTest, ShadedPixels)
{
    FZPart part;
    MakeFlat(part, 3, 3, 255, 0.0f, 0, 0, 0);
    float rgb[3] = {9, 9, 9}, contrast = 7.0f;
    part.GetShadedColor(1, 1, rgb);
    EXPECT_EQ(rgb[0] + rgb[1] + rgb[2], 0.0f);
    EXPECT_EQ(part.ShadedContrastAt(1, 1, contrast), 0);
    const float add[3] = {0.5f, 0.5f, 0.5f};
    part.AddToShadedColor(1, 1, add);

    part.shadedImage.reset(new FDib);
    ASSERT_EQ(part.shadedImage->Create(3, 3, 3, 0), 0);
    uchar* p = part.shadedImage->GetData() + part.shadedImage->GetStride() * 1 + 3;
    p[0] = 30;   // blue
    p[1] = 60;   // green
    p[2] = 255;  // red
    part.GetShadedColor(1, 1, rgb);
    EXPECT_FLOAT_EQ(rgb[0], 1.0f);
    EXPECT_FLOAT_EQ(rgb[1], 60 / 255.0f);
    EXPECT_FLOAT_EQ(rgb[2], 30 / 255.0f);
    const float more[3] = {0.5f, 0.1f, -1.0f};
    part.AddToShadedColor(1, 1, more);
    EXPECT_EQ(p[2], 255);
    EXPECT_EQ(p[1], static_cast<int>((60 / 255.0f + 0.1f) * 255.0f));
    EXPECT_EQ(p[0], 0);
    part.AddToShadedColor(5, 1, more);  // outside: nothing

    ASSERT_EQ(part.ShadedContrastAt(1, 1, contrast), 1);
    EXPECT_FLOAT_EQ(contrast, std::min(1.0f, (p[0] + p[1] + p[2]) / 255.0f / 3.0f));
    part.GetRateRows()[1][1] = 0;
    EXPECT_EQ(part.ShadedContrastAt(1, 1, contrast), 0);
    EXPECT_EQ(part.ShadedContrastAt(-1, 1, contrast), 0);
}

}  // namespace
