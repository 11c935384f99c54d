#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "FByteWriter.h"
#include "FMetaballField.h"
#include "FRandom.h"
#include "FZEffectPolygon.h"
#include "FZLineBands.h"
#include "FZPart.h"
#include "HookTurns.h"
#include "WorkBudget.h"

namespace {

// A white dome-shaped disc of radius r centred in a size x size canvas.
void MakeDisc(FZPart& part, int size, float r)
{
    ASSERT_EQ(part.Create(10, 20, size, size, 0.0f), 0);
    const float c = size * 0.5f;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float dx = x + 0.5f - c, dy = y + 0.5f - c;
            const bool in = dx * dx + dy * dy <= r * r;
            part.GetRateRows()[y][x] = in ? 255 : 0;
            part.GetZRows()[y][x] = in ? (r * r - dx * dx - dy * dy) / r : 0.0f;
            std::memset(part.GetColorRows()[y] + 3 * x, in ? 255 : 0, 3);
        }
    }
    part.SetColorBind(1);
}

std::vector<uint8_t> Record(const FZPart& part)
{
    std::vector<uint8_t> b;
    FByteWriter out(b);
    EXPECT_EQ(part.Write(out, 10), 0);
    return b;
}

int CountRed(const FZPart& part)
{
    int w, h, n = 0;
    part.GetSize(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uchar* c = part.GetColorRows()[y] + 3 * x;
            if (part.GetRateRows()[y][x] && c[0] > 200 && c[1] < 150) ++n;
        }
    return n;
}

uint32_t FixedClock() { return 31337u; }

int PixelsNotOfColour(const FZPart& part, const uchar rgb[3])
{
    int w, h, n = 0;
    part.GetSize(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (part.GetRateRows()[y][x] &&
                std::memcmp(part.GetColorRows()[y] + 3 * x, rgb, 3) != 0)
                ++n;
    return n;
}

}  // namespace

TEST(FZEffectPolygonTest, DefaultsAndRefineClamp)
{
    FZEffectPolygon e;
    EXPECT_EQ(e.gridSize, 25);
    EXPECT_EQ(e.relaxIterations, 50);
    EXPECT_EQ(e.superSample, 4);
    EXPECT_EQ(e.edgeWidth, 0.5f);
    const int cases[][2] = {{-3, 0}, {0, 0}, {4, 4}, {10, 10}, {25, 10}};
    for (const auto& c : cases) {
        e.SetRefinePasses(c[0]);
        EXPECT_EQ(e.refinePasses, c[1]);
    }
}

TEST(FZEffectPolygonTest, GridSizeBelowOneIsRefusedBeforeAnyChange)
{
    FZPart part;
    MakeDisc(part, 40, 15);
    const std::vector<uint8_t> before = Record(part);
    for (int g : {0, -4}) {
        FZEffectPolygon e;
        e.SetGridSize(g);
        int l = 9, r = 9, t = 9, b = 9;
        EXPECT_EQ(e.Apply(part, l, r, t, b), -4);
        EXPECT_EQ(l | r | t | b, 0);
        EXPECT_EQ(Record(part), before);
    }
}

TEST(FZEffectPolygonTest, ApplyFacetsTheDiscAndReportsTheCanvasChange)
{
    FZPart part;
    MakeDisc(part, 60, 24);
    int x0, y0, w0, h0;
    part.GetPos(x0, y0);
    part.GetSize(w0, h0);
    FZEffectPolygon e;
    e.SetGridSize(10);
    int l, r, t, b;
    ASSERT_EQ(e.Apply(part, l, r, t, b), 0);
    int x1, y1, w1, h1;
    part.GetPos(x1, y1);
    part.GetSize(w1, h1);
    EXPECT_EQ(l, x0 - x1);
    EXPECT_EQ(r, (x1 + w1) - (x0 + w0));
    EXPECT_EQ(t, y0 - y1);
    EXPECT_EQ(b, (y1 + h1) - (y0 + h0));
    // The disc spans 48 pixels; the result is its facets plus two empty pixels on every side.
    EXPECT_NEAR(w1, 48 + 4, 3);
    EXPECT_GT(e.mesh.GetTriangleCount(), 10);
    EXPECT_EQ(e.mesh.GetSnapshotCount(), 51);
    EXPECT_EQ(part.GetColorBind(), 1);
    // The middle stays covered and raised.
    EXPECT_EQ(part.GetRateRows()[h1 / 2][w1 / 2], 255);
    EXPECT_GT(part.GetZRows()[h1 / 2][w1 / 2], 10.0f);
    float c, tr, p;
    e.GetStageTimes(c, tr, p);
    EXPECT_GE(c, 0);
    EXPECT_GE(p, 0);
}

