#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "AllocationProbe.h"
#include "CountedRows.h"
#include "FMatrix2D.h"
#include "FMetaballField.h"
#include "FRect.h"
#include "FZEffectMotionBlur.h"
#include "FZPart.h"
#include "FZStraightSmear.h"
#include "HookTurns.h"
#include "RenderTeam.h"
#include "StampTestKit.h"
#include "WorkBudget.h"

namespace {

// A canvas with the covered box (inclusive) filled at the given height, coloured by position.
void MakeBox(FZPart& part, int w, int h, const FRect& box, float height)
{
    ASSERT_EQ(part.Create(0, 0, w, h, 0.0f), 0);
    for (int y = box.top; y <= box.bottom; ++y)
        for (int x = box.left; x <= box.right; ++x) {
            part.GetRateRows()[y][x] = 255;
            part.GetZRows()[y][x] = height;
            const uchar rgb[3] = {static_cast<uchar>(10 * x), static_cast<uchar>(10 * y), 99};
            std::memcpy(part.GetColorRows()[y] + 3 * x, rgb, 3);
        }
}

struct Snapshot {
    std::vector<uchar> rates;
    std::vector<float> heights;
    std::vector<uchar> colours;
    bool operator==(const Snapshot& o) const
    {
        return rates == o.rates && colours == o.colours && heights.size() == o.heights.size() &&
               std::memcmp(heights.data(), o.heights.data(), heights.size() * sizeof(float)) == 0;
    }
};

Snapshot Take(const FZPart& part)
{
    int w, h;
    part.GetSize(w, h);
    Snapshot s;
    for (int y = 0; y < h; ++y) {
        s.rates.insert(s.rates.end(), part.GetRateRows()[y], part.GetRateRows()[y] + w);
        s.heights.insert(s.heights.end(), part.GetZRows()[y], part.GetZRows()[y] + w);
        s.colours.insert(s.colours.end(), part.GetColorRows()[y], part.GetColorRows()[y] + 3 * w);
    }
    return s;
}

// An ellipse about (cx, cy) with a soft rim, heights and colours that change across it, so that
// every fraction of a moved copy shows in the bytes.
void MakeShape(FZPart& part, int w, int h, float cx, float cy, float rx, float ry)
{
    ASSERT_EQ(part.Create(0, 0, w, h, 0.0f), 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float u = (x + 0.5f - cx) / rx, v = (y + 0.5f - cy) / ry;
            const float d = std::sqrt(u * u + v * v);
            if (d > 1.0f) continue;
            part.GetRateRows()[y][x] = d > 0.8f ? static_cast<uchar>(255 * (1.0f - d) * 5) : 255;
            part.GetZRows()[y][x] = 3.0f + 2.0f * u - v * v;
            const uchar rgb[3] = {static_cast<uchar>(7 * x), static_cast<uchar>(5 * y),
                                  static_cast<uchar>(3 * (x + y))};
            std::memcpy(part.GetColorRows()[y] + 3 * x, rgb, 3);
        }
}

struct Straight {
    float length, direction, endHeight, fade, step;
    int smoothing;
    uint64_t digest;  // of the bytes the stack over the whole canvas left
};

// The bytes of straight smears, held from when every copy was resampled and laid over the whole
// canvas: copies that touch only the box they cover leave the same ones, also where the copies
// run off the canvas.
const Straight kStraight[] = {
    {1.0f, 315.0f, 1.0f, 0.0f, 1.0f, 0, 0xbf6e3e6467207e63ull},
    {0.6f, 100.0f, 0.3f, 0.7f, 0.5f, 0, 0xbe3e8ebe2bf792b2ull},
    {2.0f, -30.0f, 0.5f, 0.2f, 3.0f, 2, 0x1eec2a089e176859ull},
    {1.0f, 180.0f, 2.0f, 1.0f, 1.0f, 1, 0x43fe3198054b66d0ull},
    {0.37f, 0.0f, 1.0f, 0.5f, 0.7f, 0, 0x62a3608992663ab9ull},
    {1.5f, 45.5f, 0.0f, 0.0f, 1.3f, 0, 0x8eb893c1d0dfaffdull},
    {3.0f, 270.0f, 1.0f, 0.5f, 1.0f, 0, 0x02fa15c515b727ceull},
    {2.5f, 200.0f, 0.7f, 0.9f, 0.5f, 0, 0xb4708a3386e4beeaull},
};

TEST(FZEffectMotionBlurTest, StraightSmearsKeepTheirBytes)
{
    for (const Straight& c : kStraight) {
        SCOPED_TRACE(c.direction);
        FZPart part;
        MakeShape(part, 96, 80, 41.3f, 37.0f, 19.0f, 13.5f);
        FZEffectMotionBlur effect;
        effect.SetDirectional(c.length, c.direction, c.endHeight, c.fade);
        effect.SetStep(c.step);
        effect.SetSmoothing(c.smoothing);
        ASSERT_EQ(effect.Apply(part), 0);
        EXPECT_EQ(stamptest::Digest(stamptest::Take(part)), c.digest);
    }
}

TEST(FZEffectMotionBlurTest, DefaultsAndSetterClamps)
{
    FZEffectMotionBlur effect;
    EXPECT_EQ(effect.type, 0);
    EXPECT_EQ(effect.length, 1.0f);
    EXPECT_EQ(effect.direction, 315.0f);
    EXPECT_EQ(effect.angle, 30.0f);
    EXPECT_EQ(effect.endHeight, 1.0f);
    EXPECT_EQ(effect.fade, 0.0f);
    EXPECT_EQ(effect.step, 1.0f);
    EXPECT_EQ(effect.smoothing, 0);

    effect.SetStep(0.1f);
    EXPECT_EQ(effect.step, 0.5f);
    effect.SetStep(std::nanf(""));
    EXPECT_EQ(effect.step, 0.5f);
    effect.SetStep(3.0f);
    EXPECT_EQ(effect.step, 3.0f);
    effect.SetSmoothing(-3);
    EXPECT_EQ(effect.smoothing, 0);
    effect.SetSmoothing(4);
    EXPECT_EQ(effect.smoothing, 4);

    effect.SetRotational(-45.0f, -1.0f, 2.0f);
    EXPECT_EQ(effect.type, 1);
    EXPECT_EQ(effect.angle, -45.0f);
    EXPECT_EQ(effect.endHeight, 0.0f);
    EXPECT_EQ(effect.fade, 1.0f);
    EXPECT_EQ(effect.length, 1.0f);  // untouched by the rotational setter

    effect.SetDirectional(-2.0f, 1000.0f, 3.5f, -0.5f);
    EXPECT_EQ(effect.type, 0);
    EXPECT_EQ(effect.length, 0.0f);
    EXPECT_EQ(effect.direction, 1000.0f);  // not limited
    EXPECT_EQ(effect.endHeight, 3.5f);     // not limited above
    EXPECT_EQ(effect.fade, 0.0f);
    EXPECT_EQ(effect.angle, -45.0f);  // untouched by the directional setter
    effect.SetDirectional(1.0f, 0.0f, 1.0f, 2.0f);
    EXPECT_EQ(effect.fade, 1.0f);
}

// The covered box 20 x 20 at (10, 10) with the defaults: direction 315 with the engine's pi,
// the ray from (20, 20) meets x = 30 first.
TEST(FZEffectMotionBlurTest, OffsetAndAffectedRectangleOfTheDefaultRecord)
{
    FZPart part;
    MakeBox(part, 40, 40, FRect{10, 10, 29, 29}, 5.0f);
    FZEffectMotionBlur effect;
    float dx = 0.0f, dy = 0.0f;
    ASSERT_EQ(effect.GetOffset(part, dx, dy), 1);
    EXPECT_NEAR(dx, 10.0f, 2e-4f);
    EXPECT_NEAR(dy, -9.994f, 5e-4f);
    const float u = static_cast<float>(std::cos(315.0 * 3.141759 / 180.0));
    const float v = static_cast<float>(std::sin(315.0 * 3.141759 / 180.0));
    EXPECT_NEAR(u, 0.70731f, 1e-5f);
    EXPECT_NEAR(v, -0.70690f, 1e-5f);
    EXPECT_NEAR(dx / u, 14.138f, 1e-3f);

    FRect out{0, 0, 0, 0};
    ASSERT_EQ(effect.GetAffectedRect(part, out), 1);
    EXPECT_EQ(out.left, 9);
    EXPECT_EQ(out.top, -1);
    EXPECT_EQ(out.right, 41);
    EXPECT_EQ(out.bottom, 30);
}

TEST(FZEffectMotionBlurTest, RotationalStepAngleAndCopies)
{
    FZPart part;
    MakeBox(part, 40, 40, FRect{10, 10, 29, 29}, 5.0f);
    FZEffectMotionBlur effect;
    effect.SetRotational(30.0f, 0.5f, 0.25f);
    const float s = effect.GetStepAngle(part);
    EXPECT_NEAR(s, 4.2644f, 1e-4f);
    EXPECT_NEAR(30.0f / s, 7.035f, 1e-3f);

    // 8 copies turned by 30, 26.25, ..., 3.75 degrees, stacked under the part.
    FZPart expected = part;
    FZPart original = part;
    FZPart copy = part;
    expected.ClearAll();
    for (int k = 0; k < 8; ++k) {
        copy = original;
        copy.GetImage().ScaleRateAndZ((k * 0.75f + 8 * 0.25f) / 8.0f, (k * 0.5f + 8 * 0.5f) / 8.0f);
        FMatrix2D m;
        copy.BuildCentredTransform((8 - k) * 30.0f / 8.0f, 1.0f, 1.0f, m);
        ASSERT_EQ(copy.ResampleByMatrix(m, 1.0f, 2), 0);
        expected.BlendWith(copy, 0, 0, 1);
    }
    expected.BlendWith(original, 0, 0, 1);
    ASSERT_EQ(effect.Apply(part), 0);
    EXPECT_TRUE(Take(part) == Take(expected));
}

// A turn whose step asks for many copies: the reported rectangle holds every copy's corners,
// turned one by one here, and lies within two pixels of them; a step that asks for some two
// thousand million copies of a full circle is reported as soon.
TEST(FZEffectMotionBlurTest, ARectangleOfManyTurnedCopiesHoldsThemAllAndNoMore)
{
    struct Case {
        float angle, step;
        int64_t copies;  // turned here; 0: as many as the step asks for
    };
    const Case cases[] = {
        {30.0f, 0.004f, 0}, {-250.0f, 0.01f, 0}, {360.0f, 1e-6f, 200000}, {1000.0f, 1e-6f, 200000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.angle << " by " << c.step);
        FZPart part;
        MakeBox(part, 40, 40, FRect{10, 12, 29, 23}, 5.0f);
        FZEffectMotionBlur effect;
        effect.SetRotational(c.angle, 0.5f, 0.25f);
        // Finer than the setter's least step, as a far larger part's rim asks for at the least.
        effect.step = c.step;
        FRect reported;
        ASSERT_EQ(effect.GetAffectedRect(part, reported), 1);

        int64_t n = c.copies;
        if (n == 0) {
            const double turns = std::fabs(c.angle / effect.GetStepAngle(part));
            n = static_cast<int64_t>(std::ceil(turns));
            ASSERT_GT(n, 1024);
        }
        const float swept =
            c.copies ? std::copysign(std::min(std::fabs(c.angle), 360.0f), c.angle) : c.angle;
        const float cx = 20.0f, cy = 18.0f;
        const float xs[4] = {10.0f, 30.0f, 30.0f, 10.0f}, ys[4] = {12.0f, 12.0f, 24.0f, 24.0f};
        float minX = 10.0f, minY = 12.0f, maxX = 30.0f, maxY = 24.0f;
        for (int k = 0; k < 4; ++k)
            for (int64_t i = 1; i <= n; ++i) {
                FMatrix2D m;
                m.Translate(-cx, -cy);
                m.Rotate(static_cast<float>(static_cast<double>(i) * swept / n));
                m.Translate(cx, cy);
                float tx, ty;
                m.Transform(xs[k], ys[k], &tx, &ty);
                minX = std::min(minX, tx);
                maxX = std::max(maxX, tx);
                minY = std::min(minY, ty);
                maxY = std::max(maxY, ty);
            }
        // Each edge half a pixel out and truncated, then one pixel round.
        const FRect turned{static_cast<int>(minX - 0.5f) - 1, static_cast<int>(minY - 0.5f) - 1,
                           static_cast<int>(maxX + 0.5f) + 1, static_cast<int>(maxY + 0.5f) + 1};
        EXPECT_LE(reported.left, turned.left);
        EXPECT_LE(reported.top, turned.top);
        EXPECT_GE(reported.right, turned.right);
        EXPECT_GE(reported.bottom, turned.bottom);
        EXPECT_GE(reported.left, turned.left - 2);
        EXPECT_GE(reported.top, turned.top - 2);
        EXPECT_LE(reported.right, turned.right + 2);
        EXPECT_LE(reported.bottom, turned.bottom + 2);
    }
}

// A bar 1200 pixels wide and two high turned by 30 degrees at a step of 5 pixels. Its farthest
// pixel centres lie R = 599.5 (and a little) from the middle of its box; a turn of 5 / R radians
// moves them 5 pixels along their arc, so 30 degrees take n = ceil((30 / 180 x pi) x R / 5) = 63
// copies, each turned 30 / n degrees past the next, the part itself on top unturned. Along a
// circle near the bar's ends the n + 1 spokes cross it that far apart: at the rim, never more than
// the step. The canvas holds the bar and the side one of its ends turns into; the end turned off
// the canvas is cut off there.
TEST(FZEffectMotionBlurTest, TheTurnedCopiesOfALargePartLieOneStepApartAtItsRim)
{
    constexpr int kWidth = 1210, kHeight = 340;
    const FRect bar{5, 4, 1204, 5};
    FZPart part;
    MakeBox(part, kWidth, kHeight, bar, 2.0f);
    FZEffectMotionBlur effect;
    effect.SetRotational(30.0f, 1.0f, 1.0f);
    effect.SetStep(5.0f);
    ASSERT_EQ(effect.Apply(part), 0);

    const double pi = std::acos(-1.0);
    const double cx = (bar.left + bar.right + 1) * 0.5, cy = (bar.top + bar.bottom + 1) * 0.5;
    const double rim = std::hypot(599.5, 0.5), step = 5.0, turn = 30.0 * pi / 180.0;
    const int copies = static_cast<int>(std::ceil(turn * rim / step));
    ASSERT_EQ(copies, 63);

    // The circle 5 pixels inside the bar's ends, walked in steps of a fiftieth of a pixel from a
    // little before one end's place to a little past the turn either way; each run of covered
    // pixels is a spoke, found at the mean of its angles (from that end's place) weighed by
    // their coverage.
    const double radius = 595.0, walk = 32.0 * pi / 180.0, dt = 0.02 / radius;
    auto spokesAround = [&](double end) {
        std::vector<double> spokes;
        double weight = 0.0, sum = 0.0;
        for (double t = -walk; t <= walk; t += dt) {
            const int x = static_cast<int>(std::floor(cx + radius * std::cos(end + t)));
            const int y = static_cast<int>(std::floor(cy + radius * std::sin(end + t)));
            const bool inside = x >= 0 && x < kWidth && y >= 0 && y < kHeight;
            const int rate = inside ? part.GetRateRows()[y][x] : 0;
            if (rate > 0) {
                weight += rate;
                sum += rate * t;
            } else if (weight > 0.0) {
                spokes.push_back(sum / weight);
                weight = sum = 0.0;
            }
        }
        return spokes;
    };
    const std::vector<double> right = spokesAround(0.0), left = spokesAround(pi);
    const std::vector<double>& spokes = right.size() >= left.size() ? right : left;
    ASSERT_EQ(spokes.size(), static_cast<size_t>(copies + 1));
    // The part itself at its end's place, the farthest copy the whole turn away, to one side or
    // the other.
    const double first = spokes.front(), last = spokes.back();
    const double far = std::fabs(first) < std::fabs(last) ? last : first;
    const double near = std::fabs(first) < std::fabs(last) ? first : last;
    EXPECT_NEAR(near * radius, 0.0, 0.5);
    EXPECT_NEAR(std::fabs(far) * radius, turn * radius, 1.0);
    // Each gap at the rim: the turn shared by the copies, a little less than the step; the
    // spokes' pixels place each to within a pixel.
    const double gap = turn / copies * rim;
    EXPECT_LE(gap, step);
    for (size_t i = 1; i < spokes.size(); ++i)
        EXPECT_NEAR((spokes[i] - spokes[i - 1]) * rim, gap, 1.0)
            << "between spokes " << i - 1 << " and " << i;
}

// A single pixel of height 1 smeared along x with endHeight 0 and fade 1: copy F of n has
// height F / n, so the highest trail pixel tells the copy count.
TEST(FZEffectMotionBlurTest, CopyCountRoundsUpFractionsFromOneHundredth)
{
    struct Case {
        float ratio;
        int copies;
    };
    const Case cases[] = {{2.005f, 2}, {2.5f, 3}, {2.004f, 2}, {1.0f, 1}, {4.2f, 5}};
    for (const Case& c : cases) {
        FZPart part;
        MakeBox(part, 30, 5, FRect{2, 2, 2, 2}, 1.0f);
        FZEffectMotionBlur effect;
        ASSERT_EQ(effect.Directional(part, c.ratio * 2.0f, 0.0f, 0.0f, 1.0f, 2.0f, 0), 0);
        float highest = 0.0f;
        int covered = 0;
        for (int x = 3; x < 30; ++x) {
            if (!part.GetRateRows()[2][x]) continue;
            ++covered;
            highest = std::max(highest, part.GetZRows()[2][x]);
        }
        EXPECT_NEAR(highest, (c.copies - 1) / static_cast<float>(c.copies), 1e-5f) << c.ratio;
        EXPECT_GT(covered, 0) << c.ratio;
        EXPECT_EQ(part.GetZRows()[2][2], 1.0f);  // the part itself on top
    }
}

TEST(FZEffectMotionBlurTest, TooShortADisplacementChangesNothing)
{
    FZPart part;
    MakeBox(part, 30, 30, FRect{5, 5, 20, 18}, 2.0f);
    const Snapshot before = Take(part);
    FZEffectMotionBlur effect;
    EXPECT_EQ(effect.Directional(part, 0.009f, 0.0f, 1.0f, 0.0f, 1.0f, 2), 0);
    EXPECT_TRUE(Take(part) == before);
    effect.SetDirectional(0.0f, 45.0f, 1.0f, 0.0f);
    EXPECT_EQ(effect.Apply(part), 0);
    EXPECT_TRUE(Take(part) == before);
}

// Angle 0 gives one unturned copy; with fade 0 it has no coverage, so the result is the part on
// its covered pixels and empty elsewhere.
TEST(FZEffectMotionBlurTest, RotationByZeroGivesThePartBack)
{
    FZPart part;
    MakeBox(part, 24, 24, FRect{4, 6, 17, 15}, 3.0f);
    part.GetZRows()[0][0] = 9.0f;  // an uncovered pixel's stale height
    const Snapshot before = Take(part);
    FZEffectMotionBlur effect;
    effect.SetRotational(0.0f, 1.0f, 0.0f);
    ASSERT_EQ(effect.Apply(part), 0);
    const Snapshot after = Take(part);
    EXPECT_EQ(after.rates, before.rates);
    for (size_t i = 0; i < before.rates.size(); ++i) {
        if (before.rates[i]) {
            EXPECT_EQ(after.heights[i], before.heights[i]);
            EXPECT_EQ(0, std::memcmp(&after.colours[3 * i], &before.colours[3 * i], 3));
        } else {
            EXPECT_EQ(after.heights[i], 0.0f);
            EXPECT_EQ(after.colours[3 * i], 0);
        }
    }
}

// Whatever the settings, the result stays inside the rectangle reported beforehand.
TEST(FZEffectMotionBlurTest, ResultStaysInsideTheAffectedRectangle)
{
    struct Case {
        int type;
        float length, direction, angle, step;
    };
    const Case cases[] = {{0, 1.0f, 315.0f, 0.0f, 1.0f}, {0, 0.6f, 100.0f, 0.0f, 0.5f},
                          {0, 2.0f, -30.0f, 0.0f, 3.0f}, {1, 0.0f, 0.0f, 30.0f, 1.0f},
                          {1, 0.0f, 0.0f, -75.0f, 2.0f}, {1, 0.0f, 0.0f, 200.0f, 4.0f}};
    for (const Case& c : cases) {
        FZPart part;
        MakeBox(part, 90, 90, FRect{35, 38, 54, 49}, 4.0f);
        FZEffectMotionBlur effect;
        if (c.type == 0)
            effect.SetDirectional(c.length, c.direction, 0.5f, 0.2f);
        else
            effect.SetRotational(c.angle, 0.5f, 0.2f);
        effect.SetStep(c.step);
        FRect affected;
        ASSERT_EQ(effect.GetAffectedRect(part, affected), 1);
        ASSERT_EQ(effect.Apply(part), 0);
        FRect result;
        ASSERT_EQ(part.GetImage().GetBoundingRect(result), 1);
        EXPECT_GE(result.left, affected.left) << c.type << " " << c.angle << c.direction;
        EXPECT_GE(result.top, affected.top);
        EXPECT_LE(result.right, affected.right);
        EXPECT_LE(result.bottom, affected.bottom);
        EXPECT_GT((result.right - result.left) * (result.bottom - result.top), 19 * 11);
    }
}

TEST(FZEffectMotionBlurTest, NothingCoveredIsReported)
{
    FZPart part;
    ASSERT_EQ(part.Create(0, 0, 10, 10, 0.0f), 0);
    FZEffectMotionBlur effect;
    EXPECT_EQ(effect.Apply(part), -11);
    FRect out{1, 2, 3, 4};
    EXPECT_EQ(effect.GetAffectedRect(part, out), 0);
    EXPECT_EQ(out.left, 1);
    EXPECT_EQ(out.bottom, 4);
    float dx = 7.0f, dy = 8.0f;
    EXPECT_EQ(effect.GetOffset(part, dx, dy), 0);
    EXPECT_EQ(dx, 7.0f);
    EXPECT_EQ(dy, 8.0f);
    EXPECT_EQ(effect.GetStepAngle(part), 0.0f);
    effect.SetRotational(30.0f, 1.0f, 0.0f);
    EXPECT_EQ(effect.Apply(part), -11);
}

// Lengths and angles are unbounded in the record: values that are not numbers, or that ask for
// more copies than can be counted, are refused before anything changes; a long smear that leaves
// the canvas is still computed.
TEST(FZEffectMotionBlurTest, UnusableSettingsAreRefused)
{
    FZPart part;
    MakeBox(part, 30, 30, FRect{10, 10, 19, 19}, 2.0f);
    const Snapshot before = Take(part);
    const float nan = std::nanf(""), inf = std::numeric_limits<float>::infinity();
    struct Case {
        int type;
        float length, direction, angle;
    };
    const Case cases[] = {{0, nan, 0.0f, 0.0f},   {0, inf, 0.0f, 0.0f}, {0, 1.0f, inf, 0.0f},
                          {0, 1e30f, 0.0f, 0.0f}, {1, 0.0f, 0.0f, nan}, {1, 0.0f, 0.0f, 1e30f},
                          {5, 1.0f, 0.0f, 0.0f}};
    for (const Case& c : cases) {
        FZEffectMotionBlur effect;
        effect.type = c.type;
        effect.length = c.length;
        effect.direction = c.direction;
        effect.angle = c.angle;
        EXPECT_EQ(effect.Apply(part), -4) << c.type << " " << c.length << " " << c.angle;
        EXPECT_TRUE(Take(part) == before);
        FRect out;
        if (effect.GetAffectedRect(part, out)) {
            EXPECT_LE(out.left, out.right);
        }
    }
    FZEffectMotionBlur far;
    far.SetDirectional(1e5f, 0.0f, 1.0f, 0.0f);
    EXPECT_EQ(far.Apply(part), 0);
    EXPECT_GT(part.GetRateRows()[12][25], 200);  // the near copies still smear the part
}

TEST(FZEffectMotionBlurTest, WorkBeyondTheBudgetIsRefused)
{
    FZPart part;
    MakeBox(part, 300, 200, FRect{20, 20, 279, 179}, 2.0f);
    const Snapshot before = Take(part);
    const uint64_t previous = FMetaballField::SetMemoryBudget(1 << 20);
    FZEffectMotionBlur directional;
    FZEffectMotionBlur rotational;
    rotational.SetRotational(30.0f, 1.0f, 0.0f);
    const int a = directional.Apply(part);
    const int b = rotational.Apply(part);
    FMetaballField::SetMemoryBudget(previous);
    EXPECT_EQ(a, -2);
    EXPECT_EQ(b, -2);
    EXPECT_TRUE(Take(part) == before);
}

}  // namespace

