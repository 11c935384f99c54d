/*
 * Checks the FZPart operations that change a whole canvas: resizing, fitting to content, scaling,
 * mirroring, colour fills, filters, blurs and edge marking. Small parts are given pixels whose
 * values tell where they came from, the operation runs, and pixels, position and return code are
 * compared with results worked out by hand. An operation returns 0 on success and a negative code
 * otherwise, and the refused resizes must leave the part untouched. Tests on large parts also
 * measure how work is counted between turns and what a stop does. The random clock source, work
 * stop and work hook live outside the part, so tests that replace them put the old ones back.
 */
#include "CountedRows.h"
#include "FDib.h"
#include "FPackedNormal.h"
#include "FRandom.h"
#include "FZPart.h"
#include "HookTurns.h"
#include "WorkCount.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

namespace {

// A part whose every pixel carries values derived from its position, so that a moved pixel can
// be recognised: rate 1 + x + 10 y, z = 100 x + y, colour (x, y, 7).
void MakeNumbered(FZPart& part, int w, int h, int left = 20, int top = 30)
{
    // A failed ASSERT in this void helper leaves the helper, not the calling test. The base height
    // 2.5 differs from the height 0 of new pixels, so the two can be told apart.
    ASSERT_EQ(part.Create(left, top, w, h, 2.5f), 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The added 1 keeps pixel (0, 0) covered. Rates stay distinct while x is below 10 and
            // must fit a byte: the largest part used here, 3 x 5, ends at 1 + 2 + 40 = 43.
            part.GetRateRows()[y][x] = static_cast<uchar>(1 + x + 10 * y);
            part.GetZRows()[y][x] = static_cast<float>(100 * x + y);
            uchar* c = part.GetColorRows()[y] + 3 * x;
            c[0] = static_cast<uchar>(x);
            c[1] = static_cast<uchar>(y);
            c[2] = 7;
        }
}

// Checks that the pixel now at (x, y) is the one MakeNumbered put at (oldX, oldY). After two
// columns are added at the left, for example, (2, 0) must hold old (0, 0): rate 1, height 0.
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

// A pixel added by a resize has no coverage, height 0 rather than the part's base height, and
// black colour. The OR of the channels is 0 just when all three are.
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
    // The part takes ownership of the new image, which has the canvas's size and three bytes a
    // pixel.
    part.shadedImage.reset(new FDib);
    ASSERT_EQ(part.shadedImage->Create(part.GetWidth(), part.GetHeight(), 3, 0), 0);
    ASSERT_EQ(part.AllocateHighlightRows(), 0);
}

// Columns or rows added at each side; a negative number crops that side.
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

    // Opposite signs can cancel: {3, -3, -2, 2} keeps the size 4 x 3 but shifts the content right
    // by 3 and up by 2, so just old pixel (0, 2) survives, at (3, 0).
    const int nw = 4 + c.left + c.right, nh = 3 + c.top + c.bottom;
    EXPECT_EQ(part.GetWidth(), nw);
    EXPECT_EQ(part.GetHeight(), nh);
    int px, py;
    part.GetPos(px, py);
    // The corner moves against the margin added at the left or top. Old column 0 is now column
    // c.left, and 20 - c.left + c.left is still sheet column 20. Right and bottom margins do not
    // enter.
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
    // The shaded image and the highlight rows were made for the old canvas size, so the resize
    // drops them. Normal rows must exist for the new size, since ComputeNormals below writes to
    // them.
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
    // The last argument asks for full coverage. It applies to the old pixels too, whose rates were
    // 1, 2, 11 and 12, while their heights stay: old (1, 1) is now (2, 2) with height 101.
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
    // Comparing the address afterwards shows that the rows were not even reallocated.
    const uchar* rates = part.GetRateRows()[0];
    ASSERT_EQ(part.ResizeCanvasFill(0, 0, 0, 0, 1), 0);
    EXPECT_EQ(part.GetRateRows()[0], rates);
    // With four zero margins the fill flag has no effect either: this pixel keeps rate 13 instead
    // of 255.
    ExpectNumberedAt(part, 2, 1, 2, 1);
    EXPECT_NE(part.GetShadedImage(), nullptr);
    EXPECT_NE(part.GetHighlightRows(), nullptr);
}

// A resize that must fail, with its code: -4 for a width or height below 1, -2 when the memory
// cannot be had.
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
    // The address of the row table is kept as well as the pixel values, so a table replaced by an
    // equal copy would also be noticed.
    const uchar* const* rateRows = part.GetRateRows();
    // The fill flag is set so that a fill done before the size is checked would show up as rates
    // of 255 in the loop below.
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

// The sizes come out as zero or negative in one direction: {-2, -2, 0, 0} gives width 0, {-3, -3,
// 1, 1} gives -2, and {5, 0, 0, -9} gives height -6 beside a valid width of 9. The last case asks
// for 2000000004 x 2000000003 pixels, a count far beyond 32 bits.
INSTANTIATE_TEST_SUITE_P(
    Sizes, FailedResizeTest,
    testing::Values(BadResize{-4, 0, 0, 0, -4}, BadResize{-2, -2, 0, 0, -4},
                    BadResize{-3, -3, 1, 1, -4}, BadResize{0, 0, -1, -2, -4},
                    BadResize{5, 0, 0, -9, -4}, BadResize{0, 0, 0, -100, -4},
                    // Far too many pixels to allocate.
                    BadResize{2000000000, 0, 0, 2000000000, -2}));

