/*
 * Exercises a height image made of a coverage rate from 0 to 255 and a height for each pixel, with
 * optional packed normals, mostly on images small enough to work out by hand. The tests build an
 * image, run an operation in place and read the rate, height and normal rows back, so they fix
 * rounding and return codes as well as shapes. Several rules recur: heights of uncovered pixels
 * mostly do not count, rectangles include their right and bottom edges, and some calls clip the
 * rectangle they are given. Rates clamp at 0 and 255. The closing test runs many of the operations
 * on images that have no pixels.
 */
#include "FZImage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "FDib.h"
#include "FPackedNormal.h"
#include "FRandom.h"
#include "RenderThreads.h"
#include "ZImageTestKit.h"

namespace {

using zimagetest::MakeImage;
using zimagetest::MakeSolid;
using zimagetest::Rate;

// ------------------------------------------------------------------------------------------
// Record

TEST(FZImageRecord, NewImageIsEmpty)
{
    FZImage image;
    // Starting from -1 shows that GetSize writes 0 rather than leaving the variables alone.
    int w = -1, h = -1;
    image.GetSize(w, h);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
    EXPECT_EQ(image.GetRateRows(), nullptr);
    // With nothing covered the answer is 0 and the rectangle is not written, so callers must look
    // at the result before they use it.
    FRect r{7, 7, 7, 7};
    EXPECT_EQ(image.GetBoundingRect(r), 0);
    EXPECT_EQ(r.left, 7);
    float lo, hi;
    // An image that was never created has no range at all and answers -4. One with rows but no
    // coverage answers 0 with an inverted range, as the bounds test shows.
    EXPECT_EQ(image.GetZRange(lo, hi), -4);
}

// The arguments are left, top, width, height and base height. The rectangle is inclusive, so a
// width of 4 from 3 ends at 6, and a height of 2 from 5 ends at 6.
TEST(FZImageRecord, CreateSetsPositionSizeAndZeroes)
{
    FZImage image;
    ASSERT_EQ(image.Create(3, 5, 4, 2, 10.0f), 0);
    FRect r;
    image.GetRect(r);
    EXPECT_EQ(r.left, 3);
    EXPECT_EQ(r.top, 5);
    EXPECT_EQ(r.right, 6);
    EXPECT_EQ(r.bottom, 6);
    EXPECT_EQ(image.GetBaseZ(), 10.0f);
    EXPECT_EQ(image.GetNormalRows(), nullptr);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) {
            EXPECT_EQ(Rate(image, x, y), 0);
            EXPECT_EQ(image.GetZRows()[y][x], 0.0f);
        }
}

// A negative size answers -4 and one of 2^40 pixels answers -2. Both must be found out before the
// old rows are let go, since the 3 x 2 image has to be intact afterwards.
TEST(FZImageRecord, FailedCreateKeepsTheImage)
{
    FZImage image = MakeSolid(3, 2, 200, 4.0f);
    EXPECT_EQ(image.Create(0, 0, -1, 5, 0.0f), -4);
    EXPECT_EQ(image.Create(0, 0, 1 << 20, 1 << 20, 0.0f), -2);
    int w, h;
    image.GetSize(w, h);
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 2);
    EXPECT_EQ(Rate(image, 2, 1), 200);
}

TEST(FZImageRecord, CopiesAreDeepAndCarryNoNormals)
{
    FZImage source = MakeSolid(3, 3, 255, 2.0f);
    source.SetPos(4, 9);
    source.SetBaseZ(1.5f);
    ASSERT_EQ(source.ComputeNormals(), 0);
    FZImage copy;
    copy = source;
    // Normals are derived from the heights, so a copy starts without them and has to compute its
    // own. Position and base height do come along.
    EXPECT_EQ(copy.GetNormalRows(), nullptr);
    EXPECT_NE(copy.GetRateRows()[1], source.GetRateRows()[1]);
    EXPECT_NE(copy.GetZRows()[1], source.GetZRows()[1]);
    copy.GetRateRows()[1][1] = 7;
    copy.GetZRows()[1][1] = 9.0f;
    EXPECT_EQ(Rate(source, 1, 1), 255);
    EXPECT_EQ(source.GetZRows()[1][1], 2.0f);
    int l, t;
    copy.GetPos(l, t);
    EXPECT_EQ(l, 4);
    EXPECT_EQ(t, 9);
    EXPECT_EQ(copy.GetBaseZ(), 1.5f);

    FZImage constructed(source);
    EXPECT_EQ(constructed.GetZRows()[2][2], 2.0f);

    uchar** before = source.GetRateRows();
    // Assigning an image to itself must change nothing. Running the ordinary copy would drop the
    // normals and could free the rows it is about to read, so both the row pointer and the normals
    // are checked.
    source = *&source;
    EXPECT_EQ(source.GetRateRows(), before);
    EXPECT_NE(source.GetNormalRows(), nullptr);
}

TEST(FZImageRecord, CopyRowsChecksSizes)
{
    FZImage a = MakeSolid(3, 2, 10, 1.0f);
    FZImage wider = MakeSolid(4, 2, 20, 2.0f);
    // The two copies report a size mismatch with different codes, -1 for heights and -11 for
    // rates. A target without rows answers -11 from the height copy too.
    EXPECT_EQ(a.CopyZFrom(wider), -1);
    EXPECT_EQ(a.CopyRateFrom(wider), -11);
    FZImage same = MakeSolid(3, 2, 30, 3.0f);
    EXPECT_EQ(a.CopyZFrom(same), 0);
    EXPECT_EQ(a.CopyRateFrom(same), 0);
    EXPECT_EQ(Rate(a, 2, 1), 30);
    EXPECT_EQ(a.GetZRows()[1][2], 3.0f);
    FZImage empty;
    EXPECT_EQ(empty.CopyZFrom(same), -11);
    EXPECT_EQ(a.AddRate(wider), -11);
    // 30 + 250 would be 280, which does not fit a byte: the sum must stop at 255 instead of
    // wrapping to 24.
    EXPECT_EQ(a.AddRate(MakeSolid(3, 2, 250, 0.0f)), 0);
    EXPECT_EQ(Rate(a, 0, 0), 255);
}

