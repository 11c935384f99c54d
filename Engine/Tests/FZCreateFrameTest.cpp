#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "FMetaballField.h"
#include "FZCreateFrame.h"
#include "FZPart.h"
#include "FrameTestKit.h"
#include "WorkCount.h"

using framekit::CountCovered;
using framekit::Rate;
using framekit::SamePixels;
using framekit::Z;

namespace {

FZCreateFrame Record(int w, int h, int frameWidth)
{
    FZCreateFrame f;
    f.SetSize(w, h);
    f.SetFrameWidth(frameWidth);
    return f;
}

TEST(FZCreateFrameTest, DefaultsAndClamps)
{
    FZCreateFrame f;
    EXPECT_EQ(f.GetType(), 3);
    int w, h;
    f.GetSize(w, h);
    EXPECT_EQ(w, 100);
    EXPECT_EQ(h, 100);
    EXPECT_EQ(f.GetFrameWidth(), 20);
    EXPECT_EQ(f.GetSubPixels(), 3);
    EXPECT_EQ(f.GetClipBaseSheet(), 1);
    EXPECT_EQ(f.GetExtraValue(), 1.0f);
    uint8_t c[3];
    f.GetColor(c);
    EXPECT_EQ(c[0], 255);
    EXPECT_EQ(c[1], 200);
    EXPECT_EQ(c[2], 0);
    f.SetFrameWidth(0);
    EXPECT_EQ(f.GetFrameWidth(), 1);
    f.SetFrameWidth(-7);
    EXPECT_EQ(f.GetFrameWidth(), 1);
    f.SetSubPixels(-1);
    EXPECT_EQ(f.GetSubPixels(), 1);
    f.SetType(55);
    EXPECT_EQ(f.GetType(), 55);  // no check

    // The sub-records' defaults as the dialog first shows them.
    int rows, inner;
    f.GetTube().GetRows(rows, inner);
    EXPECT_EQ(rows, 1);
    EXPECT_EQ(inner, 0);
    float wl, amp;
    f.GetTube().GetWave(wl, amp);
    EXPECT_EQ(wl, 2.0f);
    EXPECT_EQ(amp, 0.3f);
    EXPECT_EQ(f.GetTube().GetSection().GetShape(), 3);
    EXPECT_EQ(f.GetPicture().GetTilt(), 30.0f);
    EXPECT_EQ(f.GetTwist().GetShape(), 10);
    EXPECT_EQ(f.GetTwist().GetWavelength(), 2.0f);
    EXPECT_EQ(f.GetTwist().GetCornerRound(), 1.0f);
    f.GetTube().SetCornerRound(-2.0f);
    EXPECT_EQ(f.GetTube().GetCornerRound(), 0.0f);
}

TEST(FZCreateFrameTest, DefaultTubeCoversTheBandWithACircleProfile)
{
    FZCreateFrame f = Record(100, 100, 20);
    FZPart part;
    ASSERT_EQ(f.Create(part), 0);
    int w, h;
    part.GetSize(w, h);
    EXPECT_EQ(w, 100);
    EXPECT_EQ(h, 100);
    EXPECT_EQ(part.GetColorBind(), 0);
    EXPECT_EQ(part.GetAttributePtr()->color[1], 200);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) {
            const bool band = x < 20 || x >= 80 || y < 20 || y >= 80;
            EXPECT_EQ(Rate(part, x, y) != 0, band) << x << "," << y;
        }
    // Across the band at mid-edge: low at both rims, 10 (half the band) in the middle, and the
    // same from either side.
    for (int x = 0; x < 20; ++x) {
        EXPECT_NEAR(Z(part, x, 50), Z(part, 99 - x, 50), 1e-4f);
        EXPECT_NEAR(Z(part, 50, x), Z(part, x, 50), 1e-4f);
    }
    EXPECT_LT(Z(part, 0, 50), 3.5f);
    EXPECT_LT(Z(part, 19, 50), 3.5f);
    EXPECT_NEAR(Z(part, 9, 50), 10.0f, 0.1f);
    EXPECT_NEAR(Z(part, 10, 50), 10.0f, 0.1f);
    for (int x = 1; x < 10; ++x) EXPECT_GT(Z(part, x, 50), Z(part, x - 1, 50));
}

