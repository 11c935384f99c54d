#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "CountedRows.h"
#include "FMetaballField.h"
#include "FRandom.h"
#include "FZEffectNamerakaAndDekoboko.h"
#include "FZPart.h"
#include "HookTurns.h"
#include "WorkCount.h"

namespace {

uint32_t FixedClock() { return 31415u; }
uint32_t OtherClock() { return 27182u; }

class PinnedClock {
public:
    explicit PinnedClock(RandomClockSource source) : previous(SetRandomClockSource(source)) {}
    ~PinnedClock() { SetRandomClockSource(previous); }

private:
    RandomClockSource previous;
};

class BudgetScope {
public:
    explicit BudgetScope(uint64_t bytes) : previous(FMetaballField::SetMemoryBudget(bytes)) {}
    ~BudgetScope() { FMetaballField::SetMemoryBudget(previous); }

private:
    uint64_t previous;
};

// A disc of the given radius in the middle of a size x size canvas; heights from the callback,
// coverage 255 inside and a soft 128 on a thin rim, coloured by position. Uncovered pixels hold
// a height of -4 so that a write to them shows.
template <class Height>
void MakeDisc(FZPart& part, int size, float radius, Height height)
{
    ASSERT_EQ(part.Create(0, 0, size, size, 0.0f), 0);
    const float c = size * 0.5f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float dx = x + 0.5f - c, dy = y + 0.5f - c;
            const float d = std::sqrt(dx * dx + dy * dy);
            const uchar rate = d <= radius - 1.0f ? 255 : (d <= radius ? 128 : 0);
            part.GetRateRows()[y][x] = rate;
            part.GetZRows()[y][x] = rate ? height(x, y) : -4.0f;
            const uchar rgb[3] = {static_cast<uchar>(40 + x), static_cast<uchar>(90 + y), 200};
            std::memcpy(part.GetColorRows()[y] + 3 * x, rgb, 3);
        }
}

struct Snapshot {
    std::vector<uchar> rates;
    std::vector<float> heights;
    std::vector<uchar> colours;
    bool operator==(const Snapshot& o) const
    {
        return rates == o.rates && colours == o.colours && heights.size() == o.heights.size() &&
               std::memcmp(heights.data(), o.heights.data(), heights.size() * sizeof(float)) == 0;
    }
};

Snapshot Take(const FZPart& part)
{
    int w, h;
    part.GetSize(w, h);
    Snapshot s;
    for (int y = 0; y < h; ++y) {
        s.rates.insert(s.rates.end(), part.GetRateRows()[y], part.GetRateRows()[y] + w);
        s.heights.insert(s.heights.end(), part.GetZRows()[y], part.GetZRows()[y] + w);
        s.colours.insert(s.colours.end(), part.GetColorRows()[y], part.GetColorRows()[y] + 3 * w);
    }
    return s;
}

float Dome(int x, int y)
{
    const float dx = x - 16.0f, dy = y - 16.0f;
    return 6.0f - 0.02f * (dx * dx + dy * dy);
}

TEST(FZEffectNamerakaAndDekobokoTest, DefaultsSetterAndRadius)
{
    FZEffectNamerakaAndDekoboko effect;
    EXPECT_EQ(effect.grid, 3);
    EXPECT_EQ(effect.cellSize, 5.0f);
    EXPECT_EQ(effect.smoothSource, 1);
    EXPECT_EQ(effect.bumpiness, 0.25f);
    EXPECT_EQ(effect.areaRatio, 1.0f);
    EXPECT_EQ(effect.colorOn, 0);
    EXPECT_EQ(effect.colorVariation, 0.25f);
    EXPECT_FLOAT_EQ(effect.GetRadius(), 9.5f);
    effect.grid = 1;
    EXPECT_FLOAT_EQ(effect.GetRadius(), 5.0f * 1.5f * 1.41421356f + 2.0f);

    effect.Set(-2.0f, 7.0f, -1.0f, 0);  // stored unchecked
    EXPECT_EQ(effect.cellSize, -2.0f);
    EXPECT_EQ(effect.bumpiness, 7.0f);
    EXPECT_EQ(effect.areaRatio, -1.0f);
    EXPECT_EQ(effect.smoothSource, 0);
}