TEST(FZImageRecord, FillRateTable)
{
    const struct {
        float fraction;
        // The fraction is clamped at 1 and the product is cut, not rounded: 0.5 of 255 is 127.5
        // and gives 127.
        int rate;
    } cases[] = {{2.0f, 255}, {1.0f, 255}, {0.5f, 127}, {0.0f, 0}};
    for (const auto& c : cases) {
        FZImage image = MakeSolid(2, 2, 0, 0.0f);
        image.FillRate(c.fraction);
        EXPECT_EQ(Rate(image, 1, 1), c.rate) << c.fraction;
    }
}

TEST(FZImageRecord, FillSolidInRectClipsInPlace)
{
    FZImage image = MakeSolid(4, 3, 0, 0.0f);
    // The caller's rectangle is changed to the part inside the 4 x 3 image, so its right edge goes
    // from 9 to 3 and its bottom from 9 to 2. Code that uses the rectangle again gets the clipped
    // one.
    FRect r{2, 1, 9, 9};
    image.FillSolidInRect(6.0f, r);
    EXPECT_EQ(r.right, 3);
    EXPECT_EQ(r.bottom, 2);
    EXPECT_EQ(Rate(image, 3, 2), 255);
    EXPECT_EQ(image.GetZRows()[1][2], 6.0f);
    EXPECT_EQ(Rate(image, 1, 1), 0);
    // This rectangle clips to nothing. The test asks only that the call return without writing
    // outside the rows.
    FRect outside{10, 10, 12, 12};
    image.FillSolidInRect(1.0f, outside);
}

TEST(FZImageRecord, BoundsAndRangesOfCoveredPixels)
{
    FZImage image = MakeSolid(4, 3, 0, 5.0f);
    float lo, hi;
    // All twelve pixels have height 5 but none is covered, so the range keeps its inverted
    // starting values. GetMaxZ and GetMinZ answer 0 for the same image.
    EXPECT_EQ(image.GetZRange(lo, hi), 0);
    EXPECT_EQ(lo, 1e10f);
    EXPECT_EQ(hi, -1e10f);
    EXPECT_EQ(image.GetMaxZ(), 0.0f);
    EXPECT_EQ(image.GetMinZ(), 0.0f);

    image.GetRateRows()[1][2] = 9;
    image.GetZRows()[1][2] = 3.0f;
    FRect r;
    ASSERT_EQ(image.GetBoundingRect(r), 1);
    EXPECT_EQ(r.left, 2);
    EXPECT_EQ(r.top, 1);
    EXPECT_EQ(r.right, 2);
    EXPECT_EQ(r.bottom, 1);
    EXPECT_EQ(image.GetZRange(lo, hi), 0);
    EXPECT_EQ(lo, 3.0f);
    EXPECT_EQ(hi, 3.0f);

    image.GetRateRows()[0][0] = 1;
    image.GetZRows()[0][0] = 7.0f;
    EXPECT_EQ(image.GetMaxZ(), 7.0f);
    // The covered heights are 3 and 7, yet GetMinZ answers 0, where GetZRange would give 3. The
    // two are not interchangeable for a part that lies wholly above 0.
    EXPECT_EQ(image.GetMinZ(), 0.0f);
    FRect away{8, 8, 9, 9};
    EXPECT_EQ(image.GetZRangeInRect(lo, hi, away), -4);

    int first, last;
    EXPECT_EQ(image.GetRateRowExtent(1, first, last), 1);
    EXPECT_EQ(first, 2);
    // An empty row gives first = width and last = -1, so a loop from first to last does not run
    // even if the result is ignored.
    EXPECT_EQ(image.GetRateRowExtent(2, first, last), 0);
    EXPECT_EQ(first, 4);
    EXPECT_EQ(last, -1);
}

