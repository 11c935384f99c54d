/*
 * Turns the covered pixels of a part into a triangle mesh and can then relax it. A staggered grid
 * of points is triangulated, refined along the outline, clipped to the coverage and entered piece
 * by piece through AddTriangle, which shares vertices and edges through hash indexes; these are
 * rebuilt on demand when indexValid is false. Relaxing needs the use counts and boundary marks a
 * build leaves, and keeps a copy of the vertices for each step. The longer loops report their work
 * as they go and give up with kWorkBoundCode, while lack of memory gives -2.
 */
#include "FZPolygonMesh.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>

#include "CountedRows.h"
#include "FAllocate.h"
#include "FDelaunay.h"
#include "FMetaballField.h"
#include "FRandom.h"
#include "FTriangle2D.h"
#include "FZPart.h"
#include "WorkCount.h"
#include "WorkMemory.h"

namespace {

// What the loops of the mesh cost, in nanoseconds of one processor, measured with
// bench/ExtremeRequestBench: a grid point laid, a triangle of a refining pass looked at, a
// triangle of the triangulation clipped and kept (besides the pixels its edges are walked
// over), a pixel of a walk along an edge, a pixel of the canvas and of a triangle's box for the
// kept share, and for each step of the relaxation an edge moved and a vertex resampled and kept.
constexpr double kGridNsPerPoint = 100.0;
constexpr double kRefineNsPerTriangle = 40.0;
// AddClippedTriangles charges half of this for each triangle clipped and spreads the other half
// over the pieces it keeps.
constexpr double kMeshNsPerTriangle = 1400.0;
constexpr double kTraceNsPerPixel = 5.0;
constexpr double kShareNsPerPixel = 2.0;
constexpr double kShareNsPerBoxPixel = 15.0;
constexpr double kRelaxNsPerEdge = 20.0;
constexpr double kRelaxNsPerVertex = 25.0;

bool InCanvas(const FZPart& part, int x, int y)
{
    int w, h;
    part.GetSize(w, h);
    return x >= 0 && y >= 0 && x < w && y < h;
}

bool Inside(const FZPart& part, int x, int y)
{
    return InCanvas(part, x, y) && part.GetRateRows()[y][x] != 0;
}

FRgb ColorAt(const FZPart& part, int x, int y)
{
    FRgb c{0, 0, 0};
    if (part.GetColorRows()) c = part.GetColor(x, y);
    return c;
}

// The pixel a position lies on, truncated toward zero; positions far outside any canvas (a mesh
// read from a file may hold them) map to -1 instead of overflowing the conversion.
int PixelOf(float v)
{
    return (v > -1.0e9f && v < 1.0e9f) ? static_cast<int>(v) : -1;
}

int64_t PixelKey(int x, int y)
{
    // x fills the upper 32 bits and y the lower: (2, 3) becomes 2 * 2^32 + 3. y goes through an
    // unsigned type because a negative one would otherwise set all the upper bits and spoil x.
    return (static_cast<int64_t>(x) << 32) ^ static_cast<int64_t>(static_cast<uint32_t>(y));
}

int64_t EdgeKey(int a, int b)
{
    // With the smaller index first, edge 7-3 and edge 3-7 share one key, so two triangles that
    // walk it in opposite directions meet on the same record.
    if (a > b) std::swap(a, b);
    return (static_cast<int64_t>(a) << 32) ^ static_cast<int64_t>(static_cast<uint32_t>(b));
}

int CompareInt(const void* a, const void* b)
{
    // Compared, not subtracted, as a difference of two ints can overflow.
    const int x = *static_cast<const int*>(a), y = *static_cast<const int*>(b);
    return x < y ? -1 : (x > y ? 1 : 0);
}

float ClosedArea(const float px[3], const float py[3])
{
    float sum = 0.0f;
    for (int i = 0; i < 3; i++) {
        const int j = (i + 1) % 3;
        sum += (px[j] - px[i]) * (py[j] + py[i]) * 0.5f;
    }
    return sum;
}

}  // namespace

// An ascending float comparison kept beside CompareInt for sorting lengths.
int CompareFloat(const void* a, const void* b)
{
    const float x = *static_cast<const float*>(a), y = *static_cast<const float*>(b);
    return x < y ? -1 : (x > y ? 1 : 0);
}

void FZMeshVertex::ApplyDisplacement()
{
    // Only the float position and z move. The pixel in x and y stays the one the vertex was built
    // on, so the keys of vertexIndex remain right through a relaxation.
    fx += dx;
    fy += dy;
    z += dz;
    dx = dy = dz = 0;
}

size_t FZPolygonMesh::TripleHash::operator()(const Triple& t) const
{
    // The hash depends on order; callers sort the three indices first so that one triangle has one
    // key.
    size_t h = static_cast<unsigned>(t.a);
    h = h * 1000003u ^ static_cast<unsigned>(t.b);
    h = h * 1000003u ^ static_cast<unsigned>(t.c);
    return h;
}

FZPolygonMesh::FZPolygonMesh() = default;
FZPolygonMesh::~FZPolygonMesh() = default;

uint64_t FZPolygonMesh::GetMemoryBudget() { return FMetaballField::GetMemoryBudget(); }

void FZPolygonMesh::Clear()
{
    triangles.clear();
    edges.clear();
    vertices.clear();
    snapshots.clear();
    DropIndex();
}

namespace {

// An index emptied a lot of entries at a time, each lot counted (then, once the count has
// answered false, given the program's turn only): a mesh of millions of entries is no long
// stretch to free. It is always emptied whole.
template <class Index>
void DropCounted(Index& index)
{
    constexpr size_t kLot = size_t(1) << 15;
    constexpr double kDropNsPerEntry = 20.0;
    bool counting = true;
    while (!index.empty()) {
        const size_t lot = std::min(kLot, index.size());
        // Only full lots are counted: 70000 entries go as two lots of 32768, each counted, and a
        // last one of 4464 that is just freed.
        if (lot == kLot) {
            if (counting)
                counting = CountWork(lot, kDropNsPerEntry);
            else
                PollWork();
        }
        auto it = index.begin();
        for (size_t i = 0; i < lot; ++i) it = index.erase(it);
    }
}

}  // namespace

