#include "FZImage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "FDib.h"
#include "FPackedNormal.h"
#include "FRandom.h"
#include "RenderThreads.h"

namespace {

// An image from rows of rates (row 0 first) and an optional height per pixel.
FZImage MakeImage(const std::vector<std::vector<int>>& rates,
                  const std::vector<std::vector<float>>& heights = {})
{
    FZImage image;
    const int h = static_cast<int>(rates.size());
    const int w = h ? static_cast<int>(rates[0].size()) : 0;
    EXPECT_EQ(image.Create(0, 0, w, h, 0.0f), 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            image.GetRateRows()[y][x] = static_cast<uchar>(rates[y][x]);
            if (!heights.empty()) image.GetZRows()[y][x] = heights[y][x];
        }
    return image;
}

FZImage MakeSolid(int w, int h, int rate, float z)
{
    FZImage image;
    EXPECT_EQ(image.Create(0, 0, w, h, 0.0f), 0);
    image.FillRateValue(rate);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) image.GetZRows()[y][x] = z;
    return image;
}

int Rate(const FZImage& image, int x, int y)
{
    return image.GetRateRows()[y][x];
}

struct FloatTable {
    std::vector<float> data;
    std::vector<float*> rows;
    FloatTable(int w, int h) : data(static_cast<size_t>(w) * h, 12345.0f), rows(h)
    {
        for (int y = 0; y < h; ++y) rows[y] = data.data() + static_cast<size_t>(y) * w;
    }
    float** get() { return rows.data(); }
};

uint32_t FixedClock()
{
    return 777;
}

// ------------------------------------------------------------------------------------------
// Record

TEST(FZImageRecord, NewImageIsEmpty)
{
    FZImage image;
    int w = -1, h = -1;
    image.GetSize(w, h);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
    EXPECT_EQ(image.GetRateRows(), nullptr);
    FRect r{7, 7, 7, 7};
    EXPECT_EQ(image.GetBoundingRect(r), 0);
    EXPECT_EQ(r.left, 7);
    float lo, hi;
    EXPECT_EQ(image.GetZRange(lo, hi), -4);
}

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
    source = *&source;
    EXPECT_EQ(source.GetRateRows(), before);
    EXPECT_NE(source.GetNormalRows(), nullptr);
}

TEST(FZImageRecord, CopyRowsChecksSizes)
{
    FZImage a = MakeSolid(3, 2, 10, 1.0f);
    FZImage wider = MakeSolid(4, 2, 20, 2.0f);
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
    EXPECT_EQ(a.AddRate(MakeSolid(3, 2, 250, 0.0f)), 0);
    EXPECT_EQ(Rate(a, 0, 0), 255);
}

