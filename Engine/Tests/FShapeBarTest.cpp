/*
 * Checks a bar shaped like a half cylinder lying on its flat side, with flat ends. GetZ gives the
 * surface height at a point, or 0 with the output untouched outside, and GetBounds gives the
 * enclosing box. Orientation 0 lies along x and 1 along y; other values use the given angle. Set
 * places the bar by the middle of one end, SetCentred by its centre.
 */
#include "FShapeBar.h"

#include <gtest/gtest.h>

namespace {

void ExpectBounds(const FShapeBar& bar, float x0, float y0, float x1, float y1, float tolerance)
{
    float a, b, c, d;
    bar.GetBounds(&a, &b, &c, &d);
    EXPECT_NEAR(a, x0, tolerance);
    EXPECT_NEAR(b, y0, tolerance);
    EXPECT_NEAR(c, x1, tolerance);
    EXPECT_NEAR(d, y1, tolerance);
}

struct Probe {
    float x, y;
    int inside;
    float z;
};

void ExpectHeights(const FShapeBar& bar, std::initializer_list<Probe> probes, float tolerance)
{
    for (const Probe& p : probes) {
        // A height the bar never has here, so a write for an outside point is noticed.
        float z = -99.0f;
        EXPECT_EQ(bar.GetZ(p.x, p.y, &z), p.inside) << "at " << p.x << ", " << p.y;
        if (p.inside) {
            EXPECT_NEAR(z, p.z, tolerance) << "at " << p.x << ", " << p.y;
        } else {
            EXPECT_EQ(z, -99.0f);
        }
    }
}

TEST(FShapeBarTest, Defaults)
{
    const FShapeBar bar;
    EXPECT_EQ(bar.radius, 0.5f);
    EXPECT_EQ(bar.length, 1.0f);
    ExpectBounds(bar, 0.0f, -0.5f, 1.0f, 0.5f, 0.0f);
}

TEST(FShapeBarTest, HorizontalBar)
{
    FShapeBar bar;
    // The base height is 1 and the radius 2, so the ridge is at 1 + 2 = 3. At 2 across, the half
    // circle has come down to the base, 1.
    bar.Set(0.0f, 0.0f, 1.0f, 2.0f, 10.0f, 0);
    EXPECT_EQ(bar.angle, 0.0f);
    ExpectBounds(bar, 0.0f, -2.0f, 10.0f, 2.0f, 0.0f);
    ExpectHeights(bar,
                  {
                      {5.0f, 0.0f, 1, 3.0f},   // top of the half cylinder
                      {5.0f, 2.0f, 1, 1.0f},   // its edge
                      {0.0f, 0.0f, 1, 3.0f},   // flat end
                      {10.0f, 0.0f, 1, 3.0f},  // flat end
                      {5.0f, 2.5f, 0, 0.0f},
                      {-0.5f, 0.0f, 0, 0.0f},
                      {10.5f, 0.0f, 0, 0.0f},
                  },
                  0.0f);
}

TEST(FShapeBarTest, VerticalBar)
{
    FShapeBar bar;
    bar.Set(0.0f, 0.0f, 1.0f, 2.0f, 10.0f, 1);
    EXPECT_EQ(bar.angle, 90.0f);
    // The upright box is expected exactly, with no tolerance, unlike that of a bar turned by an
    // angle of 90.
    ExpectBounds(bar, -2.0f, 0.0f, 2.0f, 10.0f, 0.0f);
    ExpectHeights(bar, {{0.0f, 5.0f, 1, 3.0f}, {2.0f, 5.0f, 1, 1.0f}, {5.0f, 0.0f, 0, 0.0f}},
                  0.0f);
    float along, across;
    bar.ToLocal(0.0f, 5.0f, &along, &across);
    EXPECT_NEAR(along, 5.0f, 1e-3f);
    EXPECT_NEAR(across, 0.0f, 1e-3f);
}

TEST(FShapeBarTest, CentredBarWithOrientationOneIsVertical)
{
    FShapeBar bar;
    // The angle 33 is ignored for orientations 0 and 1. The bar starts half its length before the
    // centre: 5 - 4 / 2 = 3.
    bar.SetCentred(5.0f, 5.0f, 0.0f, 1.0f, 4.0f, 1, 33.0f);
    EXPECT_EQ(bar.angle, 90.0f);
    EXPECT_EQ(bar.length, 4.0f);
    EXPECT_NEAR(bar.x, 5.0f, 1e-3f);
    EXPECT_EQ(bar.y, 3.0f);
    ExpectBounds(bar, 4.0f, 3.0f, 6.0f, 7.0f, 1e-3f);

    bar.SetCentred(5.0f, 5.0f, 0.0f, 1.0f, 4.0f, 0, 33.0f);
    EXPECT_EQ(bar.angle, 0.0f);
    ExpectBounds(bar, 3.0f, 4.0f, 7.0f, 6.0f, 0.0f);
}

TEST(FShapeBarTest, AngledBars)
{
    // Orientation 10 with angle 0 covers x..x + length like a horizontal bar.
    FShapeBar bar;
    bar.SetWithAngle(3.0f, -1.0f, 0.0f, 1.0f, 5.0f, 10, 0.0f);
    ExpectBounds(bar, 3.0f, -2.0f, 8.0f, 0.0f, 0.0f);
    ExpectHeights(bar, {{4.0f, -1.0f, 1, 1.0f}, {2.9f, -1.0f, 0, 0.0f}}, 0.0f);

    bar.SetWithAngle(0.0f, 0.0f, 0.0f, 1.0f, 10.0f, 10, 90.0f);
    ExpectBounds(bar, -1.0f, 0.0f, 1.0f, 10.0f, 2e-3f);
    ExpectHeights(bar, {{0.0f, 5.0f, 1, 1.0f}, {0.0f, 9.9f, 1, 1.0f}}, 1e-3f);

    // Point (1.4, 1.4) is 1.98 along the diagonal, just within the half length of 2. Point (1.4,
    // -1.4) is 1.98 across it, beyond the radius of 1.
    bar.SetCentred(0.0f, 0.0f, 2.0f, 1.0f, 4.0f, 10, 45.0f);
    ExpectHeights(bar, {{0.0f, 0.0f, 1, 3.0f}, {1.4f, 1.4f, 1, 3.0f}, {1.4f, -1.4f, 0, 0.0f}},
                  1e-3f);

    // An orientation other than 0, 1 and 10 is angled in its bounds and in its heights alike.
    bar.SetWithAngle(0.0f, 0.0f, 0.0f, 1.0f, 10.0f, 5, 90.0f);
    ExpectBounds(bar, -1.0f, 0.0f, 1.0f, 10.0f, 2e-3f);
    ExpectHeights(bar, {{0.0f, 5.0f, 1, 1.0f}, {5.0f, 0.0f, 0, 0.0f}}, 1e-3f);
}

TEST(FShapeBarTest, SizesHaveAFloor)
{
    FShapeBar bar;
    // A radius of 0.05 and a length of -3 are both raised to 0.1, so the bar never has an empty or
    // negative size.
    bar.Set(0.0f, 0.0f, 0.0f, 0.05f, -3.0f, 0);
    EXPECT_EQ(bar.radius, 0.1f);
    EXPECT_EQ(bar.length, 0.1f);
    // The field can be written directly, past the floor that Set applies; Move applies it again.
    bar.radius = 0.0f;
    bar.Move(1.0f, 1.0f, 4.0f);
    EXPECT_EQ(bar.radius, 0.1f);
    EXPECT_EQ(bar.z0, 4.0f);
    bar.MoveXY(2.0f, 2.0f);
    EXPECT_EQ(bar.z0, 4.0f);
    EXPECT_EQ(bar.x, 2.0f);
}

}  // namespace