// Leaves the records alone; the next AddTriangle, FindOrAddVertex or FindOrAddEdge builds the
// indexes again from them.
void FZPolygonMesh::DropIndex()
{
    DropCounted(vertexIndex);
    DropCounted(edgeIndex);
    DropCounted(triangleIndex);
    indexValid = false;
}

void FZPolygonMesh::RebuildIndex()
{
    // emplace keeps an entry that is already there, so old indexes have to go first or their stale
    // numbers would win.
    DropIndex();
    // The first record with a key wins, as a linear search from the front would find it.
    for (int i = 0; i < GetVertexCount(); ++i)
        vertexIndex.emplace(PixelKey(vertices[i].x, vertices[i].y), i);
    for (int i = 0; i < GetEdgeCount(); ++i)
        edgeIndex.emplace(EdgeKey(edges[i].vertex0, edges[i].vertex1), i);
    for (const FZMeshTriangle& t : triangles) {
        // Sorted because MeshFromPoints may have exchanged two corners, and AddTriangle looks up
        // sorted triples.
        int v[3] = {t.vertex0, t.vertex1, t.vertex2};
        std::qsort(v, 3, sizeof(int), CompareInt);
        triangleIndex.insert(Triple{v[0], v[1], v[2]});
    }
    indexValid = true;
}

// ---- building

namespace {

// Work bytes per point of the triangulation: its Delaunay entries, about two triangles, three
// edges and a vertex.
constexpr double kBytesPerPoint = 16 + 2 * sizeof(FZMeshTriangle) + 3 * sizeof(FZMeshEdge) +
                                  sizeof(FZMeshVertex) + 9 * 12 + 64;

}  // namespace

double FZPolygonMesh::EstimateBytes(int width, int height, int gridSize, int refinePasses)
{
    if (gridSize < 1) return 0.0;
    // Rows lie 0.866 of the pitch apart; the added rows and columns allow for partial ones and the
    // extra points at the sides. A 1000 x 1000 canvas at pitch 10 gives about 117.5 * 103 = 12100
    // points, and twice that when refining, whatever the number of passes.
    const double rows = height / (gridSize * 0.86602540378444) + 2;
    const double cols = double(width) / gridSize + 3;
    return rows * cols * (1 + (refinePasses > 0 ? 1 : 0)) * kBytesPerPoint;
}

int FZPolygonMesh::Build(FZPart& part, int gridSize, int refinePasses)
{
    int passes = 0;
    return BuildKeepingCoverage(part, gridSize, refinePasses, 0.0, passes);
}

int FZPolygonMesh::BuildKeepingCoverage(FZPart& part, int gridSize, int refinePasses,
                                        double minShare, int& passes)
{
    triangles.clear();
    edges.clear();
    vertices.clear();
    snapshots.clear();
    DropIndex();
    passes = refinePasses;
    if (gridSize < 1) return -4;
    int w, h;
    part.GetSize(w, h);
    // Count the grid's points in floating point and refuse a mesh that cannot fit the work budget.
    if (!FitsWorkMemoryEstimate(EstimateBytes(w, h, gridSize, refinePasses))) return -2;
    FDelaunay grid;
    int rc = MakeGrid(grid, part, gridSize, refinePasses);
    if (rc == 0) rc = MeshFromPoints(grid, part);
    // Starts below any real share, so the first comparison cannot end the loop for lack of gain.
    double kept = -1.0;
    while (rc == 0 && minShare > 0 && passes < kMaxRefinePasses) {
        // A pass that gains nothing more ends the passes, as does one that would pass the work
        // budget: the mesh made last stays.
        const double before = kept;
        rc = GetKeptShare(part, kept);
        // With minShare 0.98 and shares of 0.90, 0.94 and 0.942, the third check stops: 0.002 is
        // less than the 0.005 a pass has to gain.
        if (rc != 0 || kept >= minShare || kept < before + 0.005) break;
        if (!FitsWorkMemoryEstimate(2.0 * grid.GetPointCount() * kBytesPerPoint)) break;
        rc = Refine(grid, part, gridSize, 1);
        if (rc == 0) rc = MeshFromPoints(grid, part);
        ++passes;
    }
    // A failure at any stage leaves an empty mesh, not half of one; the breaks above with rc 0
    // keep theirs.
    if (rc != 0) Clear();
    return rc;
}

