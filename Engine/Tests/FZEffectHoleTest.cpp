/*
 * Checks the effect that digs round holes into a part's heights, driving it through its setters
 * and then Apply on flat boxes of height 6. Hole positions come from a generator reseeded from the
 * clock, so the tests that dig pin the clock first and can then compare runs or replay the draws.
 * Results are read back from the height rows, where a dug pixel falls below 6, and from the
 * coverage rows, where an opened pixel falls below 255.
 */
#include <gtest/gtest.h>

#include <vector>

#include "FRandom.h"
#include "FZEffectHole.h"
#include "ReshapeTestKit.h"

using reshapekit::MakeFlatBox;
using reshapekit::Snapshot;

TEST(FZEffectHoleTest, SetterClamps)
{
    FZEffectHole effect;
    EXPECT_EQ(effect.shape, 1);
    effect.Set(-2.0f, -5.0f, 3.0f, -1.0f);
    EXPECT_EQ(effect.minDiameter, 0.0f);
    EXPECT_EQ(effect.maxDiameter, 0.0f);
    EXPECT_EQ(effect.depth, 1.0f);
    EXPECT_EQ(effect.through, 0.0f);
    // A maximum below the minimum is raised to it, so 3 and 1 end as 3 and 3.
    effect.Set(3.0f, 1.0f, 0.5f, 0.5f);
    EXPECT_EQ(effect.maxDiameter, 3.0f);
    effect.SetDensity(2.0f);
    EXPECT_EQ(effect.density, 1.0f);
}

TEST(FZEffectHoleTest, DrawsOneCentrePerHoleOfTheBox)
{
    // min = max = 4 and density 1 over a 40 x 40 box: 1600 / 16 = 100 holes, each drawing x, y
    // and a diameter, so the generator ends 300 draws past the reseed.
    reshapekit::ClockGuard clock;
    FZPart part;
    MakeFlatBox(part, 60, 60, FRect{10, 10, 49, 49}, 6.0f);
    FZEffectHole effect;
    effect.Set(4.0f, 4.0f, 0.5f, 0.0f);
    effect.SetDensity(1.0f);
    ASSERT_EQ(effect.Apply(part), 0);
    // Taken before the replay is constructed, because that reseeds the same generator and would
    // lose the effect's position in the sequence.
    const uint32_t afterEffect = genrand_int32();

    FRandom replay;  // the same reseed from the pinned clock
    for (int i = 0; i < 300; ++i) replay.GetFloat(10.0f, 50.0f);
    EXPECT_EQ(genrand_int32(), afterEffect);

    int lowered = 0;
    for (int y = 10; y <= 49; ++y)
        for (int x = 10; x <= 49; ++x) lowered += part.GetZRows()[y][x] < 6.0f;
    // A loose floor, a quarter of the box's 1600 pixels, since random holes may overlap.
    EXPECT_GT(lowered, 400);

    // With the clock pinned, a second run digs the same holes.
    FZPart again;
    MakeFlatBox(again, 60, 60, FRect{10, 10, 49, 49}, 6.0f);
    ASSERT_EQ(effect.Apply(again), 0);
    EXPECT_EQ(Snapshot(again), Snapshot(part));
}

TEST(FZEffectHoleTest, ThroughHolesPunchTheCoverage)
{
    reshapekit::ClockGuard clock;
    FZPart dug, punched;
    MakeFlatBox(dug, 50, 50, FRect{5, 5, 44, 44}, 6.0f);
    MakeFlatBox(punched, 50, 50, FRect{5, 5, 44, 44}, 6.0f);
    FZEffectHole effect;
    effect.Set(6.0f, 6.0f, 0.5f, 0.0f);
    ASSERT_EQ(effect.Apply(dug), 0);
    // Only the last argument differs from the first run, so any change in coverage comes from it
    // and not from the layout.
    effect.Set(6.0f, 6.0f, 0.5f, 1.0f);
    ASSERT_EQ(effect.Apply(punched), 0);
    int lowered = 0, dugOpen = 0, punchedOpen = 0;
    for (int y = 5; y <= 44; ++y)
        for (int x = 5; x <= 44; ++x) {
            lowered += dug.GetZRows()[y][x] < 6.0f;
            dugOpen += dug.GetRateRows()[y][x] < 255;
            punchedOpen += punched.GetRateRows()[y][x] < 255;
        }
    EXPECT_GT(lowered, 100);
    EXPECT_EQ(dugOpen, 0);
    EXPECT_GT(punchedOpen, 100);
}

TEST(FZEffectHoleTest, OutlineOnlyKeepsTheMiddleWhole)
{
    reshapekit::ClockGuard clock;
    FZPart part;
    MakeFlatBox(part, 80, 80, FRect{5, 5, 74, 74}, 6.0f);
    FZEffectHole effect;
    effect.Set(4.0f, 4.0f, 0.5f, 0.0f);
    effect.SetDensity(1.0f);
    effect.SetOutlineOnly(1);
    ASSERT_EQ(effect.Apply(part), 0);
    int lowered = 0;
    for (int y = 5; y <= 74; ++y)
        for (int x = 5; x <= 74; ++x) {
            if (part.GetZRows()[y][x] >= 6.0f) continue;
            // On the near side 5 + 4 = 9 is the last column allowed, on the far side 74 - 4 = 70
            // is the first.
            ++lowered;
            // A hole of radius 2 touching the outline digs no deeper inside than 2 + 2 pixels.
            ASSERT_TRUE(x < 10 || x > 69 || y < 10 || y > 69) << x << "," << y;
        }
    EXPECT_GT(lowered, 0);
}

TEST(FZEffectHoleTest, TinyDiametersAndRefusals)
{
    reshapekit::ClockGuard clock;
    FZPart part;
    MakeFlatBox(part, 40, 40, FRect{0, 0, 39, 39}, 6.0f);
    FZEffectHole effect;
    effect.Set(0.0f, 0.0f, 0.5f, 0.5f);
    const std::vector<uint8_t> before = Snapshot(part);
    EXPECT_EQ(effect.Apply(part), -4);
    EXPECT_EQ(Snapshot(part), before);
    // A count of about 1.6e15 holes is held to a bounded number and ends.
    effect.Set(1e-6f, 1e-6f, 0.5f, 0.5f);
    effect.SetDensity(1.0f);
    EXPECT_EQ(effect.Apply(part), 0);
    // Usable diameters again, so that the refusal below comes from the budget.
    effect.Set(4.0f, 4.0f, 0.5f, 0.5f);
    {
        reshapekit::BudgetGuard budget(100);
        EXPECT_EQ(effect.Apply(part), -2);
    }
    FZPart empty;
    // The rectangle's edges are inclusive, so a right edge of -1 leaves no pixel; that counts as
    // success, not as an error.
    MakeFlatBox(empty, 8, 8, FRect{0, 0, -1, -1});
    EXPECT_EQ(effect.Apply(empty), 0);
}
