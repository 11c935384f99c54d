#include "CountedRows.h"
#include "FDib.h"
#include "FZMapping.h"
#include "FZPart.h"
#include "HookTurns.h"
#include "WorkCount.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// A picture whose pixel (i, j) has the colour (10 + i, 20 + j, 30 + 10 i + j).
FDib MakePicture(int w, int h)
{
    FDib picture;
    EXPECT_EQ(picture.Create(w, h, 3, 0), 0);
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            uchar* p = picture.GetData() + static_cast<size_t>(picture.GetStride()) * j + 3 * i;
            p[2] = static_cast<uchar>(10 + i);
            p[1] = static_cast<uchar>(20 + j);
            p[0] = static_cast<uchar>(30 + 10 * i + j);
        }
    return picture;
}

// The picture column and row a target pixel took its colour from; -1 for black.
std::pair<int, int> SourceOf(const uchar* c)
{
    if (c[0] == 0 && c[1] == 0 && c[2] == 0) return {-1, -1};
    return {c[0] - 10, c[1] - 20};
}

struct Target {
    int w, h;
    std::vector<uchar> colours;
    std::vector<float> coverage;
    std::vector<uchar*> colourRows;
    std::vector<float*> coverageRows;

    Target(int width, int height)
        : w(width), h(height), colours(size_t(width) * height * 3, 0xEE),
          coverage(size_t(width) * height, -1.0f), colourRows(height), coverageRows(height)
    {
        for (int y = 0; y < h; ++y) {
            colourRows[y] = colours.data() + size_t(y) * w * 3;
            coverageRows[y] = coverage.data() + size_t(y) * w;
        }
    }
    int Map(const FZMapping& m) { return m.Map(w, h, colourRows.data(), coverageRows.data()); }
    const uchar* At(int x, int y) const { return colourRows[y] + 3 * x; }
};

TEST(FZMappingTest, DefaultsAndDeepCopies)
{
    FZMapping m;
    EXPECT_EQ(m.GetImage(), nullptr);
    EXPECT_EQ(m.GetRepeat(), 1);
    EXPECT_EQ(m.GetSeamless(), 0);
    EXPECT_EQ(m.GetFit(), 0);
    EXPECT_EQ(m.GetScale(), 1.0f);
    EXPECT_EQ(m.GetAngle(), 0.0f);
    EXPECT_EQ(m.GetSmoothing(), 0);

    FDib palettised;
    ASSERT_EQ(palettised.Create(3, 2, 1, 2), 0);
    palettised.SetPaletteEntry(1, 200, 100, 50);
    std::memset(palettised.GetData(), 1, palettised.GetDataSize());
    ASSERT_EQ(m.SetImage(palettised), 0);
    ASSERT_NE(m.GetImage(), nullptr);
    EXPECT_EQ(m.GetImage()->GetBytesPerPixel(), 3);
    m.SetScale(0.5f);
    m.SetAngle(30.0f);
    m.SetSeamless(1);

    FZMapping copy;
    copy = m;
    ASSERT_NE(copy.GetImage(), nullptr);
    EXPECT_NE(copy.GetImage(), m.GetImage());
    EXPECT_EQ(copy.GetScale(), 0.5f);
    EXPECT_EQ(copy.GetAngle(), 30.0f);
    EXPECT_EQ(copy.GetSeamless(), 1);
    uchar r, g, b;
    copy.GetImage()->GetPixel(2, 1, &r, &g, &b);
    EXPECT_EQ(r, 200);
    EXPECT_EQ(b, 50);
    copy = copy;
    EXPECT_NE(copy.GetImage(), nullptr);
    FZMapping empty;
    copy = empty;
    EXPECT_EQ(copy.GetImage(), nullptr);
}

TEST(FZMappingTest, MappingWithoutOrWithAnEmptyPictureIsNoData)
{
    FZMapping m;
    Target t(4, 4);
    EXPECT_EQ(t.Map(m), -11);
    FDib nothing;
    ASSERT_EQ(m.SetImage(nothing), 0);
    EXPECT_EQ(t.Map(m), -11);
    FZPart part;
    ASSERT_EQ(part.Create(0, 0, 4, 4, 0.0f), 0);
    EXPECT_EQ(part.ApplyMapping(FRect{0, 0, 3, 3}, m), -11);
}

