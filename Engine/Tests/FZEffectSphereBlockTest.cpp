#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <set>
#include <vector>

#include "FAllocate.h"
#include "FMetaballField.h"
#include "FRandom.h"
#include "FRect.h"
#include "FZEffectSphereBlock.h"
#include "FZPart.h"
#include "FZSphereDot.h"
#include "StampTestKit.h"
#include "WorkCount.h"
#include "WorkMemory.h"

namespace {

using stamptest::Take;

const uchar kOrange[3] = {240, 140, 20};

struct Centre {
    float x, y, radius;
};

std::vector<Centre> Centres(const FZSphereDotList& dots)
{
    std::vector<Centre> out;
    for (int i = 0; i < dots.GetCount(); ++i) {
        float x0, y0, x1, y1;
        dots.GetAt(i).GetBounds(x0, y0, x1, y1);
        out.push_back({(x0 + x1) / 2.0f, (y0 + y1) / 2.0f, (x1 - x0) / 2.0f});
    }
    return out;
}

TEST(FZEffectSphereBlockTest, SettersClamp)
{
    FZEffectSphereBlock e;
    e.Set(2, 0.5f, 3.0f, 0.0f, 1, 0.01f, 1, 1);
    EXPECT_EQ(e.kind, 2);
    EXPECT_FLOAT_EQ(e.size, 1.0f);
    EXPECT_FLOAT_EQ(e.height, 3.0f);
    EXPECT_FLOAT_EQ(e.spacing, 1.0f);
    EXPECT_FLOAT_EQ(e.minCoverage, 0.1f);
    EXPECT_EQ(e.seed, 20020222);
}

TEST(FZEffectSphereBlockTest, DefaultsOnASquareMakeFiveByFiveSpheres)
{
    FZPart part;
    stamptest::MakeSquare(part, 60, 60, 10, 10, 40, 2.0f, kOrange);
    FZEffectSphereBlock e;
    FZSphereDotList dots;
    ASSERT_TRUE(e.BuildDots(part, dots));
    ASSERT_EQ(dots.GetCount(), 25);
    std::set<float> xs, ys;
    for (const Centre& c : Centres(dots)) {
        xs.insert(c.x);
        ys.insert(c.y);
        EXPECT_NEAR(c.radius, 4.0f, 1e-4f);
    }
    EXPECT_EQ(xs, (std::set<float>{14, 22, 30, 38, 46}));
    EXPECT_EQ(ys, (std::set<float>{14, 22, 30, 38, 46}));

    ASSERT_EQ(e.Apply(part), 0);
    // Spheres of radius 4 and height 4 above the part's height 2; empty between them.
    EXPECT_NEAR(part.GetZRows()[22][22], 6.0f, 0.1f);
    EXPECT_EQ(part.GetRateRows()[22][22], 255);
    EXPECT_EQ(part.GetRateRows()[18][18], 0);
    EXPECT_EQ(part.GetRateRows()[5][5], 0);
}

TEST(FZEffectSphereBlockTest, HexagonalRowsAreCloserAndShifted)
{
    FZPart part;
    stamptest::MakeSquare(part, 60, 60, 10, 10, 40, 2.0f, kOrange);
    FZEffectSphereBlock e;
    e.Set(1, 8.0f, 1.0f, 8.0f, 1, 0.5f, 0, 0);
    FZSphereDotList dots;
    ASSERT_TRUE(e.BuildDots(part, dots));
    std::vector<float> rows;
    for (const Centre& c : Centres(dots)) rows.push_back(c.y);
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    ASSERT_GE(rows.size(), 3u);
    for (size_t i = 1; i < rows.size(); ++i) EXPECT_NEAR(rows[i] - rows[i - 1], 6.93f, 0.01f);
    // Neighbouring rows are offset by half a spacing.
    std::vector<float> first, second;
    for (const Centre& c : Centres(dots)) {
        if (c.y == rows[1]) first.push_back(c.x);
        if (c.y == rows[2]) second.push_back(c.x);
    }
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    const float shift = std::fabs(std::fmod(first[0] - second[0] + 80.0f, 8.0f));
    EXPECT_NEAR(shift, 4.0f, 1e-3f);
}

TEST(FZEffectSphereBlockTest, UnknownKindMakesNoDotsAndLeavesThePart)
{
    FZPart part;
    stamptest::MakeSquare(part, 40, 40, 5, 5, 30, 2.0f, kOrange);
    const auto before = Take(part);
    FZEffectSphereBlock e;
    e.Set(5, 8.0f, 1.0f, 8.0f, 0, 0.5f, 0, 0);
    EXPECT_EQ(e.Apply(part), 0);
    EXPECT_EQ(Take(part), before);
    FRect out{7, 7, 7, 7};
    EXPECT_EQ(e.GetAffectedRect(part, out), 0);
    EXPECT_EQ(out.left, 7);
}

TEST(FZEffectSphereBlockTest, EmptyPartIsMissingData)
{
    FZPart part;
    ASSERT_EQ(part.Create(0, 0, 10, 10, 0.0f), 0);
    FZEffectSphereBlock e;
    EXPECT_EQ(e.Apply(part), -11);
    FRect out{1, 2, 3, 4};
    EXPECT_EQ(e.GetAffectedRect(part, out), 0);
    EXPECT_EQ(out.bottom, 4);
}

TEST(FZEffectSphereBlockTest, StoredSeedRepeatsAndTheMeasuredLayoutIsApplied)
{
    FZPart a, b;
    stamptest::MakeDisc(a, 70, 70, 35.0f, 35.0f, 25.0f, 1.0f, kOrange);
    stamptest::MakeDisc(b, 70, 70, 35.0f, 35.0f, 25.0f, 1.0f, kOrange);
    {
        FZEffectSphereBlock e;
        e.SetJitter(0.8f, 0.8f);
        ASSERT_EQ(e.Apply(a), 0);
    }
    {
        FZEffectSphereBlock e;
        e.SetJitter(0.8f, 0.8f);
        ASSERT_EQ(e.Apply(b), 0);
    }
    EXPECT_EQ(Take(a), Take(b));

    // The measuring draws its seed from the clock: each seed of a range is tried in turn, so that
    // the check does not depend on the moment the test runs.
    static uint32_t tick = 0;
    const RandomTickSource previous = SetRandomTickSource([]() { return tick; });
    for (tick = 1; tick <= 100; ++tick) {
        SCOPED_TRACE(tick);
        FZPart c;
        stamptest::MakeDisc(c, 70, 70, 35.0f, 35.0f, 25.0f, 1.0f, kOrange);
        FZEffectSphereBlock e;
        e.Set(1, 14.0f, 1.0f, 8.0f, 0, 0.5f, 0, 0);
        e.SetJitter(0.8f, 0.8f);
        FRect out;
        ASSERT_EQ(e.GetAffectedRect(c, out), 1);
        ASSERT_EQ(e.Apply(c), 0);
        FRect covered;
        ASSERT_TRUE(c.GetImage().GetBoundingRect(covered));
        EXPECT_GE(covered.left, out.left);
        EXPECT_GE(covered.top, out.top);
        EXPECT_LE(covered.right, out.right);
        EXPECT_LE(covered.bottom, out.bottom);
        // The reported rectangle is the measured dots' bounds grown by one pixel; a dot's rim
        // may leave its outermost pixels uncovered, but never more than the largest dot's radius
        // (a diameter of 14 times at most 1.4 with this size jitter: 9.8) beyond that pixel.
        const int slack = 10 + 1;
        EXPECT_LE(covered.left - out.left, slack);
        EXPECT_LE(covered.top - out.top, slack);
        EXPECT_LE(out.right - covered.right, slack);
        EXPECT_LE(out.bottom - covered.bottom, slack);
    }
    SetRandomTickSource(previous);
}

uint32_t TickA() { return 1234u; }
uint32_t TickB() { return 98765u; }

TEST(FZEffectSphereBlockTest, MeasuringTakesItsSeedFromTheTickSource)
{
    auto run = [](RandomTickSource tick) {
        const RandomTickSource previous = SetRandomTickSource(tick);
        FZPart part;
        stamptest::MakeDisc(part, 70, 70, 35.0f, 35.0f, 25.0f, 1.0f, kOrange);
        FZEffectSphereBlock e;
        e.SetJitter(0.8f, 0.8f);
        FRect out;
        EXPECT_EQ(e.GetAffectedRect(part, out), 1);
        EXPECT_EQ(e.Apply(part), 0);
        SetRandomTickSource(previous);
        return Take(part);
    };
    EXPECT_EQ(run(TickA), run(TickA));
    EXPECT_NE(run(TickA), run(TickB));
}

TEST(FZEffectSphereBlockTest, OutlineModePutsDotsOnEdgeCellsOnly)
{
    FZPart part;
    stamptest::MakeSquare(part, 60, 60, 10, 10, 40, 2.0f, kOrange);
    FZEffectSphereBlock e;
    e.SetOutline(1);
    FZSphereDotList dots;
    ASSERT_TRUE(e.BuildDots(part, dots));
    // Neighbouring cells share the pixels on their borders, so an edge pixel there may give both
    // cells a dot: at least the 16 cells around the square, and none inside.
    EXPECT_GE(dots.GetCount(), 16);
    for (const Centre& c : Centres(dots)) {
        const bool onEdge = c.x < 12.0f || c.x > 48.0f || c.y < 12.0f || c.y > 48.0f;
        EXPECT_TRUE(onEdge) << c.x << "," << c.y;
    }
}

TEST(FZEffectSphereBlockTest, ClipToSourceHoldsTheResultInsideTheFormerOutline)
{
    FZPart part;
    stamptest::MakeDisc(part, 60, 60, 30.0f, 30.0f, 20.0f, 1.0f, kOrange);
    const auto before = Take(part);
    FZEffectSphereBlock e;
    e.Set(1, 14.0f, 1.0f, 8.0f, 0, 0.5f, 0, 1);
    ASSERT_EQ(e.Apply(part), 0);
    const auto after = Take(part);
    int raised = 0;
    for (size_t k = 0; k < before.rates.size(); ++k) raised += after.rates[k] > before.rates[k];
    EXPECT_EQ(raised, 0);
    EXPECT_GT(stamptest::CountCovered(part, 255), 100);
}

TEST(FZEffectSphereBlockTest, KeepSourceDrawsOverTheSurface)
{
    FZPart part;
    stamptest::MakeSquare(part, 40, 40, 0, 0, 40, 1.0f, kOrange);
    FZEffectSphereBlock e;
    e.Set(2, 6.0f, 1.0f, 8.0f, 0, 0.5f, 1, 0);
    ASSERT_EQ(e.Apply(part), 0);
    EXPECT_EQ(stamptest::CountCovered(part, 255), 1600);
    // Cones 3 high on the surface; their tips sit on pixel corners.
    EXPECT_GT(stamptest::MaxHeight(part), 3.0f);
    EXPECT_LE(stamptest::MaxHeight(part), 4.0f);
    EXPECT_FLOAT_EQ(part.GetZRows()[0][0], 1.0f);  // the surface between the cones
}

TEST(FZEffectSphereBlockTest, EveryKindDraws)
{
    for (const int kind : {1, 2, 3, 4, 13, 14, 15, 16, 23, 25, 28}) {
        FZPart part;
        stamptest::MakeSquare(part, 50, 50, 5, 5, 40, 1.0f, kOrange);
        FZEffectSphereBlock e;
        e.Set(kind, 10.0f, 1.0f, 10.0f, 0, 0.1f, 0, 0);
        ASSERT_EQ(e.Apply(part), 0) << kind;
        EXPECT_GT(stamptest::CountCovered(part, 128), 50) << kind;
    }
}

TEST(FZEffectSphereBlockTest, AutoSizeShrinksPartlyCoveredDots)
{
    FZPart part;
    stamptest::MakeDisc(part, 60, 60, 30.0f, 30.0f, 20.0f, 1.0f, kOrange);
    FZEffectSphereBlock e;
    FZSphereDotList plain, fitted;
    ASSERT_TRUE(e.BuildDots(part, plain));
    e.SetAutoSize(1);
    ASSERT_TRUE(e.BuildDots(part, fitted));
    int smaller = 0;
    for (const Centre& c : Centres(fitted)) smaller += c.radius < 3.99f;
    EXPECT_GT(smaller, 0);
    for (const Centre& c : Centres(plain)) EXPECT_NEAR(c.radius, 4.0f, 1e-4f);
}

TEST(FZEffectSphereBlockTest, FineGridBeyondTheBudgetFailsAndKeepsThePart)
{
    FZPart part;
    stamptest::MakeSquare(part, 200, 200, 0, 0, 200, 1.0f, kOrange);
    const auto before = Take(part);
    FZEffectSphereBlock e;
    e.Set(1, 50.0f, 1.0f, 1.0f, 0, 0.5f, 0, 0);
    const uint64_t previous = FMetaballField::SetMemoryBudget(1u << 20);
    const int result = e.Apply(part);
    FRect out{0, 0, 0, 0};
    const int rect = e.GetAffectedRect(part, out);
    FMetaballField::SetMemoryBudget(previous);
    EXPECT_EQ(result, -2);
    EXPECT_EQ(rect, 0);
    EXPECT_EQ(Take(part), before);
}

TEST(FZSphereDotTest, CoverageAndFitOnAHalfCoveredBox)
{
    FZPart part;
    ASSERT_EQ(part.Create(0, 0, 30, 30, 0.0f), 0);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 11; ++x) part.GetRateRows()[y][x] = 255;
    FZSphereDot dot;
    dot.Build(1, 10.0f, 10.0f, 0.0f, 8.0f, 1.0f, FPackedNormal{0, 0, 30000});
    const float c = dot.GetCoverage(part);
    EXPECT_GT(c, 0.45f);
    EXPECT_LT(c, 0.7f);
    // The box reaches columns 6..14 and the pixel past its whole-number edge: 5 of 10 covered.
    ASSERT_TRUE(dot.FitToCoverage(part, 1));
    float x0, y0, x1, y1;
    dot.GetBounds(x0, y0, x1, y1);
    EXPECT_NEAR(x1 - x0, 4.0f, 1e-4f);
    EXPECT_NEAR((x0 + x1) / 2.0f, 10.0f, 1e-4f);

