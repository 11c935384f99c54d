/*
 * Checks that a cubic curve starts at its first control point, ends at its last and weighs all
 * four in between. At t = 0.5 x is (0 + 3 + 9 + 4) / 8 = 2.
 */
#include <gtest/gtest.h>

#include "FCubicBezier3D.h"

TEST(FCubicBezier3DTest, EvaluatesTheBernsteinSumPerCoordinate)
{
    FCubicBezier3D curve;
    curve.Set(FPoint3D(0, 0, 1), FPoint3D(1, 3, 2), FPoint3D(3, 3, 3), FPoint3D(4, 0, 4));
    FPoint3D p;
    curve.Evaluate(0.0f, p);
    EXPECT_FLOAT_EQ(p.x, 0.0f);
    EXPECT_FLOAT_EQ(p.z, 1.0f);
    curve.Evaluate(1.0f, p);
    EXPECT_FLOAT_EQ(p.x, 4.0f);
    EXPECT_FLOAT_EQ(p.y, 0.0f);
    // At t = 0.5 the weights are 1/8, 3/8, 3/8, 1/8.
    curve.Evaluate(0.5f, p);
    EXPECT_FLOAT_EQ(p.x, (0 + 3 * 1 + 3 * 3 + 4) / 8.0f);
    EXPECT_FLOAT_EQ(p.y, (0 + 3 * 3 + 3 * 3 + 0) / 8.0f);
    EXPECT_FLOAT_EQ(p.z, (1 + 3 * 2 + 3 * 3 + 4) / 8.0f);
}
