#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "FProfileCurve.h"
#include "FZEffectConvex.h"
#include "ReshapeTestKit.h"

using reshapekit::MakeFlatBox;
using reshapekit::Snapshot;

namespace {

void LineCurve(FProfileCurve& curve, float lastX, float y0, float y1)
{
    const float xs[] = {0.0f, lastX};
    const float ys[] = {y0, y1};
    ASSERT_EQ(curve.SetPoints(2, xs, ys), 0);
}

}  // namespace

TEST(FZEffectConvexTest, ProfileIsSampledAtEveryWholePixel)
{
    FProfileCurve curve;
    LineCurve(curve, 10.7f, 0.0f, 10.7f);
    FZEffectConvex effect;
    ASSERT_EQ(effect.SetProfile(curve), 0);
    EXPECT_EQ(effect.GetWidth(), 10);
    ASSERT_EQ(effect.tableCount, 11);
    for (int i = 0; i <= 10; ++i) EXPECT_FLOAT_EQ(effect.table[i], curve.ValueAt(i));
}

TEST(FZEffectConvexTest, RefusalsLeaveRecordAndPartAsTheyWere)
{
    FZEffectConvex effect;
    FZPart part;
    MakeFlatBox(part, 8, 8, FRect{2, 2, 5, 5}, 1.0f);
    EXPECT_EQ(effect.Apply(part), -4);  // width 0
    effect.width = 3;
    EXPECT_EQ(effect.Apply(part), -8);  // no table

    FProfileCurve empty;
    EXPECT_EQ(effect.SetProfile(empty), -4);
    FProfileCurve backwards;
    const float xs[] = {3.0f, -1.0f};
    const float ys[] = {0.0f, 1.0f};
    ASSERT_EQ(backwards.SetPoints(2, xs, ys), 0);
    EXPECT_EQ(effect.SetProfile(backwards), -4);
    EXPECT_EQ(effect.GetWidth(), 3);
    EXPECT_FALSE(effect.table);

    const float values[] = {1.0f, 2.0f};
    EXPECT_EQ(effect.SetTable(0, values), -4);
    ASSERT_EQ(effect.SetTable(2, values), 0);
    EXPECT_EQ(effect.GetWidth(), 1);
    FZPart blank;
    EXPECT_EQ(effect.Apply(blank), -11);
}

TEST(FZEffectConvexTest, InsideAddsTheProfileByDistanceAndLeavesTheRestAlone)
{
    FZPart part;
    MakeFlatBox(part, 40, 40, FRect{5, 5, 34, 34}, 2.0f);
    part.GetZRows()[0][0] = 9.0f;  // an uncovered height stays
    FProfileCurve curve;
    LineCurve(curve, 4.0f, 0.0f, 8.0f);  // 2 per pixel of distance, 8 from distance 4 on
    FZEffectConvex effect;
    ASSERT_EQ(effect.SetProfile(curve), 0);
    const FZPart before = part;
    ASSERT_EQ(effect.Apply(part), 0);

    EXPECT_EQ(part.GetZRows()[0][0], 9.0f);
    // Every covered pixel rises by the table interpolated at its approximate distance.
    std::vector<float> data(40 * 40);
    std::vector<float*> rows(40);
    for (int y = 0; y < 40; ++y) rows[y] = data.data() + 40 * y;
    ASSERT_EQ(before.GetImage().DistanceField(0, rows.data(), 4), 0);
    for (int y = 5; y <= 34; ++y)
        for (int x = 5; x <= 34; ++x) {
            const float d = std::min(rows[y][x], 4.0f);
            ASSERT_NEAR(part.GetZRows()[y][x], 2.0f + 2.0f * d, 1e-4f) << x << "," << y;
        }
    // Heights grow from the edge inward.
    float previous = 0.0f;
    for (int x = 5; x <= 20; ++x) {
        const float z = part.GetZRows()[20][x];
        EXPECT_GE(z, previous) << x;
        previous = z;
    }
    EXPECT_GT(part.GetZRows()[20][20], part.GetZRows()[20][5] + 4.0f);
    // Coverage and colours unchanged.
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) {
            ASSERT_EQ(part.GetRateRows()[y][x], (x >= 5 && x <= 34 && y >= 5 && y <= 34) ? 255 : 0);
            ASSERT_EQ(part.GetColorRows()[y][3 * x], (x >= 5 && x <= 34 && y >= 5 && y <= 34) ? 200 : 0);
        }
}

TEST(FZEffectConvexTest, SkirtOfWidthOneGrowsOneStep)
{
    FZPart part;
    MakeFlatBox(part, 5, 5, FRect{2, 2, 2, 2}, 3.0f);
    part.GetZRows()[0][4] = 7.0f;  // uncovered heights become 0 first
    const float values[] = {0.5f, 0.0f};
    FZEffectConvex effect;
    ASSERT_EQ(effect.SetTable(2, values), 0);
    effect.SetMode(1);
    ASSERT_EQ(effect.Apply(part), 0);

    // truncate(1 / 0.575) = 1 step: edge neighbours get trunc(0.125 x 255), corners
    // trunc(0.09625 x 255), the rest stays empty.
    const int expected[5][5] = {{0, 0, 0, 0, 0},
                                {0, 24, 31, 24, 0},
                                {0, 31, 255, 31, 0},
                                {0, 24, 31, 24, 0},
                                {0, 0, 0, 0, 0}};
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x) EXPECT_EQ(part.GetRateRows()[y][x], expected[y][x]) << x << "," << y;
    EXPECT_EQ(part.GetZRows()[0][4], 0.0f);
    // The covered pixel ends table[0] above where it was: the step's drop is taken back.
    EXPECT_NEAR(part.GetZRows()[2][2], 3.5f, 1e-5f);
    // The grown pixels sit lower than the pixel they grew from.
    EXPECT_LT(part.GetZRows()[2][3], part.GetZRows()[2][2]);

    // A 3 x 3 coverage sum below 9 is a mean coverage of 0: nothing grows.
    MakeFlatBox(part, 5, 5, FRect{2, 2, 2, 2}, 3.0f);
    part.GetRateRows()[2][2] = 8;
    ASSERT_EQ(effect.Apply(part), 0);
    EXPECT_EQ(reshapekit::CountCovered(part), 1);
}

TEST(FZEffectConvexTest, WideSkirtBeyondTheWorkBudgetIsRefused)
{
    // A slope width typed as 5000 on the page: the canvas would have grown by 5000 per side.
    FProfileCurve curve;
    LineCurve(curve, 5000.0f, 0.0f, 20.0f);
    FZEffectConvex effect;
    ASSERT_EQ(effect.SetProfile(curve), 0);
    effect.SetMode(1);
    FZPart part;
    MakeFlatBox(part, 300, 300, FRect{100, 100, 199, 199}, 1.0f);
    const std::vector<uint8_t> before = Snapshot(part);
    reshapekit::BudgetGuard budget(300 * 300 * 4);
    EXPECT_EQ(effect.Apply(part), -2);
    EXPECT_EQ(Snapshot(part), before);
    effect.SetMode(0);
    EXPECT_EQ(effect.Apply(part), -2);
    EXPECT_EQ(Snapshot(part), before);
}
