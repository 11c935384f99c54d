/*
 * Checks a disc with a flat top and a rim rounded by a quarter circle. Heights are measured from
 * the base given to Set, and the rounding takes up the outermost part of the radius, as wide as
 * the edge.
 */
#include "FShapeRoundedDisc.h"

#include <cmath>

#include <gtest/gtest.h>

namespace {

TEST(FShapeRoundedDiscTest, FlatTopAndQuarterCircleRim)
{
    FShapeRoundedDisc disc;
    // Radius 10 and edge 2 make the top flat up to radius 8, at 1 + 2 = 3. At radius 9 the rim
    // gives 1 + √(2² - 1²) = 2.73, and at 10 the base, 1.
    disc.Set(0.0f, 0.0f, 1.0f, 10.0f, 2.0f);
    struct Case {
        float x, y;
        int inside;
        float z;
    } cases[] = {
        {0.0f, 0.0f, 1, 3.0f},
        {8.0f, 0.0f, 1, 3.0f},
        {0.0f, 9.0f, 1, static_cast<float>(std::sqrt(3.0) + 1.0)},
        {-10.0f, 0.0f, 1, 1.0f},
        {10.5f, 0.0f, 0, 0.0f},
        {8.0f, 8.0f, 0, 0.0f},
    };
    for (const Case& c : cases) {
        float z = -99.0f;
        EXPECT_EQ(disc.GetZ(c.x, c.y, &z), c.inside) << c.x << ", " << c.y;
        EXPECT_EQ(z, c.inside ? c.z : -99.0f) << c.x << ", " << c.y;
        EXPECT_EQ(disc.Contains(c.x, c.y), c.inside);
    }
}

TEST(FShapeRoundedDiscTest, MovesAndScaling)
{
    FShapeRoundedDisc disc;
    disc.Set(0.0f, 0.0f, 1.0f, 10.0f, 2.0f);
    disc.Scale(2.0f);
    EXPECT_EQ(disc.R, 20.0f);
    EXPECT_EQ(disc.edge, 4.0f);
    float x0, y0, x1, y1;
    disc.GetBounds(&x0, &y0, &x1, &y1);
    EXPECT_EQ(x1, 20.0f);
    disc.MoveXY(5.0f, 5.0f);
    EXPECT_EQ(disc.z0, 1.0f);
    disc.GetBounds(&x0, &y0, &x1, &y1);
    EXPECT_EQ(y0, -15.0f);
    // Move sets the base to 0, so the top is the scaled edge, 4.
    disc.Move(0.0f, 0.0f, 0.0f);
    float z;
    ASSERT_EQ(disc.GetZ(0.0f, 0.0f, &z), 1);
    EXPECT_EQ(z, 4.0f);
}

TEST(FShapeRoundedDiscTest, RimWiderThanTheDisc)
{
    FShapeRoundedDisc disc;
    // The flat part would end at 2 - 5 = -3; the test asks only that the height is a number.
    disc.Set(0.0f, 0.0f, 0.0f, 2.0f, 5.0f);
    float z;
    ASSERT_EQ(disc.GetZ(1.0f, 0.0f, &z), 1);
    EXPECT_FALSE(std::isnan(z));
    disc.Set(0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
    EXPECT_EQ(disc.GetZ(0.0f, 0.0f, &z), 1);
    EXPECT_EQ(z, 0.0f);
}

}  // namespace
