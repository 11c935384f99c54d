#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "FAllocate.h"
#include "FMetaballField.h"
#include "FRect.h"
#include "FZEffectMetaball.h"
#include "FZPart.h"
#include "RenderThreads.h"
#include "SysApi.h"
#include "WorkCount.h"
#include "WorkMemory.h"

namespace {

// A canvas of w x h with an opaque square [x0, x0 + side) x [y0, y0 + side) at height z in one
// colour; the part shows its own colours.
void MakeSquare(FZPart& part, int w, int h, int x0, int y0, int side, float z, const uchar rgb[3])
{
    ASSERT_EQ(part.Create(0, 0, w, h, 0.0f), 0);
    for (int y = y0; y < y0 + side; ++y) {
        for (int x = x0; x < x0 + side; ++x) {
            part.GetRateRows()[y][x] = 255;
            part.GetZRows()[y][x] = z;
            std::memcpy(part.GetColorRows()[y] + 3 * x, rgb, 3);
        }
    }
}

struct Snapshot {
    std::vector<uchar> rates;
    std::vector<float> heights;
    std::vector<uchar> colors;
    bool operator==(const Snapshot&) const = default;
};

Snapshot Take(const FZPart& part)
{
    int w, h;
    part.GetSize(w, h);
    Snapshot s;
    for (int y = 0; y < h; ++y) {
        s.rates.insert(s.rates.end(), part.GetRateRows()[y], part.GetRateRows()[y] + w);
        s.heights.insert(s.heights.end(), part.GetZRows()[y], part.GetZRows()[y] + w);
        if (part.GetColorRows())
            s.colors.insert(s.colors.end(), part.GetColorRows()[y], part.GetColorRows()[y] + 3 * w);
    }
    return s;
}

// The top-down walk in unit steps over the summed field, as a plain loop.
int PlainDescent(const FMetaballField& field, const FMetaballCell& cell, float x, float y, float& z)
{
    float top = -1e30f, bottom = 1e30f;
    bool any = false;
    for (int n = 0; n < cell.GetCount(); ++n) {
        const FMetaball& b = *field.GetBalls().GetAt(cell.GetAt(n));
        const float dx = x - b.x, dy = y - b.y;
        const float rest = b.radiusSquared - (dx * dx + dy * dy);
        if (rest < 0.0f) continue;
        any = true;
        top = std::max(top, b.z + std::sqrt(rest));
        bottom = std::min(bottom, b.z);
    }
    if (!any) return 0;
    const float z0 = top + 0.01f, t = field.GetThreshold();
    float pz = z0, pf = 0.0f;
    for (int k = 1;; ++k) {
        const float zk = z0 - static_cast<float>(k);
        if (!(zk >= bottom - 0.01f)) return 0;
        float f = 0.0f;
        for (int n = 0; n < cell.GetCount(); ++n)
            f += field.GetBalls().GetAt(cell.GetAt(n))->FieldAt(x, y, zk);
        if (f >= t) {
            z = pz + (zk - pz) * (t - pf) / (f - pf);
            return 1;
        }
        pz = zk;
        pf = f;
    }
}

const uchar kOrange[3] = {200, 100, 50};

TEST(FZEffectMetaballTest, DefaultsAndClampingSetters)
{
    FZEffectMetaball e;
    EXPECT_EQ(e.size, 6.0f);
    EXPECT_EQ(e.spacing, 6.0f);
    EXPECT_EQ(e.smoothOutline, 1);
    EXPECT_EQ(e.fusion, 0.5f);
    EXPECT_EQ(e.colorMix, 0.5f);
    EXPECT_EQ(e.colorSampleSize, 2.0f);
    EXPECT_EQ(e.seed, 20020222);
    EXPECT_EQ(e.influenceRadius, 15.0f);

    e.Set(0.0f, -3.0f, 1, 2.0f, -1.0f);
    EXPECT_EQ(e.size, 1.0f);
    EXPECT_EQ(e.spacing, 1.0f);
    EXPECT_EQ(e.hexagonal, 1);
    EXPECT_EQ(e.sizeJitter, 1.0f);
    EXPECT_EQ(e.positionJitter, 0.0f);
    EXPECT_EQ(e.influenceRadius, 2.5f);
    e.SetFusion(7.0f);
    EXPECT_EQ(e.fusion, 1.0f);
    EXPECT_EQ(e.influenceRadius, 4.5f);
    e.SetFusion(NAN);
    EXPECT_EQ(e.fusion, 0.0f);
    e.SetColorMix(-1.0f);
    EXPECT_EQ(e.colorMix, 0.0f);
    e.SetColorMix(3.0f);
    EXPECT_EQ(e.colorMix, 1.0f);
}

TEST(FZEffectMetaballTest, SmallSquareBecomesOneBallCapOfRadiusThree)
{
    // A 6 x 6 square centred on (13, 13): the only grid point with a half-covered square is
    // its centre, so one ball of radius 15 at the square's height 2; threshold 0.64 puts its
    // iso-surface at distance 3.
    FZPart part;
    MakeSquare(part, 30, 30, 10, 10, 6, 2.0f, kOrange);
    FZEffectMetaball effect;
    FRect rect{0, 0, 0, 0};
    const DWORD before = GetTickCount();
    ASSERT_EQ(effect.GetAffectedRect(part, rect), 1);
    const DWORD after = GetTickCount();
    // Ball box -2..28, whole numbers on the far side reach one pixel further, then 2 around.
    EXPECT_EQ(rect.left, -4);
    EXPECT_EQ(rect.top, -4);
    EXPECT_EQ(rect.right, 31);
    EXPECT_EQ(rect.bottom, 31);
    EXPECT_GE(static_cast<DWORD>(effect.seed), before);
    EXPECT_LE(static_cast<DWORD>(effect.seed), after);

    ASSERT_EQ(effect.Apply(part), 0);
    uchar** rate = part.GetRateRows();
    float** z = part.GetZRows();
    int covered = 0;
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 30; ++x) {
            const float dx = x + 0.5f - 13.0f, dy = y + 0.5f - 13.0f;
            const float d = std::sqrt(dx * dx + dy * dy);
            if (d > 4.5f) {
                EXPECT_EQ(rate[y][x], 0) << x << "," << y;
                continue;
            }
            if (rate[y][x] == 0) continue;
            ++covered;
            EXPECT_LE(z[y][x], 2.0f + 3.0f + 1e-4f);
            EXPECT_GE(z[y][x], 2.0f - 1e-4f);
            if (dx * dx + dy * dy < 1.0f) {
                // The middle, never an outline pixel: hit at the centre. The height is where
                // the unit-step walk down from the ball's top crosses 0.64, interpolated
                // linearly; near the sphere of radius 3.
                EXPECT_EQ(rate[y][x], 255);
                const float d2 = dx * dx + dy * dy;
                const float z0 = 2.0f + std::sqrt(225.0f - d2) + 0.01f;
                float pz = z0, pf = 0.0f, expected = 0.0f;
                for (int k = 1; k < 40; ++k) {
                    const float zk = z0 - k;
                    const float dz = zk - 2.0f;
                    const float t = (15.0f - std::sqrt(d2 + dz * dz)) * (1.0f / 15.0f);
                    const float f = t * t;
                    if (f >= 0.64f) {
                        expected = pz + (zk - pz) * (0.64f - pf) / (f - pf);
                        break;
                    }
                    pz = zk;
                    pf = f;
                }
                EXPECT_NEAR(z[y][x], expected, 1e-4f) << x << "," << y;
                EXPECT_NEAR(z[y][x], 2.0f + std::sqrt(9.0f - d2), 0.06f);
                EXPECT_NEAR(part.GetColorRows()[y][3 * x], 200, 1);
                EXPECT_NEAR(part.GetColorRows()[y][3 * x + 1], 100, 1);
                EXPECT_NEAR(part.GetColorRows()[y][3 * x + 2], 50, 1);
            } else if (part.GetImage().IsEdge(x, y)) {
                // The outline: trunc((hits / 9 + 0.001) * 255).
                const int r = rate[y][x];
                bool step = false;
                for (int hits = 1; hits <= 9; ++hits)
                    step |= r == static_cast<int>((hits / 9.0f + 0.001f) * 255.0f);
                EXPECT_TRUE(step) << r;
            }
        }
    }
    EXPECT_GT(covered, 20);
    EXPECT_LT(covered, 45);
}

