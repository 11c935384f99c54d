#include "FDib.h"
#include "FZPart.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// A part whose every pixel carries values derived from its position, so that a moved pixel can
// be recognised: rate 1 + x + 10 y, z = 100 x + y, colour (x, y, 7).
void MakeNumbered(FZPart& part, int w, int h, int left = 20, int top = 30)
{
    ASSERT_EQ(part.Create(left, top, w, h, 2.5f), 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            part.GetRateRows()[y][x] = static_cast<uchar>(1 + x + 10 * y);
            part.GetZRows()[y][x] = static_cast<float>(100 * x + y);
            uchar* c = part.GetColorRows()[y] + 3 * x;
            c[0] = static_cast<uchar>(x);
            c[1] = static_cast<uchar>(y);
            c[2] = 7;
        }
}

void ExpectNumberedAt(const FZPart& part, int x, int y, int oldX, int oldY)
{
    SCOPED_TRACE(testing::Message() << "pixel " << x << "," << y);
    EXPECT_EQ(part.GetRateRows()[y][x], 1 + oldX + 10 * oldY);
    EXPECT_EQ(part.GetZRows()[y][x], static_cast<float>(100 * oldX + oldY));
    const uchar* c = part.GetColorRows()[y] + 3 * x;
    EXPECT_EQ(c[0], oldX);
    EXPECT_EQ(c[1], oldY);
    EXPECT_EQ(c[2], 7);
}

void ExpectEmptyAt(const FZPart& part, int x, int y)
{
    SCOPED_TRACE(testing::Message() << "pixel " << x << "," << y);
    EXPECT_EQ(part.GetRateRows()[y][x], 0);
    EXPECT_EQ(part.GetZRows()[y][x], 0.0f);
    const uchar* c = part.GetColorRows()[y] + 3 * x;
    EXPECT_EQ(c[0] | c[1] | c[2], 0);
}

// Gives the part a shaded image and highlight rows so that dropping them can be observed.
void AddShading(FZPart& part)
{
    part.shadedImage.reset(new FDib);
    ASSERT_EQ(part.shadedImage->Create(part.GetWidth(), part.GetHeight(), 3, 0), 0);
    ASSERT_EQ(part.AllocateHighlightRows(), 0);
}

struct ResizeCase {
    int left, right, top, bottom;
};

class ResizeCanvasTest : public testing::TestWithParam<ResizeCase> {};

TEST_P(ResizeCanvasTest, MovesPixelsAndKeepsTheirSheetPosition)
{
    const ResizeCase c = GetParam();
    FZPart part;
    MakeNumbered(part, 4, 3);
    part.SetId(17);
    part.SetName("logo");
    part.SetVisible(0);
    part.SetCastShadow(0);
    FZAttributeEx attribute;
    attribute.diffuse = 0.25f;
    part.SetAttribute(attribute);
    AddShading(part);

    ASSERT_EQ(part.ResizeCanvas(c.left, c.right, c.top, c.bottom), 0);

    const int nw = 4 + c.left + c.right, nh = 3 + c.top + c.bottom;
    EXPECT_EQ(part.GetWidth(), nw);
    EXPECT_EQ(part.GetHeight(), nh);
    int px, py;
    part.GetPos(px, py);
    EXPECT_EQ(px, 20 - c.left);
    EXPECT_EQ(py, 30 - c.top);
    for (int y = 0; y < nh; ++y)
        for (int x = 0; x < nw; ++x) {
            const int ox = x - c.left, oy = y - c.top;
            if (ox >= 0 && ox < 4 && oy >= 0 && oy < 3)
                ExpectNumberedAt(part, x, y, ox, oy);
            else
                ExpectEmptyAt(part, x, y);
        }
    EXPECT_EQ(part.GetShadedImage(), nullptr);
    EXPECT_EQ(part.GetHighlightRows(), nullptr);
    EXPECT_NE(part.GetImage().GetNormalRows(), nullptr);
    EXPECT_EQ(part.GetImage().GetBaseZ(), 2.5f);
    EXPECT_EQ(part.GetId(), 17);
    EXPECT_STREQ(part.GetName(), "logo");
    EXPECT_EQ(part.GetVisible(), 0);
    EXPECT_EQ(part.GetCastShadow(), 0);
    EXPECT_EQ(part.attribute.diffuse, 0.25f);
    // The part stays usable: normals can be computed over the new canvas.
    EXPECT_EQ(part.GetImage().ComputeNormals(), 0);
}

