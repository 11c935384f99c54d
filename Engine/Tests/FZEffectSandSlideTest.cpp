/*
 * Checks an effect that moves height between neighbouring pixels through a 3 x 3 kernel, with
 * random jitter scaled by the grain. Most tests build the same raised block, run the effect with
 * chosen settings and look at heights and coverage, or compare whole parts bit by bit. The jitter
 * depends on a replaceable clock source, so tests that need repeatable results pin it for a scope.
 * Clock source and memory budget are shared state and have to be put back after use.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "FMetaballField.h"
#include "FRandom.h"
#include "FZEffectSandSlide.h"
#include "FZPart.h"

namespace {

uint32_t FixedClock() { return 1234567u; }
uint32_t OtherClock() { return 7654321u; }

// Swaps the clock source for the length of a scope. The setter hands back the source it replaces,
// and the destructor reinstalls it, even when a failed ASSERT leaves the test early.
class PinnedClock {
public:
    explicit PinnedClock(RandomClockSource source) : previous(SetRandomClockSource(source)) {}
    ~PinnedClock() { SetRandomClockSource(previous); }

private:
    RandomClockSource previous;
};

// A 20 x 20 canvas with a 10 x 10 block of height 10 at (5, 5)..(14, 14).
void MakeBlock(FZPart& part)
{
    // A failed ASSERT returns from this helper only; the calling test runs on.
    ASSERT_EQ(part.Create(0, 0, 20, 20, 0.0f), 0);
    for (int y = 5; y < 15; ++y)
        for (int x = 5; x < 15; ++x) {
            part.GetRateRows()[y][x] = 255;
            part.GetZRows()[y][x] = 10.0f;
        }
}

struct Snapshot {
    std::vector<uchar> rates;
    std::vector<float> heights;
    bool operator==(const Snapshot& o) const
    {
        // The sizes are compared first because memcmp takes its length from the left side alone.
        // Comparing bits is stricter than comparing floats: 0.0 and -0.0 count as different.
        return rates == o.rates && heights.size() == o.heights.size() &&
               std::memcmp(heights.data(), o.heights.data(), heights.size() * sizeof(float)) == 0;
    }
};

Snapshot Take(const FZPart& part)
{
    int w, h;
    part.GetSize(w, h);
    Snapshot s;
    for (int y = 0; y < h; ++y) {
        // Rows are copied one by one through their pointers, w entries each, so nothing is assumed
        // about how they lie in memory.
        s.rates.insert(s.rates.end(), part.GetRateRows()[y], part.GetRateRows()[y] + w);
        s.heights.insert(s.heights.end(), part.GetZRows()[y], part.GetZRows()[y] + w);
    }
    return s;
}

TEST(FZEffectSandSlideTest, DefaultsSettersAndKernelPresets)
{
    FZEffectSandSlide effect;
    EXPECT_EQ(effect.grain, 0.5f);
    EXPECT_EQ(effect.iterations, 1);
    float k[9];
    effect.GetKernel(k);
    // Index 4 is the centre of the 3 x 3 kernel. The eight neighbours weigh 0.125 each and
    // together balance the centre's 1.
    for (int i = 0; i < 9; ++i) EXPECT_EQ(k[i], i == 4 ? 1.0f : 0.125f) << i;

    const float custom[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    effect.Set(-2.0f, -7, custom);  // stored unchecked
    EXPECT_EQ(effect.grain, -2.0f);
    EXPECT_EQ(effect.iterations, -7);
    effect.GetKernel(k);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(k[i], custom[i]);

    effect.SetNegativeKernel(0.25f, 3);
    effect.GetKernel(k);
    EXPECT_EQ(effect.grain, 0.25f);
    EXPECT_EQ(effect.iterations, 3);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(k[i], i == 4 ? 1.0f : -0.125f) << i;
    effect.Reset(6);
    effect.GetKernel(k);
    EXPECT_EQ(effect.grain, 0.0f);
    EXPECT_EQ(effect.iterations, 6);
    EXPECT_EQ(k[0], 0.125f);
    effect.SetGrainAndIterations(0.75f, 2);
    effect.ResetNegativeKernel();
    // Without an argument Reset keeps the 2 iterations set above, whereas Reset(6) replaced them.
    effect.Reset();
    EXPECT_EQ(effect.grain, 0.0f);
    EXPECT_EQ(effect.iterations, 2);
}

TEST(FZEffectSandSlideTest, ApplyWritesCorrectedSettingsBack)
{
    struct Case {
        float grain;
        int iterations;
        float grainAfter;
        int iterationsAfter;
    };
    // A negative or NaN grain becomes 0 and an iteration count below 1 becomes 1, each corrected
    // on its own; the last case is valid and stays as it is.
    const Case cases[] = {
        {-1.0f, 0, 0.0f, 1}, {0.0f, -5, 0.0f, 1}, {std::nanf(""), 2, 0.0f, 2}, {0.7f, 3, 0.7f, 3}};
    for (const Case& c : cases) {
        FZPart part;
        MakeBlock(part);
        FZEffectSandSlide effect;
        effect.SetGrainAndIterations(c.grain, c.iterations);
        EXPECT_EQ(effect.Apply(part), 0);
        EXPECT_EQ(effect.grain, c.grainAfter);
        EXPECT_EQ(effect.iterations, c.iterationsAfter);
    }
    FZPart empty;
    FZEffectSandSlide effect;
    // A part that was never created is refused with -11.
    EXPECT_EQ(effect.Apply(empty), -11);
}

// Material flows only over the outline: the flat interior stays, and the block grows by at
// most one pixel per pass.
TEST(FZEffectSandSlideTest, BlockSpreadsByAtMostOnePixelPerPass)
{
    for (int passes = 1; passes <= 3; ++passes) {
        PinnedClock clock(FixedClock);
        FZPart part;
        MakeBlock(part);
        FZEffectSandSlide effect;
        effect.SetGrainAndIterations(0.5f, passes);
        ASSERT_EQ(effect.Apply(part), 0);
        int outside = 0;
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x) {
                // Distance from the block's outline, counted in square rings: positive outside, 0
                // on the block's outermost pixels, negative further in. For x = 16, y = 9 the
                // largest of -11, 2, -4 and -5 gives ring 2, which two passes may reach but one
                // may not.
                const int ring = std::max(std::max(5 - x, x - 14), std::max(5 - y, y - 14));
                if (ring > passes) {
                    EXPECT_EQ(part.GetRateRows()[y][x], 0) << passes << ": " << x << "," << y;
                } else if (ring > 0 && part.GetRateRows()[y][x]) {
                    ++outside;
                }
                // The first pass touches only the outermost ring of the block.
                if (passes == 1 && ring < 0) {
                    EXPECT_EQ(part.GetRateRows()[y][x], 255);
                    EXPECT_EQ(part.GetZRows()[y][x], 10.0f);
                }
            }
        EXPECT_GT(outside, 0) << passes;
        EXPECT_LT(part.GetZRows()[5][9], 10.0f);  // the edge gave material away
    }
}

TEST(FZEffectSandSlideTest, GrainZeroAddsNoJitter)
{
    FZPart a, b;
    MakeBlock(a);
    MakeBlock(b);
    FZEffectSandSlide effect;
    effect.SetGrainAndIterations(0.0f, 2);
    {
        PinnedClock clock(FixedClock);
        ASSERT_EQ(effect.Apply(a), 0);
    }
    {
        // A different clock would change the jitter if there were any, so equal results show that
        // grain 0 removes it.
        PinnedClock clock(OtherClock);
        ASSERT_EQ(effect.Apply(b), 0);
    }
    EXPECT_TRUE(Take(a) == Take(b));
}

TEST(FZEffectSandSlideTest, SameClockSecondGivesTheSameSlopes)
{
    FZPart a, b, c;
    MakeBlock(a);
    MakeBlock(b);
    MakeBlock(c);
    FZEffectSandSlide effect;
    effect.SetGrainAndIterations(2.0f, 3);
    {
        PinnedClock clock(FixedClock);
        ASSERT_EQ(effect.Apply(a), 0);
        // The second run under the same clock has to repeat the first, so Apply must start its
        // random sequence afresh instead of continuing it.
        ASSERT_EQ(effect.Apply(b), 0);
    }
    {
        PinnedClock clock(OtherClock);
        ASSERT_EQ(effect.Apply(c), 0);
    }
    EXPECT_TRUE(Take(a) == Take(b));
    // Guards the check above: without jitter all three parts would match and the equality would
    // prove nothing.
    EXPECT_FALSE(Take(a) == Take(c));
}

// Negative weights pull: the block's edge climbs instead of spilling, and nothing outside the
// block gains coverage.
TEST(FZEffectSandSlideTest, NegativeKernelPilesMaterialUp)
{
    PinnedClock clock(FixedClock);
    FZPart part;
    MakeBlock(part);
    FZEffectSandSlide effect;
    effect.SetNegativeKernel(0.5f, 1);
    ASSERT_EQ(effect.Apply(part), 0);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
            const bool block = x >= 5 && x < 15 && y >= 5 && y < 15;
            if (!block) {
                EXPECT_EQ(part.GetRateRows()[y][x], 0) << x << "," << y;
            }
        }
    EXPECT_GT(part.GetZRows()[5][9], 10.0f);
    // All neighbours of this inner pixel have its own height, so there is no difference to pull on
    // and it stays at 10.
    EXPECT_EQ(part.GetZRows()[9][9], 10.0f);
}

TEST(FZEffectSandSlideTest, WorkBeyondTheBudgetIsRefused)
{
    FZPart part;
    MakeBlock(part);
    const Snapshot before = Take(part);
    // The budget is static and outlives the test, so the old value is put back right after Apply,
    // before anything is checked.
    const uint64_t previous = FMetaballField::SetMemoryBudget(1000);
    FZEffectSandSlide effect;
    const int r = effect.Apply(part);
    FMetaballField::SetMemoryBudget(previous);
    EXPECT_EQ(r, -2);
    EXPECT_TRUE(Take(part) == before);
}

}  // namespace