TEST(FZEffectPolygonTest, FullCanvasGrowsByTwoOnEverySide)
{
    FZPart part;
    ASSERT_EQ(part.Create(0, 0, 30, 30, 0.0f), 0);
    part.FillRateFull();
    FZEffectPolygon e;
    e.SetGridSize(10);
    e.SetDeform(0);
    int l, r, t, b;
    ASSERT_EQ(e.Apply(part, l, r, t, b), 0);
    EXPECT_GT(l, 0);
    EXPECT_GT(t, 0);
    EXPECT_EQ(e.mesh.GetSnapshotCount(), 0);
    EXPECT_LT(e.transformSeconds, 0.05f);
}

TEST(FZEffectPolygonTest, EdgeLinesOnlyInEdgeModeOne)
{
    const uchar red[3] = {255, 0, 0};
    int counts[2];
    for (int mode = 0; mode < 2; ++mode) {
        FZPart part;
        MakeDisc(part, 50, 20);
        FZEffectPolygon e;
        e.SetGridSize(10);
        e.SetDeform(0);
        e.SetEdgeMode(mode);
        e.SetEdgeLine(1.0f, red);
        int l, r, t, b;
        ASSERT_EQ(e.Apply(part, l, r, t, b), 0);
        counts[mode] = CountRed(part);
    }
    EXPECT_EQ(counts[0], 0);
    EXPECT_GT(counts[1], 50);
}

// The page's start values (pitch 20, no refining pass, relaxed, lines of width 0.25) on a bar of
// 70 x 8 pixels that lies between the grid's rows 0 and 17: the grid alone keeps nothing of it.
// The facets cover about the bar, less the half pixel along the outline that a mesh with its
// corners on pixel centres leaves out.
TEST(FZEffectPolygonTest, StartValuesKeepABarBetweenTheGridRows)
{
    FZPart part;
    ASSERT_EQ(part.Create(0, 0, 100, 40, 0.0f), 0);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 100; ++x)
            part.GetRateRows()[y][x] = x >= 10 && x < 80 && y >= 24 && y < 32 ? 255 : 0;
    FZEffectPolygon e;
    e.SetGridSize(20);
    e.SetRefinePasses(0);
    e.SetDeform(1);
    e.SetEdgeMode(1);
    const uchar black[3] = {0, 0, 0};
    e.SetEdgeLine(0.25f, black);
    int l, r, t, b;
    ASSERT_EQ(e.Apply(part, l, r, t, b), 0);
    int w, h;
    part.GetSize(w, h);
    double area = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) area += part.GetRateRows()[y][x] / 255.0;
    EXPECT_GT(area, 0.8 * 70 * 8);
    EXPECT_LT(area, 1.02 * 70 * 8);
    // Two pixels of margin around the bar's 70 x 8.
    EXPECT_NEAR(w, 74, 1);
    EXPECT_NEAR(h, 12, 1);
}

TEST(FZEffectPolygonTest, PinnedClockGivesEqualBytes)
{
    const RandomClockSource previous = SetRandomClockSource(FixedClock);
    std::vector<uint8_t> results[2];
    for (auto& result : results) {
        FZPart part;
        MakeDisc(part, 40, 16);
        FZEffectPolygon e;
        e.SetGridSize(8);
        int l, r, t, b;
        ASSERT_EQ(e.Apply(part, l, r, t, b), 0);
        result = Record(part);
    }
    SetRandomClockSource(previous);
    EXPECT_EQ(results[0], results[1]);
}

TEST(FZEffectPolygonTest, EmptyPartEndsEmpty)
{
    FZPart part;
    ASSERT_EQ(part.Create(0, 0, 20, 20, 0.0f), 0);
    part.GetRateRows()[5][5] = 100;  // below half coverage: thresholded away
    FZEffectPolygon e;
    e.SetGridSize(5);
    int l, r, t, b;
    EXPECT_EQ(e.Apply(part, l, r, t, b), 0);
    EXPECT_EQ(e.mesh.GetTriangleCount(), 0);
    int w, h;
    part.GetSize(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) EXPECT_EQ(part.GetRateRows()[y][x], 0);
}