TEST(FZEffectMetaballTest, ReportedRectangleHoldsTheResult)
{
    FZPart part;
    MakeSquare(part, 90, 90, 30, 35, 24, 1.0f, kOrange);
    FZEffectMetaball effect;
    effect.Set(5.0f, 4.0f, 1, 0.8f, 1.0f);
    effect.SetFusion(0.8f);
    FRect rect;
    ASSERT_EQ(effect.GetAffectedRect(part, rect), 1);
    ASSERT_EQ(effect.Apply(part), 0);
    int covered = 0;
    for (int y = 0; y < 90; ++y) {
        for (int x = 0; x < 90; ++x) {
            if (!part.GetRateRows()[y][x]) continue;
            ++covered;
            EXPECT_TRUE(x >= rect.left + 2 && x <= rect.right - 2 && y >= rect.top + 2 &&
                        y <= rect.bottom - 2)
                << x << "," << y;
        }
    }
    EXPECT_GT(covered, 24 * 24 / 2);
}

TEST(FZEffectMetaballTest, TheStoredSeedRepeatsTheLayout)
{
    FZPart source;
    MakeSquare(source, 60, 60, 15, 15, 30, 3.0f, kOrange);
    for (int y = 15; y < 45; ++y)  // some colour and height variation to carry along
        for (int x = 15; x < 45; ++x) {
            source.GetColorRows()[y][3 * x + 1] = static_cast<uchar>(4 * x);
            source.GetZRows()[y][x] = 0.1f * y;
        }

    FZEffectMetaball effect;
    effect.Set(6.0f, 5.0f, 0, 0.7f, 0.9f);
    FZPart a = source, b = source;
    ASSERT_EQ(effect.Apply(a), 0);
    ASSERT_EQ(effect.Apply(b), 0);
    EXPECT_TRUE(Take(a) == Take(b));

    // Another seed moves the balls.
    FZEffectMetaball other = effect;
    other.seed = 12345;
    FZPart c = source;
    ASSERT_EQ(other.Apply(c), 0);
    EXPECT_FALSE(Take(a) == Take(c));

    // The bounds-only layout is the full layout.
    FMetaballField boundsField, fullField;
    ASSERT_EQ(fullField.AllocateGrid(60, 60), 0);
    float b0[4], b1[4];
    ASSERT_EQ(effect.SampleBalls(source, boundsField, b0[0], b0[1], b0[2], b0[3], 1), 1);
    ASSERT_EQ(effect.SampleBalls(source, fullField, b1[0], b1[1], b1[2], b1[3], 0), 1);
    EXPECT_EQ(boundsField.GetBalls().GetCount(), 0);
    EXPECT_GT(fullField.GetBalls().GetCount(), 10);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(b0[i], b1[i]);
    float l[4];
    ASSERT_EQ(fullField.GetBalls().GetBounds(l[0], l[1], l[2], l[3]), 0);
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(l[i], b1[i]);
}