TEST(FZImageRecord, FillRateTable)
{
    const struct {
        float fraction;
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
    FRect r{2, 1, 9, 9};
    image.FillSolidInRect(6.0f, r);
    EXPECT_EQ(r.right, 3);
    EXPECT_EQ(r.bottom, 2);
    EXPECT_EQ(Rate(image, 3, 2), 255);
    EXPECT_EQ(image.GetZRows()[1][2], 6.0f);
    EXPECT_EQ(Rate(image, 1, 1), 0);
    FRect outside{10, 10, 12, 12};
    image.FillSolidInRect(1.0f, outside);
}

TEST(FZImageRecord, BoundsAndRangesOfCoveredPixels)
{
    FZImage image = MakeSolid(4, 3, 0, 5.0f);
    float lo, hi;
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
    EXPECT_EQ(image.GetMinZ(), 0.0f);
    FRect away{8, 8, 9, 9};
    EXPECT_EQ(image.GetZRangeInRect(lo, hi, away), -4);

    int first, last;
    EXPECT_EQ(image.GetRateRowExtent(1, first, last), 1);
    EXPECT_EQ(first, 2);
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
            float lo = 1.0f, hi = 0.0f;
            const int ranged = image.GetZRange(lo, hi);
            FRect box;
            const int bounded = image.GetBoundingRect(box);
            SetRenderThreadCount(0);
            EXPECT_EQ(ranged, 0);
            EXPECT_EQ(lo, 0.0f);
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
    FZImage image = MakeImage({{0, 0, 0, 0, 0}, {0, 0, 5, 0, 0}, {0, 0, 0, 0, 0}});
    EXPECT_EQ(image.CountEmptyRowsAtStart(), 1);
    EXPECT_EQ(image.CountEmptyRowsAtEnd(), 1);
    EXPECT_EQ(image.CountEmptyColumnsAtStart(), 2);
    EXPECT_EQ(image.CountEmptyColumnsAtEnd(), 2);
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
    EXPECT_EQ(blank.CountEmptyRowsAtStart(), 2);
    EXPECT_EQ(blank.CountEmptyColumnsAtEnd(), 3);
}

TEST(FZImageRecord, SetRowSpanRefusesSpansOutsideTheRow)
{
    FZImage image = MakeSolid(4, 2, 0, 0.0f);
    const uchar rates[3] = {1, 2, 3};
    const float heights[3] = {4, 5, 6};
    EXPECT_EQ(image.SetRowSpan(1, 1, 3, rates, heights), 0);
    EXPECT_EQ(Rate(image, 3, 1), 3);
    EXPECT_EQ(image.GetZRows()[1][1], 4.0f);
    EXPECT_EQ(image.SetRowSpan(2, 0, 1, rates, heights), -3);
    EXPECT_EQ(image.SetRowSpan(0, 2, 4, rates, heights), -3);
}

TEST(FZImageRecord, CreateFromDibTakesTheBlueByte)
{
    FDib dib;
    ASSERT_EQ(dib.Create(3, 2, 1, 4), 0);
    dib.SetPaletteEntry(0, 0, 0, 0);
    dib.SetPaletteEntry(1, 9, 9, 200);
    dib.SetPaletteEntry(2, 50, 60, 17);
    uchar* data = dib.GetData();
    const int stride = dib.GetStride();
    data[0] = 1;
    data[1] = 2;
    data[2] = 0;
    data[stride + 2] = 1;

    FZImage image;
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
    ASSERT_EQ(image.FindHitAlongLine(0.5f, 0.5f, 0.0f, 0.0f, 0.0f, 0.0f, 10.0f, x, y, z), 1);
    EXPECT_NEAR(z, 5.0f, 0.1f);
    EXPECT_LE(z, 5.0f);
    EXPECT_EQ(image.FindHitAlongLine(1.5f, 0.5f, 0.0f, 0.0f, 0.0f, 0.0f, 10.0f, x, y, z), 0);
    // A range so high that the step vanishes ends instead of looping.
    EXPECT_EQ(image.FindHitAlongLine(1.5f, 0.5f, 0.0f, 0.0f, 0.0f, 0.0f, 1e20f, x, y, z), 0);
}

// ------------------------------------------------------------------------------------------
// Normals

FPackedNormal Packed(float x, float y, float z)
{
    FPackedNormal n;
    PackNormal(x, y, z, n);
    return n;
}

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
    lone.NormalAt(1, 1, n);
    EXPECT_EQ(n.x, 0);
    EXPECT_EQ(n.y, 0);
    EXPECT_EQ(n.z, 30000);

    FZImage ramp = MakeSolid(3, 3, 255, 0.0f);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) ramp.GetZRows()[y][x] = static_cast<float>(x);
    ramp.NormalAt(1, 1, n);
    EXPECT_EQ(n.x, -21213);
    EXPECT_EQ(n.y, 0);
    EXPECT_EQ(n.z, 21213);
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
    ExpectNormal(ramp.GetNormalRows()[0], Packed(-1.0f, -1.0f / 3.0f, 1.0f), "corner");
}

TEST(FZImageNormals, UncoveredNeighboursAreLeftOut)
{
    // A step down to uncovered pixels must not tilt the normal of the covered ones.
    FZImage image = MakeImage({{255, 255, 0}, {255, 255, 0}}, {{4, 4, 0}, {4, 4, 0}});
    ASSERT_EQ(image.ComputeNormals(), 0);
    ExpectNormal(image.GetNormalRows()[0] + 3, Packed(0, 0, 1), "beside the hole");
}