namespace {

// The work of a straight smear of the same part on a small and on a large canvas: the copies are
// built over the box they cover, so the larger canvas adds only the passes over the whole of it
// (clearing it for the stack and laying the part back on top), not a resample per copy. Twice
// the copies add the same work on either canvas.
TEST(FZEffectMotionBlurTest, StraightCopiesWorkOverTheirBoxNotTheCanvas)
{
    const FRect box{40, 30, 99, 69};  // 60 x 40
    // Weighed as one processor's work: the shares of three or six processors round apart, band
    // by band, and the sums of two canvases then differ by a unit or two.
    struct WeighedAsOne {
        int previous = SetWeighedProcessorsForTests(1);
        ~WeighedAsOne() { SetWeighedProcessorsForTests(previous); }
    } weighed;
    uint64_t work[2][2];
    const int sizes[2][2] = {{200, 150}, {900, 700}};
    for (int i = 0; i < 2; ++i)
        for (int k = 0; k < 2; ++k) {
            FZPart part;
            MakeBox(part, sizes[i][0], sizes[i][1], box, 2.0f);
            FZEffectMotionBlur effect;
            // Half the box's width to the right, a copy a pixel (30 copies) or half a pixel.
            effect.SetDirectional(1.0f, 0.0f, 1.0f, 0.5f);
            effect.SetStep(k == 0 ? 1.0f : 0.5f);
            ResetWorkCount();
            ASSERT_EQ(effect.Apply(part), 0);
            work[i][k] = GetWorkCount();
            EXPECT_GT(part.GetRateRows()[50][120], 0);  // the far end of the smear
        }
    const uint64_t thirtyCopies = work[0][1] - work[0][0];
    EXPECT_GT(thirtyCopies, 0u);
    EXPECT_EQ(work[1][1] - work[1][0], thirtyCopies);
    EXPECT_EQ(work[1][0] - work[0][0], work[1][1] - work[0][1]);
}

// The stack of a straight smear of a part wider than 1000 pixels, against the copies laid as the
// smear is defined: n = distance / step copies of the whole part, copy F moved by the offset less
// F / n of it, its heights and coverage scaled F / n of the way from the far end's factors to 1,
// each resampled over the whole canvas and laid over the stack, the part on top. A smear along
// a row moves nothing across rows, so each row of the result is that stack of the row alone.
// 2200 copies of this bar resample more than 16 Mi pixels: none of them may be left out.
TEST(FZEffectMotionBlurTest, AStraightSmearOfAWidePartStacksEveryCopyTheStepAsksFor)
{
    const int w = 2240, h = 5;
    FZPart part;
    ASSERT_EQ(part.Create(0, 0, w, h, 0.0f), 0);
    // A bar 1100 pixels wide and 3 high, its heights and colours changing along it and its ends
    // soft, so that every copy's place and factors show in the bytes.
    for (int y = 1; y <= 3; ++y)
        for (int x = 20; x < 1120; ++x) {
            part.GetRateRows()[y][x] = x < 24 || x > 1115 ? 100 : 255;
            part.GetZRows()[y][x] = 2.0f + 0.003f * static_cast<float>(x) + 0.25f * y;
            const uchar rgb[3] = {static_cast<uchar>(x % 251), static_cast<uchar>(40 * y),
                                  static_cast<uchar>((x / 7) % 256)};
            std::memcpy(part.GetColorRows()[y] + 3 * x, rgb, 3);
        }
    const FZPart source = part;
    // Toward 0 degrees from the box's centre the outline lies half the bar's width away: at
    // length 2 the farthest copy lies 1100 pixels to the right, at half a pixel a copy 2200.
    const float dx = 1100.0f;
    const int n = 2200;
    const float endHeight = 0.25f, fade = 0.5f;
    FZEffectMotionBlur effect;
    effect.SetDirectional(2.0f, 0.0f, endHeight, fade);
    effect.SetStep(0.5f);
    float offsetX = 0.0f, offsetY = 0.0f;
    ASSERT_EQ(effect.GetOffset(part, offsetX, offsetY), 1);
    ASSERT_EQ(offsetX, dx);
    ASSERT_EQ(offsetY, 0.0f);
    ASSERT_EQ(effect.Apply(part), 0);

    // The rows above and below the bar stay empty.
    for (int x = 0; x < w; ++x) {
        EXPECT_EQ(part.GetRateRows()[0][x], 0);
        EXPECT_EQ(part.GetRateRows()[h - 1][x], 0);
    }
    for (int y = 1; y < h - 1; ++y) {
        SCOPED_TRACE(y);
        FZPart row;
        ASSERT_EQ(row.Create(0, 0, w, 1, 0.0f), 0);
        std::memcpy(row.GetRateRows()[0], source.GetRateRows()[y], w);
        std::memcpy(row.GetZRows()[0], source.GetZRows()[y], sizeof(float) * w);
        std::memcpy(row.GetColorRows()[0], source.GetColorRows()[y], 3u * w);
        const FZPart q = row;
        FZPart r = row;
        FZPart stack = row;
        stack.ClearAll();
        const float nf = static_cast<float>(n);
        for (int f = 0; f < n; ++f) {
            const float F = static_cast<float>(f);
            ASSERT_EQ(r.ResampleScaled(q, dx - F * dx / nf, 0.0f, 1.0f,
                                       (F * (1.0f - endHeight) + nf * endHeight) / nf,
                                       (F * (1.0f - fade) + nf * fade) / nf),
                      0);
            stack.BlendWith(r, 0, 0, 1);
        }
        stack.BlendWith(q, 0, 0, 1);
        int differing = 0;
        for (int x = 0; x < w; ++x)
            differing += stack.GetRateRows()[0][x] != part.GetRateRows()[y][x] ||
                         stack.GetZRows()[0][x] != part.GetZRows()[y][x] ||
                         std::memcmp(stack.GetColorRows()[0] + 3 * x,
                                     part.GetColorRows()[y] + 3 * x, 3) != 0;
        EXPECT_EQ(differing, 0);
    }
    // The smear reaches the farthest copy's end.
    EXPECT_GT(part.GetRateRows()[2][2210], 0);
}

// A part too tall for one stretch of work has each copy made and laid a band of rows at a time:
// the stack is still that of the whole copies, resampled over the whole canvas and laid in turn,
// also where a diagonal copy's rows straddle two bands.
TEST(FZEffectMotionBlurTest, ATallPartsCopiesMadeInBandsAreTheWholeCopies)
{
    FZPart part;
    MakeShape(part, 1100, 820, 520.0f, 400.0f, 490.0f, 380.0f);
    const FZPart source = part;
    const float endHeight = 0.4f, fade = 0.6f;
    FZEffectMotionBlur effect;
    effect.SetDirectional(0.012f, 300.0f, endHeight, fade);
    effect.SetStep(2.0f);
    float dx = 0.0f, dy = 0.0f;
    ASSERT_EQ(effect.GetOffset(part, dx, dy), 1);
    ASSERT_EQ(effect.Apply(part), 0);

    // The copy count of the distance over the step: its whole part, one more from a hundredth.
    const double ratio =
        std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy) / 2.0;
    int n = static_cast<int>(ratio);
    if (ratio - n >= 0.01) ++n;
    ASSERT_GE(n, 2);
    FZPart stack = source, moved = source;
    stack.ClearAll();
    const float nf = static_cast<float>(n);
    for (int f = 0; f < n; ++f) {
        const float F = static_cast<float>(f);
        ASSERT_EQ(moved.ResampleScaled(source, dx - F * dx / nf, dy - F * dy / nf, 1.0f,
                                       (F * (1.0f - endHeight) + nf * endHeight) / nf,
                                       (F * (1.0f - fade) + nf * fade) / nf),
                  0);
        stack.BlendWith(moved, 0, 0, 1);
    }
    stack.BlendWith(source, 0, 0, 1);
    EXPECT_TRUE(Take(part) == Take(stack));
}