// Hexagonal pitch 5 on a 20 x 20 canvas: rows 4.33 apart up to 24.33 (6 rows), 6 cells in even
// rows and 5 in odd rows shifted by 2.5, the lattice centred on (10, 10).
TEST(FZEffectNamerakaAndDekobokoTest, HexagonalLatticeIsCentredOnTheCanvas)
{
    FZPart part;
    ASSERT_EQ(part.Create(0, 0, 20, 20, 0.0f), 0);
    FZEffectNamerakaAndDekoboko effect;
    int count = 0;
    FPoint3D* raw = nullptr;
    ASSERT_EQ(effect.BuildCells(part, count, raw), 0);
    std::unique_ptr<FPoint3D[]> cells(raw);
    ASSERT_EQ(count, 33);
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (int i = 0; i < count; ++i) {
        minX = std::min(minX, cells[i].x);
        maxX = std::max(maxX, cells[i].x);
        minY = std::min(minY, cells[i].y);
        maxY = std::max(maxY, cells[i].y);
        EXPECT_EQ(cells[i].z, 0.0f);
    }
    EXPECT_NEAR((minX + maxX) * 0.5f, 10.0f, 1e-5f);
    EXPECT_NEAR((minY + maxY) * 0.5f, 10.0f, 1e-5f);
    EXPECT_NEAR(cells[6].y - cells[0].y, 5.0f * 1.7320508f * 0.5f, 1e-5f);  // second row
    EXPECT_NEAR(cells[6].x - cells[0].x, 2.5f, 1e-5f);                      // shifted
    EXPECT_NEAR(cells[1].x - cells[0].x, 5.0f, 1e-5f);
}

// A fine lattice over a large canvas, millions of cells, is laid a row of cells at a time, every
// row counted before it: the program has its turns while it is laid, and a bound stops it with
// the bound's code and no cells.
TEST(FZEffectNamerakaAndDekobokoTest, AFineLatticeIsCountedARowAtATime)
{
    FZPart part;
    ASSERT_EQ(part.Create(0, 0, 1024, 1024, 0.0f), 0);
    FZEffectNamerakaAndDekoboko effect;
    effect.Set(0.5f, 0.25f, 1.0f, 1);
    int count = 0;
    FPoint3D* raw = nullptr;
    HookTurns turns;
    {
        FBoundedWork scope(kNoWorkBound);
        turns.Start();
        ASSERT_EQ(effect.BuildCells(part, count, raw), 0);
        turns.Stop();
    }
    std::unique_ptr<FPoint3D[]> cells(raw);
    // Rows 0.433 apart, cells 0.5 apart: some 4.8 million.
    EXPECT_GT(count, 4500000);
    EXPECT_GE(turns.Counted(), static_cast<uint64_t>(count));
    EXPECT_LE(turns.LongestStretch(), static_cast<uint64_t>(kCountedBandNs));

    const uint64_t previous = SetWorkStopForTests(turns.Counted() / 2);
    {
        FBoundedWork scope;
        int stopped = 7;
        FPoint3D* none = reinterpret_cast<FPoint3D*>(&stopped);
        EXPECT_EQ(effect.BuildCells(part, stopped, none), kWorkBoundCode);
        EXPECT_EQ(stopped, 0);
        EXPECT_EQ(none, nullptr);
    }
    SetWorkStopForTests(previous);
}

TEST(FZEffectNamerakaAndDekobokoTest, LatticeRefusesUnusableSettings)
{
    FZPart part;
    ASSERT_EQ(part.Create(0, 0, 10, 10, 0.0f), 0);
    FZEffectNamerakaAndDekoboko effect;
    int count = 5;
    FPoint3D dummy;
    FPoint3D* cells = &dummy;
    effect.grid = 7;
    EXPECT_EQ(effect.BuildCells(part, count, cells), 0);  // no such lattice: no cells
    EXPECT_EQ(count, 0);
    EXPECT_EQ(cells, nullptr);
    effect.grid = 2;
    const float sizes[] = {0.0f, -3.0f, std::nanf(""), std::numeric_limits<float>::infinity()};
    for (float s : sizes) {
        effect.cellSize = s;
        EXPECT_EQ(effect.BuildCells(part, count, cells), -4) << s;
        EXPECT_EQ(count, 0);
        EXPECT_EQ(cells, nullptr);
    }
}

