/*
 * Tests the perspective camera alone and then the effect that reshapes a part through such a view.
 * The camera tests check projection against hand-worked points and the inverse matrix by a round
 * trip. The effect tests draw a box or dome, set three angles, a scale and a strength, and compare
 * the covered pixels and heights after Apply with what the view must give. GetAffectedRect is
 * asked before Apply, while the part still has its original shape.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "FPerspectiveCamera.h"
#include "FZEffectPerspective.h"
#include "ReshapeTestKit.h"

using reshapekit::CountCovered;
using reshapekit::MakeBox;
using reshapekit::MakeDome;
using reshapekit::MakeFlatBox;
using reshapekit::Snapshot;

namespace {

FRect Covered(const FZPart& part)
{
    // Starts as an empty rect, right and bottom below left and top, so a rect left unwritten does
    // not read as one covered pixel.
    FRect r{0, 0, -1, -1};
    part.GetImage().GetBoundingRect(r);
    return r;
}

}  // namespace

TEST(FPerspectiveCameraTest, ProjectsThroughTheViewPlaneAndBack)
{
    FPerspectiveCamera camera;
    camera.Setup(FPoint3D(50, 40, 300), FPoint3D(50, 40, 0), 0.0f, 0.0f, 0.0f, 1.0f);
    FNormalizedVector3D dir;
    camera.GetDirection(dir);
    EXPECT_NEAR(dir.z, -1.0f, 1e-6f);
    // A point on the plane through the target projects onto itself.
    FPoint3D out;
    EXPECT_EQ(camera.Project(FPoint3D(60, 30, 0), out), 1);
    EXPECT_NEAR(out.x, 60.0f, 1e-4f);
    EXPECT_NEAR(out.y, 30.0f, 1e-4f);
    // A raised point is pushed away from the centre: at height 150 the distance doubles.
    EXPECT_EQ(camera.Project(FPoint3D(60, 40, 150), out), 1);
    // The eye is at height 300, so the offset of 10 from the axis grows by 300 / (300 - 150) = 2,
    // giving 50 + 20 = 70.
    EXPECT_NEAR(out.x, 70.0f, 1e-3f);
    // The value is measured along the view direction from the target's plane, so a point 7 above
    // it, on the eye's side, gives -7.
    EXPECT_NEAR(camera.PlaneValue(FPoint3D(1, 2, 7)), -7.0f, 1e-5f);
    FPoint3D at;
    // On the line from the eye at (50, 40, 300) to (80, 40, 0), height 100 is two thirds of the
    // way down: 50 + 30 x 2/3 = 70.
    camera.PointAtZ(100.0f, FPoint3D(80, 40, 0), at);
    EXPECT_NEAR(at.x, 70.0f, 1e-4f);
    EXPECT_NEAR(at.z, 100.0f, 1e-4f);
    // At and behind the eye there is no image.
    EXPECT_EQ(camera.Project(FPoint3D(60, 40, 300), out), 0);
    EXPECT_EQ(camera.Project(FPoint3D(60, 40, 400), out), 0);
}

TEST(FPerspectiveCameraTest, InverseUndoesTheTurnAlsoForQuarterTurns)
{
    FPerspectiveCamera camera;
    camera.Setup(FPoint3D(10, 20, 100), FPoint3D(10, 20, 0), 90.0f, -90.0f, 90.0f, 2.0f);
    FMatrix3D m, inv;
    camera.GetMatrix(m);
    camera.GetInverseMatrix(inv);
    const FPoint3D p(3.0f, -7.0f, 11.0f);
    FPoint3D q, r;
    // TransformPoint takes its output first: p goes through the matrix into q, and q through the
    // inverse into r, which must equal p.
    m.TransformPoint(q, p);
    inv.TransformPoint(r, q);
    EXPECT_NEAR(r.x, p.x, 1e-3f);
    EXPECT_NEAR(r.y, p.y, 1e-3f);
    EXPECT_NEAR(r.z, p.z, 1e-3f);
    FPoint3D target;
    camera.GetTarget(target);
    EXPECT_NEAR(target.x, 10.0f, 1e-4f);
    EXPECT_NEAR(target.y, 20.0f, 1e-4f);
}

TEST(FZEffectPerspectiveTest, StraightViewAtScaleOneKeepsTheHeights)
{
    FZPart part;
    MakeBox(part, 60, 50, FRect{10, 10, 49, 39}, [](int x, int y) { return 0.1f * x + 0.05f * y; });
    FZPart before = part;
    FZEffectPerspective effect;
    effect.Set(0.0f, 0.0f, 0.0f, 1.0f, 0.5f);
    ASSERT_EQ(effect.Apply(part), 0);
    // The loop stays two pixels inside the box, since samples near its border could also fall on
    // uncovered pixels.
    for (int y = 12; y <= 37; ++y)
        for (int x = 12; x <= 47; ++x) {
            ASSERT_EQ(part.GetRateRows()[y][x], 255) << x << "," << y;
            // The 3 x 3 samples lie symmetrically about the pixel centre on a linear slope.
            ASSERT_NEAR(part.GetZRows()[y][x], before.GetZRows()[y][x], 1e-3f) << x << "," << y;
        }
    EXPECT_EQ(part.GetRateRows()[5][5], 0);
}

TEST(FZEffectPerspectiveTest, ScaleEnlargesAboutTheBoxCentre)
{
    FZPart part;
    MakeFlatBox(part, 80, 80, FRect{30, 30, 49, 49}, 1.0f);
    FZEffectPerspective effect;
    effect.Set(0.0f, 0.0f, 0.0f, 2.0f, 0.5f);
    FRect rect;
    ASSERT_EQ(effect.GetAffectedRect(part, rect), 1);
    EXPECT_EQ(rect.left, 18);
    EXPECT_EQ(rect.right, 63);
    ASSERT_EQ(effect.Apply(part), 0);
    // The box spans 30 to 50, centre 40; doubled about it, it spans 20 to 60, pixels 20 to 59. The
    // affected rect of 18 to 63 encloses that with a margin.
    const FRect r = Covered(part);
    EXPECT_NEAR(r.left, 20, 1);
    EXPECT_NEAR(r.right, 59, 1);
    EXPECT_NEAR(r.top, 20, 1);
    EXPECT_NEAR(r.bottom, 59, 1);
}

TEST(FZEffectPerspectiveTest, DefaultRecordShrinksToAHundredth)
{
    FZPart part;
    MakeFlatBox(part, 120, 120, FRect{10, 10, 109, 109}, 1.0f);
    FZEffectPerspective effect;
    ASSERT_EQ(effect.Apply(part), 0);
    const FRect r = Covered(part);
    EXPECT_LE(r.right - r.left, 2);
    EXPECT_LE(r.bottom - r.top, 2);
    // A hundredth of 100 pixels is one pixel at the centre, 60. This check also catches an empty
    // result, whose rect would pass the two size checks above.
    EXPECT_NEAR(r.left, 59, 1);
}

TEST(FZEffectPerspectiveTest, SteepTiltStaysFiniteAndWithinTheLimit)
{
    // Tilt 60 at scale 2 and full strength puts corners of the box behind the eye.
    FZPart part;
    MakeDome(part, 64, 64, 30.0f, 10.0f);
    FZEffectPerspective effect;
    effect.Set(60.0f, 0.0f, 0.0f, 2.0f, 1.0f);
    FRect rect;
    ASSERT_EQ(effect.GetAffectedRect(part, rect), 1);
    for (int v : {rect.left, rect.top, rect.right, rect.bottom}) {
        EXPECT_GE(v, -16384);
        EXPECT_LE(v, 16384);
    }
    EXPECT_GT(static_cast<int64_t>(rect.right - rect.left + 1) * (rect.bottom - rect.top + 1), 0);
    ASSERT_EQ(effect.Apply(part), 0);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            if (part.GetRateRows()[y][x]) {
                ASSERT_TRUE(std::isfinite(part.GetZRows()[y][x]));
            }
}

TEST(FZEffectPerspectiveTest, RefusalsLeaveThePartAsItWas)
{
    FZEffectPerspective effect;
    // Strength is held between 0.001 and 1, so 7 becomes 1 and 0 becomes 0.001.
    effect.Set(30.0f, 20.0f, 0.0f, 1.0f, 7.0f);
    EXPECT_EQ(effect.strength, 1.0f);
    effect.Set(30.0f, 20.0f, 0.0f, 1.0f, 0.0f);
    EXPECT_EQ(effect.strength, 0.001f);

    FZPart empty;
    // A rect whose right and bottom lie before its left and top covers no pixel, which gives a
    // canvas with nothing on it.
    MakeFlatBox(empty, 8, 8, FRect{0, 0, -1, -1});
    EXPECT_EQ(effect.Apply(empty), -11);
    FRect out{1, 1, 1, 1};
    EXPECT_EQ(effect.GetAffectedRect(empty, out), 0);
    EXPECT_EQ(out.right, 1);

    FZPart part;
    MakeDome(part, 64, 64, 30.0f, 10.0f);
    const std::vector<uint8_t> before = Snapshot(part);
    effect.Set(60.0f, 0.0f, 0.0f, 2.0f, 1.0f);  // the page's steepest tilt at scale 2
    // 16384 bytes is too little for this view, so Apply must return -2 with the part's snapshot
    // unchanged.
    reshapekit::BudgetGuard budget(64 * 64 * 4);
    EXPECT_EQ(effect.Apply(part), -2);
    EXPECT_EQ(Snapshot(part), before);
}
