/*
 * Checks an effect that extrudes a part toward a shifted and scaled far end, both through the
 * rectangle it reports and through the heights and coverage it writes. Each test lays a flat box
 * on a small canvas, sets the effect or keeps its defaults, and compares with fixed numbers.
 * Refused calls return a negative code and must leave the part equal to a snapshot taken before.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "FZEffectProjection.h"
#include "ReshapeTestKit.h"

using reshapekit::MakeFlatBox;
using reshapekit::Snapshot;

TEST(FZEffectProjectionTest, AffectedRectReachesTheShrunkFarEnd)
{
    FZPart part;
    MakeFlatBox(part, 40, 40, FRect{10, 10, 29, 29});
    FZEffectProjection effect;
    FRect out{-1, -1, -1, -1};
    ASSERT_EQ(effect.GetAffectedRect(part, out), 1);
    EXPECT_EQ(out.left, 10);
    EXPECT_EQ(out.top, 10);
    EXPECT_EQ(out.right, 29);
    EXPECT_EQ(out.bottom, 32);

    FZPart empty;
    MakeFlatBox(empty, 8, 8, FRect{0, 0, -1, -1});
    // The box above covers no pixel, so the query returns 0 and must leave these marker values in
    // place.
    out = FRect{1, 2, 3, 4};
    EXPECT_EQ(effect.GetAffectedRect(empty, out), 0);
    EXPECT_EQ(out.left, 1);
    EXPECT_EQ(out.bottom, 4);
}

TEST(FZEffectProjectionTest, FarOffsetsGiveRectanglesWithinTheLimit)
{
    FZPart part;
    MakeFlatBox(part, 40, 40, FRect{10, 10, 29, 29});
    // The result joins the part's own box with the far end, held within -16384..16384. In the
    // second case left and bottom hit the limit, while top 10 and right 29 still come from the
    // part.
    const struct {
        float dx, dy, endScale;
        FRect expected;
    } cases[] = {
        {0.0f, 0.0f, 1e7f, {-16384, -16384, 16384, 16384}},
        {-1e9f, 3e8f, 1.0f, {-16384, 10, 29, 16384}},
    };
    for (const auto& c : cases) {
        FZEffectProjection effect;
        effect.Set(c.dx, c.dy, 10.0f, c.endScale);
        FRect out;
        ASSERT_EQ(effect.GetAffectedRect(part, out), 1);
        EXPECT_EQ(out.left, c.expected.left);
        EXPECT_EQ(out.top, c.expected.top);
        EXPECT_EQ(out.right, c.expected.right);
        EXPECT_EQ(out.bottom, c.expected.bottom);
    }
}

TEST(FZEffectProjectionTest, DefaultsRaiseThePartOnAPrismFallingToZero)
{
    FZPart part;
    MakeFlatBox(part, 40, 40, FRect{10, 10, 29, 29}, 1.0f);
    FZEffectProjection effect;
    ASSERT_EQ(effect.Apply(part), 0);
    // The part itself ends 10 higher; the smoothing leaves the top face alone.
    for (int y = 10; y <= 29; ++y)
        for (int x = 10; x <= 29; ++x) ASSERT_NEAR(part.GetZRows()[y][x], 11.0f, 1e-4f) << x << "," << y;
    // Below the part (toward +y) the prism falls toward 0 and ends within the far end.
    EXPECT_GT(part.GetRateRows()[31][20], 0);
    // Row 34 lies past the bottom of 32 that the same box and defaults give in the first test.
    EXPECT_EQ(part.GetRateRows()[34][20], 0);
    const float z30 = part.GetZRows()[30][20], z31 = part.GetZRows()[31][20];
    EXPECT_GT(z30, z31);
    EXPECT_GE(z31, 0.0f);
    EXPECT_LT(z30, 11.0f);
    // Nothing reaches above the part's first row.
    for (int x = 0; x < 40; ++x) EXPECT_EQ(part.GetRateRows()[9][x], 0) << x;
}

TEST(FZEffectProjectionTest, SetterAndRefusals)
{
    FZEffectProjection effect;
    effect.Set(1.0f, 2.0f, 3.0f, 0.0f);
    EXPECT_EQ(effect.endScale, 0.001f);
    // NaN fails every ordering comparison, so a plain less-than clamp would let it through.
    effect.Set(1.0f, 2.0f, 3.0f, NAN);
    EXPECT_EQ(effect.endScale, 0.001f);
    // Valid settings again, so the -2 below comes from the budget alone.
    effect.Set(0.0f, 5.0f, 10.0f, 0.5f);

    FZPart part;
    MakeFlatBox(part, 48, 48, FRect{10, 10, 29, 29}, 1.0f);
    const std::vector<uint8_t> before = Snapshot(part);
    EXPECT_EQ(effect.Extrude(part, NAN, 0.0f, 5.0f, 0.7f, 1), -4);
    EXPECT_EQ(effect.Extrude(part, 1.0f, 1e30f, 5.0f, 0.7f, 1), -4);
    EXPECT_EQ(Snapshot(part), before);
    {
        reshapekit::BudgetGuard budget(48 * 48 * 20);
        EXPECT_EQ(effect.Apply(part), -2);
    }
    EXPECT_EQ(Snapshot(part), before);
}
