/*
 * Checks how the groove settings of a surface turn one pixel normal into two facet normals,
 * mirrored about it. The type chooses the across-groove direction, from the position around the
 * centre, an angle or the normal's own slope; the strength s then tilts the facets by atan(s)
 * along it. Groove depth varies s with a shared table of 120 jitter values. Normals are stored as
 * integers, where 30000 stands for 1, so most comparisons allow for rounding.
 */
#include "FZAnisotropy.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "FPackedNormal.h"
#include "FRandom.h"

namespace {

const FPackedNormal kLevel = {0, 0, 30000};
const FPackedNormal kTilted = {18000, 0, 24000};  // 0.6, 0, 0.8

// Dividing by 30000² = 9e8 turns the product of two stored unit normals into a cosine: kLevel with
// kTilted gives 30000 × 24000 / 9e8 = 0.8.
double Dot(const FPackedNormal& a, const FPackedNormal& b)
{
    return (double(a.x) * b.x + double(a.y) * b.y + double(a.z) * b.z) / 9e8;
}

double Length(const FPackedNormal& a) { return std::sqrt(Dot(a, a)); }

bool Same(const FPackedNormal& a, const FPackedNormal& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

FZAnisotropy Make(int type, float strength)
{
    FZAnisotropy a;
    a.type = type;
    a.strength = strength;
    return a;
}

// Both facets are unit normals tilted by atan(s) from the surface normal, mirror images of each
// other about it.
void ExpectTiltedPair(const FPackedNormal out[2], const FPackedNormal& normal, double s)
{
    // cos(atan(s)) = 1 / √(1 + s²), so s = 0.5 gives 0.894. The tolerances below leave room for
    // components held in whole steps of 1/30000.
    const double cosTilt = 1.0 / std::sqrt(1.0 + s * s);
    for (int i = 0; i < 2; ++i) {
        EXPECT_NEAR(Length(out[i]), 1.0, 2e-4);
        EXPECT_NEAR(Dot(out[i], normal), cosTilt, 3e-4);
    }
    // The two tilt to opposite sides: their sum points along the normal.
    const double sx = out[0].x + out[1].x, sy = out[0].y + out[1].y, sz = out[0].z + out[1].z;
    const double len = std::sqrt(sx * sx + sy * sy + sz * sz);
    // Dividing by len and by 30000, the length of the stored normal, makes this a cosine: 1 means
    // parallel.
    EXPECT_NEAR((sx * normal.x + sy * normal.y + sz * normal.z) / (len * 30000.0), 1.0, 1e-6);
}

TEST(FZAnisotropyTest, WeakStrengthGivesTheNormalForEveryType)
{
    const float pos[3] = {7.0f, 3.0f, 1.0f};
    const float centre[2] = {2.0f, 2.0f};
    for (int type : {1, 2, 3, 4, 5, 11, 20, 21, 99}) {
        // NaN fails both s > limit and s <= limit, so the way the comparison is written decides
        // whether it ends in the fallback, as it must. The groove depth of 1 also shows that
        // jitter cannot lift a weak strength.
        for (float s : {1e-6f, 0.0f, -1.0f, std::nanf("")}) {
            FZAnisotropy a = Make(type, s);
            a.grooveDepth = 1.0f;
            FPackedNormal out[2];
            a.GetFacetNormals(pos, kTilted, centre, out);
            EXPECT_TRUE(Same(out[0], kTilted) && Same(out[1], kTilted)) << type << " " << s;
        }
    }
}

TEST(FZAnisotropyTest, ExactCentreOfConcentricGrooves)
{
    const float pos[3] = {4.0f, 5.0f, 0.0f};
    const float centre[2] = {4.0f, 5.0f};
    const FZAnisotropy a = Make(1, 0.3f);
    FPackedNormal out[2];
    // The radius from centre to pixel is zero, so there is no across-groove direction to tilt
    // along, and a level pixel gets its own normal back.
    a.GetFacetNormals(pos, kLevel, centre, out);
    EXPECT_TRUE(Same(out[0], kLevel) && Same(out[1], kLevel));
    // On a tilted pixel the zero facet stays zero: no anisotropic highlight from that sample.
    a.GetFacetNormals(pos, kTilted, centre, out);
    const FPackedNormal zero = {0, 0, 0};
    EXPECT_TRUE(Same(out[0], zero) && Same(out[1], zero));
}

TEST(FZAnisotropyTest, ConcentricFacetsTiltAlongTheRadius)
{
    const float centre[2] = {10.0f, 10.0f};
    const float pos[3] = {13.0f, 14.0f, 0.0f};  // radius (3, 4)
    const FZAnisotropy a = Make(1, 0.5f);
    FPackedNormal out[2];
    a.GetFacetNormals(pos, kLevel, centre, out);
    // f1 = (3, 4, 5 / 0.5) normalised, f2 its mirror.
    const double n = std::sqrt(9.0 + 16.0 + 100.0);
    // n is √125 = 11.18, so the stored x is 3 / 11.18 × 30000 = 8049.8, cut to 8049. The mirrored
    // facet must match to the unit, which needs the cut to go toward zero for both signs.
    EXPECT_EQ(out[0].x, int(3.0 / n * 30000.0));
    EXPECT_EQ(out[0].y, int(4.0 / n * 30000.0));
    EXPECT_EQ(out[0].z, int(10.0 / n * 30000.0));
    EXPECT_EQ(out[1].x, -out[0].x);
    EXPECT_EQ(out[1].y, -out[0].y);
    EXPECT_EQ(out[1].z, out[0].z);

    a.GetFacetNormals(pos, kTilted, centre, out);
    ExpectTiltedPair(out, kTilted, 0.5);
}

struct DirectionCase {
    const char* name;
    FZAnisotropy record;
    float pos[3];
    FPackedNormal normal;
    double tx, ty;  // expected across-groove direction (unit)
};

TEST(FZAnisotropyTest, AcrossGrooveDirectionByType)
{
    const float centre[2] = {0.0f, 0.0f};
    FZAnisotropy straight = Make(4, 0.4f);
    straight.angle = 30.0f;
    FZAnisotropy spiral = Make(3, 0.4f);
    spiral.spiralRotation = 0.0f;
    // Across means a quarter turn from the groove: 30 + 90 = 120 degrees. The expected values use
    // the engine's pi as well, so both sides share its small error.
    const double c120 = std::cos(120.0 * 3.141759 / 180.0), s120 = std::sin(120.0 * 3.141759 / 180.0);
    const DirectionCase cases[] = {
        {"straight", straight, {5.0f, 1.0f, 0.0f}, kLevel, c120, s120},
        {"diagonal above", Make(11, 0.4f), {1.0f, 2.0f, 0.0f}, kLevel, 0.0, 1.0},
        {"diagonal below", Make(11, 0.4f), {2.0f, 1.0f, 0.0f}, kLevel, 1.0, 0.0},
        // Spiral without twist: the tangent of the circle, a quarter turn clockwise of the radius.
        {"spiral", spiral, {0.0f, 5.0f, 0.0f}, kLevel, 1.0, 0.0},
        {"wave", Make(5, 0.4f), {0.0f, 3.0f, 0.0f}, kLevel, 0.0, 1.0},
    };
    for (const DirectionCase& c : cases) {
        SCOPED_TRACE(c.name);
        FPackedNormal out[2];
        c.record.GetFacetNormals(c.pos, c.normal, centre, out);
        ExpectTiltedPair(out, c.normal, 0.4);
        // The level part of the first facet shows the direction, and dividing by h removes the
        // amount of tilt. The sign counts too: with the two facets swapped, the checks would fail.
        const double hx = out[0].x, hy = out[0].y, h = std::hypot(hx, hy);
        if (std::string(c.name) == "wave") {
            // The wave's direction leans a little with the slope of the wave.
            EXPECT_NEAR(hy / h, 1.0, 1e-3);
            continue;
        }
        EXPECT_NEAR(hx / h, c.tx, 2e-4);
        EXPECT_NEAR(hy / h, c.ty, 2e-4);
    }
    // Straight grooves at their centre have no direction: level facets.
    FPackedNormal out[2];
    const float at[3] = {0.0f, 0.0f, 0.0f};
    straight.GetFacetNormals(at, kLevel, centre, out);
    EXPECT_TRUE(Same(out[0], kLevel) && Same(out[1], kLevel));
}

TEST(FZAnisotropyTest, NormalFollowingTypesTurnWithTheSlope)
{
    const float centre[2] = {0.0f, 0.0f};
    const float pos[3] = {3.0f, 3.0f, 0.0f};
    const FPackedNormal sloped = {18000, 0, 24000};  // leaning toward +x
    FPackedNormal along[2], across[2];
    Make(20, 0.3f).GetFacetNormals(pos, sloped, centre, along);
    Make(21, 0.3f).GetFacetNormals(pos, sloped, centre, across);
    ExpectTiltedPair(along, sloped, 0.3);
    ExpectTiltedPair(across, sloped, 0.3);
    // Type 20 tilts sideways (along y), type 21 within the x-z plane of the slope.
    EXPECT_EQ(across[0].y, 0);
    EXPECT_GT(std::abs(along[0].y), 8000);
}

TEST(FZAnisotropyTest, JitterTableIsMadeOnceAndLaterCallsDrawNothing)
{
    // Even entries lie in 0..1 and odd ones in -1..0, so neighbours pull the strength in opposite
    // directions. These reads come before the generator check below, so the table already exists
    // by then.
    for (int k = 0; k < 120; ++k) {
        const float v = FZAnisotropy::GetJitter(k);
        if (k % 2 == 0) {
            EXPECT_TRUE(v >= 0.0f && v <= 1.0f) << k;
        } else {
            EXPECT_TRUE(v >= -1.0f && v <= 0.0f) << k;
        }
    }
    const float first = FZAnisotropy::GetJitter(7);

    FRandom seeded(1234);
    const float expected = seeded.GetFloat(0.0f, 1.0f);
    // The same seed is set again, and a facet call with jitter runs before the next draw. Had that
    // call advanced this sequence, GetFloat would return its second value instead of the first.
    FRandom again(1234);
    FZAnisotropy a = Make(1, 0.5f);
    a.grooveDepth = 1.0f;
    const float pos[3] = {5.0f, 1.0f, 0.0f}, centre[2] = {0.0f, 0.0f};
    FPackedNormal out[2];
    a.GetFacetNormals(pos, kLevel, centre, out);
    EXPECT_EQ(again.GetFloat(0.0f, 1.0f), expected);
    EXPECT_EQ(FZAnisotropy::GetJitter(7), first);
}

TEST(FZAnisotropyTest, GrooveDepthScalesTheTiltByTheJitter)
{
    const float centre[2] = {0.0f, 0.0f};
    const double s = 0.5, d = 0.8;
    struct Case {
        float radius;
        int first, second;
        double p;
    };
    // radius 11 with width 1: u = 11, p = 10.5 -> entries 10 and 11 half way.
    // radius 0.2: p = -0.3 -> wraps to entries 119 and 0 at 0.7.
    const Case cases[] = {{11.0f, 10, 11, 0.5}, {0.2f, 119, 0, 0.7}};
    for (const Case& c : cases) {
        FZAnisotropy a = Make(1, float(s));
        a.grooveDepth = float(d);
        const float pos[3] = {c.radius, 0.0f, 0.0f};
        FPackedNormal out[2];
        a.GetFacetNormals(pos, kLevel, centre, out);
        const double t0 = FZAnisotropy::GetJitter(c.first), t1 = FZAnisotropy::GetJitter(c.second);
        // Linear blend between neighbouring entries. With s = 0.5 and d = 0.8 the product s × 0.25
        // × d is 0.1, so a jitter of -1..1 moves the strength within 0.4..0.6, far above the 1e-6
        // floor.
        const double j = t0 + (t1 - t0) * c.p;
        const double sPrime = std::max(1e-6, s + s * 0.25 * d * j);
        SCOPED_TRACE(c.radius);
        ExpectTiltedPair(out, kLevel, sPrime);
    }
}

TEST(FZAnisotropyTest, HostileParametersFinishWithUnitOrZeroFacets)
{
    const float centre[2] = {0.0f, 0.0f};
    struct Case {
        int type;
        float width, period, depth, angle;
        int waves;
        float x, y;
    };
    // Each row gives type, groove width, wave period, groove depth, angle, wave count, x and y.
    // Returning at all is part of the check: a search walking from y = -5e8 in steps of 1e-20
    // would not move, as float addition rounds the step away.
    const Case cases[] = {
        {1, 0.0f, 30.0f, 1.0f, 0.0f, 4, 5.0f, 5.0f},        // groove width 0
        {1, -1e-30f, 30.0f, 1.0f, 0.0f, 4, 5.0f, 5.0f},     // tiny negative width
        {4, 1.0f, 30.0f, 1.0f, 10.0f, 4, -3e9f, -2e9f},     // far from the centre
        {4, 1.0f, 30.0f, 1e30f, 1e30f, 4, 3.0f, 2.0f},      // absurd depth and angle
        {5, 1.0f, 0.0f, 1.0f, 0.0f, 4, 5.0f, 5.0f},         // no wavelength
        {5, 1.0f, -30.0f, 1.0f, 0.0f, 4, 5.0f, -5e8f},      // negative wavelength, far below
        {5, 1.0f, 1e-20f, 1.0f, 0.0f, 4, 5.0f, -5e8f},      // vanishing wavelength
        {5, 1.0f, 30.0f, 1.0f, 0.0f, 4, 5.0f, -1e9f},       // far below the wave
        {2, 1.0f, 30.0f, 1.0f, 0.0f, 0, 5.0f, 5.0f},        // no waves
        {2, 1.0f, 30.0f, 1.0f, 0.0f, -7, 0.0f, 5.0f},       // negative wave count, dx = 0
    };
    for (const Case& c : cases) {
        FZAnisotropy a = Make(c.type, 0.3f);
        a.grooveWidth = c.width;
        a.wavePeriod = c.period;
        a.grooveDepth = c.depth;
        a.angle = c.angle;
        a.waveCount = c.waves;
        const float pos[3] = {c.x, c.y, 0.0f};
        for (const FPackedNormal& n : {kLevel, kTilted}) {
            FPackedNormal out[2];
            a.GetFacetNormals(pos, n, centre, out);
            for (const FPackedNormal& f : out) {
                const double len = Length(f);
                // Zero facets are a valid answer, as a tilted pixel without a groove direction
                // gets them; a length in between would mean that normalising went wrong.
                EXPECT_TRUE(len == 0.0 || std::fabs(len - 1.0) < 2e-4)
                    << c.type << " " << c.width << " " << c.period << " " << len;
            }
        }
    }
}

}  // namespace
