/*
 * Checks GetVectorAngle's degrees in every quadrant and on the axes, then its refusal of a zero
 * vector.
 */
#include "VectorAngle.h"

#include <gtest/gtest.h>

namespace {

TEST(VectorAngleTest, DirectionsWithTheEnginesPi)
{
    // Below the x axis the angle is 360 minus its mirror's: 360 - 44.9976 = 315.0024.
    struct Case {
        float x, y, degrees, tolerance;
    } cases[] = {
        {0, 3, 90, 0},          {0, -2, 270, 0},        {1, 0, 0, 0},
        {1, 1, 44.9976f, 1e-3f}, {-1, 0, 179.9905f, 1e-3f}, {1, -1, 315.0024f, 1e-3f},
        {-1, -1, 225.0071f, 1e-3f}, {0, -0.0001f, 270, 0},
    };
    for (const Case& c : cases) {
        float d = -1;
        ASSERT_EQ(GetVectorAngle(c.x, c.y, &d), 0);
        EXPECT_NEAR(d, c.degrees, c.tolerance) << c.x << ", " << c.y;
        EXPECT_GE(d, 0.0f);
        EXPECT_LT(d, 360.0f);
    }
}

TEST(VectorAngleTest, ZeroVectorIsRejected)
{
    // A value no call here would give, so a refused call must leave it.
    float d = 12.5f;
    EXPECT_EQ(GetVectorAngle(0, 0, &d), -4);
    EXPECT_EQ(d, 12.5f);
    EXPECT_EQ(GetVectorAngle(-0.0f, 0.0f, &d), -4);
}

}  // namespace