// A canvas change moves the part's corner by what it adds or removes at the left and the top: one
// that would take it beyond the positions a part record holds is refused, the part as it was, so
// that no command makes a part that could not be saved or recorded.
TEST(FZPartCanvasTest, ResizeStopsWhereAPartRecordStillHoldsThePosition)
{
    const int far = FZPart::kMaxRecordPosition;
    // The x and y of a row count just where the expected code is 0; a refused resize is checked
    // against the starting corner instead.
    const struct {
        const char* what;
        int left, right, top, bottom;
        int expected, x, y;
    } cases[] = {
        {"grown left to the far edge", 2, 0, 0, 0, 0, -far, far - 1},
        {"grown left one beyond", 3, 0, 0, 0, -10, 0, 0},
        {"cropped at the top to the far edge", 0, 0, -1, 0, 0, -far + 2, far},
        {"cropped at the top one beyond", 0, 0, -2, 0, -10, 0, 0},
        {"grown at the right and bottom", 0, 9, 0, 9, 0, -far + 2, far - 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FZPart part;
        // The corner starts two columns inside the left limit and one row inside the lower one.
        // Growing left by 2 reaches -far and is accepted, by 3 gives -far - 1 and is refused;
        // cropping one row at the top reaches far, two pass it.
        MakeNumbered(part, 4, 3, -far + 2, far - 1);
        const uchar* const* rateRows = part.GetRateRows();
        EXPECT_EQ(part.ResizeCanvas(c.left, c.right, c.top, c.bottom), c.expected);
        int x = 0, y = 0;
        part.GetPos(x, y);
        if (c.expected == 0) {
            EXPECT_EQ(x, c.x);
            EXPECT_EQ(y, c.y);
            EXPECT_TRUE(part.FitsRecord());
        } else {
            EXPECT_EQ(x, -far + 2);
            EXPECT_EQ(y, far - 1);
            EXPECT_EQ(part.GetWidth(), 4);
            EXPECT_EQ(part.GetRateRows(), rateRows);
        }
    }
}

TEST(FZPartCanvasTest, ResizeOfAPartWithoutColourRowsGivesItBlackOnes)
{
    FZPart part;
    MakeNumbered(part, 2, 2);
    // Without colour rows there is nothing to carry over, yet the resized part must have a full
    // set again.
    part.FreeColorRows();
    ASSERT_EQ(part.ResizeCanvas(1, 0, 0, 0), 0);
    ASSERT_NE(part.GetColorRows(), nullptr);
    // Pixel (2, 1) was (1, 1), whose red was 1 before the rows were freed. Reading 0 shows that
    // the new rows are black; the coverage beside it, 1 + 1 + 10, did move along.
    EXPECT_EQ(part.GetColorRows()[1][3 * 2], 0);
    EXPECT_EQ(part.GetRateRows()[1][2], 1 + 1 + 10);
}

// A canvas size, the pixels to cover on it, and the margin wanted around their bounding box.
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
    // The start values lie just outside the canvas on the opposite sides, so the first covered
    // pixel replaces all four.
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
    // Each margin is the wanted one less the empty space already there. For pixel (4, 6) on 10 x
    // 10 with margin 2: left 2 - 4 = -2, right 2 - 5 = -3, top 2 - 6 = -4, bottom 2 - 3 = -1,
    // which leaves 5 x 5.
    EXPECT_EQ(left, c.margin - minX);
    EXPECT_EQ(right, c.margin - (c.w - 1 - maxX));
    EXPECT_EQ(top, c.margin - minY);
    EXPECT_EQ(bottom, c.margin - (c.h - 1 - maxY));
    EXPECT_EQ(part.GetWidth(), maxX - minX + 1 + 2 * c.margin);
    EXPECT_EQ(part.GetHeight(), maxY - minY + 1 + 2 * c.margin);
    FRect box;
    // The result 1 means that there is content. The box's right and bottom are the last covered
    // column and row, hence the - 1 in the checks below.
    ASSERT_EQ(part.GetImage().GetBoundingRect(box), 1);
    EXPECT_EQ(box.left, c.margin);
    EXPECT_EQ(box.top, c.margin);
    EXPECT_EQ(box.right, part.GetWidth() - 1 - c.margin);
    EXPECT_EQ(box.bottom, part.GetHeight() - 1 - c.margin);
    // Every covered pixel is still on the same sheet pixel.
    int px, py;
    part.GetPos(px, py);
    for (auto [x, y] : c.covered) {
        // The part was created at (100, 200), so x + 100 is the sheet column, and taking off the
        // new corner gives the column on the new canvas. In the first case the corner is 102 and
        // column 4 becomes 4 + 100 - 102 = 2.
        const int lx = x + 100 - px, ly = y + 200 - py;
        EXPECT_EQ(part.GetRateRows()[ly][lx], 200);
        EXPECT_EQ(part.GetZRows()[ly][lx], 3.0f);
    }
    // Fitting again with the same margin has nothing left to do.
    ASSERT_EQ(part.FitCanvasGetMargins(c.margin, left, right, top, bottom), 0);
    // The OR is 0 just when all four margins are, negative ones included.
    EXPECT_EQ(left | right | top | bottom, 0);
}

// The cases mix growing and cropping. The 6 x 4 part has content in two opposite corners and grows
// on all sides, the 3 x 3 one already fits, and the 20 x 3 one loses columns (-5 and -2) while it
// gains five rows at the top and at the bottom.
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
    // The values 9 show that the outputs are written even when there is no content to fit to: they
    // must come back as 0, with success returned.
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
    // With the lone pixel at (1, 1), left is -1 - 1 = -2 and right is -1 - 2 = -3, so the width
    // would be 4 - 5 = -1.
    int left, right, top, bottom;
    // A negative margin wider than the content makes the size zero or less.
    EXPECT_EQ(part.FitCanvasGetMargins(-1, left, right, top, bottom), -4);
    EXPECT_EQ(part.GetWidth(), 4);
    EXPECT_EQ(part.GetRateRows()[1][1], 9);
}

}  // namespace

