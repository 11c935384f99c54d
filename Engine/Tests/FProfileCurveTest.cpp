/*
 * Exercises building a profile curve from segments or point arrays, then reading, moving and
 * clearing it. Segment describes one piece, BuildFromSegments turns a chain of pieces into points,
 * and Points flattens those so that whole curves can be compared. Refused input must return a
 * negative code and leave the earlier points alone: -11 for an empty or null input, -4 for a bad
 * segment and -2 for too many points.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "FProfileCurve.h"
#include "ReshapeTestKit.h"

namespace {

FProfileSegment Segment(int type, float x0, float y0, float x1, float y1, float step)
{
    // The values follow the field order of FProfileSegment, so reordering its float fields would
    // silently swap them. The last four stay zero unless a test sets the control points itself.
    return FProfileSegment{type, x0, y0, x1, y1, step, 0.0f, 0.0f, 0.0f, 0.0f};
}

// Point i ends up at index 2i for x and 2i + 1 for y.
std::vector<float> Points(const FProfileCurve& curve)
{
    std::vector<float> out;
    for (int i = 0; i < curve.GetCount(); ++i) {
        float x, y;
        curve.GetPoint(i, x, y);
        out.push_back(x);
        out.push_back(y);
    }
    return out;
}

}  // namespace

TEST(FProfileCurveTest, ConvexArcFromZeroRisesAlongTheQuarterCircle)
{
    FProfileCurve curve;
    const FProfileSegment arc = Segment(1, 0, 0, 10, 5, 1);
    ASSERT_EQ(curve.BuildFromSegments(1, &arc), 0);
    ASSERT_EQ(curve.GetCount(), 11);  // the start, nine inner points, the end
    for (int i = 1; i <= 9; ++i) {
        float x, y;
        curve.GetPoint(i, x, y);
        // m is the fraction of the width covered. A quarter circle has height sqrt(1 - (1 - m)²),
        // which equals sqrt((2 - m) * m); at i = 5 that is 5 * sqrt(0.75) = 4.3301.
        const float m = i / 10.0f;
        EXPECT_FLOAT_EQ(x, static_cast<float>(i));
        EXPECT_NEAR(y, 5.0f * std::sqrt((2.0f - m) * m), 1e-5f) << i;
    }
    float x, y;
    curve.GetPoint(5, x, y);
    EXPECT_NEAR(y, 4.3301f, 1e-4f);
    curve.GetPoint(10, x, y);
    // The end point must be exact, not merely close as the inner points are.
    EXPECT_EQ(x, 10.0f);
    EXPECT_EQ(y, 5.0f);
}

TEST(FProfileCurveTest, SegmentShapesAtTheirMiddle)
{
    // Each curved segment falls from 4 to 0 over 8 pixels; its middle point is at x = 4, where
    // m = 1 - 0.5 for a fall.
    struct Case {
        int type;
        float expected;
    };
    // The expected heights are about 3.4641, 0.5359 and 2: in the third the sine's argument
    // cancels to zero, leaving half of 4.
    const Case cases[] = {
        {1, 4.0f * std::sqrt(1.5f * 0.5f)},
        {2, 4.0f * (1.0f - std::sqrt(0.75f))},
        {3, 4.0f * (std::sin(0.5f * 3.141759f - 1.5708795f) * 0.5f + 0.5f)},
    };
    for (const Case& c : cases) {
        FProfileCurve curve;
        const FProfileSegment s = Segment(c.type, 0, 4, 8, 0, 1);
        ASSERT_EQ(curve.BuildFromSegments(1, &s), 0);
        // Eight pixels at step 1 give the start, seven inner points and the end, so index 4 is the
        // middle.
        ASSERT_EQ(curve.GetCount(), 9) << c.type;
        float x, y;
        curve.GetPoint(4, x, y);
        EXPECT_NEAR(y, c.expected, 1e-5f) << c.type;
    }
}

TEST(FProfileCurveTest, SegmentsChainAndBezierFollowsItsParameter)
{
    // Each part starts where the one before ends, and that joint is stored once. The line passes
    // step 0, which is fine for type 0 because it adds only its end point.
    FProfileSegment parts[3] = {Segment(0, 0, 0, 2, 0, 0), Segment(1, 2, 0, 4, 3, 1),
                                Segment(4, 4, 3, 8, 3, 0.25f)};
    parts[2].c1x = 5;
    parts[2].c1y = 5;
    parts[2].c2x = 7;
    parts[2].c2y = 1;
    FProfileCurve curve;
    ASSERT_EQ(curve.BuildFromSegments(3, parts), 0);
    // 1 start + (0 + 1) line + (1 + 1) arc + (3 + 1) wave.
    ASSERT_EQ(curve.GetCount(), 8);
    // Points 0 and 1 are the line, 2 and 3 the arc, 4 to 7 the wave, so the wave's middle is point
    // 5, at p[10] and p[11].
    const std::vector<float> p = Points(curve);
    EXPECT_EQ(p[2], 2.0f);  // the line's end
    EXPECT_EQ(p[4], 3.0f);  // the arc's inner point at x = 3
    // The wave's middle point (t = 0.5).
    EXPECT_FLOAT_EQ(p[10], (4 + 3 * 5 + 3 * 7 + 8) / 8.0f);
    // At t = 0.5 a cubic Bezier weighs its four points 1, 3, 3, 1 over 8, so x above is 48 / 8 = 6
    // and y here is 24 / 8 = 3.
    EXPECT_FLOAT_EQ(p[11], (3 + 3 * 5 + 3 * 1 + 3) / 8.0f);
    EXPECT_EQ(p[14], 8.0f);
    EXPECT_EQ(p[15], 3.0f);
}

TEST(FProfileCurveTest, BadSegmentsAreRefusedWithTheCurveUnchanged)
{
    FProfileCurve curve;
    const FProfileSegment good = Segment(0, 0, 1, 4, 2, 0);
    ASSERT_EQ(curve.BuildFromSegments(1, &good), 0);
    const std::vector<float> before = Points(curve);

    EXPECT_EQ(curve.BuildFromSegments(0, &good), -11);
    EXPECT_EQ(curve.BuildFromSegments(1, nullptr), -11);
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Covers zero, negative, NaN and infinite steps on the curved types, non-finite coordinates,
    // and the unknown type 7. The last entry is a line, whose zero step is valid, so its NaN
    // coordinate alone must cause the refusal.
    const FProfileSegment bad[] = {
        Segment(1, 0, 0, 10, 5, 0),    Segment(2, 0, 0, 10, 5, -1),  Segment(3, 0, 0, 10, 5, nan),
        Segment(4, 0, 0, 10, 5, 0),    Segment(4, 0, 0, 10, 5, inf), Segment(1, 0, 0, inf, 5, 1),
        Segment(7, 0, 0, 10, 5, 1),    Segment(0, nan, 0, 1, 1, 0),
    };
    for (const FProfileSegment& s : bad) {
        // The bad segment comes second, so a valid first one must not be enough for the chain to
        // be accepted.
        const FProfileSegment pair[2] = {good, s};
        EXPECT_EQ(curve.BuildFromSegments(2, pair), -4) << s.type << " " << s.step;
        EXPECT_EQ(Points(curve), before);
    }
}

TEST(FProfileCurveTest, PointCountBeyondTheWorkBudgetIsRefused)
{
    FProfileCurve curve;
    const FProfileSegment good = Segment(0, 0, 0, 4, 2, 0);
    ASSERT_EQ(curve.BuildFromSegments(1, &good), 0);
    reshapekit::BudgetGuard budget(1 << 16);
    // 100000 pixels at step 0.01 would need about ten million points, against a budget of 65536.
    const FProfileSegment fine = Segment(1, 0, 0, 100000, 5, 0.01f);
    EXPECT_EQ(curve.BuildFromSegments(1, &fine), -2);
    EXPECT_EQ(curve.GetCount(), 2);
}

TEST(FProfileCurveTest, ValueAtClampsAndInterpolates)
{
    FProfileCurve curve;
    EXPECT_EQ(curve.ValueAt(3.0f), 0.0f);  // empty
    // x = 3 appears twice and forms a vertical jump. At 3 exactly the first value, 6, wins, while
    // x = 4 interpolates from the second: (10 + 0) / 2 = 5. Outside 1 to 5 the nearest end value
    // holds.
    const float xs[] = {1, 3, 3, 5};
    const float ys[] = {2, 6, 10, 0};
    ASSERT_EQ(curve.SetPoints(4, xs, ys), 0);
    const struct {
        float x, y;
    } cases[] = {{-5, 2}, {1, 2}, {2, 4}, {3, 6}, {4, 5}, {5, 0}, {9, 0}};
    for (const auto& c : cases) EXPECT_FLOAT_EQ(curve.ValueAt(c.x), c.y) << c.x;
    EXPECT_EQ(curve.SetPoints(0, xs, ys), -11);
    EXPECT_EQ(curve.GetCount(), 4);
}

TEST(FProfileCurveTest, RangeTranslateNegateAndClear)
{
    FProfileCurve curve;
    float lo, hi;
    // An empty curve reports an inverted range, with lo above hi.
    curve.GetYRange(lo, hi);
    EXPECT_EQ(lo, 1e10f);
    EXPECT_EQ(hi, -1e10f);
    const float xs[] = {0, 1, 2};
    const float ys[] = {1, -3, 2};
    ASSERT_EQ(curve.SetPoints(3, xs, ys), 0);
    curve.GetYRange(lo, hi);
    EXPECT_EQ(lo, -3.0f);
    EXPECT_EQ(hi, 2.0f);
    // The order matters: 1, -3, 2 become 2, -2, 3 and then -2, 2, -3. Negating first would give 0,
    // 4, -1.
    curve.Translate(10.0f, 1.0f);
    curve.NegateY();
    EXPECT_EQ(Points(curve), (std::vector<float>{10, -2, 11, 2, 12, -3}));
    curve.Clear();
    EXPECT_EQ(curve.GetCount(), 0);
}
