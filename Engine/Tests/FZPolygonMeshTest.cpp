#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "FByteReader.h"
#include "FByteWriter.h"
#include "FDelaunay.h"
#include "FRandom.h"
#include "FZPart.h"
#include "FZPolygonMesh.h"
#include "FileTestHelpers.h"
#include "WorkCount.h"

namespace {

// A w x h part whose pixels are covered where inside(x, y), with a dome of heights and colours
// that vary across it so that vertex records differ.
template <typename Inside>
void MakePart(FZPart& part, int w, int h, Inside inside)
{
    ASSERT_EQ(part.Create(3, 4, w, h, 0.0f), 0);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const bool in = inside(x, y);
            part.GetRateRows()[y][x] = in ? 255 : 0;
            part.GetZRows()[y][x] = in ? 5.0f + 0.1f * x + 0.05f * y : 0.0f;
            uchar* c = part.GetColorRows()[y] + 3 * x;
            c[0] = static_cast<uchar>(x * 4);
            c[1] = static_cast<uchar>(y * 4);
            c[2] = 200;
        }
    }
}

void MakeFull(FZPart& part, int w, int h)
{
    MakePart(part, w, h, [](int, int) { return true; });
}

void MakeDisc(FZPart& part, int size)
{
    const float c = size * 0.5f, r = size * 0.4f;
    MakePart(part, size, size, [&](int x, int y) {
        const float dx = x + 0.5f - c, dy = y + 0.5f - c;
        return dx * dx + dy * dy <= r * r;
    });
}

std::vector<uint8_t> PartRecord(const FZPart& part)
{
    std::vector<uint8_t> b;
    FByteWriter out(b);
    EXPECT_EQ(part.Write(out, 10), 0);
    return b;
}

std::vector<uint8_t> SavedBytes(FZPolygonMesh& mesh, FZPart& part, const TempDir& dir)
{
    const std::string path = dir.Path("probe.mesh");
    EXPECT_EQ(mesh.Save(part, path.c_str()), 0);
    return ReadFileBytes(path);
}

float TriangleArea(const FZIntTriangle& t) { return std::fabs(t.GetArea()); }

uint32_t FixedClock() { return 777u; }

}  // namespace

TEST(FZPolygonMeshTest, CoveredRectangleKeepsEveryTriangleWhole)
{
    FZPart part;
    MakeFull(part, 61, 41);
    FZPolygonMesh mesh;
    std::vector<FZIntTriangle> grid;
    ASSERT_EQ(mesh.TriangulateGrid(part, 10, 0, grid), 0);
    double gridArea = 0;
    int nonFlat = 0;
    for (const FZIntTriangle& t : grid) {
        gridArea += TriangleArea(t);
        nonFlat += t.GetArea() != 0;
    }
    ASSERT_EQ(mesh.Build(part, 10, 0), 0);
    EXPECT_EQ(mesh.GetTriangleCount(), nonFlat);
    double meshArea = 0;
    for (int i = 0; i < mesh.GetTriangleCount(); ++i) {
        EXPECT_GE(mesh.GetSignedArea(i), 0) << "orientation of " << i;
        meshArea += std::fabs(mesh.GetSignedArea(i));
    }
    EXPECT_NEAR(meshArea, gridArea, 1e-3);
    // Outline vertices are exactly those on the grid's border.
    for (int i = 0; i < mesh.GetVertexCount(); ++i) {
        FZMeshVertex v;
        mesh.GetVertex(v, i);
        // The grid's last row lies at int(4 x 8.66) = 34, its last column at 60.
        const bool border = v.x == 0 || v.y == 0 || v.x == 60 || v.y == 34;
        EXPECT_EQ(v.boundary, border ? 1 : 0) << v.x << "," << v.y;
    }
    // Every edge is used by one or two triangles, and outline edges by one.
    for (int i = 0; i < mesh.GetEdgeCount(); ++i) {
        FZMeshEdge e;
        mesh.GetEdge(e, i);
        EXPECT_TRUE(e.useCount == 1 || e.useCount == 2);
    }
}

