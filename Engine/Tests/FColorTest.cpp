/*
 * Checks colour storage, conversion to and from hue, lightness and saturation, and the random
 * colour draws. The conversions run over tables of worked values and over a lattice of the RGB
 * cube, and the member functions must agree exactly with the free or static ones. The random tests
 * construct a seeded FRandom before drawing; two of them then build a second one with the same
 * seed and repeat the draws by hand to compare.
 */
#include "FColor.h"

#include "FRandom.h"

#include <gtest/gtest.h>

#include <cmath>
#include <type_traits>

namespace {

TEST(FColorTest, StartsBlackAndCopiesBytewise)
{
    // Bytewise copying is only defined for trivially copyable types, so giving FColor a virtual
    // function or its own copy constructor stops the build here.
    static_assert(std::is_trivially_copyable_v<FColor>);
    FColor c;
    EXPECT_EQ(c.r, 0.0f);
    EXPECT_EQ(c.g, 0.0f);
    EXPECT_EQ(c.b, 0.0f);
}

TEST(FColorTest, SetStoresUnchangedAndGetCopiesOut)
{
    FColor c;
    // 1.5 and -0.25 lie outside 0..1 to show that Set does not clamp; RgbToHsl does that when it
    // converts.
    c.Set(1.5f, -0.25f, 0.5f);
    float r = 0, g = 0, b = 0;
    c.Get(&r, &g, &b);
    EXPECT_EQ(r, 1.5f);
    EXPECT_EQ(g, -0.25f);
    EXPECT_EQ(b, 0.5f);

    FColor out, copyOut, copied;
    c.Get(out);
    c.CopyTo(copyOut);
    copied.Copy(c);
    for (const FColor* o : {&out, &copyOut, &copied}) {
        EXPECT_EQ(o->r, 1.5f);
        EXPECT_EQ(o->g, -0.25f);
        EXPECT_EQ(o->b, 0.5f);
    }
}

}  // namespace