// Stopped at a count, as the user stops it, a smear stops at the stretch that passes it: the part
// as it was, the count past the stop by no more than a stretch (a copy, a turned copy, or clearing
// the canvas for the stack), a small share of the whole smear's some eighty or hundred copies. A
// stop the first count passes stops it before any copy.
TEST(FZEffectMotionBlurTest, ASmearStopsAtAStop)
{
    for (int type : {0, 1}) {
        auto make = [type](FZPart& part, FZEffectMotionBlur& effect) {
            MakeBox(part, 160, 120, FRect{50, 40, 89, 69}, 2.0f);
            if (type == 0)
                effect.SetDirectional(2.0f, 10.0f, 0.5f, 0.5f);
            else
                effect.SetRotational(120.0f, 0.5f, 0.5f);
            effect.SetStep(0.5f);
            effect.SetSmoothing(3);
        };
        uint64_t whole = 0;
        {
            FZPart part;
            FZEffectMotionBlur effect;
            make(part, effect);
            ResetWorkCount();
            ASSERT_EQ(effect.Apply(part), 0);
            whole = GetWorkCount();
        }
        for (uint64_t bound : {uint64_t(1), whole / 2}) {
            SCOPED_TRACE(testing::Message() << type << " " << bound);
            FZPart part;
            FZEffectMotionBlur effect;
            make(part, effect);
            const Snapshot before = Take(part);
            SetWorkStopForTests(bound);
            int rc;
            uint64_t work;
            {
                FBoundedWork held;
                rc = effect.Apply(part);
                work = GetWorkCount();
                EXPECT_TRUE(WorkStopped());
            }
            SetWorkStopForTests(0);
            EXPECT_EQ(rc, kWorkBoundCode);
            EXPECT_GT(work, bound);
            EXPECT_LE(work, bound + whole / 10);
            EXPECT_TRUE(Take(part) == before);
        }
    }
}

