#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "CountedRows.h"
#include "FRandom.h"
#include "FZEffectBaloon.h"
#include "FZPart.h"
#include "HookTurns.h"
#include "WorkCount.h"

namespace {

// A flat opaque disc of the given radius centred in a size x size canvas, white.
void MakeDisc(FZPart& part, int size, float radius)
{
    ASSERT_EQ(part.Create(0, 0, size, size, 0.0f), 0);
    const float c = size * 0.5f;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float dx = x + 0.5f - c, dy = y + 0.5f - c;
            const bool in = dx * dx + dy * dy <= radius * radius;
            part.GetRateRows()[y][x] = in ? 255 : 0;
            part.GetZRows()[y][x] = 0.0f;
            std::memset(part.GetColorRows()[y] + 3 * x, in ? 255 : 0, 3);
        }
    }
}

std::vector<float> Heights(const FZPart& part)
{
    int w, h;
    part.GetSize(w, h);
    std::vector<float> out;
    for (int y = 0; y < h; ++y) out.insert(out.end(), part.GetZRows()[y], part.GetZRows()[y] + w);
    return out;
}

uint32_t FixedClock() { return 4242u; }

TEST(FZEffectBaloonTest, DefaultsAndSetters)
{
    FZEffectBaloon effect;
    float p, t;
    int n;
    effect.Get(p, t, n);
    EXPECT_EQ(p, 0.5f);
    EXPECT_EQ(t, 0.5f);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(effect.colorMask, 0);
    effect.Set(-3.0f, 7.0f, -2);  // stored unchecked
    effect.Get(p, t, n);
    EXPECT_EQ(p, -3.0f);
    EXPECT_EQ(t, 7.0f);
    EXPECT_EQ(n, -2);
    float amount;
    int grid;
    effect.SetRandom(0.25f, 0);
    effect.GetRandom(amount, grid);
    EXPECT_EQ(amount, 0.25f);
    EXPECT_EQ(grid, 1);
}

TEST(FZEffectBaloonTest, FlatDiscRisesInTheMiddleAndStaysZeroOutside)
{
    FZPart part;
    MakeDisc(part, 40, 12.0f);
    FZPart before = part;
    FZEffectBaloon effect;
    ASSERT_EQ(effect.Apply(part), 0);

    float** z = part.GetZRows();
    uchar** rate = part.GetRateRows();
    EXPECT_EQ(z[20][20], 0.5f);  // far from the outline: smoothed factor 1, nothing to relax
    bool someEdgeLower = false;
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 40; ++x) {
            if (!rate[y][x]) {
                EXPECT_EQ(z[y][x], 0.0f) << x << "," << y;
                continue;
            }
            EXPECT_GT(z[y][x], 0.0f);
            EXPECT_LE(z[y][x], 0.5f);
            if (z[y][x] < 0.5f) someEdgeLower = true;
        }
    }
    EXPECT_TRUE(someEdgeLower);
    // A rim pixel with three uncovered neighbours of its nine: factor 6/9 (ones summed / 9).
    for (int y = 1; y < 39; ++y) {
        for (int x = 1; x < 39; ++x) {
            if (!rate[y][x]) continue;
            int covered = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) covered += rate[y + dy][x + dx] ? 1 : 0;
            if (covered == 6) {
                EXPECT_NEAR(z[y][x], 0.5f * 6.0f / 9.0f, 1e-6f) << x << "," << y;
            }
        }
    }
    // Coverage and colours are untouched.
    for (int y = 0; y < 40; ++y) {
        EXPECT_EQ(std::memcmp(part.GetRateRows()[y], before.GetRateRows()[y], 40), 0);
        EXPECT_EQ(std::memcmp(part.GetColorRows()[y], before.GetColorRows()[y], 120), 0);
    }
}

TEST(FZEffectBaloonTest, IsolatedPixelRisesByANinthOfThePressurePerPass)
{
    FZPart part;
    ASSERT_EQ(part.Create(0, 0, 5, 5, 0.0f), 0);
    part.GetRateRows()[2][2] = 255;
    FZEffectBaloon effect;
    effect.Set(0.9f, 0.5f, 3);
    ASSERT_EQ(effect.Apply(part), 0);
    EXPECT_NEAR(part.GetZRows()[2][2], 3 * 0.9f / 9.0f, 1e-6f);
}

TEST(FZEffectBaloonTest, TensionPullsTowardWeightedNeighbours)
{
    struct Case {
        float left;
        float expected;  // tension 0.5 x 0.125 x S
    };
    // Eight covered neighbours one higher: S = 8; with the left column weighted 2, S = 11.
    const Case cases[] = {{1.0f, 0.0625f * 8.0f}, {2.0f, 0.0625f * 11.0f}};
    for (const Case& c : cases) {
        FZPart part;
        ASSERT_EQ(part.Create(0, 0, 3, 3, 0.0f), 0);
        part.FillRateFull();
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 3; ++x) part.GetZRows()[y][x] = 1.0f;
        part.GetZRows()[1][1] = 0.0f;
        FZEffectBaloon effect;
        effect.Set(0.0f, 0.5f, 1);
        effect.weightLeft = c.left;
        ASSERT_EQ(effect.Apply(part), 0);
        EXPECT_FLOAT_EQ(part.GetZRows()[1][1], c.expected);
    }
}

