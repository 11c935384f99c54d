/*
 * Pins down how a blend curve turns its amount into an exponent for type 0 and a dead-zone
 * threshold for types 1 to 3, and how two values are mixed with the resulting weights. Blend
 * weighs both ends and divides by the sum of the weights, so the case where both are 0 needs its
 * own answer.
 */
#include <gtest/gtest.h>

#include "FZBlendCurve.h"

namespace {

TEST(FZBlendCurveTest, PowerExponentFollowsAmount)
{
    struct Row {
        float amount;
        float exponent;
        float tolerance;
    };
    // Halving the amount from 1 to 0.5 raises the exponent from 1 to 2; at 0 it stays finite, and
    // negative amounts are clamped to 0.
    const Row rows[] = {{1.0f, 1.0f, 0.0f},
                        {0.5f, 2.0f, 0.0f},
                        {0.0f, 132.877f, 0.01f},
                        {2.0f, 1.0f, 0.0f},  // clamped to 1
                        {-3.0f, 132.877f, 0.01f}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.amount);
        FZBlendCurve curve;
        curve.SetType(0);
        curve.SetAmount(row.amount);
        EXPECT_NEAR(curve.exponent, row.exponent, row.tolerance);
        EXPECT_GE(curve.amount, 0.0f);
        EXPECT_LE(curve.amount, 1.0f);
    }
}

TEST(FZBlendCurveTest, DefaultsAndDeadZone)
{
    FZBlendCurve curve;
    EXPECT_EQ(curve.type, 1);
    EXPECT_EQ(curve.amount, 0.5f);
    EXPECT_EQ(curve.threshold, 0.25f);
    curve.SetAmount(0.2f);
    EXPECT_FLOAT_EQ(curve.threshold, 0.4f);

    // Linear beyond the dead zone, squared for type 2, smooth step for type 3.
    EXPECT_EQ(curve.Weight(0.4f), 0.0f);
    // (0.7 - 0.4) / (1 - 0.4) = 0.5, so the weight rises from 0 at the threshold to 1 at the far
    // end.
    EXPECT_FLOAT_EQ(curve.Weight(0.7f), 0.5f);
    curve.SetType(2);
    EXPECT_FLOAT_EQ(curve.Weight(0.7f), 0.25f);
    curve.SetType(3);
    EXPECT_FLOAT_EQ(curve.Weight(0.55f), 0.15625f);  // ease at 0.25: 3/16 - 2/64
    EXPECT_FLOAT_EQ(curve.Weight(1.0f), 1.0f);
    curve.SetType(9);
    EXPECT_EQ(curve.Weight(0.9f), 0.0f);
}

TEST(FZBlendCurveTest, BlendIsLinearAtExponentOneAndSwitchesWhenSharp)
{
    FZBlendCurve curve;
    curve.SetType(0);
    curve.SetAmount(1.0f);
    EXPECT_FLOAT_EQ(curve.Blend(10.0f, 20.0f, 0.25f), 12.5f);
    // The position is first scaled to the range: (7 - 4) / (8 - 4) = 0.75.
    EXPECT_FLOAT_EQ(curve.BlendRange(10.0f, 20.0f, 4.0f, 8.0f, 7.0f), 17.5f);

    curve.SetAmount(0.0f);
    EXPECT_NEAR(curve.Blend(0.0f, 1.0f, 0.4f), 0.0f, 1e-6f);
    EXPECT_NEAR(curve.Blend(0.0f, 1.0f, 0.6f), 1.0f, 1e-6f);
    EXPECT_FLOAT_EQ(curve.Blend(0.0f, 1.0f, 0.5f), 0.5f);

    // Both weights 0 (inside the dead zone on both sides, or an unknown type): the mean.
    curve.SetType(7);
    EXPECT_FLOAT_EQ(curve.Blend(2.0f, 6.0f, 0.9f), 4.0f);
    curve.SetType(1);
    curve.SetAmount(0.0f);  // threshold 0.5
    EXPECT_FLOAT_EQ(curve.Blend(2.0f, 6.0f, 0.5f), 4.0f);
}

TEST(FZBlendCurveTest, EmptyRangeGivesTheNearValueNotNaN)
{
    FZBlendCurve curve;
    curve.SetType(0);
    curve.SetAmount(1.0f);
    // Scaling by a range of width 0 would divide 0 by 0.
    EXPECT_EQ(curve.BlendRange(3.0f, 9.0f, 5.0f, 5.0f, 5.0f), 3.0f);
}

}  // namespace