namespace {

// There is no bounds check: the caller must pass a pixel on the canvas of a part that has colour
// rows.
void SetColour(FZPart& part, int x, int y, uchar r, uchar g, uchar b)
{
    uchar* c = part.GetColorRows()[y] + 3 * x;
    c[0] = r;
    c[1] = g;
    c[2] = b;
}

// The pointer leads into the part's own rows, so it must not be kept past a call that frees or
// replaces them.
const uchar* ColourAt(const FZPart& part, int x, int y) { return part.GetColorRows()[y] + 3 * x; }

TEST(FZPartCanvasTest, EnlargeRepeatsEveryPixelAsABlock)
{
    FZPart part;
    MakeNumbered(part, 2, 3);
    AddShading(part);
    ASSERT_EQ(part.Enlarge(3), 0);
    EXPECT_EQ(part.GetWidth(), 6);
    EXPECT_EQ(part.GetHeight(), 9);
    int px, py;
    part.GetPos(px, py);
    EXPECT_EQ(px, 20);
    EXPECT_EQ(py, 30);
    // Integer division finds the source pixel: columns 3 to 5 all repeat old column 1. The part's
    // corner stays, so the block grows to the right and downwards.
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 6; ++x) ExpectNumberedAt(part, x, y, x / 3, y / 3);
    EXPECT_EQ(part.GetShadedImage(), nullptr);
    // A factor of 1 succeeds and leaves the size as it is.
    EXPECT_EQ(part.Enlarge(1), 0);
    EXPECT_EQ(part.GetWidth(), 6);
}

TEST(FZPartCanvasTest, ReduceAveragesBlocksAndDropsIncompleteOnes)
{
    FZPart part;
    ASSERT_EQ(part.Create(0, 0, 3, 5, 0.0f), 0);
    // The first 2 x 2 block: rates 10, 20, 30, 40; heights 1, 2, 3, 6; red 0, 255, 255, 255.
    const int rates[2][2] = {{10, 20}, {30, 40}};
    const float heights[2][2] = {{1, 2}, {3, 6}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) {
            part.GetRateRows()[y][x] = static_cast<uchar>(rates[y][x]);
            part.GetZRows()[y][x] = heights[y][x];
            SetColour(part, x, y, (x || y) ? 255 : 0, 100, 0);
        }
    part.GetRateRows()[4][2] = 255;  // dropped: last column and row
    ASSERT_EQ(part.Reduce(2), 0);
    EXPECT_EQ(part.GetWidth(), 1);
    EXPECT_EQ(part.GetHeight(), 2);
    // Coverage is a plain mean, 100 / 4 = 25, and so is height, 12 / 4 = 3. Weighting the heights
    // by coverage would give 3.8 instead.
    EXPECT_EQ(part.GetRateRows()[0][0], 25);
    EXPECT_EQ(part.GetZRows()[0][0], 3.0f);
    // The red sum is 765, and 765 / 4 = 191.25 is truncated. The pixel with red 0 counts like the
    // other three, whatever its coverage.
    EXPECT_EQ(ColourAt(part, 0, 0)[0], 191);
    EXPECT_EQ(ColourAt(part, 0, 0)[1], 100);
    EXPECT_EQ(part.GetRateRows()[1][0], 0);
}

TEST(FZPartCanvasTest, ReduceBelowOneBlockIsRefused)
{
    FZPart part;
    MakeNumbered(part, 3, 5);
    // 3 / 4 is 0 whole blocks across, so the result would have no columns; the part must stay as
    // it was.
    EXPECT_EQ(part.Reduce(4), -4);
    EXPECT_EQ(part.GetWidth(), 3);
    ExpectNumberedAt(part, 2, 4, 2, 4);
}

// A 6 x 4 part whose content box is columns 1..4 and rows 1..2; pixel (0, 0) carries height and
// colour but no coverage, so it lies outside the box.
void MakeMirrorFixture(FZPart& part)
{
    // Rate, height and red each depend on the column, and rate, height and green on the row, so a
    // pixel taken from the wrong place shows in several values.
    ASSERT_EQ(part.Create(0, 0, 6, 4, 0.0f), 0);
    for (int y = 1; y <= 2; ++y)
        for (int x = 1; x <= 4; ++x) {
            part.GetRateRows()[y][x] = static_cast<uchar>(10 * x + y);
            part.GetZRows()[y][x] = static_cast<float>(x + 10 * y);
            SetColour(part, x, y, static_cast<uchar>(x), static_cast<uchar>(y), 9);
        }
    part.GetZRows()[0][0] = 5.0f;
    SetColour(part, 0, 0, 1, 2, 3);
}

TEST(FZPartCanvasTest, ReverseXMirrorsWithinTheContentBox)
{
    FZPart part;
    MakeMirrorFixture(part);
    part.ReverseX();
    for (int y = 1; y <= 2; ++y)
        for (int x = 1; x <= 4; ++x) {
            // The box spans columns 1 to 4, so a column's partner is 1 + 4 - x: 1 changes with 4
            // and 2 with 3. Mirroring about the canvas instead would use 5 - x as well here, but
            // the box is what counts.
            const int from = 5 - x;
            EXPECT_EQ(part.GetRateRows()[y][x], 10 * from + y);
            EXPECT_EQ(part.GetZRows()[y][x], static_cast<float>(from + 10 * y));
            EXPECT_EQ(ColourAt(part, x, y)[0], from);
        }
    // What lies outside the content box is cleared by a mirror: the uncovered pixel (0, 0) loses
    // its height 5 and its colour.
    EXPECT_EQ(part.GetZRows()[0][0], 0.0f);
    EXPECT_EQ(ColourAt(part, 0, 0)[2], 0);
    EXPECT_EQ(part.GetWidth(), 6);
}

