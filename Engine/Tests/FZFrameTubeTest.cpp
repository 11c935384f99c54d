#include <gtest/gtest.h>

#include <cmath>

#include "FZCreateFrame.h"
#include "FZFrameTube.h"
#include "FZPart.h"
#include "FrameTestKit.h"

using framekit::Rate;
using framekit::SamePixels;
using framekit::Z;

namespace {

// A tube frame on a w x h sheet after the record's tube has been set up by setup.
template <class Setup>
void BuildTube(FZPart& part, int w, int h, int frameWidth, Setup setup)
{
    FZCreateFrame f;
    f.SetSize(w, h);
    f.SetFrameWidth(frameWidth);
    setup(f.GetTube());
    ASSERT_EQ(f.Create(part), 0);
}

TEST(FZFrameTubeTest, HeightAtRejectsPositionsOffTheBand)
{
    FZFrameTube tube;
    ASSERT_EQ(tube.GetSection().BuildShape(60), 0);
    struct Case {
        float a, d;
        bool hit;
    };
    for (const Case c : {Case{20, -0.1f, false}, Case{20, 20.1f, false}, Case{0, 0, false},
                         Case{-5, 0, false}, Case{20, 10, true}, Case{20, std::nanf(""), false}}) {
        float h = 99.0f;
        EXPECT_EQ(tube.HeightAt(c.a, c.d, 0.0f, h), c.hit) << c.a << " " << c.d;
        if (c.hit) { EXPECT_NEAR(h, 10.0f, 0.05f); }
    }
}

// The outline modulation narrows the band by the amplitude (6 of 20 here) from the inner side
// (f) or the outer side (g) by the phase along the edge.
TEST(FZFrameTubeTest, OutlineModulationShiftsTheNarrowedBand)
{
    struct Case {
        int outline;
        float p;
        float first, last;  // the band positions that still hit
    };
    const Case cases[] = {
        {0, 0.3f, 0.0f, 20.0f},  {1, 0.0f, 6.0f, 20.0f},  {1, 0.5f, 0.0f, 14.0f},
        {1, 0.25f, 3.0f, 17.0f}, {2, 0.0f, 6.0f, 20.0f},  {2, 0.5f, 0.0f, 14.0f},
        {3, 0.5f, 0.0f, 14.0f},  {3, 0.0f, 6.0f, 20.0f},  {4, 0.5f, 0.0f, 14.0f},
        {4, 0.0f, 6.0f, 20.0f},  {9, 0.5f, 0.0f, 20.0f},
    };
    for (const Case& c : cases) {
        FZFrameTube tube;
        tube.SetOutline(c.outline);
        ASSERT_EQ(tube.GetSection().BuildShape(200), 0);
        float h;
        SCOPED_TRACE(testing::Message() << "outline " << c.outline << " phase " << c.p);
        EXPECT_FALSE(tube.HeightAt(20.0f, c.first - 0.05f, c.p, h));
        EXPECT_TRUE(tube.HeightAt(20.0f, c.first + 0.05f, c.p, h));
        EXPECT_TRUE(tube.HeightAt(20.0f, c.last - 0.05f, c.p, h));
        if (c.last < 20.0f) { EXPECT_FALSE(tube.HeightAt(20.0f, c.last + 0.05f, c.p, h)); }
        // The narrowed band carries the whole profile: its middle is half its width high.
        EXPECT_TRUE(tube.HeightAt(20.0f, (c.first + c.last) / 2.0f, c.p, h));
        EXPECT_NEAR(h, (c.last - c.first) / 2.0f, 0.02f);
    }
}

TEST(FZFrameTubeTest, ThreeRowsWithEmptyInnerRowLeaveTheMiddleThirdEmpty)
{
    FZPart part;
    BuildTube(part, 100, 100, 30, [](FZFrameTube& t) { t.SetRows(3, 3); });
    // Mid-edge, the band runs from x = 30 (inner) to 0 (sheet edge): the middle row covers
    // positions 10..20 across the band.
    for (int x = 12; x <= 17; ++x) EXPECT_EQ(Rate(part, x, 50), 0) << x;
    for (int x : {3, 5, 24, 26}) EXPECT_NE(Rate(part, x, 50), 0) << x;

    // Each outer row is a whole circle profile 10 wide: 5 high at its middle.
    EXPECT_NEAR(Z(part, 25, 50), 5.0f, 0.1f);

    // Negated and flat middle rows.
    FZPart negated, flat;
    BuildTube(negated, 100, 100, 30, [](FZFrameTube& t) { t.SetRows(3, 1); });
    BuildTube(flat, 100, 100, 30, [](FZFrameTube& t) { t.SetRows(3, 2); });
    EXPECT_LT(Z(negated, 15, 50), -4.0f);
    EXPECT_EQ(Z(flat, 15, 50), 0.0f);
    EXPECT_NE(Rate(flat, 15, 50), 0);

    // With two rows there is no middle row to apply the type to.
    FZPart two, twoPlain;
    BuildTube(two, 100, 100, 30, [](FZFrameTube& t) { t.SetRows(2, 3); });
    BuildTube(twoPlain, 100, 100, 30, [](FZFrameTube& t) { t.SetRows(2, 0); });
    EXPECT_TRUE(SamePixels(two, twoPlain));
}

TEST(FZFrameTubeTest, RowCountsBelowOneBuildOneRow)
{
    FZPart one;
    BuildTube(one, 80, 60, 15, [](FZFrameTube&) {});
    for (int rows : {0, -1, -1000}) {
        FZCreateFrame f;
        f.SetSize(80, 60);
        f.SetFrameWidth(15);
        f.GetTube().SetRows(rows, 3);
        FZPart part;
        ASSERT_EQ(f.Create(part), 0);
        EXPECT_TRUE(SamePixels(part, one)) << rows;
        int stored, inner;
        f.GetTube().GetRows(stored, inner);
        EXPECT_EQ(stored, rows);  // the record keeps what was set
    }
}

TEST(FZFrameTubeTest, ZigzagKeepsTheNarrowedBandAndShiftsIt)
{
    FZPart part;
    BuildTube(part, 160, 120, 20, [](FZFrameTube& t) { t.SetOutline(1); });
    // Along the bottom edge (rows 0..19) between the insets: the covered width stays about
    // 20 x (1 - 0.3) = 14 while its inner edge moves.
    int innerLo = 1000, innerHi = -1;
    for (int x = 25; x < 135; ++x) {
        int covered = 0, inner = -1;
        for (int y = 0; y < 20; ++y)
            if (Rate(part, x, y) >= 128) {
                ++covered;
                inner = y;
            }
        EXPECT_NEAR(covered, 14, 1) << x;
        innerLo = std::min(innerLo, inner);
        innerHi = std::max(innerHi, inner);
    }
    EXPECT_GE(innerHi - innerLo, 5);
}

TEST(FZFrameTubeTest, RoundedCornersLeaveTheOuterCornerEmpty)
{
    FZPart part;
    BuildTube(part, 100, 100, 20, [](FZFrameTube& t) { t.SetCornerRound(1.0f); });
    for (int x : {0, 1, 2})
        for (int y : {0, 1, 2}) {
            EXPECT_EQ(Rate(part, x, y), 0);
            EXPECT_EQ(Rate(part, 99 - x, 99 - y), 0);
            EXPECT_EQ(Rate(part, x, 99 - y), 0);
        }
    // On the arc's middle, 45 degrees from the corner centre (20, 20), the profile is at its
    // top, 10 inside the outer arc.
    const int m = static_cast<int>(20.0f - 10.0f * std::sqrt(0.5f));
    EXPECT_NEAR(Z(part, m, m), 10.0f, 0.5f);
}

TEST(FZFrameTubeTest, TurningSectionAndRotationDrawWithoutFault)
{
    for (int outline : {2, 3, 4, 5, 9}) {
        FZPart part;
        BuildTube(part, 90, 70, 15, [&](FZFrameTube& t) {
            t.SetOutline(outline);
            t.SetRotation(30.0f);
            t.GetSection().SetShape(7);
        });
        EXPECT_GT(framekit::CountCovered(part), 0) << outline;
        EXPECT_EQ(Rate(part, 45, 35), 0) << outline;
    }
}

}  // namespace
