/*
 * Tests a 4x4 matrix for row vectors that carries a type tag: 0 identity, 1 translation, 2
 * rotation set about a main axis, 3 scale, 4 general. Setters write elements and tag together, and
 * transforms and inverses may take a shortcut by tag, so the tests check both. Later tests build
 * rotations about free axes, between vectors and from composed angles, then use the matrices to
 * turn packed normals and spread directions over a cone.
 */
#include "FMatrix3D.h"

#include <cmath>

#include "FPackedNormal.h"

#include <gtest/gtest.h>

namespace {

FVector3D V(float x, float y, float z)
{
    FVector3D v;
    v.SetXYZ(x, y, z);
    return v;
}

FNormalizedVector3D N(float x, float y, float z)
{
    FNormalizedVector3D v;
    v.SetXYZ(x, y, z);
    return v;
}

// Elements are given row by row, so the translation stands in the last four, at 12 to 14.
FMatrix3D General(const float (&e)[16])
{
    FMatrix3D m;
    m.SetElements(e);
    return m;
}

void ExpectElements(const FMatrix3D& a, const float (&e)[16])
{
    for (int i = 0; i < 16; ++i) EXPECT_EQ(a.m[i], e[i]) << "element " << i;
}

// Compares elements only, not the type tag. A tolerance of 0 demands equal values.
void ExpectNear(const FMatrix3D& a, const FMatrix3D& b, float tolerance)
{
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(a.m[i], b.m[i], tolerance) << "element " << i;
}

FMatrix3D Identity()
{
    // A new matrix is tagged 4, general, so identity has to be set explicitly.
    FMatrix3D m;
    m.SetIdentity();
    return m;
}

TEST(FMatrix3DTest, SettersTagTheirType)
{
    FMatrix3D m;
    EXPECT_EQ(m.type, 4);
    EXPECT_EQ(m.SetIdentity(), 0);
    EXPECT_EQ(m.IsIdentity(), 1);
    // Each setter returns the tag it stores, which lets one check cover both.
    EXPECT_EQ(m.SetTranslation(V(1, 2, 3)), 1);
    ExpectElements(m, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1});
    EXPECT_EQ(m.IsIdentity(), 0);
    EXPECT_EQ(m.SetScale(2, 3, 4), 3);
    ExpectElements(m, {2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 0, 0, 0, 1});
    // Sine first, then cosine. Row vectors make the y axis map to row 1, (0, 0.8, 0.6).
    EXPECT_EQ(m.SetRotationXSinCos(0.6f, 0.8f), 2);
    ExpectElements(m, {1, 0, 0, 0, 0, 0.8f, 0.6f, 0, 0, -0.6f, 0.8f, 0, 0, 0, 0, 1});
    EXPECT_EQ(m.SetRotationYSinCos(0.6f, 0.8f), 2);
    ExpectElements(m, {0.8f, 0, -0.6f, 0, 0, 1, 0, 0, 0.6f, 0, 0.8f, 0, 0, 0, 0, 1});
    EXPECT_EQ(m.SetRotationZSinCos(0.6f, 0.8f), 2);
    ExpectElements(m, {0.8f, 0.6f, 0, 0, -0.6f, 0.8f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
    float t[16];
    m.GetTransposedElements(t);
    // t[1] is m[4] and t[4] is m[1], so the signs of the two sines trade places.
    EXPECT_EQ(t[1], -0.6f);
    EXPECT_EQ(t[4], 0.6f);
}

TEST(FMatrix3DTest, QuarterTurnShowsTheEnginePi)
{
    FMatrix3D m;
    EXPECT_EQ(m.SetRotationZ(90.0f), 2);
    // The 2D matrix expects -8.3173e-5 here. The gap of 3e-7 is far above the tolerance, so the
    // two tests cannot share one constant.
    EXPECT_NEAR(m.m[0], -8.3473e-5f, 1e-9f);
    EXPECT_EQ(m.m[1], 1.0f);
    FPoint3D p;
    m.TransformPoint(p, FPoint3D(1, 0, 0));
    EXPECT_EQ(p.y, 1.0f);
}

TEST(FMatrix3DTest, ProductTypes)
{
    FMatrix3D t1, t2, r, s, out;
    t1.SetTranslation(V(1, 2, 3));
    t2.SetTranslation(V(0.5f, -2, 4));
    r.SetRotationZ(30);
    s.SetScale(2, 2, 2);
    struct Case {
        FMatrix3D a, b;
        int type;
    } cases[] = {
        {Identity(), Identity(), 0}, {t1, t2, 1}, {Identity(), r, 4},
        {r, Identity(), 4},          {t1, s, 4},  {s, s, 4},
    };
    for (const Case& c : cases) {
        // In these cases only identity by identity and translation by translation keep a narrow
        // tag. Identity by rotation and scale by scale already become general, so a product's tag
        // can be wider than its elements require.
        MultiplyMatrix3D(out, c.a, c.b);
        EXPECT_EQ(out.type, c.type);
    }
    MultiplyMatrix3D(out, t1, t2);
    // Translations add: 1 + 0.5, 2 - 2 and 3 + 4.
    ExpectElements(out, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1.5f, 0, 7, 1});
}

TEST(FMatrix3DTest, ChainsApplyInCallOrder)
{
    FMatrix3D m;
    m.SetIdentity();
    m.Translate(V(1, 0, 0));
    m.RotateZ(90);
    m.Scale(2, 2, 2);
    FPoint3D p;
    // (0,0,0) → (1,0,0) → (≈0,1,0) → (≈0,2,0).
    m.TransformPoint(p, FPoint3D(0, 0, 0));
    // The turn leaves x at about -8.3e-5 and the scale doubles it, hence a tolerance here while y
    // is exact.
    EXPECT_NEAR(p.x, 0.0f, 1e-3f);
    EXPECT_EQ(p.y, 2.0f);
    EXPECT_EQ(p.z, 0.0f);

    FMatrix3D a;
    a.SetRotationX(20);
    a.RotateY(-35);
    FMatrix3D rx, ry, expected;
    rx.SetRotationX(20);
    ry.SetRotationY(-35);
    MultiplyMatrix3D(expected, rx, ry);
    // RotateY must compute the very same product as multiplying by a separate y rotation on the
    // right, down to the last bit.
    ExpectElements(a, {expected.m[0], expected.m[1], expected.m[2], expected.m[3],
                       expected.m[4], expected.m[5], expected.m[6], expected.m[7],
                       expected.m[8], expected.m[9], expected.m[10], expected.m[11],
                       expected.m[12], expected.m[13], expected.m[14], expected.m[15]});
    // The product may land in an operand.
    MultiplyMatrix3D(rx, rx, ry);
    ExpectNear(rx, expected, 0.0f);
}

TEST(FMatrix3DTest, TransformPointFollowsTheTag)
{
    FMatrix3D s;
    s.SetScale(2, 3, 4);
    // A scale matrix never carries a translation; the fast path does not look at it.
    s.m[12] = 100.0f;
    FPoint3D p;
    s.TransformPoint(p, FPoint3D(1, 1, 1));
    EXPECT_EQ(p.x, 2.0f);
    EXPECT_EQ(p.y, 3.0f);
    EXPECT_EQ(p.z, 4.0f);

    FMatrix3D g = General({1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0, 10, 11, 12, 1});
    FPoint3D q(1, 1, 1);
    // Source and target are the same point. Each sum runs down a column: x = 1 + 4 + 7 + 10 = 22,
    // so all old coordinates are needed until the end.
    g.TransformPoint(q, q);
    EXPECT_EQ(q.x, 22.0f);
    EXPECT_EQ(q.y, 26.0f);
    EXPECT_EQ(q.z, 30.0f);
}

TEST(FMatrix3DTest, TransformDirection)
{
    FNormalizedVector3D raw;
    // The fields are written directly to give this vector a length of 2.
    raw.x = 2.0f;
    raw.y = 0.0f;
    raw.z = 0.0f;
    FNormalizedVector3D out;
    Identity().TransformDirection(out, raw);
    // Identity passes the direction through without normalizing it, so the length of 2 survives.
    EXPECT_EQ(out.x, 2.0f);

    FMatrix3D t;
    t.SetTranslation(V(0, 0, 1));
    t.TransformDirection(out, N(1, 0, 0));
    // The translation does count for directions: (1, 0, 0) plus (0, 0, 1) is (1, 0, 1), which is
    // then normalized. A caller that wants pure rotation must pass a matrix without translation.
    EXPECT_FLOAT_EQ(out.x, std::sqrt(0.5f));
    EXPECT_FLOAT_EQ(out.z, std::sqrt(0.5f));

    FMatrix3D s;
    s.SetScale(0, 0, 0);
    s.TransformDirection(out, N(1, 2, 3));
    // The transformed vector is zero and cannot be normalized; it has to come out as zero, not as
    // NaN.
    EXPECT_EQ(out.GetLength(), 0.0f);
}

TEST(FMatrix3DTest, InverseFastPaths)
{
    FMatrix3D out;
    EXPECT_EQ(Identity().GetInverse(out), 1);
    // The inverse of an identity, translation or scale keeps its tag, so later operations on it
    // can stay on the short path.
    EXPECT_EQ(out.type, 0);

    FMatrix3D t;
    t.SetTranslation(V(1, -2, 3));
    EXPECT_EQ(t.GetInverse(out), 1);
    EXPECT_EQ(out.type, 1);
    ExpectElements(out, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -1, 2, -3, 1});