// A turn whose whole is past the bound is refused before anything is copied: the part as it was,
// nothing counted and no table of the part's size asked for. The effect's own weighing, the one a
// request asks before it keeps the part, says what Apply says at the least bound it takes and one
// below it, and weighs the canvas it is given.
TEST(FZEffectMotionBlurTest, ATurnPastTheBoundIsRefusedBeforeAnythingIsCopied)
{
    const int w = 160, h = 120;
    auto make = [](FZPart& part, FZEffectMotionBlur& effect) {
        MakeBox(part, w, h, FRect{50, 40, 89, 69}, 2.0f);
        effect.SetRotational(180.0f, 0.5f, 0.5f);
        effect.SetStep(1.0f);
    };
    FZPart part;
    FZEffectMotionBlur effect;
    make(part, effect);
    uint64_t whole = 0;
    {
        FZPart copy = part;
        ResetWorkCount();
        ASSERT_EQ(effect.Apply(copy), 0);
        whole = GetWorkCount();
    }
    const Snapshot before = Take(part);
    const uint64_t previous = GetWorkBound();
    // The least bound the weighing takes: below the whole that the run counted, copies and all.
    auto weighs = [&](uint64_t bound, long long width, long long height) {
        SetWorkBoundForTests(bound);
        FBoundedWork held;
        const bool within = effect.WeighWork(part, width, height);
        EXPECT_EQ(GetWorkCount(), 0u);
        EXPECT_EQ(WorkPastBound(), !within);
        return within;
    };
    uint64_t lo = 1, hi = whole;
    ASSERT_TRUE(weighs(hi, w, h));
    ASSERT_FALSE(weighs(lo, w, h));
    while (hi - lo > 1) {
        const uint64_t mid = lo + (hi - lo) / 2;
        (weighs(mid, w, h) ? hi : lo) = mid;
    }
    const uint64_t least = hi;
    EXPECT_GT(least, whole / 2) << "the turns are most of the work";
    // A canvas twice as wide weighs more.
    EXPECT_FALSE(weighs(least, 2 * w, h));

    for (uint64_t bound : {least - 1, least / 100}) {
        SCOPED_TRACE(bound);
        SetWorkBoundForTests(bound);
        AllocationProbe probe;
        int rc;
        uint64_t work;
        {
            FBoundedWork held;
            rc = effect.Apply(part);
            work = GetWorkCount();
        }
        EXPECT_EQ(rc, kWorkBoundCode);
        EXPECT_EQ(work, 0u);
        EXPECT_LT(probe.LargestRequest(), static_cast<size_t>(w) * h);
        EXPECT_TRUE(Take(part) == before);
    }
    SetWorkBoundForTests(least);
    {
        FZPart copy = part;
        FBoundedWork held;
        EXPECT_EQ(effect.Apply(copy), 0);
        EXPECT_FALSE(WorkPastBound());
    }
    SetWorkBoundForTests(previous);
}

}  // namespace

