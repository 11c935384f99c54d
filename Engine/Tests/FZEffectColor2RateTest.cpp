/*
 * Checks how an effect turns pixel colours into coverage rates, by brightness or by match with a
 * key colour. A four-pixel part gets known colours, the mode, key and strength are set, and Apply
 * then rewrites the part's rate rows for comparison with worked values. A part without colour rows
 * is refused and its rate stays as it was.
 */
#include <gtest/gtest.h>

#include "FZEffectColor2Rate.h"
#include "ReshapeTestKit.h"

namespace {

// Four covered pixels in a row: black, white, mid grey and the key colour (10, 200, 30).
void MakeSwatches(FZPart& part)
{
    reshapekit::MakeFlatBox(part, 4, 1, FRect{0, 0, 3, 0});
    const uchar colours[4][3] = {{0, 0, 0}, {255, 255, 255}, {128, 128, 128}, {10, 200, 30}};
    for (int x = 0; x < 4; ++x)
        for (int c = 0; c < 3; ++c) part.GetColorRows()[0][3 * x + c] = colours[x][c];
}

}  // namespace

TEST(FZEffectColor2RateTest, SettersClampTheRangeAndStrength)
{
    FZEffectColor2Rate effect;
    // One record serves the whole table: the last pair follows a stored 0.25 to 0.75, so ending at
    // 0 to 1 shows a reset rather than the old range kept.
    const struct {
        float lo, hi, loOut, hiOut;
    } cases[] = {{0.8f, 0.2f, 0, 1}, {-1, 2, 0, 1}, {0.25f, 0.75f, 0.25f, 0.75f}, {1.5f, 0.5f, 0, 1}};
    for (const auto& c : cases) {
        effect.SetRange(c.lo, c.hi);
        EXPECT_EQ(effect.rangeMin, c.loOut) << c.lo << " " << c.hi;
        EXPECT_EQ(effect.rangeMax, c.hiOut) << c.lo << " " << c.hi;
    }
    effect.SetStrength(4.0f);
    EXPECT_EQ(effect.strength, 1.0f);
    effect.SetStrength(-1.0f);
    EXPECT_EQ(effect.strength, 0.0f);
}

TEST(FZEffectColor2RateTest, ModesByBrightnessAndKeyColour)
{
    const struct {
        int mode;
        float strength;
        int rates[4];
    } cases[] = {
        {0, 1.0f, {0, 255, 128}},   // dark more transparent
        {1, 1.0f, {255, 0, 127}},   // light more transparent
        {2, 0.75f, {255, 255, 255, 63}},  // the key colour keeps a quarter
        {3, 0.75f, {63, 63, 63, 255}},    // every other colour keeps a quarter
        {7, 1.0f, {255, 255, 255, 255}},
    };
    for (const auto& c : cases) {
        FZPart part;
        MakeSwatches(part);
        FZEffectColor2Rate effect;
        effect.SetMode(c.mode);
        effect.SetKeyColor(FRgb{10, 200, 30});
        effect.SetStrength(c.strength);
        ASSERT_EQ(effect.Apply(part), 0);
        // Modes 0 and 1 list just three rates; the fourth entry is a zero filled in by the
        // initialiser, so it must not be compared.
        const int count = c.mode <= 1 ? 3 : 4;
        for (int x = 0; x < count; ++x)
            EXPECT_NEAR(part.GetRateRows()[0][x], c.rates[x], 1) << c.mode << " pixel " << x;
    }
}

TEST(FZEffectColor2RateTest, PartWithoutColoursIsRefused)
{
    FZPart part;
    reshapekit::MakeFlatBox(part, 4, 4, FRect{0, 0, 3, 3});
    part.FreeColorRows();
    FZEffectColor2Rate effect;
    EXPECT_EQ(effect.Apply(part), -11);
    EXPECT_EQ(part.GetRateRows()[1][1], 255);
}