    FZSphereDot moved;
    moved.Build(2, 10.0f, 10.0f, 0.0f, 8.0f, 1.0f, FPackedNormal{0, 0, 30000});
    ASSERT_TRUE(moved.FitToCoverage(part, 0));
    moved.GetBounds(x0, y0, x1, y1);
    EXPECT_NEAR((x0 + x1) / 2.0f, 8.5f, 1e-3f);

    FZSphereDot none;
    none.Build(7, 10.0f, 10.0f, 0.0f, 8.0f, 1.0f, FPackedNormal{0, 0, 30000});
    EXPECT_FALSE(none.HasShape());
    EXPECT_FLOAT_EQ(none.GetCoverage(part), 0.0f);
}

TEST(FZSphereDotTest, ListsCopyDeeplyAndGrow)
{
    FZSphereDotList list;
    FZSphereDot dot;
    dot.Build(1, 5.0f, 5.0f, 0.0f, 4.0f, 1.0f, FPackedNormal{0, 0, 30000});
    ASSERT_EQ(list.Add(dot), 0);
    EXPECT_EQ(list.capacity, 10);
    FZSphereDotList copy(list);
    list.Clear();
    ASSERT_EQ(copy.GetCount(), 1);
    float x0, y0, x1, y1;
    copy.GetAt(0).GetBounds(x0, y0, x1, y1);
    EXPECT_FLOAT_EQ(x0, 3.0f);

    FIntList ints;
    EXPECT_EQ(ints.GetAt(0), 0);
    ASSERT_EQ(ints.Reserve(25), 0);
    EXPECT_EQ(ints.capacity, 25);
    for (int i = 0; i < 26; ++i) ASSERT_EQ(ints.Add(i * 2), 0);
    EXPECT_EQ(ints.capacity, 35);
    EXPECT_EQ(ints.GetAt(25), 50);
    EXPECT_EQ(ints.GetAt(26), 0);
    EXPECT_EQ(ints.GetAt(-1), 0);
}