// The ball layout samples the part row of grid points by row, each row counted before it is
// sampled: stopped below the first row, it keeps no ball and counts nothing after it; the effect
// as a whole stops before it changes any pixel.
TEST(FZEffectMetaballTest, LayoutIsCountedBeforeItIsSampled)
{
    FZPart source;
    MakeSquare(source, 60, 60, 10, 10, 40, 3.0f, kOrange);
    FZEffectMetaball effect;
    effect.Set(6.0f, 3.0f, 0, 0.0f, 0.0f);
    SetWorkStopForTests(1);
    {
        FBoundedWork held;
        FMetaballField field;
        ASSERT_EQ(field.AllocateGrid(60, 60), 0);
        float b[4];
        EXPECT_EQ(effect.SampleBalls(source, field, b[0], b[1], b[2], b[3], 0), kWorkBoundCode);
        EXPECT_EQ(field.GetBalls().GetCount(), 0);
        EXPECT_EQ(GetWorkAfterStop(), 0u);
    }
    {
        FZPart part = source;
        FBoundedWork held;
        EXPECT_EQ(effect.Apply(part), kWorkBoundCode);
        EXPECT_EQ(GetWorkAfterStop(), 0u);
        EXPECT_TRUE(Take(part) == Take(source));
    }
    SetWorkStopForTests(0);
}

// The samples of a band of rows are counted before they are taken, and a row of large balls can
// be seconds of them: the program's turn between the runs of a band stops the rest of the band,
// and nothing is counted or sampled after the stop.
TEST(FZEffectMetaballTest, AStopBetweenTheRunsOfABandEndsTheBand)
{
    struct Turns {
        std::vector<uint64_t> counts;
        size_t stopAt = SIZE_MAX;
        static bool Called(void* context)
        {
            Turns& t = *static_cast<Turns*>(context);
            t.counts.push_back(GetWorkCount());
            return t.counts.size() != t.stopAt;
        }
    };
    const int previousThreads = GetRenderThreadCount();
    SetRenderThreadCount(1);
    const int64_t previousPeriod = SetWorkHookPeriodNsForTests(0);
    FZPart source;
    MakeSquare(source, 60, 60, 10, 10, 40, 3.0f, kOrange);
    FZEffectMetaball effect;
    effect.Set(6.0f, 3.0f, 0, 0.0f, 0.0f);
    effect.SetSmoothOutline(1);
    // A whole run: the turns given between the runs of a band come with the count unchanged,
    // the band having been counted before them.
    Turns all;
    {
        FZPart part = source;
        FBoundedWork held(kNoWorkBound);
        SetWorkHook(&Turns::Called, &all);
        ASSERT_EQ(effect.Apply(part), 0);
        SetWorkHook(nullptr, nullptr);
    }
    // The longest run of turns at one count is the band's; the stop comes halfway along it.
    size_t inBand = 0, longest = 0;
    for (size_t i = 0, run = 1; i + 1 < all.counts.size(); ++i) {
        run = all.counts[i + 1] == all.counts[i] ? run + 1 : 1;
        if (run > longest) {
            longest = run;
            inBand = i + 2 - run / 2;
        }
    }
    ASSERT_GT(longest, 10u) << "no turns between the runs of a band";
    Turns stopping;
    stopping.stopAt = inBand;
    {
        FZPart part = source;
        FBoundedWork held(kNoWorkBound);
        SetWorkHook(&Turns::Called, &stopping);
        EXPECT_EQ(effect.Apply(part), kWorkBoundCode);
        SetWorkHook(nullptr, nullptr);
        EXPECT_TRUE(WorkStopped());
        EXPECT_EQ(GetWorkAfterStop(), 0u);
    }
    EXPECT_EQ(stopping.counts.size(), inBand);
    SetWorkHookPeriodNsForTests(previousPeriod);
    SetRenderThreadCount(previousThreads);
}

