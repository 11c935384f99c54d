/*
 * Checks normals stored as three 16-bit integers in which 30000 stands for 1.0. It covers
 * conversion both ways, normalizing, dot and cross products, elevation and azimuth, and
 * refraction. New normals are computed in float and cut back to integers, so some results may be a
 * unit or two off while those along main axes are exact.
 */
#include "FPackedNormal.h"

#include <cmath>

#include <gtest/gtest.h>

namespace {

FPackedNormal P(int x, int y, int z)
{
    // Brace initialization rejects narrowing from int, so each component is cast.
    return FPackedNormal{static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(z)};
}

void ExpectPacked(const FPackedNormal& n, int x, int y, int z)
{
    EXPECT_EQ(n.x, x);
    EXPECT_EQ(n.y, y);
    EXPECT_EQ(n.z, z);
}

TEST(FPackedNormalTest, PackingTruncatesTowardZero)
{
    struct Case {
        float c;
        int packed;
    } cases[] = {
        {1.0f, 30000}, {0.99999f, 29999}, {-0.99999f, -29999}, {-1.0f, -30000},
        {0.5f, 15000}, {1e-5f, 0},        {-4e-5f, -1},        {0.0f, 0},
    };
    // 0.99999 · 30000 = 29999.7 becomes 29999, and -4e-5 · 30000 = -1.2 becomes -1; rounding down
    // would give -2.
    for (const Case& c : cases) EXPECT_EQ(PackNormalComponent(c.c), c.packed) << c.c;
    EXPECT_EQ(UnpackNormalComponent(30000), 1.0f);
    EXPECT_EQ(UnpackNormalComponent(-15000), -0.5f);
}

// Unpacking multiplies by the reciprocal: for every stored component, and beyond them, the float
// is the one the division in double gives.
TEST(FPackedNormalTest, UnpackingEveryComponentGivesTheDividedValue)
{
    // Mismatches are counted so that a broken factor gives one failure, not thousands.
    int differ = 0;
    for (int n = -32768; n <= 32767; ++n)
        differ += UnpackNormalComponent(n) != static_cast<float>(n / 30000.0);
    EXPECT_EQ(differ, 0);
    for (int n : {-1000000, -32769, 32768, 2000000000})
        EXPECT_EQ(UnpackNormalComponent(n), static_cast<float>(n / 30000.0)) << n;
}

TEST(FPackedNormalTest, NormalizingZeroGivesUp)
{
    float x = 0, y = 0, z = 0;
    NormalizeComponents(x, y, z);
    EXPECT_EQ(x, 0.0f);
    EXPECT_EQ(y, 0.0f);
    // A zero vector has no direction, so straight up stands in for it; PackNormal below shows the
    // same result.
    EXPECT_EQ(z, 1.0f);
    float v[3] = {0.0f, 3.0f, 4.0f};
    NormalizeArray3(v);
    EXPECT_FLOAT_EQ(v[1], 0.6f);
    EXPECT_FLOAT_EQ(v[2], 0.8f);
    FPackedNormal n;
    PackNormal(0, 0, 0, n);
    ExpectPacked(n, 0, 0, 30000);
    // The input is normalized before packing; 2 · 30000 would not fit in 16 bits.
    PackNormal(2, 0, 0, n);
    ExpectPacked(n, 30000, 0, 0);
}

TEST(FPackedNormalTest, DotProductScale)
{
    const FPackedNormal x = P(30000, 0, 0);
    // 9e8 × 1.111111111111111e-9 rounds to exactly 1 in float.
    EXPECT_EQ(DotPackedNormals(x, x), 1.0f);
    EXPECT_EQ(DotPackedNormals(x, P(-30000, 0, 0)), -1.0f);
    EXPECT_EQ(DotPackedNormals(x, P(0, 30000, 0)), 0.0f);
    const short a[3] = {30000, 0, 0};
    const short b[3] = {15000, 25980, 0};
    EXPECT_EQ(DotPackedNormals(a, b), DotPackedNormals(x, P(15000, 25980, 0)));
    EXPECT_EQ(DotPackedNormals(a, b), static_cast<float>(4.5e8 * 1.111111111111111e-9));
    // Values a damaged file may hold: the sum would overflow 32 bits.
    const FPackedNormal big = P(-32768, -32768, -32768);
    const float d = DotPackedNormals(big, big);
    // 3 · 32768² is 3221225472, above the signed 32-bit limit. Scaled, it is about 3.58, so a
    // wrapped sum would fail this check.
    EXPECT_GT(d, 3.5f);
    EXPECT_FALSE(std::isnan(d));
}

TEST(FPackedNormalTest, AddAndNormalize)
{
    FPackedNormal n = P(30000, 0, 0);
    n.AddAndNormalize(P(0, 30000, 0));
    // The sum (1, 1, 0) normalizes to 0.70711 in x and y, and 30000 times that is 21213.2.
    ExpectPacked(n, 21213, 21213, 0);
    // Opposite normals sum to zero, which becomes straight up.
    n = P(0, 30000, 0);
    n.AddAndNormalize(P(0, -30000, 0));
    ExpectPacked(n, 0, 0, 30000);
    n = P(0, 0, 30000);
    n.AddAndNormalize(P(0, 0, 30000));
    ExpectPacked(n, 0, 0, 30000);
}

TEST(FPackedNormalTest, CrossProduct)
{
    FPackedNormal n;
    n.SetCross(P(30000, 0, 0), P(0, 30000, 0));
    ExpectPacked(n, 0, 0, 30000);
    n.SetCross(P(0, 30000, 0), P(30000, 0, 0));
    ExpectPacked(n, 0, 0, -30000);
    // Opposite operands have a zero cross product, so the straight-up replacement appears again.
    n.SetCross(P(0, 30000, 0), P(0, -30000, 0));
    ExpectPacked(n, 0, 0, 30000);
    // The result may be one of the operands.
    n = P(0, 0, 30000);
    n.SetCross(n, P(30000, 0, 0));
    ExpectPacked(n, 0, 30000, 0);
}

TEST(FPackedNormalTest, ElevationAndAzimuthUseTheEnginePi)
{
    // Elevation runs from about -1 to 1, azimuth as a fraction of a full turn. Angles are divided
    // by a pi slightly too large, so a quarter turn reads 0.2499868. For negative y the azimuth is
    // 1 minus the mirrored one: 1 - 0.2499868 = 0.7500132.
    struct Case {
        FPackedNormal n;
        float elevation;
        float azimuth;
    } cases[] = {
        {P(0, 0, 30000), 0.9999471f, 0.0f},
        {P(0, 0, -30000), -0.9999471f, 0.0f},
        {P(30000, 0, 0), 0.0f, 0.0f},
        {P(0, 30000, 0), 0.0f, 0.2499868f},
        {P(-30000, 0, 0), 0.0f, 0.4999736f},
        {P(0, -30000, 0), 0.0f, 0.7500132f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(c.n.GetElevation(), c.elevation, 1e-7f);
        EXPECT_NEAR(c.n.GetAzimuth(), c.azimuth, 1e-7f);
    }
    EXPECT_NE(P(0, -30000, 0).GetAzimuth(), 0.75f);
    // A stored z past 30000 (a damaged file) still gives a number.
    EXPECT_NEAR(P(0, 0, 32767).GetElevation(), 0.9999471f, 1e-7f);
    // Tiny u with v = 0: the cosine must not leave [-1, 1].
    EXPECT_EQ(P(1, 0, 0).GetAzimuth(), 0.0f);
    EXPECT_FALSE(std::isnan(P(-1, 0, 5).GetAzimuth()));
}

TEST(FPackedNormalTest, RefractionAtIndexOneKeepsTheDirection)
{
    const FPackedNormal up = P(0, 0, 30000);
    const FPackedNormal dirs[] = {P(21213, 0, -21213), P(-10000, 12000, -25612),
                                  P(0, -29000, -7681)};
    for (const FPackedNormal& d : dirs) {
        // Starting values far from the expected ones reveal a call that returns 1 without writing.
        FPackedNormal t = P(1, 2, 3);
        EXPECT_EQ(t.SetRefracted(d, up, 1.0f), 1);
        // Equal up to the truncation of packing.
        EXPECT_NEAR(t.x, d.x, 2);
        EXPECT_NEAR(t.y, d.y, 2);
        EXPECT_NEAR(t.z, d.z, 2);
    }
}

TEST(FPackedNormalTest, RefractionBendsTowardTheNormalInADenserMedium)
{
    FPackedNormal t;
    ASSERT_EQ(t.SetRefracted(P(21213, 0, -21213), P(0, 0, 30000), 1.5f), 1);
    // Snell: sin of the refracted angle = sin 45° / 1.5.
    EXPECT_NEAR(t.x / 30000.0, std::sqrt(0.5) / 1.5, 2e-4);
    EXPECT_EQ(t.y, 0);
    // The refracted ray goes on through the surface, away from the normal.
    EXPECT_LT(t.z, 0);
}

TEST(FPackedNormalTest, TotalInternalReflectionLeavesTheTargetAlone)
{
    const FPackedNormal up = P(0, 0, 30000);
    // Dividing the sines 1 and 0.707 by the index 0.5 gives 2 and 1.414. No angle has a sine above
    // 1, so there is no refracted ray.
    const FPackedNormal cases[] = {P(30000, 0, 0), P(21213, 0, -21213)};
    for (const FPackedNormal& d : cases) {
        FPackedNormal t = P(7, 8, 9);
        EXPECT_EQ(t.SetRefracted(d, up, 0.5f), 0);
        ExpectPacked(t, 7, 8, 9);
    }
    // An index of 0 never reaches the division by the squared index.
    FPackedNormal t = P(7, 8, 9);
    EXPECT_EQ(t.SetRefracted(P(21213, 0, -21213), up, 0.0f), 0);
    ExpectPacked(t, 7, 8, 9);
}

TEST(FPackedNormalTest, NormalIncidenceCopiesTheDirection)
{
    FPackedNormal t = P(1, 1, 1);
    // Along the normal nothing bends whatever the index, so the direction must come back exactly,
    // without the two units of slack used above.
    EXPECT_EQ(t.SetRefracted(P(0, 0, -30000), P(0, 0, 30000), 1.33f), 1);
    ExpectPacked(t, 0, 0, -30000);
    t = P(1, 1, 1);
    EXPECT_EQ(t.SetRefracted(P(0, -30000, 0), P(0, 30000, 0), 0.7f), 1);
    ExpectPacked(t, 0, -30000, 0);
}

}  // namespace
