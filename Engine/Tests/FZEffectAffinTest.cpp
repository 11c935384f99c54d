/*
 * Scales and turns box-shaped parts and checks the resampled coverage and heights, the affected
 * rectangle and the refusals. Settings go in before GetAffectedRect or Apply. Apply works in
 * place, so the old state is copied first where it is compared. The return codes differ:
 * GetAffectedRect gives 1 for a rectangle and 0 for none, while Apply gives 0 on success and a
 * negative code on refusal.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "FZEffectAffin.h"
#include "ReshapeTestKit.h"

using reshapekit::MakeBox;
using reshapekit::MakeFlatBox;
using reshapekit::Snapshot;

TEST(FZEffectAffinTest, IdentityResamplesOntoItself)
{
    FZPart part;
    MakeBox(part, 40, 30, FRect{5, 5, 34, 24}, [](int x, int y) { return 1.0f + 0.1f * x; });
    FZPart before = part;
    FZEffectAffin effect;
    FRect rect;
    ASSERT_EQ(effect.GetAffectedRect(part, rect), 1);
    EXPECT_EQ(rect.left, 5);
    EXPECT_EQ(rect.top, 5);
    ASSERT_EQ(effect.Apply(part), 0);
    // Inside, every 4 x 4 sample reads the covered box; only the border pixels are softened.
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
            const bool inner = x > 5 && x < 34 && y > 5 && y < 24;
            // Pixels that are near but not inner form the softened border, which this loop leaves
            // unchecked.
            const bool near = x >= 4 && x <= 35 && y >= 4 && y <= 25;
            if (inner) {
                ASSERT_EQ(part.GetRateRows()[y][x], 255) << x << "," << y;
                ASSERT_NEAR(part.GetZRows()[y][x], before.GetZRows()[y][x], 1e-4f);
            } else if (!near) {
                ASSERT_EQ(part.GetRateRows()[y][x], 0) << x << "," << y;
            }
        }
    // Column 5 stays above half coverage and column 4 below it, so the outline has not shifted.
    EXPECT_GT(part.GetRateRows()[15][5], 127);
    EXPECT_LT(part.GetRateRows()[15][4], 128);
}

TEST(FZEffectAffinTest, HalfTurnAndHeightScale)
{
    FZPart part;
    MakeBox(part, 40, 40, FRect{10, 10, 29, 29}, [](int x, int) { return static_cast<float>(x); });
    FZEffectAffin effect;
    // The box spans 10 to 29, so its centre is 19.5 and the turn sends x to 39 - x: column 12
    // reads 27, column 27 reads 12.
    effect.SetAngle(180.0f);
    effect.SetScale(1.0f, 1.0f, 2.0f);
    ASSERT_EQ(effect.Apply(part), 0);
    // The slope now falls to the right, with twice the heights.
    EXPECT_NEAR(part.GetZRows()[20][12], 2.0f * 27.0f, 0.05f);
    EXPECT_NEAR(part.GetZRows()[20][27], 2.0f * 12.0f, 0.05f);
}

TEST(FZEffectAffinTest, ScalesAreHeldAtATenthAndHugeRectanglesAtTheLimit)
{
    FZEffectAffin effect;
    // NaN must also land on the lower limit, though it fails every ordered comparison.
    effect.SetScale(0.0f, -3.0f, NAN);
    EXPECT_EQ(effect.scaleX, 0.1f);
    EXPECT_EQ(effect.scaleY, 0.1f);
    EXPECT_EQ(effect.scaleZ, 0.1f);
    EXPECT_EQ(effect.subSamples, 4);

    // 100000 % typed on the page.
    effect.SetScale(1000.0f, 1000.0f, 1.0f);
    effect.SetAngle(30.0f);
    FZPart part;
    MakeFlatBox(part, 64, 64, FRect{10, 10, 53, 53}, 1.0f);
    FRect rect;
    ASSERT_EQ(effect.GetAffectedRect(part, rect), 1);
    EXPECT_EQ(rect.left, -16384);
    EXPECT_EQ(rect.right, 16384);
    EXPECT_GT(static_cast<int64_t>(rect.right - rect.left + 1) * (rect.bottom - rect.top + 1), 0);

    const std::vector<uint8_t> before = Snapshot(part);
    {
        reshapekit::BudgetGuard budget(64 * 64 * 4);
        EXPECT_EQ(effect.Apply(part), -2);
    }
    EXPECT_EQ(Snapshot(part), before);
    FZPart empty;
    // Right and bottom lie before left and top, so no pixel is covered.
    MakeFlatBox(empty, 8, 8, FRect{0, 0, -1, -1});
    EXPECT_EQ(effect.Apply(empty), -11);
    EXPECT_EQ(effect.GetAffectedRect(empty, rect), 0);
}