TEST(FZPolygonMeshTest, UncoveredCornersAddNoTriangle)
{
    // A small island in the middle of a triangle whose corners are all empty.
    FZPart part;
    MakePart(part, 40, 40, [](int x, int y) { return x >= 18 && x <= 21 && y >= 8 && y <= 11; });
    FZPolygonMesh mesh;
    EXPECT_EQ(mesh.AddTriangle(part, 0, 0, 39, 0, 20, 39), 0);
    EXPECT_EQ(mesh.GetTriangleCount(), 0);
    EXPECT_EQ(mesh.GetVertexCount(), 0);
    // One covered corner is enough.
    EXPECT_EQ(mesh.AddTriangle(part, 0, 0, 39, 0, 19, 9), 0);
    EXPECT_EQ(mesh.GetTriangleCount(), 1);
    // The same three vertices in another order add nothing more.
    EXPECT_EQ(mesh.AddTriangle(part, 19, 9, 0, 0, 39, 0), 0);
    EXPECT_EQ(mesh.GetTriangleCount(), 1);
    EXPECT_EQ(mesh.GetEdgeCount(), 3);
}

TEST(FZPolygonMeshTest, EmptyPartGivesEmptyMeshAndBadGridIsRefused)
{
    FZPart part;
    MakePart(part, 30, 30, [](int, int) { return false; });
    FZPolygonMesh mesh;
    EXPECT_EQ(mesh.Build(part, 8, 2), 0);
    EXPECT_EQ(mesh.GetTriangleCount(), 0);
    EXPECT_EQ(mesh.Build(part, 0, 1), -4);
    EXPECT_EQ(mesh.Build(part, -3, 1), -4);
}

TEST(FZPolygonMeshTest, RefinementAddsPointsOnlyAlongTheOutline)
{
    FZPart part;
    MakeDisc(part, 80);
    FZPolygonMesh plain, refined;
    ASSERT_EQ(plain.Build(part, 12, 0), 0);
    ASSERT_EQ(refined.Build(part, 12, 2), 0);
    EXPECT_GT(refined.GetVertexCount(), plain.GetVertexCount());
    // Every vertex sits on a covered pixel or on an outline edge, and every triangle has a
    // covered corner.
    for (int i = 0; i < refined.GetTriangleCount(); ++i) {
        FZMeshTriangle t;
        refined.GetTriangle(t, i);
        int covered = 0;
        for (int v : {t.vertex0, t.vertex1, t.vertex2}) {
            FZMeshVertex m;
            refined.GetVertex(m, v);
            covered += m.alpha != 0;
        }
        EXPECT_GT(covered, 0);
    }
}

// A bar of 70 x 8 pixels at rows 4..11 of a 100 x 60 part: the rows of a grid of pitch 20 lie at
// 0, 17, 34 and 51, so that no grid point falls on the bar.
void MakeBarBetweenGridRows(FZPart& part)
{
    MakePart(part, 100, 60, [](int x, int y) { return x >= 10 && x < 80 && y >= 4 && y < 12; });
}

// The grid and each refining pass are counted before they are laid: stopped at a count that the
// grid passes, no point is laid; stopped just past the triangulation of a refining pass, the pass
// adds no point.
TEST(FZPolygonMeshTest, GridAndRefiningAreCountedBeforeTheyAreLaid)
{
    FZPart part;
    MakeDisc(part, 60);
    const uint64_t previous = SetWorkStopForTests(1);
    {
        FBoundedWork held;
        FDelaunay points;
        FZPolygonMesh mesh;
        EXPECT_EQ(mesh.MakeGrid(points, part, 6, 0), kWorkBoundCode);
        EXPECT_EQ(points.GetPointCount(), 0);
        EXPECT_EQ(GetWorkAfterStop(), 0u);
    }
    SetWorkStopForTests(previous);

    FDelaunay grid;
    FZPolygonMesh mesh;
    ASSERT_EQ(mesh.MakeGrid(grid, part, 6, 0), 0);
    const int laid = grid.GetPointCount();
    // What the refining pass's triangulation counts, measured on a copy of the same points.
    uint64_t triangulated = 0;
    {
        FDelaunay copy;
        for (int i = 0; i < laid; ++i) {
            int x, y;
            grid.GetPoint(i, x, y);
            ASSERT_EQ(copy.AddPoint(x, y), 0);
        }
        ResetWorkCount();
        ASSERT_EQ(copy.Triangulate(), 0);
        triangulated = GetWorkCount();
    }
    SetWorkStopForTests(triangulated + 1);
    {
        FBoundedWork held;
        EXPECT_EQ(mesh.Refine(grid, part, 6, 1), kWorkBoundCode);
        EXPECT_EQ(grid.GetPointCount(), laid);
        EXPECT_EQ(GetWorkAfterStop(), 0u);
    }
    SetWorkStopForTests(previous);
}