// Every pixel centre inside a cell's disc lists the cell once with its distance; the counting
// pass predicts every list's length.
TEST(FZEffectNamerakaAndDekobokoTest, CandidatesListEveryPixelWithinTheRadius)
{
    const int w = 23, h = 17;
    const FPoint3D cells[] = {
        {5.0f, 5.0f, 0.0f}, {11.3f, 8.7f, 0.0f}, {-2.0f, 15.5f, 0.0f}, {22.9f, 0.1f, 0.0f}};
    const int count = 4;
    const float radius = 6.25f;
    std::vector<FIdValueList> data(w * h);
    std::vector<FIdValueList*> rows(h);
    for (int y = 0; y < h; ++y) rows[y] = data.data() + y * w;
    std::vector<int> counts(w * h, 0);
    FZEffectNamerakaAndDekoboko effect;
    const int64_t total = effect.CountCandidates(radius, count, cells, counts.data(), w, h);
    ASSERT_EQ(effect.RegisterCandidates(radius, count, cells, rows.data(), w, h), 0);
    int64_t listed = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const FIdValueList& list = rows[y][x];
            EXPECT_EQ(list.GetCount(), counts[y * w + x]);
            listed += list.GetCount();
            for (int i = 0; i < count; ++i) {
                const float dx = x + 0.5f - cells[i].x, dy = y + 0.5f - cells[i].y;
                const float d = std::sqrt(dx * dx + dy * dy);
                int seen = 0;
                for (int e = 0; e < list.GetCount(); ++e)
                    if (list.GetId(e) == i) {
                        ++seen;
                        EXPECT_NEAR(list.GetValue(e), d, 1e-5f);
                    }
                if (d < radius - 1e-3f) {
                    EXPECT_EQ(seen, 1) << x << "," << y << " cell " << i;
                }
                if (d > radius + 1.5f) {
                    EXPECT_EQ(seen, 0) << x << "," << y << " cell " << i;
                }
            }
        }
    EXPECT_EQ(listed, total);
}

TEST(FZEffectNamerakaAndDekobokoTest, EvaluatePixelBlendsPlanesWithinTheRadius)
{
    FPlane planes[2];
    planes[0].SetFromPointNormal(FPoint3D(0, 0, 2), FPoint3D(0, 0, 1));
    planes[1].SetFromPointNormal(FPoint3D(0, 0, 6), FPoint3D(0, 0, 1));
    FColor colours[2];
    colours[0].Set(1.0f, 0.0f, 0.0f);
    colours[1].Set(0.0f, 0.0f, 1.0f);
    FIdValueList list;
    ASSERT_EQ(list.Push(0, 1.0f), 0);
    ASSERT_EQ(list.Push(1, 1.0f), 0);
    ASSERT_EQ(list.Push(1, 9.0f), 0);  // beyond the radius: ignored
    FZEffectNamerakaAndDekoboko effect;
    effect.colorOn = 1;
    float z;
    FRgb colour;
    effect.EvaluatePixel(3, 4, list, nullptr, planes, colours, -1.0f, FRgb{1, 2, 3}, 5.0f, z,
                         colour);
    EXPECT_FLOAT_EQ(z, 4.0f);
    EXPECT_EQ(colour.r, 127);
    EXPECT_EQ(colour.g, 0);
    EXPECT_EQ(colour.b, 127);
    EXPECT_FLOAT_EQ(effect.EvaluateHeight(3, 4, list, planes, -1.0f, 5.0f), 4.0f);

    FIdValueList far;
    ASSERT_EQ(far.Push(0, 5.0f), 0);  // exactly at the radius: no weight
    effect.EvaluatePixel(3, 4, far, nullptr, planes, colours, -1.0f, FRgb{1, 2, 3}, 5.0f, z,
                         colour);
    EXPECT_EQ(z, -1.0f);
    EXPECT_EQ(colour.r, 1);
    EXPECT_EQ(colour.b, 3);
}

// Coverage and (without colorOn) colours never change, nor do uncovered pixels; heights only
// where the part is covered.
TEST(FZEffectNamerakaAndDekobokoTest, OnlyCoveredHeightsChange)
{
    for (int smooth = 0; smooth < 2; ++smooth) {
        PinnedClock clock(FixedClock);
        FZPart part;
        MakeDisc(part, 32, 13.0f, Dome);
        const Snapshot before = Take(part);
        FZEffectNamerakaAndDekoboko effect;
        effect.Set(4.0f, 0.3f, 1.0f, smooth);
        ASSERT_EQ(effect.Apply(part), 0);
        const Snapshot after = Take(part);
        EXPECT_EQ(after.rates, before.rates);
        EXPECT_EQ(after.colours, before.colours);
        int changed = 0;
        for (size_t i = 0; i < before.heights.size(); ++i) {
            if (!before.rates[i]) {
                EXPECT_EQ(after.heights[i], before.heights[i]);
                continue;
            }
            changed += after.heights[i] != before.heights[i];
            // Facets lie within the random range (0.3 x 4) of a smoothed dome.
            EXPECT_NEAR(after.heights[i], before.heights[i], smooth ? 3.0f : 1.2f + 1e-4f);
        }
        EXPECT_GT(changed, 100) << smooth;
    }
}