    FMatrix3D s;
    s.SetScale(2, 4, -8);
    EXPECT_EQ(s.GetInverse(out), 1);
    EXPECT_EQ(out.type, 3);
    ExpectElements(out, {0.5f, 0, 0, 0, 0, 0.25f, 0, 0, 0, 0, -0.125f, 0, 0, 0, 0, 1});

    // A zero scale factor has no inverse.
    s.SetScale(2, 0, 1);
    // A recognizable translation as the old content shows that the failed call changes neither tag
    // nor elements.
    out.SetTranslation(V(7, 7, 7));
    EXPECT_EQ(s.GetInverse(out), 0);
    EXPECT_EQ(out.type, 1);
    EXPECT_EQ(out.m[12], 7.0f);
}

TEST(FMatrix3DTest, GeneralInverseOfAProductIsExact)
{
    FMatrix3D m;
    m.SetScale(2, 4, 8);
    m.Translate(V(1, 2, 3));
    ASSERT_EQ(m.type, 4);
    FMatrix3D inv;
    ASSERT_EQ(m.GetInverse(inv), 1);
    EXPECT_EQ(inv.type, 4);
    // x maps to 2x + 1, y to 4y + 2 and z to 8z + 3. Solving for the input gives offsets -1/2,
    // -2/4 and -3/8, all exact in float.
    ExpectElements(inv, {0.5f, 0, 0, 0, 0, 0.25f, 0, 0, 0, 0, 0.125f, 0, -0.5f, -0.5f, -0.375f, 1});
}