// On a large image the rows are searched side by side; the range is still the one a single pass
// finds: of equal heights (0 and -0) the first met in row order, NaN never taken.
TEST(FZImageRecord, RangeAndBoundsDoNotDependOnTheThreadCount)
{
    struct Case {
        const char* name;
        float first, later;  // the lowest height, first met in row 3, then again in row 150
    };
    const Case cases[] = {{"0 before -0", 0.0f, -0.0f}, {"-0 before 0", -0.0f, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FZImage image = MakeSolid(300, 200, 0, 5.0f);
        for (int y = 3; y < 190; ++y)
            for (int x = 40; x < 260; ++x) {
                image.GetRateRows()[y][x] = 255;
                // The pattern gives heights from 1 to 50, so the zeros planted below are the
                // lowest and 50 is the highest.
                image.GetZRows()[y][x] = static_cast<float>((x * 7 + y * 3) % 50) + 1.0f;
            }
        image.GetZRows()[3][100] = c.first;
        image.GetZRows()[150][60] = c.later;
        image.GetZRows()[10][10] = -5.0f;  // not covered
        image.GetZRows()[60][70] = NAN;
        image.GetZRows()[120][80] = 50.0f;  // the highest, also met later
        image.GetZRows()[170][90] = 50.0f;
        for (int threads : {1, 3, 8}) {
            SCOPED_TRACE(threads);
            SetRenderThreadCount(threads);
            // The start values are wrong on purpose, so a range that is not written fails the
            // checks.
            float lo = 1.0f, hi = 0.0f;
            const int ranged = image.GetZRange(lo, hi);
            FRect box;
            const int bounded = image.GetBoundingRect(box);
            SetRenderThreadCount(0);
            EXPECT_EQ(ranged, 0);
            EXPECT_EQ(lo, 0.0f);
            // 0 and -0 compare equal, so only the sign bit tells which of the two was kept. It
            // must be the one from row 3, even when another thread finds the one in row 150
            // sooner.
            EXPECT_EQ(std::signbit(lo), std::signbit(c.first));
            EXPECT_EQ(hi, 50.0f);
            EXPECT_EQ(bounded, 1);
            EXPECT_EQ(box.left, 40);
            EXPECT_EQ(box.top, 3);
            EXPECT_EQ(box.right, 259);
            EXPECT_EQ(box.bottom, 189);
        }
    }
}

TEST(FZImageRecord, EmptyMargins)
{
    // The one covered pixel is at column 2 of row 1. Hence one empty row above and below it, and
    // two empty columns on each side.
    FZImage image = MakeImage({{0, 0, 0, 0, 0}, {0, 0, 5, 0, 0}, {0, 0, 0, 0, 0}});
    EXPECT_EQ(image.CountEmptyRowsAtStart(), 1);
    EXPECT_EQ(image.CountEmptyRowsAtEnd(), 1);
    EXPECT_EQ(image.CountEmptyColumnsAtStart(), 2);
    EXPECT_EQ(image.CountEmptyColumnsAtEnd(), 2);
    // Asking about 0 rows or columns answers 1. Two rows already take in the covered one while two
    // columns do not, and 6 exceeds both the 3 rows and the 5 columns and answers 0.
    const struct {
        int n, firstRows, lastRows, firstCols, lastCols;
    } cases[] = {{0, 1, 1, 1, 1}, {1, 1, 1, 1, 1}, {2, 0, 0, 1, 1}, {3, 0, 0, 0, 0},
                 {4, 0, 0, 0, 0}, {6, 0, 0, 0, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(image.AreFirstRowsEmpty(c.n), c.firstRows) << c.n;
        EXPECT_EQ(image.AreLastRowsEmpty(c.n), c.lastRows) << c.n;
        EXPECT_EQ(image.AreFirstColumnsEmpty(c.n), c.firstCols) << c.n;
        EXPECT_EQ(image.AreLastColumnsEmpty(c.n), c.lastCols) << c.n;
    }
    FZImage blank = MakeSolid(3, 2, 0, 0.0f);
    // On a blank image the count stops at the image's size, 2 rows or 3 columns.
    EXPECT_EQ(blank.CountEmptyRowsAtStart(), 2);
    EXPECT_EQ(blank.CountEmptyColumnsAtEnd(), 3);
}

TEST(FZImageRecord, SetRowSpanRefusesSpansOutsideTheRow)
{
    FZImage image = MakeSolid(4, 2, 0, 0.0f);
    const uchar rates[3] = {1, 2, 3};
    const float heights[3] = {4, 5, 6};
    // The arguments are the row, then the first and last column, inclusive. The source arrays are
    // read from the start of the span: column 1 takes element 0 and column 3 takes element 2.
    EXPECT_EQ(image.SetRowSpan(1, 1, 3, rates, heights), 0);
    EXPECT_EQ(Rate(image, 3, 1), 3);
    EXPECT_EQ(image.GetZRows()[1][1], 4.0f);
    // Row 2 of a two-row image and a last column of 4 in a width of 4 are each one past the end.
    // Both are refused with -3.
    EXPECT_EQ(image.SetRowSpan(2, 0, 1, rates, heights), -3);
    EXPECT_EQ(image.SetRowSpan(0, 2, 4, rates, heights), -3);
}

TEST(FZImageRecord, CreateFromDibTakesTheBlueByte)
{
    FDib dib;
    ASSERT_EQ(dib.Create(3, 2, 1, 4), 0);
    dib.SetPaletteEntry(0, 0, 0, 0);
    dib.SetPaletteEntry(1, 9, 9, 200);
    // The third colour value is the blue one. Red and green differ from it in entries 1 and 2, so
    // taking the wrong byte would show in the heights.
    dib.SetPaletteEntry(2, 50, 60, 17);
    uchar* data = dib.GetData();
    const int stride = dib.GetStride();
    data[0] = 1;
    data[1] = 2;
    data[2] = 0;
    // The second row starts a stride after the first, not three bytes after it, because rows may
    // be padded.
    data[stride + 2] = 1;

    FZImage image;
    // The picture is converted in place, so the caller's bitmap has three bytes a pixel
    // afterwards. With a height range of 0 to 255 a blue byte of 200 becomes a height of 200.
    ASSERT_EQ(image.CreateFromDib(2, 3, dib, 0.0f, 255.0f, 4.0f), 0);
    EXPECT_EQ(dib.GetBytesPerPixel(), 3);
    EXPECT_EQ(image.GetZRows()[0][0], 200.0f);
    EXPECT_EQ(image.GetZRows()[0][1], 17.0f);
    EXPECT_EQ(image.GetZRows()[0][2], 0.0f);
    EXPECT_EQ(image.GetZRows()[1][2], 200.0f);
    EXPECT_EQ(Rate(image, 2, 1), 255);
    EXPECT_EQ(image.GetBaseZ(), 4.0f);
}

TEST(FZImageRecord, LineMarchFindsTheSurface)
{
    FZImage image = MakeImage({{255, 0}}, {{5.0f, 9.0f}});
    float x, y, z;
    // The line goes straight up through the covered pixel. The point returned is at or just under
    // the surface, at most 0.1 short of it, so the test allows no overshoot.
    ASSERT_EQ(image.FindHitAlongLine(0.5f, 0.5f, 0.0f, 0.0f, 0.0f, 0.0f, 10.0f, x, y, z), 1);
    EXPECT_NEAR(z, 5.0f, 0.1f);
    EXPECT_LE(z, 5.0f);
    // The second pixel has a height of 9 but no coverage, so the line passes through it without a
    // hit.
    EXPECT_EQ(image.FindHitAlongLine(1.5f, 0.5f, 0.0f, 0.0f, 0.0f, 0.0f, 10.0f, x, y, z), 0);
    // A range so high that the step vanishes ends instead of looping.
    EXPECT_EQ(image.FindHitAlongLine(1.5f, 0.5f, 0.0f, 0.0f, 0.0f, 0.0f, 1e20f, x, y, z), 0);
}

// ------------------------------------------------------------------------------------------
// Normals

FPackedNormal Packed(float x, float y, float z)
{
    // Expected normals go through the same packing as the image's own, so both sides share its
    // rounding and can be compared exactly.
    FPackedNormal n;
    PackNormal(x, y, z, n);
    return n;
}

// The image stores normals as three 16-bit values in a row for each pixel, so callers pass the row
// pointer plus 3 * x.
void ExpectNormal(const int16_t* n, const FPackedNormal& want, const char* where)
{
    EXPECT_EQ(n[0], want.x) << where;
    EXPECT_EQ(n[1], want.y) << where;
    EXPECT_EQ(n[2], want.z) << where;
}

TEST(FZImageNormals, FourNeighbourNormal)
{
    FZImage lone = MakeImage({{0, 0, 0}, {0, 255, 0}, {0, 0, 0}});
    FPackedNormal n;
    // With all neighbours uncovered there is no slope to measure, and the normal points straight
    // up at the full length of 30000.
    lone.NormalAt(1, 1, n);
    EXPECT_EQ(n.x, 0);
    EXPECT_EQ(n.y, 0);
    EXPECT_EQ(n.z, 30000);

    FZImage ramp = MakeSolid(3, 3, 255, 0.0f);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) ramp.GetZRows()[y][x] = static_cast<float>(x);
    ramp.NormalAt(1, 1, n);
    // The heights rise by 1 a pixel, which gives the direction (-1, 0, 1). Scaled to length 30000
    // that is 30000 / sqrt(2), or 21213, in each of the two components.
    EXPECT_EQ(n.x, -21213);
    EXPECT_EQ(n.y, 0);
    EXPECT_EQ(n.z, 21213);
    // A position outside the image is allowed and answers the upright normal.
    lone.NormalAt(-1, 7, n);
    EXPECT_EQ(n.z, 30000);
}

TEST(FZImageNormals, SobelNormalOfAPlaneHoldsUpToTheEdges)
{
    const struct {
        float a, b;
    } planes[] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {2.0f, -1.0f}, {-0.5f, 3.0f}};
    for (const auto& p : planes) {
        FZImage image = MakeSolid(5, 4, 128, 0.0f);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 5; ++x) image.GetZRows()[y][x] = p.a * x + p.b * y;
        ASSERT_EQ(image.ComputeNormals(), 0);
        // The plane z = a * x + b * y has the normal (-a, -b, 1). The coverage is the same 128
        // everywhere, so it must cancel out and not flatten the slope.
        const FPackedNormal want = Packed(-p.a, -p.b, 1.0f);
        // Along an edge the missing cells drop out symmetrically; only the corners lose a
        // balancing diagonal.
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 5; ++x) {
                const bool corner = (x == 0 || x == 4) && (y == 0 || y == 3);
                if (!corner) ExpectNormal(image.GetNormalRows()[y] + 3 * x, want, "plane");
            }
    }
    // Corner (0, 0) of z = x: sx = 3r, ax = 3r; sy = r (the diagonal), ay = 3r.
    FZImage ramp = MakeSolid(3, 3, 255, 0.0f);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) ramp.GetZRows()[y][x] = static_cast<float>(x);
    ASSERT_EQ(ramp.ComputeNormals(), 0);
    // At the corner the neighbours are 1 to the right, 0 below and 1 on the diagonal. Across, that
    // makes (2 * 1 + 1) / 3 = 1; down, (2 * 0 + 1) / 3, a false slope of one third that this test
    // pins.
    ExpectNormal(ramp.GetNormalRows()[0], Packed(-1.0f, -1.0f / 3.0f, 1.0f), "corner");
}