// ---- What a request weighs before the layout is measured

struct LayoutCase {
    const char* name;
    int kind;
    float size, spacing, sizeJitter, positionJitter;
    int hexagonal, outline, autoSize, clip;
};

std::ostream& operator<<(std::ostream& out, const LayoutCase& c) { return out << c.name; }

const LayoutCase kLayouts[] = {
    {"domes", 1, 8.0f, 8.0f, 0.0f, 0.0f, 0, 0, 0, 0},
    {"large stars on a fine grid, jittered", 25, 20.0f, 2.0f, 1.0f, 1.0f, 0, 0, 1, 0},
    {"tilted tiles on a hexagonal grid, clipped", 4, 12.0f, 5.0f, 0.6f, 0.5f, 1, 0, 0, 1},
    {"rings along the outline", 3, 16.0f, 4.0f, 0.4f, 0.8f, 0, 1, 1, 0},
    {"pyramids wider than their spacing, jitter past the size", 16, 30.0f, 3.0f, 3.0f, 0.3f, 1, 0,
     0, 0},
};

FZEffectSphereBlock Effect(const LayoutCase& c)
{
    FZEffectSphereBlock e;
    e.Set(c.kind, c.size, 1.0f, c.spacing, c.hexagonal, 0.5f, 0, c.clip);
    e.SetJitter(c.sizeJitter, c.positionJitter);
    e.SetOutline(c.outline);
    e.SetAutoSize(c.autoSize);
    return e;
}