struct TwoByTwoCase {
    int repeat, seamless;
    // Picture column (and, the same way, row) read by target columns 0..3; -1 for none.
    int source[4];
};

class TwoByTwoOnFourByFour : public testing::TestWithParam<TwoByTwoCase> {};

TEST_P(TwoByTwoOnFourByFour, CentresThePictureAndTilesAsAsked)
{
    const TwoByTwoCase c = GetParam();
    FZMapping m;
    ASSERT_EQ(m.SetImage(MakePicture(2, 2)), 0);
    m.SetRepeat(c.repeat);
    m.SetSeamless(c.seamless);
    m.SetSmoothing(1);  // scale 1 and angle 0: still one sample per pixel
    FZPart part;
    ASSERT_EQ(part.Create(0, 0, 4, 4, 0.0f), 0);
    part.GetRateRows()[0][0] = 255;
    ASSERT_EQ(part.ApplyMapping(FRect{0, 0, 3, 3}, m), 0);
    Target t(4, 4);
    ASSERT_EQ(t.Map(m), 0);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            SCOPED_TRACE(testing::Message() << "target " << x << "," << y);
            const int sx = c.source[x], sy = c.source[y];
            const auto got = SourceOf(part.GetColorRows()[y] + 3 * x);
            if (sx < 0 || sy < 0) {
                EXPECT_EQ(got.first, -1);
                EXPECT_EQ(t.coverageRows[y][x], 0.0f);
            } else {
                EXPECT_EQ(got.first, sx);
                EXPECT_EQ(got.second, sy);
                EXPECT_EQ(t.coverageRows[y][x], 1.0f);
            }
            EXPECT_EQ(std::memcmp(t.At(x, y), part.GetColorRows()[y] + 3 * x, 3), 0);
        }
}

INSTANTIATE_TEST_SUITE_P(Repeat, TwoByTwoOnFourByFour,
                         testing::Values(TwoByTwoCase{0, 0, {0, 0, 1, -1}},
                                         TwoByTwoCase{1, 0, {0, 0, 1, 0}},
                                         TwoByTwoCase{1, 1, {0, 0, 1, 1}}));

TEST(FZMappingTest, PlainRepeatWrapsOneColumnFurtherLeft)
{
    FZMapping m;
    ASSERT_EQ(m.SetImage(MakePicture(3, 1)), 0);
    Target t(9, 1);
    ASSERT_EQ(t.Map(m), 0);
    // Target x reads picture x - 3 + 0.5 truncated toward zero.
    const int expected[9] = {1, 2, 0, 0, 1, 2, 0, 1, 2};
    for (int x = 0; x < 9; ++x) EXPECT_EQ(SourceOf(t.At(x, 0)).first, expected[x]) << x;
    // Seamless: ix = -1 reads column 1 and ix = iw reads column iw - 1.
    m.SetSeamless(1);
    ASSERT_EQ(t.Map(m), 0);
    const int mirrored[9] = {2, 1, 0, 0, 1, 2, 2, 1, 0};
    for (int x = 0; x < 9; ++x) EXPECT_EQ(SourceOf(t.At(x, 0)).first, mirrored[x]) << x;
}

TEST(FZMappingTest, FitScalesThePictureToCoverTheTarget)
{
    FZMapping m;
    ASSERT_EQ(m.SetImage(MakePicture(4, 4)), 0);
    m.SetRepeat(0);
    m.SetFit(1);
    Target t(8, 4);
    ASSERT_EQ(t.Map(m), 0);
    // Scale 2: every target pixel is covered, columns in pairs.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) {
            EXPECT_EQ(t.coverageRows[y][x], 1.0f);
            EXPECT_EQ(SourceOf(t.At(x, y)).first, x / 2);
        }
    m.SetFit(0);
    ASSERT_EQ(t.Map(m), 0);
    EXPECT_EQ(t.coverageRows[0][0], 0.0f);
    EXPECT_EQ(t.coverageRows[0][3], 1.0f);
    // A rotated fit still covers every pixel.
    m.SetFit(1);
    m.SetAngle(30.0f);
    m.SetSmoothing(1);
    ASSERT_EQ(t.Map(m), 0);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) EXPECT_EQ(t.coverageRows[y][x], 1.0f);
}

