#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "FZCoverageMeasure.h"
#include "FZPart.h"
#include "StampTestKit.h"

namespace {

const uchar kGrey[3] = {90, 90, 90};

// Sets the square [x0, x0 + side) x [y0, y0 + side) of part to rate.
void Fill(FZPart& part, int x0, int y0, int side, uchar rate)
{
    for (int y = y0; y < y0 + side; ++y)
        for (int x = x0; x < x0 + side; ++x) part.GetRateRows()[y][x] = rate;
}

// Shapes whose measures are counted by hand: a square's border is four sides of its pixels long
// and it is one piece; a square with a square hole has the hole's border besides and no piece
// over its hole; two squares apart are two pieces; coverage below half is outside and the
// canvas's edge is a border like any other.
TEST(FZCoverageMeasureTest, CountsTheRegionItsBorderAndItsPieces)
{
    struct Case {
        const char* name;
        void (*make)(FZPart&);
        uint64_t covered, edges;
        int64_t pieces;
    };
    const Case cases[] = {
        {"square 40", [](FZPart& p) { stamptest::MakeSquare(p, 60, 60, 10, 10, 40, 1.0f, kGrey); },
         1600, 160, 1},
        {"square 40 with a hole of 20",
         [](FZPart& p) {
             stamptest::MakeSquare(p, 60, 60, 10, 10, 40, 1.0f, kGrey);
             Fill(p, 20, 20, 20, 0);
         },
         1200, 240, 0},
        {"two squares of 10",
         [](FZPart& p) {
             stamptest::MakeSquare(p, 60, 60, 5, 5, 10, 1.0f, kGrey);
             Fill(p, 40, 30, 10, 255);
         },
         200, 80, 2},
        {"a square at 128 beside one at 127",
         [](FZPart& p) {
             stamptest::MakeSquare(p, 60, 60, 5, 5, 10, 1.0f, kGrey, 128);
             Fill(p, 40, 30, 10, 127);
         },
         100, 40, 1},
        {"the whole canvas", [](FZPart& p) { stamptest::MakeSquare(p, 60, 60, 0, 0, 60, 1.0f, kGrey); },
         3600, 240, 1},
        {"nothing", [](FZPart& p) { stamptest::MakeSquare(p, 60, 60, 0, 0, 0, 1.0f, kGrey); }, 0, 0,
         0},
    };
    for (const Case& c : cases)
        for (int threads : {1, 4}) {
            SCOPED_TRACE(testing::Message() << c.name << ", threads " << threads);
            stamptest::ThreadsForTest set(threads, threads);
            FZPart part;
            c.make(part);
            FZCoverageMeasure measure;
            ASSERT_TRUE(measure.Measure(part, false));
            EXPECT_EQ(measure.covered, c.covered);
            EXPECT_EQ(measure.edges, c.edges);
            EXPECT_EQ(measure.pieces, c.pieces);
            EXPECT_TRUE(measure.rows.empty());
        }
}

// Along the lines: a 40 x 30 rectangle at (10, 5) on 60 x 50 has 40 pixels on each of its rows,
// 30 on each of its columns, and on its diagonals as many as the diagonal meets: 30 on the
// longest, one at each corner.
TEST(FZCoverageMeasureTest, CountsTheRegionAlongRowsColumnsAndDiagonals)
{
    const int w = 60, h = 50;
    FZPart part;
    ASSERT_EQ(part.Create(0, 0, w, h, 0.0f), 0);
    Fill(part, 10, 5, 30, 255);
    Fill(part, 20, 5, 30, 255);
    FZCoverageMeasure measure;
    ASSERT_TRUE(measure.Measure(part, true));
    ASSERT_EQ(measure.rows.size(), size_t(h));
    ASSERT_EQ(measure.columns.size(), size_t(w));
    ASSERT_EQ(measure.rising.size(), size_t(w + h - 1));
    ASSERT_EQ(measure.falling.size(), size_t(w + h - 1));
    EXPECT_EQ(measure.covered, 1200u);
    for (int y = 0; y < h; ++y) EXPECT_EQ(measure.rows[y], y >= 5 && y < 35 ? 40u : 0u) << y;
    for (int x = 0; x < w; ++x) EXPECT_EQ(measure.columns[x], x >= 10 && x < 50 ? 30u : 0u) << x;
    // Rising diagonal x - y = d: the corners (10, 34) and (49, 5) are d = -24 and 44.
    auto rising = [&](int d) { return measure.rising[static_cast<size_t>(d + h - 1)]; };
    EXPECT_EQ(rising(-24), 1u);
    EXPECT_EQ(rising(-25), 0u);
    EXPECT_EQ(rising(44), 1u);
    EXPECT_EQ(rising(45), 0u);
    EXPECT_EQ(rising(5), 30u);
    EXPECT_EQ(rising(15), 30u);
    // Falling diagonal x + y = s: from (10, 5), s = 15, to (49, 34), s = 83.
    EXPECT_EQ(measure.falling[15], 1u);
    EXPECT_EQ(measure.falling[14], 0u);
    EXPECT_EQ(measure.falling[83], 1u);
    EXPECT_EQ(measure.falling[50], 30u);
    uint64_t along = 0;
    for (uint32_t n : measure.rising) along += n;
    EXPECT_EQ(along, 1200u);
}

}  // namespace