namespace {

// A part wider than a thousand pixels: a long ellipse with a soft rim, a hole and a notch, its
// heights and colours changing across it, on a canvas with room for the smear on every side.
void MakeWidePart(FZPart& part)
{
    const int w = 1260, h = 150;
    ASSERT_EQ(part.Create(0, 0, w, h, 0.0f), 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float u = (x + 0.5f - 630.0f) / 560.0f, v = (y + 0.5f - 74.0f) / 31.0f;
            const float d = std::sqrt(u * u + v * v);
            const float hx = (x + 0.5f - 400.0f) / 60.0f, hy = (y + 0.5f - 70.0f) / 12.0f;
            if (d > 1.0f || hx * hx + hy * hy < 1.0f || (x > 900 && x < 911)) continue;
            part.GetRateRows()[y][x] = d > 0.9f ? static_cast<uchar>(255 * (1.0f - d) * 10) : 255;
            part.GetZRows()[y][x] = 4.0f + 3.0f * u - 2.0f * v * v + 0.001f * x;
            const uchar rgb[3] = {static_cast<uchar>(x % 256), static_cast<uchar>(3 * y),
                                  static_cast<uchar>((x / 5 + y) % 256)};
            std::memcpy(part.GetColorRows()[y] + 3 * x, rgb, 3);
        }
}

// The stack as the smear is defined, copy after copy over the whole canvas: copy F of n is the
// part resampled at the offset less F / n of it with its factors F / n of the way to 1, laid over
// the stack; the stack smoothed; the part laid on top.
void StackCopies(FZPart& part, float dx, float dy, int n, float endHeight, float fade,
                 int smoothing)
{
    const FZPart source = part;
    FZPart moved = part, stack = part;
    // The resampling writes colours, also of a part without them.
    if (!moved.GetColorRows()) {
        ASSERT_EQ(moved.AllocateColorRows(), 0);
    }
    stack.ClearAll();
    const float nf = static_cast<float>(n);
    for (int f = 0; f < n; ++f) {
        const float F = static_cast<float>(f);
        ASSERT_EQ(moved.ResampleScaled(source, dx - F * dx / nf, dy - F * dy / nf, 1.0f,
                                       (F * (1.0f - endHeight) + nf * endHeight) / nf,
                                       (F * (1.0f - fade) + nf * fade) / nf),
                  0);
        stack.BlendWith(moved, 0, 0, 1);
    }
    if (smoothing > 0) {
        ASSERT_EQ(stack.GetImage().SmoothZ(smoothing), 0);
    }
    stack.BlendWith(source, 0, 0, 1);
    part.GetImage().Swap(stack.GetImage());
    if (part.GetColorRows())
        for (int y = 0; y < part.GetHeight(); ++y)
            std::memcpy(part.GetColorRows()[y], stack.GetColorRows()[y], 3u * part.GetWidth());
}

// The copy count of a distance over a step: its whole part, one more from a hundredth.
int CopiesOf(float dx, float dy, float step)
{
    const float d = static_cast<float>(
        std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy));
    const float ratio = d / step;
    int n = static_cast<int>(ratio);
    if (ratio - static_cast<float>(n) >= 0.01f) ++n;
    return n;
}

