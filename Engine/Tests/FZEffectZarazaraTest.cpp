#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "FZEffectZarazara.h"
#include "ReshapeTestKit.h"

using reshapekit::MakeFlatBox;
using reshapekit::Snapshot;

namespace {

std::vector<float> Grain(const FZPart& part, const FRect& box, float base)
{
    std::vector<float> out;
    for (int y = box.top; y <= box.bottom; ++y)
        for (int x = box.left; x <= box.right; ++x) out.push_back(part.GetZRows()[y][x] - base);
    return out;
}

}  // namespace

TEST(FZEffectZarazaraTest, FineGrainStaysWithinItsRange)
{
    reshapekit::ClockGuard clock;
    FZPart part;
    const FRect box{4, 4, 35, 35};
    MakeFlatBox(part, 40, 40, box, 5.0f);
    FZEffectZarazara effect;
    ASSERT_EQ(effect.Apply(part), 0);
    // Away from the outline the normals point straight up, so the full grain applies.
    const std::vector<float> g = Grain(part, FRect{6, 6, 33, 33}, 5.0f);
    std::set<float> distinct(g.begin(), g.end());
    EXPECT_GT(distinct.size(), g.size() * 9 / 10);  // one draw per pixel
    for (float v : g) {
        EXPECT_GE(v, -0.3f - 1e-5f);
        EXPECT_LE(v, 0.3f + 1e-5f);
    }
    EXPECT_EQ(part.GetZRows()[0][0], 0.0f);  // uncovered
}

TEST(FZEffectZarazaraTest, PinnedClockGivesEqualBytes)
{
    reshapekit::ClockGuard clock;
    for (int pattern : {0, 1, 2, 3}) {
        FZPart a, b;
        MakeFlatBox(a, 40, 30, FRect{3, 3, 36, 26}, 1.0f);
        MakeFlatBox(b, 40, 30, FRect{3, 3, 36, 26}, 1.0f);
        FZEffectZarazara effect;
        effect.SetPattern(pattern);
        effect.SetGrain(2);
        ASSERT_EQ(effect.Apply(a), 0);
        ASSERT_EQ(effect.Apply(b), 0);
        EXPECT_EQ(Snapshot(a), Snapshot(b)) << pattern;
    }
}

TEST(FZEffectZarazaraTest, StreaksRunAlongTheirDirection)
{
    reshapekit::ClockGuard clock;
    FZPart part;
    MakeFlatBox(part, 40, 40, FRect{0, 0, 39, 39}, 0.0f);
    FZEffectZarazara effect;
    effect.SetPattern(1);
    effect.normalWeight = 0;
    ASSERT_EQ(effect.Apply(part), 0);
    // Runs are at least 2 pixels long: every pixel equals a horizontal neighbour.
    int alone = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) {
            const float* row = part.GetZRows()[y];
            const bool left = x > 0 && row[x - 1] == row[x];
            const bool right = x < 39 && row[x + 1] == row[x];
            alone += !(left || right);
        }
    EXPECT_LE(alone, 40);  // only a run cut short at the row's end may stand alone
}

TEST(FZEffectZarazaraTest, OddPatternsAndWeights)
{
    reshapekit::ClockGuard clock;
    FZPart part;
    MakeFlatBox(part, 31, 29, FRect{0, 0, 30, 28}, 2.0f);
    FZEffectZarazara effect;
    // Blocks of three grains leave only their sunken values, and write nothing past the grid.
    effect.SetPattern(3);
    effect.normalWeight = 0;
    ASSERT_EQ(effect.Apply(part), 0);
    for (int y = 0; y < 29; ++y)
        for (int x = 0; x < 31; ++x) ASSERT_LE(part.GetZRows()[y][x], 2.0f) << x << "," << y;

    // A pattern outside 0..3 changes nothing; black pixels take no grain when weighted by
    // brightness.
    MakeFlatBox(part, 31, 29, FRect{0, 0, 30, 28}, 2.0f);
    const std::vector<uint8_t> before = Snapshot(part);
    effect.SetPattern(9);
    ASSERT_EQ(effect.Apply(part), 0);
    EXPECT_EQ(Snapshot(part), before);
    reshapekit::MakeBox(part, 31, 29, FRect{0, 0, 30, 28}, [](int, int) { return 2.0f; }, 0, 0, 0);
    const std::vector<uint8_t> black = Snapshot(part);
    effect.SetPattern(0);
    effect.SetBrightnessWeight(1);
    ASSERT_EQ(effect.Apply(part), 0);
    EXPECT_EQ(Snapshot(part), black);
}

TEST(FZEffectZarazaraTest, SettersAndRefusals)
{
    FZEffectZarazara effect;
    EXPECT_EQ(effect.brightnessWeight, 0);
    effect.SetGrain(-3);
    EXPECT_EQ(effect.grain, 1);
    FZPart part;
    MakeFlatBox(part, 40, 40, FRect{2, 2, 37, 37}, 1.0f);
    const std::vector<uint8_t> before = Snapshot(part);
    EXPECT_EQ(effect.ApplyInRect(part, FRect{50, 50, 60, 60}), 0);
    {
        reshapekit::BudgetGuard budget(1000);
        EXPECT_EQ(effect.Apply(part), -2);
    }
    EXPECT_EQ(Snapshot(part), before);
    // Only the rectangle changes.
    reshapekit::ClockGuard clock;
    ASSERT_EQ(effect.ApplyInRect(part, FRect{10, 10, 19, 19}), 0);
    EXPECT_EQ(part.GetZRows()[5][5], 1.0f);
    EXPECT_EQ(part.GetZRows()[25][25], 1.0f);
}