TEST(FZImageNormals, UncoveredNeighboursAreLeftOut)
{
    // A step down to uncovered pixels must not tilt the normal of the covered ones.
    FZImage image = MakeImage({{255, 255, 0}, {255, 255, 0}}, {{4, 4, 0}, {4, 4, 0}});
    ASSERT_EQ(image.ComputeNormals(), 0);
    // Pixel (1, 0) has height 4 and the hole beside it 0. Counting the hole as a neighbour would
    // tilt this normal.
    ExpectNormal(image.GetNormalRows()[0] + 3, Packed(0, 0, 1), "beside the hole");
}

TEST(FZImageNormals, NothingCoveredAllocatesAndReturnsZero)
{
    FZImage image = MakeSolid(3, 2, 0, 0.0f);
    // Having nothing covered is not an error. The rows are allocated all the same, so callers may
    // read normals after a 0 from an image with pixels; the empty image below also answers 0.
    EXPECT_EQ(image.ComputeNormals(), 0);
    EXPECT_NE(image.GetNormalRows(), nullptr);
    FZImage empty;
    EXPECT_EQ(empty.ComputeNormals(), 0);
}

TEST(FZImageNormals, AverageNormalWeighsByArea)
{
    FZImage image = MakeSolid(2, 1, 255, 0.0f);
    ASSERT_EQ(image.AllocateNormals(), 0);
    int16_t* row = image.GetNormalRows()[0];
    const int16_t values[6] = {30000, 0, 0, 0, 0, 30000};
    std::copy(values, values + 6, row);
    short out[3];
    // The box has its centre at (1, 0.5) and a side of 2, so it holds both pixels whole: one
    // normal along x and one upright. Their mean points halfway between, and is brought back to
    // full length.
    image.AverageNormal(1.0f, 0.5f, 2.0f, out);
    EXPECT_EQ(out[0], 21213);
    EXPECT_EQ(out[1], 0);
    EXPECT_EQ(out[2], 21213);
    // A box a quarter over the first pixel and wholly over the second.
    image.AverageNormal(1.25f, 0.5f, 1.5f, out);
    // A centre of 1.25 and a side of 1.5 span x from 0.5 to 2. That takes half of the first pixel
    // and all of the second, hence the weights 0.5 and 1.
    const FPackedNormal want = Packed(0.5f, 0.0f, 1.0f);
    EXPECT_EQ(out[0], want.x);
    EXPECT_EQ(out[2], want.z);
    // A box that touches no pixel has nothing to average and gives the upright normal.
    image.AverageNormal(50.0f, 50.0f, 2.0f, out);
    EXPECT_EQ(out[2], 30000);
}

