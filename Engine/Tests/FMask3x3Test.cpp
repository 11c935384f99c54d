/*
 * Exercises a 3x3 grid of floats stored row by row: turns, mirrors, thresholding, value exchange,
 * fill, copy, dot product and comparison. Several tests start from a mask whose cells hold their
 * own index, so an expected list reads directly as the source cell of each position.
 */
#include <gtest/gtest.h>

#include "FMask3x3.h"

namespace {

FMask3x3 Counting()
{
    FMask3x3 m;
    for (int i = 0; i < 9; ++i) m.m[i] = float(i);
    return m;
}

void ExpectCells(const FMask3x3& m, std::initializer_list<float> cells)
{
    int i = 0;
    // i++ runs while the comparison is evaluated, before the message is streamed, so i - 1 names
    // the failing cell.
    for (float c : cells) EXPECT_EQ(m.m[i++], c) << "cell " << i - 1;
}

TEST(FMask3x3Test, Rotate90TurnsTheLeftColumnIntoTheTopRow)
{
    FMask3x3 m = Counting();
    m.Rotate90();
    // The left column 0, 3, 6 read from the bottom up becomes the top row, a clockwise turn.
    ExpectCells(m, {6, 3, 0, 7, 4, 1, 8, 5, 2});
}

TEST(FMask3x3Test, MirrorsAndTranspose)
{
    FMask3x3 m = Counting();
    m.Transpose();
    ExpectCells(m, {0, 3, 6, 1, 4, 7, 2, 5, 8});
    m = Counting();
    m.SwapColumns();
    ExpectCells(m, {2, 1, 0, 5, 4, 3, 8, 7, 6});
    m = Counting();
    m.SwapRows();
    ExpectCells(m, {6, 7, 8, 3, 4, 5, 0, 1, 2});
}

TEST(FMask3x3Test, SymmetriesReturnToTheStart)
{
    const FMask3x3 start = Counting();
    FMask3x3 m = start;
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(m.Equals(start), i == 0 ? 1 : 0);
        m.Rotate90();
    }
    EXPECT_EQ(m.Equals(start), 1);
    m.Transpose();
    m.Transpose();
    EXPECT_EQ(m.Equals(start), 1);
    // A quarter turn is a transpose followed by a left-right mirror.
    FMask3x3 turned = start;
    turned.Rotate90();
    m.Transpose();
    m.SwapColumns();
    EXPECT_EQ(m.Equals(turned), 1);
}

TEST(FMask3x3Test, ThresholdPutsLevelItselfAbove)
{
    FMask3x3 m;
    const float cells[9] = {0.2f, 0.7f, 0.5f, 0.49f, 0.51f, -1.0f, 2.0f, 0.5f, 0.0f};
    for (int i = 0; i < 9; ++i) m.m[i] = cells[i];
    EXPECT_EQ(m.Threshold(1.0f, 0.0f, 0.5f), 0);
    // The first argument goes to cells below the level, the second to the rest: 0.49 gives 1, 0.5
    // gives 0.
    ExpectCells(m, {1, 0, 0, 1, 0, 1, 0, 0, 1});
}

TEST(FMask3x3Test, SwapValuesExchangesBothWays)
{
    FMask3x3 m;
    const float cells[9] = {1, 0, 2, 0, 1, 1, 3, 0, 1};
    for (int i = 0; i < 9; ++i) m.m[i] = cells[i];
    // Replacing 0 by 1 and then 1 by 0 in separate passes would leave only zeros here.
    m.SwapValues(0.0f, 1.0f);
    ExpectCells(m, {0, 1, 2, 1, 0, 0, 3, 1, 0});
    m.SwapValues(2.0f, 2.0f);
    ExpectCells(m, {0, 1, 2, 1, 0, 0, 3, 1, 0});
}

TEST(FMask3x3Test, FillCopyDotAndEquals)
{
    FMask3x3 a;
    a.Fill(2.0f);
    FMask3x3 b = Counting();
    EXPECT_EQ(a.Dot(b), 72.0f);
    FMask3x3 c;
    c.CopyFrom(b);
    EXPECT_EQ(c.Equals(b), 1);
    c.m[8] = -8.0f;
    EXPECT_EQ(c.Equals(b), 0);
    c.CopyTo(a);
    EXPECT_EQ(a.Equals(c), 1);
}

}  // namespace
