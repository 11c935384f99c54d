/*
 * Checks the plain vector, its normalising subclass and the free angle functions. The subclass
 * normalises in its setters, while inherited operations such as SetCross and Negate leave the
 * length as it comes out. Plane operations take two axis indices and measure only within the plane
 * these span.
 */
#include "FVector3D.h"

#include <cmath>

#include <gtest/gtest.h>

namespace {

FVector3D V(float x, float y, float z)
{
    FVector3D v;
    v.SetXYZ(x, y, z);
    return v;
}

TEST(FVector3DTest, NormalizedSettersGoThroughTheVirtualSlots)
{
    FNormalizedVector3D n;
    // Calling through the base reference makes the result depend on virtual dispatch: a setter
    // that merely hid the base one would leave (3, 4, 0) instead of (0.6, 0.8, 0).
    FVector3D& base = n;
    base.SetXYZ(3.0f, 4.0f, 0.0f);
    EXPECT_FLOAT_EQ(n.x, 0.6f);
    EXPECT_FLOAT_EQ(n.y, 0.8f);
    base.SetFromPoints(FPoint3D(1, 1, 1), FPoint3D(1, 1, 3));
    EXPECT_EQ(n.x, 0.0f);
    EXPECT_EQ(n.z, 1.0f);
    base.SetFromPoint(FPoint3D(0, -5, 0));
    EXPECT_EQ(n.y, -1.0f);

    // The plain vector keeps what it is given.
    FVector3D plain;
    FVector3D& same = plain;
    same.SetXYZ(3.0f, 4.0f, 0.0f);
    EXPECT_EQ(plain.GetLength(), 5.0f);
}

TEST(FVector3DTest, NormalizeFloorsTheLength)
{
    FNormalizedVector3D n;
    // The divisor does not go below 1e-10, so a zero vector stays zero instead of becoming NaN
    // from 0 / 0.
    n.SetXYZ(0.0f, 0.0f, 0.0f);
    EXPECT_EQ(n.x, 0.0f);
    EXPECT_EQ(n.y, 0.0f);
    EXPECT_EQ(n.z, 0.0f);
    EXPECT_FALSE(std::isnan(n.x));
    // Shorter than 1e-10: scaled by 1e10, not made unit length.
    n.SetXYZ(1e-11f, 0.0f, 0.0f);
    EXPECT_NEAR(n.x, 0.1f, 1e-7f);
}

TEST(FVector3DTest, InheritedOperationsDoNotNormalize)
{
    FNormalizedVector3D n;
    n.SetCross(V(2, 0, 0), V(0, 3, 0));
    EXPECT_EQ(n.z, 6.0f);
    n.Negate();
    EXPECT_EQ(n.z, -6.0f);
    n.Normalize();
    EXPECT_EQ(n.z, -1.0f);
    n.SetZero();
    EXPECT_EQ(n.GetLength(), 0.0f);

    FNormalizedVector3D m;
    m.SetFromVector(V(0, 0, 8));
    EXPECT_EQ(m.z, 1.0f);
    // Assignment copies without normalising.
    FNormalizedVector3D raw;
    // Writing the fields directly bypasses the setters, which is how a normalised vector can hold
    // length 2; assignment then carries that length over.
    raw.x = 2.0f;
    raw.y = 0.0f;
    raw.z = 0.0f;
    m = raw;
    EXPECT_EQ(m.x, 2.0f);
}

TEST(FVector3DTest, CrossProductMayWriteIntoAnOperand)
{
    FVector3D a = V(1, 0, 0);
    // z needs the old a.x: 1 × 1 - 0 × 0 = 1. Storing the new x, 0, before z is worked out would
    // give 0.
    a.SetCross(a, V(0, 1, 0));
    EXPECT_EQ(a.x, 0.0f);
    EXPECT_EQ(a.y, 0.0f);
    EXPECT_EQ(a.z, 1.0f);
}

TEST(FVector3DTest, DominantAxisAndPlaneAxes)
{
    struct Case {
        float x, y, z;
        int axis, i, j;
    } cases[] = {
        {1, 1, 1, 0, 1, 2},    {1, 2, 2, 1, 2, 0},  {0, 0, 0, 0, 1, 2},
        {-1, 0.5f, -3, 2, 0, 1}, {0, -2, 1, 1, 2, 0}, {5, -5, 0, 0, 1, 2},
    };
    // The largest magnitude wins and the lower axis takes ties, so (1, 2, 2) gives axis 1 and -3
    // beats -1. The plane axes are the next two in cyclic order: axis 1 gives (2, 0).
    for (const Case& c : cases) {
        const FVector3D v = V(c.x, c.y, c.z);
        EXPECT_EQ(v.GetDominantAxis(), c.axis) << c.x << "," << c.y << "," << c.z;
        int i = -1, j = -1;
        v.GetPlaneAxes(&i, &j);
        EXPECT_EQ(i, c.i);
        EXPECT_EQ(j, c.j);
    }
    int i, j;
    // An index outside 0..2 gets the same pair as axis 2 here.
    FVector3D::GetPlaneAxesOf(42, &i, &j);
    EXPECT_EQ(i, 0);
    EXPECT_EQ(j, 1);
}

TEST(FVector3DTest, PerpendicularInPlaneTurnsAQuarter)
{
    const FVector3D v = V(1.0f, 2.0f, 9.0f);
    FVector3D cw;
    // (1, 2) turns clockwise to (2, -1), and the component outside the plane becomes 0 instead of
    // keeping the 9.
    cw.SetPerpendicularInPlane(v, 1, 0, 1);
    EXPECT_EQ(cw.x, 2.0f);
    EXPECT_EQ(cw.y, -1.0f);
    EXPECT_EQ(cw.z, 0.0f);
    FVector3D ccw;
    ccw.SetPerpendicularInPlane(v, 0, 0, 1);
    EXPECT_EQ(ccw.x, -2.0f);
    EXPECT_EQ(ccw.y, 1.0f);
    // Turning a vector into itself uses its old components.
    FVector3D self = v;
    self.SetPerpendicularInPlane(self, 1, 0, 1);
    EXPECT_EQ(self.x, 2.0f);
    EXPECT_EQ(self.y, -1.0f);
}

TEST(FVector3DTest, SideInPlane)
{
    const FVector3D dir = V(1, 0, 0);
    const FPoint3D q(0, 0, 0);
    // Looking along the direction, 2 means left, 1 right and 0 on the line; the z = 4 of the last
    // point does not count.
    EXPECT_EQ(dir.GetSideInPlane(FPoint3D(5, 1, 0), q, 0, 1), 2);
    EXPECT_EQ(dir.GetSideInPlane(FPoint3D(5, -1, 0), q, 0, 1), 1);
    EXPECT_EQ(dir.GetSideInPlane(FPoint3D(-3, 0, 4), q, 0, 1), 0);
}

TEST(FVector3DTest, AnglesBetweenVectors)
{
    struct Case {
        FVector3D a, b;
        float angle;
    } cases[] = {
        {V(0, 0, 0), V(1, 2, 3), 0.0f},
        {V(1, 2, 3), V(0, 0, 0), 0.0f},
        // The library's pi, not the engine's.
        {V(1, 0, 0), V(-1, 0, 0), 3.1415927f},
        {V(2, 0, 0), V(5, 0, 0), 0.0f},
        {V(0, 3, 0), V(0, 0, -2), static_cast<float>(std::acos(0.0))},
    };
    // A zero vector has no direction, and the answer is then 0, not the NaN that dividing by its
    // length would give.
    for (const Case& c : cases) EXPECT_EQ(GetAngleBetween(c.a, c.b), c.angle);
    EXPECT_EQ(DotProduct(V(1, 2, 3), V(4, -5, 6)), 12.0f);
    const FVector3D sum = V(1, 2, 3) + V(0.5f, -2, 1);
    EXPECT_EQ(sum.x, 1.5f);
    EXPECT_EQ(sum.y, 0.0f);
    EXPECT_EQ(sum.z, 4.0f);
}

TEST(FVector3DTest, SignedAngleInPlane)
{
    const float quarter = static_cast<float>(std::acos(0.0));
    // Counterclockwise in the x-y plane is positive; z does not take part.
    EXPECT_EQ(GetAngleInPlane(V(1, 0, 5), V(0, 1, -7), 0, 1), quarter);
    EXPECT_EQ(GetAngleInPlane(V(0, 1, 0), V(1, 0, 0), 0, 1), -quarter);
    // Projections shorter than 1e-10 give 0.
    EXPECT_EQ(GetAngleInPlane(V(0, 0, 1), V(1, 0, 0), 0, 1), 0.0f);
}

}  // namespace
