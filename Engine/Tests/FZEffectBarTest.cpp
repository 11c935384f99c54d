#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>

#include "FMetaballField.h"
#include "FRandom.h"
#include "FRect.h"
#include "FZEffectBar.h"
#include "FZPart.h"
#include "StampTestKit.h"
#include "WorkBudget.h"

namespace {

using stamptest::Take;

const uchar kTeal[3] = {10, 160, 160};

uint32_t PinnedClock() { return 4242; }

class FZEffectBarTest : public ::testing::Test {
protected:
    void SetUp() override { previous = SetRandomClockSource(&PinnedClock); }
    void TearDown() override { SetRandomClockSource(previous); }
    RandomClockSource previous = nullptr;
};

// A disc with a hole and a stroke beside it, heights and colours changing across them.
void MakeRingAndStroke(FZPart& part)
{
    ASSERT_EQ(part.Create(0, 0, 120, 90, 0.0f), 0);
    for (int y = 0; y < 90; ++y)
        for (int x = 0; x < 120; ++x) {
            const float dx = x + 0.5f - 52.0f, dy = y + 0.5f - 44.0f;
            const float d = std::sqrt(dx * dx + dy * dy);
            const bool ring = d < 38.0f && d > 9.0f;
            const bool stroke = x >= 98 && x < 110 && y >= 6 && y < 84;
            if (!ring && !stroke) continue;
            part.GetRateRows()[y][x] = d > 37.0f && !stroke ? 140 : 255;
            part.GetZRows()[y][x] = 1.0f + 0.03f * x;
            const uchar rgb[3] = {static_cast<uchar>(2 * x), static_cast<uchar>(3 * y), 77};
            std::memcpy(part.GetColorRows()[y] + 3 * x, rgb, 3);
        }
}

struct Pattern {
    int direction;
    float width, spacing;
    int split, tips, antialias, keep, clip;
    uint64_t digest;  // of the bytes drawn when every piece was walked over its whole box
};

// Held from when every arc was rasterised over its whole bounding box: the rings drawn over
// their bands alone leave the same bytes, and so do the other directions.
const Pattern kPatterns[] = {
    {4, 12.0f, 1.0f, 0, 0, 1, 0, 0, 0x64970368e74751f2ull},
    {4, 8.0f, 8.0f, 0, 1, 1, 0, 0, 0xe700b9e974416b41ull},
    {4, 6.0f, 3.0f, 1, 1, 1, 0, 0, 0x7f02e42ecffab202ull},
    {4, 20.0f, 5.0f, 0, 0, 0, 0, 0, 0xcc6eb16fc9a70992ull},
    {4, 3.0f, 2.0f, 0, 0, 1, 1, 1, 0xbb95fac721f4eb00ull},
    {4, 1.5f, 0.5f, 1, 0, 1, 0, 0, 0x661d3c455141a46full},
    {0, 8.0f, 8.0f, 0, 1, 1, 0, 0, 0xae66c05143cf084cull},
    {1, 5.0f, 3.0f, 1, 0, 1, 0, 0, 0x0499ea9c8e6f8a06ull},
    {2, 6.0f, 7.0f, 0, 0, 1, 0, 0, 0x59c9212f34c17da0ull},
    {3, 4.0f, 5.0f, 1, 1, 1, 0, 0, 0x7a00ec1a733391a7ull},
};

TEST_F(FZEffectBarTest, PatternsKeepTheirBytes)
{
    for (const Pattern& c : kPatterns) {
        SCOPED_TRACE(testing::Message() << c.direction << " " << c.width << " " << c.spacing);
        FZPart part;
        MakeRingAndStroke(part);
        FZEffectBar e;
        e.Set(c.direction, c.width, c.spacing, c.keep, c.clip);
        e.SetSplit(c.split, 2.0f, 0.5f);
        e.SetRoundTips(c.tips);
        e.antialias = c.antialias;
        ASSERT_EQ(e.Apply(part), 0);
        EXPECT_EQ(stamptest::Digest(Take(part)), c.digest);
    }
}

// Concentric rings of width 12 a pixel apart on a disc: each ring visits the pixels of its band,
// not the square around it. The count stays within what the bands' area allows (every visited
// pixel lies within a pixel and a half beyond the band's circles, so the pixels of a ring number
// at most the area of its band grown by that much on both sides), and far below the squares.
TEST_F(FZEffectBarTest, RingsVisitTheirBandsNotTheirSquares)
{
    const int side = 300;
    const float radius = 140.0f;
    FZPart part;
    stamptest::MakeDisc(part, side, side, 150.0f, 150.0f, radius, 1.0f, kTeal);
    FRect box;
    ASSERT_TRUE(part.GetImage().GetBoundingRect(box));
    FZEffectBar e;
    e.Set(4, 12.0f, 1.0f, 0, 0);
    ResetWorkCount();
    ASSERT_EQ(e.Apply(part), 0);
    const double work = static_cast<double>(GetWorkCount());

    const double pi = 3.14159265358979;
    const double half = (box.right - box.left + 1) / 2.0;
    const double corner = std::sqrt(2.0) * half;  // the farthest radius the rings take
    const double grown = 6.0 + 1.0 + std::sqrt(2.0);
    double band = 0.0, square = 0.0, samples = 0.0;
    for (double k = 6.0; k <= corner; k += 1.0) {
        // A ring is drawn only where the disc holds its samples.
        samples += 4.0 * pi * k + 2.0;
        if (k - 2.0 > radius) continue;
        band += 36.0 * pi * (std::pow(k + grown, 2) - std::pow(std::max(0.0, k - grown), 2));
        square += 36.0 * std::pow(2.0 * k + 12.0, 2);
    }
    // Weighed: a unit of the bar's loops takes 32 ns, one of the stamps' 64.
    EXPECT_LE(work, 64.0 * (band + samples));
    EXPECT_GE(work, 32.0 * 0.5 * band);
    EXPECT_LT(work, 64.0 * square / 4.0);
}

// Stopped at a small count, every direction ends at the scan line, ring or row that passes it, past
// the stop by no more than one such stretch: the clipping pass over the canvas is the longest (a
// row of the canvas at 36 samples a pixel, a tip's box at 9 are shorter).
TEST_F(FZEffectBarTest, EveryDirectionEndsWhereStopped)
{
    for (const int direction : {0, 1, 2, 3, 4}) {
        for (const uint64_t bound : {uint64_t(10), uint64_t(30000), uint64_t(120000)}) {
            SCOPED_TRACE(testing::Message() << direction << " " << bound);
            FZPart part;
            MakeRingAndStroke(part);
            FZEffectBar e;
            e.Set(direction, 6.0f, 2.0f, 1, 1);
            e.SetSplit(1, 2.0f, 0.5f);
            e.SetRoundTips(1);
            const uint64_t previous = SetWorkStopForTests(bound);
            int rc;
            uint64_t work;
            {
                FBoundedWork held;
                rc = e.Apply(part);
                work = GetWorkCount();
            }
            SetWorkStopForTests(previous);
            EXPECT_EQ(rc, kWorkBoundCode);
            EXPECT_GT(work, bound);
            EXPECT_LE(work, bound + 120 * 90 * 64);  // a stretch, at most 64 ns a unit
        }
    }
}

// The random lines' walks are known before any is walked: held to a bound below their work, the
// effect is refused before a walk or a bar, having counted no more than the copy of the part, and
// the part is as it was; stopped where the walks have been counted, it stops at a bar of theirs
// instead.
TEST_F(FZEffectBarTest, RandomWalksAreCountedBeforeTheyAreWalked)
{
    auto run = [](uint64_t bound, uint64_t& counted, bool& unchanged, bool stop = false) {
        FZPart part;
        MakeRingAndStroke(part);
        const stamptest::Snapshot before = stamptest::Take(part);
        FZEffectBar e;
        e.Set(3, 6.0f, 4.0f, 0, 0);
        const uint64_t previous = stop ? GetWorkBound() : SetWorkBoundForTests(bound);
        if (stop) SetWorkStopForTests(bound);
        int rc;
        {
            FBoundedWork held;
            rc = e.Apply(part);
            counted = GetWorkCount();
        }
        SetWorkBoundForTests(previous);
        SetWorkStopForTests(0);
        unchanged = stamptest::Take(part) == before;
        return rc;
    };
    uint64_t whole = 0;
    {
        FZPart part;
        MakeRingAndStroke(part);
        FZEffectBar e;
        e.Set(3, 6.0f, 4.0f, 0, 0);
        ResetWorkCount();
        ASSERT_EQ(e.Apply(part), 0);
        whole = GetWorkCount();
    }
    // The copy of the part that the bars are scanned from counts itself before the walks.
    uint64_t copy = 0;
    {
        FZPart part, source;
        MakeRingAndStroke(part);
        ResetWorkCount();
        ASSERT_EQ(source.Copy(part), 0);
        copy = GetWorkCount();
    }
    uint64_t counted = 0;
    bool unchanged = false;
    for (const uint64_t bound : {copy + 1, copy + 1000}) {
        SCOPED_TRACE(bound);
        ASSERT_EQ(run(bound, counted, unchanged), kWorkBoundCode);
        EXPECT_LE(counted, bound + 1);
        EXPECT_TRUE(unchanged);
    }
    ASSERT_EQ(run(whole - 1, counted, unchanged, true), kWorkBoundCode);
    EXPECT_GT(counted, whole - 1);
    EXPECT_FALSE(unchanged);
}

TEST_F(FZEffectBarTest, SettersClamp)
{
    FZEffectBar e;
    e.Set(3, -2.0f, 0.0f, 1, 1);
    EXPECT_EQ(e.direction, 3);
    EXPECT_FLOAT_EQ(e.width, -2.0f);
    EXPECT_FLOAT_EQ(e.spacing, 0.1f);
    e.SetSplit(1, 0.0f, -1.0f);
    int split;
    float dash, gap;
    e.GetSplit(split, dash, gap);
    EXPECT_EQ(split, 1);
    EXPECT_FLOAT_EQ(dash, 1.0f);
    EXPECT_FLOAT_EQ(gap, 0.0f);
}

TEST_F(FZEffectBarTest, AffectedRectMovesTheSidesTheBarsCanReach)
{
    FZPart part;
    stamptest::MakeSquare(part, 40, 40, 10, 10, 20, 1.0f, kTeal);
    struct Case {
        int direction, tips;
        FRect expected;
    };
    for (const Case c :
         {Case{0, 0, {9, 5, 32, 36}}, Case{0, 1, {5, 5, 36, 36}}, Case{1, 0, {5, 9, 36, 32}},
          Case{1, 1, {5, 5, 36, 36}}, Case{2, 0, {5, 5, 36, 36}}, Case{4, 0, {5, 5, 36, 36}},
          Case{5, 1, {9, 9, 32, 32}}}) {
        FZEffectBar e;
        e.Set(c.direction, 8.0f, 8.0f, 0, 0);
        e.SetRoundTips(c.tips);
        FRect out{};
        ASSERT_EQ(e.GetAffectedRect(part, out), 1);
        EXPECT_EQ(out.left, c.expected.left) << c.direction << " " << c.tips;
        EXPECT_EQ(out.top, c.expected.top) << c.direction << " " << c.tips;
        EXPECT_EQ(out.right, c.expected.right) << c.direction << " " << c.tips;
        EXPECT_EQ(out.bottom, c.expected.bottom) << c.direction << " " << c.tips;
    }
    FZPart empty;
    ASSERT_EQ(empty.Create(0, 0, 5, 5, 0.0f), 0);
    FRect out{1, 2, 3, 4};
    FZEffectBar e;
    EXPECT_EQ(e.GetAffectedRect(empty, out), 0);
    EXPECT_EQ(out.left, 1);
}

TEST_F(FZEffectBarTest, DefaultRowsStandOnTheScanLines)
{
    FZPart part;
    stamptest::MakeSquare(part, 60, 60, 10, 10, 40, 2.0f, kTeal);
    FZEffectBar e;
    ASSERT_EQ(e.Apply(part), 0);
    // Scan lines at y = 10 + 4.5, 12.5, ...: the crest pixel rows 14, 22, 30, 38, 46.
    for (const int row : {14, 22, 30, 38, 46}) {
        const float crest = part.GetZRows()[row][30];
        EXPECT_NEAR(crest, 2.0f + 4.0f, 0.05f) << row;
        EXPECT_GT(crest, part.GetZRows()[row - 2][30] + 0.3f) << row;
        EXPECT_GT(crest, part.GetZRows()[row + 2][30] + 0.3f) << row;
    }
    // Each bar runs from the centre of the first covered pixel to that of the last, flat ended.
    EXPECT_EQ(part.GetRateRows()[30][11], 255);
    EXPECT_EQ(part.GetRateRows()[30][10], 127);
    EXPECT_EQ(part.GetRateRows()[30][9], 0);
    EXPECT_EQ(part.GetColorRows()[30][3 * 30 + 1], kTeal[1]);
}

TEST_F(FZEffectBarTest, OnePixelStretchesMakeNoBar)
{
    FZPart part;
    stamptest::MakeSquare(part, 30, 30, 15, 0, 1, 1.0f, kTeal);
    for (int y = 0; y < 30; ++y) part.GetRateRows()[y][15] = 255;
    FZEffectBar e;
    ASSERT_EQ(e.Apply(part), 0);
    EXPECT_EQ(stamptest::CountCovered(part), 0);
}

TEST_F(FZEffectBarTest, UnknownDirectionClearsThePart)
{
    FZPart part;
    stamptest::MakeSquare(part, 30, 30, 5, 5, 20, 1.0f, kTeal);
    FZEffectBar e;
    e.Set(5, 8.0f, 8.0f, 0, 0);
    ASSERT_EQ(e.Apply(part), 0);
    EXPECT_EQ(stamptest::CountCovered(part), 0);
}

TEST_F(FZEffectBarTest, KeepAndClipKeepTheShapeWithReliefInside)
{
    FZPart part;
    stamptest::MakeDisc(part, 50, 50, 25.0f, 25.0f, 18.0f, 1.0f, kTeal);
    const auto before = Take(part);
    FZEffectBar e;
    e.Set(2, 6.0f, 8.0f, 1, 1);
    ASSERT_EQ(e.Apply(part), 0);
    const auto after = Take(part);
    EXPECT_EQ(after.rates, before.rates);
    EXPECT_GT(stamptest::MaxHeight(part), 3.5f);
}

TEST_F(FZEffectBarTest, EveryDirectionAndSplitDraws)
{
    struct Case {
        int direction, split, tips;
    };
    for (const Case c : {Case{0, 1, 0}, Case{1, 0, 1}, Case{2, 1, 1}, Case{3, 0, 0}, Case{3, 1, 1},
                         Case{4, 0, 0}, Case{4, 1, 1}}) {
        FZPart part;
        stamptest::MakeDisc(part, 70, 70, 35.0f, 35.0f, 25.0f, 1.0f, kTeal);
        FZEffectBar e;
        e.Set(c.direction, 4.0f, 6.0f, 0, 0);
        e.SetSplit(c.split, 2.0f, 0.5f);
        e.SetRoundTips(c.tips);
        ASSERT_EQ(e.Apply(part), 0);
        EXPECT_GT(stamptest::CountCovered(part, 128), 200) << c.direction << " " << c.split;
        EXPECT_GT(stamptest::MaxHeight(part), 2.5f) << c.direction << " " << c.split;
    }
}

TEST_F(FZEffectBarTest, ConcentricRingsAroundTheCentre)
{
    FZPart part;
    stamptest::MakeDisc(part, 60, 60, 30.0f, 30.0f, 28.0f, 1.0f, kTeal);
    FZEffectBar e;
    e.Set(4, 4.0f, 8.0f, 0, 0);
    ASSERT_EQ(e.Apply(part), 0);
    // Radii 4, 12, 20 (28 would reach the rim): crests on the circles, hollows between.
    for (const int r : {4, 12, 20}) {
        EXPECT_NEAR(part.GetZRows()[30][30 + r], 3.0f, 0.35f) << r;
        EXPECT_NEAR(part.GetZRows()[30 - r - 1][30], 3.0f, 0.35f) << r;
    }
    EXPECT_EQ(part.GetRateRows()[30][30 + 8], 0);
}

TEST_F(FZEffectBarTest, PinnedClockGivesEqualBytes)
{
    FZPart a, b;
    stamptest::MakeDisc(a, 50, 50, 25.0f, 25.0f, 20.0f, 1.0f, kTeal);
    stamptest::MakeDisc(b, 50, 50, 25.0f, 25.0f, 20.0f, 1.0f, kTeal);
    {
        FZEffectBar e;
        e.Set(3, 4.0f, 5.0f, 0, 0);
        ASSERT_EQ(e.Apply(a), 0);
    }
    {
        FZEffectBar e;
        e.Set(3, 4.0f, 5.0f, 0, 0);
        ASSERT_EQ(e.Apply(b), 0);
    }
    EXPECT_EQ(Take(a), Take(b));
}

TEST_F(FZEffectBarTest, WidthOfZeroOrLessDrawsNoBar)
{
    for (const float width : {0.0f, -3.0f}) {
        for (const int direction : {0, 4}) {
            FZPart part;
            stamptest::MakeDisc(part, 40, 40, 20.0f, 20.0f, 15.0f, 1.0f, kTeal);
            FZEffectBar e;
            e.Set(direction, width, 4.0f, 0, 0);
            e.SetSplit(1, 2.0f, 0.25f);
            e.SetRoundTips(1);
            ASSERT_EQ(e.Apply(part), 0);
            EXPECT_EQ(stamptest::CountCovered(part), 0) << width << " " << direction;
        }
    }
}

TEST_F(FZEffectBarTest, WideBarsBeyondTheBudgetFailAndKeepThePart)
{
    FZPart part;
    stamptest::MakeSquare(part, 30, 30, 5, 5, 20, 1.0f, kTeal);
    FZEffectBar e;
    e.Set(2, 1000.0f, 8.0f, 0, 0);
    FRect out;
    ASSERT_EQ(e.GetAffectedRect(part, out), 1);
    ASSERT_EQ(part.ResizeCanvas(-out.left, out.right - 29, -out.top, out.bottom - 29), 0);
    const auto before = Take(part);
    const uint64_t previous = FMetaballField::SetMemoryBudget(4u << 20);
    const int result = e.Apply(part);
    FMetaballField::SetMemoryBudget(previous);
    EXPECT_EQ(result, -2);
    EXPECT_EQ(Take(part), before);
}

}  // namespace