TEST(FZEffectPolygonTest, UnequalGrowthIsReportedPerSide)
{
    // A disc near the canvas's left and top edges: those sides must grow, the others shrink.
    FZPart part;
    ASSERT_EQ(part.Create(5, 7, 70, 50, 0.0f), 0);
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 70; ++x) {
            const float dx = x + 0.5f - 12, dy = y + 0.5f - 12;
            if (dx * dx + dy * dy <= 144) part.GetRateRows()[y][x] = 255;
        }
    FZEffectPolygon e;
    e.SetGridSize(6);
    e.SetDeform(0);
    int l, r, t, b;
    ASSERT_EQ(e.Apply(part, l, r, t, b), 0);
    int x1, y1, w1, h1;
    part.GetPos(x1, y1);
    part.GetSize(w1, h1);
    EXPECT_EQ(l, 5 - x1);
    EXPECT_EQ(r, (x1 + w1) - (5 + 70));
    EXPECT_EQ(t, 7 - y1);
    EXPECT_EQ(b, (y1 + h1) - (7 + 50));
    EXPECT_GT(l, 0);
    EXPECT_GT(t, 0);
    EXPECT_LT(r, -30);
    EXPECT_LT(b, -10);
}

TEST(FZEffectPolygonTest, WorkBeyondTheBudgetLeavesThePartAsItWas)
{
    // Refused when the mesh is laid (a budget of 20000 bytes) and when the mesh is there but the
    // enlarged drawing is not (a band of the 40 x 40 canvas four times larger with the edge
    // lines' rasters beside it takes over 400000 bytes), on a part with its own colours and on
    // one coloured by its attribute.
    const struct {
        uint64_t budget;
        int bind;
        bool meshMade;
    } cases[] = {{20000, 1, false}, {300000, 1, true}, {300000, 0, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.budget);
        FZPart part;
        MakeDisc(part, 40, 15);
        // A soft left rim, which the effect's threshold would harden.
        for (int y = 0; y < 40; ++y)
            for (int x = 1; x < 40; ++x)
                if (part.GetRateRows()[y][x] == 255 && part.GetRateRows()[y][x - 1] == 0)
                    part.GetRateRows()[y][x] = 100;
        part.SetColorBind(c.bind);
        const std::vector<uint8_t> before = Record(part);
        FZEffectPolygon e;
        e.SetGridSize(5);
        const uint64_t previous = FMetaballField::SetMemoryBudget(c.budget);
        int l = 1, r = 1, t = 1, b = 1;
        const int rc = e.Apply(part, l, r, t, b);
        FMetaballField::SetMemoryBudget(previous);
        EXPECT_EQ(rc, -2);
        EXPECT_EQ(e.mesh.GetTriangleCount() > 0, c.meshMade);
        EXPECT_EQ(l | r | t | b, 0);
        EXPECT_EQ(part.GetColorBind(), c.bind);
        EXPECT_TRUE(Record(part) == before) << "the part changed";
        int x, y, w, h;
        part.GetPos(x, y);
        part.GetSize(w, h);
        EXPECT_EQ(x, 10);
        EXPECT_EQ(w, 40);
    }
}

// The edge lines' rasters are weighed beside the enlarged drawing only when the lines are drawn:
// the least budget that draws the facets without lines refuses them with lines, and room for
// the rasters besides draws them.
TEST(FZEffectPolygonTest, LineRastersCountOnlyWhenTheEdgesAreDrawn)
{
    FZEffectPolygon e;
    e.SetGridSize(5);
    e.SetDeform(0);
    {
        FZPart meshed;
        MakeDisc(meshed, 40, 15);
        int l, r, t, b;
        ASSERT_EQ(e.Apply(meshed, l, r, t, b), 0);
    }
    auto render = [&e](int edgeMode, uint64_t budget) {
        FZPart part;
        MakeDisc(part, 40, 15);
        e.SetEdgeMode(edgeMode);
        const uint64_t previous = FMetaballField::SetMemoryBudget(budget);
        const int rc = e.Render(part);
        FMetaballField::SetMemoryBudget(previous);
        return rc;
    };
    uint64_t least = 1, most = uint64_t(1) << 28;
    while (least < most) {
        const uint64_t middle = least + (most - least) / 2;
        if (render(0, middle) == 0)
            most = middle;
        else
            least = middle + 1;
    }
    EXPECT_EQ(render(0, least - 1), -2);
    EXPECT_EQ(render(0, least), 0);
    EXPECT_EQ(render(1, least), -2);
    // A 40 x 40 part drawn four times larger: the rasters of its 160 x 160 pixels, and as much
    // again for the lines themselves.
    EXPECT_EQ(render(1, least + 2 * FZLineBands::WorkBytes(160 * 160)), 0);
}

