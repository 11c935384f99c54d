/*
 * Exercises integer rectangles and 2D segments. Rectangle bounds are inclusive, so 0 to 9 means
 * ten columns, while ClipLine treats the same rectangle as a continuous area from 0 to 10. The
 * segment tests cover direction, slope, heading, end point order and position queries, with
 * zero-length and vertical segments as the special cases.
 */
#include "FRect.h"

#include <gtest/gtest.h>

namespace {

FRect R(int l, int t, int r, int b) { return FRect{l, t, r, b}; }

void ExpectRect(const FRect& r, int l, int t, int rr, int b)
{
    EXPECT_EQ(r.left, l);
    EXPECT_EQ(r.top, t);
    EXPECT_EQ(r.right, rr);
    EXPECT_EQ(r.bottom, b);
}

TEST(FRectTest, IntersectSharedEdgeKeepsOneColumn)
{
    FRect a = R(0, 0, 5, 5);
    // Column 5 belongs to both rectangles, so the result is one column wide and not empty.
    EXPECT_EQ(a.Intersect(R(5, 2, 9, 9)), 1);
    ExpectRect(a, 5, 2, 5, 5);
}

TEST(FRectTest, IntersectOnePixelApartIsEmpty)
{
    FRect a = R(0, 0, 5, 5);
    EXPECT_EQ(a.Intersect(R(6, 0, 9, 5)), 0);
    FRect b = R(0, 0, 5, 5);
    EXPECT_EQ(b.Intersect(R(0, 6, 5, 9)), 0);
}

TEST(FRectTest, IntersectStopsBeforeRowsWhenColumnsAreEmpty)
{
    FRect a = R(0, 0, 5, 5);
    // left becomes 7 while right stays 5. After a return of 0 the rectangle can thus be inverted
    // and must not be used as a result.
    EXPECT_EQ(a.IntersectBounds(7, 2, 9, 3), 0);
    // Columns narrowed, rows untouched.
    ExpectRect(a, 7, 0, 5, 5);
}

TEST(FRectTest, UnionTakesOuterBounds)
{
    FRect a = R(2, 3, 4, 5);
    a.Union(R(-1, 4, 3, 10));
    ExpectRect(a, -1, 3, 4, 10);
    a.UnionBounds(0, -7, 20, 0);
    ExpectRect(a, -1, -7, 20, 10);
}

TEST(FRectTest, InflateRefusesToInvert)
{
    struct Case {
        int n;
        FRect expect;
    } cases[] = {
        {-2, R(0, 0, 2, 9)},   // three columns wide: shrinking by 2 would invert
        {-1, R(1, 1, 1, 8)},   // becomes a single column
        {3, R(-3, -3, 5, 12)},
        {0, R(0, 0, 2, 9)},
    };
    for (const Case& c : cases) {
        // Shrinking by 2 would put left at 2 and right at 0, so nothing changes at all, although
        // the ten rows alone could have shrunk to 2 to 7.
        FRect r = R(0, 0, 2, 9);
        r.Inflate(c.n);
        // ExpectRect reports failures at its own lines, so the trace is what names the failing
        // case.
        SCOPED_TRACE(c.n);
        ExpectRect(r, c.expect.left, c.expect.top, c.expect.right, c.expect.bottom);
    }
}

TEST(FRectTest, AreaAndOffset)
{
    EXPECT_EQ(R(4, 4, 4, 4).GetArea(), 1);
    // Both bounds count, so the area is 10 * 5 = 50.
    EXPECT_EQ(R(0, 0, 9, 4).GetArea(), 50);
    FRect r = R(1, 2, 3, 4);
    r.Offset(-5, 7);
    ExpectRect(r, -4, 9, -2, 11);
}

TEST(FRectTest, Fractions)
{
    const FRect r = R(0, 10, 9, 19);
    EXPECT_EQ(r.GetXAtFraction(0.0f), 0);
    EXPECT_EQ(r.GetXAtFraction(0.5f), 5);
    // Fraction 1 must land on the last column, 9, and not one past it.
    EXPECT_EQ(r.GetXAtFraction(1.0f), 9);
    EXPECT_EQ(r.GetXAtFraction(0.99f), 9);
    EXPECT_EQ(r.GetYAtFraction(0.0f), 10);
    EXPECT_EQ(r.GetYAtFraction(0.25f), 12);
    EXPECT_EQ(r.GetYAtFraction(1.0f), 19);
}

TEST(FRectTest, ClipLineDiagonalBothDirections)
{
    const FRect r = R(0, 0, 9, 9);
    float xa, ya, xb, yb;
    // The arguments are a point and a direction, and the line runs both ways from that point. The
    // results are ordered along the direction, so negating it swaps the two ends.
    ASSERT_EQ(r.ClipLine(0, 0, 1, 1, &xa, &ya, &xb, &yb), 1);
    EXPECT_FLOAT_EQ(xa, 0);
    EXPECT_FLOAT_EQ(ya, 0);
    EXPECT_FLOAT_EQ(xb, 10);
    EXPECT_FLOAT_EQ(yb, 10);
    ASSERT_EQ(r.ClipLine(0, 0, -1, -1, &xa, &ya, &xb, &yb), 1);
    EXPECT_FLOAT_EQ(xa, 10);
    EXPECT_FLOAT_EQ(ya, 10);
    EXPECT_FLOAT_EQ(xb, 0);
    EXPECT_FLOAT_EQ(yb, 0);
}

TEST(FRectTest, ClipLineDegenerateAndEdges)
{
    const FRect r = R(0, 0, 9, 9);
    float xa = -7, ya = -7, xb = -7, yb = -7;
    EXPECT_EQ(r.ClipLine(3, 3, 0, 0, &xa, &ya, &xb, &yb), 0);
    EXPECT_EQ(xa, -7);  // nothing written
    // y = 10 lies exactly on the bottom edge, one past the last row, and still counts as touching;
    // 10.5 does not.
    ASSERT_EQ(r.ClipLine(-5, 10.0f, 1, 0, &xa, &ya, &xb, &yb), 1);
    EXPECT_FLOAT_EQ(xa, 0);
    EXPECT_FLOAT_EQ(xb, 10);
    EXPECT_FLOAT_EQ(ya, 10);
    EXPECT_EQ(r.ClipLine(-5, 10.5f, 1, 0, &xa, &ya, &xb, &yb), 0);
    // A vertical line left of the rectangle.
    EXPECT_EQ(r.ClipLine(-0.5f, 0, 0, 1, &xa, &ya, &xb, &yb), 0);
    // The point at y = 50 is far outside, but the line through it crosses the whole height,
    // entering at 10 because it runs towards smaller y.
    ASSERT_EQ(r.ClipLine(4.5f, 50, 0, -2, &xa, &ya, &xb, &yb), 1);
    EXPECT_FLOAT_EQ(ya, 10);
    EXPECT_FLOAT_EQ(yb, 0);
    // A line that misses the corner.
    EXPECT_EQ(r.ClipLine(20, 0, 1, 1, &xa, &ya, &xb, &yb), 0);
}

TEST(FSegment2DTest, ZeroLengthDirection)
{
    FSegment2D s;
    s.Set(3, 4, 3, 4);
    // No direction can be computed from a zero length, so a fixed one along x is stored instead.
    EXPECT_EQ(s.ux, 1.0f);
    EXPECT_EQ(s.uy, 0.0f);
    EXPECT_EQ(s.slope, 0.0f);
    // The heading does not follow that stored direction, which would give 0 as for (2, 0) in the
    // heading table.
    EXPECT_EQ(s.GetHeading(), 180.0f);
}

TEST(FSegment2DTest, DirectionAndSlope)
{
    FSegment2D s;
    // The last two arguments are a delta of length 5, giving the unit direction (0.6, 0.8) and the
    // end point (1 + 3, 1 + 4).
    s.SetFromDelta(1, 1, 3, 4);
    EXPECT_FLOAT_EQ(s.ux, 0.6f);
    EXPECT_FLOAT_EQ(s.uy, 0.8f);
    EXPECT_FLOAT_EQ(s.slope, 0.8f / 0.6f);
    EXPECT_FLOAT_EQ(s.x1, 4);
    EXPECT_FLOAT_EQ(s.y1, 5);
    EXPECT_FLOAT_EQ(s.GetLength(), 5);
    s.Set(0, 0, 0, 2);
    EXPECT_EQ(s.slope, 0.0f);  // vertical: ux is 0
}

TEST(FSegment2DTest, HeadingTable)
{
    struct Case {
        float x1, y1, heading;
    } cases[] = {
        {1, 1, 44.99762f}, {-1, 0, 180}, {0, -1, 270}, {0, 1, 90}, {2, 0, 0},
        {-1, -1, 224.99762f}, {1, -1, 315.00238f},
    };
    for (const Case& c : cases) {
        FSegment2D s;
        s.Set(0, 0, c.x1, c.y1);
        SCOPED_TRACE(testing::Message() << c.x1 << "," << c.y1);
        // The diagonals expect 44.99762 rather than 45. The tolerance of 0.0002 is tighter than
        // that gap, so an exact arctangent would fail here.
        EXPECT_NEAR(s.GetHeading(), c.heading, 2e-4f);
    }
}

TEST(FSegment2DTest, OrderByXKeepsDirection)
{
    FSegment2D s;
    s.Set(5, 1, 2, 3);
    const float ux = s.ux;
    // Swaps the end points so that x grows but leaves the unit direction alone. Afterwards ux is
    // still negative while the delta's x is 3, so the two point opposite ways.
    s.OrderByX();
    float ax, ay, bx, by;
    s.GetPoints(&ax, &ay, &bx, &by);
    EXPECT_EQ(ax, 2);
    EXPECT_EQ(ay, 3);
    EXPECT_EQ(bx, 5);
    EXPECT_EQ(by, 1);
    EXPECT_EQ(s.ux, ux);
    float dx, dy;
    s.GetDelta(&dx, &dy);
    EXPECT_EQ(dx, 3);
    EXPECT_EQ(dy, -2);
}

TEST(FSegment2DTest, YAtXAndSide)
{
    FSegment2D s;
    s.Set(0, 0, 4, 2);
    float y = -1;
    EXPECT_EQ(s.GetYAtX(0, &y), 1);
    EXPECT_FLOAT_EQ(y, 0);
    EXPECT_EQ(s.GetYAtX(4, &y), 1);
    EXPECT_FLOAT_EQ(y, 2);
    EXPECT_EQ(s.GetYAtX(2, &y), 1);
    EXPECT_FLOAT_EQ(y, 1);
    y = -1;
    // Just past the end the call returns 0 and leaves y at the -1 set before.
    EXPECT_EQ(s.GetYAtX(4.01f, &y), 0);
    EXPECT_EQ(y, -1);

    FSegment2D v;
    v.Set(1, 2, 1, 8);
    // On a vertical segment many y values share the x, and the middle one is returned: (2 + 8) / 2
    // = 5.
    EXPECT_EQ(v.GetYAtX(1, &y), 1);
    EXPECT_FLOAT_EQ(y, 5);

    // The sign is that of the cross product with the direction (4, 2): 4 * 1 - 2 * 0 = 4 here, 4 *
    // -1 - 2 * 1 = -6 for the next point, and 0 for (2, 1), which lies on the line.
    EXPECT_GT(s.GetSide(0, 1), 0);   // left of the direction
    EXPECT_LT(s.GetSide(1, -1), 0);  // right
    EXPECT_FLOAT_EQ(s.GetSide(2, 1), 0);
}

}  // namespace
