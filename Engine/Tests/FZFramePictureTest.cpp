/*
 * Builds whole frames of type 0 with a band 20 wide and reads coverage and height back pixel by
 * pixel; only the clamping test works on the bare setter. The tilt decides the height profile
 * across the band.
 */
#include <gtest/gtest.h>

#include "FZCreateFrame.h"
#include "FZFramePicture.h"
#include "FZPart.h"
#include "FrameTestKit.h"

using framekit::Rate;
using framekit::Z;

namespace {

TEST(FZFramePictureTest, TiltIsKeptWithin89Degrees)
{
    struct Case {
        float in, out;
    };
    for (const Case c : {Case{120, 89}, Case{-100, -89}, Case{89, 89}, Case{-12.5f, -12.5f}}) {
        FZFramePicture p;
        p.SetTilt(c.in);
        EXPECT_EQ(p.GetTilt(), c.out);
    }
}

void Build(FZPart& part, float tilt)
{
    // No sheet size is set, so the tests rely on the default being 100 x 100.
    FZCreateFrame f;
    f.SetType(0);
    f.SetFrameWidth(20);
    f.GetPicture().SetTilt(tilt);
    ASSERT_EQ(f.Create(part), 0);
}

TEST(FZFramePictureTest, OpaqueBandWithAFlatTopAtTiltZero)
{
    FZPart part;
    Build(part, 0.0f);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) {
            const bool band = x < 20 || x >= 80 || y < 20 || y >= 80;
            EXPECT_EQ(Rate(part, x, y), band ? 255 : 0) << x << "," << y;
        }
    // Between the rims (1.5 pixels each) the moulding is flat at 0.2 x band.
    for (int x = 3; x <= 16; ++x) EXPECT_NEAR(Z(part, x, 50), 4.0f, 1e-4f) << x;
    EXPECT_LT(Z(part, 0, 50), 4.0f);
    EXPECT_LT(Z(part, 19, 50), 4.0f);
}

TEST(FZFramePictureTest, TiltSignChoosesTheHigherSide)
{
    FZPart outer, inner;
    Build(outer, 30.0f);
    Build(inner, -30.0f);
    // Position 3 is near the sheet edge, 16 near the opening.
    EXPECT_GT(Z(outer, 3, 50), Z(outer, 16, 50) + 5.0f);
    EXPECT_GT(Z(inner, 16, 50), Z(inner, 3, 50) + 5.0f);
    // Pixels 3 and 16 mirror each other in the band 0..19 (3 + 16 = 19), so opposite tilts should
    // give them nearly equal heights.
    EXPECT_NEAR(Z(outer, 3, 50), Z(inner, 16, 50), 0.5f);
}

}  // namespace