TEST(FZMappingTest, SmoothingAveragesNineSamples)
{
    FZMapping m;
    FDib picture;
    ASSERT_EQ(picture.Create(2, 1, 3, 0), 0);
    picture.Fill(0, 0, 0);
    uchar* p = picture.GetData();
    p[3] = p[4] = p[5] = 90;  // pixel 1 grey 90
    ASSERT_EQ(m.SetImage(picture), 0);
    m.SetRepeat(0);
    m.SetScale(3.0f);
    m.SetSmoothing(1);
    Target t(6, 3);
    ASSERT_EQ(t.Map(m), 0);
    // Target column 3 straddles nothing: all 9 samples read picture column 1.
    EXPECT_EQ(t.At(3, 1)[0], 90);
    // The scale is 3, so a sub-sample step is a ninth of a picture pixel: the target pixels
    // next to the seam between the two picture columns read only one of them.
    EXPECT_EQ(t.At(2, 1)[0], 0);
    EXPECT_EQ(t.coverageRows[1][3], 1.0f);
}

TEST(FZMappingTest, ApplyMappingWritesOnlyTheCanvasPartOfTheRectangle)
{
    FZMapping m;
    ASSERT_EQ(m.SetImage(MakePicture(2, 2)), 0);
    FZPart part;
    ASSERT_EQ(part.Create(0, 0, 3, 3, 0.0f), 0);
    std::memset(part.GetColorRows()[0], 5, 27);
    EXPECT_EQ(part.ApplyMapping(FRect{1, 1, 0, 2}, m), -11);
    ASSERT_EQ(part.ApplyMapping(FRect{1, 1, 4, 4}, m), 0);
    EXPECT_EQ(part.GetColorRows()[0][0], 5);
    EXPECT_EQ(part.GetColorRows()[1][0], 5);
    // Rectangle pixel (0, 0) is part pixel (1, 1): it reads picture pixel (0, 0).
    EXPECT_EQ(SourceOf(part.GetColorRows()[1] + 3).first, 0);
    EXPECT_EQ(SourceOf(part.GetColorRows()[2] + 6).first, 0);
}

// On a large part the mapping's buffers are as large as the part: they are made, drawn and copied
// into the part a counted band of rows at a time, so that the program has its turns. A stop while
// the buffers are made leaves the colours as they were; one in the last copy lets it end, the
// whole rectangle mapped. Three columns repeated: target x reads picture x - 2048 + 1.5 truncated
// toward zero, wrapped to 0..2.
TEST(FZMappingTest, ALargePartIsMappedABandAtATime)
{
    constexpr int kW = 4096, kH = 2048;
    FZMapping m;
    ASSERT_EQ(m.SetImage(MakePicture(3, 1)), 0);
    FZPart part;
    ASSERT_EQ(part.Create(0, 0, kW, kH, 0.0f), 0);
    const FRect all{0, 0, kW - 1, kH - 1};
    const auto expectMapped = [&] {
        const struct {
            int x, y, column;
        } cases[] = {{0, 0, 0},    {1, 0, 1},          {2046, 1000, 0},
                     {2047, 1000, 1}, {2048, 1000, 2}, {kW - 1, kH - 1, 0}};
        for (const auto& c : cases) {
            const uchar* got = part.GetColorRows()[c.y] + 3 * c.x;
            EXPECT_EQ(got[0], 10 + c.column) << c.x << ", " << c.y;
            EXPECT_EQ(got[1], 20) << c.x << ", " << c.y;
            EXPECT_EQ(got[2], 30 + 10 * c.column) << c.x << ", " << c.y;
        }
    };
    HookTurns turns;
    {
        FBoundedWork scope(kNoWorkBound);
        turns.Start();
        ASSERT_EQ(part.ApplyMapping(all, m), 0);
        turns.Stop();
    }
    // At least the part's three bytes a pixel copied.
    EXPECT_GE(turns.Counted(), 3 * uint64_t(kW) * kH);
    EXPECT_LE(turns.LongestStretch(), static_cast<uint64_t>(1.01 * kCountedBandNs));
    expectMapped();

    const struct {
        uint64_t stop;
        int code;
        bool mapped;
    } stops[] = {{turns.Counted() / 50, kWorkBoundCode, false},
                 {turns.Counted() - turns.Counted() / 50, 0, true}};
    for (const auto& s : stops) {
        SCOPED_TRACE(s.stop);
        for (int y = 0; y < kH; ++y) std::memset(part.GetColorRows()[y], 5, 3u * kW);
        const uint64_t previous = SetWorkStopForTests(s.stop);
        {
            FBoundedWork scope(kNoWorkBound);
            EXPECT_EQ(part.ApplyMapping(all, m), s.code);
            EXPECT_TRUE(WorkStopped());
        }
        SetWorkStopForTests(previous);
        if (s.mapped) {
            expectMapped();
        } else {
            EXPECT_EQ(part.GetColorRows()[0][0], 5);
            EXPECT_EQ(part.GetColorRows()[kH - 1][3 * kW - 1], 5);
        }
    }
}