TEST(FZCreateFrameTest, FrameWidthIsHeldToHalfTheShorterSide)
{
    FZCreateFrame wide = Record(60, 40, 50), exact = Record(60, 40, 20), narrow = Record(60, 40, 19);
    FZPart a, b, c;
    ASSERT_EQ(wide.Create(a), 0);
    ASSERT_EQ(exact.Create(b), 0);
    ASSERT_EQ(narrow.Create(c), 0);
    EXPECT_TRUE(SamePixels(a, b));
    EXPECT_FALSE(SamePixels(a, c));
    EXPECT_EQ(wide.GetFrameWidth(), 50);  // the record keeps what was set
}

TEST(FZCreateFrameTest, UnknownTypeAndZeroBand)
{
    FZCreateFrame f = Record(30, 20, 5);
    f.SetType(7);
    FZPart part;
    ASSERT_EQ(f.Create(part), 0);
    int w, h;
    part.GetSize(w, h);
    EXPECT_EQ(w, 30);
    EXPECT_EQ(h, 20);
    EXPECT_EQ(CountCovered(part), 0);

    // A sheet of one pixel leaves a band of 0: every generator draws nothing and reports 0,
    // except the test frame, which refuses it.
    struct Case {
        int type, code;
    };
    for (const Case c : {Case{0, 0}, Case{1, 0}, Case{2, 0}, Case{3, 0}, Case{100, -4}}) {
        FZCreateFrame tiny = Record(1, 1, 20);
        tiny.SetType(c.type);
        FZPart p;
        EXPECT_EQ(tiny.Create(p), c.code) << "type " << c.type;
        EXPECT_EQ(CountCovered(p), 0) << "type " << c.type;
    }
    FZPart p;
    p.Create(0, 0, 10, 10, 0.0f);
    FZFrameTest test;
    EXPECT_EQ(test.Generate(p, 0, 3), -4);
    EXPECT_EQ(CountCovered(p), 0);
}

TEST(FZCreateFrameTest, TestFrameIsATaperingRopeAtTheLeft)
{
    FZCreateFrame f = Record(80, 100, 20);
    f.SetType(100);
    FZPart part;
    ASSERT_EQ(f.Create(part), 0);
    // Nothing right of the band, nothing below row 10; the rope narrows toward the far end.
    int wideRow = 0, narrowRow = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 80; ++x) {
            if (x >= 20 || y < 10) { EXPECT_EQ(Rate(part, x, y), 0) << x << "," << y; }
            if (Rate(part, x, y) && y < 20) ++wideRow;
            if (Rate(part, x, y) && y >= 80) ++narrowRow;
        }
    EXPECT_GT(wideRow, narrowRow);
    EXPECT_GT(narrowRow, 0);
}

TEST(FZCreateFrameTest, GeneratorErrorLeavesAnEmptyPart)
{
    FZCreateFrame f = Record(64, 64, 16);
    f.SetSubPixels(4);
    FZPart part;
    const uint64_t previous = FMetaballField::SetMemoryBudget(256);
    for (int type : {0, 1, 2, 3, 100}) {
        f.SetType(type);
        EXPECT_EQ(f.Create(part), -2) << "type " << type;
        EXPECT_EQ(CountCovered(part), 0);
    }
    FMetaballField::SetMemoryBudget(previous);
    f.SetType(3);
    EXPECT_EQ(f.Create(part), 0);
    EXPECT_GT(CountCovered(part), 0);
}