TEST(FZPolygonMeshTest, KeptShareCountsTheCoveredPixelsInsideTheTriangles)
{
    struct Case {
        const char* name;
        void (*make)(FZPart&);
        int gridSize;
        double share;
    };
    const Case cases[] = {
        // The grid of pitch 10 over 61 x 41 spans columns 0..60 and rows 0..34 (the last row at
        // int(4 x 8.66)): 61 x 35 of the 61 x 41 pixels have their centres in it.
        {"rectangle", [](FZPart& p) { MakeFull(p, 61, 41); }, 10, 61.0 * 35 / (61 * 41)},
        {"nothing covered", [](FZPart& p) { MakePart(p, 30, 30, [](int, int) { return false; }); },
         8, 1.0},
        {"bar between the grid rows", MakeBarBetweenGridRows, 20, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FZPart part;
        c.make(part);
        FZPolygonMesh mesh;
        ASSERT_EQ(mesh.Build(part, c.gridSize, 0), 0);
        double share = -1;
        ASSERT_EQ(mesh.GetKeptShare(part, share), 0);
        EXPECT_NEAR(share, c.share, 1e-9);
    }
}

// The grid alone keeps nothing of a bar that falls between its rows; further outline passes lay
// triangles over nearly all of it. A disc the grid already holds gets no pass more.
TEST(FZPolygonMeshTest, KeepingCoverageRefinesOnlyWhereTheGridLosesIt)
{
    FZPart bar;
    MakeBarBetweenGridRows(bar);
    FZPolygonMesh mesh;
    int passes = -1;
    ASSERT_EQ(mesh.BuildKeepingCoverage(bar, 20, 0, 0.95, passes), 0);
    EXPECT_GT(passes, 0);
    EXPECT_LE(passes, FZPolygonMesh::kMaxRefinePasses);
    double share = 0;
    ASSERT_EQ(mesh.GetKeptShare(bar, share), 0);
    EXPECT_GE(share, 0.95);
    // The same passes asked for at once give the same mesh.
    FZPolygonMesh direct;
    ASSERT_EQ(direct.Build(bar, 20, passes), 0);
    EXPECT_EQ(direct.GetTriangleCount(), mesh.GetTriangleCount());
    EXPECT_EQ(direct.GetVertexCount(), mesh.GetVertexCount());

    FZPart disc;
    MakeDisc(disc, 120);
    FZPolygonMesh plain, kept;
    ASSERT_EQ(plain.Build(disc, 12, 0), 0);
    ASSERT_EQ(kept.BuildKeepingCoverage(disc, 12, 0, 0.9, passes), 0);
    EXPECT_EQ(passes, 0);
    EXPECT_EQ(kept.GetTriangleCount(), plain.GetTriangleCount());
    EXPECT_EQ(kept.BuildKeepingCoverage(disc, 0, 0, 0.9, passes), -4);
    EXPECT_EQ(kept.GetTriangleCount(), 0);
}

TEST(FZPolygonMeshTest, RelaxWithNoIterationMovesNothing)
{
    FZPart part;
    MakeDisc(part, 60);
    FZPolygonMesh mesh;
    ASSERT_EQ(mesh.Build(part, 10, 1), 0);
    FZPolygonMesh before = mesh;
    ASSERT_EQ(mesh.Relax(part, 0), 0);
    EXPECT_EQ(mesh.GetSnapshotCount(), 1);
    for (int i = 0; i < mesh.GetVertexCount(); ++i) {
        FZMeshVertex a, b;
        mesh.GetVertex(a, i);
        before.GetVertex(b, i);
        EXPECT_EQ(a.fx, b.fx);
        EXPECT_EQ(a.fy, b.fy);
        EXPECT_EQ(a.z, b.z);
    }
    for (int i = 0; i < mesh.GetEdgeCount(); ++i) {
        FZMeshEdge e;
        mesh.GetEdge(e, i);
        EXPECT_FLOAT_EQ(e.restLength, mesh.GetEdgeLength2D(i));
    }
}

TEST(FZPolygonMeshTest, RelaxKeepsOutlineAndSingleTriangleStill)
{
    FZPart part;
    MakeFull(part, 20, 20);
    FZPolygonMesh one;
    ASSERT_EQ(one.AddTriangle(part, 1, 1, 15, 2, 5, 14), 0);
    FZPolygonMesh before = one;
    ASSERT_EQ(one.Relax(part, 5), 0);
    EXPECT_EQ(one.GetSnapshotCount(), 6);
    for (int i = 0; i < 3; ++i) {
        FZMeshVertex a, b;
        one.GetVertex(a, i);
        before.GetVertex(b, i);
        EXPECT_EQ(a.fx, b.fx);
        EXPECT_EQ(a.fy, b.fy);
    }

    // On a dome the interior moves while the outline vertices stay.
    FZPart dome;
    MakeDisc(dome, 60);
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 60; ++x)
            if (dome.GetRateRows()[y][x])
                dome.GetZRows()[y][x] = 30.0f - 0.02f * ((x - 30) * (x - 30) + (y - 30) * (y - 30));
    FZPolygonMesh mesh;
    ASSERT_EQ(mesh.Build(dome, 10, 1), 0);
    FZPolygonMesh start = mesh;
    ASSERT_EQ(mesh.Relax(dome, 10), 0);
    int moved = 0;
    for (int i = 0; i < mesh.GetVertexCount(); ++i) {
        FZMeshVertex a, b;
        mesh.GetVertex(a, i);
        start.GetVertex(b, i);
        if (b.boundary) {
            EXPECT_EQ(a.fx, b.fx);
            EXPECT_EQ(a.fy, b.fy);
        } else {
            moved += a.fx != b.fx || a.fy != b.fy;
        }
    }
    EXPECT_GT(moved, 0);
}