int FZPolygonMesh::MeshFromPoints(FDelaunay& points, FZPart& part)
{
    triangles.clear();
    edges.clear();
    vertices.clear();
    DropIndex();
    try {
        int rc = points.Triangulate();
        if (rc != 0) return rc;
        std::vector<FZIntTriangle> list(points.GetTriangleCount());
        // Each triangle is clipped, its edges walked over the coverage, and its pieces kept: the
        // whole known now and refused at once past the bound, each triangle
        // counted as it is clipped.
        double walked = 0.0;
        for (int i = 0; i < points.GetTriangleCount(); ++i) {
            int x[3], y[3];
            points.GetTriangle(i, x, y);
            list[i].Set(x, y);
            for (int k = 0; k < 3; ++k) {
                const int j = (k + 1) % 3;
                walked += std::hypot(double(x[j]) - x[k], double(y[j]) - y[k]);
            }
        }
        const double known = static_cast<double>(list.size()) * kMeshNsPerTriangle +
                             walked * kTraceNsPerPixel;
        // The cap of 9e18 keeps the conversion within 64 bits, since casting a double larger than
        // the type holds is undefined.
        if (!WorkWithinBound(static_cast<uint64_t>(std::min(known, 9e18)), 1.0))
            return kWorkBoundCode;
        // Records and indexes are both empty here and so agree; without this the first AddTriangle
        // would rebuild them for nothing.
        indexValid = true;
        rc = AddClippedTriangles(part, list);
        if (rc != 0) return rc;
    } catch (const std::bad_alloc&) {
        return -2;
    }
    for (int i = 0; i < GetTriangleCount(); ++i) {
        // AddTriangle stores corners by ascending index, which loses the winding; the exchange
        // makes each signed area 0 or more. The edge fields are not exchanged with them:
        // afterwards edge0 joins vertex0 and vertex2.
        if (GetSignedArea(i) < 0) std::swap(triangles[i].vertex1, triangles[i].vertex2);
    }
    for (FZMeshVertex& v : vertices) v.boundary = 0;
    for (const FZMeshEdge& e : edges) {
        // An edge used by a single triangle lies on the rim of the mesh, and both its ends are
        // marked so that Step holds them in place.
        if (e.useCount == 1) {
            vertices[e.vertex0].boundary = 1;
            vertices[e.vertex1].boundary = 1;
        }
    }
    Cleanup(0);
    // The exchanged corners no longer match the sorted keys a later AddTriangle would look for.
    DropIndex();
    return 0;
}

// Gives the triangulation as it is, before clipping, and replaces what out held.
int FZPolygonMesh::TriangulateGrid(FZPart& part, int gridSize, int refinePasses,
                                   std::vector<FZIntTriangle>& out)
{
    FDelaunay points;
    int rc = MakeGrid(points, part, gridSize, refinePasses);
    if (rc != 0) return rc;
    rc = points.Triangulate();
    if (rc != 0) return rc;
    try {
        out.resize(points.GetTriangleCount());
    } catch (const std::bad_alloc&) {
        return -2;
    }
    for (int i = 0; i < points.GetTriangleCount(); ++i) {
        int x[3], y[3];
        points.GetTriangle(i, x, y);
        out[i].Set(x, y);
    }
    return 0;
}

int FZPolygonMesh::MakeGrid(FDelaunay& points, const FZPart& part, int gridSize, int refinePasses)
{
    // A pitch of 0 or less would never leave the row loops.
    if (gridSize < 1) return -4;
    int w, h;
    part.GetSize(w, h);
    const int g = gridSize;
    const float d = static_cast<float>(g * 0.86602540378444);
    {
        const double rows = h / (g * 0.86602540378444) + 2;
        const double cols = double(w) / g + 3;
        if (!CountWork(static_cast<uint64_t>(rows * cols), kGridNsPerPoint)) return kWorkBoundCode;
    }
    // Finds the last multiple of the pitch inside the width: 90 for a width of 100 and a pitch of
    // 30, 60 for a width of 90.
    int l = 0;
    for (int k = 1;; ++k) {
        const int v = static_cast<int>(static_cast<int64_t>(k) * g);
        if (v >= w) break;
        l = v;
    }
    float y = 0;
    for (int row = 0; static_cast<int>(y) < h; ++row) {
        // Rows 0.866 of the pitch apart with every other one shifted by half a pitch give nearly
        // equilateral triangles: at pitch 10 the first rows fall on y = 0, 8 and 17, and the odd
        // ones start at x = 5.
        const bool odd = row % 2 == 1;
        float x = odd ? g / 2.0f : 0.0f;
        for (; static_cast<int>(x) < w; x += g) {
            const int rc = points.AddPoint(static_cast<int>(x), static_cast<int>(y));
            if (rc == -2) return -2;
        }
        if (odd) {
            // The shifted rows would leave notches at the sides, so they also get column 0 and the
            // last column of the even rows. For width 100 and pitch 30 an odd row has 15, 45, 75
            // plus 0 and 90.
            if (points.AddPoint(0, static_cast<int>(y)) == -2) return -2;
            if (points.AddPoint(l, static_cast<int>(y)) == -2) return -2;
        }
        y += d;
    }
    if (refinePasses != 0) return Refine(points, part, gridSize, refinePasses);
    return 0;
}

int FZPolygonMesh::Refine(FDelaunay& points, const FZPart& part, int /*gridSize*/, int passes)
{
    for (int pass = 0; pass < passes; ++pass) {
        // Each pass needs a triangulation that includes the points of the pass before. Points
        // added in the last pass are not triangulated here; MeshFromPoints and TriangulateGrid do
        // that.
        const int rc = points.Triangulate();
        if (rc != 0) return rc;
        if (!CountWork(static_cast<uint64_t>(points.GetTriangleCount()), kRefineNsPerTriangle))
            return kWorkBoundCode;
        for (int i = 0; i < points.GetTriangleCount(); ++i) {
            int x[3], y[3];
            points.GetTriangle(i, x, y);
            // Seven probes stand for the triangle: corners, centroid and side midpoints. For (0,
            // 0), (10, 0), (5, 8) the last four are (5, 2), (5, 0), (7, 4) and (2, 4).
            int px[7], py[7];
            for (int k = 0; k < 3; ++k) {
                px[k] = x[k];
                py[k] = y[k];
            }
            px[3] = (x[0] + x[1] + x[2]) / 3;
            py[3] = (y[0] + y[1] + y[2]) / 3;
            for (int k = 0; k < 3; ++k) {
                const int j = (k + 1) % 3;
                px[4 + k] = (x[k] + x[j]) / 2;
                py[4 + k] = (y[k] + y[j]) / 2;
            }
            bool in = false, out = false;
            for (int k = 0; k < 7; ++k) {
                if (Inside(part, px[k], py[k]))
                    in = true;
                else
                    out = true;
            }
            // Probes on both sides of the outline mean it crosses the triangle, and the midpoints
            // let the next triangulation follow it closer. Detail thinner than the gaps between
            // the probes can pass unnoticed.
            if (in && out) {
                for (int k = 0; k < 3; ++k)
                    if (points.AddPoint(px[4 + k], py[4 + k]) == -2) return -2;
            }
        }
    }
    return 0;
}