INSTANTIATE_TEST_SUITE_P(Margins, ResizeCanvasTest,
                         testing::Values(ResizeCase{1, 0, 0, 0}, ResizeCase{0, 2, 0, 0},
                                         ResizeCase{0, 0, 3, 0}, ResizeCase{0, 0, 0, 1},
                                         ResizeCase{2, 1, 1, 2}, ResizeCase{-1, 0, 0, 0},
                                         ResizeCase{0, -2, 0, 0}, ResizeCase{0, 0, -1, -1},
                                         ResizeCase{-1, -2, -2, 0}, ResizeCase{3, -3, -2, 2},
                                         ResizeCase{-3, 2, 1, -2}));

TEST(FZPartCanvasTest, ResizeWithFillCoversEveryPixel)
{
    FZPart part;
    MakeNumbered(part, 2, 2);
    ASSERT_EQ(part.ResizeCanvasFill(1, 1, 1, 1, 1), 0);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(part.GetRateRows()[y][x], 255);
    EXPECT_EQ(part.GetZRows()[1][1], 0.0f);
    EXPECT_EQ(part.GetZRows()[2][2], 101.0f);
}

TEST(FZPartCanvasTest, ResizeByNothingChangesNothingEvenWithFill)
{
    FZPart part;
    MakeNumbered(part, 3, 2);
    AddShading(part);
    const uchar* rates = part.GetRateRows()[0];
    ASSERT_EQ(part.ResizeCanvasFill(0, 0, 0, 0, 1), 0);
    EXPECT_EQ(part.GetRateRows()[0], rates);
    ExpectNumberedAt(part, 2, 1, 2, 1);
    EXPECT_NE(part.GetShadedImage(), nullptr);
    EXPECT_NE(part.GetHighlightRows(), nullptr);
}

struct BadResize {
    int left, right, top, bottom;
    int expected;
};

class FailedResizeTest : public testing::TestWithParam<BadResize> {};

TEST_P(FailedResizeTest, LeavesThePartExactlyAsItWas)
{
    const BadResize c = GetParam();
    FZPart part;
    MakeNumbered(part, 4, 3);
    AddShading(part);
    const FDib* shaded = part.GetShadedImage();
    const uchar* const* rateRows = part.GetRateRows();
    EXPECT_EQ(part.ResizeCanvasFill(c.left, c.right, c.top, c.bottom, 1), c.expected);
    EXPECT_EQ(part.GetWidth(), 4);
    EXPECT_EQ(part.GetHeight(), 3);
    int px, py;
    part.GetPos(px, py);
    EXPECT_EQ(px, 20);
    EXPECT_EQ(py, 30);
    EXPECT_EQ(part.GetRateRows(), rateRows);
    EXPECT_EQ(part.GetShadedImage(), shaded);
    EXPECT_NE(part.GetHighlightRows(), nullptr);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) ExpectNumberedAt(part, x, y, x, y);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, FailedResizeTest,
    testing::Values(BadResize{-4, 0, 0, 0, -4}, BadResize{-2, -2, 0, 0, -4},
                    BadResize{-3, -3, 1, 1, -4}, BadResize{0, 0, -1, -2, -4},
                    BadResize{5, 0, 0, -9, -4}, BadResize{0, 0, 0, -100, -4},
                    // Far too many pixels to allocate.
                    BadResize{2000000000, 0, 0, 2000000000, -2}));

TEST(FZPartCanvasTest, ResizeOfAPartWithoutColourRowsGivesItBlackOnes)
{
    FZPart part;
    MakeNumbered(part, 2, 2);
    part.FreeColorRows();
    ASSERT_EQ(part.ResizeCanvas(1, 0, 0, 0), 0);
    ASSERT_NE(part.GetColorRows(), nullptr);
    EXPECT_EQ(part.GetColorRows()[1][3 * 2], 0);
    EXPECT_EQ(part.GetRateRows()[1][2], 1 + 1 + 10);
}

struct FitCase {
    int w, h;
    std::vector<std::pair<int, int>> covered;
    int margin;
};

class FitCanvasTest : public testing::TestWithParam<FitCase> {};

