/*
 * Checks a cubic ease between two points: Set turns them into coefficients, and GetValue evaluates
 * these without clamping x.
 */
#include "FEaseCurve.h"

#include <gtest/gtest.h>

#include <type_traits>

namespace {

TEST(FEaseCurveTest, ValuesAtEndsMiddleAndBeyond)
{
    FEaseCurve c;
    c.Set(0, 0, 10, 1);
    // With t = x / 10 the values follow 3t² - 2t³: at 2.5 that is 0.1875 - 0.03125 = 0.15625.
    struct Case {
        float x, expected;
    } cases[] = {
        {0, 0}, {5, 0.5f}, {10, 1}, {2.5f, 0.15625f}, {7.5f, 0.84375f},
        {11, 0.968f},  // not clamped: the cubic turns back down
        {-1, 0.032f},
    };
    for (const Case& k : cases) EXPECT_NEAR(c.GetValue(k.x), k.expected, 1e-6f) << k.x;
    EXPECT_EQ(c.GetValue(0), 0.0f);
    EXPECT_EQ(c.GetValue(10), 1.0f);
}

TEST(FEaseCurveTest, FallingCurveAndOffsetStart)
{
    FEaseCurve c;
    c.Set(2, 1, 4, 0);
    EXPECT_EQ(c.GetValue(2), 1.0f);
    EXPECT_NEAR(c.GetValue(3), 0.5f, 1e-6f);
    EXPECT_NEAR(c.GetValue(4), 0.0f, 1e-6f);
    // Zero slope at both ends: values just inside stay close to the end values.
    EXPECT_NEAR(c.GetValue(2.02f), 1.0f, 1e-3f);
    EXPECT_NEAR(c.GetValue(3.98f), 0.0f, 1e-3f);
}

TEST(FEaseCurveTest, EmptyIntervalIsConstant)
{
    FEaseCurve c;
    c.Set(3, 0.25f, 3, 0.75f);
    // A scale of 0 avoids dividing by the zero width and holds t at 0, so the start value wins
    // over 0.75.
    EXPECT_EQ(c.inv, 0.0f);
    for (float x : {-100.0f, 3.0f, 3.5f, 1e6f}) EXPECT_EQ(c.GetValue(x), 0.25f) << x;
}

TEST(FEaseCurveTest, FieldsAndDefaults)
{
    static_assert(std::is_trivially_copyable_v<FEaseCurve>);
    FEaseCurve d;
    EXPECT_EQ(d.a, 0.0f);
    EXPECT_EQ(d.b, 0.0f);
    FEaseCurve c;
    c.Set(1, 2, 5, 6);
    // The rise is 4, so a = -2 * 4 and b = 3 * 4; inv is 1 / (5 - 1).
    EXPECT_EQ(c.a, -8.0f);
    EXPECT_EQ(c.b, 12.0f);
    EXPECT_EQ(c.x0, 1.0f);
    EXPECT_EQ(c.y0, 2.0f);
    EXPECT_EQ(c.inv, 0.25f);
}

}  // namespace
