// The work bound of a request: the count held to it inside a bounded scope, and every effect whose
// work grows with its part or its settings stopping at it, with kWorkBoundCode, soon after the
// count passes it; with the bound out of reach, the same request does exactly what it does
// outside any scope.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>

#include "FRandom.h"
#include "FZCreateFrame.h"
#include "FZEffectAffin.h"
#include "FZEffectBaloon.h"
#include "FZEffectBeads.h"
#include "FZEffectBend.h"
#include "FZEffectCellPattern.h"
#include "FZEffectConvex.h"
#include "FZEffectDensityPattern.h"
#include "FZEffectGradation.h"
#include "FZEffectHole.h"
#include "FZEffectMetaball.h"
#include "FZEffectNamerakaAndDekoboko.h"
#include "FZEffectNet.h"
#include "FZEffectOutline3D.h"
#include "FZEffectOutlineBokashi.h"
#include "FZEffectOutlineExtract.h"
#include "FZEffectOutlineRound.h"
#include "FZEffectPerspective.h"
#include "FZEffectProjection.h"
#include "FZEffectSandSlide.h"
#include "FZEffectSphereBlock.h"
#include "FZEffectStripe.h"
#include "FZEffectTile.h"
#include "FZEffectTwist.h"
#include "FZEffectZarazara.h"
#include "FZPart.h"
#include "StampTestKit.h"
#include "WorkBudget.h"