// A mesh's drawing made a band of rows at a time holds the bytes of the whole finer surface
// drawn at once: every facet by the part's triangle rasteriser and every edge by the line
// painter on the whole enlarged canvas, reduced by the part's resampling.
TEST(FZEffectPolygonTest, BandsDrawTheBytesOfTheWholeSurface)
{
    const RandomClockSource previousClock = SetRandomClockSource(FixedClock);
    const uchar red[3] = {255, 0, 0};
    for (int edgeMode : {1, 0}) {
        FZPart part;
        MakeDisc(part, 70, 30);
        // Colours and heights that change across the part, so every facet shows its own.
        for (int y = 0; y < 70; ++y)
            for (int x = 0; x < 70; ++x) {
                uchar* c = part.GetColorRows()[y] + 3 * x;
                c[0] = static_cast<uchar>(3 * x);
                c[2] = static_cast<uchar>(3 * y);
            }
        FZEffectPolygon e;
        e.SetGridSize(7);
        e.SetEdgeMode(edgeMode);
        e.SetEdgeLine(1.5f, red);
        part.GetImage().ThresholdRate(0.5f);
        ASSERT_EQ(part.ResizeCanvas(7, 7, 7, 7), 0);
        int passes = 0;
        ASSERT_EQ(e.mesh.BuildKeepingCoverage(part, 7, 1, FZEffectPolygon::kKeptShare, passes), 0);
        ASSERT_EQ(e.mesh.Relax(part, 20), 0);
        ASSERT_GT(e.mesh.GetTriangleCount(), 20);

        // The whole surface at once.
        FZPart expected = part;
        {
            const int s = e.superSample;
            e.mesh.MarkDrawable(expected);
            int x0, y0, w, h;
            expected.GetPos(x0, y0);
            expected.GetSize(w, h);
            FZPart work;
            ASSERT_EQ(work.Create(x0, y0, w * s, h * s, expected.GetImage().GetBaseZ()), 0);
            auto pack = [](const uchar rgb[3]) {
                return static_cast<unsigned int>(rgb[0]) | (unsigned(rgb[1]) << 8) |
                       (unsigned(rgb[2]) << 16);
            };
            for (int i = 0; i < e.mesh.GetTriangleCount(); ++i) {
                FZMeshTriangle t;
                e.mesh.GetTriangle(t, i);
                if (!t.alive) continue;
                uchar rgb[3];
                FPoint3D v[3];
                e.mesh.GetTrianglePoints(i, rgb, v[0], v[1], v[2]);
                for (FPoint3D& p : v) p.Set(p.x * s, p.y * s, p.z * s);
                work.DrawTriangle(v, pack(rgb));
            }
            if (edgeMode == 1) {
                FZLineBands bands;
                for (int i = 0; i < e.mesh.GetEdgeCount(); ++i) {
                    FZMeshEdge edge;
                    e.mesh.GetEdge(edge, i);
                    float ex[2], ey[2], ez[2];
                    e.mesh.GetEdgeEnds(i, ex, ey, ez);
                    const float ax = ex[0] * s, ay = ey[0] * s;
                    const float dx = ex[1] * s - ax, dy = ey[1] * s - ay;
                    float radius = e.edgeWidth * 0.5f * s;
                    if (edge.useCount == 1) radius *= 2;
                    ASSERT_EQ(bands.Add(ax, ay, dx, dy, std::sqrt(dx * dx + dy * dy), radius), 0);
                }
                ASSERT_EQ(bands.Paint(work, pack(e.edgeColor)), 0);
            }
            expected.ClearAll();
            const float inv = 1.0f / s;
            ASSERT_EQ(expected.ResampleScaled(work, 0.0f, 0.0f, inv, inv, 1.0f), 0);
        }
        const std::vector<uint8_t> bytes = Record(expected);
        int covered = 0;
        for (int y = 0; y < expected.GetHeight(); ++y)
            for (int x = 0; x < expected.GetWidth(); ++x) covered += expected.GetRateRows()[y][x] != 0;
        EXPECT_GT(covered, 1500);
        for (int rows : {1, 3, 10, 0}) {
            SCOPED_TRACE(testing::Message() << "edges " << edgeMode << " rows " << rows);
            FZPart banded = part;
            e.SetMostBandRows(rows);
            ASSERT_EQ(e.Render(banded), 0);
            EXPECT_TRUE(Record(banded) == bytes);
        }
    }
    SetRandomClockSource(previousClock);
}

