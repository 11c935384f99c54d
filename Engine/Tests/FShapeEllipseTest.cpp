/*
 * Checks an ellipse footprint and the three solids built on it: a dome, a cone and a frustum,
 * which is a cone cut flat. A point is turned into the ellipse's own axes and tested against the
 * rim, which counts as inside; GetZ then gives the height there, or returns 0 and leaves the
 * output alone. Setters and moves have to keep the box, the angle and the radii in step, since
 * later queries rely on them together.
 */
#include "FShapeEllipse.h"

#include <cmath>

#include <gtest/gtest.h>

namespace {

struct Probe {
    float x, y;
    int inside;
    float z;  // expected height when inside
};

// A template, so that one probe table format serves the dome, the cone and the frustum.
template <typename Shape>
void ExpectHeights(const Shape& shape, std::initializer_list<Probe> probes)
{
    for (const Probe& p : probes) {
        float z = -999.0f;
        EXPECT_EQ(shape.GetZ(p.x, p.y, &z), p.inside) << "at " << p.x << ", " << p.y;
        if (p.inside) {
            EXPECT_FLOAT_EQ(z, p.z) << "at " << p.x << ", " << p.y;
        } else {
            EXPECT_EQ(z, -999.0f) << "z written outside at " << p.x << ", " << p.y;
        }
    }
}

TEST(FShapeEllipseTest, DomeHeights)
{
    FShapeDome dome;
    // The arguments are centre, base height, radius and dome height. At (13.6, 13.6) the squared
    // distance is 2 × 3.6² = 25.92, just over 25, so the point passes a box test but not the rim
    // test.
    dome.SetCircle(10.0f, 10.0f, 2.0f, 5.0f, 3.0f);
    ExpectHeights(dome, {
                            {10.0f, 10.0f, 1, 5.0f},   // centre: z0 + height
                            {15.0f, 10.0f, 1, 2.0f},   // rim: z0
                            {10.0f, 5.0f, 1, 2.0f},    // rim
                            {14.0f, 10.0f, 1, 3.8f},   // √(1 − 0.64)·3 + 2
                            {15.1f, 10.0f, 0, 0.0f},   // outside the box
                            {13.6f, 13.6f, 0, 0.0f},   // in the box, past the rim
                        });
    float z;
    ASSERT_EQ(dome.GetZ(10.0f, 10.0f, &z), 1);
    // Centre and rim are compared exactly here, where the table above allows float rounding.
    EXPECT_EQ(z, 5.0f);
    ASSERT_EQ(dome.GetZ(15.0f, 10.0f, &z), 1);
    EXPECT_EQ(z, 2.0f);
    EXPECT_EQ(dome.GetZ0(), 2.0f);

    dome.SetSphere(0.0f, 0.0f, 1.0f, 4.0f);
    // A sphere takes its radius as its height.
    EXPECT_EQ(dome.height, 4.0f);
    ExpectHeights(dome, {{0.0f, 0.0f, 1, 5.0f}});
}

TEST(FShapeEllipseTest, TurnedDomeUsesTheTurnedRectangleForItsBox)
{
    FShapeDome dome;
    dome.SetRotatedEllipse(0.0f, 0.0f, 0.0f, 2.0f, 1.0f, 1.0f, 45.0f);
    float x0, y0, x1, y1;
    dome.GetBounds(&x0, &y0, &x1, &y1);
    // The box encloses the turned 2 by 1 rectangle, (2 + 1) × √0.5 = 2.1213, and not the tighter
    // ellipse, which reaches only √2.5 = 1.58.
    EXPECT_NEAR(x1, 2.1213f, 1e-4f);
    EXPECT_NEAR(x0, -2.1213f, 1e-4f);
    EXPECT_NEAR(y1, 2.1213f, 1e-4f);
    EXPECT_NE(dome.sinA, 0.0f);
    // Along the turned long axis the point is inside; along the unturned one it is not.
    const float r = 1.9f * std::sqrt(0.5f);
    EXPECT_EQ(dome.Contains(r, r), 1);
    // Turned by 45 degrees, (1.9, 0) lies about 1.34 along the short axis, whose radius is 1. It
    // is inside the box, so only the rim test rejects it.
    EXPECT_EQ(dome.Contains(1.9f, 0.0f), 0);
    float z;
    EXPECT_EQ(dome.GetZ(1.9f, 0.0f, &z), 0);

    // Move keeps the angle and the radii; Scale on a dome keeps its height.
    dome.Move(5.0f, 5.0f, 1.0f);
    EXPECT_EQ(dome.angle, 45.0f);
    EXPECT_EQ(dome.Contains(5.0f + r, 5.0f + r), 1);
    dome.Scale(2.0f);
    EXPECT_EQ(dome.rx, 4.0f);
    EXPECT_EQ(dome.ry, 2.0f);
    EXPECT_EQ(dome.height, 1.0f);
    dome.GetBounds(&x0, &y0, &x1, &y1);
    // The box has to be worked out again after scaling: 2 × 2.1213 = 4.2426 from the centre.
    EXPECT_NEAR(x1 - 5.0f, 4.2426f, 1e-4f);
    ASSERT_EQ(dome.GetZ(5.0f, 5.0f, &z), 1);
    EXPECT_EQ(z, 2.0f);
}

TEST(FShapeEllipseTest, EqualRadiiIgnoreTheAngle)
{
    FShapeEllipse e;
    // A turned circle is the same circle, so the angle is dropped. The sine and cosine are then
    // exactly 0 and 1, and the box is exactly centre plus or minus radius.
    e.SetRotatedEllipse(1.0f, 2.0f, 3.0f, 3.0f, 30.0f);
    EXPECT_EQ(e.sinA, 0.0f);
    EXPECT_EQ(e.cosA, 1.0f);
    EXPECT_EQ(e.GetXMin(), -2.0f);
    EXPECT_EQ(e.GetXMax(), 4.0f);
    EXPECT_EQ(e.GetYMin(), -1.0f);
    EXPECT_EQ(e.GetYMax(), 5.0f);
    float u, v;
    e.ToLocal(4.0f, 2.0f, &u, &v);
    EXPECT_EQ(u, 3.0f);
    EXPECT_EQ(v, 0.0f);
}

TEST(FShapeEllipseTest, RowSpans)
{
    FShapeEllipse e;
    e.SetEllipse(0.0f, 0.0f, 5.0f, 5.0f);
    float x0 = 0, x1 = 0;
    // Half the width of row 3 is √(25 - 9) = 4. At row 5 it is 0, and such a row is reported as
    // empty.
    ASSERT_EQ(e.GetXRangeAtY(3.0f, &x0, &x1), 1);
    EXPECT_FLOAT_EQ(x0, -4.0f);
    EXPECT_FLOAT_EQ(x1, 4.0f);
    EXPECT_EQ(e.GetXRangeAtY(5.0f, &x0, &x1), 0);  // touches in one point only
    EXPECT_EQ(e.GetXRangeAtY(6.0f, &x0, &x1), 0);
    float lo, hi;
    e.GetXRange(&lo, &hi);
    EXPECT_EQ(lo, -5.0f);
    EXPECT_EQ(hi, 5.0f);
    e.GetYRange(&lo, &hi);
    EXPECT_EQ(hi, 5.0f);
}

TEST(FShapeEllipseTest, ZeroRadiusIsEmpty)
{
    FShapeDome dome;
    // A radius of 0 cannot be divided by, so even the centre is outside. One zero radius out of
    // two is enough for the dome.
    dome.SetEllipse(3.0f, 3.0f, 1.0f, 0.0f, 2.0f, 5.0f);
    FShapeCone cone;
    cone.SetCircle(3.0f, 3.0f, 1.0f, 0.0f, 5.0f);
    FShapeFrustum frustum;
    frustum.SetCircle(3.0f, 3.0f, 1.0f, 0.0f, 5.0f, 0.5f);
    float z = -1.0f;
    EXPECT_EQ(dome.GetZ(3.0f, 3.0f, &z), 0);
    EXPECT_EQ(dome.Contains(3.0f, 3.0f), 0);
    EXPECT_EQ(cone.GetZ(3.0f, 3.0f, &z), 0);
    EXPECT_EQ(frustum.GetZ(3.0f, 3.0f, &z), 0);
    EXPECT_EQ(z, -1.0f);
    float x0, x1;
    EXPECT_EQ(cone.GetXRangeAtY(3.0f, &x0, &x1), 0);

    // A dome that was never set answers in the same way.
    const FShapeDome fresh;
    EXPECT_EQ(fresh.GetZ(0.0f, 0.0f, &z), 0);
}

TEST(FShapeEllipseTest, DomeOnATiltedPlane)
{
    FShapeDome dome;
    dome.SetCircle(2.0f, 0.0f, 0.0f, 4.0f, 1.0f);
    // The plane adds -(nx × dx + ny × dy) / nz to the dome height. For normal (1, 0, 1) at x = 6,
    // dx is 4 and the rim adds 0, which gives -4. Dividing by nz makes the normal's length
    // irrelevant; with nz = 0 the plane is upright and has no height to give.
    struct Case {
        FPoint3D normal;
        float x, y;
        int inside;
        float z;
    } cases[] = {
        {FPoint3D(0, 0, 1), 2.0f, 0.0f, 1, 1.0f},
        {FPoint3D(0, 0, 2), 6.0f, 0.0f, 1, 0.0f},
        // The plane through (cx, cy, 0) falls by 1 per unit of x.
        {FPoint3D(1, 0, 1), 6.0f, 0.0f, 1, -4.0f},
        {FPoint3D(1, 0, 1), -2.0f, 0.0f, 1, 4.0f},
        {FPoint3D(0, 2, 1), 2.0f, 4.0f, 1, -8.0f},
        {FPoint3D(1, 1, 0), 2.0f, 0.0f, 0, 0.0f},
        {FPoint3D(0, 0, 1), 7.0f, 0.0f, 0, 0.0f},
    };
    for (const Case& c : cases) {
        float z = -99.0f;
        EXPECT_EQ(dome.GetZOnPlane(c.normal, c.x, c.y, &z), c.inside);
        if (c.inside) {
            EXPECT_EQ(z, c.z);
        }
    }
}

TEST(FShapeEllipseTest, ConeAndFrustumHeights)
{
    FShapeCone cone;
    // The height falls evenly from centre to rim: at 2 of 4 it is 1 + 8 × 0.5 = 5. Point (3, 3) is
    // 4.24 out, past the radius.
    cone.SetCircle(0.0f, 0.0f, 1.0f, 4.0f, 8.0f);
    ExpectHeights(cone, {
                            {0.0f, 0.0f, 1, 9.0f},
                            {2.0f, 0.0f, 1, 5.0f},
                            {0.0f, -4.0f, 1, 1.0f},
                            {3.0f, 3.0f, 0, 0.0f},
                        });
    FShapeFrustum frustum;
    EXPECT_EQ(frustum.ratio, 0.5f);
    // The ratio caps the cone at 0.5 × 8 = 4 above the base. At distance 2 the slope just meets
    // the cap; at 3 it is below it, 1 + 8 × 0.25 = 3.
    frustum.SetCircle(0.0f, 0.0f, 1.0f, 4.0f, 8.0f, 0.5f);
    ExpectHeights(frustum, {
                               {0.0f, 0.0f, 1, 5.0f},  // cut flat at half the height
                               {2.0f, 0.0f, 1, 5.0f},
                               {3.0f, 0.0f, 1, 3.0f},
                               {4.0f, 0.0f, 1, 1.0f},
                           });
    frustum.SetEllipse(0.0f, 0.0f, 0.0f, 4.0f, 2.0f, 8.0f, 0.25f);
    // The cap is 0.25 × 8 = 2. The distance is relative to each radius, so (3, 0) is 0.75 of the
    // way out and sits right at the cut.
    ExpectHeights(frustum, {{0.0f, 0.0f, 1, 2.0f}, {0.0f, 1.0f, 1, 2.0f}, {3.0f, 0.0f, 1, 2.0f}});

    // A cone's Scale also scales its height; z0 stays.
    cone.Scale(2.0f);
    EXPECT_EQ(cone.rx, 8.0f);
    EXPECT_EQ(cone.height, 16.0f);
    EXPECT_EQ(cone.z0, 1.0f);
    cone.Move(10.0f, 0.0f, 3.0f);
    // The base is now 3: the centre reaches 3 + 16 = 19, and 4 of 8 outwards leaves 3 + 8 = 11.
    ExpectHeights(cone, {{10.0f, 0.0f, 1, 19.0f}, {14.0f, 0.0f, 1, 11.0f}});
    // Moves and scaling keep the frustum's cut.
    frustum.Scale(2.0f);
    EXPECT_EQ(frustum.ratio, 0.25f);
}

}  // namespace