TEST(FZEffectMetaballTest, AttributeColouredPartEndsWithClearedColours)
{
    FZPart part;
    MakeSquare(part, 40, 40, 10, 10, 20, 0.0f, kOrange);
    part.SetColorBind(0);
    FZEffectMetaball effect;
    ASSERT_EQ(effect.Apply(part), 0);
    for (uchar c : Take(part).colors) ASSERT_EQ(c, 0);
}

TEST(FZEffectMetaballTest, HeightSearchMatchesAPlainDescent)
{
    // Large balls take the halving search above their centres; it must land where the plain
    // unit-step walk lands.
    FMetaballField field;
    ASSERT_EQ(field.AllocateGrid(24, 24), 0);
    const float balls[][4] = {{8, 9, 0.5f, 60}, {15, 12, 2.0f, 45}, {11, 17, -1.0f, 70}};
    for (const auto& b : balls) {
        FMetaball ball;
        ball.Set(b[0], b[1], b[2], b[3], 1, 1, 1);
        ASSERT_EQ(field.AddBall(ball), 0);
    }
    field.SetThreshold(0.5f);
    for (int y = 0; y < 24; y += 3) {
        for (int x = 0; x < 24; x += 3) {
            float fast = 0, slow = 0, r, g, b;
            const FMetaballCell& cell = field.GetCell(x, y);
            const int found = field.HeightAt(cell, x + 0.5f, y + 0.5f, fast, r, g, b);
            ASSERT_EQ(found, PlainDescent(field, cell, x + 0.5f, y + 0.5f, slow));
            if (found) {
                EXPECT_EQ(fast, slow) << x << "," << y;
            }
        }
    }
}

TEST(FZEffectMetaballTest, DeferredRegistrationListsTheSameBalls)
{
    // Balls partly off the grid, one tiny and one wider than it.
    const float balls[][3] = {{3.2f, 4.7f, 2.5f},
                              {-2.0f, 9.0f, 5.0f},
                              {10.5f, 0.2f, 0.3f},
                              {6.0f, 6.0f, 40.0f},
                              {13.9f, 11.1f, 3.7f}};
    FMetaballField direct, deferred;
    ASSERT_EQ(direct.AllocateGrid(14, 12), 0);
    ASSERT_EQ(deferred.AllocateGrid(14, 12), 0);
    deferred.SetDeferredRegistration(1);
    for (const auto& b : balls) {
        FMetaball ball;
        ball.Set(b[0], b[1], 0.0f, b[2], 1, 1, 1);
        ASSERT_EQ(direct.AddBall(ball), 0);
        ASSERT_EQ(deferred.AddBall(ball), 0);
    }
    EXPECT_EQ(deferred.GetCell(6, 6).GetCount(), 0);
    ASSERT_EQ(deferred.RegisterBalls(), 0);
    for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 14; ++x) {
            const FMetaballCell& a = direct.GetCell(x, y);
            const FMetaballCell& b = deferred.GetCell(x, y);
            ASSERT_EQ(a.GetCount(), b.GetCount()) << x << "," << y;
            for (int i = 0; i < a.GetCount(); ++i) EXPECT_EQ(a.GetAt(i), b.GetAt(i));
        }
    }
    EXPECT_EQ(direct.GetCell(0, 0).GetAt(0), 3);  // only the wide ball reaches that corner
}

