/*
 * Checks the defaults of a colour swatch and the limits its setters apply, each case on a fresh
 * object. Channels set through an FColor come back clamped to 0..1 with NaN turned into 0, and a
 * font size below 1 becomes 1.
 */
#include "FColorSwatch.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(FColorSwatchTest, Defaults)
{
    FColorSwatch s;
    EXPECT_EQ(s.r, 1.0f);
    EXPECT_EQ(s.g, 1.0f);
    EXPECT_EQ(s.b, 1.0f);
    EXPECT_EQ(s.fontSize, 11);
    EXPECT_TRUE(s.caption.IsEmpty());
}

TEST(FColorSwatchTest, SetColorClampsEachChannel)
{
    struct Case {
        float in, out;
    } cases[] = {{-0.5f, 0.0f}, {0.0f, 0.0f}, {0.25f, 0.25f}, {1.0f, 1.0f}, {7.0f, 1.0f},
                 {NAN, 0.0f}};
    for (const Case& c : cases) {
        FColorSwatch s;
        FColor colour;
        // FColor keeps out-of-range values as given, so the clamping seen below comes from the
        // swatch.
        colour.Set(c.in, 0.5f, c.in);
        s.SetColor(colour);
        FColor out;
        s.GetColor(out);
        EXPECT_EQ(out.r, c.out) << c.in;
        EXPECT_EQ(out.g, 0.5f);
        EXPECT_EQ(out.b, c.out);
    }
}

TEST(FColorSwatchTest, FontSizeIsAtLeastOne)
{
    struct Case {
        int in, out;
    } cases[] = {{-3, 1}, {0, 1}, {1, 1}, {10, 10}};
    for (const Case& c : cases) {
        FColorSwatch s;
        s.SetFontSize(c.in);
        EXPECT_EQ(s.fontSize, c.out);
    }
}

TEST(FColorSwatchTest, StoresTheCaption)
{
    FColorSwatch s;
    s.SetCaption("12");
    EXPECT_EQ(s.caption, "12");
}

}  // namespace