namespace {

// Absolute tolerance for channels, lightness and saturation. Hue runs up to 360, so it gets a
// wider one of 1e-3.
constexpr float kTol = 1e-5f;

TEST(FColorHslTest, RgbToHslTable)
{
    // Results are listed as hue, lightness, saturation. For (0.2, 0.4, 0.6) the extremes are 0.6
    // and 0.2: lightness is 0.8 / 2 = 0.4, saturation 0.4 / 0.8 = 0.5, and with blue largest the
    // hue is 240 + 60 * (0.2 - 0.4) / 0.4 = 210.
    struct Case {
        float r, g, b;
        float hue, lightness, saturation;
    } cases[] = {
        {1, 0, 0, 360, 0.5f, 1},          // red with green = blue: 360, not 0
        {0, 1, 0, 120, 0.5f, 1},
        {0, 0, 1, 240, 0.5f, 1},
        {0.5f, 0.5f, 0.5f, 0, 0.5f, 0},
        {1.5f, -1, 0, 360, 0.5f, 1},      // clamped to (1, 0, 0)
        {1, 0.5f, 0, 30, 0.5f, 1},
        {1, 0, 0.5f, 330, 0.5f, 1},
        {0.2f, 0.4f, 0.6f, 210, 0.4f, 0.5f},
        {0.75f, 0.25f, 0.25f, 360, 0.5f, 0.5f},
        {1, 1, 0, 60, 0.5f, 1},           // tie between red and green goes to red
        {0, 1, 1, 180, 0.5f, 1},          // tie between green and blue goes to green
        {1, 1, 1, 0, 1, 0},
        {NAN, 0, 0, 0, 0, 0},
        {0.9f, 0.8f, 0.7f, 30, 0.8f, 0.5f},
    };
    for (const Case& c : cases) {
        // No valid result is -1, so an output that is left unwritten fails the comparison.
        float h = -1, l = -1, s = -1;
        RgbToHsl(c.r, c.g, c.b, &h, &l, &s);
        EXPECT_NEAR(h, c.hue, 1e-3f) << c.r << " " << c.g << " " << c.b;
        EXPECT_NEAR(l, c.lightness, kTol) << c.r << " " << c.g << " " << c.b;
        EXPECT_NEAR(s, c.saturation, kTol) << c.r << " " << c.g << " " << c.b;

        FColor colour;
        colour.Set(c.r, c.g, c.b);
        float h2, l2, s2;
        colour.GetHsl(&h2, &l2, &s2);
        EXPECT_EQ(h2, h);
        EXPECT_EQ(l2, l);
        EXPECT_EQ(s2, s);
    }
    float h, l, s;
    RgbToHsl(1, 0, 0, &h, &l, &s);
    // Pure red must give 360 exactly; the table above would also accept a value within 1e-3 of it.
    EXPECT_EQ(h, 360.0f);
}

TEST(FColorHslTest, HslToRgbTable)
{
    // For hue 30, lightness 0.8, saturation 0.5 the channels reach (1 - 0.8) * 0.5 = 0.1 to either
    // side of 0.8. Red is 0.9, blue 0.7, and green, half way up its 60 degree ramp, 0.8.
    struct Case {
        float hue, lightness, saturation;
        float r, g, b;
    } cases[] = {
        {0, 0.5f, 1, 1, 0, 0},
        {120, 0.5f, 1, 0, 1, 0},
        {240, 0.5f, 1, 0, 0, 1},
        {360, 0.5f, 1, 1, 0, 0},
        {400, 0.5f, 1, 1, 0, 0},           // taken as 360
        {-30, 0.5f, 1, 1, 0, 0},           // taken as 0
        {NAN, 0.5f, 1, 1, 0, 0},
        {77, 1, 0.3f, 1, 1, 1},            // lightness 1 is white for any hue
        {200, 0, 1, 0, 0, 0},
        {30, 0.5f, 1, 1, 0.5f, 0},
        {210, 0.4f, 0.5f, 0.2f, 0.4f, 0.6f},
        {30, 0.8f, 0.5f, 0.9f, 0.8f, 0.7f},
        {90, 0.3f, 0, 0.3f, 0.3f, 0.3f},
        {90, 2, 5, 1, 1, 1},               // lightness and saturation clamped to 1
        {300, 0.5f, -1, 0.5f, 0.5f, 0.5f},
    };
    for (const Case& c : cases) {
        float r = -1, g = -1, b = -1;
        FColor::HslToRgb(c.hue, c.lightness, c.saturation, &r, &g, &b);
        EXPECT_NEAR(r, c.r, kTol) << c.hue << " " << c.lightness << " " << c.saturation;
        EXPECT_NEAR(g, c.g, kTol) << c.hue << " " << c.lightness << " " << c.saturation;
        EXPECT_NEAR(b, c.b, kTol) << c.hue << " " << c.lightness << " " << c.saturation;

        FColor colour;
        colour.SetHsl(c.hue, c.lightness, c.saturation);
        EXPECT_EQ(colour.r, r);
        EXPECT_EQ(colour.g, g);
        EXPECT_EQ(colour.b, b);
    }
}

TEST(FColorHslTest, RoundTripsOverTheCube)
{
    // The 11 steps per channel include black, white and the greys, where hue carries no
    // information and the trip back must still restore the colour.
    for (int ri = 0; ri <= 10; ++ri)
        for (int gi = 0; gi <= 10; ++gi)
            for (int bi = 0; bi <= 10; ++bi) {
                FColor c;
                c.Set(ri / 10.0f, gi / 10.0f, bi / 10.0f);
                float h, l, s;
                c.GetHsl(&h, &l, &s);
                ASSERT_GE(h, 0.0f);
                ASSERT_LE(h, 360.0f);
                FColor back;
                back.SetHsl(h, l, s);
                ASSERT_NEAR(back.r, c.r, 1e-5f) << ri << " " << gi << " " << bi;
                ASSERT_NEAR(back.g, c.g, 1e-5f) << ri << " " << gi << " " << bi;
                ASSERT_NEAR(back.b, c.b, 1e-5f) << ri << " " << gi << " " << bi;
            }
}

TEST(FColorHslTest, HueToChannelWrapsOnce)
{
    // The channel climbs from 0.2 to 0.8 over 0..60, holds until 180, falls until 240 and then
    // stays low. Hue 30 gives 0.2 + 0.6 * 30 / 60 = 0.5. Hue 750 is brought down by one turn only,
    // to 390, which lies past 240 and so gives 0.2, not the 0.5 of hue 30.
    struct Case {
        float hue, expected;
    } cases[] = {
        {0, 0.2f}, {30, 0.5f}, {60, 0.8f}, {179, 0.8f}, {180, 0.8f}, {210, 0.5f},
        {240, 0.2f}, {359, 0.2f}, {390, 0.5f}, {-330, 0.5f}, {-30, 0.2f}, {750, 0.2f},
    };
    for (const Case& c : cases) EXPECT_NEAR(HueToChannel(0.2f, 0.8f, c.hue), c.expected, kTol) << c.hue;
}

TEST(FColorHslTest, Complementary)
{
    // The hue moves by half a turn while lightness and saturation stay: (0.2, 0.4, 0.6) has hue
    // 210, so it becomes hue 30, which is (0.6, 0.4, 0.2).
    struct Case {
        float r, g, b;
        float er, eg, eb;
    } cases[] = {
        {1, 0, 0, 0, 1, 1},
        {0, 1, 1, 1, 0, 0},
        {0.3f, 0.3f, 0.3f, 0.3f, 0.3f, 0.3f},
        {0.2f, 0.4f, 0.6f, 0.6f, 0.4f, 0.2f},
        {0, 0, 1, 1, 1, 0},
    };
    for (const Case& c : cases) {
        FColor colour;
        colour.Set(c.r, c.g, c.b);
        colour.SetComplementary();
        EXPECT_NEAR(colour.r, c.er, kTol);
        EXPECT_NEAR(colour.g, c.eg, kTol);
        EXPECT_NEAR(colour.b, c.eb, kTol);
    }
    FColor grey;
    grey.Set(0.3f, 0.3f, 0.3f);
    grey.SetComplementary();
    // Compared exactly: a grey has no hue to turn, so it must come back without rounding error.
    EXPECT_EQ(grey.r, 0.3f);
}

// The random colours draw from the global generator; a seeded handle fixes its state.
TEST(FColorRandomTest, DrawsInChannelOrderWithoutReseeding)
{
    // The order of the calls below is part of the check. SetRandomAll takes three draws and each
    // of the other four takes one, and the replay has to consume the same seven in the same order.
    FRandom seeded(404);
    FColor all;
    all.SetRandomAll();
    FColor grey;
    grey.SetRandomGrey();
    FColor red;
    red.SetRandomReddish();
    FColor green;
    green.SetRandomGreenish();
    FColor blue;
    blue.SetRandomBluish();

    // Seeding again rewinds the shared state, so this must come after the last colour is drawn.
    FRandom replay(404);
    EXPECT_EQ(all.r, replay.GetFloat(0, 1));
    EXPECT_EQ(all.g, replay.GetFloat(0, 1));
    EXPECT_EQ(all.b, replay.GetFloat(0, 1));
    const float v = replay.GetFloat(0, 1);
    EXPECT_EQ(grey.r, v);
    EXPECT_EQ(grey.g, v);
    EXPECT_EQ(grey.b, v);
    // The two weaker channels share one draw of at most 0.9, which keeps red the strongest.
    const float rv = replay.GetFloat(0, 0.9f);
    EXPECT_EQ(red.r, 1.0f);
    EXPECT_EQ(red.g, rv);
    EXPECT_EQ(red.b, rv);
    const float gv = replay.GetFloat(0, 0.9f);
    EXPECT_EQ(green.r, gv);
    EXPECT_EQ(green.g, 1.0f);
    const float bv = replay.GetFloat(0, 0.9f);
    EXPECT_EQ(blue.g, bv);
    EXPECT_EQ(blue.b, 1.0f);
}

TEST(FColorRandomTest, NearAndRangesStayInTheirBoxes)
{
    FRandom seeded(7);
    for (int i = 0; i < 2000; ++i) {
        FColor c;
        // The last argument is the full width of the box, so each channel lies within 0.1 of its
        // centre. Red around 0.95 is cut off at 1 and blue around 0 is cut off at 0.
        c.SetRandomNear(0.95f, 0.5f, 0.0f, 0.2f);
        ASSERT_GE(c.r, 0.85f - kTol);
        ASSERT_LE(c.r, 1.0f);
        ASSERT_GE(c.g, 0.4f - kTol);
        ASSERT_LE(c.g, 0.6f + kTol);
        ASSERT_GE(c.b, 0.0f);
        ASSERT_LE(c.b, 0.1f + kTol);

        // The arguments are a minimum and maximum for each channel in turn. Red from -1 and green
        // up to 3 must still land in 0..1, and equal limits give exactly that value.
        c.SetRandomInRanges(-1.0f, 0.25f, 0.5f, 3.0f, 0.3f, 0.3f);
        ASSERT_GE(c.r, 0.0f);
        ASSERT_LE(c.r, 0.25f);
        ASSERT_GE(c.g, 0.5f);
        ASSERT_LE(c.g, 1.0f);
        ASSERT_EQ(c.b, 0.3f);
    }
}

TEST(FColorRandomTest, HslDrawWrapsTheHueOnce)
{
    FRandom seeded(99);
    FColor c;
    c.SetRandomHsl(-30.0f, 390.0f, -1.0f, 0.4f, 0.5f, 2.0f);

    FRandom replay(99);
    // The hue limits are used as given and the result is wrapped afterwards, while the lightness
    // and saturation limits are cut to 0..1 before the draw. Wrapping first or clamping later
    // would change the numbers drawn.
    float hue = replay.GetFloat(-30.0f, 390.0f);
    if (hue < 0) hue += 360.0f;
    if (hue > 360) hue -= 360.0f;
    const float l = replay.GetFloat(0.0f, 0.4f);
    const float s = replay.GetFloat(0.5f, 1.0f);
    FColor expected;
    expected.SetHsl(hue, l, s);
    EXPECT_EQ(c.r, expected.r);
    EXPECT_EQ(c.g, expected.g);
    EXPECT_EQ(c.b, expected.b);
}

TEST(FColorRandomTest, PresetsStayInTheirRanges)
{
    struct Preset {
        const char* name;
        void (FColor::*set)();
        float hueMin, hueMax;  // after wrapping into 0..360; min > max means a range through 0
        float lMin, lMax, sMin, sMax;
    } presets[] = {
        {"primary", &FColor::SetRandomPrimary, 0, 360, 0.475f, 0.525f, 0.95f, 1},
        {"pastel", &FColor::SetRandomPastel, 0, 360, 0.7f, 0.8f, 0.45f, 0.55f},
        {"dark", &FColor::SetRandomDark, 0, 360, 0, 0.25f, 0, 1},
        {"light", &FColor::SetRandomLight, 0, 360, 0.75f, 0.95f, 0.5f, 1},
        {"cool", &FColor::SetRandomCool, 150, 320, 0.5f, 0.9f, 0.5f, 1},
        {"warm", &FColor::SetRandomWarm, 350, 60, 0.4f, 0.7f, 0.75f, 1},
    };
    FRandom seeded(2002);
    for (const Preset& p : presets) {
        for (int i = 0; i < 500; ++i) {
            FColor c;
            (c.*p.set)();
            float h, l, s;
            c.GetHsl(&h, &l, &s);
            ASSERT_GE(l, p.lMin - 1e-4f) << p.name;
            ASSERT_LE(l, p.lMax + 1e-4f) << p.name;
            // Close to black or white the channels almost coincide, and saturation becomes a ratio
            // of tiny differences that rounding can push out of range.
            if (l > 0.001f && l < 0.999f) {
                ASSERT_GE(s, p.sMin - 1e-3f) << p.name << " l " << l;
                ASSERT_LE(s, p.sMax + 1e-3f) << p.name;
            }
            // Hue is just as unstable for near greys, which the dark preset can produce since its
            // saturation starts at 0.
            if (s > 0.01f && l > 0.01f && l < 0.99f) {
                // For warm, 350 to 60, a hue is inside when it passes either limit: 5 passes the
                // second, 200 passes neither.
                const bool inside = p.hueMin <= p.hueMax
                                        ? (h >= p.hueMin - 0.1f && h <= p.hueMax + 0.1f)
                                        : (h >= p.hueMin - 0.1f || h <= p.hueMax + 0.1f);
                ASSERT_TRUE(inside) << p.name << " hue " << h;
            }
        }
    }
}

TEST(FColorRandomTest, WidePrimaryRangeFavoursReds)
{
    // -30..390 covers the reds near 0 and 360 twice.
    FRandom seeded(11);
    int reds = 0, cyans = 0;
    for (int i = 0; i < 8000; ++i) {
        FColor c;
        c.SetRandomPrimary();
        float h, l, s;
        c.GetHsl(&h, &l, &s);
        if (h < 15.0f || h > 345.0f) ++reds;
        if (h > 165.0f && h < 195.0f) ++cyans;
    }
    // The red band takes up 60 of the 420 degrees drawn from and the cyan band 30, so about twice
    // as many reds are expected. Asking for 1.5 times leaves room for chance.
    EXPECT_GT(reds, cyans * 3 / 2);
}

}  // namespace