TEST(FZEffectMetaballTest, DegenerateInputGivesCodesNotNaN)
{
    FZEffectMetaball effect;
    FRect rect{1, 2, 3, 4};

    FZPart empty;
    EXPECT_EQ(effect.Apply(empty), -11);
    EXPECT_EQ(effect.GetAffectedRect(empty, rect), 0);

    FZPart blank;
    ASSERT_EQ(blank.Create(0, 0, 12, 12, 0.0f), 0);
    EXPECT_EQ(effect.Apply(blank), -2);
    EXPECT_EQ(effect.GetAffectedRect(blank, rect), 0);
    EXPECT_EQ(rect.left, 1);
    EXPECT_EQ(rect.bottom, 4);

    // A line thinner than half the spacing places no ball and is left as it was.
    FZPart line;
    ASSERT_EQ(line.Create(0, 0, 30, 12, 0.0f), 0);
    for (int x = 3; x < 27; ++x) line.GetRateRows()[6][x] = 255;
    const Snapshot before = Take(line);
    EXPECT_EQ(effect.Apply(line), -2);
    EXPECT_TRUE(Take(line) == before);

    // Fusion 0: the threshold floor keeps the lone ball's surface finite.
    FZPart square;
    MakeSquare(square, 20, 20, 7, 7, 6, 0.0f, kOrange);
    FZEffectMetaball tight;
    tight.SetFusion(0.0f);
    ASSERT_EQ(tight.Apply(square), 0);
    int covered = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
            EXPECT_TRUE(std::isfinite(square.GetZRows()[y][x]));
            covered += square.GetRateRows()[y][x] ? 1 : 0;
        }
    EXPECT_GT(covered, 0);

    // Values the setters never store are refused.
    FZEffectMetaball broken;
    broken.size = 0.0f;
    broken.influenceRadius = 0.0f;
    FZPart other = square;
    EXPECT_EQ(broken.Apply(other), -4);

    FMetaballField noGrid;
    FMetaball ball;
    ball.Set(1, 1, 0, 0.0f, 1, 1, 1);
    EXPECT_EQ(ball.radius, 0.0001f);
    EXPECT_EQ(noGrid.AddBall(ball), -11);
    noGrid.SetThreshold(0.0f);
    EXPECT_EQ(noGrid.GetThreshold(), 0.000001f);
}

TEST(FZEffectMetaballTest, WorkBeyondTheMemoryBudgetIsRefused)
{
    FZPart part;
    MakeSquare(part, 80, 80, 20, 20, 40, 1.0f, kOrange);
    const Snapshot before = Take(part);
    FZEffectMetaball effect;
    const uint64_t previous = FMetaballField::SetMemoryBudget(4 * 1024);
    const int small = effect.Apply(part);
    FMetaballField::SetMemoryBudget(previous);
    EXPECT_EQ(small, -2);
    EXPECT_TRUE(Take(part) == before);

    // The remote control's extreme: size 50, spacing 1, fusion 1 (radius 225 per pixel-sized
    // ball) on a canvas grown for it. Listed by tiles its balls take a few megabytes, but every
    // pixel's samples sum thousands of them, some seven thousand million weighed units in all:
    // held to a bound below that, it is refused before a pixel is sampled, the part as it was.
    FZPart big;
    MakeSquare(big, 560, 560, 250, 250, 60, 1.0f, kOrange);
    const Snapshot bigBefore = Take(big);
    FZEffectMetaball extreme;
    extreme.Set(50.0f, 1.0f, 0, 1.0f, 1.0f);
    extreme.SetFusion(1.0f);
    extreme.SetColorMix(1.0f);
    FRect rect;
    ASSERT_EQ(extreme.GetAffectedRect(big, rect), 1);
    EXPECT_LE(rect.left, 250 - 225 * 0.5);
    int code;
    uint64_t work;
    const uint64_t bound = uint64_t(1) << 30;
    const uint64_t previousBound = SetWorkBoundForTests(bound);
    {
        FBoundedWork held;
        code = extreme.Apply(big);
        work = GetWorkCount();
    }
    SetWorkBoundForTests(previousBound);
    EXPECT_EQ(code, kWorkBoundCode);
    EXPECT_LE(work, bound);
    EXPECT_TRUE(Take(big) == bigBefore);
}

