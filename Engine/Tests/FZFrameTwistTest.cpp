#include <gtest/gtest.h>

#include "FZCreateFrame.h"
#include "FZFrameTwist.h"
#include "FZPart.h"
#include "FrameTestKit.h"

using framekit::CountCovered;
using framekit::Rate;
using framekit::Z;

namespace {

TEST(FZFrameTwistTest, SettersKeepOnlyTheirShapesAndRanges)
{
    FZFrameTwist t;
    t.SetShape(3);
    EXPECT_EQ(t.GetShape(), 10);
    for (int shape : {4, 9, 11, 10}) {
        t.SetShape(shape);
        EXPECT_EQ(t.GetShape(), shape);
        t.SetShape(0);
        EXPECT_EQ(t.GetShape(), shape);
    }
    t.SetWavelength(0.0f);
    EXPECT_EQ(t.GetWavelength(), 1.0f);
    t.SetWavelength(-3.0f);
    EXPECT_EQ(t.GetWavelength(), 1.0f);
    t.SetCornerRound(-1.0f);
    EXPECT_EQ(t.GetCornerRound(), 0.0f);
}

void Build(FZPart& part, int w, int h, int band, int shape, float round)
{
    FZCreateFrame f;
    f.SetType(2);
    f.SetSize(w, h);
    f.SetFrameWidth(band);
    f.GetTwist().SetShape(shape);
    f.GetTwist().SetCornerRound(round);
    ASSERT_EQ(f.Create(part), 0);
}

TEST(FZFrameTwistTest, CornerRadiusBeyondTheBandStaysWithinItsRows)
{
    // A corner radius of 40 on a 10-pixel band: the strips reach deeper than the band.
    FZPart part;
    Build(part, 120, 100, 10, 10, 4.0f);
    EXPECT_GT(CountCovered(part), 0);
    EXPECT_EQ(Rate(part, 0, 0), 0);       // the round corner leaves the sheet corner
    EXPECT_EQ(Rate(part, 60, 50), 0);     // and the opening empty
    EXPECT_NE(Rate(part, 60, 5), 0);      // the rope along the bottom edge
    EXPECT_NE(Rate(part, 60, 94), 0);     // and along the top edge
    // Radii up to the whole sheet and on a narrow sheet.
    Build(part, 40, 100, 10, 9, 100.0f);
    Build(part, 100, 12, 6, 4, 3.0f);
    EXPECT_GT(CountCovered(part), 0);
}

TEST(FZFrameTwistTest, ShapesBuildARopeAlongEveryEdge)
{
    for (int shape : {4, 9, 10, 11}) {
        FZPart part;
        Build(part, 160, 120, 20, shape, 1.0f);
        for (const auto& p : {std::pair{80, 10}, std::pair{80, 109}, std::pair{10, 60},
                              std::pair{149, 60}})
            EXPECT_NE(Rate(part, p.first, p.second), 0) << shape << " " << p.first;
        EXPECT_EQ(Rate(part, 80, 60), 0);
        EXPECT_EQ(Rate(part, 0, 0), 0) << shape;
    }
}

TEST(FZFrameTwistTest, NoRoundnessTurnsTheCornerWithAMitre)
{
    FZPart part;
    Build(part, 100, 100, 20, 10, 0.0f);
    // The corner squares are filled by the distance to the nearest edge, symmetric about the
    // diagonal.
    for (int i = 0; i < 20; ++i)
        for (int j = 0; j < 20; ++j) {
            EXPECT_EQ(Rate(part, i, j), Rate(part, j, i)) << i << "," << j;
            EXPECT_NEAR(Z(part, i, j), Z(part, j, i), 1e-4f) << i << "," << j;
        }
    EXPECT_NE(Rate(part, 5, 5), 0);
}

TEST(FZFrameTwistTest, PatternRepeatsAlongAnEdge)
{
    // Shape 9, wavelength 2 on a band of 20: about 40 pixels per turn and twelve repeats per
    // turn, a whole number of repeats on the 120-pixel straight part.
    FZPart part;
    Build(part, 160, 100, 20, 9, 1.0f);
    const float repeat = 120.0f / static_cast<float>(static_cast<int>(12.0f * 120.0f / 40.0f + 0.5f));
    const int shift = static_cast<int>(repeat * 3.0f + 0.5f);  // three repeats: 10 pixels
    ASSERT_EQ(shift, 10);
    for (int x = 30; x < 120; ++x) EXPECT_NEAR(Z(part, x, 8), Z(part, x + shift, 8), 0.3f) << x;
}

}  // namespace