TEST(FZCreateFrameTest, CopiesAreDeepAndSelfAssignmentChangesNothing)
{
    FZCreateFrame a = Record(80, 60, 12);
    a.SetType(2);
    a.GetTube().GetSection().SetShape(7);
    ASSERT_EQ(a.GetTube().GetSection().BuildShape(20), 0);
    const uint8_t red[3] = {200, 10, 20};
    a.SetColor(red);

    FZCreateFrame b(a);
    FZCreateFrame c;
    c = a;
    for (FZCreateFrame* copy : {&b, &c}) {
        EXPECT_EQ(copy->GetType(), 2);
        EXPECT_EQ(copy->GetFrameWidth(), 12);
        EXPECT_EQ(copy->GetTube().GetSection().GetShape(), 7);
        EXPECT_EQ(copy->GetTube().GetSection().GetPointCount(), 7);
        EXPECT_NE(copy->GetTube().GetSection().GetTable(), a.GetTube().GetSection().GetTable());
        uint8_t got[3];
        copy->GetColor(got);
        EXPECT_EQ(got[0], 200);
    }
    a.GetTube().GetSection().Clear();
    EXPECT_EQ(b.GetTube().GetSection().GetPointCount(), 7);

    FZCreateFrame& alias = c;
    c = alias;
    EXPECT_EQ(c.GetTube().GetSection().GetPointCount(), 7);
    EXPECT_EQ(c.GetType(), 2);

    // Generating from a copy gives the original's frame.
    FZPart p1, p2;
    ASSERT_EQ(b.Create(p1), 0);
    ASSERT_EQ(c.Create(p2), 0);
    EXPECT_TRUE(SamePixels(p1, p2));
}

// A base sheet larger than the frame, shifted so that the frame's canvas lies inside it.
void MakeBase(FZPart& base)
{
    ASSERT_EQ(base.Create(-10, -10, 120, 120, 0.0f), 0);
    base.FillRateFull();
}

TEST(FZCreateFrameTest, ClipBaseSheetFlagOffLeavesTheBase)
{
    FZCreateFrame f = Record(100, 100, 20);
    f.GetTube().SetCornerRound(1.0f);
    f.SetClipBaseSheet(0);
    FZPart frame, base;
    ASSERT_EQ(f.Create(frame), 0);
    MakeBase(base);
    EXPECT_EQ(f.ClipBaseSheet(base, frame), 0);
    EXPECT_EQ(CountCovered(base), 120 * 120);
}

TEST(FZCreateFrameTest, ClipBaseSheetCutsToTheOuterOutline)
{
    FZCreateFrame f = Record(100, 100, 20);
    f.GetTube().SetCornerRound(1.0f);  // rounded corners of radius 20
    FZPart frame, base;
    ASSERT_EQ(f.Create(frame), 0);
    EXPECT_EQ(Rate(frame, 0, 0), 0);  // beyond the arc
    MakeBase(base);
    ASSERT_EQ(f.ClipBaseSheet(base, frame), 0);
    for (int by = 0; by < 120; ++by)
        for (int bx = 0; bx < 120; ++bx) {
            const int x = bx - 10, y = by - 10;  // frame pixel
            const int r = Rate(base, bx, by);
            if (x < 0 || y < 0 || x >= 100 || y >= 100) {
                EXPECT_EQ(r, 0) << x << "," << y;
                continue;
            }
            // Distance of the pixel centre outside the rounded outline (negative inside).
            const float cx = std::clamp(x + 0.5f, 20.0f, 80.0f);
            const float cy = std::clamp(y + 0.5f, 20.0f, 80.0f);
            const float out = std::hypot(x + 0.5f - cx, y + 0.5f - cy) - 20.0f;
            if (out < -1.5f) { EXPECT_EQ(r, 255) << x << "," << y; }
            if (out > 0.5f) { EXPECT_EQ(r, 0) << x << "," << y; }
            if (Rate(frame, x, y) == 255) { EXPECT_EQ(r, 255) << x << "," << y; }
            if (Rate(frame, x, y) != 255 && out > -1.5f) { EXPECT_EQ(r, 0) << x << "," << y; }
        }
}