// The grid of sub-sample normals that shading takes for a pixel, gathered at once, equals the
// normals averaged one by one: at the edges and corners, over gaps in the coverage, off the image,
// for every grid size and for boxes too wide to gather (which go one by one).
TEST(FZImageNormals, AverageNormalGridMatchesOneByOne)
{
    FZImage image = MakeSolid(9, 7, 255, 0.0f);
    ASSERT_EQ(image.AllocateNormals(), 0);
    unsigned state = 12345u;
    auto next = [&] {
        state = state * 1103515245u + 12345u;
        // The result lies between -30000 and 30000, the range of a packed component, and a fixed
        // start value makes each run use the same normals.
        return static_cast<int>((state >> 8) % 60001u) - 30000;
    };
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 9; ++x) {
            // Every fifth pixel is uncovered, with a normal that must not count.
            if ((x + 2 * y) % 5 == 0) image.GetRateRows()[y][x] = 0;
            int16_t* n = image.GetNormalRows()[y] + 3 * x;
            for (int k = 0; k < 3; ++k) n[k] = static_cast<int16_t>(next());
        }
    struct Case {
        float x, y;  // the pixel's corner; samples at (x + (b + 0.5) / n, y + (a + 0.5) / n)
        int n;
        float size;
    };
    const Case cases[] = {
        {4.0f, 3.0f, 3, 2.0f},   {0.0f, 0.0f, 3, 2.0f}, {8.0f, 6.0f, 3, 2.0f},
        {8.0f, 0.0f, 3, 2.0f},   {2.0f, 5.0f, 3, 1.0f}, {3.0f, 2.0f, 2, 2.0f},
        {5.0f, 4.0f, 1, 2.0f},   {1.0f, 1.0f, 4, 3.0f}, {4.0f, 3.0f, 3, 0.25f},
        {4.0f, 3.0f, 3, 9.0f},   {2.5f, 1.7f, 3, 2.0f}, {-3.0f, 2.0f, 3, 2.0f},
        {20.0f, 20.0f, 3, 2.0f}, {4.0f, 3.0f, 5, 2.0f},
    };
    for (const Case& c : cases) {
        // Five samples a side is the most any case uses, so these arrays and the 25 normals of the
        // grid must grow if a larger case is added.
        float xs[5], ys[5];
        for (int i = 0; i < c.n; ++i) {
            // Samples sit at the centres of the sub-cells. For pixel 4 and three samples they are
            // at about 4.17, 4.5 and 4.83.
            xs[i] = static_cast<float>(c.x + (i + 0.5) / c.n);
            ys[i] = static_cast<float>(c.y + (i + 0.5) / c.n);
        }
        FPackedNormal grid[25];
        image.AverageNormalGrid(xs, c.n, ys, c.n, c.size, grid);
        for (int a = 0; a < c.n; ++a)
            for (int b = 0; b < c.n; ++b) {
                FPackedNormal want;
                image.AverageNormal(xs[b], ys[a], c.size, want);
                // The grid runs along x first: a picks the sample's y and b its x. Mixing them up
                // would still pass where n is 1.
                const FPackedNormal& got = grid[a * c.n + b];
                EXPECT_TRUE(got.x == want.x && got.y == want.y && got.z == want.z)
                    << "pixel (" << c.x << ", " << c.y << ") n " << c.n << " size " << c.size
                    << " sample (" << a << ", " << b << ")";
            }
    }
}

// ------------------------------------------------------------------------------------------
// Smoothing and values

TEST(FZImageSmoothing, JaggiesKeepStraightEdgesAndSmoothStairs)
{
    FZImage straight = MakeImage({{255, 255, 255}, {255, 255, 255}, {0, 0, 0}, {0, 0, 0}});
    FZImage before = straight;
    ASSERT_EQ(straight.SmoothJaggies(), 0);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(Rate(straight, x, y), Rate(before, x, y));

    FZImage stairs = MakeImage({{255, 255, 0}, {255, 0, 0}, {0, 0, 0}});
    ASSERT_EQ(stairs.SmoothJaggies(), 0);
    // Three of the nine pixels around (1, 1) are covered, 3 * 255 = 765, and a ninth of that is
    // about 85. The expectation uses the same float factor and cut, so that rounding cannot set
    // them apart.
    EXPECT_EQ(Rate(stairs, 1, 1), static_cast<int>(765.0f * 0.11111111f));
    FZImage none;
    EXPECT_EQ(none.SmoothJaggies(), -11);
}

TEST(FZImageSmoothing, SmoothZKeepsApexAndFoot)
{
    FZImage cone = MakeSolid(5, 5, 255, 0.0f);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x)
            cone.GetZRows()[y][x] = 10.0f - 2.5f * std::max(std::abs(x - 2), std::abs(y - 2));
    ASSERT_EQ(cone.SmoothZ(1), 0);
    EXPECT_EQ(cone.GetZRows()[2][2], 10.0f);
    EXPECT_EQ(cone.GetZRows()[0][0], 5.0f);
    EXPECT_EQ(cone.GetZRows()[4][2], 5.0f);
    // The pixel at 7.5 has three neighbours at 5 and only one at 10, so smoothing pulls it down,
    // but not as far as the foot.
    EXPECT_LT(cone.GetZRows()[1][2], 7.5f);
    EXPECT_GT(cone.GetZRows()[1][2], 5.0f);
    FZImage empty;
    EXPECT_EQ(empty.SmoothZ(3), 0);
}