TEST(FZImageNormals, NothingCoveredAllocatesAndReturnsZero)
{
    FZImage image = MakeSolid(3, 2, 0, 0.0f);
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
    image.AverageNormal(1.0f, 0.5f, 2.0f, out);
    EXPECT_EQ(out[0], 21213);
    EXPECT_EQ(out[1], 0);
    EXPECT_EQ(out[2], 21213);
    // A box a quarter over the first pixel and wholly over the second.
    image.AverageNormal(1.25f, 0.5f, 1.5f, out);
    const FPackedNormal want = Packed(0.5f, 0.0f, 1.0f);
    EXPECT_EQ(out[0], want.x);
    EXPECT_EQ(out[2], want.z);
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
        float xs[5], ys[5];
        for (int i = 0; i < c.n; ++i) {
            xs[i] = static_cast<float>(c.x + (i + 0.5) / c.n);
            ys[i] = static_cast<float>(c.y + (i + 0.5) / c.n);
        }
        FPackedNormal grid[25];
        image.AverageNormalGrid(xs, c.n, ys, c.n, c.size, grid);
        for (int a = 0; a < c.n; ++a)
            for (int b = 0; b < c.n; ++b) {
                FPackedNormal want;
                image.AverageNormal(xs[b], ys[a], c.size, want);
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
    EXPECT_EQ(Rate(image, 2, 0), 255);
    EXPECT_EQ(image.GetZRows()[0][0], 6.0f);
    EXPECT_EQ(image.GetZRows()[0][1], 3.0f);
    image.ScaleRateAndZ(-1.0f, 1.0f);
    EXPECT_EQ(Rate(image, 0, 0), 0);

    FZImage cut = MakeImage({{255, 255, 255}}, {{1, 5, 9}});
    cut.CutZOutsideRange(2.0f, 8.0f, 1);
    EXPECT_EQ(Rate(cut, 0, 0), 0);
    EXPECT_EQ(cut.GetZRows()[0][0], 0.0f);
    EXPECT_EQ(cut.GetZRows()[0][2], 8.0f);
    EXPECT_EQ(Rate(cut, 2, 0), 255);

    FZImage weighted = MakeImage({{51, 0}}, {{0, 0}});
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
        float slope, in, out;
    } cases[] = {{0.0f, 3, 0}, {0.0f, 5, 0}, {0.0f, 7, 5}, {0.5f, 2, 0}, {0.5f, 4, 3}, {0.5f, 9, 8},
                 {0.5f, 10, 10}, {0.0f, 11, 11}};
    for (const auto& c : cases) {
        FZImage image = MakeImage({{255}}, {{c.in}});
        ASSERT_EQ(image.TerraceZInRange(2.0f, c.slope, 0.0f, 10.0f), 0);
        EXPECT_FLOAT_EQ(image.GetZRows()[0][0], c.out) << c.slope << " " << c.in;
    }
    FZImage image = MakeImage({{255}}, {{3}});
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
    image.MeanZInRect(FRect{0, 0, 3, 1}, meanZ, meanRate);
    EXPECT_FLOAT_EQ(meanZ, 3.0f);
    EXPECT_EQ(meanRate, 50);
    image.MeanZInRect(FRect{3, 0, 2, 1}, meanZ, meanRate);
    EXPECT_EQ(meanZ, 0.0f);
    EXPECT_EQ(meanRate, 0);
}

// ------------------------------------------------------------------------------------------
// Outline

struct FeatherCase {
    const char* name;
    float a, b;
    int passes;
};

TEST(FZImageOutline, FeatherRefusesNoStepOrNoPass)
{
    const FeatherCase cases[] = {{"zero step", 0, 0, 1}, {"no pass", 0.125f, 0.125f, 0}};
    for (const auto& c : cases) {
        FZImage image = MakeImage({{0, 255, 0}});
        EXPECT_EQ(image.Feather(c.a, c.b, c.passes), -4) << c.name;
        EXPECT_EQ(Rate(image, 0, 0), 0) << c.name;
        EXPECT_EQ(Rate(image, 1, 0), 255) << c.name;
    }
}

