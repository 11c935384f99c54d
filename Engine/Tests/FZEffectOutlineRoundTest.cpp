#include <gtest/gtest.h>

#include "FZEffectOutlineRound.h"
#include "FZPart.h"
#include "StampTestKit.h"

namespace {

const uchar kGrey[3] = {128, 128, 128};

TEST(FZEffectOutlineRoundTest, CountOfZeroOrLessIsRefused)
{
    for (const int count : {0, -1}) {
        FZPart part;
        stamptest::MakeSquare(part, 20, 20, 5, 5, 10, 1.0f, kGrey);
        const auto before = stamptest::Take(part);
        FZEffectOutlineRound e;
        e.SetCount(count);
        int stored;
        e.GetCount(stored);
        EXPECT_EQ(stored, count);
        EXPECT_EQ(e.Apply(part), -4);
        EXPECT_EQ(stamptest::Take(part), before);
    }
}

TEST(FZEffectOutlineRoundTest, RemovesThinSpikesAndKeepsTheBody)
{
    FZPart part;
    stamptest::MakeSquare(part, 50, 50, 10, 10, 25, 1.0f, kGrey);
    for (int x = 35; x < 45; ++x) part.GetRateRows()[20][x] = 255;  // a one-pixel spike
    FZEffectOutlineRound e;
    ASSERT_EQ(e.Apply(part), 0);
    EXPECT_EQ(part.GetRateRows()[20][42], 0);
    EXPECT_EQ(part.GetRateRows()[22][22], 255);
    // The square's corner is rounded off.
    EXPECT_LT(part.GetRateRows()[10][10], 255);
}

TEST(FZEffectOutlineRoundTest, ACountFarBeyondThePartRoundsItAway)
{
    // Shrinking by more than half the square's side leaves nothing, and nothing grows back: the
    // passes end there instead of running the count out.
    FZPart part;
    stamptest::MakeSquare(part, 20, 20, 5, 5, 10, 1.0f, kGrey);
    FZEffectOutlineRound e;
    e.SetCount(2147483647);
    ASSERT_EQ(e.Apply(part), 0);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) EXPECT_EQ(part.GetRateRows()[y][x], 0) << x << "," << y;
}

TEST(FZEffectOutlineRoundTest, FailureReturnsTheFirstErrorAndKeepsThePart)
{
    FZPart part;  // no canvas: the first pass has nothing to work on
    FZEffectOutlineRound e;
    const int result = e.Apply(part);
    EXPECT_LT(result, 0);
    int w, h;
    part.GetSize(w, h);
    EXPECT_EQ(w, 0);
}

}  // namespace