// Listed by tiles, every pixel gathers the balls its cell of a grid of lists holds, in the same
// order: balls partly off the canvas, tiny ones, ones wider than it; the listings of each row
// are those of its cells.
TEST(FZEffectMetaballTest, TilesGiveEachPixelTheBallsOfItsCell)
{
    const int w = 75, h = 53;
    FMetaballField grid, tiles;
    ASSERT_EQ(grid.AllocateGrid(w, h), 0);
    ASSERT_EQ(tiles.SetCanvas(w, h), 0);
    grid.SetDeferredRegistration(1);
    tiles.SetDeferredRegistration(1);
    for (int i = 0; i < 90; ++i) {
        FMetaball ball;
        const float x = -8.0f + static_cast<float>((i * 37) % 91), y = -6.0f + (i * 53) % 67 * 1.0f;
        const float r = i % 7 == 0 ? 0.3f : (i % 11 == 0 ? 60.0f : 1.5f + static_cast<float>(i % 13));
        ball.Set(x + 0.37f * (i % 3), y + 0.21f, 0.0f, r, 1, 1, 1);
        ASSERT_EQ(grid.AddBall(ball), 0);
        ASSERT_EQ(tiles.AddBall(ball), 0);
    }
    ASSERT_EQ(grid.RegisterBalls(), 0);
    std::vector<uint64_t> rowListings(h, 7);
    ASSERT_EQ(tiles.ListByTiles(rowListings.data()), 0);
    std::vector<int> scratch, runScratch;
    for (int y = 0; y < h; ++y) {
        uint64_t listed = 0;
        for (int x = 0; x < w; ++x) {
            const FMetaballCell& expected = grid.GetCell(x, y);
            listed += expected.GetCount();
            FMetaballCell gathered;
            tiles.GatherCell(x, y, scratch, gathered);
            ASSERT_EQ(gathered.GetCount(), expected.GetCount()) << x << "," << y;
            for (int i = 0; i < expected.GetCount(); ++i)
                ASSERT_EQ(gathered.GetAt(i), expected.GetAt(i)) << x << "," << y;
        }
        EXPECT_EQ(rowListings[y], listed) << y;
        for (int x = 0; x < w; x += FMetaballField::kTile) {
            FMetaballCell run[FMetaballField::kTile];
            const int n = tiles.GatherCells(x, y, runScratch, run);
            ASSERT_EQ(n, std::min(FMetaballField::kTile, w - x));
            for (int k = 0; k < n; ++k) {
                const FMetaballCell& expected = grid.GetCell(x + k, y);
                ASSERT_EQ(run[k].GetCount(), expected.GetCount()) << x + k << "," << y;
                for (int i = 0; i < expected.GetCount(); ++i)
                    ASSERT_EQ(run[k].GetAt(i), expected.GetAt(i));
            }
        }
    }
}

