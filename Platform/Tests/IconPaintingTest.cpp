#include "IconPainting.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

int Alpha(uint32_t c) { return static_cast<int>(c >> 24); }

// A pixel half covered by a colour keeps that colour at half strength: the clear samples lend it no
// colour of their own.
TEST(IconPaintingTest, EdgePixelsAverageCoverageNotColour)
{
    const std::vector<uint32_t> pixels =
        PaintIcon(2, 1, [](double x, double) { return x < 1.5 ? IconArgb(255, 200, 40, 10) : 0u; });
    ASSERT_EQ(pixels.size(), 2u);
    EXPECT_EQ(pixels[0], IconArgb(255, 200, 40, 10));
    EXPECT_EQ(Alpha(pixels[1]), 128);
    EXPECT_EQ(pixels[1] & 0x00FFFFFFu, IconArgb(0, 200, 40, 10));
    EXPECT_TRUE(PaintIcon(0, 4, [](double, double) { return 0u; }).empty());
}

TEST(IconPaintingTest, OverFadeAndMix)
{
    const uint32_t red = IconArgb(255, 255, 0, 0);
    const uint32_t blue = IconArgb(255, 0, 0, 255);
    EXPECT_EQ(IconOver(red, IconFade(blue, 0.0)), red);
    EXPECT_EQ(IconOver(red, blue), blue);
    EXPECT_EQ(IconOver(0u, IconFade(blue, 0.5)), IconFade(blue, 0.5));
    EXPECT_EQ(IconOver(red, IconFade(blue, 0.5)), IconArgb(255, 127, 0, 128));
    EXPECT_EQ(IconMix(red, blue, 0.5), IconArgb(255, 128, 0, 128));
    EXPECT_EQ(IconMix(red, blue, 2.0), blue);
}

// A set registers its pictures for its life; one whose pixels do not fill its size is left out.
TEST(IconPaintingTest, SetsRegisterWhatTheyHoldForTheirLife)
{
    {
        const DrawnIconSet set({{9301, 2, 2, std::vector<uint32_t>(4, 0xFF000000u)},
                                {9302, 4, 4, std::vector<uint32_t>(3, 0xFF000000u)}});
        ASSERT_NE(LoadIconResource(9301), nullptr);
        EXPECT_EQ(IconResourceOf(LoadIconResource(9301))->width, 2);
        EXPECT_EQ(LoadIconResource(9302), nullptr);
    }
    EXPECT_EQ(LoadIconResource(9301), nullptr);
}

}  // namespace
