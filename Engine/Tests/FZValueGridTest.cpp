/*
 * Checks the lookup of a point in a grid of values: which cell holds it, the four corner values
 * and their bilinear weights. Create and the lookups return 1 for success and 0 for failure. The
 * fixture's nodes span 0 to 4 both ways.
 */
#include "FZValueGrid.h"

#include <gtest/gtest.h>

namespace {

struct GridFixture : ::testing::Test {
    FZValueGrid grid;
    void SetUp() override
    {
        ASSERT_EQ(grid.Create(0.0f, 0.0f, 3, 3, 2.0f, 2.0f), 1);
        float** v = grid.GetValueRows();
        // The value names its node: 12 is row 1, column 2.
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) v[i][j] = static_cast<float>(10 * i + j);
    }
};

TEST_F(GridFixture, CreateRefusesEmptySizesAndKeepsTheGrid)
{
    // A refused Create must leave the size, values and weights of the earlier grid in place.
    EXPECT_EQ(grid.Create(1.0f, 1.0f, 0, 4, 1.0f, 1.0f), 0);
    EXPECT_EQ(grid.Create(1.0f, 1.0f, 4, -1, 1.0f, 1.0f), 0);
    EXPECT_EQ(grid.GetColumns(), 3);
    EXPECT_EQ(grid.GetValueRows()[2][2], 22.0f);
    EXPECT_EQ(grid.GetWeightRows()[1][1], 1.0f);
}

TEST_F(GridFixture, NodeHasWeightOneAndOthersZero)
{
    float c[4], w00, w01, w10, w11;
    ASSERT_EQ(grid.GetBilinear(2.0f, 2.0f, c, w00, w01, w10, w11), 1);
    // A node on a shared border belongs to the lower cell: (0, 0) .. (1, 1), so it is corner 11.
    EXPECT_EQ(c[3], 11.0f);
    EXPECT_EQ(w11, 1.0f);
    EXPECT_EQ(w00, 0.0f);
    EXPECT_EQ(w01, 0.0f);
    EXPECT_EQ(w10, 0.0f);
}

TEST_F(GridFixture, CellCentreMixesTheFourCorners)
{
    float c[4], w00, w01, w10, w11;
    // x = 3 lies midway between columns 1 and 2, y = 1 between rows 0 and 1. Corners run along the
    // lower row first, and (1 + 2 + 11 + 12) / 4 = 6.5.
    ASSERT_EQ(grid.GetBilinear(3.0f, 1.0f, c, w00, w01, w10, w11), 1);
    EXPECT_EQ(c[0], 1.0f);
    EXPECT_EQ(c[1], 2.0f);
    EXPECT_EQ(c[2], 11.0f);
    EXPECT_EQ(c[3], 12.0f);
    EXPECT_FLOAT_EQ(w00, 0.25f);
    EXPECT_FLOAT_EQ(c[0] * w00 + c[1] * w01 + c[2] * w10 + c[3] * w11, 6.5f);

    int col[2], row[2];
    float xs[2], ys[2], corners[4];
    ASSERT_EQ(grid.Locate(3.0f, 1.0f, col, row, xs, ys, corners), 1);
    EXPECT_EQ(col[0], 1);
    EXPECT_EQ(row[1], 1);
    EXPECT_EQ(xs[0], 2.0f);
    EXPECT_EQ(xs[1], 4.0f);
    EXPECT_EQ(corners[3], 12.0f);
}

TEST_F(GridFixture, PointsOutsideFindNoCell)
{
    // The -7 marks show that a failed lookup writes no output.
    float c[4] = {-7, -7, -7, -7}, w00 = -7, w01 = -7, w10 = -7, w11 = -7;
    const float points[][2] = {{-0.1f, 1.0f}, {1.0f, -0.1f}, {4.1f, 1.0f}, {1.0f, 4.1f}};
    for (const auto& p : points) {
        EXPECT_EQ(grid.GetBilinear(p[0], p[1], c, w00, w01, w10, w11), 0);
        EXPECT_EQ(c[0], -7.0f);
        EXPECT_EQ(w00, -7.0f);
    }
}

TEST(FZValueGrid, ZeroSizedCellsGiveFiniteWeights)
{
    FZValueGrid grid;
    ASSERT_EQ(grid.Create(0.0f, 0.0f, 2, 2, 0.0f, 0.0f), 1);
    float c[4], w00, w01, w10, w11;
    ASSERT_EQ(grid.GetBilinear(0.0f, 0.0f, c, w00, w01, w10, w11), 1);
    // A division by the zero cell size could give NaN, which would fail this comparison.
    EXPECT_EQ(w00 + w01 + w10 + w11, 1.0f);
}

TEST(FZValueGrid, EmptyGridFindsNothing)
{
    FZValueGrid grid;
    float c[4], w00, w01, w10, w11;
    EXPECT_EQ(grid.GetBilinear(0.0f, 0.0f, c, w00, w01, w10, w11), 0);
    grid.Free();
    EXPECT_EQ(grid.GetValueRows(), nullptr);
}

}  // namespace