// The effect's bytes are those of sampling every pixel from its cell of a grid of lists, then
// the edges again three by three, whatever the threads: one colour kept or the colours mixed,
// square or hexagonal, jittered.
TEST(FZEffectMetaballTest, SamplesFromTheTilesAreThoseOfTheCells)
{
    struct Case {
        float size, spacing, jitter, fusion, mix;
        int hexagonal;
    };
    const Case cases[] = {{6.0f, 6.0f, 0.0f, 0.5f, 0.5f, 0}, {9.0f, 4.0f, 0.7f, 0.8f, 0.0f, 1},
                          {4.0f, 7.0f, 0.3f, 0.0f, 1.0f, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        FZPart part;
        ASSERT_EQ(part.Create(0, 0, 90, 70, 0.0f), 0);
        for (int y = 0; y < 70; ++y)
            for (int x = 0; x < 90; ++x) {
                const float dx = (x + 0.5f - 45.0f) / 33.0f, dy = (y + 0.5f - 35.0f) / 24.0f;
                if (dx * dx + dy * dy > 1.0f) continue;
                part.GetRateRows()[y][x] = 255;
                part.GetZRows()[y][x] = 2.0f + dx;
                const uchar rgb[3] = {static_cast<uchar>(3 * x), static_cast<uchar>(4 * y), 90};
                std::memcpy(part.GetColorRows()[y] + 3 * x, rgb, 3);
            }
        part.SetColorBind(1);
        FZEffectMetaball effect;
        effect.Set(c.size, c.spacing, c.hexagonal, c.jitter, c.jitter);
        effect.SetFusion(c.fusion);
        effect.SetColorMix(c.mix);
        effect.seed = 4242;

        // Every pixel sampled from its cell, as the field's grid lists them.
        FZPart expected = part;
        {
            int w, h;
            expected.GetSize(w, h);
            FMetaballField field;
            ASSERT_EQ(field.AllocateGrid(w, h), 0);
            field.SetDeferredRegistration(1);
            float minX, minY, maxX, maxY;
            ASSERT_EQ(effect.SampleBalls(expected, field, minX, minY, maxX, maxY, 0), 1);
            ASSERT_EQ(field.RegisterBalls(), 0);
            const float unit = (effect.influenceRadius - effect.size * 0.5f) / effect.influenceRadius;
            field.SetThreshold(unit * unit);
            field.SetColorOn(1);
            field.SetColorMix(effect.colorMix);
            expected.ClearAll();
            auto write = [&](int col, int row, int n) {
                float z = 0.0f, coverage = 0.0f, r = 0.0f, g = 0.0f, b = 0.0f;
                if (!field.SampleSupersampled(col, row, n, z, coverage, r, g, b)) return;
                expected.GetRateRows()[row][col] = static_cast<uchar>(coverage * 255.0f);
                expected.GetZRows()[row][col] = z;
                uchar* rgb = expected.GetColorRows()[row] + 3 * col;
                rgb[0] = static_cast<uchar>(r * 255.0f);
                rgb[1] = static_cast<uchar>(g * 255.0f);
                rgb[2] = static_cast<uchar>(b * 255.0f);
            };
            for (int row = 0; row < h; ++row)
                for (int col = 0; col < w; ++col) write(col, row, 1);
            for (int row = 0; row < h; ++row)
                for (int col = 0; col < w; ++col)
                    if (expected.GetImage().IsEdge(col, row)) write(col, row, 3);
        }
        ASSERT_EQ(effect.Apply(part), 0);
        EXPECT_TRUE(Take(part) == Take(expected));
    }
}

// The memory of this process in use, from the system's count of its resident pages.
uint64_t ResidentBytes()
{
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return 0;
    unsigned long long size = 0, resident = 0;
    const int read = std::fscanf(f, "%llu %llu", &size, &resident);
    std::fclose(f);
    return read == 2 ? resident * static_cast<uint64_t>(sysconf(_SC_PAGESIZE)) : 0;
}

// The layout makes room for a ball at every point of its grid, tens of millions on the largest
// sheet, and most points get none: the room is not touched until balls are put in it.
TEST(FZEffectMetaballTest, RoomMadeForBallsIsTouchedOnlyWhereBallsComeIn)
{
    constexpr int kRoom = 4 << 20;
    const uint64_t roomBytes = uint64_t(kRoom) * sizeof(FMetaball);
    FMetaballList list;
    const uint64_t before = ResidentBytes();
    ASSERT_GT(before, 0u);
    ASSERT_EQ(list.Reserve(kRoom), 0);
    EXPECT_LT(ResidentBytes() - before, roomBytes / 4);
    for (int i = 0; i < 1000; ++i) {
        FMetaball ball;
        ball.Set(static_cast<float>(i), 2.0f, 3.0f, 4.0f, 0.5f, 0.25f, 0.125f);
        ASSERT_EQ(list.AddCopy(ball), 0);
    }
    ASSERT_EQ(list.GetCount(), 1000);
    EXPECT_EQ(list.GetAt(999)->x, 999.0f);
    EXPECT_EQ(list.GetAt(999)->radius, 4.0f);
    EXPECT_EQ(list.GetAt(1000), nullptr);
    // Growing past the room keeps the balls.
    ASSERT_EQ(list.Reserve(kRoom), 0);
    EXPECT_EQ(list.GetAt(500)->x, 500.0f);
    EXPECT_EQ(list.GetAt(500)->b, 0.125f);
}

TEST(FZEffectMetaballTest, HugeTypedSizeFinishes)
{
    // A typed size far past the spin range: every ball covers the whole canvas and reaches far
    // above it; the height search must still end quickly.
    FZPart part;
    MakeSquare(part, 40, 40, 4, 4, 32, 0.0f, kOrange);
    FZEffectMetaball effect;
    effect.Set(100000.0f, 4.0f, 0, 0.0f, 0.0f);
    ASSERT_EQ(effect.Apply(part), 0);
    int covered = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) {
            ASSERT_TRUE(std::isfinite(part.GetZRows()[y][x]));
            covered += part.GetRateRows()[y][x] ? 1 : 0;
        }
    EXPECT_EQ(covered, 40 * 40);
}

// ---- The memory of the lists weighed before they are counted out

struct BallCase {
    const char* name;
    float size, spacing, fusion, sizeJitter, positionJitter;
    int hexagonal;
};

std::ostream& operator<<(std::ostream& out, const BallCase& c) { return out << c.name; }

const BallCase kBalls[] = {
    {"defaults", 6.0f, 6.0f, 0.5f, 0.0f, 0.0f, 0},
    {"small balls close together", 3.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0},
    {"large fused balls, jittered, hexagonal", 20.0f, 3.0f, 1.0f, 1.0f, 1.0f, 1},
    {"balls wider than the canvas", 50.0f, 4.0f, 1.0f, 0.5f, 0.0f, 0},
};

// The parts: a filled square, and a thin frame whose box is mostly empty.
void MakeBallPart(int which, FZPart& part)
{
    if (which == 0) {
        MakeSquare(part, 80, 80, 15, 15, 50, 2.0f, kOrange);
        return;
    }
    MakeSquare(part, 80, 80, 10, 10, 60, 2.0f, kOrange);
    for (int y = 18; y < 62; ++y)
        for (int x = 18; x < 62; ++x) part.GetRateRows()[y][x] = 0;
}

std::atomic<uint64_t> g_asked{0};
bool CountAsked(size_t bytes)
{
    g_asked += bytes;
    return true;
}

class MetaballMemoryTest : public testing::TestWithParam<BallCase> {
protected:
    FZEffectMetaball Effect() const
    {
        const BallCase& c = GetParam();
        FZEffectMetaball effect;
        effect.Set(c.size, c.spacing, c.hexagonal, c.sizeJitter, c.positionJitter);
        effect.SetFusion(c.fusion);
        return effect;
    }
};