// Without bumpiness nothing random is added: a level plateau stays level when it is replaced by
// its facets, and adding the facets of a flattened copy adds exactly nothing.
TEST(FZEffectNamerakaAndDekobokoTest, NoBumpinessAddsNoRandomHeight)
{
    FZPart plateau;
    MakeDisc(plateau, 30, 12.0f, [](int, int) { return 2.0f; });
    FZEffectNamerakaAndDekoboko smooth;
    smooth.Set(3.0f, 0.0f, 1.0f, 1);
    ASSERT_EQ(smooth.Apply(plateau), 0);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x)
            if (plateau.GetRateRows()[y][x]) {
                ASSERT_NEAR(plateau.GetZRows()[y][x], 2.0f, 1e-5f);
            }

    FZPart dome;
    MakeDisc(dome, 32, 13.0f, Dome);
    const Snapshot before = Take(dome);
    FZEffectNamerakaAndDekoboko added;
    added.Set(5.0f, 0.0f, 1.0f, 0);
    ASSERT_EQ(added.Apply(dome), 0);
    EXPECT_TRUE(Take(dome) == before);
}

TEST(FZEffectNamerakaAndDekobokoTest, SameClockSecondGivesTheSameBumps)
{
    FZPart a, b, c;
    MakeDisc(a, 28, 11.0f, Dome);
    MakeDisc(b, 28, 11.0f, Dome);
    MakeDisc(c, 28, 11.0f, Dome);
    FZEffectNamerakaAndDekoboko effect;
    {
        PinnedClock clock(FixedClock);
        ASSERT_EQ(effect.Apply(a), 0);
        ASSERT_EQ(effect.Apply(b), 0);
    }
    {
        PinnedClock clock(OtherClock);
        ASSERT_EQ(effect.Apply(c), 0);
    }
    EXPECT_TRUE(Take(a) == Take(b));
    EXPECT_FALSE(Take(a) == Take(c));
}

TEST(FZEffectNamerakaAndDekobokoTest, UnusableCellSizeOrGridLeavesThePartAlone)
{
    FZPart part;
    MakeDisc(part, 20, 8.0f, Dome);
    const Snapshot before = Take(part);
    const float sizes[] = {0.0f, -1.0f, std::nanf(""), std::numeric_limits<float>::infinity()};
    for (float s : sizes) {
        FZEffectNamerakaAndDekoboko effect;
        effect.Set(s, 0.25f, 1.0f, 1);
        EXPECT_EQ(effect.Apply(part), -4) << s;
        EXPECT_TRUE(Take(part) == before);
    }
    FZEffectNamerakaAndDekoboko noGrid;
    noGrid.grid = 0;
    EXPECT_EQ(noGrid.Apply(part), 0);
    EXPECT_TRUE(Take(part) == before);
}

// Cell size 1 keeps some 44 candidates per pixel; on a larger part that is far above a small
// budget, and the effect must refuse before building the lists.
TEST(FZEffectNamerakaAndDekobokoTest, WorkBeyondTheBudgetIsRefused)
{
    FZPart part;
    MakeDisc(part, 200, 95.0f, [](int x, int) { return 1.0f + 0.01f * x; });
    const Snapshot before = Take(part);
    BudgetScope budget(1 << 20);
    FZEffectNamerakaAndDekoboko effect;
    effect.Set(1.0f, 0.25f, 1.0f, 1);
    EXPECT_EQ(effect.Apply(part), -2);
    EXPECT_TRUE(Take(part) == before);
    effect.Set(1e-6f, 0.25f, 1.0f, 1);  // a lattice far beyond memory
    EXPECT_EQ(effect.Apply(part), -2);
    EXPECT_TRUE(Take(part) == before);
}

TEST(FZEffectNamerakaAndDekobokoTest, ColoursBlendOnlyWhenAsked)
{
    PinnedClock clock(FixedClock);
    FZPart part;
    MakeDisc(part, 24, 10.0f, Dome);
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x) {
            const uchar rgb[3] = {200, 100, 50};
            std::memcpy(part.GetColorRows()[y] + 3 * x, rgb, 3);
        }
    const Snapshot before = Take(part);
    FZEffectNamerakaAndDekoboko effect;
    effect.colorOn = 1;
    effect.colorVariation = 0.0f;  // blends of one colour give that colour back
    ASSERT_EQ(effect.Apply(part), 0);
    const Snapshot after = Take(part);
    EXPECT_EQ(after.rates, before.rates);
    for (size_t i = 0; i < before.colours.size(); ++i)
        EXPECT_NEAR(after.colours[i], before.colours[i], 1) << i;
}

}  // namespace