int FZPolygonMesh::AddClippedTriangles(FZPart& part, const std::vector<FZIntTriangle>& list)
{
    // A triangle clipped (its edges walked over the coverage) and a piece kept, each counted as
    // it comes, in lots.
    FZMeshClipper clipper;
    FWorkTally work(1.0);
    for (const FZIntTriangle& t : list) {
        const double edges = std::hypot(double(t.x1) - t.x0, double(t.y1) - t.y0) +
                             std::hypot(double(t.x2) - t.x1, double(t.y2) - t.y1) +
                             std::hypot(double(t.x0) - t.x2, double(t.y0) - t.y2);
        if (!work.Add(static_cast<uint64_t>(kMeshNsPerTriangle / 2 + edges * kTraceNsPerPixel)))
            return kWorkBoundCode;
        const int rc = clipper.ClipTriangle(part, t.x0, t.y0, t.x1, t.y1, t.x2, t.y2);
        if (rc != 0) return rc;
    }
    // The half not yet charged, spread over the pieces: 1000 triangles that leave 800 pieces make
    // 700 * 1000 / 800 = 875 each. The max avoids a division by 0 when no piece is left.
    const double pieceNs = kMeshNsPerTriangle / 2 * static_cast<double>(list.size()) /
                           std::max(1, clipper.GetPieceCount());
    for (int i = 0; i < clipper.GetPieceCount(); ++i) {
        if (!work.Add(static_cast<uint64_t>(pieceNs))) return kWorkBoundCode;
        FZIntTriangle p;
        clipper.GetPiece(i, p);
        const int rc = AddTriangle(part, p.x0, p.y0, p.x1, p.y1, p.x2, p.y2);
        if (rc != 0) return rc;
    }
    return work.Flush() ? 0 : kWorkBoundCode;
}

int FZPolygonMesh::AddTriangle(const FZPart& part, int x0, int y0, int x1, int y1, int x2, int y2)
{
    // Triangles that cannot be used are passed over with 0, as a success: two corners on one
    // pixel, a corner off the canvas, or no corner on a covered pixel.
    if ((x0 == x1 && y0 == y1) || (x1 == x2 && y1 == y2) || (x2 == x0 && y2 == y0)) return 0;
    const int xs[3] = {x0, x1, x2}, ys[3] = {y0, y1, y2};
    for (int k = 0; k < 3; ++k)
        if (!InCanvas(part, xs[k], ys[k])) return 0;
    if (!Inside(part, x0, y0) && !Inside(part, x1, y1) && !Inside(part, x2, y2)) return 0;
    if (!indexValid) RebuildIndex();
    int v[3];
    for (int k = 0; k < 3; ++k) {
        FZMeshVertex m;
        m.x = xs[k];
        m.y = ys[k];
        m.fx = xs[k] + 0.5f;
        m.fy = ys[k] + 0.5f;
        m.z = part.GetZRows()[ys[k]][xs[k]];
        m.alpha = part.GetRateRows()[ys[k]][xs[k]];
        const FRgb c = ColorAt(part, xs[k], ys[k]);
        m.r = c.r;
        m.g = c.g;
        m.b = c.b;
        v[k] = FindOrAddVertex(m);
        if (v[k] < 0) return v[k];
    }
    // Ascending order gives the triple one form for any order of corners; MeshFromPoints sets the
    // winding afterwards.
    std::qsort(v, 3, sizeof(int), CompareInt);
    try {
        // Has to come before the edges are looked up: a repeated triangle would raise their use
        // counts, and a rim edge would pass for a shared one.
        if (!triangleIndex.insert(Triple{v[0], v[1], v[2]}).second) return 0;
    } catch (const std::bad_alloc&) {
        return -2;
    }
    FZMeshTriangle t;
    t.vertex0 = v[0];
    t.vertex1 = v[1];
    t.vertex2 = v[2];
    t.edge0 = FindOrAddEdge(v[0], v[1]);
    t.edge1 = FindOrAddEdge(v[1], v[2]);
    t.edge2 = FindOrAddEdge(v[2], v[0]);
    if (t.edge0 < 0 || t.edge1 < 0 || t.edge2 < 0) return -2;
    ComputeTriangleColor(part, t);
    try {
        triangles.push_back(t);
    } catch (const std::bad_alloc&) {
        return -2;
    }
    return 0;
}

int FZPolygonMesh::FindOrAddVertex(const FZMeshVertex& v)
{
    if (!indexValid) RebuildIndex();
    const int64_t key = PixelKey(v.x, v.y);
    auto it = vertexIndex.find(key);
    // The first vertex on a pixel is shared by later triangles and keeps the values it was made
    // with.
    if (it != vertexIndex.end()) return it->second;
    try {
        vertices.push_back(v);
        vertexIndex.emplace(key, GetVertexCount() - 1);
    } catch (const std::bad_alloc&) {
        return -2;
    }
    return GetVertexCount() - 1;
}

int FZPolygonMesh::FindOrAddEdge(int a, int b)
{
    if (!indexValid) RebuildIndex();
    const int64_t key = EdgeKey(a, b);
    auto it = edgeIndex.find(key);
    if (it != edgeIndex.end()) {
        // The count is the number of triangles on the edge; 1 marks the rim in MeshFromPoints,
        // Step and InitRestLengths.
        edges[it->second].useCount += 1;
        return it->second;
    }
    FZMeshEdge e;
    e.vertex0 = a;
    e.vertex1 = b;
    e.useCount = 1;
    e.restLength = 0;
    try {
        edges.push_back(e);
        edgeIndex.emplace(key, GetEdgeCount() - 1);
    } catch (const std::bad_alloc&) {
        return -2;
    }
    return GetEdgeCount() - 1;
}

