#include <gtest/gtest.h>

#include "AllocationProbe.h"
#include "FDib.h"
#include "FZEffectDensityPattern.h"

namespace {

TEST(FZEffectDensityPatternTest, StartsWithoutColoursAndClampsItsSetters)
{
    FZEffectDensityPattern pattern;
    EXPECT_EQ(pattern.GetType(), 2);
    EXPECT_EQ(pattern.GetColorCount(), 0);
    EXPECT_EQ(pattern.GetReferencePointCount(), 2);
    EXPECT_EQ(pattern.GetImage(), nullptr);
    pattern.SetSubsamples(1);
    pattern.SetReferencePointCount(0);
    pattern.SetBorderWidth(2.0f);
    pattern.SetIsolineWidth(0.5f);
    pattern.SetRayCount(-4);
    EXPECT_EQ(pattern.GetSubsamples(), 2);
    EXPECT_EQ(pattern.GetReferencePointCount(), 1);
    EXPECT_EQ(pattern.GetBorderWidth(), 1.0f);
    EXPECT_EQ(pattern.GetIsolineWidth(), 1.0f);
    EXPECT_EQ(pattern.GetRayCount(), 1);
}

TEST(FZEffectDensityPatternTest, ColoursAreBytesOver255AndFailuresKeepTheOldOnes)
{
    FZEffectDensityPattern pattern;
    const unsigned char rgb[6] = {255, 0, 51, 0, 255, 0};
    ASSERT_EQ(pattern.SetColors(2, rgb), 0);
    EXPECT_EQ(pattern.SetColors(0, rgb), -4);
    {
        AllocationProbe probe;
        probe.Start(1);
        EXPECT_EQ(pattern.SetColors(1, rgb), -2);
    }
    int count = 0;
    FColor out[2];
    pattern.GetColors(count, out);
    ASSERT_EQ(count, 2);
    EXPECT_FLOAT_EQ(out[0].r, 1.0f);
    EXPECT_FLOAT_EQ(out[0].b, 0.2f);
    EXPECT_FLOAT_EQ(out[1].g, 1.0f);
}

TEST(FZEffectDensityPatternTest, SetImageKeepsA24BitCopy)
{
    FDib picture;
    ASSERT_EQ(picture.Create(4, 3, 1, 256), 0);
    FZEffectDensityPattern pattern;
    ASSERT_EQ(pattern.SetImage(picture), 0);
    ASSERT_NE(pattern.GetImage(), nullptr);
    EXPECT_EQ(pattern.GetImage()->GetBytesPerPixel(), 3);
    EXPECT_EQ(pattern.GetImage()->GetWidth(), 4);
}

}  // namespace
