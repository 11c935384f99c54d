/*
 * Checks a three-byte colour record: adding byte and float colours, averaging triples, weighted
 * mixing and comparing. Float channels count 1.0 as 255, and results lose their fraction instead
 * of being rounded, then stay within 0 to 255. Operands come from Rgb and most results go through
 * ExpectRgb, which reports each channel by itself.
 */
#include "FRgb.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

FRgb Rgb(int r, int g, int b)
{
    return FRgb{static_cast<unsigned char>(r), static_cast<unsigned char>(g),
                static_cast<unsigned char>(b)};
}

void ExpectRgb(const FRgb& c, int r, int g, int b)
{
    EXPECT_EQ(c.r, r);
    EXPECT_EQ(c.g, g);
    EXPECT_EQ(c.b, b);
}

TEST(FRgbTest, IsThreeBytes)
{
    // Colour rasters are read as arrays of these records.
    EXPECT_EQ(sizeof(FRgb), 3u);
}

TEST(FRgbTest, EveryByteSurvivesTheFloatRoundTrip)
{
    // Fractions are cut off, so a product landing just under c would come back as c - 1. Both the
    // float sum and a mix of weight 1 must return the exact byte.
    for (int c = 0; c < 256; ++c) {
        FRgb v = Rgb(0, 0, 0);
        FColor f;
        f.Set(static_cast<float>(c / 255.0), 0.0f, 0.0f);
        v.Add(f);
        ASSERT_EQ(v.r, c);
        FRgb m = Rgb(0, 0, 0);
        m.SetMix(Rgb(c, c, c), Rgb(0, 0, 0), 1.0f, 0.0f);
        ASSERT_EQ(m.g, c);
    }
}

TEST(FRgbTest, AddClampsAtWhite)
{
    FRgb a = Rgb(200, 10, 0);
    a.Add(Rgb(100, 10, 0));
    ExpectRgb(a, 255, 20, 0);
}

TEST(FRgbTest, AddFloatColourClampsBothWays)
{
    // With 255 and -0.5 the sum is 0.5, and 127.5 is cut to 127. NaN has no defined conversion to
    // an integer, so it needs its own outcome, which is 0.
    struct Case {
        int start;
        float add;
        int expected;
    } cases[] = {
        {100, 0.5f, 227},  // 100/255 + 0.5 = 0.892..., × 255 = 227.5
        {100, -1.0f, 0},   {100, 2.0f, 255}, {0, 0.0f, 0}, {255, -0.5f, 127},
        {10, NAN, 0},
    };
    for (const Case& c : cases) {
        FRgb v = Rgb(c.start, c.start, c.start);
        FColor f;
        f.Set(c.add, c.add, c.add);
        v.Add(f);
        EXPECT_EQ(v.r, c.expected) << c.start << " + " << c.add;
        EXPECT_EQ(v.b, c.expected);
    }
}

TEST(FRgbTest, MeanOfTriples)
{
    const unsigned char triples[] = {255, 0, 10, 0, 0, 20, 255, 0, 30, 0, 3, 40};
    FRgb m = Rgb(1, 2, 3);
    // Red is 510 / 4 = 127.5, cut to 127; green is 3 / 4, cut to 0; blue is 100 / 4 = 25.
    m.SetMean(4, triples);
    ExpectRgb(m, 127, 0, 25);

    // Equal colours average to themselves.
    for (int c = 0; c < 256; ++c) {
        unsigned char same[9];
        for (unsigned char& v : same) v = static_cast<unsigned char>(c);
        FRgb s = Rgb(0, 0, 0);
        s.SetMean(3, same);
        ASSERT_EQ(s.r, c);
    }
}

TEST(FRgbTest, MeanWithoutTriplesChangesNothing)
{
    FRgb m = Rgb(1, 2, 3);
    // The null pointer goes with a count of 0, so the count has to be tested before the triples
    // are read.
    m.SetMean(0, nullptr);
    ExpectRgb(m, 1, 2, 3);
    const unsigned char one[3] = {9, 9, 9};
    m.SetMean(-2, one);
    ExpectRgb(m, 1, 2, 3);
}

TEST(FRgbTest, DiffersAtTheThreshold)
{
    // One channel that differs by the threshold or more is enough: 60 - 10 = 50 meets 50 but not
    // 51. A threshold of 0 is met even by equal colours.
    struct Case {
        FRgb a, b;
        int threshold;
        int expected;
    } cases[] = {
        {Rgb(10, 10, 10), Rgb(60, 10, 10), 50, 1},
        {Rgb(10, 10, 10), Rgb(60, 10, 10), 51, 0},
        {Rgb(10, 10, 10), Rgb(10, 10, 0), 10, 1},
        {Rgb(10, 200, 10), Rgb(10, 10, 10), 190, 1},
        {Rgb(5, 5, 5), Rgb(5, 5, 5), 1, 0},
        {Rgb(5, 5, 5), Rgb(5, 5, 5), 0, 1},
    };
    for (const Case& c : cases) EXPECT_EQ(c.a.Differs(c.b, c.threshold), c.expected);
}

TEST(FRgbTest, Equals)
{
    EXPECT_EQ(Rgb(1, 2, 3).Equals(Rgb(1, 2, 3)), 1);
    EXPECT_EQ(Rgb(1, 2, 3).Equals(Rgb(1, 2, 4)), 0);
    EXPECT_EQ(Rgb(0, 2, 3).Equals(Rgb(1, 2, 3)), 0);
}

TEST(FRgbTest, MixWeighsAndClamps)
{
    // In the third case red is -100 + 50 = -50, which is held at 0 and does not wrap to a large
    // byte.
    struct Case {
        FRgb a, b;
        float wa, wb;
        int r, g, bl;
    } cases[] = {
        {Rgb(255, 0, 0), Rgb(0, 0, 255), 0.5f, 0.5f, 127, 0, 127},
        {Rgb(255, 255, 0), Rgb(255, 0, 0), 1.0f, 1.0f, 255, 255, 0},
        {Rgb(100, 100, 100), Rgb(200, 0, 50), -1.0f, 0.25f, 0, 0, 0},
        {Rgb(51, 102, 204), Rgb(0, 0, 0), 0.5f, 0.0f, 25, 51, 102},
    };
    for (const Case& c : cases) {
        FRgb m = Rgb(9, 9, 9);
        m.SetMix(c.a, c.b, c.wa, c.wb);
        ExpectRgb(m, c.r, c.g, c.bl);
    }
}

TEST(FRgbTest, MixMayWriteIntoAnOperand)
{
    FRgb a = Rgb(200, 100, 0);
    // The target is also an operand, so clearing it before reading would lose the 200 in red.
    a.SetMix(a, Rgb(0, 100, 200), 0.5f, 0.5f);
    ExpectRgb(a, 100, 100, 100);
}

}  // namespace