TEST(FZImageOutline, GrowAndShrinkALonePixel)
{
    FZImage grown = MakeSolid(5, 5, 0, 3.0f);
    grown.GetRateRows()[2][2] = 255;
    ASSERT_EQ(grown.Grow(1), 0);
    EXPECT_EQ(Rate(grown, 2, 2), 255);
    EXPECT_EQ(Rate(grown, 1, 2), 31);
    EXPECT_EQ(Rate(grown, 2, 3), 31);
    EXPECT_EQ(Rate(grown, 1, 1), 24);
    EXPECT_EQ(Rate(grown, 3, 3), 24);
    EXPECT_EQ(Rate(grown, 0, 0), 0);
    EXPECT_EQ(grown.GetZRows()[2][1], 3.0f);  // newly covered keeps its height
    EXPECT_EQ(grown.GetZRows()[0][0], 0.0f);  // still uncovered is cleared

    FZImage shrunk = MakeSolid(5, 5, 0, 3.0f);
    shrunk.GetRateRows()[2][2] = 255;
    ASSERT_EQ(shrunk.Shrink(1), 0);
    EXPECT_EQ(Rate(shrunk, 2, 2), 31);
    EXPECT_EQ(shrunk.GetZRows()[2][2], 3.0f);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x)
            if (x != 2 || y != 2) {
                EXPECT_EQ(Rate(shrunk, x, y), 0);
                EXPECT_EQ(shrunk.GetZRows()[y][x], 0.0f);
            }
}

TEST(FZImageOutline, FeatherAtTheImageCorner)
{
    FZImage image = MakeSolid(3, 3, 0, 0.0f);
    image.GetRateRows()[0][0] = 255;
    ASSERT_EQ(image.Grow(1), 0);
    EXPECT_EQ(Rate(image, 1, 0), 31);
    EXPECT_EQ(Rate(image, 0, 1), 31);
    EXPECT_EQ(Rate(image, 1, 1), 24);
    EXPECT_EQ(Rate(image, 2, 2), 0);
    // A solid image loses its border under shrinking (outside counts as uncovered) but keeps
    // its interior.
    FZImage solid = MakeSolid(5, 5, 255, 1.0f);
    ASSERT_EQ(solid.Shrink(1), 0);
    EXPECT_EQ(Rate(solid, 2, 2), 255);
    EXPECT_LT(Rate(solid, 0, 2), 255);
    EXPECT_LT(Rate(solid, 0, 0), Rate(solid, 0, 2));
}

TEST(FZImageOutline, RandomFeatherIsRepeatableUnderAFixedClock)
{
    const RandomClockSource old = SetRandomClockSource(FixedClock);
    FZImage a = MakeSolid(12, 12, 0, 0.0f);
    FRect block{3, 3, 8, 8};
    a.FillSolidInRect(1.0f, block);
    FZImage b = a;
    ASSERT_EQ(a.RoughenEdge(1, 1.0f), 0);
    ASSERT_EQ(b.RoughenEdge(1, 1.0f), 0);
    FZImage c = MakeSolid(12, 12, 0, 0.0f);
    FRect block2{3, 3, 8, 8};
    c.FillSolidInRect(1.0f, block2);
    FZImage d = c;
    ASSERT_EQ(c.RoughenEdge(4, 2.0f), 0);
    ASSERT_EQ(d.RoughenEdge(4, 2.0f), 0);
    SetRandomClockSource(old);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x) {
            EXPECT_EQ(Rate(a, x, y), Rate(b, x, y));
            EXPECT_EQ(Rate(c, x, y), Rate(d, x, y));
            EXPECT_FALSE(std::isnan(c.GetZRows()[y][x]));
        }
    EXPECT_EQ(Rate(c, 5, 5), 255);
    EXPECT_EQ(c.RoughenEdge(3, 0.0f), -4);
}