int FZPolygonMesh::ComputeTriangleColor(const FZPart& part, FZMeshTriangle& t) const
{
    const int idx[3] = {t.vertex0, t.vertex1, t.vertex2};
    int sx[4], sy[4];
    for (int k = 0; k < 3; ++k) {
        // Samples lie on the pixels the vertices were built on, not on moved positions.
        sx[k] = vertices[idx[k]].x;
        sy[k] = vertices[idx[k]].y;
    }
    sx[3] = (sx[0] + sx[1] + sx[2]) / 3;
    sy[3] = (sy[0] + sy[1] + sy[2]) / 3;
    double sum[3] = {0, 0, 0};
    double weight = 0;
    for (int k = 0; k < 4; ++k) {
        if (!InCanvas(part, sx[k], sy[k])) continue;
        double wgt = part.GetRateRows()[sy[k]][sx[k]];
        // The centroid weighs as much as three corners: with equal coverage, corners of red 100
        // and a centroid of 200 give (3 * 100 + 3 * 200) / 6 = 150, before truncation. Bare
        // samples weigh 0, and with no weight at all the triangle is black.
        if (k == 3) wgt *= 3;
        const FRgb c = ColorAt(part, sx[k], sy[k]);
        sum[0] += c.r / 255.0 * wgt;
        sum[1] += c.g / 255.0 * wgt;
        sum[2] += c.b / 255.0 * wgt;
        weight += wgt;
    }
    for (int c = 0; c < 3; ++c)
        t.rgb[c] = weight > 0 ? static_cast<uchar>(static_cast<int>(sum[c] / weight * 255)) : 0;
    return 1;
}

int FZPolygonMesh::ComputeTriangleColorAt(const FZPart& part, int index)
{
    if (index < 0 || index >= GetTriangleCount()) return 0;
    return ComputeTriangleColor(part, triangles[index]);
}

float FZPolygonMesh::GetSignedArea(int index) const
{
    const FZMeshTriangle& t = triangles[index];
    const float px[3] = {vertices[t.vertex0].fx, vertices[t.vertex1].fx, vertices[t.vertex2].fx};
    const float py[3] = {vertices[t.vertex0].fy, vertices[t.vertex1].fy, vertices[t.vertex2].fy};
    return ClosedArea(px, py);
}

void FZPolygonMesh::Cleanup(int /*unused*/)
{
    std::unordered_set<Triple, TripleHash> seen;
    std::vector<FZMeshTriangle> kept;
    try {
        kept.reserve(triangles.size());
        for (FZMeshTriangle& t : triangles) {
            int e[3] = {t.edge0, t.edge1, t.edge2};
            std::qsort(e, 3, sizeof(int), CompareInt);
            // Two triangles on the same three edges are the same triangle, in whatever order the
            // edges stand; the first stays.
            t.alive = seen.insert(Triple{e[0], e[1], e[2]}).second ? 1 : 0;
            if (t.alive) kept.push_back(t);
        }
    } catch (const std::bad_alloc&) {
        return;  // every triangle stays; duplicates only draw twice
    }
    triangles.swap(kept);
    indexValid = false;
}

// Rewrites alive from the current float positions, so it has to be run again once vertices have
// moved. A corner off the canvas rules the triangle out; otherwise one covered corner is enough.
void FZPolygonMesh::MarkDrawable(const FZPart& part)
{
    for (FZMeshTriangle& t : triangles) {
        const int idx[3] = {t.vertex0, t.vertex1, t.vertex2};
        bool all = true, any = false;
        for (int k = 0; k < 3; ++k) {
            const int x = PixelOf(vertices[idx[k]].fx);
            const int y = PixelOf(vertices[idx[k]].fy);
            if (!InCanvas(part, x, y)) {
                all = false;
                break;
            }
            if (part.GetRateRows()[y][x] != 0) any = true;
        }
        t.alive = all && any ? 1 : 0;
    }
}

