#include <gtest/gtest.h>

#include <cmath>

#include "FMetaballField.h"
#include "FPolyline.h"
#include "FRandom.h"
#include "FZEffectOutline3D.h"
#include "FZPart.h"
#include "FZStampBands.h"
#include "StampTestKit.h"
#include "WorkCount.h"
#include "WorkMemory.h"

namespace {

using stamptest::Take;

const uchar kBlue[3] = {20, 40, 220};

TEST(FZEffectOutline3DTest, SettersClamp)
{
    FZEffectOutline3D e;
    e.Set(1, 0.1f, -2.0f, -1.0f, 0, 1);
    EXPECT_FLOAT_EQ(e.width, 0.5f);
    EXPECT_FLOAT_EQ(e.offset, -2.0f);
    EXPECT_FLOAT_EQ(e.thickness, 0.0f);
    e.SetDotGap(0.2f);
    EXPECT_FLOAT_EQ(e.dotGap, 1.0f);
    e.SetDashed(0.0f, -1.0f, 1);
    EXPECT_FLOAT_EQ(e.dashGap, 1.0f);
    EXPECT_FLOAT_EQ(e.dashRatio, 0.0f);
    EXPECT_FLOAT_EQ(e.dashStraight, 1.0f);
    e.SetDashDot(0.5f, -0.5f, 0.01f, 0);
    EXPECT_FLOAT_EQ(e.dashDotGap, 1.0f);
    EXPECT_FLOAT_EQ(e.dashDotRatio, 0.0f);
    EXPECT_FLOAT_EQ(e.dotSize, 0.1f);
    e.SetDotShape(22, 2, 0.01f, 30.0f);
    EXPECT_EQ(e.dotKind, 22);
    EXPECT_EQ(e.points, 3);
    EXPECT_FLOAT_EQ(e.aspect, 0.05f);
    EXPECT_FLOAT_EQ(e.dotRotation, 30.0f);
}

TEST(FZEffectOutline3DTest, DotAngleRule)
{
    struct Case {
        float x0, y0, x1, y1, x2, y2, expected;
    };
    for (const Case c : {Case{0, 0, 1, 1, 2, 0, 90.0f}, Case{0, 0, 0, 1, 0, 2, 180.0f},
                         Case{0, 0, 0, 1, 0, 0, 90.0f}, Case{0, 0, 0, 0, 0, 0, 90.0f},
                         Case{0, 0, 1, 0, 0, 0, 0.0f}}) {
        EXPECT_NEAR(FZEffectOutline3D::DotAngle(c.x0, c.y0, c.x1, c.y1, c.x2, c.y2), c.expected,
                    0.01f)
            << c.x1 << "," << c.y1 << "," << c.x2 << "," << c.y2;
    }
}

TEST(FZEffectOutline3DTest, EmptyPartEndsEmptyWithItsCanvasGrownByTheMargin)
{
    FZPart part;
    ASSERT_EQ(part.Create(5, 7, 20, 10, 0.0f), 0);
    FZEffectOutline3D e;
    int l = -1, r = -1, t = -1, b = -1;
    ASSERT_EQ(e.Apply(part, l, r, t, b), 0);
    // trunc(10 x 1.5 x 0.5 + 0 + 1) + 4
    EXPECT_EQ(l, 12);
    EXPECT_EQ(r, 12);
    EXPECT_EQ(t, 12);
    EXPECT_EQ(b, 12);
    int w, h, x, y;
    part.GetSize(w, h);
    part.GetPos(x, y);
    EXPECT_EQ(w, 44);
    EXPECT_EQ(h, 34);
    EXPECT_EQ(x, -7);
    EXPECT_EQ(y, -5);
    EXPECT_EQ(stamptest::CountCovered(part), 0);
}

TEST(FZEffectOutline3DTest, DefaultsTurnADiscIntoARingOfDomesOnItsEdge)
{
    FZPart part;
    stamptest::MakeDisc(part, 100, 100, 50.0f, 50.0f, 40.0f, 3.0f, kBlue);
    // One dome every 15 pixels along the traced outline (about 2 pi 40 / 15 on a smooth
    // circle; the outline traced from whole pixels is a little longer).
    FZPart traced(part);
    ASSERT_EQ(traced.BuildContours(), 0);
    ASSERT_EQ(traced.GetContourCount(), 1);
    FPolyline outline;
    traced.GetContour(0, outline);
    ASSERT_EQ(outline.Resample(15.0f), 0);
    ASSERT_GE(outline.GetCount(), 16);

    FZEffectOutline3D e;
    int l, r, t, b;
    ASSERT_EQ(e.Apply(part, l, r, t, b), 0);
    // Domes of diameter 10 every 15 pixels stand apart.
    EXPECT_EQ(stamptest::CountBlobs(part, 128), outline.GetCount());
    // Each stands on the edge height 3 and rises 5 above it.
    EXPECT_NEAR(stamptest::MaxHeight(part), 8.0f, 0.4f);
    // The inside of the disc is empty; the content reaches 5 past the edge.
    FRect box;
    ASSERT_TRUE(stamptest::SheetBox(part, box));
    EXPECT_NEAR(box.left, 5, 2);
    EXPECT_NEAR(box.right, 94, 2);
    int px, py;
    part.GetPos(px, py);
    EXPECT_EQ(part.GetRateRows()[50 - py][50 - px], 0);
    // The domes carry the part's colour.
    const uchar* c = nullptr;
    int w, h;
    part.GetSize(w, h);
    for (int y = 0; y < h && !c; ++y)
        for (int x = 0; x < w && !c; ++x)
            if (part.GetRateRows()[y][x] == 255) c = part.GetColorRows()[y] + 3 * x;
    ASSERT_NE(c, nullptr);
    EXPECT_NEAR(c[2], kBlue[2], 2);
}

TEST(FZEffectOutline3DTest, SolidLineIsOneContinuousTube)
{
    FZPart part;
    stamptest::MakeDisc(part, 100, 100, 50.0f, 50.0f, 40.0f, 3.0f, kBlue);
    FZEffectOutline3D e;
    e.Set(1, 10.0f, 0.0f, 1.0f, 1, 1);
    int l, r, t, b;
    ASSERT_EQ(e.Apply(part, l, r, t, b), 0);
    EXPECT_EQ(stamptest::CountBlobs(part, 128), 1);
    EXPECT_NEAR(stamptest::MaxHeight(part), 8.0f, 0.3f);
    int px, py;
    part.GetPos(px, py);
    EXPECT_EQ(part.GetRateRows()[50 - py][50 - px], 0);
    EXPECT_EQ(part.GetRateRows()[50 - py][10 - px], 255);
}

// The four outputs follow left, right, top, bottom: a disc off the canvas centre grows and is
// cropped by different amounts on each side, and the outputs must match how the canvas moved.
TEST(FZEffectOutline3DTest, MarginsAreReportedLeftRightTopBottom)
{
    FZPart part;
    stamptest::MakeDisc(part, 120, 100, 40.0f, 45.0f, 30.0f, 1.0f, kBlue, 3, 4);
    FZEffectOutline3D e;
    int l, r, t, b;
    ASSERT_EQ(e.Apply(part, l, r, t, b), 0);
    int w, h, x, y;
    part.GetSize(w, h);
    part.GetPos(x, y);
    EXPECT_EQ(x, 3 - l);
    EXPECT_EQ(y, 4 - t);
    EXPECT_EQ(w, 120 + l + r);
    EXPECT_EQ(h, 100 + t + b);
    // The content (disc edge +- 5) plus one empty pixel: each side moved by its own amount.
    EXPECT_NEAR(l, -(10 - 5 - 1), 1);
    EXPECT_NEAR(r, -(50 - 5 - 1), 1);
    EXPECT_NEAR(t, -(15 - 5 - 1), 1);
    EXPECT_NEAR(b, -(25 - 5 - 1), 1);
}

TEST(FZEffectOutline3DTest, NothingChosenOrUnknownDotLeavesAnEmptyPart)
{
    struct Case {
        int outer, inner, kind;
    };
    for (const Case c : {Case{0, 0, 2}, Case{1, 1, 7}}) {
        FZPart part;
        stamptest::MakeDisc(part, 60, 60, 30.0f, 30.0f, 20.0f, 1.0f, kBlue);
        FZEffectOutline3D e;
        e.Set(2, 10.0f, 0.0f, 1.0f, c.outer, c.inner);
        e.SetDotShape(c.kind, 5, 1.0f, 0.0f);
        int l, r, t, b;
        ASSERT_EQ(e.Apply(part, l, r, t, b), 0);
        EXPECT_EQ(stamptest::CountCovered(part), 0) << c.kind;
        EXPECT_EQ(l, 12);
    }
}

TEST(FZEffectOutline3DTest, InnerFlagSelectsTheEdgesOfHoles)
{
    FZPart part;
    stamptest::MakeDisc(part, 100, 100, 50.0f, 50.0f, 40.0f, 2.0f, kBlue);
    for (int y = 35; y < 65; ++y)
        for (int x = 35; x < 65; ++x) part.GetRateRows()[y][x] = 0;
    FZEffectOutline3D e;
    e.Set(1, 4.0f, 0.0f, 1.0f, 0, 1);
    int l, r, t, b;
    ASSERT_EQ(e.Apply(part, l, r, t, b), 0);
    FRect box;
    ASSERT_TRUE(stamptest::SheetBox(part, box));
    // Only the hole's edge (35..65) is drawn, not the outer circle.
    EXPECT_NEAR(box.left, 33, 1);
    EXPECT_NEAR(box.right, 66, 1);
}

TEST(FZEffectOutline3DTest, EveryLineTypeAndDotKindDraws)
{
    struct Case {
        int type, kind;
    };
    for (const Case c : {Case{2, 3}, Case{2, 4}, Case{2, 5}, Case{2, 6}, Case{2, 13}, Case{2, 22},
                         Case{2, 31}, Case{3, 2}, Case{4, 2}, Case{4, 13}}) {
        FZPart part;
        stamptest::MakeDisc(part, 70, 70, 35.0f, 35.0f, 25.0f, 1.0f, kBlue);
        FZEffectOutline3D e;
        e.Set(c.type, 8.0f, 0.0f, 1.0f, 1, 1);
        e.SetDotShape(c.kind, 5, 1.0f, 0.0f);
        int l, r, t, b;
        ASSERT_EQ(e.Apply(part, l, r, t, b), 0);
        EXPECT_GT(stamptest::CountCovered(part, 128), 20) << c.type << " " << c.kind;
        EXPECT_GT(stamptest::MaxHeight(part), 1.5f) << c.type << " " << c.kind;
    }
}

TEST(FZEffectOutline3DTest, DashRatioExtremesNeverLoseTheDashes)
{
    for (const float ratio : {0.0f, 1.0f, 5.0f}) {
        FZPart part;
        stamptest::MakeDisc(part, 70, 70, 35.0f, 35.0f, 25.0f, 1.0f, kBlue);
        FZEffectOutline3D e;
        e.Set(3, 6.0f, 0.0f, 1.0f, 1, 1);
        e.SetDashed(20.0f, ratio, 1);
        int l, r, t, b;
        ASSERT_EQ(e.Apply(part, l, r, t, b), 0);
        EXPECT_GT(stamptest::CountCovered(part, 128), 10) << ratio;
    }
}

TEST(FZEffectOutline3DTest, OffsetMovesTheTracedOutline)
{
    struct Case {
        float offset;
        int expectedLeft;
    };
    // The traced outline sits at the disc edge (5), one pass (half a pixel) out or in for a
    // fraction, six passes (three pixels) out for an offset of 3; the tube reaches 5 past it.
    for (const Case c : {Case{0.0f, 0}, Case{3.0f, -3}, Case{0.3f, 0}, Case{-0.3f, 0}}) {
        FZPart part;
        stamptest::MakeDisc(part, 50, 50, 25.0f, 25.0f, 20.0f, 1.0f, kBlue);
        FZEffectOutline3D e;
        e.Set(1, 10.0f, c.offset, 1.0f, 1, 1);
        int l, r, t, b;
        ASSERT_EQ(e.Apply(part, l, r, t, b), 0);
        FRect box;
        ASSERT_TRUE(stamptest::SheetBox(part, box));
        EXPECT_NEAR(box.left, c.expectedLeft, 1) << c.offset;
    }
}

TEST(FZEffectOutline3DTest, OversizedWorkIsRefusedBeforeTheCanvasGrows)
{
    FZPart part;
    stamptest::MakeDisc(part, 20, 20, 10.0f, 10.0f, 6.0f, 1.0f, kBlue);
    const auto before = Take(part);
    FZEffectOutline3D e;
    e.Set(2, 500.0f, 0.0f, 1.0f, 1, 1);
    // The canvas would grow by trunc(500 x 1.5 x 0.5 + 1) + 4 = 380 a side, to 780 x 780: that
    // canvas and the copy the dots are sampled from, 14 bytes a pixel each, take 17 MB.
    const uint64_t previous = FMetaballField::SetMemoryBudget(16u << 20);
    int l = -1, r = -1, t = -1, b = -1;
    const int result = e.Apply(part, l, r, t, b);
    FMetaballField::SetMemoryBudget(previous);
    EXPECT_EQ(result, -2);
    EXPECT_EQ(l, 0);
    EXPECT_EQ(r, 0);
    EXPECT_EQ(t, 0);
    EXPECT_EQ(b, 0);
    EXPECT_TRUE(Take(part) == before) << "the part changed";
}

// The effect holds besides the part its canvas grown, a copy to sample the dots from, a copy to
// trace the outline on and the part made anew: all weighed, with what the program holds, before
// anything is made.
TEST(FZEffectOutline3DTest, TheWorkIsWeighedWithWhatTheProgramHolds)
{
    // A disc on 100 x 100 and a tube 10 wide: trunc(10 x 1.5 x 0.5 + 1) + 4 = 12 pixels a side,
    // a canvas of 124 x 124, which takes 124 x 124 x 14 bytes and eight-byte row pointers, four
    // tables of them: 219232 bytes, a copy of the part the same.
    constexpr uint64_t kCanvas = 124 * 124 * 14 + 124 * 4 * 8;
    const uint64_t stamping = FZStampBands::WorkBytes(124, 124, 3);
    constexpr uint64_t kGiB = uint64_t(1) << 30;
    const struct Case {
        const char* name;
        uint64_t budget, held;
        int result;
    } cases[] = {
        {"room for all of it", 3 * kCanvas + 124 * 124 * 5 + stamping, 0, 0},
        {"room for the part made anew and one copy", stamping + kCanvas, 0, -2},
        {"the program holds all but 4096 bytes", kGiB, kGiB - 4096, -2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FZPart part;
        stamptest::MakeDisc(part, 100, 100, 50.0f, 50.0f, 40.0f, 1.0f, kBlue);
        const auto before = Take(part);
        FZEffectOutline3D e;
        e.Set(1, 10.0f, 0.0f, 1.0f, 1, 1);
        const uint64_t previousBudget = SetWorkMemoryBudget(c.budget);
        const uint64_t previousHeld = SetHeldMemoryForTests(c.held);
        int l = 0, r = 0, t = 0, b = 0;
        const int result = e.Apply(part, l, r, t, b);
        SetHeldMemoryForTests(previousHeld);
        SetWorkMemoryBudget(previousBudget);
        EXPECT_EQ(result, c.result);
        if (c.result == 0) {
            EXPECT_FALSE(Take(part) == before);
            continue;
        }
        EXPECT_TRUE(Take(part) == before) << "the part changed";
        EXPECT_EQ(l, 0);
        EXPECT_EQ(t, 0);
    }
}

TEST(FZEffectOutline3DTest, SameInputGivesTheSameBytes)
{
    const RandomClockSource previous = SetRandomClockSource([]() -> uint32_t { return 77; });
    FZPart a, b;
    stamptest::MakeDisc(a, 60, 60, 30.0f, 30.0f, 20.0f, 1.0f, kBlue);
    stamptest::MakeDisc(b, 60, 60, 30.0f, 30.0f, 20.0f, 1.0f, kBlue);
    int l, r, t, bo;
    {
        FZEffectOutline3D e;
        e.Set(4, 6.0f, 0.0f, 1.0f, 1, 1);
        ASSERT_EQ(e.Apply(a, l, r, t, bo), 0);
    }
    {
        FZEffectOutline3D e;
        e.Set(4, 6.0f, 0.0f, 1.0f, 1, 1);
        ASSERT_EQ(e.Apply(b, l, r, t, bo), 0);
    }
    SetRandomClockSource(previous);
    EXPECT_EQ(Take(a), Take(b));
}

// The whole WeighWork weighs is what the run counts: on small parts, with every stamp's sample,
// keeping and drawing counted as it is done, the two lie within a factor of 1.5 of each other (the
// whole leaves out the copies, the growing and the tracing that count themselves, and takes the
// border along the pixels' sides, longer than the traced contours).
TEST(FZEffectOutline3DTest, TheWeighedWholeIsWhatTheRunCounts)
{
    struct Case {
        int type;
        float width, offset;
        int kind;
        float dotSize;
        float aspect = 1.0f;
    } cases[] = {
        {1, 10.0f, 0.0f, 2, 1.0f},
        {1, 30.0f, 8.0f, 2, 1.0f},
        {2, 20.0f, -5.0f, 3, 1.0f},
        {3, 16.0f, 0.0f, 2, 1.0f},
        {4, 20.0f, 10.0f, 22, 2.0f},
        {4, 50.0f, 50.0f, 22, 2.0f},
        // Long dots turned along the line: across the rows they cover many times the pixels
        // they cover along them.
        {2, 12.0f, 0.0f, 2, 1.0f, 8.0f},
        {2, 12.0f, 0.0f, 2, 1.0f, 4.0f},
        {4, 12.0f, 0.0f, 2, 1.5f, 6.0f},
        {2, 16.0f, 0.0f, 13, 1.0f},
    };
    stamptest::ThreadsForTest one(1, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "type " << c.type << " width " << c.width << " offset " << c.offset
                     << " kind " << c.kind << " aspect " << c.aspect);
        FZPart part;
        stamptest::MakeDisc(part, 120, 100, 57.3f, 48.8f, 36.0f, 1.0f, kBlue);
        FZEffectOutline3D e;
        e.Set(c.type, c.width, c.offset, 1.0f, 1, 1);
        e.SetDotGap(3.0f);
        e.SetDashed(12.0f, 0.4f, 0);
        e.SetDashDot(4.0f, 0.3f, c.dotSize, 0);
        e.SetDotShape(c.kind, 5, c.aspect, 0.0f);
        stamptest::ExpectWeighedNearCounted(e, part);
    }
}

// At its costliest on a large part, held to a bound of a second, 立体縁取り is refused by its
// weighing before anything is taken or counted: on 2000 x 1500, a rectangle of 1800 x 1300 has a
// border of 6200 pixels, 6514 once moved 50 outward; 一点鎖線 at the smallest gap lays a star
// twice as large as the line at each pixel of it, radius 50, 150 on the finer surface three times
// finer: at least 250 x 250 pixels of its box at 65 units, 4 million, shared by eight processors,
// some half a million a star, 3.3 thousand million units in all; the canvas grown by 105 a side,
// 2210 x 1710, adds its copies and passes, some 500 units a pixel, 1.9 thousand million.
TEST(FZEffectOutline3DTest, TheCostliestOutlineOnALargePartIsRefusedBeforeAnythingIsTaken)
{
    stamptest::ThreadsForTest eight(0, 8);
    FZPart part;
    stamptest::MakeSquare(part, 2000, 1500, 100, 100, 1300, 1.0f, kBlue);
    for (int y = 100; y < 1400; ++y)
        for (int x = 1400; x < 1900; ++x) part.GetRateRows()[y][x] = 255;
    const uint64_t before = stamptest::Digest(Take(part));
    FZEffectOutline3D e;
    e.Set(4, 50.0f, 50.0f, 1.0f, 1, 1);
    e.SetDashDot(1.0f, 0.0f, 2.0f, 0);
    e.SetDotShape(22, 5, 1.0f, 0.0f);
    EXPECT_GT(e.WholeWork(part), uint64_t(5'000'000'000));
    const uint64_t previous = SetWorkBoundForTests(1'000'000'000);
    {
        FBoundedWork held;
        EXPECT_FALSE(e.WeighWork(part));
        EXPECT_TRUE(WorkPastBound());
        EXPECT_EQ(GetWorkCount(), 0u);
    }
    {
        FBoundedWork held;
        int l = -1, r = -1, t = -1, b = -1;
        EXPECT_EQ(e.Apply(part, l, r, t, b), kWorkBoundCode);
        EXPECT_EQ(GetWorkCount(), 0u);
        EXPECT_EQ(l, 0);
        EXPECT_EQ(t, 0);
    }
    SetWorkBoundForTests(previous);
    EXPECT_EQ(e.GetCanvas().GetStampCount(), 0u);
    EXPECT_EQ(stamptest::Digest(Take(part)), before);
}

}  // namespace