TEST(FZImageOutline, OutlineBand)
{
    FZImage image = MakeSolid(9, 9, 0, 0.0f);
    FRect block{3, 3, 5, 5};
    image.FillSolidInRect(2.0f, block);
    FZImage same = image;
    EXPECT_EQ(same.MakeOutlineBand(0, 0), 0);
    EXPECT_EQ(Rate(same, 4, 4), 255);

    FZImage grown = image;
    ASSERT_EQ(grown.Grow(2), 0);
    ASSERT_EQ(image.MakeOutlineBand(0, 2), 0);
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x) {
            const bool inside = x >= 3 && x <= 5 && y >= 3 && y <= 5;
            EXPECT_EQ(Rate(image, x, y), inside ? 0 : Rate(grown, x, y)) << x << "," << y;
        }
    EXPECT_GT(Rate(image, 2, 4), 0);
    EXPECT_EQ(image.GetZRows()[4][4], 2.0f);
}

// A width typed far beyond the part: the passes end once they stop changing it, with what any
// larger count gives. On a 9 x 7 part covered in its middle at height 2, shrinking ends with
// nothing covered (and no heights left), growing with the whole canvas covered, a band that wide
// with the whole canvas, and a blur that may only lower the coverage with nothing covered (the
// blur leaves heights alone). A hundred passes are far more than a part this small takes before
// it stops changing.
TEST(FZImageOutline, APassCountFarBeyondThePartEndsWithWhatAnyLargerCountGives)
{
    struct Case {
        const char* name;
        int (*run)(FZImage& image, int passes);
        int rate;      // of every pixel at the end
        float coverZ;  // the height at the end where the part was first covered
    };
    const Case cases[] = {
        {"shrink", [](FZImage& image, int passes) { return image.Shrink(passes); }, 0, 0.0f},
        {"grow", [](FZImage& image, int passes) { return image.Grow(passes); }, 255, 2.0f},
        {"band", [](FZImage& image, int passes) { return image.MakeOutlineBand(passes, passes); },
         255, 2.0f},
        {"blur inward",
         [](FZImage& image, int passes) { return image.BlurRateUniform(passes, 1, 0); }, 0, 2.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FZImage image = MakeSolid(9, 7, 0, 0.0f);
        FRect cover{2, 2, 6, 4};
        image.FillSolidInRect(2.0f, cover);
        FZImage bound = image;
        ASSERT_EQ(c.run(image, 2147483647), 0);
        ASSERT_EQ(c.run(bound, 100), 0);
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 9; ++x) {
                const bool covered = x >= 2 && x <= 6 && y >= 2 && y <= 4;
                const float z = image.GetZRows()[y][x];
                EXPECT_EQ(Rate(image, x, y), c.rate) << x << "," << y;
                EXPECT_EQ(z, covered ? c.coverZ : 0.0f) << x << "," << y;
                EXPECT_EQ(Rate(bound, x, y), c.rate) << x << "," << y;
                EXPECT_EQ(bound.GetZRows()[y][x], z) << x << "," << y;
            }
    }
}

// The exact distance as the sweeps of the relaxation describe it, one full pass per ring.
void ReferenceExactDistance(const FZImage& image, std::vector<float>& out, int maxDistance)
{
    int w, h;
    image.GetSize(w, h);
    out.assign(static_cast<size_t>(w) * h, 0.0f);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) out[y * w + x] = image.GetRateRows()[y][x] ? -1.0f : 0.0f;
    for (int sweep = 0; sweep < maxDistance; ++sweep) {
        const std::vector<float> scratch = out;
        bool changed = false;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                if (!(scratch[y * w + x] < 0.0f)) continue;
                const float r = static_cast<float>(image.GetRateRows()[y][x] / 255.0);
                float best = 1e10f;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        if (!dx && !dy) continue;
                        const int xx = x + dx, yy = y + dy;
                        float offer;
                        if (xx < 0 || yy < 0 || xx >= w || yy >= h)
                            offer = r * 0.5f;
                        else if (scratch[yy * w + xx] >= 0.0f)
                            offer = scratch[yy * w + xx] + r;
                        else
                            continue;
                        best = std::min(best, offer);
                    }
                if (best < 1e10f) {
                    out[y * w + x] = best;
                    changed = true;
                }
            }
        if (!changed) break;
    }
    for (float& v : out)
        if (v < 0.0f) v = static_cast<float>(maxDistance);
}