TEST(FZPartCanvasTest, ReverseYMirrorsWithinTheContentBox)
{
    FZPart part;
    MakeMirrorFixture(part);
    part.ReverseY();
    for (int y = 1; y <= 2; ++y)
        for (int x = 1; x <= 4; ++x) {
            // Rows 1 and 2 of the box change places: 1 + 2 - y.
            const int from = 3 - y;
            EXPECT_EQ(part.GetRateRows()[y][x], 10 * x + from);
            EXPECT_EQ(ColourAt(part, x, y)[1], from);
        }
    EXPECT_EQ(part.GetZRows()[0][0], 0.0f);
    // Twice mirrored is the original content.
    part.ReverseY();
    // Pixel (3, 1) has its first rate again, 10 * 3 + 1.
    EXPECT_EQ(part.GetRateRows()[1][3], 31);
}

TEST(FZPartCanvasTest, MirroringAnEmptyPartChangesNothing)
{
    FZPart part;
    ASSERT_EQ(part.Create(0, 0, 3, 3, 0.0f), 0);
    // This height lies on an uncovered pixel. With no content box at all the mirrors do nothing,
    // so it survives, whereas a part with content has its outside cleared.
    part.GetZRows()[1][1] = 4.0f;
    part.ReverseX();
    part.ReverseY();
    EXPECT_EQ(part.GetZRows()[1][1], 4.0f);
}

// A part of several bands' work: its box one pixel in from every edge, each pixel's rate, height
// and colour telling where it lies.
void MakeLargeMirrorFixture(FZPart& part, int w, int h)
{
    ASSERT_EQ(part.Create(0, 0, w, h, 0.0f), 0);
    for (int y = 1; y < h - 1; ++y)
        for (int x = 1; x < w - 1; ++x) {
            // The remainder is 0 to 254, so the rate is 1 to 255 and no pixel inside the border is
            // uncovered; that fixes the box at columns 1 to w - 2 and rows 1 to h - 2.
            part.GetRateRows()[y][x] = static_cast<uchar>(1 + (x + 3 * y) % 255);
            part.GetZRows()[y][x] = static_cast<float>(x) + 0.25f * static_cast<float>(y);
            SetColour(part, x, y, static_cast<uchar>(x), static_cast<uchar>(y), 7);
        }
}

// Mirroring a large part gives the program its turns a band of rows at a time, and a stop asked
// for at a turn still leaves the part whole mirrored: a mirror is never half done.
TEST(FZPartCanvasTest, MirroringALargePartGivesTheProgramItsTurnsAndEndsWhole)
{
    constexpr int kW = 4096, kH = 2048;
    FZPart part;
    MakeLargeMirrorFixture(part, kW, kH);
    const uint64_t pixels = uint64_t(kW) * kH;
    // Both mirrors are called through a member pointer, so they share one set of checks. The box
    // runs from 1 to kW - 2 and from 1 to kH - 2, so its corner (1, 1) goes to the far end of the
    // mirrored direction.
    struct Flip {
        const char* name;
        void (FZPart::*flip)();
        int x, y;  // where the pixel at (1, 1) goes
    } flips[] = {{"ReverseX", &FZPart::ReverseX, kW - 2, 1},
                 {"ReverseY", &FZPart::ReverseY, 1, kH - 2}};
    for (const Flip& f : flips) {
        SCOPED_TRACE(f.name);
        HookTurns turns;
        {
            FBoundedWork scope(kNoWorkBound);
            turns.Start();
            (part.*f.flip)();
            turns.Stop();
        }
        EXPECT_GE(turns.Counted(), pixels);
        // No stretch between turns may last longer than one band's work, with a tenth allowed on
        // top.
        EXPECT_LE(turns.LongestStretch(), static_cast<uint64_t>(1.1 * kCountedBandNs));
        // The pixel from (1, 1) has rate 1 + (1 + 3) % 255 = 5, height 1 + 0.25 = 1.25 and red 1.
        EXPECT_EQ(part.GetRateRows()[f.y][f.x], 1 + 4);
        EXPECT_EQ(part.GetZRows()[f.y][f.x], 1.25f);
        EXPECT_EQ(ColourAt(part, f.x, f.y)[0], 1);
        (part.*f.flip)();
        // The second flip also puts the shared part back in order for the next case and for the
        // stopped mirror below, which start from the unmirrored picture.
        EXPECT_EQ(part.GetRateRows()[1][1], 1 + 4);
    }
    // The program asks to stop at its first turn: the mirror goes on to its end all the same.
    const int64_t period = SetWorkHookPeriodNsForTests(0);
    // Returning false from the hook is the request to stop. WorkStopped below confirms that the
    // request was taken up, so the pixel checks after it really concern a stopped mirror.
    SetWorkHook([](void*) { return false; }, nullptr);
    {
        FBoundedWork scope(kNoWorkBound);
        part.ReverseX();
        EXPECT_TRUE(WorkStopped());
    }
    // Hook and period are set back before the checks, so that later tests run without the stop.
    SetWorkHook(nullptr, nullptr);
    SetWorkHookPeriodNsForTests(period);
    for (int y : {1, kH / 2, kH - 2})
        for (int x : {1, kW / 3, kW - 2}) {
            // The mirrored source column: x = kW / 3 = 1365 must hold what stood in column 2730.
            // First, middle and last rows of the box are sampled, so a mirror ended early would be
            // caught.
            const int from = kW - 1 - x;
            ASSERT_EQ(part.GetZRows()[y][x], static_cast<float>(from) + 0.25f * y) << x << "," << y;
            ASSERT_EQ(ColourAt(part, x, y)[0], static_cast<uchar>(from));
        }
}