// What a request weighs for the effect once its layout is measured holds every table the lists
// and the samples ask for, and lies within a small factor of it, on a filled part and on a frame
// alike.
TEST_P(MetaballMemoryTest, TheWeighedListsHoldWhatTheyTakeWithinAFactorOfFour)
{
    for (int which = 0; which < 2; ++which) {
        SCOPED_TRACE(which);
        FZPart part;
        MakeBallPart(which, part);
        FZEffectMetaball effect = Effect();
        FRect rect;
        ASSERT_EQ(effect.GetAffectedRect(part, rect), 1);
        // On the canvas the request grows the part to.
        const int left = std::max(0, -rect.left), top = std::max(0, -rect.top);
        const int right = std::max(0, rect.right - (part.GetWidth() - 1));
        const int bottom = std::max(0, rect.bottom - (part.GetHeight() - 1));
        ASSERT_EQ(part.ResizeCanvas(left, right, top, bottom), 0);
        const uint64_t weighed = effect.WorkBytes(part, part.GetWidth(), part.GetHeight());
        g_asked = 0;
        const FAllocationHook previous = SetAllocationHook(&CountAsked);
        const int code = effect.Apply(part);
        SetAllocationHook(previous);
        ASSERT_EQ(code, 0);
        ASSERT_GT(g_asked.load(), 0u);
        EXPECT_LE(g_asked.load(), weighed);
        EXPECT_LE(weighed, 4 * g_asked.load());
    }
}

INSTANTIATE_TEST_SUITE_P(Balls, MetaballMemoryTest, testing::ValuesIn(kBalls));

// Past the work memory, the lists are refused once the balls are laid out, before a ball is
// counted out into them: the refusal counts no more than the measuring of the same layout, and
// takes nothing.
TEST(FZEffectMetaballTest, ListsPastTheWorkMemoryAreRefusedBeforeTheyAreCountedOut)
{
    FZPart part;
    MakeSquare(part, 200, 200, 40, 40, 120, 1.0f, kOrange);
    const Snapshot before = Take(part);
    FZEffectMetaball effect;
    effect.Set(50.0f, 1.0f, 0, 0.0f, 0.0f);
    uint64_t measuring = 0, refusing = 0;
    {
        FBoundedWork scope(kNoWorkBound);
        FRect rect;
        ASSERT_EQ(effect.GetAffectedRect(part, rect), 1);
        measuring = GetWorkCount();
    }
    const uint64_t previousHeld = SetHeldMemoryForTests(0);
    const uint64_t previousBudget = SetWorkMemoryBudget(uint64_t(1) << 20);
    g_asked = 0;
    const FAllocationHook previous = SetAllocationHook(&CountAsked);
    int code = 0;
    {
        FBoundedWork scope(kNoWorkBound);
        code = effect.Apply(part);
        refusing = GetWorkCount();
    }
    SetAllocationHook(previous);
    SetWorkMemoryBudget(previousBudget);
    SetHeldMemoryForTests(previousHeld);
    EXPECT_EQ(code, -2);
    EXPECT_LE(refusing, measuring);
    EXPECT_EQ(g_asked.load(), 0u);
    EXPECT_TRUE(Take(part) == before);
}

}  // namespace

TEST(FZEffectMetaballTest, WorkBudgetComesFromTheMachineOnceAndCanBeSet)
{
    const uint64_t gib = uint64_t(1) << 30;
    const uint64_t physical = static_cast<uint64_t>(sysconf(_SC_PHYS_PAGES)) *
                              static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
    // Half of the machine's memory, not of what other programs leave free: how busy the machine
    // is does not decide whether a request runs out of memory. (Outside any container: its limit
    // is read under paths where there is none.)
    SetMemoryLimitPathsForTests("/nonexistent-cgroup", "/nonexistent-cgroup/self");
    const uint64_t machine = FMetaballField::GetMachineMemoryBudget();
    EXPECT_EQ(machine, std::max(gib, physical / 2));
    EXPECT_EQ(FMetaballField::GetMachineMemoryBudget(), machine);
    SetMemoryLimitPathsForTests(nullptr, nullptr);
    const uint64_t previous = FMetaballField::SetMemoryBudget(5000);
    EXPECT_EQ(FMetaballField::GetMemoryBudget(), 5000u);
    // 0 is taken as one byte.
    EXPECT_EQ(FMetaballField::SetMemoryBudget(0), 5000u);
    EXPECT_EQ(FMetaballField::GetMemoryBudget(), 1u);
    FMetaballField::SetMemoryBudget(previous);
    EXPECT_EQ(FMetaballField::GetMemoryBudget(), previous);
}
