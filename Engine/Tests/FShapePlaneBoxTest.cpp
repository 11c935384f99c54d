/*
 * Pins down a rectangle in x and y that carries a plane, tilted by its normal. Each test places
 * the box first, then asks for heights or ranges. GetZ returns 1 and writes the height inside the
 * rectangle; otherwise it returns 0 and leaves the caller's variable alone.
 */
#include "FShapePlaneBox.h"

#include <gtest/gtest.h>

namespace {

TEST(FShapePlaneBoxTest, FlatAndTilted)
{
    FShapePlaneBox box;
    EXPECT_EQ(box.c, 1.0f);
    // The last two arguments are full width and depth, so the box spans x -2..2 and y -1..1, edges
    // included; x = 2.1 misses.
    box.Set(0.0f, 0.0f, 3.0f, 4.0f, 2.0f);
    struct Case {
        FPoint3D normal;
        float x, y;
        int inside;
        float z;
    } cases[] = {
        {FPoint3D(0, 0, 1), 1.0f, 0.5f, 1, 3.0f},
        {FPoint3D(0, 0, 1), 2.0f, 1.0f, 1, 3.0f},
        {FPoint3D(0, 0, 1), 2.1f, 0.0f, 0, 0.0f},
        // Falls by 1 per unit of x through (cx, cy, z).
        {FPoint3D(1, 0, 1), 1.0f, 0.0f, 1, 2.0f},
        {FPoint3D(1, 0, 1), -2.0f, 0.0f, 1, 5.0f},
        {FPoint3D(0, 2, 4), 0.0f, 1.0f, 1, 2.5f},
        // Upright plane: no height.
        {FPoint3D(1, 0, 0), 0.0f, 0.0f, 0, 0.0f},
    };
    for (const Case& c : cases) {
        box.SetNormal(c.normal);
        float z = -99.0f;
        EXPECT_EQ(box.GetZ(c.x, c.y, &z), c.inside) << c.x << ", " << c.y;
        EXPECT_EQ(z, c.inside ? c.z : -99.0f) << c.x << ", " << c.y;
    }
}

TEST(FShapePlaneBoxTest, MovingCarriesThePlane)
{
    FShapePlaneBox box;
    box.SetSquare(0.0f, 0.0f, 3.0f, 4.0f);
    box.SetNormal(FPoint3D(1, 0, 1));
    box.MoveXY(10.0f, 0.0f);
    EXPECT_EQ(box.z, 3.0f);
    float z;
    ASSERT_EQ(box.GetZ(10.0f, 0.0f, &z), 1);
    EXPECT_EQ(z, 3.0f);
    // Move takes absolute coordinates: the centre becomes (10, 0, 7), not (20, 0, 10), and x = 11
    // gives 7 - 1 = 6.
    box.Move(10.0f, 0.0f, 7.0f);
    ASSERT_EQ(box.GetZ(11.0f, 1.0f, &z), 1);
    EXPECT_EQ(z, 6.0f);
    // Scaling doubles the size but not the slope: x = 14 is now the edge, at 7 - 4 = 3.
    box.Scale(2.0f);
    EXPECT_EQ(box.width, 8.0f);
    ASSERT_EQ(box.GetZ(14.0f, 0.0f, &z), 1);
    EXPECT_EQ(z, 3.0f);
}

TEST(FShapePlaneBoxTest, RangesAndContainment)
{
    FShapePlaneBox box;
    box.Set(5.0f, 5.0f, 0.0f, 4.0f, 2.0f);
    float lo, hi;
    box.GetXRange(&lo, &hi);
    EXPECT_EQ(lo, 3.0f);
    EXPECT_EQ(hi, 7.0f);
    box.GetYRange(&lo, &hi);
    EXPECT_EQ(lo, 4.0f);
    EXPECT_EQ(hi, 6.0f);
    float x0, x1;
    ASSERT_EQ(box.GetXRangeAtY(6.0f, &x0, &x1), 1);
    EXPECT_EQ(x0, 3.0f);
    EXPECT_EQ(x1, 7.0f);
    EXPECT_EQ(box.GetXRangeAtY(6.5f, &x0, &x1), 0);
    EXPECT_EQ(box.Contains(3.0f, 4.0f), 1);
    EXPECT_EQ(box.Contains(2.9f, 5.0f), 0);
    float a, b, c, d;
    box.GetBounds(&a, &b, &c, &d);
    EXPECT_EQ(a, 3.0f);
    EXPECT_EQ(d, 6.0f);
}

}  // namespace