// The parts: a disc in the middle of its canvas, and a square in its canvas's corner, whose dots
// reach off the canvas.
void MakePart(int which, FZPart& part)
{
    if (which == 0)
        stamptest::MakeDisc(part, 90, 90, 45.0f, 45.0f, 28.0f, 1.0f, kOrange);
    else
        stamptest::MakeSquare(part, 60, 60, 0, 0, 30, 2.0f, kOrange);
}

class SphereBlockLayoutTest : public testing::TestWithParam<LayoutCase> {};

// The rectangle known before the layout holds the one the layout measures, whatever seed the
// measuring draws: a canvas grown to it, weighed before anything is laid out, holds the result.
TEST_P(SphereBlockLayoutTest, TheReachHoldsEveryRectangleTheLayoutMeasures)
{
    static uint32_t tick = 0;
    const RandomTickSource previous = SetRandomTickSource([]() { return tick; });
    for (int which = 0; which < 2; ++which)
        for (tick = 1; tick <= 6; ++tick) {
            SCOPED_TRACE(testing::Message() << "part " << which << ", tick " << tick);
            FZPart part;
            MakePart(which, part);
            FZEffectSphereBlock e = Effect(GetParam());
            FRect reach, measured;
            ASSERT_EQ(e.GetReachRect(part, reach), 1);
            ASSERT_EQ(e.GetAffectedRect(part, measured), 1);
            EXPECT_LE(reach.left, measured.left);
            EXPECT_LE(reach.top, measured.top);
            EXPECT_GE(reach.right, measured.right);
            EXPECT_GE(reach.bottom, measured.bottom);
        }
    SetRandomTickSource(previous);
}