// The thread that calls draws bands of the finer surface as the others do: it reaches the hook
// all through its band, not only before it. One band here.
TEST(FZEffectPolygonTest, ABandGivesTheHookItsTurnsWhileItIsDrawn)
{
    FZPart part;
    MakeDisc(part, 180, 80);
    FZEffectPolygon e;
    e.SetGridSize(12);
    e.SetEdgeMode(0);
    part.GetImage().ThresholdRate(0.5f);
    ASSERT_EQ(part.ResizeCanvas(12, 12, 12, 12), 0);
    int passes = 0;
    ASSERT_EQ(e.mesh.BuildKeepingCoverage(part, 12, 1, FZEffectPolygon::kKeptShare, passes), 0);
    ASSERT_GT(e.mesh.GetTriangleCount(), 200);

    HookTurns turns;
    {
        FBoundedWork scope(kNoWorkBound);
        turns.Start();
        ASSERT_EQ(e.Render(part), 0);
        turns.Stop();
    }
    // The surface is 816 pixels square. Making its tables and listing the facets give sixteen
    // turns; the band, cleared, drawn and reduced, over five milliseconds of one thread's work,
    // gives one at least every half millisecond of it besides.
    EXPECT_GE(turns.Turns(), 16 + 10);
}

// Edge lines wider than the part, as a typed 99999999 gives them, colour every facet whole: the
// same bytes whatever the width beyond the part, and work far below what painting each disc of
// every edge over the whole enlarged canvas would take.
TEST(FZEffectPolygonTest, EdgesWiderThanThePartColourItWithinBoundedWork)
{
    const RandomClockSource previous = SetRandomClockSource(FixedClock);
    const uchar red[3] = {255, 0, 0};
    std::vector<uint8_t> first;
    for (float width : {10000.0f, 99999999.0f, std::numeric_limits<float>::infinity()}) {
        SCOPED_TRACE(width);
        FZPart part;
        MakeDisc(part, 60, 24);
        FZEffectPolygon e;
        e.SetGridSize(6);
        e.SetEdgeLine(width, red);
        ResetWorkCount();
        int l, r, t, b;
        ASSERT_EQ(e.Apply(part, l, r, t, b), 0);
        const uint64_t work = GetWorkCount();
        EXPECT_EQ(PixelsNotOfColour(part, red), 0);
        const std::vector<uint8_t> bytes = Record(part);
        if (first.empty()) first = bytes;
        EXPECT_TRUE(bytes == first) << "a wider line changed the picture";
        // The mesh canvas: the disc's 48 pixels and the grid on both sides, four times larger.
        const double canvas = (48.0 + 2 * 6) * (48.0 + 2 * 6) * 16;
        double discs = 0;
        for (int i = 0; i < e.mesh.GetEdgeCount(); ++i) {
            float ex[2], ey[2], ez[2];
            e.mesh.GetEdgeEnds(i, ex, ey, ez);
            discs += std::hypot(ex[1] - ex[0], ey[1] - ey[0]) * 4 / 0.2 + 1;
        }
        EXPECT_GT(work, 0u);
        EXPECT_LT(static_cast<double>(work), 64.0 * discs * canvas / 1000);  // at most 64 ns a unit
    }
    SetRandomClockSource(previous);
}

