/*
 * Checks how lights, shadows, viewpoints, edge lights and backgrounds turn the values set on them
 * into packed directions, colours and byte records. Directions are compared as FPackedNormal, a
 * unit vector scaled by 30000, so straight down is z = -30000. The record tests send one object
 * through Write into a byte vector and read it back into a fresh object; 0 means success and a
 * truncated buffer gives -6. Each test builds its own objects and shares only the constant white
 * colour, so the tests can run in any order.
 */
#include "FByteReader.h"
#include "FByteWriter.h"
#include "FZBackground.h"
#include "FZEdgeLight.h"
#include "FZLight.h"
#include "FZShadow.h"
#include "FZViewpoint.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <new>
#include <vector>

namespace {

const float kWhite[3] = {1, 1, 1};

TEST(FZLightTest, ParallelClampsAndPacksNormalisedDirection)
{
    FZLight light;
    float dir[3] = {0.4f, -0.3f, -1.0f};
    light.SetParallel(1.5f, dir, kWhite);
    EXPECT_EQ(light.GetType(), FZLight::kParallel);
    EXPECT_EQ(light.GetIntensity(), 1.0f);
    const FPackedNormal& d = light.GetPackedDirection();
    // The vector's length is sqrt(1.25), about 1.11803, so x is 0.35777 * 30000 = 10733.1. The
    // fraction is cut towards zero: y is -8049.8 and gives -8049, z is -26832.8 and gives -26832.
    // Rounding to nearest would break the last two.
    EXPECT_EQ(d.x, 10733);
    EXPECT_EQ(d.y, -8049);
    EXPECT_EQ(d.z, -26832);
    // The caller's array was normalised in place.
    EXPECT_NEAR(dir[0] * dir[0] + dir[1] * dir[1] + dir[2] * dir[2], 1.0f, 1e-6f);
    EXPECT_EQ(light.IsSet(), 1);

    // A zero vector has no direction to normalise; it packs as straight up instead of dividing by
    // zero. The same call covers the lower intensity limit, with -2 becoming 0.
    float zero[3] = {0, 0, 0};
    light.SetParallel(-2.0f, zero, kWhite);
    EXPECT_EQ(light.GetIntensity(), 0.0f);
    EXPECT_EQ(light.GetPackedDirection().x, 0);
    EXPECT_EQ(light.GetPackedDirection().y, 0);
    EXPECT_EQ(light.GetPackedDirection().z, 30000);
}

TEST(FZLightTest, PointLightFallsOffWithSquaredDistance)
{
    FZLight light;
    const float pos[3] = {10, 20, 30};
    const float colour[3] = {1.0f, 0.5f, 0.25f};
    light.SetPoint(1.0f, pos, colour);
    float rgb[3];
    // Starts with values the call must replace, so a direction left unwritten would show.
    FPackedNormal dir{1, 2, 3};
    light.LightAt(10, 20, -170, rgb, dir);  // 200 below the light
    // Strength is (100 / distance) squared times intensity and colour: at 200 units that is 0.25,
    // giving 0.25, 0.125 and 0.0625 for the three channels.
    EXPECT_FLOAT_EQ(rgb[0], 0.25f);
    EXPECT_FLOAT_EQ(rgb[1], 0.125f);
    EXPECT_FLOAT_EQ(rgb[2], 0.0625f);
    EXPECT_EQ(dir.x, 0);
    EXPECT_EQ(dir.y, 0);
    EXPECT_EQ(dir.z, -30000);

    // At the light's own position: straight down at full strength, no division by zero.
    dir = FPackedNormal{1, 2, 3};
    light.LightAt(10, 20, 30, rgb, dir);
    EXPECT_EQ(dir.z, -30000);
    EXPECT_FLOAT_EQ(rgb[0], 1.0f);
    EXPECT_FALSE(std::isnan(rgb[1]));

    // Closer than 100 units the light is stronger than 1.
    light.LightAt(10, 20, -20, rgb, dir);
    // At 50 units the factor is (100 / 50) squared = 4; the result is not capped at 1, although
    // the light's own intensity is.
    EXPECT_FLOAT_EQ(rgb[0], 4.0f);
}

TEST(FZLightTest, ParallelLightIsTheSameEverywhere)
{
    FZLight light;
    float dir[3] = {0, 0, -1};
    const float colour[3] = {0.2f, 0.4f, 0.6f};
    light.SetParallel(0.5f, dir, colour);
    float rgb[3];
    FPackedNormal d{};
    light.LightAt(-500, 300, 7, rgb, d);
    EXPECT_FLOAT_EQ(rgb[0], 0.1f);
    EXPECT_FLOAT_EQ(rgb[2], 0.3f);
    EXPECT_EQ(d.z, -30000);
}

// A light made where other data lay writes zeros for the fields its kind leaves alone: a
// parallel light's position, a point light's direction and padding. Those bytes once came from
// the memory and, as a number that is none, made the document they went into unreadable.
TEST(FZLightTest, FieldsALightsKindLeavesAloneAreWrittenAsZeros)
{
    struct Case {
        const char* name;
        bool parallel;
        size_t from, to;  // the record's bytes the kind leaves alone
    };
    // Each range excludes its end: bytes 8 to 19 are the three position floats, bytes 20 to 27 the
    // packed direction with its padding.
    const Case cases[] = {{"parallel: position", true, 8, 20}, {"point: direction", false, 20, 28}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        alignas(FZLight) unsigned char memory[sizeof(FZLight)];
        std::memset(memory, 0xff, sizeof memory);  // every float there a NaN
        // Constructing in the prefilled buffer makes a field that no constructor or setter writes
        // keep its 0xff bytes, which the byte check below then finds. Ordinary fresh memory might
        // happen to be zero and hide this.
        FZLight* light = new (memory) FZLight;
        EXPECT_EQ(light->IsSet(), 0);
        float dir[3] = {0.0f, 0.0f, -1.0f};
        const float pos[3] = {10.0f, 20.0f, 30.0f};
        if (c.parallel)
            light->SetParallel(0.5f, dir, kWhite);
        else
            light->SetPoint(0.5f, pos, kWhite);
        std::vector<unsigned char> record;
        FByteWriter out(record);
        ASSERT_EQ(light->Write(out), 0);
        // Must stop the test on a mismatch, since the loop below indexes the record up to byte 27.
        ASSERT_EQ(record.size(), static_cast<size_t>(FZLight::kRecordSize));
        for (size_t i = c.from; i < c.to; ++i) EXPECT_EQ(record[i], 0) << i;
        // Placement new took no heap memory, so the destructor is called by hand and there is no
        // delete.
        light->~FZLight();
    }
}

TEST(FZLightTest, RecordRoundTripsIn44BytesAndShortReadChangesNothing)
{
    FZLight light;
    float dir[3] = {1, 2, -3};
    const float colour[3] = {0.9f, 0.8f, 0.7f};
    light.SetParallel(0.75f, dir, colour);
    const float pos[3] = {5, 6, 7};
    // SetParallel leaves the position alone, so it is set separately to give the round trip a
    // nonzero value to carry.
    light.SetPosition(pos);
    std::vector<uint8_t> bytes;
    FByteWriter w(bytes);
    ASSERT_EQ(light.Write(w), 0);
    ASSERT_EQ(bytes.size(), static_cast<size_t>(FZLight::kRecordSize));

    FZLight back;
    FByteReader r(bytes);
    ASSERT_EQ(back.Read(r), 0);
    EXPECT_EQ(back.GetType(), 1);
    EXPECT_EQ(back.GetIntensity(), 0.75f);
    EXPECT_EQ(back.GetPackedDirection().z, light.GetPackedDirection().z);
    float p[3], c[3];
    back.GetPosition(p);
    back.GetColor(c);
    EXPECT_EQ(p[2], 7.0f);
    EXPECT_EQ(c[0], 0.9f);

    FZLight kept;
    kept.SetPoint(0.5f, pos, colour);
    // One byte less than the 44-byte record. The bytes hold a parallel light of 0.75 while the
    // target is a point light of 0.5, so a partly applied read would change what is checked below.
    FByteReader shortReader(bytes.data(), 43);
    EXPECT_EQ(kept.Read(shortReader), -6);
    EXPECT_EQ(kept.GetType(), FZLight::kPoint);
    EXPECT_EQ(kept.GetIntensity(), 0.5f);
}

TEST(FZShadowTest, DefaultsAndBlurRadius)
{
    FZShadowEx shadow;
    EXPECT_EQ(shadow.GetType(), 0);
    EXPECT_EQ(shadow.GetMode(), 0);
    EXPECT_FLOAT_EQ(shadow.GetDensity(), 0.3f);
    float c[3] = {1, 1, 1};
    shadow.GetColor(c);
    EXPECT_EQ(c[0], 0.0f);
    struct Case {
        float softness;
        // The radius is softness times 40 as an integer, but neither plainly cut nor rounded to
        // nearest: 0.0249 gives 0.996 and counts as 1, while 0.02 gives 0.8 and drops to 0.
        int radius;
    } cases[] = {{0.0f, 0}, {0.5f, 20}, {1.0f, 40}, {0.0249f, 1}, {0.02f, 0}};
    for (const Case& k : cases) {
        shadow.SetSoftness(k.softness);
        EXPECT_EQ(shadow.GetBlurRadius(), k.radius) << k.softness;
    }
    EXPECT_EQ(FZShadow::GetMaxBlurRadius(), 40);
    // Softness from a damaged file: the radius stays a defined integer.
    shadow.SetSoftness(1e30f);
    // The product, 4e31, does not fit an int, and converting such a float is undefined in C++; the
    // result is therefore held to plus or minus 1000000000, and NaN becomes 0.
    EXPECT_EQ(shadow.GetBlurRadius(), 1000000000);
    shadow.SetSoftness(-1e30f);
    EXPECT_EQ(shadow.GetBlurRadius(), -1000000000);
    shadow.SetSoftness(std::nanf(""));
    EXPECT_EQ(shadow.GetBlurRadius(), 0);
}

TEST(FZShadowTest, RecordRoundTripsAndShortReadIsAnError)
{
    FZShadowEx shadow;
    shadow.SetType(1);
    shadow.SetMode(2);
    shadow.SetDensity(0.6f);
    shadow.SetSoftness(0.25f);
    const float colour[3] = {0.1f, 0.2f, 0.3f};
    shadow.SetColor(colour);
    std::vector<uint8_t> bytes;
    FByteWriter w(bytes);
    ASSERT_EQ(shadow.Write(w), 0);
    ASSERT_EQ(bytes.size(), static_cast<size_t>(FZShadowEx::kRecordSize));
    FZShadowEx back;
    FByteReader r(bytes);
    ASSERT_EQ(back.Read(r, 10), 0);
    EXPECT_EQ(back.GetType(), 1);
    EXPECT_EQ(back.GetMode(), 2);
    EXPECT_EQ(back.GetDensity(), 0.6f);
    float c[3];
    back.GetColor(c);
    EXPECT_EQ(c[2], 0.3f);

    FZShadowEx fresh;
    FByteReader shortReader(bytes.data(), 27);
    EXPECT_EQ(fresh.Read(shortReader, 10), -6);
    // The record holds type 1 and density 0.6, so the defaults seen here show that the failed read
    // stored neither.
    EXPECT_EQ(fresh.GetType(), 0);
    EXPECT_FLOAT_EQ(fresh.GetDensity(), 0.3f);
}

TEST(FZViewpointTest, DirectionFollowsEveryEyeAndTargetChange)
{
    FZViewpoint view;
    FPackedNormal d;
    view.GetDirection(d);
    EXPECT_EQ(d.z, -30000);
    EXPECT_EQ(d.x, 0);
    view.SetEye(0, 0, 0);
    view.SetTarget(3, 4, 0);
    view.GetDirection(d);
    // The direction runs from eye to target: (3, 4, 0) has length 5, so 0.6 and 0.8 scale to 18000
    // and 24000.
    EXPECT_EQ(d.x, 18000);
    EXPECT_EQ(d.y, 24000);
    EXPECT_EQ(d.z, 0);
    // Eye on the target: a zero vector packs as straight up.
    view.SetTarget(0, 0, 0);
    view.GetDirection(d);
    EXPECT_EQ(d.z, 30000);
    const float p[3] = {0, -2, 0};
    // Measured from the eye, still at the origin, to the given point; the target plays no part.
    view.GetDirectionTo(p, d);
    EXPECT_EQ(d.y, -30000);
    float ex, ey, ez;
    view.GetEye(ex, ey, ez);
    EXPECT_EQ(ez, 0.0f);

    std::vector<uint8_t> bytes;
    FByteWriter w(bytes);
    view.SetEye(360, 240, 1200);
    view.SetTarget(360, 240, 0);
    ASSERT_EQ(view.Write(w), 0);
    ASSERT_EQ(bytes.size(), static_cast<size_t>(FZViewpoint::kRecordSize));
    FZViewpoint back;
    FByteReader r(bytes);
    ASSERT_EQ(back.Read(r), 0);
    back.GetEye(ex, ey, ez);
    EXPECT_EQ(ez, 1200.0f);
    back.GetDirection(d);
    EXPECT_EQ(d.z, -30000);
}

TEST(FZEdgeLightTest, Defaults)
{
    FZEdgeLight edge;
    EXPECT_EQ(edge.GetIntensity(), 0.0f);
    EXPECT_EQ(edge.GetHeight(), 100.0f);
    int a, b;
    edge.GetSteps(a, b);
    EXPECT_EQ(a, 5);
    EXPECT_EQ(b, 5);
    edge.SetSteps(0, -1);  // not clamped
    edge.GetSteps(a, b);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, -1);
}