TEST(FZPartCanvasTest, InvertColorsTouchesOnlyTheContentBoxAndIsItsOwnInverse)
{
    FZPart part;
    MakeMirrorFixture(part);
    part.InvertColors();
    // Each channel becomes 255 less its value: (2, 1, 9) turns into (253, 254, 246). Pixels (0, 0)
    // and (5, 3) lie outside the box and keep their colours.
    EXPECT_EQ(ColourAt(part, 2, 1)[0], 253);
    EXPECT_EQ(ColourAt(part, 2, 1)[1], 254);
    EXPECT_EQ(ColourAt(part, 2, 1)[2], 246);
    EXPECT_EQ(ColourAt(part, 0, 0)[0], 1);
    EXPECT_EQ(ColourAt(part, 5, 3)[0], 0);
    part.InvertColors();
    EXPECT_EQ(ColourAt(part, 2, 1)[0], 2);
    EXPECT_EQ(ColourAt(part, 2, 1)[2], 9);
}

// A cell size, a pixel to look at, and whether that pixel shows the first colour passed to
// FillChecker.
struct CheckerCase {
    int cellW, cellH, x, y;
    bool first;
};

TEST(FZPartCanvasTest, CheckerFillAlternatesCells)
{
    FZPart part;
    ASSERT_EQ(part.Create(0, 0, 25, 25, 0.0f), 0);
    part.GetRateRows()[3][3] = 77;
    const uchar c1[3] = {255, 0, 0}, c2[3] = {0, 0, 255};
    const CheckerCase cases[] = {{10, 10, 0, 0, false},  {10, 10, 10, 0, true},
                                 {10, 10, 0, 10, true},  {10, 10, 10, 10, false},
                                 {10, 10, 9, 9, false},  {10, 10, 24, 0, false},
                                 {3, 5, 3, 0, true},     {3, 5, 3, 5, false},
                                 {0, 0, 1, 0, true},     {1, 1, 24, 23, true}};
    for (const CheckerCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cellW << "x" << c.cellH << " at " << c.x << "," << c.y);
        // The first colour goes to cells where x / cellW + y / cellH is odd. Pixel (24, 0) with
        // cells of 10 gives 2 + 0, the second colour; (3, 0) with cells 3 wide gives 1, the first.
        // A cell size of 0 acts as 1, so (1, 0) gives 1 as well.
        part.FillChecker(c.cellW, c.cellH, c1, c2);
        EXPECT_EQ(std::memcmp(ColourAt(part, c.x, c.y), c.first ? c1 : c2, 3), 0);
    }
    EXPECT_EQ(part.GetRateRows()[3][3], 77);
}

TEST(FZPartCanvasTest, ColourFillsStayOnTheCanvas)
{
    FZPart part;
    ASSERT_EQ(part.Create(0, 0, 4, 3, 0.0f), 0);
    // The right and bottom edges belong to the rectangle. Clipped to the canvas it covers just (0,
    // 0) and (1, 0).
    part.FillColorRect(FRect{-5, -5, 1, 0}, FRgb{1, 2, 3});
    EXPECT_EQ(ColourAt(part, 1, 0)[2], 3);
    EXPECT_EQ(ColourAt(part, 2, 0)[2], 0);
    EXPECT_EQ(ColourAt(part, 0, 1)[2], 0);
    part.FillColorRectCentred(3, 2, 4, 2, FRgb{9, 9, 9});  // (1, 1) .. (5, 3)
    EXPECT_EQ(ColourAt(part, 1, 1)[0], 9);
    EXPECT_EQ(ColourAt(part, 3, 2)[0], 9);
    EXPECT_EQ(ColourAt(part, 0, 1)[0], 0);
    const uchar red[3] = {200, 0, 0};
    // The arguments are the row, then the first and the end column. This run is cut at the canvas
    // edge, the next names a row that does not exist, and the third ends before it starts, so
    // pixel (3, 1) keeps its 9.
    part.FillColorRun(0, 2, 10, red);
    part.FillColorRun(7, 0, 3, red);
    part.FillColorRun(1, 3, 2, red);
    EXPECT_EQ(ColourAt(part, 3, 0)[0], 200);
    EXPECT_EQ(ColourAt(part, 3, 1)[0], 9);
    part.attribute.color[0] = 40;
    part.attribute.color[1] = 50;
    part.attribute.color[2] = 60;
    part.FillColorFromAttribute();
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(ColourAt(part, x, y)[1], 50);
}

TEST(FZPartCanvasTest, BlurColorMixesCoveredNeighboursByCoverage)
{
    FZPart part;
    ASSERT_EQ(part.Create(0, 0, 5, 3, 0.0f), 0);
    // An isolated covered pixel keeps its colour.
    part.GetRateRows()[1][0] = 255;
    SetColour(part, 0, 1, 100, 0, 0);
    // A pair: weights 255 and 85, colours 0 and 200 -> 200 * 85 / 340 = 50.
    part.GetRateRows()[1][3] = 255;
    part.GetRateRows()[1][4] = 85;
    SetColour(part, 4, 1, 200, 0, 0);
    SetColour(part, 2, 1, 250, 0, 0);  // uncovered: contributes nothing and keeps its colour
    ASSERT_EQ(part.BlurColor(1), 0);
    EXPECT_EQ(ColourAt(part, 0, 1)[0], 100);
    EXPECT_EQ(ColourAt(part, 3, 1)[0], 50);
    // Pixel 4 sees the same covered pair as pixel 3, so it gets the same mean. Both are worked out
    // from the old colours: had pixel 3's new 50 been read here, the result would differ.
    EXPECT_EQ(ColourAt(part, 4, 1)[0], 50);
    EXPECT_EQ(ColourAt(part, 2, 1)[0], 250);
    part.FreeColorRows();
    EXPECT_EQ(part.BlurColor(1), -11);
}

