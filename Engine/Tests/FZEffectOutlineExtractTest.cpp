/*
 * Checks that FZEffectOutlineExtract raises a negative band width to 0, and that Apply cuts a part
 * down to a band along its outline or, with both widths 0, leaves it alone.
 */
#include <gtest/gtest.h>

#include "FZEffectOutlineExtract.h"
#include "FZPart.h"
#include "StampTestKit.h"

namespace {

const uchar kGrey[3] = {128, 128, 128};

TEST(FZEffectOutlineExtractTest, SetClampsNegativeWidths)
{
    FZEffectOutlineExtract e;
    int inner, outer;
    e.Get(inner, outer);
    EXPECT_EQ(inner, 1);
    EXPECT_EQ(outer, 1);
    e.Set(-2, 3);
    e.Get(inner, outer);
    EXPECT_EQ(inner, 0);
    EXPECT_EQ(outer, 3);
}

TEST(FZEffectOutlineExtractTest, ZeroWidthsChangeNothing)
{
    FZPart part;
    stamptest::MakeDisc(part, 40, 40, 20.0f, 20.0f, 12.0f, 2.0f, kGrey);
    const auto before = stamptest::Take(part);
    FZEffectOutlineExtract e;
    e.Set(0, 0);
    EXPECT_EQ(e.Apply(part), 0);
    EXPECT_EQ(stamptest::Take(part), before);
}

TEST(FZEffectOutlineExtractTest, InnerBandKeepsARingInsideTheOutline)
{
    FZPart part;
    stamptest::MakeSquare(part, 40, 40, 5, 5, 30, 2.0f, kGrey);
    FZEffectOutlineExtract e;
    e.Set(3, 0);
    ASSERT_EQ(e.Apply(part), 0);
    // The square covers columns 5 to 34: column 20 lies deeper than the band of 3 and is emptied,
    // column 5 stays, and column 4 was outside from the start.
    EXPECT_EQ(part.GetRateRows()[20][20], 0);
    EXPECT_GT(part.GetRateRows()[20][5], 0);
    EXPECT_EQ(part.GetRateRows()[20][4], 0);
}

}  // namespace