TEST(FZCreateFrameTest, ClipBaseSheetOutOfBudgetLeavesTheBase)
{
    FZCreateFrame f = Record(100, 100, 20);
    f.GetTube().SetCornerRound(1.0f);
    FZPart frame, base;
    ASSERT_EQ(f.Create(frame), 0);
    MakeBase(base);
    const uint64_t previous = FMetaballField::SetMemoryBudget(1000);
    EXPECT_EQ(f.ClipBaseSheet(base, frame), -2);
    FMetaballField::SetMemoryBudget(previous);
    EXPECT_EQ(CountCovered(base), 120 * 120);
}

// One contact sheet per frame type that the dialog reaches, 160 x 120 each.
struct GoldenCase {
    const char* name;
    int type;
};

TEST(FZCreateFrameTest, GoldenPictures)
{
    const GoldenCase cases[] = {{"frame_tube_zigzag", 3}, {"frame_twist_square", 2},
                                {"frame_bars", 1}};
    for (const GoldenCase& c : cases) {
        SCOPED_TRACE(c.name);
        FZCreateFrame f = Record(160, 120, 20);
        f.SetType(c.type);
        f.GetTube().SetOutline(1);
        f.GetTwist().SetShape(10);
        const int types[2] = {3, 4};
        const int waists[2] = {3, 2};
        const float depths[2] = {0.3f, 0.3f};
        const int tips[2] = {1, 0};
        f.GetBar().SetTypes(types);
        f.GetBar().SetWaist(waists, depths);
        f.GetBar().SetTipKinds(tips);
        FZPart part;
        ASSERT_EQ(f.Create(part), 0);
        FDib picture;
        ASSERT_EQ(picture.Create(160, 120, 3, 0), 0);
        framekit::DrawShaded(part, picture, 0);
        ExpectGolden(picture, c.name);
    }
}

// ---- the work a frame counts

// The work Create counts for a record, outside any bound.
uint64_t CreateWork(FZCreateFrame& f)
{
    FZPart part;
    ResetWorkCount();
    EXPECT_EQ(f.Create(part), 0);
    return GetWorkCount();
}

// The generators sample the band along the sheet's edges, not the sheet inside it. On a large
// sheet a narrow band counts a few weighed units for each sub-sample of the sheet at most (a count
// of the whole sheet's sub-samples weighed each at 64, whatever the band), and a wider band adds
// at least a unit for each sub-sample of the pixels it adds.
TEST(FZCreateFrameTest, AFramesCountFollowsItsBandNotTheSheet)
{
    constexpr int kWidth = 3000, kHeight = 2000, kSubPixels = 4;
    constexpr uint64_t kSamples = kSubPixels * kSubPixels;
    const uint64_t sheetSamples = uint64_t(kWidth) * kHeight * kSamples;
    auto bandPixels = [](uint64_t band) {
        return uint64_t(kWidth) * kHeight - (kWidth - 2 * band) * (kHeight - 2 * band);
    };
    for (int type : {FZCreateFrame::kPicture, FZCreateFrame::kTube}) {
        SCOPED_TRACE(type);
        FZCreateFrame narrow = Record(kWidth, kHeight, 4);
        narrow.SetType(type);
        narrow.SetSubPixels(kSubPixels);
        FZCreateFrame wide = narrow;
        wide.SetFrameWidth(200);
        const uint64_t thin = CreateWork(narrow);
        const uint64_t thick = CreateWork(wide);
        EXPECT_GT(thin, 0u);
        EXPECT_LT(thin, 4 * sheetSamples);
        ASSERT_GT(thick, thin);
        EXPECT_GE(thick - thin, (bandPixels(200) - bandPixels(4)) * kSamples);
    }
}