TEST(FZPartCanvasTest, FilterColorUsesTheKernelWeights)
{
    FZPart part;
    ASSERT_EQ(part.Create(0, 0, 3, 3, 0.0f), 0);
    part.FillRateFull();
    SetColour(part, 1, 1, 120, 0, 0);
    // The weights add up to 0, so there is no mean to form; the filter must succeed and leave the
    // colours alone.
    const float zero[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
    ASSERT_EQ(part.FilterColor(3, zero), 0);
    EXPECT_EQ(ColourAt(part, 1, 1)[0], 120);
    const float tile[9] = {1, 2, 1, 2, 12, 2, 1, 2, 1};
    ASSERT_EQ(part.FilterColor(1, tile), 0);
    EXPECT_EQ(ColourAt(part, 1, 1)[0], 60);      // 120 * 12 / 24
    EXPECT_EQ(ColourAt(part, 0, 0)[0], 120 / 17);  // corner: 12 + 2 + 2 + 1 used
    // Negative weights never wrap a channel.
    const float sharpen[9] = {0, -1, 0, -1, 5, -1, 0, -1, 0};
    // The tile kernel has spread red over the neighbours; clearing it leaves the centre as the
    // sole source for the next filter.
    part.ClearColors();
    SetColour(part, 1, 1, 250, 0, 0);
    ASSERT_EQ(part.FilterColor(1, sharpen), 0);
    // The weighted sum is 5 * 250 = 1250 and the weights add up to 1, so the value is held at 255
    // instead of wrapping in a byte.
    EXPECT_EQ(ColourAt(part, 1, 1)[0], 255);
    part.FreeColorRows();
    EXPECT_EQ(part.FilterColor(1, tile), -11);
}

// The colour filters read a copy of the whole canvas's colours before each pass: on a large canvas
// the copy goes a counted band of rows at a time, so that the program has its turns, and a stop
// asked for during it ends the filter with the bound's code. A lone covered pixel shows the
// filter still done as before: the blur keeps its colour, the tile kernel weighs it 12 of 24.
TEST(FZPartCanvasTest, TheColourFiltersCopyALargeCanvasABandAtATime)
{
    constexpr int kW = 4096, kH = 2048, kX = 1000, kY = 1500;
    // Static storage lets the lambdas below use the kernel without capturing it, which they must
    // not do if they are to convert to plain function pointers.
    static const float kTile[9] = {1, 2, 1, 2, 12, 2, 1, 2, 1};
    struct Filter {
        const char* name;
        int (*run)(FZPart&);
        uchar expected;
    } filters[] = {{"BlurColor", [](FZPart& p) { return p.BlurColor(1); }, 120},
                   {"FilterColor", [](FZPart& p) { return p.FilterColor(1, kTile); }, 60}};
    for (const Filter& f : filters) {
        SCOPED_TRACE(f.name);
        FZPart part;
        ASSERT_EQ(part.Create(0, 0, kW, kH, 0.0f), 0);
        part.GetRateRows()[kY][kX] = 255;
        SetColour(part, kX, kY, 120, 0, 0);
        HookTurns turns;
        {
            FBoundedWork scope(kNoWorkBound);
            turns.Start();
            ASSERT_EQ(f.run(part), 0);
            turns.Stop();
        }
        // At least the copy's three bytes a pixel.
        EXPECT_GE(turns.Counted(), 3 * uint64_t(kW) * kH);
        EXPECT_LE(turns.LongestStretch(), static_cast<uint64_t>(1.01 * kCountedBandNs));
        EXPECT_EQ(ColourAt(part, kX, kY)[0], f.expected);
        EXPECT_EQ(ColourAt(part, kX + 1, kY)[0], 0);

        // The first run has changed the pixel in the FilterColor case, so its colour is set again
        // before the stopped run.
        SetColour(part, kX, kY, 120, 0, 0);
        // The stop is placed at an eighth of the work counted in the full run. The setter returns
        // the old stop, which is put back after the scope.
        const uint64_t previous = SetWorkStopForTests(turns.Counted() / 8);
        {
            FBoundedWork scope(kNoWorkBound);
            EXPECT_EQ(f.run(part), kWorkBoundCode);
            EXPECT_TRUE(WorkStopped());
        }
        SetWorkStopForTests(previous);
        // Stopped in the copy, before the rows are filtered.
        EXPECT_EQ(ColourAt(part, kX, kY)[0], 120);
    }
}

TEST(FZPartCanvasTest, RateFromRedAndPixelSetters)
{
    FZPart part;
    ASSERT_EQ(part.Create(0, 0, 3, 2, 0.0f), 0);
    SetColour(part, 2, 1, 180, 5, 5);
    ASSERT_EQ(part.RateFromRed(), 0);
    EXPECT_EQ(part.GetRateRows()[1][2], 180);
    EXPECT_EQ(part.GetRateRows()[0][0], 0);
    const uchar rgb[3] = {7, 8, 9};
    part.SetPixel(1, 0, 2.5f, 99, rgb);
    // This column and the ones and rows just outside the canvas in the next calls are ignored by
    // the setters.
    part.SetPixel(3, 0, 1.0f, 1, rgb);
    part.SetPixel(-1, 1, 1.0f, 1, rgb);
    part.SetColor(0, 1, rgb);
    part.SetColor(0, 2, rgb);
    EXPECT_EQ(part.GetZRows()[0][1], 2.5f);
    EXPECT_EQ(part.GetRateRows()[0][1], 99);
    EXPECT_EQ(ColourAt(part, 0, 1)[2], 9);
    const float shade[3] = {1.0f, 0.5f, 2.0f};
    part.SetShadedColor(0, 0, shade);  // no shaded image: nothing
    AddShading(part);
    part.SetShadedColor(2, 1, shade);
    part.SetShadedColor(3, 1, shade);
    // One stride leads to row 1 and 3 * 2 = 6 bytes to column 2.
    const uchar* p = part.GetShadedImage()->GetData() + part.GetShadedImage()->GetStride() + 6;
    // Shades are scaled by 255, truncated and capped: 1.0 gives 255, 0.5 gives 127 from 127.5, and
    // 2.0 stays at 255.
    EXPECT_EQ(p[0], 255);
    EXPECT_EQ(p[1], 127);
    EXPECT_EQ(p[2], 255);
    part.FreeColorRows();
    EXPECT_EQ(part.RateFromRed(), -11);
}

TEST(FZPartCanvasTest, WeightedBlursKeepIsolatedContentAndReportMissingTables)
{
    FZPart part;
    ASSERT_EQ(part.Create(0, 0, 4, 4, 0.0f), 0);
    part.GetRateRows()[1][1] = 255;
    part.GetZRows()[1][1] = 4.0f;
    SetColour(part, 1, 1, 200, 100, 50);
    EXPECT_EQ(part.BlurVariable(nullptr, 1, 1, 1), -4);
    EXPECT_EQ(part.BlurByWeights(1, nullptr, 1, 1, 1), -4);
    // One radius for each pixel, reached through row pointers into the vector, which must
    // therefore keep its size while the table is in use.
    std::vector<int> radiusData(16, 2);
    std::vector<int*> radius(4);
    for (int y = 0; y < 4; ++y) radius[y] = radiusData.data() + 4 * y;
    ASSERT_EQ(part.BlurVariable(radius.data(), 1, 1, 1), 0);
    EXPECT_EQ(part.GetRateRows()[1][1], 255);
    EXPECT_EQ(part.GetZRows()[1][1], 4.0f);
    EXPECT_EQ(ColourAt(part, 1, 1)[0], 200);
    // Even with radius 2 the lone pixel's coverage does not spread to its uncovered neighbour.
    EXPECT_EQ(part.GetRateRows()[2][2], 0);
    // Weighted 3 x 3 mean: the uncovered neighbour takes the covered pixel's height and colour.
    std::vector<float> weightData(16, 1.0f);
    std::vector<float*> weights(4);
    for (int y = 0; y < 4; ++y) weights[y] = weightData.data() + 4 * y;
    ASSERT_EQ(part.BlurByWeights(1, weights.data(), 1, 1, 1), 0);
    // The uncovered pixels of the window do not thin the result: coverage is the full 255, not 255
    // / 9.
    EXPECT_EQ(part.GetRateRows()[2][2], 255);
    EXPECT_EQ(part.GetZRows()[2][2], 4.0f);
    EXPECT_EQ(ColourAt(part, 2, 2)[1], 100);
    // Pixel (3, 3) is two steps from the covered one, outside its 3 x 3 window.
    EXPECT_EQ(part.GetRateRows()[3][3], 0);
}

uint32_t FixedSeed() { return 12345u; }

TEST(FZPartCanvasTest, ScatterBlurSpreadsCoverageIntoNeighboursOnly)
{
    // A fixed clock value makes the random numbers the same in each run; the former source returns
    // as soon as the blur is done.
    const RandomClockSource previous = SetRandomClockSource(FixedSeed);
    FZPart part;
    ASSERT_EQ(part.Create(0, 0, 5, 5, 0.0f), 0);
    part.GetRateRows()[2][2] = 255;
    part.GetZRows()[2][2] = 6.0f;
    SetColour(part, 2, 2, 90, 90, 90);
    ASSERT_EQ(part.ScatterBlur(), 0);
    SetRandomClockSource(previous);
    EXPECT_EQ(part.GetRateRows()[2][2], 255);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x) {
            const bool near = std::abs(x - 2) <= 1 && std::abs(y - 2) <= 1;
            if (!near) {
                EXPECT_EQ(part.GetRateRows()[y][x], 0);
            }
            if (part.GetRateRows()[y][x]) {
                // Pixels that gain coverage have one covered source, so their height is its 6 and
                // their colour its 90, give or take a level of rounding.
                EXPECT_FLOAT_EQ(part.GetZRows()[y][x], 6.0f);
                EXPECT_NEAR(ColourAt(part, x, y)[0], 90, 1);
            }
        }
}