TEST(FZBackgroundTest, RayColoursByType)
{
    FZBackground bg;
    // Equals the sky colour a new background already has. It is never passed to bg and serves only
    // to work out the expected values.
    const float sky[3] = {0.2f, 0.6f, 1.0f};
    FZRay up{0, 0, 0, FPackedNormal{0, 0, 30000}, 0.5f};
    FZRay down{0, 0, 0, FPackedNormal{0, 0, -30000}, 0.5f};
    float out[3];
    bg.ColorForRay(up, out);  // type 1: sky above, ground below
    // The ray's last value scales the colour: sky blue 1.0 * 0.5 = 0.5.
    EXPECT_FLOAT_EQ(out[2], 0.5f);
    bg.ColorForRay(down, out);
    EXPECT_EQ(out[2], 0.0f);

    // Type 2 blends ground into sky by the ray's elevation e, as e * sky + (1 - e) * ground. A
    // horizontal ray has e = 0 and returns pure ground.
    bg.SetType(2);
    const float ground[3] = {1.0f, 0.0f, 0.0f};
    bg.SetGroundColor(ground);
    FZRay straightUp{0, 0, 0, FPackedNormal{0, 0, 30000}, 1.0f};
    bg.ColorForRay(straightUp, out);
    // The engine's pi makes the elevation slightly below 1.
    const float e = 0.999947f;
    // Red comes to 0.999947 * 0.2 + 0.000053 * 1.0, about 0.200042. The tolerance is far smaller
    // than the 0.000042 that separates this from plain sky, so the small ground share is really
    // tested.
    EXPECT_NEAR(out[0], e * sky[0] + (1 - e) * 1.0f, 2e-6f);
    EXPECT_NEAR(out[2], e * sky[2], 2e-6f);
    FZRay horizontal{0, 0, 0, FPackedNormal{30000, 0, 0}, 1.0f};
    bg.ColorForRay(horizontal, out);
    EXPECT_EQ(out[0], 1.0f);
    EXPECT_EQ(out[1], 0.0f);

    bg.SetType(0);
    bg.ColorForRay(up, out);
    // Type 0 gives black even for the upward ray that returned sky under type 1.
    EXPECT_EQ(out[0] + out[1] + out[2], 0.0f);

    // Added per channel to the starting sky: 0.2 + 0.5 = 0.7, 0.6 + 0.5 = 1.1 capped at 1, and 1.0
    // - 2.0 = -1.
    const float add[3] = {0.5f, 0.5f, -2.0f};
    bg.AddSkyColor(add);
    float s[3];
    bg.GetSkyColor(s);
    EXPECT_FLOAT_EQ(s[0], 0.7f);
    EXPECT_EQ(s[1], 1.0f);
    EXPECT_FLOAT_EQ(s[2], -1.0f);  // no lower bound
}

}  // namespace