TEST_P(FitCanvasTest, LeavesExactlyTheMarginAroundTheContent)
{
    const FitCase& c = GetParam();
    FZPart part;
    ASSERT_EQ(part.Create(100, 200, c.w, c.h, 0.0f), 0);
    int minX = c.w, minY = c.h, maxX = -1, maxY = -1;
    for (auto [x, y] : c.covered) {
        part.GetRateRows()[y][x] = 200;
        part.GetZRows()[y][x] = 3.0f;
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    }
    int left, right, top, bottom;
    ASSERT_EQ(part.FitCanvasGetMargins(c.margin, left, right, top, bottom), 0);
    EXPECT_EQ(left, c.margin - minX);
    EXPECT_EQ(right, c.margin - (c.w - 1 - maxX));
    EXPECT_EQ(top, c.margin - minY);
    EXPECT_EQ(bottom, c.margin - (c.h - 1 - maxY));
    EXPECT_EQ(part.GetWidth(), maxX - minX + 1 + 2 * c.margin);
    EXPECT_EQ(part.GetHeight(), maxY - minY + 1 + 2 * c.margin);
    FRect box;
    ASSERT_EQ(part.GetImage().GetBoundingRect(box), 1);
    EXPECT_EQ(box.left, c.margin);
    EXPECT_EQ(box.top, c.margin);
    EXPECT_EQ(box.right, part.GetWidth() - 1 - c.margin);
    EXPECT_EQ(box.bottom, part.GetHeight() - 1 - c.margin);
    // Every covered pixel is still on the same sheet pixel.
    int px, py;
    part.GetPos(px, py);
    for (auto [x, y] : c.covered) {
        const int lx = x + 100 - px, ly = y + 200 - py;
        EXPECT_EQ(part.GetRateRows()[ly][lx], 200);
        EXPECT_EQ(part.GetZRows()[ly][lx], 3.0f);
    }
    // Fitting again with the same margin has nothing left to do.
    ASSERT_EQ(part.FitCanvasGetMargins(c.margin, left, right, top, bottom), 0);
    EXPECT_EQ(left | right | top | bottom, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Margins, FitCanvasTest,
    testing::Values(FitCase{10, 10, {{4, 6}}, 2}, FitCase{10, 10, {{4, 6}}, 1},
                    FitCase{10, 10, {{4, 6}}, 5}, FitCase{6, 4, {{0, 0}, {5, 3}}, 3},
                    FitCase{12, 9, {{3, 2}, {7, 5}, {5, 8}}, 4},
                    FitCase{3, 3, {{1, 1}}, 1}, FitCase{20, 3, {{10, 0}, {12, 2}}, 5}));

TEST(FZPartCanvasTest, FitCanvasOfASinglePixelMatchesTheHandResult)
{
    FZPart part;
    ASSERT_EQ(part.Create(0, 0, 10, 10, 0.0f), 0);
    part.GetRateRows()[6][4] = 255;
    ASSERT_EQ(part.FitCanvas(2), 0);
    EXPECT_EQ(part.GetWidth(), 5);
    EXPECT_EQ(part.GetHeight(), 5);
    EXPECT_EQ(part.GetRateRows()[2][2], 255);
    int px, py;
    part.GetPos(px, py);
    EXPECT_EQ(px + 2, 4);
    EXPECT_EQ(py + 2, 6);
}

TEST(FZPartCanvasTest, FittingAnEmptyPartChangesNothing)
{
    FZPart part;
    ASSERT_EQ(part.Create(3, 4, 7, 5, 0.0f), 0);
    int left = 9, right = 9, top = 9, bottom = 9;
    EXPECT_EQ(part.FitCanvasGetMargins(2, left, right, top, bottom), 0);
    EXPECT_EQ(left, 0);
    EXPECT_EQ(right, 0);
    EXPECT_EQ(top, 0);
    EXPECT_EQ(bottom, 0);
    EXPECT_EQ(part.GetWidth(), 7);
    EXPECT_EQ(part.GetHeight(), 5);
    EXPECT_EQ(part.FitCanvas(3), 0);
    EXPECT_EQ(part.GetWidth(), 7);
}

TEST(FZPartCanvasTest, FitCanvasReportsTheResizeError)
{
    FZPart part;
    ASSERT_EQ(part.Create(0, 0, 4, 4, 0.0f), 0);
    part.GetRateRows()[1][1] = 9;
    int left, right, top, bottom;
    // A negative margin wider than the content makes the size zero or less.
    EXPECT_EQ(part.FitCanvasGetMargins(-1, left, right, top, bottom), -4);
    EXPECT_EQ(part.GetWidth(), 4);
    EXPECT_EQ(part.GetRateRows()[1][1], 9);
}

}  // namespace
