#include <gtest/gtest.h>

#include <cmath>

#include "FMetaballField.h"
#include "FRandom.h"
#include "FRect.h"
#include "FZEffectBar.h"
#include "FZPart.h"
#include "StampTestKit.h"

namespace {

using stamptest::Take;

const uchar kTeal[3] = {10, 160, 160};

uint32_t PinnedClock() { return 4242; }

class FZEffectBarTest : public ::testing::Test {
protected:
    void SetUp() override { previous = SetRandomClockSource(&PinnedClock); }
    void TearDown() override { SetRandomClockSource(previous); }
    RandomClockSource previous = nullptr;
};

TEST_F(FZEffectBarTest, SettersClamp)
{
    FZEffectBar e;
    e.Set(3, -2.0f, 0.0f, 1, 1);
    EXPECT_EQ(e.direction, 3);
    EXPECT_FLOAT_EQ(e.width, -2.0f);
    EXPECT_FLOAT_EQ(e.spacing, 0.1f);
    e.SetSplit(1, 0.0f, -1.0f);
    int split;
    float dash, gap;
    e.GetSplit(split, dash, gap);
    EXPECT_EQ(split, 1);
    EXPECT_FLOAT_EQ(dash, 1.0f);
    EXPECT_FLOAT_EQ(gap, 0.0f);
}

TEST_F(FZEffectBarTest, AffectedRectMovesTheSidesTheBarsCanReach)
{
    FZPart part;
    stamptest::MakeSquare(part, 40, 40, 10, 10, 20, 1.0f, kTeal);
    struct Case {
        int direction, tips;
        FRect expected;
    };
    for (const Case c :
         {Case{0, 0, {9, 5, 32, 36}}, Case{0, 1, {5, 5, 36, 36}}, Case{1, 0, {5, 9, 36, 32}},
          Case{1, 1, {5, 5, 36, 36}}, Case{2, 0, {5, 5, 36, 36}}, Case{4, 0, {5, 5, 36, 36}},
          Case{5, 1, {9, 9, 32, 32}}}) {
        FZEffectBar e;
        e.Set(c.direction, 8.0f, 8.0f, 0, 0);
        e.SetRoundTips(c.tips);
        FRect out{};
        ASSERT_EQ(e.GetAffectedRect(part, out), 1);
        EXPECT_EQ(out.left, c.expected.left) << c.direction << " " << c.tips;
        EXPECT_EQ(out.top, c.expected.top) << c.direction << " " << c.tips;
        EXPECT_EQ(out.right, c.expected.right) << c.direction << " " << c.tips;
        EXPECT_EQ(out.bottom, c.expected.bottom) << c.direction << " " << c.tips;
    }
    FZPart empty;
    ASSERT_EQ(empty.Create(0, 0, 5, 5, 0.0f), 0);
    FRect out{1, 2, 3, 4};
    FZEffectBar e;
    EXPECT_EQ(e.GetAffectedRect(empty, out), 0);
    EXPECT_EQ(out.left, 1);
}

TEST_F(FZEffectBarTest, DefaultRowsStandOnTheScanLines)
{
    FZPart part;
    stamptest::MakeSquare(part, 60, 60, 10, 10, 40, 2.0f, kTeal);
    FZEffectBar e;
    ASSERT_EQ(e.Apply(part), 0);
    // Scan lines at y = 10 + 4.5, 12.5, ...: the crest pixel rows 14, 22, 30, 38, 46.
    for (const int row : {14, 22, 30, 38, 46}) {
        const float crest = part.GetZRows()[row][30];
        EXPECT_NEAR(crest, 2.0f + 4.0f, 0.05f) << row;
        EXPECT_GT(crest, part.GetZRows()[row - 2][30] + 0.3f) << row;
        EXPECT_GT(crest, part.GetZRows()[row + 2][30] + 0.3f) << row;
    }
    // Each bar runs from the centre of the first covered pixel to that of the last, flat ended.
    EXPECT_EQ(part.GetRateRows()[30][11], 255);
    EXPECT_EQ(part.GetRateRows()[30][10], 127);
    EXPECT_EQ(part.GetRateRows()[30][9], 0);
    EXPECT_EQ(part.GetColorRows()[30][3 * 30 + 1], kTeal[1]);
}

TEST_F(FZEffectBarTest, OnePixelStretchesMakeNoBar)
{
    FZPart part;
    stamptest::MakeSquare(part, 30, 30, 15, 0, 1, 1.0f, kTeal);
    for (int y = 0; y < 30; ++y) part.GetRateRows()[y][15] = 255;
    FZEffectBar e;
    ASSERT_EQ(e.Apply(part), 0);
    EXPECT_EQ(stamptest::CountCovered(part), 0);
}

TEST_F(FZEffectBarTest, UnknownDirectionClearsThePart)
{
    FZPart part;
    stamptest::MakeSquare(part, 30, 30, 5, 5, 20, 1.0f, kTeal);
    FZEffectBar e;
    e.Set(5, 8.0f, 8.0f, 0, 0);
    ASSERT_EQ(e.Apply(part), 0);
    EXPECT_EQ(stamptest::CountCovered(part), 0);
}

TEST_F(FZEffectBarTest, KeepAndClipKeepTheShapeWithReliefInside)
{
    FZPart part;
    stamptest::MakeDisc(part, 50, 50, 25.0f, 25.0f, 18.0f, 1.0f, kTeal);
    const auto before = Take(part);
    FZEffectBar e;
    e.Set(2, 6.0f, 8.0f, 1, 1);
    ASSERT_EQ(e.Apply(part), 0);
    const auto after = Take(part);
    EXPECT_EQ(after.rates, before.rates);
    EXPECT_GT(stamptest::MaxHeight(part), 3.5f);
}

TEST_F(FZEffectBarTest, EveryDirectionAndSplitDraws)
{
    struct Case {
        int direction, split, tips;
    };
    for (const Case c : {Case{0, 1, 0}, Case{1, 0, 1}, Case{2, 1, 1}, Case{3, 0, 0}, Case{3, 1, 1},
                         Case{4, 0, 0}, Case{4, 1, 1}}) {
        FZPart part;
        stamptest::MakeDisc(part, 70, 70, 35.0f, 35.0f, 25.0f, 1.0f, kTeal);
        FZEffectBar e;
        e.Set(c.direction, 4.0f, 6.0f, 0, 0);
        e.SetSplit(c.split, 2.0f, 0.5f);
        e.SetRoundTips(c.tips);
        ASSERT_EQ(e.Apply(part), 0);
        EXPECT_GT(stamptest::CountCovered(part, 128), 200) << c.direction << " " << c.split;
        EXPECT_GT(stamptest::MaxHeight(part), 2.5f) << c.direction << " " << c.split;
    }
}

TEST_F(FZEffectBarTest, ConcentricRingsAroundTheCentre)
{
    FZPart part;
    stamptest::MakeDisc(part, 60, 60, 30.0f, 30.0f, 28.0f, 1.0f, kTeal);
    FZEffectBar e;
    e.Set(4, 4.0f, 8.0f, 0, 0);
    ASSERT_EQ(e.Apply(part), 0);
    // Radii 4, 12, 20 (28 would reach the rim): crests on the circles, hollows between.
    for (const int r : {4, 12, 20}) {
        EXPECT_NEAR(part.GetZRows()[30][30 + r], 3.0f, 0.35f) << r;
        EXPECT_NEAR(part.GetZRows()[30 - r - 1][30], 3.0f, 0.35f) << r;
    }
    EXPECT_EQ(part.GetRateRows()[30][30 + 8], 0);
}

TEST_F(FZEffectBarTest, PinnedClockGivesEqualBytes)
{
    FZPart a, b;
    stamptest::MakeDisc(a, 50, 50, 25.0f, 25.0f, 20.0f, 1.0f, kTeal);
    stamptest::MakeDisc(b, 50, 50, 25.0f, 25.0f, 20.0f, 1.0f, kTeal);
    {
        FZEffectBar e;
        e.Set(3, 4.0f, 5.0f, 0, 0);
        ASSERT_EQ(e.Apply(a), 0);
    }
    {
        FZEffectBar e;
        e.Set(3, 4.0f, 5.0f, 0, 0);
        ASSERT_EQ(e.Apply(b), 0);
    }
    EXPECT_EQ(Take(a), Take(b));
}

TEST_F(FZEffectBarTest, WidthOfZeroOrLessDrawsNoBar)
{
    for (const float width : {0.0f, -3.0f}) {
        for (const int direction : {0, 4}) {
            FZPart part;
            stamptest::MakeDisc(part, 40, 40, 20.0f, 20.0f, 15.0f, 1.0f, kTeal);
            FZEffectBar e;
            e.Set(direction, width, 4.0f, 0, 0);
            e.SetSplit(1, 2.0f, 0.25f);
            e.SetRoundTips(1);
            ASSERT_EQ(e.Apply(part), 0);
            EXPECT_EQ(stamptest::CountCovered(part), 0) << width << " " << direction;
        }
    }
}

TEST_F(FZEffectBarTest, WideBarsBeyondTheBudgetFailAndKeepThePart)
{
    FZPart part;
    stamptest::MakeSquare(part, 30, 30, 5, 5, 20, 1.0f, kTeal);
    FZEffectBar e;
    e.Set(2, 1000.0f, 8.0f, 0, 0);
    FRect out;
    ASSERT_EQ(e.GetAffectedRect(part, out), 1);
    ASSERT_EQ(part.ResizeCanvas(-out.left, out.right - 29, -out.top, out.bottom - 29), 0);
    const auto before = Take(part);
    const uint64_t previous = FMetaballField::SetMemoryBudget(4u << 20);
    const int result = e.Apply(part);
    FMetaballField::SetMemoryBudget(previous);
    EXPECT_EQ(result, -2);
    EXPECT_EQ(Take(part), before);
}

}  // namespace
