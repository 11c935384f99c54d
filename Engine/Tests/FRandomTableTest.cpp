/*
 * Exercises tables of random floats or ints: their fills, their cursor and their ownership of the
 * arrays. A fill of one kind leaves the other kind's pointer null. The fixture pins the random
 * clock to 500 around each test, so fills without a seed must match fills seeded with 500.
 */
#include "FRandomTable.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

uint32_t ClockAt500() { return 500u; }

class FRandomTableTest : public testing::Test {
protected:
    void SetUp() override { previous_ = SetRandomClockSource(&ClockAt500); }
    // Without this, later tests in the same program would still read 500.
    void TearDown() override { SetRandomClockSource(previous_); }

private:
    RandomClockSource previous_ = nullptr;
};

TEST_F(FRandomTableTest, SeededFillsDrawInIndexOrder)
{
    FRandomTable table;
    table.FillFloatsSeeded(16, -1.0f, 1.0f, 77);
    ASSERT_EQ(table.count, 16);
    ASSERT_NE(table.values, nullptr);
    EXPECT_EQ(table.intValues, nullptr);
    EXPECT_EQ(table.cursor, 0);
    // A plain generator with the same seed must give the same numbers in index order, so the fill
    // may not skip or add draws.
    FRandom r(77);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(table.values[i], r.GetFloat(-1.0f, 1.0f)) << i;

    table.FillIntsSeeded(10, 3, 8, 77);
    ASSERT_EQ(table.count, 10);
    EXPECT_EQ(table.values, nullptr);
    ASSERT_NE(table.intValues, nullptr);
    FRandom s(77);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(table.intValues[i], s.GetInt(3, 8)) << i;
}

TEST_F(FRandomTableTest, ClockFillsReseedFromTheClock)
{
    FRandomTable a;
    a.FillFloats(8, 0.0f, 1.0f);
    FRandomTable b;
    b.FillFloatsSeeded(8, 0.0f, 1.0f, 500);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(a.values[i], b.values[i]);

    a.FillInts(8, -5, 5);
    b.FillIntsSeeded(8, -5, 5, 500);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(a.intValues[i], b.intValues[i]);
}

TEST_F(FRandomTableTest, RandomizeCursorStaysInTheTable)
{
    FRandomTable one;
    one.FillFloatsSeeded(1, 0.0f, 1.0f, 1);
    for (int i = 0; i < 50; ++i) ASSERT_EQ(one.RandomizeCursor(), 0);

    FRandomTable many;
    many.FillFloatsSeeded(7, 0.0f, 1.0f, 1);
    // 700 draws over seven slots average 100 each, so a slot left at zero means that the cursor
    // cannot reach it.
    std::vector<int> seen(7, 0);
    for (int i = 0; i < 700; ++i) {
        const int c = many.RandomizeCursor();
        ASSERT_GE(c, 0);
        ASSERT_LT(c, 7);
        EXPECT_EQ(c, many.cursor);
        ++seen[c];
    }
    for (int n : seen) EXPECT_GT(n, 0);

    FRandomTable empty;
    EXPECT_EQ(empty.RandomizeCursor(), 0);
}

TEST_F(FRandomTableTest, NonPositiveCountLeavesTheTableEmpty)
{
    FRandomTable table;
    // The table is filled first, so the zero count has to drop old contents rather than merely do
    // nothing.
    table.FillFloatsSeeded(4, 0.0f, 1.0f, 9);
    table.FillFloats(0, 0.0f, 1.0f);
    EXPECT_EQ(table.count, 0);
    EXPECT_EQ(table.values, nullptr);
    table.FillInts(-3, 0, 1);
    EXPECT_EQ(table.count, 0);
    EXPECT_EQ(table.intValues, nullptr);
}

TEST_F(FRandomTableTest, CopiesAreDeep)
{
    FRandomTable a;
    a.FillFloatsSeeded(5, 0.0f, 1.0f, 3);
    a.cursor = 2;
    FRandomTable b(a);
    ASSERT_EQ(b.count, 5);
    ASSERT_NE(b.values, a.values);
    EXPECT_EQ(b.cursor, 2);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(b.values[i], a.values[i]);

    FRandomTable c;
    // c starts with ints, which the assignment must release before it takes over a's floats.
    c.FillIntsSeeded(3, 0, 9, 4);
    c = a;
    EXPECT_EQ(c.intValues, nullptr);
    ASSERT_EQ(c.count, 5);
    // 42 lies outside the filled range of 0 to 1, so c cannot hold it by chance.
    a.values[0] = 42.0f;
    EXPECT_NE(c.values[0], 42.0f);

    a.Free();
    EXPECT_EQ(a.count, 0);
    EXPECT_EQ(a.values, nullptr);
    // Freeing a table that is already empty must work as well.
    a.Free();
}

}  // namespace