int FZPolygonMesh::GetKeptShare(const FZPart& part, double& share) const
{
    // An empty canvas, or one without covered pixels, keeps this 1: nothing is lost.
    share = 1.0;
    int w, h;
    part.GetSize(w, h);
    if (w <= 0 || h <= 0) return 0;
    // The mask is laid over the canvas and read back over it, a band of rows at a time; each
    // triangle's box is tested, counted before it is. The whole is known before it starts: past
    // the bound it is refused at once.
    {
        uint64_t boxes = 0;
        for (const FZMeshTriangle& t : triangles) {
            const FZMeshVertex* v[3] = {&vertices[t.vertex0], &vertices[t.vertex1],
                                        &vertices[t.vertex2]};
            double x0 = v[0]->fx, x1 = x0, y0 = v[0]->fy, y1 = y0;
            for (const FZMeshVertex* c : v) {
                x0 = std::min<double>(x0, c->fx);
                x1 = std::max<double>(x1, c->fx);
                y0 = std::min<double>(y0, c->fy);
                y1 = std::max<double>(y1, c->fy);
            }
            // Triangles skipped further down are added too, so the forecast is not below the work
            // of the scan.
            boxes += BoxPixels(w, h, x0, y0, x1, y1);
        }
        const double known = static_cast<double>(w) * h * kShareNsPerPixel +
                             static_cast<double>(boxes) * kShareNsPerBoxPixel;
        if (!WorkWithinBound(static_cast<uint64_t>(std::min(known, 9e18)), 1.0))
            return kWorkBoundCode;
    }
    std::unique_ptr<uint8_t[]> kept =
        NewTableForOverwrite<uint8_t>(static_cast<size_t>(w) * static_cast<size_t>(h));
    if (!kept) return -2;
    // The bytes are cleared before a triangle marks them because the final count reads the byte of
    // every covered pixel, marked or not.
    if (!ForCountedRows(0, h - 1, w, kShareNsPerPixel / 2, [&](int r0, int r1) {
            std::memset(kept.get() + static_cast<size_t>(r0) * w, 0,
                        static_cast<size_t>(r1 - r0 + 1) * w);
        }))
        return kWorkBoundCode;
    FWorkTally boxWork(kShareNsPerBoxPixel);
    for (const FZMeshTriangle& t : triangles) {
        const FZMeshVertex* v[3] = {&vertices[t.vertex0], &vertices[t.vertex1],
                                    &vertices[t.vertex2]};
        bool all = true, any = false;
        for (const FZMeshVertex* c : v) {
            const int x = PixelOf(c->fx), y = PixelOf(c->fy);
            if (!InCanvas(part, x, y)) {
                all = false;
                break;
            }
            if (part.GetRateRows()[y][x] != 0) any = true;
        }
        if (!all || !any) continue;
        {
            double bx0 = v[0]->fx, bx1 = bx0, by0 = v[0]->fy, by1 = by0;
            for (const FZMeshVertex* c : v) {
                bx0 = std::min<double>(bx0, c->fx);
                bx1 = std::max<double>(bx1, c->fx);
                by0 = std::min<double>(by0, c->fy);
                by1 = std::max<double>(by1, c->fy);
            }
            if (!boxWork.Add(BoxPixels(w, h, bx0, by0, bx1, by1))) return kWorkBoundCode;
        }
        // Twice the signed area. Its sign lets the side test below take either winding, and its
        // size sets the tolerance, as the side values are in the same unit.
        const double area = (double(v[1]->fx) - v[0]->fx) * (double(v[2]->fy) - v[0]->fy) -
                            (double(v[2]->fx) - v[0]->fx) * (double(v[1]->fy) - v[0]->fy);
        if (area == 0) continue;
        const double sign = area > 0 ? 1.0 : -1.0;
        const double xs[3] = {v[0]->fx, v[1]->fx, v[2]->fx};
        const double ys[3] = {v[0]->fy, v[1]->fy, v[2]->fy};
        const int x0 = std::max(0, static_cast<int>(std::floor(*std::min_element(xs, xs + 3))));
        const int x1 = std::min(w - 1, static_cast<int>(std::floor(*std::max_element(xs, xs + 3))));
        const int y0 = std::max(0, static_cast<int>(std::floor(*std::min_element(ys, ys + 3))));
        const int y1 = std::min(h - 1, static_cast<int>(std::floor(*std::max_element(ys, ys + 3))));
        // A centre on an edge counts: the mesh's corners sit on the centres of outline pixels.
        constexpr double kOnEdge = 1e-6;
        for (int y = y0; y <= y1; ++y) {
            const double py = y + 0.5;
            for (int x = x0; x <= x1; ++x) {
                const double px = x + 0.5;
                bool inside = true;
                for (int k = 0; k < 3 && inside; ++k) {
                    const int j = (k + 1) % 3;
                    const double side =
                        (xs[j] - xs[k]) * (py - ys[k]) - (ys[j] - ys[k]) * (px - xs[k]);
                    // For corners (0.5, 0.5), (4.5, 0.5), (0.5, 4.5) area is 16. The centre (2.5,
                    // 2.5) lies on the slanted side with a side value of 0 and counts; (3.5, 2.5)
                    // gives -4 there and does not.
                    inside = side * sign >= -kOnEdge * std::fabs(area);
                }
                // A mark, not a count: a pixel under two triangles adds 1 to the share, not 2.
                if (inside) kept[static_cast<size_t>(y) * w + x] = 1;
            }
        }
    }
    if (!boxWork.Flush()) return kWorkBoundCode;
    long long covered = 0, inside = 0;
    if (!ForCountedRows(0, h - 1, w, kShareNsPerPixel / 2, [&](int r0, int r1) {
            for (int y = r0; y <= r1; ++y)
                for (int x = 0; x < w; ++x)
                    if (part.GetRateRows()[y][x] != 0) {
                        ++covered;
                        inside += kept[static_cast<size_t>(y) * w + x];
                    }
        }))
        return kWorkBoundCode;
    if (covered > 0) share = double(inside) / double(covered);
    return 0;
}

// ---- accessors

void FZPolygonMesh::GetTriangle(FZMeshTriangle& out, int index) const
{
    // An index out of range leaves the caller's record as it was, here and in the other accessors
    // of this section.
    if (index >= 0 && index < GetTriangleCount()) out = triangles[index];
}

void FZPolygonMesh::GetTriangleCorners(int index, FPoint3D& p0, FPoint3D& p1, FPoint3D& p2) const
{
    if (index < 0 || index >= GetTriangleCount()) return;
    const FZMeshTriangle& t = triangles[index];
    const FZMeshVertex& a = vertices[t.vertex0];
    const FZMeshVertex& b = vertices[t.vertex1];
    const FZMeshVertex& c = vertices[t.vertex2];
    p0.Set(a.fx, a.fy, a.z);
    p1.Set(b.fx, b.fy, b.z);
    p2.Set(c.fx, c.fy, c.z);
}

void FZPolygonMesh::GetTrianglePoints(int index, uchar rgb[3], FPoint3D& p0, FPoint3D& p1,
                                      FPoint3D& p2) const
{
    if (index < 0 || index >= GetTriangleCount()) return;
    for (int c = 0; c < 3; ++c) rgb[c] = triangles[index].rgb[c];
    GetTriangleCorners(index, p0, p1, p2);
}

void FZPolygonMesh::GetEdge(FZMeshEdge& out, int index) const
{
    if (index >= 0 && index < GetEdgeCount()) out = edges[index];
}

