#include <gtest/gtest.h>

#include "AllocationProbe.h"
#include "FZEffectStripe.h"

namespace {

TEST(FZEffectStripeTest, DefaultsHoldOneOrangeStripeOnWhite)
{
    FZEffectStripe stripe;
    EXPECT_EQ(stripe.GetInterval(), 20.0f);
    EXPECT_EQ(stripe.GetWidthRatio(), 0.5f);
    EXPECT_EQ(stripe.GetDirection(), 1);
    EXPECT_EQ(stripe.GetCrossingBrightness(), 0.5f);
    int count = 0;
    unsigned char rgb[3] = {};
    stripe.GetColors(&count, rgb);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(rgb[0], 255);
    EXPECT_EQ(rgb[1], 128);
    EXPECT_EQ(rgb[2], 0);
    unsigned char back[3] = {};
    stripe.GetBackgroundColor(back);
    EXPECT_EQ(back[0] + back[1] + back[2], 765);
}

TEST(FZEffectStripeTest, SetColorsRefusesEmptyListsAndKeepsColoursOnFailure)
{
    FZEffectStripe stripe;
    const unsigned char two[6] = {1, 2, 3, 4, 5, 6};
    EXPECT_EQ(stripe.SetColors(0, two), -4);
    EXPECT_EQ(stripe.SetColors(2, nullptr), -4);
    {
        AllocationProbe probe;
        probe.Start(1);
        EXPECT_EQ(stripe.SetColors(2, two), -2);
    }
    EXPECT_EQ(stripe.GetColorCount(), 1);
    ASSERT_EQ(stripe.SetColors(2, two), 0);
    FZEffectStripe copy;
    copy = stripe;
    int count = 0;
    unsigned char out[6] = {};
    copy.GetColors(&count, out);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(out[3], 4);
}

}  // namespace
