#include <gtest/gtest.h>

#include <cmath>

#include "FMetaballField.h"
#include "FZPart.h"
#include "FZStampCanvas.h"
#include "StampTestKit.h"
#include "WorkCount.h"

namespace {

using stamptest::Take;

const uchar kRed[3] = {200, 10, 10};

TEST(FZStampCanvasTest, EndWithoutBeginFailsAndLeavesThePart)
{
    FZPart part;
    stamptest::MakeSquare(part, 10, 10, 2, 2, 4, 1.0f, kRed);
    const auto before = Take(part);
    FZStampCanvas canvas;
    EXPECT_EQ(canvas.End(part), -11);
    EXPECT_EQ(Take(part), before);
    // Stamps without a work part draw nowhere.
    canvas.StampDome(5, 5, 0, 2, 2, 2, 0, kRed);
    EXPECT_EQ(canvas.GetWorkPart(), nullptr);
}

TEST(FZStampCanvasTest, FactorOfBeginsAndDegenerateScales)
{
    FZPart part;
    ASSERT_EQ(part.Create(0, 0, 8, 6, 0.0f), 0);
    FZStampCanvas canvas;
    struct Case {
        int asked, used;
    };
    for (const Case c : {Case{0, 1}, Case{-3, 1}, Case{1, 1}, Case{4, 4}}) {
        ASSERT_EQ(canvas.BeginScaled(part, c.asked), 0) << c.asked;
        EXPECT_EQ(canvas.GetFactor(), c.used);
        int w, h;
        canvas.GetWorkPart()->GetSize(w, h);
        EXPECT_EQ(w, 8 * c.used);
        EXPECT_EQ(h, 6 * c.used);
    }
    // A plain Begin after a scaled one is back at 3.
    ASSERT_EQ(canvas.Begin(part), 0);
    EXPECT_EQ(canvas.GetFactor(), 3);
    canvas.Release();
    EXPECT_EQ(canvas.GetWorkPart(), nullptr);
    EXPECT_EQ(canvas.GetFactor(), 3);
}

TEST(FZStampCanvasTest, DomeIsScaledInThePlaneButNotInHeight)
{
    FZPart part;
    ASSERT_EQ(part.Create(0, 0, 20, 20, 0.0f), 0);
    FZStampCanvas canvas;
    ASSERT_EQ(canvas.Begin(part), 0);
    canvas.StampDome(10.0f, 10.0f, 1.0f, 2.0f, 2.0f, 3.0f, 0.0f, kRed);
    const FZPart& work = *canvas.GetWorkPart();
    // Radius 6 about (30, 30) of the work part: the centre pixel stands about 1 + 3 high.
    EXPECT_EQ(work.GetRateRows()[29][29], 255);
    EXPECT_NEAR(work.GetZRows()[29][29], 4.0f, 0.05f);
    EXPECT_EQ(work.GetRateRows()[29][34], 255);  // 5.5 from the centre
    EXPECT_EQ(work.GetRateRows()[29][36], 0);    // 6.5 from the centre
    EXPECT_EQ(work.GetRateRows()[29][23], 0);    // 6.5 on the other side
    EXPECT_EQ(work.GetColorRows()[29][3 * 29], kRed[0]);

    ASSERT_EQ(canvas.End(part), 0);
    int w, h;
    part.GetSize(w, h);
    EXPECT_EQ(w, 20);
    EXPECT_EQ(h, 20);
    EXPECT_EQ(part.GetRateRows()[9][9], 255);
    EXPECT_NEAR(part.GetZRows()[9][9], 3.7f, 0.4f);
    EXPECT_EQ(part.GetRateRows()[9][13], 0);
    // The edge pixels are partly covered: the block average smooths them.
    int partial = 0;
    for (int y = 6; y < 14; ++y)
        for (int x = 6; x < 14; ++x)
            partial += part.GetRateRows()[y][x] > 0 && part.GetRateRows()[y][x] < 255;
    EXPECT_GT(partial, 4);
}

TEST(FZStampCanvasTest, ClearEmptiesTheWorkPartAndEndCopiesItBack)
{
    FZPart part;
    stamptest::MakeSquare(part, 12, 12, 0, 0, 12, 2.0f, kRed);
    FZStampCanvas canvas;
    ASSERT_EQ(canvas.BeginScaled(part, 2), 0);
    canvas.Clear();
    ASSERT_EQ(canvas.End(part), 0);
    EXPECT_EQ(stamptest::CountCovered(part), 0);
}

TEST(FZStampCanvasTest, RoundedDiscEdgeIsHalfTheGivenValue)
{
    FZPart part;
    ASSERT_EQ(part.Create(0, 0, 30, 30, 0.0f), 0);
    FZStampCanvas canvas;
    ASSERT_EQ(canvas.BeginScaled(part, 1), 0);
    canvas.StampRoundedDisc(15.0f, 15.0f, 0.0f, 10.0f, 4.0f, kRed);
    ASSERT_EQ(canvas.End(part), 0);
    // Flat top inside radius 8, falling over the last 2 pixels.
    const float top = part.GetZRows()[15][15];
    EXPECT_NEAR(top, 2.0f, 0.01f);
    EXPECT_NEAR(part.GetZRows()[15][21], top, 0.01f);  // 6.5 from the centre
    EXPECT_LT(part.GetZRows()[15][24], top - 0.3f);    // 9.5 from the centre
    EXPECT_EQ(part.GetRateRows()[15][25], 0);
}

TEST(FZStampCanvasTest, WorkPartBeyondTheBudgetIsRefused)
{
    FZPart part;
    ASSERT_EQ(part.Create(0, 0, 100, 100, 0.0f), 0);
    const uint64_t previous =
        FMetaballField::SetMemoryBudget(FZStampCanvas::WorkBytes(100, 100, 4) - 1);
    FZStampCanvas canvas;
    EXPECT_EQ(canvas.BeginScaled(part, 4), -2);
    EXPECT_EQ(canvas.GetWorkPart(), nullptr);
    EXPECT_EQ(canvas.BeginScaled(part, 3), 0);
    FMetaballField::SetMemoryBudget(previous);
}

TEST(FZStampCanvasTest, CarvesAreScaledInThePlaneOnly)
{
    FZPart part;
    stamptest::MakeSquare(part, 12, 12, 0, 0, 12, 5.0f, kRed);
    FZStampCanvas canvas;
    ASSERT_EQ(canvas.BeginScaled(part, 2), 0);
    canvas.CarveSphere(5.0f, 5.0f, 5.0f, 2.0f, 1.0f);
    const FZPart& work = *canvas.GetWorkPart();
    // Radius 4 about (10, 10) of the work part, at most 1 deep.
    EXPECT_LT(work.GetZRows()[10][10], 5.0f);
    EXPECT_GE(work.GetZRows()[10][10], 4.0f - 1e-4f);
    EXPECT_LT(work.GetZRows()[10][7], 5.0f);
    EXPECT_FLOAT_EQ(work.GetZRows()[10][16], 5.0f);
    EXPECT_FLOAT_EQ(work.GetZRows()[16][10], 5.0f);
    canvas.Release();
    canvas.CarveCone(5.0f, 5.0f, 5.0f, 2.0f, 1.0f, 1);  // without a work part: nothing
    EXPECT_EQ(canvas.GetWorkPart(), nullptr);
}

// The copies, the enlargement, the clearing and the reduction are the part's own operations,
// which count their work as they go: the canvas counts none of them again. For a part of 40 x 30
// at factor 3 (a work part of 120 x 90, every table far below the large tables' size):
// - a pixel copied or made anew writes its coverage, height and colour, 8 bytes, into fresh
//   memory at 0.3 ns a byte (FreshNsPerByte) and reads them at 0.15 (kCopyReadNsPerByte);
// - a pixel cleared writes its 8 bytes where the memory is in use, at 0.1 ns (kFillNsPerByte);
// - a pixel of the reduction is made anew and reads its 3 x 3 block, 2 ns a pixel of the block.
TEST(FZStampCanvasTest, CopiesEnlargementClearingAndReductionAreCountedOnce)
{
    constexpr double kW = 40, kH = 30, kF = 3;
    constexpr double kMadeNs = 8 * (0.3 + 0.15), kClearedNs = 8 * 0.1;
    constexpr double kReducedNs = kMadeNs + 2.0 * kF * kF;
    FZPart part;
    stamptest::MakeSquare(part, 40, 30, 5, 5, 20, 1.0f, kRed);
    FZStampCanvas canvas;
    ResetWorkCount();
    ASSERT_EQ(canvas.BeginScaled(part, 3), 0);
    // The copy and its enlargement.
    EXPECT_NEAR(static_cast<double>(GetWorkCount()),
                kW * kH * kMadeNs + kW * kH * kF * kF * kMadeNs, 2.0);
    ResetWorkCount();
    canvas.Clear();
    EXPECT_NEAR(static_cast<double>(GetWorkCount()), kW * kH * kF * kF * kClearedNs, 2.0);
    ResetWorkCount();
    ASSERT_EQ(canvas.End(part), 0);
    // The reduction and the copy back.
    EXPECT_NEAR(static_cast<double>(GetWorkCount()), kW * kH * kReducedNs + kW * kH * kMadeNs, 2.0);
}

}  // namespace