namespace {

using stamptest::Take;

constexpr uint64_t kFar = uint64_t(1) << 62;

// ---- the count and its scope

class WorkBoundScopeTest : public testing::Test {
protected:
    void SetUp() override { previous = SetWorkBoundForTests(1000); }
    void TearDown() override { SetWorkBoundForTests(previous); }
    uint64_t previous = 0;
};

TEST_F(WorkBoundScopeTest, OutsideAScopeNothingIsHeld)
{
    ResetWorkCount();
    EXPECT_TRUE(CountWork(5000));
    EXPECT_TRUE(CountWork(std::numeric_limits<uint64_t>::max()));
    EXPECT_FALSE(WorkPastBound());
    // The count saturates rather than wrap back to small numbers.
    EXPECT_TRUE(CountWork(10));
    EXPECT_EQ(GetWorkCount(), std::numeric_limits<uint64_t>::max());
}

TEST_F(WorkBoundScopeTest, InsideAScopeTheCountIsFalseOncePastTheBound)
{
    ResetWorkCount();
    CountWork(123456);  // work before the request is not the request's
    {
        FBoundedWork scope;
        EXPECT_EQ(GetWorkCount(), 0u);
        EXPECT_TRUE(CountWork(600));
        EXPECT_TRUE(CountWork(400));  // exactly at the bound is within it
        EXPECT_FALSE(WorkPastBound());
        EXPECT_FALSE(CountWork(1));
        EXPECT_TRUE(WorkPastBound());
        EXPECT_FALSE(CountWork(0));  // and stays past it
    }
    EXPECT_FALSE(WorkPastBound());
    EXPECT_TRUE(CountWork(1));
}

TEST_F(WorkBoundScopeTest, ANewScopeStartsFromZero)
{
    {
        FBoundedWork scope;
        EXPECT_FALSE(CountWork(2000));
    }
    FBoundedWork scope;
    EXPECT_FALSE(WorkPastBound());
    EXPECT_TRUE(CountWork(1000));
}

TEST_F(WorkBoundScopeTest, AnInnerScopeChangesNothing)
{
    FBoundedWork outer;
    EXPECT_TRUE(CountWork(900));
    {
        FBoundedWork inner;  // neither resets the count nor ends the hold when it goes
        EXPECT_EQ(GetWorkCount(), 900u);
    }
    EXPECT_FALSE(CountWork(200));
    EXPECT_TRUE(WorkPastBound());
}

TEST_F(WorkBoundScopeTest, ACountNearTwoToTheSixtyFourStaysPastTheBound)
{
    SetWorkBoundForTests(std::numeric_limits<uint64_t>::max() - 10);
    FBoundedWork scope;
    EXPECT_TRUE(CountWork(std::numeric_limits<uint64_t>::max() - 20));
    EXPECT_FALSE(CountWork(100));  // would wrap to 79 without saturation
    EXPECT_EQ(GetWorkCount(), std::numeric_limits<uint64_t>::max());
    EXPECT_FALSE(CountWork(1));
}

TEST_F(WorkBoundScopeTest, ATallyCountsEveryStretchAndAnswersAsTheCount)
{
    FBoundedWork scope;
    {
        FWorkTally tally;
        for (int i = 0; i < 90; ++i) EXPECT_TRUE(tally.Add(10));
        EXPECT_TRUE(tally.Flush());
        EXPECT_EQ(GetWorkCount(), 900u);
        EXPECT_TRUE(tally.Add(50));  // gathered, not yet counted
    }
    EXPECT_EQ(GetWorkCount(), 950u);  // counted when the tally goes
    FWorkTally big;
    EXPECT_FALSE(big.Add(uint64_t(1) << 20));
}

TEST_F(WorkBoundScopeTest, ACostlyUnitHoldsTheCountToTheBoundOverItsCost)
{
    {
        FBoundedWork scope(8);  // the bound of 1000 over 8 units a count
        EXPECT_EQ(GetHeldWorkBound(), 125u);
        EXPECT_TRUE(CountWork(125));
        EXPECT_EQ(GetWorkAfterBound(), 0u);
        EXPECT_FALSE(CountWork(500));  // the stretch that passes it is not after it
        EXPECT_EQ(GetWorkAfterBound(), 0u);
        EXPECT_FALSE(CountWork(7));  // a loop that went on
        EXPECT_FALSE(CountWork(3));
        EXPECT_EQ(GetWorkAfterBound(), 10u);
    }
    {
        // A cost above the bound still lets the count reach one unit.
        FBoundedWork scope(5000);
        EXPECT_EQ(GetHeldWorkBound(), 1u);
        EXPECT_TRUE(CountWork(1));
        EXPECT_FALSE(CountWork(1));
    }
}

TEST(WorkUnitCostTest, PlainPassesWeighLeastAndAnUnknownRequestAsTheCostlyOnes)
{
    // A plain pass over the canvas is the unit; a stamped sphere weighs many of it.
    EXPECT_EQ(WorkUnitCost("gradation"), 1u);
    EXPECT_GT(WorkUnitCost("metaball"), WorkUnitCost("gradation"));
    EXPECT_GT(WorkUnitCost("sphere_block"), WorkUnitCost("outline3d"));
    uint64_t costliest = 0;
    for (const char* key : {"baloon", "convex", "outline3d", "net", "bar", "metaball", "polygon",
                            "frame", "tile", "stripe", "density_pattern", "gradation"}) {
        const uint64_t cost = WorkUnitCost(key);
        EXPECT_EQ(cost & (cost - 1), 0u) << key << ": a power of two";
        costliest = std::max(costliest, cost);
    }
    EXPECT_EQ(WorkUnitCost("no such request"), costliest);
    EXPECT_EQ(WorkUnitCost(nullptr), costliest);
}

// ---- every effect at settings that make its work large

// A 440 x 340 canvas holding an opaque 400 x 300 box with a gentle slope and two colours.
void MakeBox(FZPart& part)
{
    ASSERT_EQ(part.Create(0, 0, 440, 340, 0.0f), 0);
    for (int y = 20; y < 320; ++y)
        for (int x = 20; x < 420; ++x) {
            part.GetRateRows()[y][x] = 255;
            part.GetZRows()[y][x] = 10.0f + 0.02f * static_cast<float>(x);
            const uchar rgb[3] = {static_cast<uchar>(x / 2), 90, static_cast<uchar>(y / 2)};
            std::memcpy(part.GetColorRows()[y] + 3 * x, rgb, 3);
        }
    ASSERT_EQ(part.GetImage().AllocateNormals(), 0);
    ASSERT_EQ(part.GetImage().ComputeNormals(), 0);
}

struct EffectRow {
    const char* name;
    std::function<int(FZPart&)> apply;
    // The longest stretch counted at once, in operations for each pixel of the canvas (the
    // larger of the canvas before and after); 0 when the whole work is counted up front in one.
    uint64_t stretch;
};

std::ostream& operator<<(std::ostream& out, const EffectRow& row) { return out << row.name; }

const unsigned char kSevenColours[21] = {255, 0, 0,   255, 160, 0, 255, 255, 0,   0,  200,
                                         0,   0, 120, 255, 80,  0, 160, 250, 250, 250};

template <class Effect>
int WithMargins(Effect& effect, FZPart& part)
{
    int l, r, t, b;
    return effect.Apply(part, l, r, t, b);
}

const EffectRow kEffects[] = {
    {"拡大回転",
     [](FZPart& p) {
         FZEffectAffin e;
         e.SetAngle(45.0f);
         return e.Apply(p);
     },
     0},
    {"輪郭ﾎﾞｶｼ",
     [](FZPart& p) {
         FZEffectOutlineBokashi e;
         e.SetWidthAndSides(60, 1, 1);
         return e.Apply(p);
     },
     0},
    {"縁取り",
     [](FZPart& p) {
         FZEffectOutlineExtract e;
         e.Set(40, 40);
         return e.Apply(p);
     },
     0},
    {"丸める",
     [](FZPart& p) {
         FZEffectOutlineRound e;
         e.SetCount(30);
         return e.Apply(p);
     },
     0},
    {"砂山",
     [](FZPart& p) {
         FZEffectSandSlide e;
         e.SetPositiveKernel(0.5f, 30);
         return e.Apply(p);
     },
     0},
    {"ざらざら",
     [](FZPart& p) {
         FZEffectZarazara e;
         e.SetGrain(80);
         return e.Apply(p);
     },
     8},
    {"ｽﾛｰﾌﾟ 外側",
     [](FZPart& p) {
         FZEffectConvex e;
         std::vector<float> table(200);
         for (size_t i = 0; i < table.size(); ++i) table[i] = 0.1f * static_cast<float>(i);
         e.SetTable(static_cast<int>(table.size()), table.data());
         e.SetMode(1);
         return e.Apply(p);
     },
     1},
    {"ｽﾛｰﾌﾟ 内側",
     [](FZPart& p) {
         FZEffectConvex e;
         std::vector<float> table(400);
         for (size_t i = 0; i < table.size(); ++i) table[i] = 0.1f * static_cast<float>(i);
         e.SetTable(static_cast<int>(table.size()), table.data());
         return e.Apply(p);
     },
     4},
    {"穴",
     [](FZPart& p) {
         FZEffectHole e;
         e.Set(0.0f, 1.0f, 0.5f, 0.5f);
         e.SetDensity(1.0f);
         return e.Apply(p);
     },
     1},
    {"ﾋﾞｰｽﾞ",
     [](FZPart& p) {
         FZEffectBeads e;
         e.Set(1.0f, 0.05f, 0, 3.0f);
         return e.Apply(p);
     },
     6},
    {"膨張",
     [](FZPart& p) {
         FZEffectBaloon e;
         e.Set(0.5f, 0.5f, 40);
         return e.Apply(p);
     },
     0},
    {"ねじる",
     [](FZPart& p) {
         FZEffectTwist e;
         e.Set(0, -60.0f, 0.0f, 60.0f);
         return e.Apply(p);
     },
     4},
    {"曲げる",
     [](FZPart& p) {
         FZEffectBend e;
         e.Set(1, 30.0f, 20.0f, 0.8f);
         return e.Apply(p);
     },
     0},
    {"ﾊﾟｰｽ",
     [](FZPart& p) {
         FZEffectPerspective e;
         e.Set(30.0f, 0.0f, 0.0f, 1.0f, 0.5f);
         return e.Apply(p);
     },
     0},
    {"ﾒﾀﾎﾞｰﾙ",
     [](FZPart& p) {
         FZEffectMetaball e;
         e.Set(8.0f, 6.0f, 0, 0.0f, 0.0f);
         return e.Apply(p);
     },
     0},
    {"凸凹",
     [](FZPart& p) {
         FZEffectNamerakaAndDekoboko e;
         e.Set(3.0f, 0.5f, 1.0f, 1);
         return e.Apply(p);
     },
     1},
    {"敷石模様",
     [](FZPart& p) {
         FZEffectCellPattern e;
         return WithMargins(e, p);
     },
     4},
    {"ﾄﾞｯﾄﾊﾟﾀｰﾝ",
     [](FZPart& p) {
         FZEffectSphereBlock e;
         e.Set(1, 6.0f, 1.0f, 3.0f, 0, 0.5f, 0, 0);
         return e.Apply(p);
     },
     1},
    {"立体縁取り 点線",
     [](FZPart& p) {
         FZEffectOutline3D e;
         e.Set(2, 30.0f, 0.0f, 1.0f, 1, 1);
         e.SetDotGap(2.0f);
         return WithMargins(e, p);
     },
     9},
    {"立体縁取り 外側",
     [](FZPart& p) {
         FZEffectOutline3D e;
         e.Set(1, 10.0f, 30.0f, 1.0f, 1, 1);
         return WithMargins(e, p);
     },
     60},
    {"金網",
     [](FZPart& p) {
         FZEffectNet e;
         e.SetPattern(13);
         e.SetPitch(12.0f);
         e.SetLineWidth(6.0f);
         return WithMargins(e, p);
     },
     16},
    {"ﾎﾟｯﾌﾟｱｯﾌﾟ",
     [](FZPart& p) {
         FZEffectProjection e;
         e.Set(6.0f, 6.0f, 30.0f, 0.7f);
         return e.Apply(p);
     },
     0},
    // ---- colouring
    {"ｸﾞﾗﾃﾞｰｼｮﾝ",
     [](FZPart& p) {
         FZEffectGradation e;
         e.SetColors(7, kSevenColours);
         e.SetRepeat(20);
         return e.Apply(p);
     },
     0},
    {"縞模様",
     [](FZPart& p) {
         FZEffectStripe e;
         e.SetColors(7, kSevenColours);
         e.SetInterval(2.0f);
         e.SetWidthRatio(3.0f);
         e.SetDirection(FZEffectStripe::kDiagonalCross);
         return e.Apply(p);
     },
     10},
    {"ﾀｲﾙ",
     [](FZPart& p) {
         FZEffectTile e;
         e.SetColors(7, kSevenColours);
         e.SetBlockSize(3.0f, 3.0f);
         e.SetAngle(30.0f);
         return e.Apply(p);
     },
     0},
    {"等値線模様",
     [](FZPart& p) {
         FZEffectDensityPattern e;
         e.SetColors(7, kSevenColours);
         e.SetReferencePointCount(12);
         e.SetRemoveJaggies(1);
         e.SetSubsamples(4);
         return e.Apply(p);
     },
     0},
    // ---- frames, made over the part's canvas
    {"枠 ﾁｭｰﾌﾞ",
     [](FZPart& p) {
         FZCreateFrame frame;
         frame.SetType(FZCreateFrame::kTube);
         frame.SetSize(440, 340);
         frame.SetFrameWidth(150);
         frame.SetSubPixels(4);
         return frame.Create(p);
     },
     0},
    {"枠 額縁",
     [](FZPart& p) {
         FZCreateFrame frame;
         frame.SetType(FZCreateFrame::kPicture);
         frame.SetSize(440, 340);
         frame.SetFrameWidth(150);
         frame.SetSubPixels(4);
         return frame.Create(p);
     },
     0},
};

uint32_t PinnedSeed() { return 20261216u; }

class WorkBoundEffectTest : public testing::TestWithParam<EffectRow> {
protected:
    void SetUp() override
    {
        previousClock = SetRandomClockSource(&PinnedSeed);
        previousTick = SetRandomTickSource(&PinnedSeed);
        previousBound = GetWorkBound();
    }
    void TearDown() override
    {
        SetWorkBoundForTests(previousBound);
        SetRandomClockSource(previousClock);
        SetRandomTickSource(previousTick);
    }
    static uint64_t Pixels(const FZPart& part)
    {
        int w, h;
        part.GetSize(w, h);
        return static_cast<uint64_t>(w) * static_cast<uint64_t>(h);
    }

