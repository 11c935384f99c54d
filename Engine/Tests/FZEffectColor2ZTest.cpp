/*
 * Checks that an effect adds to a part's heights according to its colours, either by brightness
 * or, in mode 1, where neighbouring colours differ. Without colour rows Apply returns -11.
 */
#include <gtest/gtest.h>

#include "FZEffectColor2Z.h"
#include "ReshapeTestKit.h"

TEST(FZEffectColor2ZTest, BrightnessOrColourEdgesRaiseTheHeights)
{
    FZEffectColor2Z effect;
    effect.SetScale(-2.0f);
    EXPECT_EQ(effect.scale, 1.0f);
    effect.SetScale(3.0f);

    FZPart part;
    reshapekit::MakeBox(part, 10, 10, FRect{1, 1, 8, 8}, [](int, int) { return 1.0f; }, 255, 255, 0);
    ASSERT_EQ(effect.Apply(part), 0);
    // (255 + 255 + 0) / 765 x 3 = 2.
    EXPECT_NEAR(part.GetZRows()[4][4], 3.0f, 1e-5f);
    EXPECT_EQ(part.GetZRows()[0][0], 0.0f);

    // Colour edges: a flat colour has none, a colour step raises the pixels beside it.
    reshapekit::MakeBox(part, 10, 10, FRect{0, 0, 9, 9}, [](int, int) { return 1.0f; }, 255, 255, 255);
    for (int y = 0; y < 10; ++y)
        for (int x = 5; x < 10; ++x)
            for (int c = 0; c < 3; ++c) part.GetColorRows()[y][3 * x + c] = 0;
    // The scale is still 3. Columns 0 to 4 are white and 5 to 9 black, so (1, 5) lies away from
    // the step and keeps height 1, while (5, 5) touches it and rises.
    effect.SetMode(1);
    ASSERT_EQ(effect.Apply(part), 0);
    EXPECT_EQ(part.GetZRows()[5][1], 1.0f);
    EXPECT_GT(part.GetZRows()[5][5], 1.0f);

    part.FreeColorRows();
    EXPECT_EQ(effect.Apply(part), -11);
}