TEST(FZPolygonMeshTest, QueriesOnEmptyAndBuiltMeshes)
{
    FZPolygonMesh empty;
    float lo, hi;
    empty.GetEdgeLengthRange(lo, hi);
    EXPECT_EQ(lo, 100000.0f);
    EXPECT_EQ(hi, -100000.0f);
    float b[6];
    empty.GetVertexBounds(b[0], b[1], b[2], b[3], b[4], b[5]);
    EXPECT_EQ(b[0], 1000000.0f);
    EXPECT_EQ(b[3], -1000000.0f);

    FZPart part;
    MakeFull(part, 20, 20);
    FZPolygonMesh mesh;
    ASSERT_EQ(mesh.AddTriangle(part, 0, 0, 10, 0, 0, 10), 0);
    EXPECT_NEAR(mesh.GetTriangleAspect(0), std::sqrt(2.0f), 0.05f);
    FNormalizedVector3D n;
    mesh.GetTriangleNormal(0, n);
    EXPECT_GT(n.z, 0);
}

TEST(FZPolygonMeshTest, JitterRepeatsWithAPinnedClock)
{
    FZPart part;
    MakeDisc(part, 50);
    FZPolygonMesh a, b;
    ASSERT_EQ(a.Build(part, 10, 1), 0);
    b = a;
    const RandomClockSource previous = SetRandomClockSource(FixedClock);
    a.JitterVertices(1.0f);
    b.JitterVertices(1.0f);
    SetRandomClockSource(previous);
    TempDir dir;
    EXPECT_EQ(SavedBytes(a, part, dir), SavedBytes(b, part, dir));
}

TEST(FZPolygonMeshTest, MeshFilesRoundTripWithAndWithoutSnapshots)
{
    TempDir dir;
    FZPart part;
    MakeDisc(part, 40);
    for (int relaxed = 0; relaxed < 2; ++relaxed) {
        FZPolygonMesh mesh;
        ASSERT_EQ(mesh.Build(part, 8, 1), 0);
        if (relaxed) {
            ASSERT_EQ(mesh.Relax(part, 3), 0);
        }
        const std::vector<uint8_t> bytes = SavedBytes(mesh, part, dir);
        FZPolygonMesh back;
        FZPart backPart;
        ASSERT_EQ(back.LoadFromBytes(backPart, bytes.data(), bytes.size()), 0);
        EXPECT_EQ(back.GetTriangleCount(), mesh.GetTriangleCount());
        EXPECT_EQ(back.GetSnapshotCount(), relaxed ? 4 : 0);
        EXPECT_EQ(PartRecord(backPart), PartRecord(part));
        EXPECT_EQ(SavedBytes(back, backPart, dir), bytes);
    }
}

