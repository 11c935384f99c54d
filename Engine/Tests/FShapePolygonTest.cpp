/*
 * Checks regular polygons and stars, flat and raised into cones, by sampling points inside,
 * outside and on the outline. A ratio, 0 at the centre and 1 on the outline, links the classes:
 * the cone heights tested here equal base + height × (1 - ratio). Shapes are placed with Set
 * before they are queried, and later Scale and Move calls act on that same object.
 */
#include "FShapePolygon.h"

#include <chrono>
#include <cmath>

#include <gtest/gtest.h>

namespace {

// A point at distance r·R in the direction of deg degrees from the centre (0, 0).
void Polar(float R, float r, double deg, float* x, float* y)
{
    *x = static_cast<float>(R * r * std::cos(deg * M_PI / 180.0));
    *y = static_cast<float>(R * r * std::sin(deg * M_PI / 180.0));
}

TEST(FShapePolygonTest, DiamondContainment)
{
    FShapePolygon p;
    // Vertices lie at 0, 90, 180 and 270 degrees, so an edge is nearest at 45 degrees, at 10 × cos
    // 45° = 7.07. Hence 0.75 R is outside there and 0.70 R inside.
    p.Set(0.0f, 0.0f, 10.0f, 4, 0.0f);
    struct Case {
        float r;
        double deg;
        int inside;
    } cases[] = {
        {0.9f, 0, 1},   {0.9f, 90, 1},  {0.9f, 180, 1}, {0.9f, 270, 1}, {1.01f, 0, 0},
        {0.75f, 45, 0}, {0.70f, 45, 1}, {0.75f, 135, 0}, {0.70f, 225, 1}, {0.0f, 0, 1},
    };
    for (const Case& c : cases) {
        float x, y;
        Polar(10.0f, c.r, c.deg, &x, &y);
        EXPECT_EQ(p.Contains(x, y), c.inside) << c.r << " at " << c.deg;
    }
    float ratio = -1.0f;
    ASSERT_EQ(p.GetRatio(5.0f, 0.0f, &ratio), 1);
    EXPECT_FLOAT_EQ(ratio, 0.5f);
    ASSERT_EQ(p.GetRatio(0.0f, 0.0f, &ratio), 1);
    EXPECT_EQ(ratio, 0.0f);
    EXPECT_EQ(p.GetRatio(8.0f, 8.0f, &ratio), 0);

    float x0, y0, x1, y1;
    p.GetBounds(&x0, &y0, &x1, &y1);
    EXPECT_EQ(x1, 10.0f);
    EXPECT_EQ(x0, -10.0f);
    EXPECT_NEAR(y1, 10.0f, 1e-5f);
    EXPECT_NEAR(y0, -10.0f, 1e-5f);
}

TEST(FShapePolygonTest, StartAngleTurnsTheOutline)
{
    FShapePolygon p;
    p.Set(0.0f, 0.0f, 10.0f, 4, 45.0f);
    float x, y;
    Polar(10.0f, 0.9f, 45, &x, &y);
    EXPECT_EQ(p.Contains(x, y), 1);
    Polar(10.0f, 0.9f, 0, &x, &y);
    EXPECT_EQ(p.Contains(x, y), 0);
    float x0, y0, x1, y1;
    p.GetBounds(&x0, &y0, &x1, &y1);
    // The engine's pi (3.141759) shifts the later vertices a little: 315° lands at 0.70731.
    EXPECT_NEAR(x1, 7.0731f, 1e-4f);

    p.Move(100.0f, 0.0f);
    // x and y still hold the point at 0 degrees, 9 from the centre. The edge there is about 7.07
    // away, so the factor 0.7 brings the point to 6.3, inside the moved square.
    EXPECT_EQ(p.Contains(100.0f + x * 0.7f, y), 1);
    p.Scale(2.0f);
    EXPECT_EQ(p.R, 20.0f);
}

TEST(FShapePolygonTest, NoVerticesIsEmpty)
{
    for (int n : {0, -3}) {
        FShapePolygon p;
        p.Set(0.0f, 0.0f, 10.0f, n, 0.0f);
        float x0, y0, x1, y1;
        p.GetBounds(&x0, &y0, &x1, &y1);
        // With no vertices the box stays inverted, minimum above maximum, so it encloses no point.
        EXPECT_EQ(x0, 1e10f);
        EXPECT_EQ(x1, -1e10f);
        float ratio = -1.0f;
        EXPECT_EQ(p.Contains(0.0f, 0.0f), 0);
        EXPECT_EQ(p.Contains(1.0f, 1.0f), 0);
        EXPECT_EQ(p.GetRatio(1.0f, 0.0f, &ratio), 0);
        EXPECT_EQ(ratio, -1.0f);
    }
}

TEST(FShapePolygonTest, HugeStartAngleStillAnswers)
{
    FShapePolygon p;
    // Bringing this angle into range in steps of 360 degrees would take about 2.8 million of them
    // per call; the time limit guards against work that grows with the angle. The test point, 1.12
    // from the centre, is inside whatever the rotation, as the apothem is 8.66.
    p.Set(0.0f, 0.0f, 10.0f, 6, -1e9f);
    const auto start = std::chrono::steady_clock::now();
    int inside = 0;
    for (int i = 0; i < 100; ++i) inside += p.Contains(1.0f, 0.5f);
    EXPECT_EQ(inside, 100);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
}

TEST(FShapePolygonTest, StarNotches)
{
    FShapeStar star;
    EXPECT_EQ(star.innerRatio, 0.5f);
    // Points sit at multiples of 72 degrees and notches half-way, at 36, 108 and so on. The notch
    // floor is 0.5 × 10 × cos 36° = 4.05, so 0.5 R falls outside and 0.3 R inside.
    star.Set(0.0f, 0.0f, 10.0f, 5, 0.0f);
    struct Case {
        float r;
        double deg;
        int inside;
    } cases[] = {
        {0.9f, 0, 1},  {0.9f, 72, 1}, {0.5f, 36, 0}, {0.3f, 36, 1},
        {0.5f, 108, 0}, {0.0f, 0, 1}, {1.1f, 0, 0},
    };
    for (const Case& c : cases) {
        float x, y;
        Polar(10.0f, c.r, c.deg, &x, &y);
        EXPECT_EQ(star.Contains(x, y), c.inside) << c.r << " at " << c.deg;
    }
    // Half-way between two vertices the notch reaches innerRatio × the apothem.
    float x, y, ratio;
    const float apothem = static_cast<float>(10.0 * std::cos(M_PI / 5));
    // A quarter of the apothem is 2.02, half of the 4.05 where the notch ends, hence the ratio
    // 0.5.
    Polar(apothem * 0.25f, 1.0f, 36, &x, &y);
    ASSERT_EQ(star.GetRatio(x, y, &ratio), 1);
    EXPECT_NEAR(ratio, 0.5f, 1e-3f);

    star.SetInnerRatio(1.5f);
    EXPECT_EQ(star.innerRatio, 0.99f);
    star.SetInnerRatio(0.25f);
    EXPECT_EQ(star.innerRatio, 0.25f);
}

TEST(FShapePolygonTest, StarWithoutNotchDepthHasOnlyItsCentre)
{
    FShapeStar star;
    star.Set(0.0f, 0.0f, 10.0f, 5, 0.0f);
    // The outline shrinks to nothing, so even (5, 0), on the line to the first point, is refused.
    // The centre must still answer, with ratio 0.
    star.SetInnerRatio(0.0f);
    float ratio = -1.0f;
    EXPECT_EQ(star.GetRatio(5.0f, 0.0f, &ratio), 0);
    EXPECT_EQ(star.GetRatio(0.0f, 0.0f, &ratio), 1);
    EXPECT_EQ(ratio, 0.0f);
    star.SetInnerRatio(-1.0f);
    EXPECT_EQ(star.Contains(5.0f, 0.0f), 0);
}

TEST(FShapePolygonTest, PyramidAndStarConeHeights)
{
    FShapePolygonCone pyramid;
    // Base 1, radius 10, height 10: (5, 0) has ratio 0.5 and height 1 + 10 × 0.5 = 6. A corner
    // still belongs to the shape, at base height, while (6, 6) is past the edge x + y = 10.
    pyramid.Set(0.0f, 0.0f, 1.0f, 10.0f, 10.0f, 4, 0.0f);
    struct Case {
        float x, y;
        int inside;
        float z;
    } cases[] = {
        {0.0f, 0.0f, 1, 11.0f}, {5.0f, 0.0f, 1, 6.0f}, {0.0f, -5.0f, 1, 6.0f},
        {10.0f, 0.0f, 1, 1.0f}, {6.0f, 6.0f, 0, 0.0f},
    };
    for (const Case& c : cases) {
        float z = -99.0f;
        EXPECT_EQ(pyramid.GetZ(c.x, c.y, &z), c.inside);
        if (c.inside) {
            // The engine's 2π (6.283518) drifts the sectors far from angle 0 by about 4e-4.
            EXPECT_NEAR(z, c.z, 1e-3f);
        } else {
            EXPECT_EQ(z, -99.0f);
        }
    }
    pyramid.Scale(2.0f);
    EXPECT_EQ(pyramid.height, 20.0f);
    // Move replaces the base height, so half way out the doubled cone stands at 0 + 20 × 0.5 = 10.
    pyramid.Move(0.0f, 0.0f, 0.0f);
    float z;
    ASSERT_EQ(pyramid.GetZ(10.0f, 0.0f, &z), 1);
    EXPECT_NEAR(z, 10.0f, 1e-5f);

    FShapeStarCone cone;
    cone.Set(0.0f, 0.0f, 2.0f, 10.0f, 4.0f, 5, 90.0f);
    ASSERT_EQ(cone.GetZ(0.0f, 0.0f, &z), 1);
    EXPECT_EQ(z, 6.0f);
    // Up the first point, half way out.
    ASSERT_EQ(cone.GetZ(0.0f, 5.0f, &z), 1);
    EXPECT_NEAR(z, 4.0f, 1e-3f);
    EXPECT_EQ(cone.GetZ(0.0f, -8.0f, &z), 0);  // in a notch
    cone.Move(1.0f, 1.0f, 0.0f);
    EXPECT_EQ(cone.height, 4.0f);
    cone.Scale(0.5f);
    EXPECT_EQ(cone.R, 5.0f);
    EXPECT_EQ(cone.height, 2.0f);
    EXPECT_EQ(cone.z0, 0.0f);
}

}  // namespace