TEST(FZEffectBaloonTest, ColorMaskStopsThePushOfBlackPixels)
{
    FZPart part;
    MakeDisc(part, 30, 10.0f);
    std::memset(part.GetColorRows()[15] + 3 * 15, 0, 3);  // one black pixel in the middle
    FZEffectBaloon effect;
    effect.SetColorMask(1);
    ASSERT_EQ(effect.Apply(part), 0);
    EXPECT_EQ(part.GetZRows()[15][15], 0.0f);
    // Its neighbours get a smaller push: the black pixel's zero factor feeds their smoothing.
    EXPECT_GT(part.GetZRows()[15][16], 0.0f);
    EXPECT_LT(part.GetZRows()[15][16], 0.5f);
    EXPECT_EQ(part.GetZRows()[10][10], 0.5f);

    // A second pass relaxes the black pixel toward its risen neighbours.
    ASSERT_EQ(effect.Apply(part), 0);
    EXPECT_GT(part.GetZRows()[15][15], 0.0f);
}

TEST(FZEffectBaloonTest, AutomaticPassesFollowTheDeepestInsideDistance)
{
    FZPart part;
    MakeDisc(part, 24, 8.0f);
    std::vector<float> field(24 * 24);
    std::vector<float*> rows(24);
    for (int y = 0; y < 24; ++y) rows[y] = field.data() + y * 24;
    ASSERT_EQ(part.GetImage().DistanceField(1, rows.data(), 100000), 0);
    float deepest = 0.0f;
    for (int i = 0; i < 24 * 24; ++i)
        if (part.GetRateRows()[i / 24][i % 24] && field[i] > deepest) deepest = field[i];
    const int expectedPasses = static_cast<int>(deepest + 1.0f);
    ASSERT_GT(expectedPasses, 1);

    FZPart automatic = part, fixed = part;
    FZEffectBaloon a, b;
    a.Set(0.5f, 0.5f, 0);
    b.Set(0.5f, 0.5f, expectedPasses);
    ASSERT_EQ(a.Apply(automatic), 0);
    ASSERT_EQ(b.Apply(fixed), 0);
    EXPECT_EQ(Heights(automatic), Heights(fixed));
}

TEST(FZEffectBaloonTest, RandomPressureVariesWithinItsRangeAndRepeatsWithTheClock)
{
    RandomClockSource previous = SetRandomClockSource(FixedClock);
    FZPart a, b;
    MakeDisc(a, 48, 20.0f);
    MakeDisc(b, 48, 20.0f);
    FZEffectBaloon effect;
    effect.SetRandom(0.5f, 6);
    ASSERT_EQ(effect.Apply(a), 0);
    ASSERT_EQ(effect.Apply(b), 0);
    SetRandomClockSource(previous);

    EXPECT_EQ(Heights(a), Heights(b));
    float lo = 1e9f, hi = -1e9f;
    for (int y = 18; y < 30; ++y) {
        for (int x = 18; x < 30; ++x) {
            lo = std::min(lo, a.GetZRows()[y][x]);
            hi = std::max(hi, a.GetZRows()[y][x]);
        }
    }
    EXPECT_GE(lo, 0.25f);
    EXPECT_LE(hi, 0.75f);
    EXPECT_LT(lo, hi);
}

// On a part too large for one band the fresh tables' pages are paid for as the passes write them,
// so they are counted with those bands, never in one go before; and the two tables go back with a
// turn after each rather than together once the passes are done.
TEST(FZEffectBaloonTest, ALargePartsTablesAreWrittenAndHandedBackBetweenTurns)
{
    // 3000 x 3000 heights are 36 MB of fresh table, large enough to cost a nanosecond a byte: more
    // than two bands' worth.
    FZPart part;
    MakeDisc(part, 3000, 1490.0f);
    FZEffectBaloon effect;
    effect.Set(0.5f, 0.5f, 1);
    HookTurns turns;
    {
        FBoundedWork scope(kNoWorkBound);
        turns.Start();
        ASSERT_EQ(effect.Apply(part), 0);
        turns.Stop();
    }
    // At least the two tables' first writes in the disc's box.
    EXPECT_GE(turns.Counted(), 2 * 4 * uint64_t(2980) * 2980);
    EXPECT_LE(turns.LongestStretch(), static_cast<uint64_t>(1.01 * kCountedBandNs));
    // The pass's last band is counted before it runs; one turn after each table that goes back.
    EXPECT_GE(turns.TurnsAtTheEnd(), 3);
    // Risen in the middle, nothing outside the disc.
    EXPECT_GT(part.GetZRows()[1500][1500], 0.0f);
    EXPECT_EQ(part.GetZRows()[2][2], 0.0f);
}

TEST(FZEffectBaloonTest, EmptyPartsAreRefused)
{
    FZPart empty;
    FZEffectBaloon effect;
    EXPECT_EQ(effect.Apply(empty), -11);
    effect.Set(0.5f, 0.5f, 0);
    EXPECT_EQ(effect.Apply(empty), -11);

    // A canvas with nothing covered: automatic passes find no depth and nothing changes.
    FZPart blank;
    ASSERT_EQ(blank.Create(0, 0, 6, 6, 0.0f), 0);
    EXPECT_EQ(effect.Apply(blank), 0);
    for (float v : Heights(blank)) EXPECT_EQ(v, 0.0f);
}

}  // namespace