// Stopped at a count below its whole work, as the user stops it, the effect ends at the step that
// passes it (the relaxation, the drawing, a line of the edges) and puts the part back; stopped at
// exactly its work, it is done.
TEST(FZEffectPolygonTest, StoppedOnTheWayPutsThePartBack)
{
    const RandomClockSource previousClock = SetRandomClockSource(FixedClock);
    const uchar red[3] = {255, 0, 0};
    auto run = [&](uint64_t bound, FZPart& part, uint64_t& work) {
        MakeDisc(part, 60, 24);
        FZEffectPolygon e;
        e.SetGridSize(8);
        e.SetEdgeLine(1.5f, red);
        const uint64_t previous = SetWorkStopForTests(bound);
        int rc, l, r, t, b;
        {
            FBoundedWork held;
            rc = e.Apply(part, l, r, t, b);
            work = GetWorkCount();
        }
        SetWorkStopForTests(previous);
        return rc;
    };
    FZPart whole;
    uint64_t all = 0;
    ASSERT_EQ(run(uint64_t(1) << 40, whole, all), 0);
    FZPart done;
    uint64_t again = 0;
    EXPECT_EQ(run(all, done, again), 0);
    EXPECT_EQ(again, all);
    EXPECT_TRUE(Record(done) == Record(whole));
    // The longest stretch: the enlarged canvas filled and read (the disc's 48 pixels and the grid
    // on both sides, four times larger).
    // (Weighed: a unit of the mesh's loops takes at most 64 ns.)
    const uint64_t stretch = 2 * (48 + 2 * 8) * (48 + 2 * 8) * 16 * 64;
    for (const uint64_t bound : {uint64_t(1), all / 4, all / 2, all - 1}) {
        SCOPED_TRACE(bound);
        FZPart part;
        uint64_t work = 0;
        FZPart before;
        MakeDisc(before, 60, 24);
        EXPECT_EQ(run(bound, part, work), kWorkBoundCode);
        EXPECT_GT(work, bound);
        EXPECT_LE(work, bound + stretch);
        EXPECT_TRUE(Record(part) == Record(before));
    }
    SetRandomClockSource(previousClock);
}

// The size governs the facets away from the outline: on a flat disc 1000 pixels across, the
// triangles well inside it are the grid's, near equilateral with the size as their side, so
// their mean area grows with the square of the size whatever the outline's refinement does.
TEST(FZEffectPolygonTest, SizeGovernsTheFacetsInsideALargeDisc)
{
    const RandomClockSource previousClock = SetRandomClockSource(FixedClock);
    double previousArea = 0.0;
    for (const int size : {20, 50, 200}) {
        SCOPED_TRACE(size);
        FZPart part;
        const int side = 1000;
        ASSERT_EQ(part.Create(0, 0, side, side, 0.0f), 0);
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                const float dx = x + 0.5f - 500.0f, dy = y + 0.5f - 500.0f;
                if (dx * dx + dy * dy > 500.0f * 500.0f) continue;
                part.GetRateRows()[y][x] = 255;
                part.GetZRows()[y][x] = 4.0f;
                std::memset(part.GetColorRows()[y] + 3 * x, 200, 3);
            }
        part.SetColorBind(1);
        FZEffectPolygon e;
        e.SetGridSize(size);
        e.SetRefinePasses(1);
        e.SetEdgeMode(0);
        e.superSample = 1;  // the facets are what is looked at, not their drawing
        int l, r, t, b;
        ASSERT_EQ(e.Apply(part, l, r, t, b), 0);
        // The mesh was laid on the disc's canvas grown by the size on every side.
        const double c = size + 500.0;
        double area = 0.0;
        int inside = 0;
        for (int i = 0; i < e.mesh.GetTriangleCount(); ++i) {
            FPoint3D p[3];
            e.mesh.GetTriangleCorners(i, p[0], p[1], p[2]);
            bool far = true;
            for (const FPoint3D& q : p) far = far && std::hypot(q.x - c, q.y - c) < 350.0;
            if (!far) continue;
            ++inside;
            area += std::fabs((p[1].x - p[0].x) * (p[2].y - p[0].y) -
                              (p[2].x - p[0].x) * (p[1].y - p[0].y)) /
                    2.0;
        }
        ASSERT_GT(inside, 0);
        area /= inside;
        // An equilateral triangle of side size, give or take the relaxation's pull.
        const double grid = std::sqrt(3.0) / 4.0 * size * size;
        EXPECT_GT(area, 0.6 * grid);
        EXPECT_LT(area, 1.4 * grid);
        EXPECT_GT(area, 4.0 * previousArea);
        previousArea = area;
    }
    SetRandomClockSource(previousClock);
}
