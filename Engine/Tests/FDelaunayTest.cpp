/*
 * Checks a Delaunay triangulation of integer points: refused duplicates, triangle counts, empty
 * circumcircles, and the circumcircle and comparison helpers. Points go in through AddPoint,
 * Triangulate builds the triangles, and the getters then read them back by index. Sets that span
 * no area succeed with zero triangles.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <set>
#include <tuple>

#include "FDelaunay.h"

namespace {

// A failed ASSERT_EQ leaves only this helper, so the calling test carries on with the points added
// so far.
void AddGrid(FDelaunay& d, int cols, int rows, int pitch)
{
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < cols; ++x) ASSERT_EQ(d.AddPoint(x * pitch, y * pitch), 0);
}

}  // namespace

TEST(FDelaunayTest, RepeatedPointIsRefused)
{
    FDelaunay d;
    EXPECT_EQ(d.AddPoint(5, 7), 0);
    EXPECT_EQ(d.AddPoint(5, 7), -12);
    EXPECT_EQ(d.GetPointCount(), 1);
    // Swapped coordinates are a different point and must be accepted.
    EXPECT_EQ(d.AddPoint(7, 5), 0);
    EXPECT_EQ(d.GetPointCount(), 2);
}

TEST(FDelaunayTest, TriangleCountsOfSmallSets)
{
    // A full grid gives two triangles per square, 2 * (cols - 1) * (rows - 1), so 5 x 4 points
    // make 24. Either diagonal of a square is valid, so only the count is checked.
    struct Case {
        int cols, rows, expected;
    } cases[] = {{2, 2, 2}, {3, 3, 8}, {5, 4, 24}, {1, 1, 0}, {2, 1, 0}};
    for (const Case& c : cases) {
        FDelaunay d;
        AddGrid(d, c.cols, c.rows, 10);
        EXPECT_EQ(d.Triangulate(), 0);
        EXPECT_EQ(d.GetTriangleCount(), c.expected) << c.cols << " x " << c.rows;
    }
}

TEST(FDelaunayTest, EmptyAndCollinearSetsGiveNoTriangle)
{
    FDelaunay empty;
    EXPECT_EQ(empty.Triangulate(), 0);
    EXPECT_EQ(empty.GetTriangleCount(), 0);

    const int lines[][6] = {{0, 0, 10, 0, 20, 0}, {0, 0, 10, 10, 20, 20}, {3, 0, 3, 5, 3, 9},
                            {0, 0, 10, 5, 30, 15}};
    for (const auto& l : lines) {
        FDelaunay d;
        for (int k = 0; k < 3; ++k) ASSERT_EQ(d.AddPoint(l[2 * k], l[2 * k + 1]), 0);
        EXPECT_EQ(d.Triangulate(), 0);
        EXPECT_EQ(d.GetTriangleCount(), 0) << l[2] << "," << l[3];
    }
}

TEST(FDelaunayTest, NoPointLiesStrictlyInsideACircumcircle)
{
    std::mt19937 gen(7);
    for (int round = 0; round < 4; ++round) {
        FDelaunay d;
        std::uniform_int_distribution<int> coord(0, 400);
        // The result is ignored because random points may repeat and are then refused; the real
        // number is read back below.
        for (int i = 0; i < 150; ++i) d.AddPoint(coord(gen), coord(gen));
        ASSERT_EQ(d.Triangulate(), 0);
        const int n = d.GetPointCount();
        ASSERT_GT(d.GetTriangleCount(), n);
        std::set<std::tuple<int, int, int>> seen;
        for (int t = 0; t < d.GetTriangleCount(); ++t) {
            int x[3], y[3], a, b, c;
            d.GetTriangle(t, x, y);
            d.GetTriangleIndices(t, a, b, c);
            ASSERT_TRUE(a >= 0 && a < n && b >= 0 && b < n && c >= 0 && c < n);
            // Sorted indices make a triangle compare equal whatever its corner order, so inserting
            // a repeated one fails.
            int s[3] = {a, b, c};
            std::sort(s, s + 3);
            EXPECT_TRUE(seen.insert({s[0], s[1], s[2]}).second);
            // The in-circle determinant in exact integer arithmetic.
            const long long orient = (long long)(x[1] - x[0]) * (y[2] - y[0]) -
                                     (long long)(y[1] - y[0]) * (x[2] - x[0]);
            // Corners on one line have no circumcircle to test against.
            if (orient == 0) continue;
            for (int i = 0; i < n; ++i) {
                int px, py;
                d.GetPoint(i, px, py);
                __int128 m[3][3];
                for (int k = 0; k < 3; ++k) {
                    const long long dx = x[k] - px, dy = y[k] - py;
                    m[k][0] = dx;
                    m[k][1] = dy;
                    m[k][2] = dx * dx + dy * dy;
                }
                __int128 det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                               m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                               m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
                // The sign of the determinant follows the corner order. After this flip a positive
                // value means strictly inside for both orders, and 0 means on the circle, which is
                // allowed.
                if (orient < 0) det = -det;
                EXPECT_LE(det, 0) << "point " << i << " inside triangle " << t;
            }
        }
    }
}

TEST(FDelaunayTest, CircumCircleCases)
{
    // No radius can be -7, and no centre here is, so the values reveal whether a failed call wrote
    // its outputs.
    double xc = -7, yc = -7, r = -7;
    // All three on one horizontal line: no circle, outputs untouched.
    EXPECT_EQ(CircumCircle(0, 0, 0, 0, 5, 0, 9, 0, xc, yc, r), 0);
    EXPECT_EQ(xc, -7);
    // Collinear off the horizontal: no circle either (equal slopes).
    EXPECT_EQ(CircumCircle(0, 0, 0, 0, 1, 1, 2, 2, xc, yc, r), 0);
    EXPECT_EQ(r, -7);
    // A point exactly on the circle counts as inside.
    EXPECT_EQ(CircumCircle(10, 0, 0, 0, 10, 10, 0, 10, xc, yc, r), 1);
    EXPECT_DOUBLE_EQ(xc, 5);
    EXPECT_DOUBLE_EQ(yc, 5);
    // The centre (5, 5) is sqrt(25 + 25) from each corner. The point (20, 20) below is sqrt(450)
    // away and so outside.
    EXPECT_DOUBLE_EQ(r, std::sqrt(50.0));
    EXPECT_EQ(CircumCircle(20, 20, 0, 0, 10, 10, 0, 10, xc, yc, r), 0);
}

TEST(FDelaunayTest, ComparePointXLooksAtXAlone)
{
    // The first element is x. The y values run the other way between a and b, so a comparison by y
    // would swap the signs.
    const int a[2] = {1, 9}, b[2] = {2, 0}, c[2] = {1, -4};
    EXPECT_EQ(ComparePointX(a, b), -1);
    EXPECT_EQ(ComparePointX(b, a), 1);
    EXPECT_EQ(ComparePointX(a, c), 0);
}
