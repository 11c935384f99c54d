/*
 * Checks FZEffectBend at two levels. Some tests run Set and then Apply on flat boxes and compare
 * heights and coverage with values worked by hand; others fill the public fields directly and call
 * the geometry methods without a part. Apply leaves the largest distance from the axis in
 * maxDistance, and HeightAt and ArcLengthTo are then checked against it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "FZEffectBend.h"
#include "ReshapeTestKit.h"

using reshapekit::CountCovered;
using reshapekit::MakeFlatBox;
using reshapekit::Snapshot;

TEST(FZEffectBendTest, SetterClampsTiltAndStrength)
{
    FZEffectBend effect;
    EXPECT_EQ(effect.strength, 0.25f);
    const struct {
        float tilt, strength, tiltOut, strengthOut;
    } cases[] = {{-5, -1, 0, 0}, {45, 0.5f, 45, 0.5f}, {120, 3, 90, 1}, {NAN, NAN, 0, 0}};
    // Tilt is held to 0..90 and strength to 0..1, with NaN ending at 0, while the angle and the
    // flag pass through.
    for (const auto& c : cases) {
        effect.Set(1, 30.0f, c.tilt, c.strength);
        EXPECT_EQ(effect.tilt, c.tiltOut);
        EXPECT_EQ(effect.strength, c.strengthOut);
        EXPECT_EQ(effect.axisAngle, 30.0f);
        EXPECT_EQ(effect.keepArcLength, 1);
    }
}

TEST(FZEffectBendTest, VerticalAxisDropsTheOuterColumnsAlongTheParabola)
{
    FZPart part;
    MakeFlatBox(part, 100, 20, FRect{0, 0, 99, 19}, 5.0f);
    FZEffectBend effect;
    effect.Set(0, 90.0f, 0.0f, 0.25f);
    ASSERT_EQ(effect.Apply(part), 0);
    // The middle of columns 0 to 99 is 49.5, so both outer columns lie 49.5 away. Without tilt the
    // drop is strength x d x d / maxDistance, which at the rim is 0.25 x 49.5 = 12.375.
    EXPECT_NEAR(effect.maxDistance, 49.5f, 1e-3f);
    EXPECT_EQ(CountCovered(part), 100 * 20);
    for (int y : {0, 10, 19}) {
        EXPECT_NEAR(part.GetZRows()[y][0], 5.0f - 12.375f, 2e-3f);
        EXPECT_NEAR(part.GetZRows()[y][99], 5.0f - 12.375f, 2e-3f);
        // d = 0.5 beside the axis: 0.25 x 0.25 / 49.5.
        EXPECT_NEAR(part.GetZRows()[y][49], 5.0f - 0.25f * 0.25f / 49.5f, 1e-3f);
        EXPECT_EQ(part.GetRateRows()[y][0], 255);
    }
    float z;
    EXPECT_EQ(effect.HeightAt(60.0f, z), 0);
    // HeightAt gives the curve alone, without the box's own height of 5, and refuses distances
    // past maxDistance.
    ASSERT_EQ(effect.HeightAt(49.5f, z), 1);
    EXPECT_NEAR(z, -12.375f, 1e-3f);
}

TEST(FZEffectBendTest, KeepingTheArcLengthNarrowsThePart)
{
    FZPart part;
    MakeFlatBox(part, 100, 20, FRect{0, 0, 99, 19});
    FZEffectBend effect;
    effect.Set(1, 90.0f, 45.0f, 1.0f);
    ASSERT_EQ(effect.Apply(part), 0);
    EXPECT_LT(effect.maxDistance, 49.0f);
    // The surface keeps its length: the new curve over the narrower extent is as long as the
    // old half width.
    EXPECT_NEAR(effect.ArcLengthTo(effect.maxDistance), 49.5f, 0.05f);
    const int reach = static_cast<int>(effect.maxDistance);
    EXPECT_EQ(part.GetRateRows()[10][0], 0);
    EXPECT_EQ(part.GetRateRows()[10][99], 0);
    // Both sampled columns lie reach - 2.5 from the axis at 49.5, far enough inside the new rim
    // for rounding not to matter.
    EXPECT_EQ(part.GetRateRows()[10][50 - reach + 2], 255);
    EXPECT_EQ(part.GetRateRows()[10][50 + reach - 3], 255);
    EXPECT_LT(CountCovered(part), 100 * 20);
}

TEST(FZEffectBendTest, PartOnTheAxisEndsEmpty)
{
    FZPart part;
    // The rectangle includes its last row, so the box is row 10 alone and the axis at angle 0 runs
    // right through it. Every distance is 0, yet Apply still reports success.
    MakeFlatBox(part, 30, 21, FRect{3, 10, 26, 10}, 2.0f);
    FZEffectBend effect;
    effect.Set(0, 0.0f, 0.0f, 0.5f);
    ASSERT_EQ(effect.Apply(part), 0);
    EXPECT_EQ(effect.maxDistance, 0.0f);
    EXPECT_EQ(CountCovered(part), 0);
}

TEST(FZEffectBendTest, ArcLengthOfAStraightSlope)
{
    FZEffectBend effect;
    effect.coefA = 0.0f;
    effect.coefB = 0.75f;  // z = -0.75 d: length 1.25 per unit
    // Each unit of distance adds sqrt(1 + 0.75 x 0.75) = 1.25 of length.
    EXPECT_NEAR(effect.ArcLengthTo(10.0f), 12.5f, 1e-4f);
    EXPECT_NEAR(effect.ArcLengthTo(0.3f), 0.375f, 1e-5f);
    EXPECT_EQ(effect.ArcLengthTo(0.0f), 0.0f);
    EXPECT_EQ(effect.ArcLengthTo(NAN), 0.0f);
    EXPECT_EQ(effect.ArcLengthTo(INFINITY), 0.0f);
    effect.maxDistance = 10.0f;
    // Shortens maxDistance until the curve is as long as the old value: 8 x 1.25 = 10.
    effect.NormalizeArcLength();
    EXPECT_NEAR(effect.maxDistance, 8.0f, 1e-4f);
    EXPECT_EQ(effect.coefB, 0.75f);
}

TEST(FZEffectBendTest, AxisGeometry)
{
    FZEffectBend effect;
    effect.centreX = 10.0f;
    effect.centreY = 5.0f;
    effect.cosAxis = 0.6f;
    effect.sinAxis = 0.8f;
    float px, py;
    // The point is the centre plus 3 along (0.6, 0.8) and 2 across (-0.8, 0.6), so (10.2, 8.6);
    // projecting drops the part across and leaves (11.8, 7.4).
    effect.ProjectOnAxis(10.0f + 0.6f * 3 - 0.8f * 2, 5.0f + 0.8f * 3 + 0.6f * 2, px, py);
    EXPECT_NEAR(px, 10.0f + 0.6f * 3, 1e-5f);
    EXPECT_NEAR(py, 5.0f + 0.8f * 3, 1e-5f);
    EXPECT_NEAR(effect.DistanceToAxis(10.0f - 0.8f * 2, 5.0f + 0.6f * 2), 2.0f, 1e-5f);
    EXPECT_FLOAT_EQ(FZEffectBend::Distance(1, 1, 4, 5), 5.0f);
}

TEST(FZEffectBendTest, MemoryBeyondTheBudgetLeavesThePartAsItWas)
{
    FZPart part;
    MakeFlatBox(part, 64, 32, FRect{4, 4, 59, 27}, 1.0f);
    const std::vector<uint8_t> before = Snapshot(part);
    FZEffectBend effect;
    effect.Set(1, 90.0f, 10.0f, 0.5f);
    // The budget of 8192 bytes is set only after the first snapshot and is too small for this
    // Apply.
    reshapekit::BudgetGuard budget(64 * 32 * 4);
    EXPECT_EQ(effect.Apply(part), -2);
    EXPECT_EQ(Snapshot(part), before);
}
