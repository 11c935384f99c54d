/*
 * Pins down how a float grid is sampled, sized, scaled and refused. Small fills a unit-square grid
 * with 0 to 3, which the sampling test reads and the refusal test uses as the old content that
 * must survive. Create comes first in each test and reports through its return code: 0 for
 * success, -4 for a grid without area, -2 when memory runs out.
 */
#include <gtest/gtest.h>

#include <limits>

#include "AllocationProbe.h"
#include "FFloatGrid.h"

namespace {

// 2 x 2 over [0, 1] x [0, 1] holding 0, 1 in row 0 and 2, 3 in row 1.
void Small(FFloatGrid& grid)
{
    ASSERT_EQ(grid.Create(2, 2, 0.0f, 0.0f, 1.0f, 1.0f), 0);
    grid.Set(0, 0, 0.0f);
    grid.Set(1, 0, 1.0f);
    grid.Set(0, 1, 2.0f);
    grid.Set(1, 1, 3.0f);
}

struct SampleCase {
    float x, y, expected;
};

TEST(FFloatGridTest, SampleIsBilinearExtrapolatesBelowAndHoldsAbove)
{
    FFloatGrid grid;
    Small(grid);
    // Above the range the corner value holds, so (5, 5) gives 3, while below it the slope goes on:
    // x = -1 gives 0 - 1 = -1.
    const SampleCase cases[] = {
        {0.5f, 0.5f, 1.5f}, {5.0f, 5.0f, 3.0f}, {-1.0f, 0.0f, -1.0f}, {0.0f, 0.0f, 0.0f},
        {1.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 2.0f}, {0.25f, 0.0f, 0.25f}, {0.0f, -1.0f, -2.0f},
    };
    for (const SampleCase& c : cases)
        EXPECT_FLOAT_EQ(grid.Sample(c.x, c.y), c.expected) << c.x << ", " << c.y;
}

TEST(FFloatGridTest, CreateDerivesStepsAndCoordinates)
{
    FFloatGrid grid;
    ASSERT_EQ(grid.Create(361, 5, 0.0f, 10.0f, 360.0f, 8.0f), 0);
    int c, r;
    grid.GetSize(c, r);
    EXPECT_EQ(c, 361);
    EXPECT_EQ(r, 5);
    // A step is the extent divided by the count less one: 360 / 360 = 1 puts column 90 at 90, and
    // 8 / 4 = 2 puts row 4 at 10 + 4 x 2 = 18.
    EXPECT_EQ(grid.GetColumnCoordinate(90), 90.0f);
    EXPECT_EQ(grid.GetRowCoordinate(4), 18.0f);
    EXPECT_EQ(grid.Get(200, 3), 0.0f);
    grid.Set(200, 3, 4.0f);
    grid.Scale(0.5f);
    EXPECT_EQ(grid.Get(200, 3), 2.0f);
    // y = 16 is row (16 - 10) / 2 = 3, so this reads the scaled cell.
    EXPECT_FLOAT_EQ(grid.Sample(200.0f, 16.0f), 2.0f);
}

TEST(FFloatGridTest, RefusesGridsWithoutArea)
{
    FFloatGrid grid;
    Small(grid);
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_EQ(grid.Create(1, 5, 0.0f, 0.0f, 1.0f, 1.0f), -4);
    EXPECT_EQ(grid.Create(5, 1, 0.0f, 0.0f, 1.0f, 1.0f), -4);
    EXPECT_EQ(grid.Create(5, 5, 0.0f, 0.0f, 0.0f, 1.0f), -4);
    EXPECT_EQ(grid.Create(5, 5, 0.0f, 0.0f, 1.0f, 0.0f), -4);
    EXPECT_EQ(grid.Create(5, 5, 0.0f, 0.0f, inf, 1.0f), -4);
    // Refusals keep the old grid.
    EXPECT_FLOAT_EQ(grid.Sample(0.5f, 0.5f), 1.5f);
}

TEST(FFloatGridTest, NormalLeansAgainstTheSlope)
{
    FFloatGrid grid;
    ASSERT_EQ(grid.Create(5, 5, 0.0f, 0.0f, 4.0f, 4.0f), 0);
    for (int j = 0; j < 5; ++j)
        for (int i = 0; i < 5; ++i) grid.Set(i, j, static_cast<float>(i));  // rises along x
    float n[3];
    grid.GetNormal(2.0f, 2.0f, n);
    EXPECT_LT(n[0], 0.0f);
    EXPECT_NEAR(n[1], 0.0f, 1e-6f);
    EXPECT_GT(n[2], 0.0f);
    EXPECT_NEAR(n[0] * n[0] + n[1] * n[1] + n[2] * n[2], 1.0f, 1e-5f);
}

TEST(FFloatGridTest, OutOfMemoryLeavesAnEmptyGrid)
{
    AllocationProbe probe;
    probe.Start(2);
    FFloatGrid grid;
    EXPECT_EQ(grid.Create(4, 4, 0.0f, 0.0f, 1.0f, 1.0f), -2);
    EXPECT_EQ(grid.Sample(0.5f, 0.5f), 0.0f);
}

}  // namespace
