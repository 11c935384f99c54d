/*
 * Checks that a plane built from a point and a normal is stored with a unit normal, that ZAt
 * solves it for the height at x and y, and that a vertical plane or an unusable normal leaves
 * earlier values as they were.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "FPlane.h"

namespace {

TEST(FPlaneTest, DefaultIsTheGround)
{
    FPlane plane;
    float z = 7.0f;
    EXPECT_EQ(plane.ZAt(12.0f, -3.0f, z), 1);
    EXPECT_EQ(z, 0.0f);
}

TEST(FPlaneTest, PointAndNormalGiveTheHeightEverywhere)
{
    struct Case {
        FPoint3D point;
        FPoint3D normal;
        float x, y, z;
    };
    // In the last row the normal (0, -1, 2) through (4, 0, 1) gives -1 * 6 + 2 * (z - 1) = 0 at y
    // = 6, so z = 4.
    const Case cases[] = {
        // A level plane through height 3, whatever the normal's length.
        {{1, 2, 3}, {0, 0, 2}, 0, 0, 3},
        {{1, 2, 3}, {0, 0, 2}, -40, 17.5f, 3},
        // Normal (1, 0, 1): z falls by 1 per unit of x.
        {{0, 0, 0}, {1, 0, 1}, 2, 9, -2},
        {{4, 0, 1}, {0, -1, 2}, 0, 6, 4},
    };
    for (const Case& c : cases) {
        FPlane plane;
        plane.SetFromPointNormal(c.point, c.normal);
        float z = 0.0f;
        EXPECT_EQ(plane.ZAt(c.x, c.y, z), 1);
        EXPECT_NEAR(z, c.z, 1e-5f) << c.x << "," << c.y;
        EXPECT_NEAR(plane.a * plane.a + plane.b * plane.b + plane.c * plane.c, 1.0f, 1e-6f);
    }
}

TEST(FPlaneTest, VerticalPlaneLeavesTheHeightAlone)
{
    FPlane plane;
    plane.SetFromPointNormal(FPoint3D(1, 1, 1), FPoint3D(1, 0, 0));
    EXPECT_EQ(plane.c, 0.0f);
    float z = 42.0f;
    EXPECT_EQ(plane.ZAt(5.0f, 5.0f, z), 0);
    EXPECT_EQ(z, 42.0f);
}

TEST(FPlaneTest, NormalWithoutLengthChangesNothing)
{
    const FPoint3D normals[] = {{0, 0, 0}, {std::nanf(""), 0, 1}, {INFINITY, 0, 1}};
    for (const FPoint3D& n : normals) {
        FPlane plane;
        // A valid plane comes first, with d = -(0*1 + 0*2 + 1*3) = -3, so a partial write by the
        // rejected call would show.
        plane.SetFromPointNormal(FPoint3D(1, 2, 3), FPoint3D(0, 0, 1));
        plane.SetFromPointNormal(FPoint3D(9, 9, 9), n);
        EXPECT_EQ(plane.a, 0.0f);
        EXPECT_EQ(plane.b, 0.0f);
        EXPECT_EQ(plane.c, 1.0f);
        EXPECT_EQ(plane.d, -3.0f);
    }
}

}  // namespace