TEST(FZImageDistance, ExactOnASolidSquare)
{
    FZImage image = MakeSolid(5, 5, 255, 0.0f);
    FloatTable out(5, 5);
    ASSERT_EQ(image.DistanceField(1, out.get(), 100000), 0);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x) {
            const int ring = std::min(std::min(x, y), std::min(4 - x, 4 - y));
            EXPECT_FLOAT_EQ(out.get()[y][x], 0.5f + ring) << x << "," << y;
        }
}

TEST(FZImageDistance, ExactMatchesTheSweepsOnVariedShapes)
{
    const struct {
        const char* name;
        int w, h, maxDistance;
        uint32_t seed;
    } cases[] = {{"blobs", 23, 17, 100000, 1}, {"thin", 40, 3, 100000, 2},
                 {"limited", 30, 30, 2, 3},   {"column", 1, 9, 100000, 4},
                 {"no sweeps", 6, 6, 0, 5}};
    for (const auto& c : cases) {
        FZImage image = MakeSolid(c.w, c.h, 0, 0.0f);
        uint32_t s = c.seed;
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) {
                s = s * 1103515245u + 12345u;
                const int v = (s >> 16) % 10;
                // Mostly covered with some holes and partial rates.
                image.GetRateRows()[y][x] = static_cast<uchar>(v == 0 ? 0 : v < 3 ? 37 * v : 255);
            }
        FloatTable out(c.w, c.h);
        ASSERT_EQ(image.DistanceField(1, out.get(), c.maxDistance), 0) << c.name;
        std::vector<float> want;
        ReferenceExactDistance(image, want, c.maxDistance);
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x)
                ASSERT_EQ(out.get()[y][x], want[y * c.w + x]) << c.name << " " << x << "," << y;
    }
}

TEST(FZImageDistance, ApproximateMatchesSuccessiveShrinks)
{
    FZImage image = MakeSolid(14, 11, 0, 0.0f);
    FRect block{2, 2, 10, 8};
    image.FillSolidInRect(1.0f, block);
    image.GetRateRows()[5][1] = 120;
    image.GetRateRows()[0][13] = 255;

    FloatTable out(14, 11);
    ASSERT_EQ(image.DistanceField(0, out.get(), 100000), 0);

    FZImage copy = image;
    std::vector<float> want(14 * 11);
    for (int y = 0; y < 11; ++y)
        for (int x = 0; x < 14; ++x) want[y * 14 + x] = image.GetRateRows()[y][x] ? 0.0f : -1.0f;
    for (;;) {
        ASSERT_EQ(copy.Shrink(1), 0);
        bool any = false;
        for (int y = 0; y < 11; ++y)
            for (int x = 0; x < 14; ++x) {
                const uchar r = copy.GetRateRows()[y][x];
                if (!r) continue;
                any = true;
                want[y * 14 + x] += static_cast<float>(static_cast<float>(r) * 0.54f / 255.0);
            }
        if (!any) break;
    }
    for (int y = 0; y < 11; ++y)
        for (int x = 0; x < 14; ++x) ASSERT_EQ(out.get()[y][x], want[y * 14 + x]) << x << "," << y;
    EXPECT_GT(out.get()[5][6], out.get()[5][3]);

    FloatTable none(14, 11);
    ASSERT_EQ(image.DistanceField(0, none.get(), 0), 0);
    EXPECT_EQ(none.get()[5][5], 0.0f);
    EXPECT_EQ(none.get()[0][0], -1.0f);
}

TEST(FZImageDistance, OutsideGrowsFromTheShape)
{
    FZImage image = MakeSolid(9, 9, 0, 0.0f);
    image.GetRateRows()[4][4] = 255;
    FloatTable out(9, 9);
    ASSERT_EQ(image.DistanceOutside(out.get(), 100000), 0);
    EXPECT_EQ(out.get()[4][4], -2.0f);
    EXPECT_LT(out.get()[4][5], out.get()[4][6]);
    EXPECT_LT(out.get()[4][6], out.get()[4][8]);
    EXPECT_LT(out.get()[4][5], out.get()[5][5]);
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x) EXPECT_TRUE(std::isfinite(out.get()[y][x]));

    FZImage empty = MakeSolid(4, 4, 0, 0.0f);
    FloatTable never(4, 4);
    ASSERT_EQ(empty.DistanceOutside(never.get(), 100000), 0);
    EXPECT_EQ(never.get()[2][2], -1.0f);
}