// Bytes asked for through the engine's allocation helpers while Apply works.
std::atomic<uint64_t> g_asked{0};
bool CountAsked(size_t bytes)
{
    g_asked += bytes;
    return true;
}

// What the request weighs for the effect beside the part holds what Apply asks for: the room of
// its dots and the colours its blur keeps.
TEST_P(SphereBlockLayoutTest, TheWeighedMemoryHoldsWhatApplyAsksFor)
{
    for (int which = 0; which < 2; ++which) {
        SCOPED_TRACE(which);
        FZPart part;
        MakePart(which, part);
        FZEffectSphereBlock e = Effect(GetParam());
        const uint64_t weighed = e.WorkBytes(part, part.GetWidth(), part.GetHeight());
        g_asked = 0;
        const FAllocationHook previous = SetAllocationHook(&CountAsked);
        const int code = e.Apply(part);
        SetAllocationHook(previous);
        ASSERT_EQ(code, 0);
        EXPECT_GT(g_asked.load(), 0u);
        EXPECT_LE(g_asked.load(), weighed);
    }
}

// The work a request weighs before the layout is never more than the measuring and the applying
// count: a bound that lets them run lets the weighing pass.
TEST_P(SphereBlockLayoutTest, TheWeighedWorkIsNoMoreThanTheWorkCounted)
{
    for (int which = 0; which < 2; ++which) {
        SCOPED_TRACE(which);
        FZPart part, before;
        MakePart(which, part);
        MakePart(which, before);
        FZEffectSphereBlock e = Effect(GetParam());
        uint64_t counted = 0;
        {
            FBoundedWork scope(kNoWorkBound);
            FRect out;
            ASSERT_EQ(e.GetAffectedRect(part, out), 1);
            ASSERT_EQ(e.Apply(part), 0);
            counted = GetWorkCount();
        }
        ASSERT_GT(counted, 0u);
        const uint64_t previous = SetWorkBoundForTests(counted);
        bool within = false;
        {
            FBoundedWork scope;
            within = e.WeighWork(before, before.GetWidth(), before.GetHeight());
        }
        SetWorkBoundForTests(previous);
        EXPECT_TRUE(within);
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, SphereBlockLayoutTest, testing::ValuesIn(kLayouts));

// Stars of 50 at a spacing of 1 over a square of 1000 x 1000: each of the million cells measures
// its star's coverage over the 50 x 50 pixels of its box, once measured and once applied, at a
// nanosecond a sample at the very least: 5e9 weighed units. Held to a bound below that, the
// request is refused before a cell is looked at.
TEST(FZEffectSphereBlockTest, TheCostliestLayoutPastTheBoundIsRefusedBeforeACellIsLookedAt)
{
    FZPart part;
    stamptest::MakeSquare(part, 1000, 1000, 0, 0, 1000, 1.0f, kOrange);
    FZEffectSphereBlock e;
    e.Set(25, 50.0f, 1.0f, 1.0f, 0, 0.5f, 0, 0);
    const uint64_t previous = SetWorkBoundForTests(uint64_t(4'000'000'000));
    bool within = true, past = false;
    uint64_t counted = 1;
    {
        FBoundedWork scope;
        within = e.WeighWork(part, 1000, 1000);
        past = WorkPastBound();
        counted = GetWorkCount();
    }
    SetWorkBoundForTests(previous);
    EXPECT_FALSE(within);
    EXPECT_TRUE(past);
    EXPECT_EQ(counted, 0u);
}

// The room of the dots is weighed, not taken, before the layout: past the work memory, Apply
// fails with nothing drawn, and measuring finds no rectangle, neither taking anything.
TEST(FZEffectSphereBlockTest, RoomPastTheWorkMemoryIsRefusedBeforeItIsTaken)
{
    FZPart part;
    stamptest::MakeSquare(part, 300, 300, 0, 0, 300, 1.0f, kOrange);
    const auto before = Take(part);
    FZEffectSphereBlock e;
    e.Set(1, 50.0f, 1.0f, 1.0f, 0, 0.5f, 0, 0);
    // A dot at each of the some 90 000 points of the grid is far beyond a megabyte.
    const uint64_t weighed = e.WorkBytes(part, 300, 300);
    EXPECT_GT(weighed, uint64_t(90000) * sizeof(FZSphereDot));
    const uint64_t previousHeld = SetHeldMemoryForTests(0);
    const uint64_t previousBudget = SetWorkMemoryBudget(1u << 20);
    g_asked = 0;
    const FAllocationHook previous = SetAllocationHook(&CountAsked);
    FRect out{0, 0, 0, 0};
    const int rect = e.GetAffectedRect(part, out);
    const int code = e.Apply(part);
    SetAllocationHook(previous);
    SetWorkMemoryBudget(previousBudget);
    SetHeldMemoryForTests(previousHeld);
    EXPECT_EQ(rect, 0);
    EXPECT_EQ(code, -2);
    EXPECT_EQ(g_asked.load(), 0u);
    EXPECT_EQ(Take(part), before);
}

}  // namespace