// The random and weighted blurs read copies of the coverage, heights and colours of the whole
// canvas: on a large canvas the copies and the passes go a counted band of rows at a time, so that
// the program has its turns, and a stop ends the blur with the bound's code. A lone covered pixel
// shows each blur still done as on the small canvas above.
TEST(FZPartCanvasTest, TheRandomAndWeightedBlursGoABandAtATime)
{
    constexpr int kW = 2048, kH = 2048, kX = 1000, kY = 1500;
    std::vector<int> radiusData(size_t(kW) * kH, 2);
    std::vector<float> weightData(size_t(kW) * kH, 1.0f);
    std::vector<int*> radius(kH);
    std::vector<float*> weights(kH);
    for (int y = 0; y < kH; ++y) {
        radius[y] = radiusData.data() + size_t(kW) * y;
        weights[y] = weightData.data() + size_t(kW) * y;
    }
    struct Blur {
        const char* name;
        // Two of these lambdas capture the tables above, so a std::function is needed here. A
        // nextRate of -1 marks the random blur, whose neighbours cannot be told beforehand.
        std::function<int(FZPart&)> run;
        // A pixel next to the lone covered one: its coverage and green after the blur.
        int nextRate, nextGreen;
    } blurs[] = {
        {"ScatterBlur", [](FZPart& p) { return p.ScatterBlur(); }, -1, -1},
        {"BlurVariable", [&](FZPart& p) { return p.BlurVariable(radius.data(), 1, 1, 1); }, 0, 0},
        {"BlurByWeights",
         [&](FZPart& p) { return p.BlurByWeights(2, weights.data(), 1, 1, 1); }, 255, 100},
    };
    const RandomClockSource previous = SetRandomClockSource(FixedSeed);
    for (const Blur& b : blurs) {
        SCOPED_TRACE(b.name);
        FZPart part;
        ASSERT_EQ(part.Create(0, 0, kW, kH, 0.0f), 0);
        part.GetRateRows()[kY][kX] = 255;
        part.GetZRows()[kY][kX] = 4.0f;
        SetColour(part, kX, kY, 200, 100, 50);
        HookTurns turns;
        {
            FBoundedWork scope(kNoWorkBound);
            turns.Start();
            ASSERT_EQ(b.run(part), 0);
            turns.Stop();
        }
        // At least the copies' bytes: a byte of coverage and three of colour a pixel.
        EXPECT_GE(turns.Counted(), 4 * uint64_t(kW) * kH);
        EXPECT_LE(turns.LongestStretch(), static_cast<uint64_t>(1.01 * kCountedBandNs));
        EXPECT_EQ(part.GetRateRows()[kY][kX], 255);
        EXPECT_FLOAT_EQ(part.GetZRows()[kY][kX], 4.0f);
        EXPECT_NEAR(ColourAt(part, kX, kY)[0], 200, 1);
        if (b.nextRate >= 0) {
            EXPECT_EQ(part.GetRateRows()[kY + 1][kX + 1], b.nextRate);
            EXPECT_EQ(ColourAt(part, kX + 1, kY + 1)[1], b.nextGreen);
        }
        // Three steps away is beyond the reach of all three blurs, the widest being the 5 x 5
        // window of BlurByWeights.
        EXPECT_EQ(part.GetRateRows()[kY + 3][kX + 3], 0);

        // At half the work a stop may fall in a copy or in a pass, so just the code is checked and
        // not the pixels.
        const uint64_t stopAt = SetWorkStopForTests(turns.Counted() / 2);
        {
            FBoundedWork scope(kNoWorkBound);
            EXPECT_EQ(b.run(part), kWorkBoundCode);
            EXPECT_TRUE(WorkStopped());
        }
        SetWorkStopForTests(stopAt);
    }
    SetRandomClockSource(previous);
}

