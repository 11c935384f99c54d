#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "FZEffectTwist.h"
#include "ReshapeTestKit.h"

using reshapekit::MakeBox;
using reshapekit::MakeFlatBox;
using reshapekit::Snapshot;

TEST(FZEffectTwistTest, NoTwistKeepsEveryHeight)
{
    FZPart part;
    MakeBox(part, 30, 20, FRect{4, 3, 25, 16}, [](int x, int y) { return 0.5f * x - 0.25f * y; });
    FZPart before = part;
    FZEffectTwist effect;
    effect.Set(0, 0.0f, 0.0f, 0.0f);
    ASSERT_EQ(effect.Apply(part), 0);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 30; ++x) {
            const int r0 = before.GetRateRows()[y][x], r1 = part.GetRateRows()[y][x];
            ASSERT_LE(std::abs(r0 - r1), 1) << x << "," << y;
            if (!r0) continue;
            EXPECT_NEAR(part.GetZRows()[y][x], before.GetZRows()[y][x], 1e-4f) << x << "," << y;
            EXPECT_NEAR(part.GetColorRows()[y][3 * x], before.GetColorRows()[y][3 * x], 1);
        }
}

TEST(FZEffectTwistTest, ConstantAngleTiltsEveryColumnAboutTheCentreLine)
{
    // A flat band rows 0..39 tilted by 60 degrees: it covers half the rows about the centre
    // line, and its heights rise by tan 60 per row away from it.
    FZPart part;
    MakeFlatBox(part, 6, 40, FRect{0, 0, 5, 39});
    FZEffectTwist effect;
    effect.Set(0, 60.0f, 60.0f, 60.0f);
    ASSERT_EQ(effect.Apply(part), 0);
    for (int x = 0; x < 6; ++x) {
        int first = -1, last = -1;
        for (int y = 0; y < 40; ++y)
            if (part.GetRateRows()[y][x] == 255) {
                if (first < 0) first = y;
                last = y;
            }
        EXPECT_EQ(first, 10) << x;
        EXPECT_EQ(last, 29) << x;
        EXPECT_EQ(part.GetRateRows()[5][x], 0);
        // Each sub-row keeps the higher of its two samples, which lie 3/32 and 1/32 above its
        // lower edge: on average 17/32 of the way up the row.
        const float slope = std::tan(60.0f * 3.141759f / 180.0f);
        for (int y = 10; y <= 29; ++y)
            EXPECT_NEAR(part.GetZRows()[y][x], (y + 17.0f / 32.0f - 20.0f) * slope, 3e-3f)
                << x << "," << y;
    }
}

TEST(FZEffectTwistTest, RefusalsLeaveThePartAsItWas)
{
    FZPart part;
    MakeFlatBox(part, 64, 64, FRect{8, 8, 55, 55}, 2.0f);
    const std::vector<uint8_t> before = Snapshot(part);
    FZEffectTwist effect;
    effect.Set(1, -45.0f, 0.0f, 45.0f);
    EXPECT_EQ(effect.Apply(part), -4);
    EXPECT_EQ(Snapshot(part), before);

    effect.Set(0, -45.0f, 0.0f, 45.0f);
    {
        reshapekit::BudgetGuard budget(64 * 64 * 8);
        EXPECT_EQ(effect.Apply(part), -2);
    }
    EXPECT_EQ(Snapshot(part), before);

    FZPart empty;
    MakeFlatBox(empty, 8, 8, FRect{0, 0, -1, -1});
    const std::vector<uint8_t> emptyBefore = Snapshot(empty);
    EXPECT_EQ(effect.Apply(empty), 0);
    EXPECT_EQ(Snapshot(empty), emptyBefore);
}
