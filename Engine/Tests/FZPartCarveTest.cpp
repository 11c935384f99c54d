/*
 * Runs the FZPart operations that change a part's coverage, height and colour on small canvases,
 * and compares single pixels with values worked out by hand. A typical test creates a part, writes
 * its pixels through the row pointers, calls one operation and reads the planes back. In these
 * tests 0 means success, -11 means there was nothing to work on and -4 means an unusable argument.
 * The spreading tests instead compare the part with a plain reference that sweeps the whole canvas
 * in each pass, and use the global work counter to check how the cost grows.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "FDib.h"
#include "FPolyline.h"
#include "FZMapping.h"
#include "FZPart.h"
#include "WorkCount.h"

namespace {

// Writes straight into the part's rows with no bounds check, so Create must have succeeded and x,
// y must lie on the canvas. Rate and colours are cut to a byte: 256 would be stored as 0.
void SetPixel(FZPart& part, int x, int y, int rate, float z, int r, int g, int b)
{
    part.GetRateRows()[y][x] = static_cast<uchar>(rate);
    part.GetZRows()[y][x] = z;
    uchar* c = part.GetColorRows()[y] + 3 * x;
    c[0] = static_cast<uchar>(r);
    c[1] = static_cast<uchar>(g);
    c[2] = static_cast<uchar>(b);
}

// Returns void because ASSERT_EQ needs that. If Create fails, the assertion leaves only this
// helper and the calling test carries on.
void MakeFlat(FZPart& part, int w, int h, int rate, float z, int r, int g, int b)
{
    ASSERT_EQ(part.Create(0, 0, w, h, 0.0f), 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) SetPixel(part, x, y, rate, z, r, g, b);
}

int Rate(const FZPart& part, int x, int y) { return part.GetRateRows()[y][x]; }
float Z(const FZPart& part, int x, int y) { return part.GetZRows()[y][x]; }
// Points into the part's own row, at three bytes in the order red, green, blue. It is not a copy,
// so a later change to the part shows through it.
const uchar* Colour(const FZPart& part, int x, int y) { return part.GetColorRows()[y] + 3 * x; }

// Two covered pixels, white at (0, 0) and black at (1, 0), and an uncovered white one at (2, 0).
void MakeWhiteBlack(FZPart& part)
{
    ASSERT_EQ(part.Create(0, 0, 3, 1, 0.0f), 0);
    SetPixel(part, 0, 0, 255, 2.0f, 255, 255, 255);
    SetPixel(part, 1, 0, 255, 2.0f, 0, 0, 0);
    // White but with rate 0, so a test can tell an operation that respects coverage from one that
    // looks at colour alone.
    SetPixel(part, 2, 0, 0, 2.0f, 255, 255, 255);
}

// ---- colour to coverage and height

struct MapCase {
    // Brightness inLo..inHi is mapped to a coverage factor outLo..outHi. Equal input bounds are a
    // valid case, and outHi may be below outLo to invert the ramp.
    float inLo, inHi, outLo, outHi;
    // Expected rates of the pixels at x = 0 and x = 1 after the call.
    int white, black;
};

// Each case starts from full coverage. With 0..1 mapped to 0..1, white has brightness 0.999999,
// and 0.999999 x 255 = 254.9997 is truncated to 254. With 0.25..0.75 both pixels fall outside the
// input range and clamp to 255 and 0.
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
        // Holds even for the case that keeps every rate: the mapping does not give coverage to a
        // pixel that had none.
        EXPECT_EQ(Rate(part, 2, 0), 0);
    }
    FZPart part;
    MakeWhiteBlack(part);
    // Rectangle edges are inclusive and clipped: 1..5 on a canvas 3 wide acts on x = 1 and 2, so
    // the white pixel at 0 keeps its rate.
    part.ColorToRateInRect(FRect{1, 0, 5, 0}, 0, 0, 0, 0);
    EXPECT_EQ(Rate(part, 0, 0), 255);
    EXPECT_EQ(Rate(part, 1, 0), 0);
    MakeWhiteBlack(part);
    // Here white stays at 255, where the 0..1 ramp above gives 254, so the two calls are not
    // interchangeable.
    ASSERT_EQ(part.ColorToRateByBrightness(), 0);
    EXPECT_EQ(Rate(part, 0, 0), 255);
    EXPECT_EQ(Rate(part, 1, 0), 0);
    FZPart noColours;
    EXPECT_EQ(noColours.ColorToRate(0, 1, 0, 1), -11);
}

// The height gained is the scale times the brightness: white goes from 2 to 3 at scale 1, then to
// 5 at scale 2. Black gains nothing, and the uncovered white pixel is left alone.
TEST(FZPartCarveTest, ColorToZRaisesCoveredPixelsByBrightness)
{
    FZPart part;
    MakeWhiteBlack(part);
    ASSERT_EQ(part.ColorToZ(1.0f), 0);
    EXPECT_FLOAT_EQ(Z(part, 0, 0), 3.0f);
    EXPECT_EQ(Z(part, 1, 0), 2.0f);
    EXPECT_EQ(Z(part, 2, 0), 2.0f);
    // Clipping leaves only pixel (0, 0), because the right and bottom edges are inclusive.
    part.ColorToZInRect(FRect{-3, -3, 0, 0}, 2.0f);
    EXPECT_FLOAT_EQ(Z(part, 0, 0), 5.0f);
    part.ColorToZInRect(FRect{5, 5, 9, 9}, 2.0f);
    EXPECT_FLOAT_EQ(Z(part, 0, 0), 5.0f);
}

// The three rows are alike, so the whole gradient runs along x. Red and blue go 0, 64, 255 and
// green goes 0, 64, 0, which makes green's outer difference cancel at the middle column.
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
    // Column 0 has no left neighbour, so the single step to column 1 counts double: 64 / 255 x 2 =
    // 0.502. With threshold 0.25 that gives 0.252 / 0.75 = 0.336; the threshold 0.6 below lies
    // above 0.502 and gives 0.
    EXPECT_NEAR(r, (64 / 255.0f * 2.0f - 0.25f) / 0.75f, 1e-5f);
    part.ColorGradientX(0, 1, r, g, b, 0.6f);
    EXPECT_EQ(r, 0.0f);
    part.ColorEdgeAt(1, 1, r, g, b, 0.0f);
    EXPECT_FLOAT_EQ(r, 1.0f);
    EXPECT_FLOAT_EQ(g, 0.0f);

    // One flat buffer with a pointer per row, the layout the field functions write to. The vector
    // must outlive the row pointers.
    std::vector<float> field(9);
    float* rows[3] = {&field[0], &field[3], &field[6]};
    part.ColorEdgeField(rows);
    // The mean of the three channel edges at the centre: (1 + 0 + 1) / 3.
    EXPECT_FLOAT_EQ(rows[1][1], 2.0f * 0.3333333f);
    std::vector<uchar> bytes(27);
    uchar* byteRows[3] = {&bytes[0], &bytes[9], &bytes[18]};
    part.ColorEdgeFieldRGB(byteRows);
    // Three bytes per pixel, so index 3 is the red of pixel 1 and index 4 its green.
    EXPECT_EQ(byteRows[1][3], 255);
    EXPECT_EQ(byteRows[1][4], 0);

    // Uncovered neighbours weigh nothing.
    part.GetRateRows()[1][0] = part.GetRateRows()[1][2] = 0;
    part.GetRateRows()[0][0] = part.GetRateRows()[0][2] = 0;
    part.GetRateRows()[2][0] = part.GetRateRows()[2][2] = 0;
    // With columns 0 and 2 uncovered, the centre has no side neighbour left to differ from, and
    // all three channels drop to 0.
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
    // The middle pixel sees black on its left and white on its right, a gradient of 1 in each
    // channel. Their mean of about 1 times the scale 2 lifts the height from 1 to 3.
    EXPECT_FLOAT_EQ(Z(part, 1, 0), 1.0f + 2.0f * 0.3333333f * 3.0f);
}

// ---- coverage by colour

struct CutCase {
    int mode;
    // Used as the factor in mode 3; the other modes are run with 1.
    float amount;
    int rates[4];
};

// Mode 0 clears pixels equal to the given colour, mode 1 also the brighter one and mode 2 also the
// darker one. Mode 3 keeps the match and scales the others: 255 x 0.5 = 127.5, stored as 127. The
// amount -2 and the unknown mode 7 leave the rates as they were and still return 0.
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
    // The rectangle is passed by reference and comes back clipped to the canvas. On 4 x 3 pixels,
    // 2, -5, 10, 1 becomes 2, 0, 3, 1, with right and bottom as the last pixels included.
    FRect rect{2, -5, 10, 1};
    part.SetColorInRect(rect, FRgb{9, 8, 7});
    EXPECT_EQ(rect.left, 2);
    EXPECT_EQ(rect.top, 0);
    EXPECT_EQ(rect.right, 3);
    EXPECT_EQ(rect.bottom, 1);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) {
            EXPECT_EQ(Colour(part, x, y)[0], (x >= 2 && y <= 1) ? 9 : 0) << x << "," << y;
            // Setting colour gives no coverage; the markers and the solid fill below set both.
            EXPECT_EQ(Rate(part, x, y), 0);
        }
    // The mark reaches one pixel diagonally but not two columns across, and it is red.
    part.MarkPixel(0, 0);
    EXPECT_EQ(Rate(part, 0, 0), 255);
    EXPECT_EQ(Rate(part, 1, 1), 255);
    EXPECT_EQ(Rate(part, 2, 1), 0);
    EXPECT_EQ(Colour(part, 1, 1)[0], 255);
    EXPECT_EQ(Colour(part, 1, 1)[1], 0);
    // Around (3, 2) the square would span x 1..5 and y 0..4. Clipped, it covers x 1..3 and y 0..2,
    // so column 0 keeps its old colour. The red value 0x101 is stored as 1.
    part.PaintSquare(3, 2, 5, 0x101, 2, 3);  // half size 2, low bytes of the colour
    EXPECT_EQ(Rate(part, 1, 0), 255);
    EXPECT_EQ(Colour(part, 1, 0)[0], 1);
    EXPECT_EQ(Colour(part, 0, 2)[0], 0);
    // Centres at the ends of the int range, where adding or subtracting the half size in int would
    // overflow. The calls must return without touching memory outside the canvas.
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
    // Coverage is set by hand at (1, 0), (2, 1) and (2, 0). Pixel (1, 1) lies under the picture
    // but stays uncovered, to show that it is skipped.
    part.GetRateRows()[0][1] = 255;
    part.GetRateRows()[1][2] = 255;
    part.GetRateRows()[0][2] = 255;
    FDib picture;
    ASSERT_EQ(picture.Create(2, 2, 3, 0), 0);
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 2; ++i) {
            // Rows are stepped by the stride, which may be larger than 3 x width. The picture
            // stores blue first while the part stores red first, so the paste has to swap them.
            uchar* p = picture.GetData() + picture.GetStride() * j + 3 * i;
            p[0] = static_cast<uchar>(10 * i + j);        // blue
            p[2] = static_cast<uchar>(100 + 10 * i + j);  // red
        }
    ASSERT_EQ(part.PasteColors(picture, 1, 0), 0);
    EXPECT_EQ(Colour(part, 1, 0)[0], 100);
    EXPECT_EQ(Colour(part, 1, 0)[2], 0);
    // With the picture's corner at (1, 0), canvas pixel (2, 1) takes picture pixel (1, 1): red 100
    // + 10 + 1 = 111 and blue 10 + 1 = 11.
    EXPECT_EQ(Colour(part, 2, 1)[0], 111);
    EXPECT_EQ(Colour(part, 2, 1)[2], 11);
    EXPECT_EQ(Colour(part, 2, 0)[0], 110);
    EXPECT_EQ(Colour(part, 1, 1)[0], 0);  // uncovered
    EXPECT_EQ(Colour(part, 0, 0)[0], 0);
    // A picture placed wholly off the canvas is not an error, even at offsets where adding its
    // size could overflow.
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
    // Two covered corners span the content box 2..3 in both directions, leaving (3, 2) and (2, 3)
    // uncovered inside it.
    part.GetRateRows()[2][2] = part.GetRateRows()[3][3] = 255;
    EXPECT_EQ(part.ApplyMappingToContent(mapping), -11);  // no picture
    FDib picture;
    ASSERT_EQ(picture.Create(4, 4, 3, 0), 0);
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i) {
            uchar* p = picture.GetData() + picture.GetStride() * j + 3 * i;
            // One uniform value, so the result does not depend on which picture pixel the mapping
            // picks.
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
    // Distances run from the pixel's centre, at x + 0.5. Pixel 5 is at distance 0 and sinks by the
    // full depth 4. Pixel 8 is at distance 3 of radius 5 and sinks by (5 - 3) / 5 x 4 = 1.6, to
    // 8.4.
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
    // Uneven heights from 0 to 4, so that some pixels already lie below the carved shape; a carve
    // that merely assigned its own height would raise them.
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x) part.GetZRows()[y][x] = static_cast<float>((x * 7 + y * 3) % 5);
    part.GetRateRows()[4][4] = 0;
    before = part;
    part.CarveSphere(4.5f, 4.5f, 3.0f, 3.0f, 2.0f);
    part.CarveCone(2.0f, 6.0f, 2.0f, 2.5f, 3.0f, 1);
    part.CarveHemisphere(7.0f, 1.0f, 1.0f, 2.0f);
    // Guards against an empty pass: the comparison below would also hold if nothing had been
    // carved.
    bool lowered = false;
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x) {
            EXPECT_LE(Z(part, x, y), Z(before, x, y)) << x << "," << y;
            lowered = lowered || Z(part, x, y) < Z(before, x, y);
        }
    EXPECT_TRUE(lowered);
    EXPECT_EQ(Z(part, 4, 4), Z(before, 4, 4));  // uncovered

    // Starts from the uncarved copy. A zero or negative radius, a zero depth, and a centre or
    // height that is NaN, infinite or far off the canvas must each leave every height exactly as
    // it was.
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
    // The height argument 123 has no visible effect here: the dimple is sunk from the surface at 5
    // and ends just above 5 - 2 = 3.
    part.CarveDimple(4.5f, 4.5f, 123.0f, 4.0f, 2.0f);
    // The centre pixel's sub-samples lie within 0.53 of the centre, where the ease curve is
    // close to its floor of -2.
    EXPECT_LT(Z(part, 4, 4), 5.0f - 1.8f);
    EXPECT_GT(Z(part, 4, 4), 5.0f - 2.0f);
    EXPECT_EQ(Z(part, 0, 0), 5.0f);
    EXPECT_LT(Z(part, 4, 4), Z(part, 3, 4));

    FZPart bowl;
    MakeFlat(bowl, 9, 9, 255, 5.0f, 0, 0, 0);
    // The pixel's height comes from several sub-samples. At distance 0.53 the bowl of radius 4 is
    // sqrt(16 - 0.28) = 3.96 deep, so the result lies slightly above 5 - 4 = 1, hence the
    // tolerance.
    bowl.CarveHemisphere(4.5f, 4.5f, 5.0f, 4.0f);
    // Sub-samples at distance 0.125 * sqrt(2) .. 0.375 * sqrt(2) of the centre lie almost 4 deep.
    EXPECT_NEAR(Z(bowl, 4, 4), 1.0f, 0.05f);
    EXPECT_EQ(Z(bowl, 0, 0), 5.0f);
}

struct BandCase {
    float z;
    float expected;
};

// Heights up to the band's floor 2 stay, those within 2..4 drop to 2, and those above sink by the
// band's thickness: 5 becomes 5 - 2 = 3. The result is continuous at the upper edge, where 4 gives
// 2. The uncovered pixel keeps its height.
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
    // Clipped in place to 0..1, so pixel 2 keeps height 10 while pixel 1 drops to 8.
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
            // Colour is turned into a byte again in each pass, and the tolerance of 1 allows for
            // that rounding.
            EXPECT_NEAR(Colour(part, x, y)[0], 255, 1) << x << "," << y;
            EXPECT_EQ(Colour(part, x, y)[1], 0);
            EXPECT_NEAR(Z(part, x, y), 4.0f, 1e-4f) << x << "," << y;
        }
    FZPart empty;
    // A canvas with no covered pixel has nothing to spread; that counts as success and leaves it
    // empty.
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
    // 0.5 x 0 + 0.5 x 8 = 4. Red and blue each get half of 255, and 127.5 is truncated to 127.
    EXPECT_FLOAT_EQ(Z(part, 1, 0), 4.0f);
    EXPECT_EQ(Colour(part, 1, 0)[0], 127);
    EXPECT_EQ(Colour(part, 1, 0)[2], 127);
}

// The spreading as the rule states it: every pass goes over the whole canvas, each pixel not yet
// full taking the weighted coverage, height and colour of its covered neighbours as the pass
// before left them, until a pass raises no pixel's coverage.
void SpreadByWholePasses(FZPart& part, float weight, int& passes)
{
    const int w = part.GetWidth(), h = part.GetHeight();
    passes = 0;
    // The division is done in double and then narrowed. The result is compared bit for bit with
    // the part's own, so the precision and the order of the operations in this function matter.
    auto unit = [](int c) { return static_cast<float>(c / 255.0); };
    auto byte = [](float v) {
        // Written as a negated comparison so that NaN also ends as 0; casting NaN to an integer is
        // undefined.
        if (!(v > 0.0f)) return uchar(0);
        return v >= 1.0f ? uchar(255) : static_cast<uchar>(v * 255.0f);
    };
    for (;;) {
        ++passes;
        FZPart before;
        // Each pass reads this snapshot and writes to the part, so the outcome does not depend on
        // the order in which pixels are visited. Reading the part directly would let coverage run
        // along a row within one pass.
        before = part;
        bool raised = false;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const int g255 = Rate(before, x, y);
                if (g255 == 255) continue;
                float sumF = 0.0f, sumZ = 0.0f, sumC[3] = {0.0f, 0.0f, 0.0f};
                for (int j = std::max(0, y - 1); j <= std::min(h - 1, y + 1); ++j)
                    for (int i = std::max(0, x - 1); i <= std::min(w - 1, x + 1); ++i) {
                        if ((i == x && j == y) || Rate(before, i, j) == 0) continue;
                        const float f = unit(Rate(before, i, j)) * weight;
                        sumF += f;
                        sumZ += f * Z(before, i, j);
                        for (int c = 0; c < 3; ++c) sumC[c] += f * unit(Colour(before, i, j)[c]);
                    }
                // No covered neighbour yet: the pixel waits for a later pass, and the divisions
                // below never see a zero sum.
                if (!(sumF > 0.0f)) continue;
                const float g = unit(g255);
                const uchar* own = Colour(before, x, y);
                float colour[3], z;
                uchar rate;
                // The neighbours cannot fill the pixel, so it takes the mean weighted by coverage
                // and stays partial. An empty pixel with one full neighbour at weight 0.125 gets
                // 0.125 x 255 = 31.9, stored as 31.
                if (sumF < 1.0f - g) {
                    const float o = g + sumF;
                    for (int c = 0; c < 3; ++c) colour[c] = (unit(own[c]) * g + sumC[c]) / o;
                    z = (g * Z(before, x, y) + sumZ) / o;
                    rate = byte(std::min(1.0f, o));
                } else {
                    // The neighbours offer enough or more, so their share is scaled to exactly the
                    // missing coverage. With g = 0 and a sum of 2, k is 0.5 and the weights add up
                    // to 1.
                    const float k = (1.0f - g) / sumF;
                    for (int c = 0; c < 3; ++c) colour[c] = unit(own[c]) * g + k * sumC[c];
                    z = g * Z(before, x, y) + k * sumZ;
                    rate = 255;
                }
                // Truncation can swallow a small gain: rate 100 with one neighbour of rate 1 at
                // weight 0.125 comes to 100.1 and stays 100. Height and colour are still updated
                // then, but the pass does not count as raising it.
                if (rate > g255)
                    raised = true;
                else
                    rate = static_cast<uchar>(g255);
                SetPixel(part, x, y, rate, z, byte(colour[0]), byte(colour[1]), byte(colour[2]));
            }
        // Rates do not fall and each further pass needs at least one to rise, so the loop ends.
        // The last pass, which raises nothing, is included in the count.
        if (!raised) return;
    }
}

// Letters of a sort: a thick ring with a hole, a slanted bar, a single pixel and a soft-edged
// spot, each with heights and colours of its own, on a canvas with wide empty margins.
void MakeLetters(FZPart& part, int w, int h)
{
    // The shapes are drawn in order, and a later one overwrites an earlier one where they meet.
    ASSERT_EQ(part.Create(0, 0, w, h, 0.0f), 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float rx = x - 0.3f * w, ry = y - 0.5f * h;
            const float d = std::sqrt(rx * rx + ry * ry);
            if (d > 0.12f * h && d < 0.25f * h)
                SetPixel(part, x, y, 255, 3.0f + 0.1f * x, 200, x % 256, 40);
            // The bar shifts half a pixel per row and has rates from 180 to 239, so the spreading
            // also has to top up pixels that start partly covered.
            if (std::abs((x - 0.6f * w) - 0.5f * (y - 0.2f * h)) < 3.0f && y > h / 5 &&
                y < h - h / 5)
                SetPixel(part, x, y, 180 + y % 60, 7.0f - 0.05f * y, 20, 90, y % 256);
            const float sx = x - 0.85f * w, sy = y - 0.3f * h;
            const float s = std::sqrt(sx * sx + sy * sy);
            // Coverage falls from 255 at the middle to just above 15 near distance 6, which keeps
            // every pixel of the spot covered.
            if (s < 6.0f) SetPixel(part, x, y, static_cast<int>(255 - 40 * s), 1.5f, 250, 250, 0);
        }
    SetPixel(part, w - 4, h - 3, 255, 11.0f, 0, 0, 255);
}

// Only the band the coverage is spreading through is gone over after the first pass, and every
// pixel ends as the passes over the whole canvas leave it, for each weight the effects use.
TEST(FZPartCarveTest, SpreadOutwardLeavesWhatWholeCanvasPassesLeave)
{
    for (const float weight : {0.125f, 0.33333334f, 0.5f, 1.0f}) {
        SCOPED_TRACE(weight);
        FZPart expected, part;
        MakeLetters(expected, 97, 61);
        part = expected;
        int passes = 0;
        SpreadByWholePasses(expected, weight, passes);
        // Makes sure the margins are wide enough for many passes; a short spread would hardly
        // exercise the moving band.
        ASSERT_GT(passes, 20);
        ASSERT_EQ(part.SpreadOutwardWeighted(weight), 0);
        for (int y = 0; y < 61; ++y)
            for (int x = 0; x < 97; ++x) {
                ASSERT_EQ(Rate(part, x, y), Rate(expected, x, y)) << x << "," << y;
                ASSERT_EQ(
                    std::memcmp(&part.GetZRows()[y][x], &expected.GetZRows()[y][x], sizeof(float)),
                    0)
                    << x << "," << y;
                ASSERT_EQ(std::memcmp(Colour(part, x, y), Colour(expected, x, y), 3), 0)
                    << x << "," << y;
            }
    }
}

// The passes go on as far as the margins are wide, but each goes over the band the coverage
// spreads through: the count grows with the canvas's area, not with its area times its width (a
// canvas twice as wide and high costs four times as much, not eight).
TEST(FZPartCarveTest, SpreadOutwardCountsTheAreaNotTheAreaTimesTheMargins)
{
    // EXPECT_EQ rather than ASSERT_EQ, because the lambda returns a value and a fatal assertion
    // needs a void function.
    auto counted = [](int side) {
        FZPart part;
        EXPECT_EQ(part.Create(0, 0, side, side, 0.0f), 0);
        SetPixel(part, side / 2, side / 2, 255, 2.0f, 10, 20, 30);
        // The counter is global, so it is reset right before the spreading; creating the part and
        // setting the pixel must not be counted.
        ResetWorkCount();
        EXPECT_EQ(part.SpreadOutward(), 0);
        EXPECT_EQ(Rate(part, 0, 0), 255);
        return static_cast<double>(GetWorkCount());
    };
    const double small = counted(120), large = counted(240);
    ASSERT_GT(small, 0.0);
    // Doubling the side gives a ratio near 4 if the work follows the area and near 8 if it follows
    // area times width. The bounds 3 and 5 separate the two.
    EXPECT_LT(large / small, 5.0);
    EXPECT_GT(large / small, 3.0);
}

// ---- polygons

TEST(FZPartCarveTest, PolygonsAddClockwiseAndRemoveCounterclockwiseArea)
{
    FPolyline square;
    // This order, increasing y first along x = 1, is what IsClockwise accepts. Corners at 1 and 3
    // enclose whole pixels 1 and 2, so no edge pixel is partly covered.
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
    // A reversed polygon alone would give negative area; the rate stops at 0. The 255 left by the
    // call before is replaced, not added to.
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

// The strip runs from x = 0.5 to 2.5 in row 1 only. Pixels 0 and 2 are half covered, and 127.5 is
// truncated to 127.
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

    // Coordinates far beyond the int range must be handled without an error; only the return value
    // is checked, not the coverage.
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
    // Filled with values other than 0, so the zeros expected below prove that GetShadedColor
    // writes its output even when the part has no shaded image.
    float rgb[3] = {9, 9, 9}, contrast = 7.0f;
    part.GetShadedColor(1, 1, rgb);
    EXPECT_EQ(rgb[0] + rgb[1] + rgb[2], 0.0f);
    EXPECT_EQ(part.ShadedContrastAt(1, 1, contrast), 0);
    const float add[3] = {0.5f, 0.5f, 0.5f};
    part.AddToShadedColor(1, 1, add);

    part.shadedImage.reset(new FDib);
    ASSERT_EQ(part.shadedImage->Create(3, 3, 3, 0), 0);
    // Pixel (1, 1): one row down and three bytes along. The image holds blue first, while the
    // float colours start with red.
    uchar* p = part.shadedImage->GetData() + part.shadedImage->GetStride() * 1 + 3;
    p[0] = 30;   // blue
    p[1] = 60;   // green
    p[2] = 255;  // red
    part.GetShadedColor(1, 1, rgb);
    EXPECT_FLOAT_EQ(rgb[0], 1.0f);
    EXPECT_FLOAT_EQ(rgb[1], 60 / 255.0f);
    EXPECT_FLOAT_EQ(rgb[2], 30 / 255.0f);
    // Red passes 1 and clamps to 255, blue falls below 0 and clamps to 0, and green becomes (0.235
    // + 0.1) x 255 = 85.5, stored as 85.
    const float more[3] = {0.5f, 0.1f, -1.0f};
    part.AddToShadedColor(1, 1, more);
    EXPECT_EQ(p[2], 255);
    EXPECT_EQ(p[1], static_cast<int>((60 / 255.0f + 0.1f) * 255.0f));
    EXPECT_EQ(p[0], 0);
    part.AddToShadedColor(5, 1, more);  // outside: nothing

    ASSERT_EQ(part.ShadedContrastAt(1, 1, contrast), 1);
    // The mean of the three channels as just changed: (0 + 85 + 255) / 255 / 3 = 0.444. The return
    // value 1 says that a contrast was found; an uncovered pixel or one off the canvas returns 0.
    EXPECT_FLOAT_EQ(contrast, std::min(1.0f, (p[0] + p[1] + p[2]) / 255.0f / 3.0f));
    part.GetRateRows()[1][1] = 0;
    EXPECT_EQ(part.ShadedContrastAt(1, 1, contrast), 0);
    EXPECT_EQ(part.ShadedContrastAt(-1, 1, contrast), 0);
}

}  // namespace