TEST(FZImageSmoothing, WeightedDirectionOnlyRaisesOrLowers)
{
    static const float kernel[9] = {1, 1, 1, 1, 1, 1, 1, 1, 1};
    const struct {
        int direction;
        float centre, corner;
    } cases[] = {{1, 2.0f, 2.0f}, {-1, 1.0f, 1.0f}, {0, 1.0f, 2.0f}};
    for (const auto& c : cases) {
        FZImage image = MakeSolid(3, 3, 255, 1.0f);
        image.GetZRows()[1][1] = 10.0f;
        ASSERT_EQ(image.SmoothZWeighted(1, c.direction, kernel, -100.0f, 100.0f, 0, 0), 0);
        // A spike of 10 stands on a plain of 1. Smoothing would lower the spike and raise its
        // surroundings: direction 1 permits only the raising, -1 only the lowering, and 0 both.
        EXPECT_EQ(image.GetZRows()[1][1] < 10.0f, c.direction != 1) << c.direction;
        EXPECT_EQ(image.GetZRows()[0][0] > 1.0f, c.direction != -1) << c.direction;
    }
}

TEST(FZImageSmoothing, BoxBlurSpreadsALonePixel)
{
    FZImage image = MakeSolid(5, 5, 0, 0.0f);
    image.GetRateRows()[2][2] = 255;
    ASSERT_EQ(image.BlurRateBox(1), 0);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x) {
            const bool near = std::abs(x - 2) <= 1 && std::abs(y - 2) <= 1;
            // The lone 255 is shared over nine pixels, and 28.3 is cut to 28. Pixels more than one
            // step away get nothing.
            EXPECT_EQ(Rate(image, x, y), near ? 28 : 0) << x << "," << y;
        }
    FZImage corner = MakeSolid(3, 3, 0, 0.0f);
    corner.GetRateRows()[0][0] = 255;
    ASSERT_EQ(corner.BlurRateBox(1), 0);
    EXPECT_EQ(Rate(corner, 2, 2), 0);
    EXPECT_GT(Rate(corner, 1, 1), 0);
    // Lowering only: uncovered pixels stay uncovered.
    FZImage lower = MakeSolid(5, 5, 0, 0.0f);
    lower.GetRateRows()[2][2] = 255;
    ASSERT_EQ(lower.BlurRateUniform(1, 1, 0), 0);
    EXPECT_EQ(Rate(lower, 2, 2), 28);
    // Only the covered pixel may change here: it drops to the same 28, while its neighbour stays
    // at 0 instead of taking a share.
    EXPECT_EQ(Rate(lower, 1, 2), 0);
}

TEST(FZImageValues, RateMapsTable)
{
    const struct {
        int op;  // 0 threshold, 1 remap
        float p, q;
        int in, out;
    } cases[] = {
        {0, 0.5f, 0, 126, 0},  {0, 0.5f, 0, 127, 255}, {0, 0.0f, 0, 0, 255},
        {1, 0.2f, 0.8f, 51, 0}, {1, 0.2f, 0.8f, 102, 85}, {1, 0.2f, 0.8f, 153, 170},
        {1, 0.2f, 0.8f, 204, 255}, {1, 0.5f, 0.5f, 128, 255}, {1, 0.5f, 0.5f, 127, 0},
    };
    for (const auto& c : cases) {
        FZImage image = MakeSolid(1, 1, c.in, 0.0f);
        if (c.op == 0)
            image.ThresholdRate(c.p);
        else
            image.RemapRateLevels(c.p, c.q);
        EXPECT_EQ(Rate(image, 0, 0), c.out) << c.op << " " << c.in;
    }
}

TEST(FZImageValues, ScalesAndCuts)
{
    FZImage image = MakeImage({{100, 0, 200}}, {{2, 3, 4}});
    image.ScaleRateAndZ(2.0f, 3.0f);
    EXPECT_EQ(Rate(image, 0, 0), 200);
    // 200 * 2 stops at 255. The middle pixel is uncovered, so its height stays 3 instead of
    // becoming 9.
    EXPECT_EQ(Rate(image, 2, 0), 255);
    EXPECT_EQ(image.GetZRows()[0][0], 6.0f);
    EXPECT_EQ(image.GetZRows()[0][1], 3.0f);
    // A negative factor ends at a rate of 0 and does not wrap around.
    image.ScaleRateAndZ(-1.0f, 1.0f);
    EXPECT_EQ(Rate(image, 0, 0), 0);

    FZImage cut = MakeImage({{255, 255, 255}}, {{1, 5, 9}});
    // The two ends of the range differ: a height below 2 clears the pixel's rate and height, while
    // one above 8 is lowered to 8 and stays covered.
    cut.CutZOutsideRange(2.0f, 8.0f, 1);
    EXPECT_EQ(Rate(cut, 0, 0), 0);
    EXPECT_EQ(cut.GetZRows()[0][0], 0.0f);
    EXPECT_EQ(cut.GetZRows()[0][2], 8.0f);
    EXPECT_EQ(Rate(cut, 2, 0), 255);

    FZImage weighted = MakeImage({{51, 0}}, {{0, 0}});
    // In this mode the added height is weighted by coverage: 51 / 255 is 0.2, so 10 adds 2, and an
    // uncovered pixel gets nothing.
    weighted.AddZ(10.0f, 1);
    EXPECT_FLOAT_EQ(weighted.GetZRows()[0][0], 2.0f);
    EXPECT_EQ(weighted.GetZRows()[0][1], 0.0f);
    weighted.InvertRate();
    EXPECT_EQ(Rate(weighted, 1, 0), 255);
    weighted.ReverseZ();
    EXPECT_FLOAT_EQ(weighted.GetZRows()[0][0], -2.0f);
    weighted.Flatten();
    EXPECT_EQ(weighted.GetZRows()[0][0], 0.0f);
}

