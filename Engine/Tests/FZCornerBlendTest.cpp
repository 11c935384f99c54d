/*
 * Checks the blending of four corner values over a rectangle, where a curve applied along x and y
 * decides each corner's share. The default is plain bilinear, and the amount and curve type
 * reshape the shares.
 */
#include <gtest/gtest.h>

#include "FZCornerBlend.h"

namespace {

TEST(FZCornerBlendTest, DefaultBlendIsBilinear)
{
    FZCornerBlend blend;
    EXPECT_EQ(blend.curve.type, 0);
    EXPECT_EQ(blend.curve.exponent, 1.0f);
    // Corner order is x first, then y: (2, 10), (6, 10), (2, 30), (6, 30) for the rectangle set
    // below.
    const float v[4] = {0.0f, 1.0f, 0.5f, 0.25f};
    blend.Set(2.0f, 10.0f, 6.0f, 30.0f, v);

    struct Probe {
        float x, y, expected;
    };
    const Probe probes[] = {
        {2.0f, 10.0f, 0.0f},
        {6.0f, 10.0f, 1.0f},
        {2.0f, 30.0f, 0.5f},
        {6.0f, 30.0f, 0.25f},
        {4.0f, 20.0f, 0.4375f},  // the mean of the four corners
        {3.0f, 15.0f, 0.0f * 0.5625f + 1.0f * 0.1875f + 0.5f * 0.1875f + 0.25f * 0.0625f},
    };
    for (const Probe& p : probes) {
        SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
        EXPECT_NEAR(blend.GetValue(p.x, p.y), p.expected, 1e-6f);
    }
}

TEST(FZCornerBlendTest, SmallerAmountPullsTowardsTheNearestCorner)
{
    FZCornerBlend blend;
    const float v[4] = {0.0f, 1.0f, 1.0f, 1.0f};
    blend.Set(0.0f, 0.0f, 1.0f, 1.0f, v);
    const float linear = blend.GetValue(0.3f, 0.3f);
    blend.SetAmount(0.2f);
    const float sharp = blend.GetValue(0.3f, 0.3f);
    EXPECT_LT(sharp, linear);
    // Bilinear shares would give 1 - 0.3 * 0.3 = 0.91 here.
    EXPECT_GT(blend.GetValue(0.7f, 0.7f), 0.99f);
    EXPECT_FLOAT_EQ(blend.GetValue(0.5f, 0.5f), 0.75f);  // equal shares stay the mean

    blend.SetCurveType(1);  // the dead-zone curve can be chosen too
    EXPECT_EQ(blend.curve.type, 1);
    // 0.1 is inside the dead zone on both axes, so the other three corners add nothing.
    EXPECT_EQ(blend.GetValue(0.1f, 0.1f), 0.0f);
}

}  // namespace
