/*
 * Checks colour stops on their own, then the ramps made of them. A stop has a colour, an interval
 * and two fades, and gives its colour multiplied by a weight from 0 to 1. A ramp gets its stops
 * from Build, which spaces a list of colours evenly, or from SetStops, which takes them ready
 * made. GetColor then bends the value by the bias, blends the stops that cover it and caps the
 * channels at 1.
 */
#include "FColorRamp.h"

#include <gtest/gtest.h>

#include <type_traits>

namespace {

FColor Colour(float r, float g, float b)
{
    FColor c;
    c.Set(r, g, b);
    return c;
}

// Compares each channel within an absolute tolerance, since blended weights are rarely exact in
// float.
void ExpectColour(const FColor& c, float r, float g, float b, float tol = 1e-5f)
{
    EXPECT_NEAR(c.r, r, tol);
    EXPECT_NEAR(c.g, g, tol);
    EXPECT_NEAR(c.b, b, tol);
}

// Red, green and blue ramps used across the tests.
class FColorRampTest : public testing::Test {
protected:
    FColor red = Colour(1, 0, 0);
    FColor green = Colour(0, 1, 0);
    FColor blue = Colour(0, 0, 1);
};

TEST(FColorStopTest, ShrinksFadesThatOverlap)
{
    // Fails to compile if a stop gains a member or copy operation that forbids copying it as raw
    // bytes.
    static_assert(std::is_trivially_copyable_v<FColorStop>);
    FColorStop s;
    // The fades ask for 0.8 + 0.4 = 1.2 of an interval 1 wide, so both are divided by 1.2. They
    // keep their 2 to 1 ratio and meet without overlapping.
    s.Set(Colour(1, 1, 1), 0, 1, 0.8f, 0.4f);
    EXPECT_NEAR(s.fadeIn, 0.6667f, 1e-4f);
    EXPECT_NEAR(s.fadeOut, 0.3333f, 1e-4f);
    EXPECT_NEAR(s.fadeIn + s.fadeOut, 1.0f, 1e-6f);

    FColorStop kept;
    // 0.3 + 0.2 fits within the interval, so the fades must be stored untouched, hence the exact
    // comparisons.
    kept.Set(Colour(1, 1, 1), 0, 1, 0.3f, 0.2f);
    EXPECT_EQ(kept.fadeIn, 0.3f);
    EXPECT_EQ(kept.fadeOut, 0.2f);
}

TEST(FColorStopTest, EmptyIntervalChangesNothing)
{
    FColorStop s;
    s.Set(Colour(0.5f, 0.5f, 0.5f), 0, 4, 1, 1);
    // An interval of no width and a reversed one are both ignored whole: the earlier colour stays
    // as well as the range 0 to 4.
    s.Set(Colour(1, 0, 0), 2, 2, 0, 0);
    s.Set(Colour(1, 0, 0), 3, 1, 0, 0);
    float a, b;
    s.GetRange(&a, &b);
    EXPECT_EQ(a, 0.0f);
    EXPECT_EQ(b, 4.0f);
    FColor c;
    s.GetStopColor(c);
    ExpectColour(c, 0.5f, 0.5f, 0.5f);
}

TEST(FColorStopTest, WeightsAcrossTheStop)
{
    FColorStop s;
    // The weight rises over 0 to 2, stays at 1 until 6 and falls to 0 at 10. At 1 it is 1/2, and
    // at 8 it is (10 - 8) / 4 = 0.5. Both ends count as inside although their weight is 0.
    s.Set(Colour(1, 0.5f, 0), 0, 10, 2, 4);
    struct Case {
        float v;
        int inside;
        float weight;
    } cases[] = {
        {-0.1f, 0, 0}, {0, 1, 0}, {1, 1, 0.5f}, {2, 1, 1}, {5, 1, 1}, {6, 1, 1},
        {8, 1, 0.5f}, {10, 1, 0}, {10.1f, 0, 0},
    };
    for (const Case& c : cases) {
        FColor out = Colour(9, 9, 9);
        float w = -1;
        EXPECT_EQ(s.GetColor(c.v, out, &w), c.inside) << c.v;
        // Outside the stop only the return value is checked, not what the outputs hold.
        if (!c.inside) continue;
        EXPECT_NEAR(w, c.weight, 1e-6f) << c.v;
        ExpectColour(out, c.weight, 0.5f * c.weight, 0);
    }
}

TEST_F(FColorRampTest, TwoColoursWithOverlap)
{
    FColorRamp ramp;
    const FColor* colours[] = {&red, &blue};
    // Each band is 0.5 wide, and the overlap is a fraction of that: 0.25 * 0.5 = 0.125 is added on
    // both sides of the border at 0.5. The stops thus share 0.375 to 0.625, and each fades over
    // that 0.25. The outer ends do not move or fade.
    ASSERT_EQ(ramp.Build(0, 1, 2, colours, 0.25f), 0);
    ASSERT_EQ(ramp.count, 2);
    EXPECT_EQ(ramp.start, 0.0f);
    EXPECT_EQ(ramp.end, 1.0f);
    EXPECT_EQ(ramp.stops[0].start, 0.0f);
    EXPECT_NEAR(ramp.stops[0].end, 0.625f, 1e-6f);
    EXPECT_EQ(ramp.stops[0].fadeIn, 0.0f);
    EXPECT_NEAR(ramp.stops[0].fadeOut, 0.25f, 1e-6f);
    EXPECT_NEAR(ramp.stops[1].start, 0.375f, 1e-6f);
    EXPECT_EQ(ramp.stops[1].end, 1.0f);
    EXPECT_NEAR(ramp.stops[1].fadeIn, 0.25f, 1e-6f);
    EXPECT_EQ(ramp.stops[1].fadeOut, 0.0f);

    struct Case {
        float v;
        float r, b;
    } cases[] = {
        {-1, 1, 0}, {0, 1, 0}, {0.2f, 1, 0}, {0.375f, 1, 0}, {0.5f, 0.5f, 0.5f},
        {0.625f, 0, 1}, {0.8f, 0, 1}, {1, 0, 1}, {5, 0, 1},
    };
    for (const Case& c : cases) {
        FColor out;
        ramp.GetColor(c.v, out);
        ExpectColour(out, c.r, 0, c.b);
    }
    FColor exact;
    ramp.GetColor(0.2f, exact);
    // Only one stop covers 0.2, at full weight, so the colour must come back exactly and not just
    // within the tolerance.
    EXPECT_EQ(exact.r, 1.0f);
    EXPECT_EQ(exact.b, 0.0f);

    // Between stops the two weights add up to 1, so the blend stays on the red-blue line.
    for (float v = 0.38f; v < 0.62f; v += 0.01f) {
        FColor out;
        ramp.GetColor(v, out);
        EXPECT_NEAR(out.r + out.b, 1.0f, 1e-5f) << v;
    }
    FColor early, late;
    ramp.GetColor(0.45f, early);
    ramp.GetColor(0.55f, late);
    EXPECT_GT(early.r, late.r);
}

TEST_F(FColorRampTest, ThreeColoursWithoutOverlapAreBands)
{
    FColorRamp ramp;
    const FColor* colours[] = {&red, &green, &blue};
    // Each band is 10 wide with no fades. At 20 red and green both weigh 1, and their sum (1, 1,
    // 0) has to come out halved.
    ASSERT_EQ(ramp.Build(10, 40, 3, colours, 0), 0);
    struct Case {
        float v;
        float r, g, b;
    } cases[] = {
        {12, 1, 0, 0}, {19.9f, 1, 0, 0}, {20.1f, 0, 1, 0}, {29, 0, 1, 0}, {31, 0, 0, 1},
        {20, 0.5f, 0.5f, 0},  // on a shared boundary both stops count fully
    };
    for (const Case& c : cases) {
        FColor out;
        ramp.GetColor(c.v, out);
        ExpectColour(out, c.r, c.g, c.b);
    }
}

TEST_F(FColorRampTest, BiasBendsTheScalar)
{
    // A ramp whose colour equals its parameter shows where the value is evaluated.
    FColorStop stops[2];
    stops[0].Set(Colour(0, 0, 0), 0, 1, 0, 1);
    stops[1].Set(Colour(1, 1, 1), 0, 1, 1, 0);
    FColorRamp plain;
    ASSERT_EQ(plain.SetStops(0, 1, 2, stops), 0);
    FColor atHalf, at5625, at9375;
    plain.GetColor(0.75f, atHalf);
    plain.GetColor(0.5625f, at5625);
    plain.GetColor(0.9375f, at9375);

    // The bias is set on a copy, so plain keeps giving the unbent reference colours.
    FColorRamp biased = plain;
    biased.SetBias(1);
    EXPECT_EQ(biased.GetBias(), 1.0f);
    FColor out;
    biased.GetColor(0.75f, out);
    // A bias of 1 moves 0.75 down by 0.75 * 0.25 = 0.1875 to 0.5625; a bias of -1 moves it up by
    // as much, to 0.9375.
    EXPECT_NEAR(out.r, at5625.r, 1e-6f);

    biased.SetBias(-1);
    biased.GetColor(0.75f, out);
    EXPECT_NEAR(out.r, at9375.r, 1e-6f);

    // Ends are untouched by the bias.
    biased.GetColor(0, out);
    EXPECT_EQ(out.r, 0.0f);
    biased.GetColor(1, out);
    EXPECT_EQ(out.r, 1.0f);
}

TEST_F(FColorRampTest, ChannelsAboveOneAreCapped)
{
    FColorStop stops[1];
    // Only the upper side is capped: red 2 becomes 1, while green -0.5 passes through unchanged.
    stops[0].Set(Colour(2, -0.5f, 0.5f), 0, 1, 0, 0);
    FColorRamp ramp;
    ASSERT_EQ(ramp.SetStops(0, 1, 1, stops), 0);
    FColor out;
    ramp.GetColor(0.5f, out);
    ExpectColour(out, 1, -0.5f, 0.5f);
}

TEST_F(FColorRampTest, UncoveredValuesAreBlack)
{
    FColorStop stops[2];
    stops[0].Set(red, 0, 0.3f, 0, 0);
    stops[1].Set(blue, 0.7f, 1, 0, 0);
    FColorRamp ramp;
    ASSERT_EQ(ramp.SetStops(0, 1, 2, stops), 0);
    // No stop covers 0.5. The marker colour shows that GetColor writes black there instead of
    // leaving its output alone.
    FColor out = Colour(5, 5, 5);
    ramp.GetColor(0.5f, out);
    ExpectColour(out, 0, 0, 0);
}

TEST_F(FColorRampTest, EmptyRangesBecomeZeroToOne)
{
    FColorStop stop;
    stop.Set(red, 0, 1, 0, 0);
    FColorRamp ramp;
    // A range from 5 to 5 has no width to place a value in, so 0 to 1 takes its place.
    ASSERT_EQ(ramp.SetStops(5, 5, 1, &stop), 0);
    EXPECT_EQ(ramp.start, 0.0f);
    EXPECT_EQ(ramp.end, 1.0f);

    const FColor* colours[] = {&red, &blue};
    FColorRamp built;
    ASSERT_EQ(built.Build(3, 3, 2, colours, 0.25f), 0);
    EXPECT_EQ(built.start, 0.0f);
    EXPECT_EQ(built.end, 1.0f);
    FColor out;
    built.GetColor(0.5f, out);
    ExpectColour(out, 0.5f, 0, 0.5f);
}

TEST_F(FColorRampTest, NegativeOverlapLeavesGapsAndEmptyStops)
{
    const FColor* colours[] = {&red, &green, &blue};
    FColorRamp ramp;
    // With bands 1 wide, each inner border draws back by 0.6. The first stop ends at 0.4 and the
    // last starts at 2.6, while the middle one would run from 1.6 to 1.4.
    ASSERT_EQ(ramp.Build(0, 3, 3, colours, -0.6f), 0);
    // The middle stop is squeezed to nothing: it keeps its colour and never contributes.
    FColor mid;
    // FColorStop::Set ignores empty intervals, colour included, so this catches a Build that
    // merely passes such bounds on.
    ramp.stops[1].GetStopColor(mid);
    ExpectColour(mid, 0, 1, 0);
    FColor out;
    ramp.GetColor(1.5f, out);
    ExpectColour(out, 0, 0, 0);
    ramp.GetColor(0.2f, out);
    ExpectColour(out, 1, 0, 0);
}

TEST_F(FColorRampTest, BadArgumentsKeepTheRamp)
{
    const FColor* colours[] = {&red, &blue};
    FColorRamp ramp;
    ASSERT_EQ(ramp.Build(0, 1, 2, colours, 0.1f), 0);
    EXPECT_EQ(ramp.Build(0, 1, 0, colours, 0.1f), -4);
    EXPECT_EQ(ramp.Build(0, 1, -2, colours, 0.1f), -4);
    EXPECT_EQ(ramp.Build(0, 1, 2, static_cast<const FColor* const*>(nullptr), 0.1f), -4);
    const FColor* withHole[] = {&red, nullptr};
    // One null entry refuses the whole list, even though the entry before it is valid.
    EXPECT_EQ(ramp.Build(0, 1, 2, withHole, 0.1f), -4);
    EXPECT_EQ(ramp.SetStops(0, 1, 0, ramp.stops), -4);
    EXPECT_EQ(ramp.SetStops(0, 1, 1, nullptr), -4);
    EXPECT_EQ(ramp.count, 2);
    FColor out;
    // The count alone would not show that the stops survived the refused calls, so a colour is
    // looked up too.
    ramp.GetColor(0.9f, out);
    ExpectColour(out, 0, 0, 1);
}

TEST_F(FColorRampTest, EmptyRampGivesBlack)
{
    FColorRamp ramp;
    FColor out = Colour(1, 1, 1);
    ramp.GetColor(0.5f, out);
    ExpectColour(out, 0, 0, 0);
    ramp.GetColor(-3, out);
    ExpectColour(out, 0, 0, 0);
}

TEST_F(FColorRampTest, FreeKeepsTheBiasAndCopiesAreDeep)
{
    const FColor* colours[] = {&red, &green, &blue};
    FColorRamp ramp;
    // Set before Build, the bias must outlast both Build and Free.
    ramp.SetBias(2);
    ASSERT_EQ(ramp.Build(0, 3, 3, colours, 0.1f), 0);

    FColorRamp copy(ramp);
    ASSERT_EQ(copy.count, 3);
    EXPECT_NE(copy.stops, ramp.stops);
    EXPECT_EQ(copy.GetBias(), 2.0f);
    FColorRamp assigned;
    assigned = ramp;
    // Changing the original after both copies were made shows whether they share its stops: near
    // the start they must still be red.
    ramp.stops[0].colour = blue;
    FColor out;
    copy.GetColor(0.1f, out);
    ExpectColour(out, 1, 0, 0);
    assigned.GetColor(0.1f, out);
    ExpectColour(out, 1, 0, 0);

    ramp.Free();
    EXPECT_EQ(ramp.count, 0);
    EXPECT_EQ(ramp.stops, nullptr);
    EXPECT_EQ(ramp.start, 0.0f);
    EXPECT_EQ(ramp.end, 0.0f);
    EXPECT_EQ(ramp.GetBias(), 2.0f);
    // Freeing a ramp that is already empty must be harmless.
    ramp.Free();
}

TEST_F(FColorRampTest, NonConstColourListsBuildToo)
{
    FColor a = red;
    FColor b = blue;
    FColor* mutableList[] = {&a, &b};
    const FColor* constList[] = {&a, &b};
    FColorRamp fromMutable, fromConst;
    ASSERT_EQ(fromMutable.Build(0, 1, 2, mutableList, 0.2f), 0);
    ASSERT_EQ(fromConst.Build(0, 1, 2, constList, 0.2f), 0);
    // The stops overlap from 0.4 to 0.6, so these values try both plain ends and two blended
    // points. Equal input takes the same arithmetic, so the results are compared exactly.
    for (float v : {0.1f, 0.45f, 0.5f, 0.7f}) {
        FColor x, y;
        fromMutable.GetColor(v, x);
        fromConst.GetColor(v, y);
        EXPECT_EQ(x.r, y.r);
        EXPECT_EQ(x.b, y.b);
    }
}

}  // namespace
