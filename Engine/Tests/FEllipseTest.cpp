/*
 * Checks an ellipse's vertical span at a given x and the classification of points against it.
 * GetYRange takes d, the root of rx² - (x - cx)², and scales cy - d and cy + d by ry / rx; without
 * a span it returns -1. Classify gives the squared radius minus the squared distance when both
 * radii are equal, and otherwise only 1, 0 or -1 from comparing y with the span.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "FEllipse.h"

namespace {

FEllipse Ellipse(float cx, float cy, float rx, float ry)
{
    FEllipse e;
    e.Set(cx, cy, rx, ry);
    return e;
}

TEST(FEllipseTest, SetAndSetCircleFillTheFields)
{
    FEllipse e;
    e.Set(1.0f, 2.0f, 3.0f, 4.0f);
    EXPECT_EQ(e.cx, 1.0f);
    EXPECT_EQ(e.cy, 2.0f);
    EXPECT_EQ(e.rx, 3.0f);
    EXPECT_EQ(e.ry, 4.0f);
    e.SetCircle(-1.0f, -2.0f, 5.0f);
    EXPECT_EQ(e.cx, -1.0f);
    EXPECT_EQ(e.cy, -2.0f);
    EXPECT_EQ(e.rx, 5.0f);
    EXPECT_EQ(e.ry, 5.0f);
}

TEST(FEllipseTest, SpanScalesTheWholeOfCentrePlusMinusD)
{
    // d = 2 at the centre, s = ry / rx = 2: the span is (2 ± 2)·2, not 2 ± 4.
    const FEllipse e = Ellipse(0.0f, 2.0f, 2.0f, 4.0f);
    float low = -99.0f, high = -99.0f;
    ASSERT_EQ(e.GetYRange(0.0f, &low, &high), 0);
    EXPECT_EQ(low, 0.0f);
    EXPECT_EQ(high, 8.0f);

    // With the centre on y = 0 it is the true span of the ellipse.
    const FEllipse flat = Ellipse(1.0f, 0.0f, 5.0f, 10.0f);
    // d = √(25 - 9) = 4 and the scale is 10 / 5 = 2, hence -8 and 8.
    ASSERT_EQ(flat.GetYRange(4.0f, &low, &high), 0);
    EXPECT_EQ(low, -8.0f);
    EXPECT_EQ(high, 8.0f);
}

TEST(FEllipseTest, SpanAtTheRimIsOnePointAndBesideItNothing)
{
    const FEllipse e = Ellipse(1.0f, 3.0f, 2.0f, 6.0f);
    float low = -99.0f, high = -99.0f;
    ASSERT_EQ(e.GetYRange(3.0f, &low, &high), 0);
    // At the rim d is 0, so both ends are the scaled centre, 3 * 3 = 9.
    EXPECT_EQ(low, 9.0f);
    EXPECT_EQ(high, 9.0f);

    // A failed call must leave both outputs as they were.
    low = high = -99.0f;
    EXPECT_EQ(e.GetYRange(3.001f, &low, &high), -1);
    EXPECT_EQ(e.GetYRange(-1.5f, &low, &high), -1);
    EXPECT_EQ(low, -99.0f);
    EXPECT_EQ(high, -99.0f);
}

TEST(FEllipseTest, CircleClassifiesBySignedSquaredDistance)
{
    const FEllipse c = [] {
        FEllipse e;
        e.SetCircle(1.0f, -1.0f, 2.0f);
        return e;
    }();
    EXPECT_EQ(c.Classify(1.0f, -1.0f), 4.0f);
    EXPECT_EQ(c.Classify(3.0f, -1.0f), 0.0f);
    EXPECT_EQ(c.Classify(1.0f, 1.0f), 0.0f);
    // 4 - (1 + 1) = 2: the result is a squared amount, not a distance.
    EXPECT_EQ(c.Classify(2.0f, 0.0f), 2.0f);
    EXPECT_EQ(c.Classify(4.0f, -1.0f), -5.0f);
}

TEST(FEllipseTest, EllipseClassifiesAgainstItsSpan)
{
    const FEllipse e = Ellipse(0.0f, 0.0f, 2.0f, 4.0f);  // span at x = 0 is [-4, 4]
    struct Case {
        float x, y, expected;
    };
    // At x = -1 the span is about ±3.46, so 3 is inside and -3.5 outside. At x = 2 it shrinks to
    // 0, so only y = 0 is on the rim.
    const Case cases[] = {{0.0f, 0.0f, 1.0f},  {0.0f, 4.0f, 0.0f},  {0.0f, -4.0f, 0.0f},
                          {0.0f, 4.5f, -1.0f}, {2.0f, 0.0f, 0.0f},  {2.0f, 0.1f, -1.0f},
                          {2.5f, 0.0f, -1.0f}, {-1.0f, 3.0f, 1.0f}, {-1.0f, -3.5f, -1.0f}};
    for (const Case& c : cases) EXPECT_EQ(e.Classify(c.x, c.y), c.expected) << c.x << ", " << c.y;
}

TEST(FEllipseTest, DegenerateRadiiGiveDefinedAnswers)
{
    float low = -99.0f, high = -99.0f;

    // No width: no span anywhere, everything outside; never an infinite scale.
    const FEllipse thin = Ellipse(2.0f, 3.0f, 0.0f, 5.0f);
    EXPECT_EQ(thin.GetYRange(2.0f, &low, &high), -1);
    EXPECT_EQ(low, -99.0f);
    for (float y : {0.0f, 3.0f, 8.0f}) EXPECT_EQ(thin.Classify(2.0f, y), -1.0f);

    // No height: the span collapses to the single value 0 (the scaled centre).
    const FEllipse line = Ellipse(0.0f, 3.0f, 2.0f, 0.0f);
    ASSERT_EQ(line.GetYRange(1.0f, &low, &high), 0);
    EXPECT_EQ(low, 0.0f);
    EXPECT_EQ(high, 0.0f);
    EXPECT_EQ(line.Classify(1.0f, 0.0f), 0.0f);
    // The ellipse's own centre height counts as outside, because the span is scaled to 0.
    EXPECT_EQ(line.Classify(1.0f, 3.0f), -1.0f);

    // A point circle: on it at the centre, outside elsewhere.
    const FEllipse point = Ellipse(1.0f, 1.0f, 0.0f, 0.0f);
    // Equal radii take the circle formula, which divides by nothing: 0 - 0 = 0 here and 0 - 1 = -1
    // next. GetYRange still refuses the zero width.
    EXPECT_EQ(point.Classify(1.0f, 1.0f), 0.0f);
    EXPECT_EQ(point.Classify(2.0f, 1.0f), -1.0f);
    EXPECT_EQ(point.GetYRange(1.0f, &low, &high), -1);

    // NaN fails every ordered comparison, so a test such as "distance > radius" alone would let it
    // through.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(Ellipse(0.0f, 0.0f, 2.0f, 4.0f).GetYRange(nan, &low, &high), -1);
    EXPECT_EQ(Ellipse(0.0f, 0.0f, 2.0f, 4.0f).Classify(nan, 0.0f), -1.0f);
}

}  // namespace