// Straight smears of a part wider than a thousand pixels in several directions, at several steps
// and lengths, some running off the canvas, hold the bytes of the copies laid one after the
// other over the whole canvas.
TEST(FZEffectMotionBlurTest, StraightSmearsOfAWidePartAreTheCopiesLaidInTurn)
{
    struct Case {
        float length, direction, endHeight, fade, step;
        int smoothing;
    };
    const Case cases[] = {
        {0.5f, 315.0f, 0.0f, 0.0f, 5.0f, 1},  // the page's defaults
        {0.04f, 0.0f, 1.0f, 0.0f, 2.0f, 0},   // along the rows
        {1.0f, 90.0f, 0.3f, 0.6f, 1.0f, 0},   // across them, a fraction off the axis
        {2.0f, 200.0f, 0.7f, 0.2f, 1.5f, 2},  // to the left, off the canvas
        {0.9f, 45.5f, 1.0f, 1.0f, 0.5f, 0},   // half a pixel apart
        {3.0f, 135.0f, 0.5f, 0.0f, 3.0f, 0},  // up and to the left, off the canvas
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.direction << " " << c.length << " " << c.step);
        FZPart part;
        MakeWidePart(part);
        FZPart expected = part;
        FZEffectMotionBlur effect;
        effect.SetDirectional(c.length, c.direction, c.endHeight, c.fade);
        effect.SetStep(c.step);
        effect.SetSmoothing(c.smoothing);
        float dx = 0.0f, dy = 0.0f;
        ASSERT_EQ(effect.GetOffset(part, dx, dy), 1);
        const int n = CopiesOf(dx, dy, c.step);
        ASSERT_GE(n, 2);
        ASSERT_LE(n, 200);
        ASSERT_EQ(effect.Apply(part), 0);
        StackCopies(expected, dx, dy, n, c.endHeight, c.fade, c.smoothing);
        EXPECT_TRUE(stamptest::Take(part) == stamptest::Take(expected));
    }
}

