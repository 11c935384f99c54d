/*
 * Checks a 3x3 matrix that maps 2D points as row vectors, with the translation in elements 6 and
 * 7. Translate, Rotate and Scale append a step to what the matrix already does, while the Set
 * forms replace its contents. Products, inverses and in-place use are checked against
 * hand-computed elements or against each other.
 */
#include "FMatrix2D.h"

#include <cmath>

#include <gtest/gtest.h>

namespace {

void ExpectElements(const FMatrix2D& a, const float (&e)[9])
{
    for (int i = 0; i < 9; ++i) EXPECT_EQ(a.m[i], e[i]) << "element " << i;
}

void ExpectNearIdentity(const FMatrix2D& a, float tolerance)
{
    // Indices 0, 4 and 8 are the diagonal, which i % 4 == 0 selects.
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(a.m[i], (i % 4 == 0) ? 1.0f : 0.0f, tolerance) << "element " << i;
}

TEST(FMatrix2DTest, ConstructedAsIdentity)
{
    const FMatrix2D a;
    ExpectElements(a, {1, 0, 0, 0, 1, 0, 0, 0, 1});
    float x, y;
    a.Transform(3.5f, -2.0f, &x, &y);
    EXPECT_EQ(x, 3.5f);
    EXPECT_EQ(y, -2.0f);
}

TEST(FMatrix2DTest, QuarterTurnShowsTheEnginePi)
{
    FMatrix2D a;
    a.Rotate(90.0f);
    float x, y;
    a.Transform(1.0f, 0.0f, &x, &y);
    // A cosine this small and negative means the angle used lies about 8.3e-5 radians past a true
    // quarter turn. The sine is short of 1 by only about 3.5e-9, which float rounds to exactly 1.
    EXPECT_NEAR(x, -8.3173e-5f, 1e-9f);
    EXPECT_EQ(y, 1.0f);
    // Counterclockwise with y up.
    a.Transform(0.0f, 1.0f, &x, &y);
    EXPECT_EQ(x, -1.0f);
    EXPECT_NEAR(y, -8.3173e-5f, 1e-9f);
}

TEST(FMatrix2DTest, TransformsApplyInCallOrder)
{
    FMatrix2D a;
    a.Translate(1.0f, 0.0f);
    a.Rotate(90.0f);
    float x, y;
    // Moved to (1, 0) first, then turned about the origin.
    a.Transform(0.0f, 0.0f, &x, &y);
    EXPECT_NEAR(x, 0.0f, 1e-4f);
    EXPECT_EQ(y, 1.0f);

    FMatrix2D b;
    b.Rotate(90.0f);
    b.Translate(1.0f, 0.0f);
    // Turning first leaves the origin where it is, so only the later move shows.
    b.Transform(0.0f, 0.0f, &x, &y);
    EXPECT_EQ(x, 1.0f);
    EXPECT_EQ(y, 0.0f);

    FMatrix2D c;
    c.Scale(2.0f, 3.0f);
    c.Translate(10.0f, 20.0f);
    const float in[2] = {1.0f, 1.0f};
    float out[2];
    EXPECT_EQ(c.TransformPoint(in, out), out);
    EXPECT_EQ(out[0], 12.0f);
    EXPECT_EQ(out[1], 23.0f);
    // In place.
    float both[2] = {1.0f, 1.0f};
    // Input and output are one array, so the old x must still be available when y is computed.
    c.TransformPoint(both, both);
    EXPECT_EQ(both[0], 12.0f);
    EXPECT_EQ(both[1], 23.0f);
}

TEST(FMatrix2DTest, SettersBuildTheirMatrices)
{
    FMatrix2D a;
    a.SetTranslation(3, 4);
    ExpectElements(a, {1, 0, 0, 0, 1, 0, 3, 4, 1});
    a.SetScale(2, 5);
    ExpectElements(a, {2, 0, 0, 0, 5, 0, 0, 0, 1});
    // The sine comes first: 0.8, the cosine, lands on the diagonal.
    a.SetRotationSinCos(0.6f, 0.8f);
    ExpectElements(a, {0.8f, 0.6f, 0, -0.6f, 0.8f, 0, 0, 0, 1});
    FMatrix2D b;
    CopyMatrix2D(a, b);
    ExpectElements(b, {0.8f, 0.6f, 0, -0.6f, 0.8f, 0, 0, 0, 1});
    FMatrix2D c;
    c.Copy(a);
    c.CopyTo(b);
    ExpectElements(b, {0.8f, 0.6f, 0, -0.6f, 0.8f, 0, 0, 0, 1});
}

TEST(FMatrix2DTest, InverseOfScaleThenTranslateIsExact)
{
    FMatrix2D a;
    a.Scale(2.0f, 4.0f);
    a.Translate(3.0f, 5.0f);
    FMatrix2D inv;
    ASSERT_EQ(a.GetInverse(inv), 1);
    // x maps to 2x + 3, so its inverse is 0.5x - 1.5; y maps to 4y + 5, giving 0.25y - 1.25. All
    // factors are powers of two, so exact comparison holds.
    ExpectElements(inv, {0.5f, 0, 0, 0, 0.25f, 0, -1.5f, -1.25f, 1});
}

TEST(FMatrix2DTest, InverseOfAProductIsTheReversedProductOfInverses)
{
    FMatrix2D a;
    a.Rotate(30.0f);
    a.Translate(5.0f, -2.0f);
    FMatrix2D b;
    b.Scale(2.0f, 0.5f);
    b.Rotate(-75.0f);
    FMatrix2D ab;
    MultiplyMatrix2D(a, b, ab);

    FMatrix2D abInv, aInv, bInv, expected;
    ASSERT_EQ(ab.GetInverse(abInv), 1);
    ASSERT_EQ(a.GetInverse(aInv), 1);
    ASSERT_EQ(b.GetInverse(bInv), 1);
    // ab applies a first, so undoing it has to start with b's inverse.
    MultiplyMatrix2D(bInv, aInv, expected);
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(abInv.m[i], expected.m[i], 1e-5f) << i;

    FMatrix2D round;
    MultiplyMatrix2D(ab, abInv, round);
    ExpectNearIdentity(round, 1e-5f);
}

TEST(FMatrix2DTest, SingularMatrixLeavesTheTargetAlone)
{
    // The second matrix has determinant 1·4 - 2·2 = 0. The last has about 1e-11, not zero, yet it
    // must be rejected as well, so the check works with a threshold.
    const FMatrix2D singular[] = {
        [] { FMatrix2D m; m.SetScale(0.0f, 1.0f); return m; }(),
        [] { FMatrix2D m; m.Set(1, 2, 0, 2, 4, 0, 7, 7, 1); return m; }(),
        [] { FMatrix2D m; m.Set(0, 0, 0, 0, 0, 0, 0, 0, 0); return m; }(),
        [] { FMatrix2D m; m.SetScale(1e-6f, 1e-5f); return m; }(),
    };
    for (const FMatrix2D& m : singular) {
        FMatrix2D out;
        // The nines are a marker: a failed inverse must leave each of them in place.
        out.Set(9, 9, 9, 9, 9, 9, 9, 9, 9);
        EXPECT_EQ(m.GetInverse(out), 0);
        ExpectElements(out, {9, 9, 9, 9, 9, 9, 9, 9, 9});
    }
}

TEST(FMatrix2DTest, ProductMayWriteIntoAnOperand)
{
    FMatrix2D a;
    a.Set(1, 2, 0, 3, 4, 0, 5, 6, 1);
    FMatrix2D b;
    b.Set(0, 1, 0, -1, 0, 0, 2, 2, 1);
    FMatrix2D expected;
    MultiplyMatrix2D(a, b, expected);
    ExpectElements(expected, {-2, 1, 0, -4, 3, 0, -4, 7, 1});
    // Writing elements of a while they are still needed would spoil later sums, so the result has
    // to match the one built in a separate target.
    MultiplyMatrix2D(a, b, a);
    ExpectElements(a, {-2, 1, 0, -4, 3, 0, -4, 7, 1});
}

}  // namespace
