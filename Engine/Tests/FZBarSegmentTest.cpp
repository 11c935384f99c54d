/*
 * Exercises bar segments, straight or arc-shaped pieces with a half-disc cross-section. Geometry
 * is set first through SetStraight or SetArc, then queried point by point. HeightAt returns 1 and
 * writes the height to its last argument where the piece covers the point, and returns 0
 * elsewhere.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "FRect.h"
#include "FZBarSegment.h"
#include "FZPart.h"

namespace {

TEST(FZBarSegmentTest, StraightPiecesAnswerHalfDiscHeights)
{
    FZBarSegment seg;
    EXPECT_FLOAT_EQ(seg.z, 0.0f);
    const float p0[2] = {2.0f, 5.0f}, p1[2] = {12.0f, 5.0f};
    seg.z = 1.0f;
    // Width 4 gives radius 2 above the base z of 1, which SetStraight keeps: 1 + 2 = 3 on the axis
    // and 1 + sqrt(4 - 1) one unit off it.
    seg.SetStraight(0, p0, p1, 4.0f);
    float z = 0.0f;
    ASSERT_EQ(seg.HeightAt(7.0f, 5.0f, z), 1);
    EXPECT_FLOAT_EQ(z, 3.0f);
    ASSERT_EQ(seg.HeightAt(7.0f, 6.0f, z), 1);
    EXPECT_NEAR(z, 1.0f + std::sqrt(3.0f), 1e-5f);
    EXPECT_EQ(seg.HeightAt(7.0f, 7.5f, z), 0);
    EXPECT_EQ(seg.HeightAt(13.0f, 5.0f, z), 0);
    EXPECT_FLOAT_EQ(seg.GetLength(), 10.0f);
    FRect r;
    seg.GetBoundsRect(r);
    // The low sides carry one extra unit: left is 2 - 1 and top is 5 - 2 - 1, while bottom is 5 +
    // 2.
    EXPECT_EQ(r.left, 1);
    EXPECT_EQ(r.top, 2);
    EXPECT_EQ(r.right, 12);
    EXPECT_EQ(r.bottom, 7);

    // A diagonal: the height follows the distance to the line, and ends are flat.
    const float q0[2] = {0.0f, 0.0f}, q1[2] = {10.0f, 10.0f};
    FZBarSegment diag;
    diag.SetStraight(-1, q0, q1, 4.0f);
    EXPECT_EQ(diag.orientation, -1);
    ASSERT_EQ(diag.HeightAt(5.0f, 5.0f, z), 1);
    EXPECT_NEAR(z, 2.0f, 1e-4f);
    // (6, 4) lies sqrt(2) from the line, so 2 is taken from the squared radius 4.
    ASSERT_EQ(diag.HeightAt(6.0f, 4.0f, z), 1);
    EXPECT_NEAR(z, std::sqrt(4.0f - 2.0f), 1e-3f);
    EXPECT_EQ(diag.HeightAt(-1.0f, -1.0f, z), 0);
    // Nearly vertical ends turn the piece vertical.
    const float v0[2] = {3.0f, 0.0f}, v1[2] = {3.005f, 8.0f};
    FZBarSegment vertical;
    vertical.SetStraight(-1, v0, v1, 2.0f);
    EXPECT_EQ(vertical.orientation, 1);
}

TEST(FZBarSegmentTest, ArcsNormaliseAndAnswerOnTheirSpan)
{
    const float c[2] = {0.0f, 0.0f};
    FZBarSegment arc;
    arc.SetArc(c, 10.0f, 350.0f, 370.0f, 2.0f);
    EXPECT_EQ(arc.IsFullCircle(), 0);
    arc.NormalizeAngles();
    EXPECT_FLOAT_EQ(arc.endAngle, 10.0f);
    EXPECT_FLOAT_EQ(arc.startAngle, -10.0f);
    float z;
    ASSERT_EQ(arc.HeightAt(10.0f, 0.0f, z), 1);
    EXPECT_NEAR(z, 1.0f, 1e-4f);
    ASSERT_EQ(arc.HeightAt(9.9f, -1.0f, z), 1);  // just below +x: angle near 354
    EXPECT_EQ(arc.HeightAt(0.0f, 10.0f, z), 0);
    EXPECT_EQ(arc.HeightAt(5.0f, 0.0f, z), 0);
    EXPECT_NEAR(arc.GetLength(), 20.0f * 10.0f * 3.141759f / 180.0f, 1e-4f);

    FZBarSegment ring;
    // A span of 359.8 degrees already counts as closed, and normalising then replaces the start at
    // 90 with 0.
    ring.SetArc(c, 5.0f, 90.0f, 449.8f, 1.0f);
    EXPECT_EQ(ring.IsFullCircle(), 1);
    ring.NormalizeAngles();
    EXPECT_FLOAT_EQ(ring.startAngle, 0.0f);
    EXPECT_FLOAT_EQ(ring.endAngle, 360.0f);
    float x0, y0, x1, y1;
    ring.GetBounds(x0, y0, x1, y1);
    EXPECT_LE(x0, -5.5f);
    EXPECT_GE(y1, 5.5f);
}

TEST(FZBarSegmentTest, MissingColourAtTheMiddleIsWhiteOnZero)
{
    FZPart source;
    ASSERT_EQ(source.Create(0, 0, 10, 10, 0.0f), 0);
    const float p0[2] = {1.0f, 1.0f}, p1[2] = {8.0f, 1.0f};
    FZBarSegment seg;
    seg.SetStraight(0, p0, p1, 2.0f);
    // Non-zero beforehand, so that the reset made by SampleColor shows.
    seg.z = 5.0f;
    seg.SampleColor(source);
    EXPECT_FLOAT_EQ(seg.z, 0.0f);
    uchar rgb[3];
    seg.GetColor(0, 0, rgb);
    EXPECT_EQ(rgb[0], 255);
    EXPECT_EQ(rgb[2], 255);
}

}  // namespace