// The pixels a smear makes eight side by side and those it makes one at a time are the same
// bytes, also for a part without colours.
TEST(FZEffectMotionBlurTest, EightPixelsSideBySideAreTheOnesMadeOneAtATime)
{
    for (bool withColours : {true, false}) {
        SCOPED_TRACE(withColours);
        FZPart parts[2];
        for (bool one : {false, true}) {
            FZPart& part = parts[one ? 1 : 0];
            MakeWidePart(part);
            if (!withColours) part.FreeColorRows();
            FRect box;
            ASSERT_EQ(part.GetImage().GetBoundingRect(box), 1);
            FZStraightSmear smear(part, box);
            smear.SetOnePixelAtATime(one);
            ASSERT_EQ(smear.Place(61, 180.5f, -40.25f, 0.4f, 0.3f), 0);
            ASSERT_EQ(smear.Lay(), 0);
            ASSERT_EQ(smear.PutOnPart(), 0);
        }
        EXPECT_TRUE(stamptest::Take(parts[0]) == stamptest::Take(parts[1]));
        EXPECT_EQ(parts[0].GetColorRows() != nullptr, withColours);
        if (!withColours) {
            SCOPED_TRACE("against the copies laid in turn");
            FZPart expected;
            MakeWidePart(expected);
            StackCopies(expected, 180.5f, -40.25f, 61, 0.4f, 0.3f, 0);
            int w, h;
            expected.GetSize(w, h);
            int differing = 0;
            for (int y = 0; y < h; ++y) {
                differing += std::memcmp(expected.GetRateRows()[y], parts[0].GetRateRows()[y],
                                         w) != 0;
                differing += std::memcmp(expected.GetZRows()[y], parts[0].GetZRows()[y],
                                         sizeof(float) * w) != 0;
            }
            EXPECT_EQ(differing, 0);
        }
    }
}