TEST(FZImageOutline, EdgeTests)
{
    FZImage image = MakeImage({{255, 255, 255, 0}, {255, 255, 255, 0}, {255, 255, 255, 0},
                               {0, 0, 0, 0}},
                              {{1, 1, 1, 9}, {1, 5, 1, 9}, {1, 1, 2, 9}, {9, 9, 9, -3}});
    EXPECT_EQ(image.IsEdge(0, 0), 1);
    EXPECT_EQ(image.IsEdge(1, 1), 0);
    EXPECT_EQ(image.IsEdge(3, 3), 1);  // uncovered, diagonal to a covered pixel
    EXPECT_EQ(image.IsEdge(-1, 0), 0);
    EXPECT_EQ(image.IsEdgeAtLevel(1, 1, 254), 0);
    EXPECT_EQ(image.IsEdgeAtLevel(1, 1, 255), 0);
    float lo, hi;
    ASSERT_EQ(image.GetEdgeZRange(lo, hi), 0);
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
            const float want = std::min(2.0f * x, 8.0f);
            EXPECT_NEAR(image.GetZRows()[y][x], want, 0.01f) << x << "," << y;
        }
    FZImage steep = MakeSolid(4, 4, 255, 3.0f);
    FRect all{0, 0, 3, 3};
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
    EXPECT_EQ(image.GetZRows()[0][1], 0.0f);

    FZImage zeroNormal = MakeSolid(2, 2, 255, 5.0f);
    zeroNormal.ClipZToPlane(FPoint3D(0, 0, 1), FPoint3D(0, 0, 0), 0);
    EXPECT_EQ(zeroNormal.GetZRows()[1][1], 5.0f);
    zeroNormal.ClipZToTiltedPlane(FPoint3D(0, 0, 2), 0.0f, 0.0f, 0);
    EXPECT_NEAR(zeroNormal.GetZRows()[1][1], 2.0f, 1e-3f);
}

TEST(FZImageCuts, ClampAtFraction)
{
    FZImage image = MakeImage({{255, 255, 255}}, {{0, 6, 10}});
    image.ClampZAtFraction(0.5f);
    EXPECT_EQ(image.GetZRows()[0][1], 5.0f);
    EXPECT_EQ(image.GetZRows()[0][2], 5.0f);
    EXPECT_EQ(image.GetZRows()[0][0], 0.0f);
    FZImage flat = MakeSolid(2, 2, 255, 0.0f);
    flat.ClampZAtFraction(0.5f);
    EXPECT_EQ(flat.GetZRows()[0][0], 0.0f);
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
    image.RotatePoint(20, 5, 180, 5, 5, 1, ox, oy);
    EXPECT_EQ(ox, 0.0f);
    image.RotatePoint(5, 5, 90, 5, 2, 1, ox, oy);
    EXPECT_EQ(ox, static_cast<float>(8 - 0.01));
}

// ------------------------------------------------------------------------------------------
// Degenerate images

TEST(FZImageDegenerate, EmptyAndZeroSizedImagesAreSafe)
{
    for (int kind = 0; kind < 3; ++kind) {
        FZImage image;
        if (kind == 1) {
            ASSERT_EQ(image.Create(0, 0, 0, 0, 0.0f), 0);
        } else if (kind == 2) {
            ASSERT_EQ(image.Create(0, 0, 0, 5, 0.0f), 0);
        }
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
        image.ClampZAtFraction(0.5f);
        image.FillSolid(1.0f);
        image.Clear();
    }
    FZImage image = MakeSolid(2, 2, 255, 1.0f);
    EXPECT_EQ(image.DistanceField(1, nullptr, 10), -4);
    static const float kernel[9] = {};
    EXPECT_EQ(image.SmoothZWeighted(1, 0, kernel, -10, 10, 0, 0), 0);
    EXPECT_EQ(image.GetZRows()[0][0], 1.0f);  // all weights 0: no division, nothing changes
}

}  // namespace