// The frames as the dialog opens them (band 20, three sub-pixels, the sheet cut) on a sheet of
// 4096 x 4096 pixels are built and cut within the request's bound, and count the same each time.
TEST(FZCreateFrameTest, EveryFrameAtItsDefaultsOnALargeSheetIsDoneWithinTheBound)
{
    constexpr int kSide = 4096;
    const uint64_t previous = SetWorkBoundForTests(0);
    for (int type : {FZCreateFrame::kPicture, FZCreateFrame::kBar, FZCreateFrame::kTwist,
                     FZCreateFrame::kTube}) {
        SCOPED_TRACE(type);
        FZCreateFrame f;
        f.SetType(type);
        f.SetSize(kSide, kSide);
        uint64_t counts[2] = {0, 0};
        for (uint64_t& counted : counts) {
            FZPart frame, base;
            ASSERT_EQ(base.Create(0, 0, kSide, kSide, 0.0f), 0);
            base.FillRateFull();
            FBoundedWork bounded;
            EXPECT_EQ(f.Create(frame), 0);
            EXPECT_EQ(f.ClipBaseSheet(base, frame), 0);
            EXPECT_FALSE(WorkPastBound());
            counted = GetWorkCount();
        }
        EXPECT_LE(counts[0], kRequestWorkBound);
        EXPECT_EQ(counts[0], counts[1]);
    }
    SetWorkBoundForTests(previous);
}

// A frame refused at the bound hands on nothing drawn, and a cut refused at the bound leaves the
// base sheet as it was.
TEST(FZCreateFrameTest, WorkPastTheBoundDrawsAndCutsNothing)
{
    FZCreateFrame f = Record(300, 200, 40);
    FZPart whole;
    ResetWorkCount();
    ASSERT_EQ(f.Create(whole), 0);
    const uint64_t work = GetWorkCount();
    const uint64_t previous = SetWorkBoundForTests(work / 2);
    {
        FZPart frame;
        FBoundedWork bounded;
        EXPECT_EQ(f.Create(frame), kWorkBoundCode);
        EXPECT_EQ(CountCovered(frame), 0);
    }
    SetWorkBoundForTests(1);
    {
        FZPart base;
        MakeBase(base);
        FBoundedWork bounded;
        EXPECT_EQ(f.ClipBaseSheet(base, whole), kWorkBoundCode);
        EXPECT_EQ(CountCovered(base), 120 * 120);
    }
    // A cut whose mask and lowering alone are past the bound is refused before its mask is made,
    // having counted no further than the bound.
    uint64_t cut = 0;
    {
        FZPart base;
        MakeBase(base);
        ResetWorkCount();
        ASSERT_EQ(f.ClipBaseSheet(base, whole), 0);
        cut = GetWorkCount();
    }
    SetWorkBoundForTests(cut / 4);
    {
        FZPart base;
        MakeBase(base);
        FBoundedWork bounded;
        EXPECT_EQ(f.ClipBaseSheet(base, whole), kWorkBoundCode);
        EXPECT_LE(GetWorkCount(), cut / 4 + 1);
        EXPECT_EQ(CountCovered(base), 120 * 120);
    }
    SetWorkBoundForTests(previous);
}

// Every frame's band is known before it is sampled: held to a bound below its work, each kind is
// refused before a pixel is drawn, the count just past the bound.
TEST(FZCreateFrameTest, AFramePastTheBoundIsRefusedAtOnce)
{
    for (int type : {0, 1, 3, 100}) {
        SCOPED_TRACE(type);
        FZCreateFrame f = Record(400, 300, 60);
        f.SetType(type);
        f.SetSubPixels(4);
        FZPart whole;
        ResetWorkCount();
        ASSERT_EQ(f.Create(whole), 0);
        const uint64_t work = GetWorkCount();
        ASSERT_GT(CountCovered(whole), 0);
        const uint64_t previous = SetWorkBoundForTests(work / 3);
        uint64_t counted = 0;
        FZPart frame;
        {
            FBoundedWork bounded;
            EXPECT_EQ(f.Create(frame), kWorkBoundCode);
            counted = GetWorkCount();
        }
        SetWorkBoundForTests(previous);
        // Past the mark only the clearing of the refused frame's coverage, which counts itself.
        uint64_t clearing = 0;
        {
            FZPart cleared;
            ASSERT_EQ(cleared.Create(0, 0, 400, 300, 0.0f), 0);
            ResetWorkCount();
            cleared.GetImage().FillRateValue(0);
            clearing = GetWorkCount();
        }
        EXPECT_LE(counted, work / 3 + 1 + clearing);
        EXPECT_EQ(CountCovered(frame), 0);
    }
}

}  // namespace