TEST(FMatrix3DTest, InverseOfARotationChainUndoesIt)
{
    FMatrix3D m;
    m.SetRotationX(30);
    m.Translate(V(1, 2, 3));
    m.RotateY(50);
    m.Scale(2, 3, 4);
    FMatrix3D inv, round;
    ASSERT_EQ(m.GetInverse(inv), 1);
    MultiplyMatrix3D(round, m, inv);
    ExpectNear(round, Identity(), 2e-6f);
    // Rotations and translations have determinant 1, so only the scale counts: 2·3·4 = 24.
    EXPECT_NEAR(Determinant4x4(m), 24.0, 1e-4);

    FMatrix3D it;
    m.GetInverseTranspose(it);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_EQ(it.m[r * 4 + c], inv.m[c * 4 + r]);
    Identity().GetInverseTranspose(it);
    EXPECT_EQ(it.type, 0);
}

TEST(FMatrix3DTest, ZeroPivotFailsWithoutRowExchanges)
{
    FMatrix3D r;
    // Cosine 0 puts a zero in m[0], the first pivot. The elimination does not exchange rows, so it
    // reports failure although a rotation has determinant 1. Callers must be ready for a 0 result
    // even from an invertible matrix.
    r.SetRotationZSinCos(1.0f, 0.0f);
    FMatrix3D out;
    EXPECT_EQ(r.GetInverse(out), 0);
    EXPECT_EQ(out.type, 4);

    // Row 1 is twice row 0, so eliminating the first column leaves a zero as the second pivot.
    FMatrix3D singular = General({1, 2, 0, 0, 2, 4, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
    EXPECT_EQ(singular.GetInverse(out), 0);
    // Not reported; the target keeps its elements.
    out.SetTranslation(V(5, 5, 5));
    singular.GetInverseTranspose(out);
    EXPECT_EQ(out.m[12], 5.0f);
}

TEST(FMatrix3DTest, RotationAboutAnAxis)
{
    const FPoint3D origin(0, 0, 0);
    FMatrix3D about, z;
    about.SetRotationAboutAxisDegrees(origin, N(0, 0, 1), 37.0f);
    z.SetRotationZ(37.0f);
    // The tag stays general even when the axis is a main one and the elements equal a plain z
    // rotation.
    EXPECT_EQ(about.type, 4);
    ExpectNear(about, z, 0.0f);
    FMatrix3D x;
    about.SetRotationAboutAxisDegrees(origin, N(1, 0, 0), -12.0f);
    x.SetRotationX(-12.0f);
    ExpectNear(about, x, 0.0f);

    // A quarter turn about the vertical line through (1, 1).
    about.SetRotationAboutAxis(FPoint3D(1, 1, 5), N(0, 0, 1), 1.0f, 0.0f);
    FPoint3D p;
    // Relative to the centre (1, 1) the point is (1, 0), which turns to (0, 1) and moves back to
    // (1, 2). The centre's z of 5 has no effect, since it lies along the axis.
    about.TransformPoint(p, FPoint3D(2, 1, 0));
    EXPECT_EQ(p.x, 1.0f);
    EXPECT_EQ(p.y, 2.0f);
    EXPECT_EQ(p.z, 0.0f);
}

TEST(FMatrix3DTest, RotationBetweenVectors)
{
    FMatrix3D m;
    m.SetTranslation(V(9, 9, 9));
    // Opposite vectors have no single axis to turn about, so the call returns -1 and the old
    // matrix stays.
    EXPECT_EQ(m.SetRotationBetween(V(1, 0, 0), V(-1, 0, 0)), -1);
    EXPECT_EQ(m.type, 1);
    EXPECT_EQ(m.m[12], 9.0f);
    // The second vector is -2 times the first: the test for opposites must not depend on length.
    EXPECT_EQ(m.SetRotationBetween(V(0, 2, 3), V(0, -4, -6)), -1);

    EXPECT_EQ(m.SetRotationBetween(V(1, 0, 0), V(2, 0, 0)), 0);
    EXPECT_EQ(m.type, 0);
    // A scale is stored first so that the tag 0 below can only come from the next call.
    m.SetScale(3, 3, 3);
    // A zero vector has no direction; it counts as no turn and gives identity with a success
    // result.
    EXPECT_EQ(m.SetRotationBetween(V(0, 0, 0), V(1, 2, 3)), 0);
    EXPECT_EQ(m.type, 0);

    const FVector3D pairs[][2] = {
        {V(1, 0, 0), V(0, 1, 0)},
        {V(0, 0, -1), V(1, 1, 1)},
        {V(3, -1, 2), V(-2, 0.5f, 4)},
    };
    for (const auto& pair : pairs) {
        EXPECT_EQ(m.SetRotationBetween(pair[0], pair[1]), 0);
        FNormalizedVector3D from, to, turned;
        from.SetFromVector(pair[0]);
        to.SetFromVector(pair[1]);
        // The pairs differ in length, so both ends are normalized and only the directions are
        // compared.
        m.TransformDirection(turned, from);
        EXPECT_NEAR(turned.x, to.x, 1e-5f);
        EXPECT_NEAR(turned.y, to.y, 1e-5f);
        EXPECT_NEAR(turned.z, to.z, 1e-5f);
    }
}

TEST(FMatrix3DTest, ComposedRotation)
{
    // Without a first angle the second is dropped: only c turns, about y.
    FMatrix3D m, y;
    m.SetComposedRotationXY(0.0f, 45.0f, 30.0f);
    y.SetRotationY(30.0f);
    ExpectNear(m, y, 1e-6f);

    // With c equal to b no third turn is made: the plain product.
    FMatrix3D rx, ry, expected;
    m.SetComposedRotationXY(25.0f, -40.0f, -40.0f);
    rx.SetRotationX(25.0f);
    ry.SetRotationY(-40.0f);
    MultiplyMatrix3D(expected, rx, ry);
    ExpectNear(m, expected, 0.0f);

    m.SetComposedRotationXY(0.0f, 0.0f, 0.0f);
    EXPECT_EQ(m.type, 0);

    // The axis form with x and y agrees with the XY form.
    FMatrix3D general;
    m.SetComposedRotationXY(25.0f, -40.0f, 70.0f);
    general.SetComposedRotation(25.0f, -40.0f, 70.0f, N(1, 0, 0), N(0, 1, 0));
    ExpectNear(m, general, 1e-6f);
    // The third turn is about the turned y axis, which it leaves in place.
    FMatrix3D partial;
    partial.SetComposedRotationXY(25.0f, -40.0f, -40.0f);
    FPoint3D yAfterTwo, yAfterThree;
    partial.TransformPoint(yAfterTwo, FPoint3D(0, 1, 0));
    FMatrix3D third;
    // The angle 110 is c - b, that is 70 - (-40). A point on the axis stays put for any angle.
    third.SetRotationAboutAxisDegrees(FPoint3D(0, 0, 0),
                                      N(yAfterTwo.x, yAfterTwo.y, yAfterTwo.z), 110.0f);
    third.TransformPoint(yAfterThree, yAfterTwo);
    EXPECT_NEAR(yAfterThree.x, yAfterTwo.x, 1e-6f);
    EXPECT_NEAR(yAfterThree.y, yAfterTwo.y, 1e-6f);
    EXPECT_NEAR(yAfterThree.z, yAfterTwo.z, 1e-6f);
}

TEST(FMatrix3DTest, Derivatives)
{
    const FMatrix3D g = General({1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0, 10, 11, 12, 1});
    // Entry [p][q] is output p's change per unit of input q. With row vectors that is element q *
    // 4 + p, so the table is the transpose of the upper 3x3 part.
    const float expected[3][3] = {{1, 4, 7}, {2, 5, 8}, {3, 6, 9}};
    for (int p = 0; p < 3; ++p)
        for (int q = 0; q < 3; ++q) EXPECT_EQ(g.GetDerivative(p, q), expected[p][q]);
    EXPECT_EQ(g.GetDxDx(), 1.0f);
    EXPECT_EQ(g.GetDxDy(), 4.0f);
    EXPECT_EQ(g.GetDxDz(), 7.0f);
    EXPECT_EQ(g.GetDyDx(), 2.0f);
    EXPECT_EQ(g.GetDyDy(), 5.0f);
    EXPECT_EQ(g.GetDyDz(), 8.0f);
    EXPECT_EQ(g.GetDzDx(), 3.0f);
    EXPECT_EQ(g.GetDzDy(), 6.0f);
    EXPECT_EQ(g.GetDzDz(), 9.0f);
    // An index outside 0 to 2 yields 0 and must not read the translation or memory before the
    // array.
    EXPECT_EQ(g.GetDerivative(0, 3), 0.0f);
    EXPECT_EQ(g.GetDerivative(-1, 0), 0.0f);
}

TEST(FMatrix3DTest, Determinants)
{
    EXPECT_EQ(Determinant2x2(1, 2, 3, 4), -2.0);
    EXPECT_EQ(Determinant3x3(2, 0, 0, 0, 3, 0, 0, 0, 4), 24.0);
    // 1·(50 - 48) - 2·(40 - 42) + 3·(32 - 35) = 2 + 4 - 9 = -3.
    EXPECT_EQ(Determinant3x3(1, 2, 3, 4, 5, 6, 7, 8, 10), -3.0);
    // Identity with two rows exchanged, so the sign flips. Its first element is 0, which the
    // determinant has to cope with.
    EXPECT_EQ(Determinant4x4(General({0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1})), -1.0);
    // The 9s sit below the diagonal of a triangular matrix and drop out: 2·3·4·5 = 120.
    EXPECT_EQ(Determinant4x4(General({2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 9, 9, 9, 5})), 120.0);
}

FPackedNormal P(int x, int y, int z)
{
    return FPackedNormal{static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(z)};
}

TEST(FMatrix3DTest, PackedNormalTransform)
{
    FMatrix3D m;
    m.SetRotationZ(90.0f);
    FPackedNormal n = P(30000, 0, 0);
    n.Transform(m);
    // 30000 times the cosine of about -8.3473e-5 is -2.5, which packing cuts to -2.
    EXPECT_EQ(n.x, -2);
    EXPECT_EQ(n.y, 30000);
    EXPECT_EQ(n.z, 0);
}

TEST(FMatrix3DTest, PackedRotationBetween)
{
    FMatrix3D m;
    m.SetScale(5, 5, 5);
    // Unlike SetRotationBetween, opposite packed normals overwrite the target with identity, so
    // the scale set above must be gone.
    GetPackedRotationBetween(P(0, 0, 30000), P(0, 0, -30000), m);
    EXPECT_EQ(m.type, 0);
    GetPackedRotationBetween(P(30000, 0, 0), P(0, 30000, 0), m);
    FPackedNormal n = P(30000, 0, 0);
    n.Transform(m);
    EXPECT_NEAR(n.x, 0, 1);
    EXPECT_NEAR(n.y, 30000, 1);
}

TEST(FMatrix3DTest, ConeDirections)
{
    // A zero half-angle gives the axis again, whatever the axis.
    const FPackedNormal axes[] = {P(0, 0, -30000), P(17320, 17320, 17320), P(0, 0, 30000),
                                  P(0, 30000, 0)};
    for (const FPackedNormal& axis : axes) {
        FPackedNormal out[4];
        axis.GetConeDirections(4, 0.0f, out);
        for (const FPackedNormal& d : out) {
            EXPECT_NEAR(d.x, axis.x, 2);
            EXPECT_NEAR(d.y, axis.y, 2);
            EXPECT_NEAR(d.z, axis.z, 2);
        }
    }

    // Around -z the cone is not turned: the first direction lies at azimuth 0.
    FPackedNormal out[6];
    P(0, 0, -30000).GetConeDirections(6, 30.0f, out);
    // With a 30 degree half-angle, x is 30000·sin 30° = 15000 and z is -30000·cos 30°, about
    // -25980.
    EXPECT_NEAR(out[0].x, 15000, 2);
    EXPECT_EQ(out[0].y, 0);
    EXPECT_NEAR(out[0].z, -25980, 2);
    for (const FPackedNormal& d : out) {
        EXPECT_NEAR(DotPackedNormals(d, P(0, 0, -30000)), std::cos(M_PI / 6), 1e-3);
    }

    // Every direction keeps the half-angle to its axis, also straight up, where no single turn
    // leads from -z.
    const FPackedNormal tilted = P(17320, -17320, 17320);
    for (const FPackedNormal& axis : {tilted, P(0, 0, 30000)}) {
        axis.GetConeDirections(6, 20.0f, out);
        for (const FPackedNormal& d : out) {
            EXPECT_NEAR(DotPackedNormals(d, axis), std::cos(20.0 * M_PI / 180.0), 1e-3);
        }
    }

    FPackedNormal single[1] = {P(1, 2, 3)};
    // A single direction is the axis itself; the 45 degree half-angle plays no part.
    tilted.GetConeDirections(1, 45.0f, single);
    EXPECT_EQ(single[0].x, tilted.x);
    EXPECT_EQ(single[0].z, tilted.z);
    FPackedNormal untouched = P(7, 7, 7);
    // A count of zero or less writes nothing, so the buffer keeps its 7s.
    tilted.GetConeDirections(0, 45.0f, &untouched);
    tilted.GetConeDirections(-3, 45.0f, &untouched);
    EXPECT_EQ(untouched.x, 7);
}

}  // namespace