TEST(FZImageValues, TerracesTable)
{
    const struct {
        // Two terraces over 0 to 10 are 5 high each. With slope 0.5 the lower half of a step is
        // flat and the upper half climbs the whole step: 4 gives (4 - 2.5) / 2.5 * 5 = 3. With
        // slope 0 the height 5 still belongs to the lower terrace. 11 lies outside the range and
        // is left alone.
        float slope, in, out;
    } cases[] = {{0.0f, 3, 0}, {0.0f, 5, 0}, {0.0f, 7, 5}, {0.5f, 2, 0}, {0.5f, 4, 3}, {0.5f, 9, 8},
                 {0.5f, 10, 10}, {0.0f, 11, 11}};
    for (const auto& c : cases) {
        FZImage image = MakeImage({{255}}, {{c.in}});
        ASSERT_EQ(image.TerraceZInRange(2.0f, c.slope, 0.0f, 10.0f), 0);
        EXPECT_FLOAT_EQ(image.GetZRows()[0][0], c.out) << c.slope << " " << c.in;
    }
    FZImage image = MakeImage({{255}}, {{3}});
    // A step count of 0, NaN or far beyond an int answers -4 before any height is changed.
    EXPECT_EQ(image.TerraceZInRange(0.0f, 0.0f, 0.0f, 10.0f), -4);
    EXPECT_EQ(image.TerraceZInRange(NAN, 0.0f, 0.0f, 10.0f), -4);
    EXPECT_EQ(image.TerraceZInRange(1e30f, 0.0f, 0.0f, 10.0f), -4);
    EXPECT_EQ(image.GetZRows()[0][0], 3.0f);
}

TEST(FZImageValues, MeanOverARectHalfOutside)
{
    FZImage image = MakeImage({{100, 100}, {100, 100}}, {{2, 4}, {2, 4}});
    float meanZ;
    uchar meanRate;
    // The rectangle covers 4 x 2 cells, half of them off the image. The rate is averaged over all
    // eight, 400 / 8 = 50, but the height only over the four that exist, 12 / 4 = 3.
    image.MeanZInRect(FRect{0, 0, 3, 1}, meanZ, meanRate);
    EXPECT_FLOAT_EQ(meanZ, 3.0f);
    EXPECT_EQ(meanRate, 50);
    // Left lies to the right of right here, so there are no cells, and both means are 0 rather
    // than the result of a division by 0.
    image.MeanZInRect(FRect{3, 0, 2, 1}, meanZ, meanRate);
    EXPECT_EQ(meanZ, 0.0f);
    EXPECT_EQ(meanRate, 0);
}

TEST(FZImageOutline, EdgeTests)
{
    FZImage image = MakeImage({{255, 255, 255, 0}, {255, 255, 255, 0}, {255, 255, 255, 0},
                               {0, 0, 0, 0}},
                              {{1, 1, 1, 9}, {1, 5, 1, 9}, {1, 1, 2, 9}, {9, 9, 9, -3}});
    // Pixel (0, 0) is covered and so are its neighbours inside the image. It is an edge because
    // the outside counts as uncovered.
    EXPECT_EQ(image.IsEdge(0, 0), 1);
    EXPECT_EQ(image.IsEdge(1, 1), 0);
    EXPECT_EQ(image.IsEdge(3, 3), 1);  // uncovered, diagonal to a covered pixel
    EXPECT_EQ(image.IsEdge(-1, 0), 0);
    EXPECT_EQ(image.IsEdgeAtLevel(1, 1, 254), 0);
    EXPECT_EQ(image.IsEdgeAtLevel(1, 1, 255), 0);
    float lo, hi;
    ASSERT_EQ(image.GetEdgeZRange(lo, hi), 0);
    // The lowest value comes from the uncovered corner pixel at (3, 3): edge pixels on the outer
    // side count too, unlike in GetZRange.
    EXPECT_EQ(lo, -3.0f);
    EXPECT_EQ(hi, 9.0f);
    FZImage blank = MakeSolid(3, 3, 0, 0.0f);
    EXPECT_EQ(blank.GetEdgeZRange(lo, hi), -11);
}

TEST(FZImageCuts, CutByPlaneLowersTheTop)
{
    FZImage image = MakeSolid(6, 6, 255, 0.0f);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x) image.GetZRows()[y][x] = 2.0f * x;
    ASSERT_EQ(image.CutByPlane(2.0f, 0.0f, 0.0f, 0), 0);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x) {
            // The highest point is 10, at column 5. A level plane 2 below it cuts at 8, so columns
            // 0 to 4 keep their heights and only the last is lowered.
            const float want = std::min(2.0f * x, 8.0f);
            EXPECT_NEAR(image.GetZRows()[y][x], want, 0.01f) << x << "," << y;
        }
    FZImage steep = MakeSolid(4, 4, 255, 3.0f);
    FRect all{0, 0, 3, 3};
    // At a tilt of 90 degrees the plane is vertical and gives no single height for a pixel, so the
    // heights must stay as they are.
    steep.CutByPlaneInRect(1.0f, 0.0f, -90.0f, 0, all);
    EXPECT_EQ(steep.GetZRows()[2][2], 3.0f);
}

TEST(FZImageCuts, PlaneClipClearsUncoveredAndAverages)
{
    FZImage image = MakeImage({{255, 0}}, {{10, 7}});
    FRect r{-5, -5, 5, 5};
    image.ClipZToPlaneEquation(0.0f, 0.0f, 1.0f, -4.0f, 0, r);  // z = 4
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.right, 1);
    EXPECT_NEAR(image.GetZRows()[0][0], 4.0f, 1e-5f);
    // The uncovered pixel is not cut to the plane: its leftover height of 7 is cleared to 0.
    EXPECT_EQ(image.GetZRows()[0][1], 0.0f);

    FZImage zeroNormal = MakeSolid(2, 2, 255, 5.0f);
    // A normal of length 0 describes no plane, so the call leaves the heights alone. The tilted
    // plane below, with both angles 0, is level at 2 and does cut the 5.
    zeroNormal.ClipZToPlane(FPoint3D(0, 0, 1), FPoint3D(0, 0, 0), 0);
    EXPECT_EQ(zeroNormal.GetZRows()[1][1], 5.0f);
    zeroNormal.ClipZToTiltedPlane(FPoint3D(0, 0, 2), 0.0f, 0.0f, 0);
    EXPECT_NEAR(zeroNormal.GetZRows()[1][1], 2.0f, 1e-3f);
}

