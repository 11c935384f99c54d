/*
 * Pins down how FZEffectOutlineBokashi stores its settings and what Apply does to a part's
 * coverage: no change at zero weights, no loss at any pixel when only the outer side is on, and a
 * negative code for a part without a canvas.
 */
#include <gtest/gtest.h>

#include "FZEffectOutlineBokashi.h"
#include "FZPart.h"
#include "StampTestKit.h"

namespace {

const uchar kGrey[3] = {128, 128, 128};

TEST(FZEffectOutlineBokashiTest, SettersStoreAsGiven)
{
    FZEffectOutlineBokashi e;
    // Unusual values go in on purpose: a width of -1, a side setting of 2 and a weight of -1 must
    // come back unclamped.
    e.Set(-1, 0, 2, 0.5f, -1.0f, 2.0f, 3.0f);
    int w, i, o;
    float w1, w2, w3, w4;
    e.Get(w, i, o, w1, w2, w3, w4);
    EXPECT_EQ(w, -1);
    EXPECT_EQ(i, 0);
    EXPECT_EQ(o, 2);
    EXPECT_FLOAT_EQ(w1, 0.5f);
    EXPECT_FLOAT_EQ(w2, -1.0f);
    EXPECT_FLOAT_EQ(w3, 2.0f);
    EXPECT_FLOAT_EQ(w4, 3.0f);
    e.SetWidthAndSides(4, 1, 0);
    e.GetWidthAndSides(w, i, o);
    EXPECT_EQ(w, 4);
    EXPECT_EQ(i, 1);
    EXPECT_EQ(o, 0);
}

TEST(FZEffectOutlineBokashiTest, ZeroWeightsChangeNothing)
{
    FZPart part;
    stamptest::MakeDisc(part, 40, 40, 20.0f, 20.0f, 12.0f, 2.0f, kGrey);
    const auto before = stamptest::Take(part);
    FZEffectOutlineBokashi e;
    e.Set(3, 1, 1, 0.0f, 0.0f, 0.0f, 0.0f);
    EXPECT_EQ(e.Apply(part), 0);
    EXPECT_EQ(stamptest::Take(part).rates, before.rates);
}

TEST(FZEffectOutlineBokashiTest, OuterOnlyRaisesCoverageOutside)
{
    FZPart part;
    stamptest::MakeSquare(part, 30, 30, 10, 10, 10, 2.0f, kGrey);
    const auto before = stamptest::Take(part);
    FZEffectOutlineBokashi e;
    e.Set(1, 0, 1, 1.0f, 1.0f, 1.0f, 1.0f);
    ASSERT_EQ(e.Apply(part), 0);
    const auto after = stamptest::Take(part);
    bool raisedOutside = false;
    // Coverage may stay or rise at each pixel but not fall; one pixel going from 0 to above 0 is
    // enough to set the flag.
    for (size_t k = 0; k < before.rates.size(); ++k) {
        ASSERT_GE(after.rates[k], before.rates[k]);
        raisedOutside |= before.rates[k] == 0 && after.rates[k] > 0;
    }
    EXPECT_TRUE(raisedOutside);
}

TEST(FZEffectOutlineBokashiTest, PartWithoutRowsReportsMissingData)
{
    FZPart part;
    FZEffectOutlineBokashi e;
    EXPECT_LT(e.Apply(part), 0);
}

}  // namespace