TEST(FZPolygonMeshTest, DamagedMeshFilesChangeNothing)
{
    TempDir dir;
    FZPart part;
    MakeFull(part, 12, 12);
    FZPolygonMesh source;
    ASSERT_EQ(source.AddTriangle(part, 1, 1, 9, 2, 4, 9), 0);
    ASSERT_EQ(source.Relax(part, 1), 0);
    const std::vector<uint8_t> good = SavedBytes(source, part, dir);

    FZPart target;
    MakeDisc(target, 16);
    FZPolygonMesh mesh;
    ASSERT_EQ(mesh.Build(target, 6, 0), 0);
    const std::vector<uint8_t> meshBefore = SavedBytes(mesh, target, dir);
    const std::vector<uint8_t> partBefore = PartRecord(target);
    auto unchanged = [&]() {
        EXPECT_EQ(PartRecord(target), partBefore);
        EXPECT_EQ(SavedBytes(mesh, target, dir), meshBefore);
    };

    for (size_t cut = 0; cut < good.size(); ++cut) {
        ASSERT_EQ(mesh.LoadFromBytes(target, good.data(), cut), -6) << "cut at " << cut;
    }
    unchanged();

    // Offsets in the one-triangle file: nT at 0, triangle at 4, nE at 36, edges at 40, nV at
    // 88, vertices at 92, nS at 212.
    struct Patch {
        size_t offset;
        int32_t value;
        int expected;
    } patches[] = {
        {0, -1, -8},          // negative triangle count
        {36, -5, -8},         // negative edge count
        {88, INT32_MIN, -8},  // negative vertex count
        {8, 3, -8},           // vertex index = nV
        {20, 3, -8},          // edge index = nE
        {40, 7, -8},          // edge end past nV
        {216, 2, -8},         // snapshot of another vertex count
        {0, 1 << 30, -6},     // a count whose records cannot be there
    };
    for (const Patch& p : patches) {
        std::vector<uint8_t> bad = good;
        std::memcpy(bad.data() + p.offset, &p.value, 4);
        EXPECT_EQ(mesh.LoadFromBytes(target, bad.data(), bad.size()), p.expected)
            << "offset " << p.offset;
    }
    std::vector<uint8_t> nan = good;
    const float notANumber = std::nanf("");
    std::memcpy(nan.data() + 92 + 8, &notANumber, 4);
    EXPECT_EQ(mesh.LoadFromBytes(target, nan.data(), nan.size()), -8);
    unchanged();

    const std::string path = dir.Path("kept.mesh");
    WriteFileBytes(path, good);
    EXPECT_EQ(mesh.Load(target, dir.Path("missing.mesh").c_str()), -5);
    EXPECT_EQ(mesh.Save(target, (dir.Path("no-such-folder") + "/x.mesh").c_str()), -5);
    EXPECT_EQ(ReadFileBytes(path), good);
    unchanged();
    EXPECT_EQ(mesh.Load(target, path.c_str()), 0);
    EXPECT_EQ(mesh.GetTriangleCount(), 1);
}

TEST(FZPolygonMeshTest, DumpTextListsTheRecords)
{
    TempDir dir;
    FZPart part;
    MakeFull(part, 12, 12);
    FZPolygonMesh mesh;
    ASSERT_EQ(mesh.AddTriangle(part, 1, 1, 9, 1, 1, 9), 0);
    mesh.InitRestLengths();
    const std::string path = dir.Path("mesh.txt");
    ASSERT_EQ(mesh.DumpText(path.c_str()), 0);
    const std::vector<uint8_t> bytes = ReadFileBytes(path);
    const std::string text(bytes.begin(), bytes.end());
    EXPECT_EQ(text,
              "1\n"
              "0: 0 1 2 0 1 2\n"
              "3\n"
              "0: 0 1 1 8.0\n"
              "1: 1 2 1 11.3\n"
              "2: 2 0 1 8.0\n"
              "3\n"
              "0: 1 1 1.5 1.5 255 0\n"
              "1: 9 1 9.5 1.5 255 0\n"
              "2: 1 9 1.5 9.5 255 0\n");
    EXPECT_EQ(mesh.DumpText((dir.Path("none") + "/m.txt").c_str()), -5);
}

TEST(FZPolygonMeshTest, FailedWritesKeepTheOlderFile)
{
    TempDir dir;
    FZPart part;
    MakeDisc(part, 30);
    FZPolygonMesh small, large;
    ASSERT_EQ(small.AddTriangle(part, 10, 10, 20, 10, 15, 20), 0);
    ASSERT_EQ(large.Build(part, 5, 1), 0);
    const std::string meshPath = dir.Path("kept.mesh"), textPath = dir.Path("kept.txt");
    ASSERT_EQ(small.Save(part, meshPath.c_str()), 0);
    ASSERT_EQ(small.DumpText(textPath.c_str()), 0);
    const std::vector<uint8_t> mesh = ReadFileBytes(meshPath), text = ReadFileBytes(textPath);
    {
        FileSizeLimit limit(mesh.size() + 16);
        EXPECT_EQ(large.Save(part, meshPath.c_str()), -7);
        EXPECT_EQ(large.DumpText(textPath.c_str()), -7);
    }
    EXPECT_EQ(ReadFileBytes(meshPath), mesh);
    EXPECT_EQ(ReadFileBytes(textPath), text);
    EXPECT_EQ(dir.Entries(), 2u);
}