TEST(FZPartCanvasTest, JitterNormalsKeepsUnitNormals)
{
    FZPart part;
    ASSERT_EQ(part.Create(0, 0, 6, 6, 0.0f), 0);
    part.FillRateFull();
    // An amount of 0 leaves the normals of a flat part pointing straight up: a length of 1 is
    // stored as 30000.
    ASSERT_EQ(part.JitterNormals(0.0f), 0);
    EXPECT_EQ(part.GetImage().GetNormalPtr(3, 3)->z, 30000);
    ASSERT_EQ(part.JitterNormals(0.3f), 0);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x) {
            const FPackedNormal* n = part.GetImage().GetNormalPtr(x, y);
            const double len = std::sqrt(double(n->x) * n->x + double(n->y) * n->y + double(n->z) * n->z);
            // The components are whole numbers, so the length may be off a little: an error below
            // 1 in each changes it by less than 1.8.
            EXPECT_NEAR(len, 30000.0, 3.0);
            // 25000 of 30000 limits the tilt to about 34 degrees from upright.
            EXPECT_GT(n->z, 25000);
        }
}

}  // namespace

namespace {

TEST(FZPartCanvasOpsTest, ColorEdgeMarksColourSteps)
{
    FZPart part;
    ASSERT_EQ(part.Create(0, 0, 6, 3, 0.0f), 0);
    part.FillRateFull();
    // Black columns 0..2, white columns 3..5: the step lies between columns 2 and 3.
    for (int y = 0; y < 3; ++y)
        for (int x = 3; x < 6; ++x) std::memset(part.GetColorRows()[y] + 3 * x, 255, 3);
    // The copy is taken before the first call overwrites the colours, so that both ways of marking
    // start from the same picture.
    FZPart colour = part;
    ASSERT_EQ(part.ColorEdge(1), 0);
    // Inner pixels of the middle row (the canvas border sees only one side of its block).
    for (int x = 1; x < 5; ++x) {
        const uchar* c = part.GetColorRows()[1] + 3 * x;
        const int want = (x == 2 || x == 3) ? 254 : 0;  // 1.0 x 0.3333333 x 3 x 255, truncated
        EXPECT_NEAR(c[0], want, 1) << x;
        EXPECT_EQ(c[0], c[1]);
    }
    // Called this way the marks are full white or black instead of graded: column 2 beside the
    // step becomes 255 and column 0, away from it, 0.
    ASSERT_EQ(colour.ColorEdge(0, 0.5f), 0);
    EXPECT_EQ(colour.GetColorRows()[1][3 * 2], 255);
    EXPECT_EQ(colour.GetColorRows()[1][3 * 0], 0);
    colour.FreeColorRows();
    EXPECT_EQ(colour.ColorEdge(1), -11);
}

TEST(FZPartCanvasOpsTest, PrepareInRectShiftsHeightsAndMarksTheShadowMap)
{
    FZPart part;
    ASSERT_EQ(part.Create(0, 0, 5, 5, 0.0f), 0);
    part.GetRateRows()[1][1] = 255;
    part.GetRateRows()[3][3] = 255;
    part.GetZRows()[1][1] = 4.0f;
    part.GetZRows()[3][3] = 6.0f;
    ASSERT_EQ(part.PrepareInRect(FRect{0, 0, 2, 2}), 0);
    // The rectangle holds one covered pixel, of height 4, and that is taken off. Its uncovered
    // pixels have height 0 and do not count as the lowest, or nothing would shift.
    EXPECT_EQ(part.GetZRows()[1][1], 0.0f);
    // The shift applies to the whole part: this pixel lies outside the rectangle and still goes
    // from 6 to 2.
    EXPECT_EQ(part.GetZRows()[3][3], 2.0f);
    // A shadow map made from the old heights no longer fits, so the part must report it as out of
    // date.
    EXPECT_EQ(part.IsShadowMapOutOfDate(), 1);
    FRect content;
    part.GetContentRect(content);
    // The content rectangle spans the part's covered pixels, 1 to 3 both ways, and is not cut to
    // the rectangle passed above.
    EXPECT_EQ(content.left, 1);
    EXPECT_EQ(content.bottom, 3);
}

}  // namespace