TEST(FZImageCuts, ClampAtFraction)
{
    FZImage image = MakeImage({{255, 255, 255}}, {{0, 6, 10}});
    // Half of the highest height, 10, is 5. The 6 and the 10 come down to it, and the 0 below is
    // not raised.
    image.ClampZAtFraction(0.5f);
    EXPECT_EQ(image.GetZRows()[0][1], 5.0f);
    EXPECT_EQ(image.GetZRows()[0][2], 5.0f);
    EXPECT_EQ(image.GetZRows()[0][0], 0.0f);
    FZImage flat = MakeSolid(2, 2, 255, 0.0f);
    flat.ClampZAtFraction(0.5f);
    EXPECT_EQ(flat.GetZRows()[0][0], 0.0f);
    // The top is now 5, not the 10 it began with, so clamping 1 below it gives 4.
    image.ClampZBelowTop(1.0f);
    EXPECT_EQ(image.GetZRows()[0][2], 4.0f);
}

TEST(FZImageCuts, RotatePointTable)
{
    FZImage image = MakeSolid(8, 6, 0, 0.0f);
    const struct {
        float x, y, angle, cx, cy;
        int clamp;
        float outX, outY, tolerance;
    } cases[] = {
        {10, 5, 90, 5, 5, 0, 5, 0, 1e-3f},     {10, 5, 0, 5, 5, 0, 10, 5, 0},
        {5.05f, 5, 90, 5, 5, 0, 5.05f, 5, 0},  {10, 5, 90, 5, 5, 1, 5, 0, 1e-3f},
        {10, 5, 180, 5, 5, 1, 0, 5, 1e-3f},    {7, 3, 180, 5, 3, 1, 3, 3, 1e-3f},
        {10, 5, 0.0f, 5, 5, 1, 10, 5, 0},
    };
    for (const auto& c : cases) {
        float ox, oy;
        image.RotatePoint(c.x, c.y, c.angle, c.cx, c.cy, c.clamp, ox, oy);
        EXPECT_NEAR(ox, c.outX, c.tolerance) << c.x << " " << c.angle;
        EXPECT_NEAR(oy, c.outY, c.tolerance) << c.x << " " << c.angle;
    }
    float ox, oy;
    // Half a turn would put x at -10, which is clamped to 0.
    image.RotatePoint(20, 5, 180, 5, 5, 1, ox, oy);
    EXPECT_EQ(ox, 0.0f);
    image.RotatePoint(5, 5, 90, 5, 2, 1, ox, oy);
    // The quarter turn lands on x = 8, one past the last column. The clamp stops 0.01 short of the
    // width, so cutting to an int gives column 7.
    EXPECT_EQ(ox, static_cast<float>(8 - 0.01));
}

// ------------------------------------------------------------------------------------------
// Degenerate images

TEST(FZImageDegenerate, EmptyAndZeroSizedImagesAreSafe)
{
    // Kind 0 was never created, kind 1 has no rows and no columns, and kind 2 has five rows of
    // width 0. The last two are valid images, so their operations succeed with nothing to do.
    for (int kind = 0; kind < 3; ++kind) {
        FZImage image;
        if (kind == 1) {
            ASSERT_EQ(image.Create(0, 0, 0, 0, 0.0f), 0);
        } else if (kind == 2) {
            ASSERT_EQ(image.Create(0, 0, 0, 5, 0.0f), 0);
        }
        // Only the image that was never created answers -11, and only from the operations compared
        // with this value; the others answer 0 for it too.
        const int noRows = kind == 0 ? -11 : 0;
        EXPECT_EQ(image.ComputeNormals(), 0);
        EXPECT_EQ(image.SmoothJaggies(), noRows);
        EXPECT_EQ(image.SmoothZ(2), 0);
        EXPECT_EQ(image.BlurRateBox(2), noRows);
        EXPECT_EQ(image.Grow(1), noRows);
        EXPECT_EQ(image.Shrink(2), noRows);
        EXPECT_EQ(image.RoughenEdge(4, 1.0f), noRows);
        EXPECT_EQ(image.MakeOutlineBand(1, 1), noRows);
        EXPECT_EQ(image.TerraceZ(3.0f, 0.5f), 0);
        EXPECT_EQ(image.CutByPlane(1.0f, 0.0f, 0.0f, 0), 0);
        // The five row pointers match the height of kind 2. They may be null because a row of
        // width 0 has no element to write.
        float* rows[5] = {};
        EXPECT_EQ(image.DistanceField(1, rows, 10), noRows);
        EXPECT_EQ(image.DistanceField(0, rows, 10), noRows);
        EXPECT_EQ(image.DistanceOutside(rows, 10), noRows);
        FPackedNormal n;
        image.AverageNormal(0.0f, 0.0f, 3.0f, n);
        EXPECT_EQ(n.z, 30000);
        float meanZ;
        uchar meanRate;
        image.MeanZInRect(FRect{0, 0, 0, 0}, meanZ, meanRate);
        EXPECT_EQ(meanZ, 0.0f);
        // These three calls have no result to check; they need only return when there are no
        // pixels.
        image.ClampZAtFraction(0.5f);
        image.FillSolid(1.0f);
        image.Clear();
    }
    FZImage image = MakeSolid(2, 2, 255, 1.0f);
    // This image has pixels, so a missing output table is refused with -4 instead of being written
    // through.
    EXPECT_EQ(image.DistanceField(1, nullptr, 10), -4);
    static const float kernel[9] = {};
    EXPECT_EQ(image.SmoothZWeighted(1, 0, kernel, -10, 10, 0, 0), 0);
    EXPECT_EQ(image.GetZRows()[0][0], 1.0f);  // all weights 0: no division, nothing changes
}

}  // namespace