// The work of a smear follows the pixels its copies cover, not the box they lie in: the copies
// of a thin ring count far less than those of the disc it bounds, and twice the copies count
// twice. (What a halving of the step adds is the work of as many copies as there were.)
TEST(FZEffectMotionBlurTest, ASmearCountsTheCoveredPixelsOfItsCopies)
{
    auto count = [](bool ring, float step) {
        FZPart part;
        EXPECT_EQ(part.Create(0, 0, 700, 700, 0.0f), 0);
        for (int y = 0; y < 700; ++y)
            for (int x = 0; x < 700; ++x) {
                const float dx = x + 0.5f - 350.0f, dy = y + 0.5f - 350.0f;
                const float d = std::sqrt(dx * dx + dy * dy);
                if (d > 200.0f || (ring && d < 197.0f)) continue;
                part.GetRateRows()[y][x] = 255;
                part.GetZRows()[y][x] = 1.0f;
            }
        FZEffectMotionBlur effect;
        effect.SetDirectional(0.5f, 30.0f, 1.0f, 0.0f);
        effect.SetStep(step);
        ResetWorkCount();
        EXPECT_EQ(effect.Apply(part), 0);
        return static_cast<double>(GetWorkCount());
    };
    const double discCopies = count(false, 2.0f) - count(false, 4.0f);
    const double ringCopies = count(true, 2.0f) - count(true, 4.0f);
    const double discTwice = count(false, 1.0f) - count(false, 2.0f);
    EXPECT_GT(ringCopies, 0.0);
    EXPECT_LT(ringCopies * 4.0, discCopies);
    EXPECT_NEAR(discTwice / discCopies, 2.0, 0.25);
}

// The planes a smear reads the part into are fresh memory, five floats a pixel of the box with
// colours: their pages are counted with the bands that write them, a nanosecond a byte for a
// table that large, and no band holds the program longer than one. The stack and the planes,
// gigabytes on a large sheet, go back with a turn after each table.
TEST(FZEffectMotionBlurTest, ASmearsTablesAreWrittenAndHandedBackBetweenTurns)
{
    FZPart part;
    const FRect box{20, 30, 1419, 1429};
    MakeBox(part, 1500, 1500, box, 2.0f);
    auto smear = std::make_unique<FZStraightSmear>(part, box);
    HookTurns turns;
    FBoundedWork scope(kNoWorkBound);
    turns.Start();
    ASSERT_EQ(smear->Place(9, 40.0f, 25.0f, 1.0f, 0.0f), 0);
    turns.Stop();
    EXPECT_GE(turns.Counted(), 20 * uint64_t(1400) * 1400);
    EXPECT_LE(turns.LongestStretch(), static_cast<uint64_t>(1.01 * kCountedBandNs));
    ASSERT_EQ(smear->Lay(), 0);
    ASSERT_EQ(smear->PutOnPart(), 0);
    turns.Start();
    smear.reset();
    turns.Stop();
    // The planes, the stack's colours and its coverage and heights.
    EXPECT_GE(turns.Turns(), 3);
    EXPECT_EQ(part.GetRateRows()[box.top][box.left], 255);
}

// A smear whose whole work is past the bound is refused at once, before any copy is laid: nothing
// of the smear is counted, the part as it was.
TEST(FZEffectMotionBlurTest, ASmearPastTheBoundIsRefusedAtOnce)
{
    FZPart part;
    MakeWidePart(part);
    FZEffectMotionBlur effect;
    effect.SetDirectional(1.0f, 10.0f, 0.5f, 0.5f);
    effect.SetStep(1.0f);
    uint64_t whole = 0;
    {
        FZPart copy = part;
        ResetWorkCount();
        ASSERT_EQ(effect.Apply(copy), 0);
        whole = GetWorkCount();
    }
    const stamptest::Snapshot before = stamptest::Take(part);
    const uint64_t bound = whole / 2;
    const uint64_t previous = SetWorkBoundForTests(bound);
    int rc;
    uint64_t work;
    {
        FBoundedWork held;
        rc = effect.Apply(part);
        work = GetWorkCount();
    }
    SetWorkBoundForTests(previous);
    EXPECT_EQ(rc, kWorkBoundCode);
    EXPECT_LE(work, bound);
    EXPECT_TRUE(stamptest::Take(part) == before);
}

}  // namespace