void FZPolygonMesh::GetEdgeEnds(int index, float x[2], float y[2], float z[2]) const
{
    if (index < 0 || index >= GetEdgeCount()) return;
    const FZMeshVertex& a = vertices[edges[index].vertex0];
    const FZMeshVertex& b = vertices[edges[index].vertex1];
    x[0] = a.fx;
    y[0] = a.fy;
    z[0] = a.z;
    x[1] = b.fx;
    y[1] = b.fy;
    z[1] = b.z;
}

void FZPolygonMesh::GetVertex(FZMeshVertex& out, int index) const
{
    if (index >= 0 && index < GetVertexCount()) out = vertices[index];
}

// ---- relaxation and snapshots

void FZPolygonMesh::InitRestLengths()
{
    // Rim edges first, then shared ones; an edge fits just one of the two passes. The length is
    // taken in the plane, without z, while Step measures with z, so an edge across a step in depth
    // starts out longer than its rest length.
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < GetEdgeCount(); ++i) {
            FZMeshEdge& e = edges[i];
            if (pass == 0 ? e.useCount == 1 : e.useCount > 1) e.restLength = GetEdgeLength2D(i);
        }
    }
}

int FZPolygonMesh::Relax(const FZPart& part, int iterations)
{
    if (iterations < 0) iterations = 0;
    // Every step keeps a copy of the vertices: count those bytes before starting.
    const uint64_t bytes = (static_cast<uint64_t>(iterations) + 1) * vertices.size() *
                           sizeof(FZMeshVertex);
    if (!FitsWorkMemory(bytes)) return -2;
    InitRestLengths();
    snapshots.clear();
    // Ten steps keep eleven copies, the first being the mesh before it moves.
    if (Snapshot() != 0) return -2;
    for (int n = 0; n < iterations; ++n) {
        // Each step moves the ends of every edge, then resamples and keeps every vertex.
        if (!CountWork(edges.size(), kRelaxNsPerEdge) ||
            !CountWork(vertices.size(), kRelaxNsPerVertex))
            return kWorkBoundCode;
        // Step only gathers offsets, from positions that stay put, and they are applied together
        // afterwards, so no edge is measured against ends that another edge has already moved.
        Step(0.05f);
        for (FZMeshVertex& v : vertices) v.ApplyDisplacement();
        // Comes after the move, since z and colour are read at the new pixel; the next Step then
        // measures with that z.
        ResampleVertices(part);
        if (Snapshot() != 0) return -2;
    }
    return 0;
}

void FZPolygonMesh::Step(float k)
{
    for (FZMeshVertex& v : vertices) v.dx = v.dy = v.dz = 0;
    for (const FZMeshEdge& e : edges) {
        if (e.useCount == 1) continue;
        const FZMeshVertex& a = vertices[e.vertex0];
        const FZMeshVertex& b = vertices[e.vertex1];
        const float ddx = b.fx - a.fx, ddy = b.fy - a.fy, ddz = b.z - a.z;
        const float length = std::sqrt(ddx * ddx + ddy * ddy + ddz * ddz);
        // Half the difference goes to each end, damped by k: rest 10, length 14 and k 0.05 give
        // -0.1 per end, and a length under the rest gives a positive value.
        const float c = (e.restLength - length) * 0.5f * k;
        FPoint3D da, db;
        // Ends on the rim get 0, so the outline is held while the inside settles.
        DisplaceEdgeEnds(e.vertex0, e.vertex1, a.boundary == 1 ? 0.0f : c,
                         b.boundary == 1 ? 0.0f : c, da, db);
    }
}

void FZPolygonMesh::DisplaceEdgeEnds(int a, int b, float lengthenA, float lengthenB, FPoint3D& da,
                                     FPoint3D& db)
{
    FZMeshVertex& va = vertices[a];
    FZMeshVertex& vb = vertices[b];
    FSegment3D s;
    s.Set(va.fx, va.fy, va.z, vb.fx, vb.fy, vb.z);
    s.Extend(lengthenA, lengthenB);
    da.Set(s.start.x - va.fx, s.start.y - va.fy, s.start.z - va.z);
    db.Set(s.end.x - vb.fx, s.end.y - vb.fy, s.end.z - vb.z);
    // Added up, since a vertex receives a share from each shared edge it belongs to; da and db
    // report this edge's part alone.
    va.dx += da.x;
    va.dy += da.y;
    va.dz += da.z;
    vb.dx += db.x;
    vb.dy += db.y;
    vb.dz += db.z;
}

void FZPolygonMesh::ResampleVertices(const FZPart& part)
{
    for (FZMeshVertex& v : vertices) {
        const int x = PixelOf(v.fx), y = PixelOf(v.fy);
        if (Inside(part, x, y)) {
            v.z = part.GetZRows()[y][x];
            const FRgb c = ColorAt(part, x, y);
            v.r = c.r;
            v.g = c.g;
            v.b = c.b;
            // Full here, whatever the coverage, whereas AddTriangle stored the coverage itself.
            v.alpha = 255;
        } else {
            // A vertex that has left the covered pixels is kept, since edges and triangles refer
            // to vertices by index, but its depth, colour and alpha become 0.
            v.z = 0;
            v.r = v.g = v.b = 0;
            v.alpha = 0;
        }
    }
}

int FZPolygonMesh::Snapshot()
{
    try {
        FZMeshSnapshot s;
        // Read before the copy is appended, so it equals the copy's index in the list.
        s.sequence = GetSnapshotCount();
        s.vertices = vertices;
        snapshots.push_back(std::move(s));
    } catch (const std::bad_alloc&) {
        return -2;
    }
    return 0;
}

void FZPolygonMesh::ApplySnapshot(int index)
{
    if (index < 0 || index >= GetSnapshotCount()) return;
    // Triangles and edges hold vertex indexes, so a copy with another number of vertices is
    // refused.
    if (snapshots[index].vertices.size() != vertices.size()) return;
    vertices = snapshots[index].vertices;
}