    RandomClockSource previousClock = nullptr;
    RandomTickSource previousTick = nullptr;
    uint64_t previousBound = 0;
};

TEST_P(WorkBoundEffectTest, StopsSoonAfterTheBoundAndDoesItsWholeWorkWithinIt)
{
    const EffectRow& row = GetParam();
    FZPart source;
    MakeBox(source);

    // Outside every scope: the effect's own result and its whole work.
    FZPart free;
    free = source;
    ResetWorkCount();
    const int freeCode = row.apply(free);
    const uint64_t whole = GetWorkCount();
    ASSERT_EQ(freeCode, 0);
    ASSERT_GT(whole, 4 * Pixels(source)) << "the settings must ask for much work";

    // A bound beyond the work: the same bytes.
    {
        SetWorkBoundForTests(kFar);
        FZPart held;
        held = source;
        FBoundedWork scope;
        EXPECT_EQ(row.apply(held), 0);
        EXPECT_EQ(GetWorkCount(), whole);
        EXPECT_FALSE(WorkPastBound());
        EXPECT_TRUE(Take(held) == Take(free));
    }

    // A bound at a quarter of the work: refused, soon after the count passed the bound.
    const uint64_t bound = whole / 4;
    SetWorkBoundForTests(bound);
    FZPart cut;
    cut = source;
    uint64_t counted = 0;
    int code = 0;
    {
        FBoundedWork scope;
        code = row.apply(cut);
        counted = GetWorkCount();
        EXPECT_TRUE(WorkPastBound());
    }
    EXPECT_EQ(code, kWorkBoundCode);
    EXPECT_GT(counted, bound);
    if (row.stretch == 0) {
        // Counted in one before any of it was done.
        EXPECT_LE(counted, whole);
    } else {
        const uint64_t pixels = std::max(Pixels(source), std::max(Pixels(free), Pixels(cut)));
        EXPECT_LE(counted, bound + row.stretch * pixels);
        EXPECT_LT(counted, whole);
    }
}

INSTANTIATE_TEST_SUITE_P(Effects, WorkBoundEffectTest, testing::ValuesIn(kEffects),
                         [](const testing::TestParamInfo<EffectRow>& info) {
                             return "Row" + std::to_string(info.index);
                         });

}  // namespace