// A part fully covered, heights from the given function, colours a pattern by column and row.
template <typename F>
void MakeRelief(FZPart& part, int w, int h, F z)
{
    ASSERT_EQ(part.Create(0, 0, w, h, 0.0f), 0);
    part.FillRateFull();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            part.GetZRows()[y][x] = z(x, y);
            uchar* c = part.GetColorRows()[y] + 3 * x;
            c[0] = static_cast<uchar>(20 * x);
            c[1] = static_cast<uchar>(20 * y);
            c[2] = static_cast<uchar>(x * y);
        }
}

std::vector<uchar> Colours(const FZPart& part)
{
    const uchar* first = part.GetColorRows()[0];
    return std::vector<uchar>(first, first + size_t(part.GetWidth()) * part.GetHeight() * 3);
}

TEST(FZPartDrapeTest, AFlatPartOrZeroAmountsLeaveColoursUnchanged)
{
    FZPart flat;
    MakeRelief(flat, 8, 6, [](int, int) { return 3.0f; });
    const auto before = Colours(flat);
    ASSERT_EQ(flat.DrapeColors(1.0f, 1.0f), 0);
    EXPECT_EQ(Colours(flat), before);
    // Nearly flat: heights within 0.1.
    FZPart nearly;
    MakeRelief(nearly, 8, 6, [](int x, int) { return 0.01f * x; });
    const auto nearlyBefore = Colours(nearly);
    ASSERT_EQ(nearly.DrapeColors(1.0f, 1.0f), 0);
    EXPECT_EQ(Colours(nearly), nearlyBefore);
    FZPart steep;
    MakeRelief(steep, 8, 6, [](int x, int y) { return float(x * x + y); });
    const auto steepBefore = Colours(steep);
    ASSERT_EQ(steep.DrapeColors(0.0f, 0.0f), 0);
    EXPECT_EQ(Colours(steep), steepBefore);
}

TEST(FZPartDrapeTest, DrapingASlopeMovesColoursButNotCoverageOrHeights)
{
    FZPart part;
    MakeRelief(part, 12, 4, [](int x, int) { return x < 6 ? 0.0f : 8.0f * (x - 5); });
    part.GetRateRows()[3][11] = 0;
    const auto before = Colours(part);
    ASSERT_EQ(part.DrapeColors(1.0f, 0.0f), 0);
    EXPECT_NE(Colours(part), before);
    EXPECT_EQ(part.GetRateRows()[3][11], 0);
    EXPECT_EQ(part.GetRateRows()[0][0], 255);
    EXPECT_EQ(part.GetZRows()[2][9], 32.0f);
    // Only the rows are re-spaced: green (the row index) changes only by the truncation of the
    // integer sums, one level at most per source pixel read.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 12; ++x) {
            EXPECT_LE(part.GetColorRows()[y][3 * x + 1], 20 * y);
            EXPECT_GE(part.GetColorRows()[y][3 * x + 1], 20 * y - 4);
        }
}

TEST(FZPartDrapeTest, AUniformColourStaysUniform)
{
    FZPart part;
    MakeRelief(part, 10, 10, [](int x, int y) { return float((x - 5) * (x - 5) + 2 * y); });
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) std::memset(part.GetColorRows()[y] + 3 * x, 120, 3);
    ASSERT_EQ(part.DrapeColors(0.8f, 0.8f), 0);
    // The channel sums are integers truncated after each addition, so a re-spaced pixel can
    // lose a few levels (one per source pixel it reads, in each pass), never gain any.
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) {
            const uchar* c = part.GetColorRows()[y] + 3 * x;
            EXPECT_LE(c[0], 120);
            EXPECT_GE(c[0], 108);
            EXPECT_EQ(c[0], c[1]);
            EXPECT_EQ(c[0], c[2]);
        }
}

}  // namespace