void FZPolygonMesh::JitterVertices(float k)
{
    float lo, hi;
    GetEdgeLengthRange(lo, hi);
    // A quarter of the shortest edge, measured with z, times k: a shortest edge of 8 and k = 1
    // allow up to 2 each way in x and y.
    JitterVerticesBy(lo * 0.25f * k);
}

void FZPolygonMesh::JitterVerticesBy(float amount)
{
    FRandom random;
    for (FZMeshVertex& v : vertices) {
        // Depth and colour stay those of the old pixel until ResampleVertices is run.
        v.fx += random.GetFloat(-amount, amount);
        v.fy += random.GetFloat(-amount, amount);
    }
}

// ---- geometry

float FZPolygonMesh::GetDistance(int a, int b) const
{
    const FZMeshVertex& p = vertices[a];
    const FZMeshVertex& q = vertices[b];
    const float dx = q.fx - p.fx, dy = q.fy - p.fy, dz = q.z - p.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

float FZPolygonMesh::GetEdgeLength(int index) const
{
    return GetDistance(edges[index].vertex0, edges[index].vertex1);
}

float FZPolygonMesh::GetEdgeLength2D(int index) const
{
    const FZMeshVertex& p = vertices[edges[index].vertex0];
    const FZMeshVertex& q = vertices[edges[index].vertex1];
    const float dx = q.fx - p.fx, dy = q.fy - p.fy;
    return std::sqrt(dx * dx + dy * dy);
}

void FZPolygonMesh::GetEdgeLengthRange(float& lo, float& hi) const
{
    // Without edges these start values come back, with lo above hi.
    lo = 100000.0f;
    hi = -100000.0f;
    for (int i = 0; i < GetEdgeCount(); ++i) {
        const float l = GetEdgeLength(i);
        lo = std::min(lo, l);
        hi = std::max(hi, l);
    }
}

void FZPolygonMesh::GetVertexBounds(float& xmin, float& ymin, float& zmin, float& xmax,
                                    float& ymax, float& zmax) const
{
    xmin = ymin = zmin = 1000000.0f;
    xmax = ymax = zmax = -1000000.0f;
    for (const FZMeshVertex& v : vertices) {
        xmin = std::min(xmin, v.fx);
        ymin = std::min(ymin, v.fy);
        zmin = std::min(zmin, v.z);
        xmax = std::max(xmax, v.fx);
        ymax = std::max(ymax, v.fy);
        zmax = std::max(zmax, v.z);
    }
}

void FZPolygonMesh::GetTriangleNormal(int index, FNormalizedVector3D& out) const
{
    FPoint3D p0, p1, p2;
    GetTriangleCorners(index, p0, p1, p2);
    const float ax = p1.x - p0.x, ay = p1.y - p0.y, az = p1.z - p0.z;
    const float bx = p2.x - p0.x, by = p2.y - p0.y, bz = p2.z - p0.z;
    float nx = ay * bz - az * by, ny = az * bx - ax * bz, nz = ax * by - ay * bx;
    // Turned so that z is not negative, which makes the normal independent of the winding unless z
    // is 0: (0, 0), (0, 1), (1, 0) at one depth gives z = -1 and is turned to 1.
    if (nz < 0) {
        nx = -nx;
        ny = -ny;
        nz = -nz;
    }
    out.SetXYZ(nx, ny, nz);
}

float FZPolygonMesh::GetTriangleAspect(int index) const
{
    const FZMeshTriangle& t = triangles[index];
    const float a = GetDistance(t.vertex0, t.vertex1);
    const float b = GetDistance(t.vertex1, t.vertex2);
    const float c = GetDistance(t.vertex2, t.vertex0);
    const float shortest = std::min(a, std::min(b, c));
    const float longest = std::max(a, std::max(b, c));
    // The negation also catches a shortest side that is not a number; 99 stands for a triangle
    // with two corners in one place.
    if (!(shortest > 0)) return 99.0f;
    return longest / shortest;
}

int FZPolygonMesh::LoadContours(FZPart& part)
{
    contours.clear();
    const int rc = part.BuildContours();
    if (rc != 0) return rc;
    try {
        for (int i = 0; i < part.GetContourCount(); ++i) {
            FPolyline line;
            part.GetContour(i, line);
            contours.push_back(std::move(line));
        }
    } catch (const std::bad_alloc&) {
        part.FreeContours();
        return -2;
    }
    // Once built, the part's contours are released on both ways out, with the lines taken or with
    // -2.
    part.FreeContours();
    return 0;
}

void FZPolygonMesh::LocateAgainst(int /*unused*/, int index) const
{
    if (index < 0 || index >= GetTriangleCount()) return;
    FPoint3D c[3];
    GetTriangleCorners(index, c[0], c[1], c[2]);
    // Volatile, so that the compiler cannot drop results that nothing reads.
    volatile int sink = 0;
    for (int j = 0; j < GetTriangleCount(); ++j) {
        FPoint3D p[3];
        GetTriangleCorners(j, p[0], p[1], p[2]);
        const float px[3] = {p[0].x, p[1].x, p[2].x}, py[3] = {p[0].y, p[1].y, p[2].y};
        FTriangle2D t;
        t.Set(px, py);
        for (int k = 0; k < 3; ++k) sink = sink + t.Locate(c[k].x, c[k].y);
    }
    sink = sink + static_cast<int>(GetSignedArea(index));
}

// The work grows with the square of the triangle count: 1000 triangles make 3 million calls of
// Locate.
void FZPolygonMesh::CheckOverlaps(const char* /*label*/) const
{
    // A diagnostic walk: every later triangle's corners located in every earlier triangle. It
    // changes and reports nothing, so relaxation does not call it.
    for (int i = 0; i < GetTriangleCount(); ++i) LocateAgainst(0, i);
}
