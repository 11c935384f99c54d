/*
 * Checks how a point is placed against a triangle: Locate answers 0 on a corner, 1 on an edge, 2
 * inside and 3 outside, whichever way the corners wind. Set must come first, since it supplies the
 * corners.
 */
#include <gtest/gtest.h>

#include "FTriangle2D.h"

TEST(FTriangle2DTest, LocateTable)
{
    const float x[3] = {0, 10, 0}, y[3] = {0, 0, 10};
    FTriangle2D t;
    t.Set(x, y);
    struct Case {
        float px, py;
        int expected;
    } cases[] = {
        {0, 0, 0},     {10, 0, 0},  {5, 0, 1},   {0, 5, 1},  {5, 5, 1},  {2, 2, 2},
        {9, 9, 3},     {-1, 5, 3},  {11, 0, 3},  {4.9f, 4.9f, 2},
    };
    for (const Case& c : cases) EXPECT_EQ(t.Locate(c.px, c.py), c.expected) << c.px << "," << c.py;
}

TEST(FTriangle2DTest, AreaFlagAndBounds)
{
    const float x[3] = {0, 0, 10}, y[3] = {0, 10, 0};
    FTriangle2D t;
    t.Set(x, y);
    // The corners run the other way round from the table's, yet the area stays positive: 10 × 10 /
    // 2 = 50.
    EXPECT_FLOAT_EQ(t.area, 50.0f);
    float xmin, xmax, ymin, ymax;
    t.GetBounds(xmin, xmax, ymin, ymax);
    EXPECT_EQ(xmax, 10);
    EXPECT_EQ(ymax, 10);
    const float rx[3] = {0, 10, 0}, ry[3] = {0, 0, 10};
    FTriangle2D u;
    u.Set(rx, ry);
    EXPECT_NE(t.clockwise, u.clockwise);
    // Still located correctly whichever way it winds.
    EXPECT_EQ(t.Locate(2, 2), 2);
}
