/*
 * Checks a ring with a raised cross-section: highest on the circle midway between inner and outer
 * radius, and at base level on both rims. Queries follow Set, and GetZ leaves its output alone
 * when it returns 0.
 */
#include "FShapeRing.h"

#include <gtest/gtest.h>

namespace {

TEST(FShapeRingTest, CrossSection)
{
    FShapeRing ring;
    // The order is centre, base z, outer radius, inner radius, height. The middle circle is at (10
    // + 6) / 2 = 8, with its top at 1 + 4 = 5.
    ring.Set(0.0f, 0.0f, 1.0f, 10.0f, 6.0f, 4.0f);
    struct Case {
        float x, y;
        int inside;
        float z;
        int contains;
    } cases[] = {
        {8.0f, 0.0f, 1, 5.0f, 1},   // top on the middle circle
        {0.0f, -8.0f, 1, 5.0f, 1},
        {10.0f, 0.0f, 1, 1.0f, 1},  // outer circle at z0
        {6.0f, 0.0f, 1, 1.0f, 1},   // inner circle at z0
        {5.0f, 0.0f, 0, 0.0f, 0},
        {11.0f, 0.0f, 0, 0.0f, 0},
        {0.0f, 0.0f, 0, 0.0f, 0},
    };
    for (const Case& c : cases) {
        float z = -99.0f;
        EXPECT_EQ(ring.GetZ(c.x, c.y, &z), c.inside) << c.x << ", " << c.y;
        EXPECT_EQ(z, c.inside ? c.z : -99.0f) << c.x << ", " << c.y;
        EXPECT_EQ(ring.Contains(c.x, c.y), c.contains) << c.x << ", " << c.y;
    }
    float x0, y0, x1, y1;
    ring.GetBounds(&x0, &y0, &x1, &y1);
    EXPECT_EQ(x0, -10.0f);
    EXPECT_EQ(y1, 10.0f);
}

TEST(FShapeRingTest, MovesAndScaling)
{
    FShapeRing ring;
    ring.Set(0.0f, 0.0f, 1.0f, 10.0f, 6.0f, 4.0f);
    ring.Scale(0.5f);
    EXPECT_EQ(ring.outerR, 5.0f);
    EXPECT_EQ(ring.innerR, 3.0f);
    EXPECT_EQ(ring.height, 2.0f);
    ring.MoveXY(20.0f, 0.0f);
    EXPECT_EQ(ring.z0, 1.0f);
    float z;
    ASSERT_EQ(ring.GetZ(24.0f, 0.0f, &z), 1);
    EXPECT_EQ(z, 3.0f);
    // Move is absolute: the centre returns from x = 20 to 0 and the base becomes -1, so the top at
    // radius 4 is -1 + 2 = 1.
    ring.Move(0.0f, 0.0f, -1.0f);
    ASSERT_EQ(ring.GetZ(4.0f, 0.0f, &z), 1);
    EXPECT_EQ(z, 1.0f);
}

TEST(FShapeRingTest, RingWithoutWidthIsEmpty)
{
    FShapeRing ring;
    ring.Set(0.0f, 0.0f, 0.0f, 5.0f, 5.0f, 3.0f);
    float z = -99.0f;
    EXPECT_EQ(ring.GetZ(5.0f, 0.0f, &z), 0);
    // An outer radius below the inner one counts as empty too, although 5 lies between the two.
    ring.Set(0.0f, 0.0f, 0.0f, 4.0f, 6.0f, 3.0f);
    EXPECT_EQ(ring.GetZ(5.0f, 0.0f, &z), 0);
    EXPECT_EQ(ring.Contains(5.0f, 0.0f), 0);
    EXPECT_EQ(z, -99.0f);
}

}  // namespace
