// FZPolygonMesh: the triangle mesh of the polygon effect. Build covers a part with a triangular
// grid plus outline points, triangulates them, clips every triangle to the covered area and keeps
// the pieces with shared vertices and edges, a colour per triangle and the outline flagged. Relax
// lets the vertices slide over the surface towards even edges, keeping every state as a snapshot;
// Save and Load keep the mesh and its part in a mesh file, DumpText lists it. The mesh owns all
// of its arrays.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "FPoint3D.h"
#include "FPolyline.h"
#include "FVector3D.h"
#include "FZMeshClipper.h"

class FDelaunay;
class FZPart;
class FByteReader;

using uchar = unsigned char;

struct FZMeshTriangle {
    int alive = 0;
    int vertex0 = 0, vertex1 = 0, vertex2 = 0;
    int edge0 = 0, edge1 = 0, edge2 = 0;
    uchar rgb[3] = {0, 0, 0};
    // Carried through mesh files unchanged; nothing reads it.
    uchar spare = 0;
};

struct FZMeshEdge {
    int vertex0 = 0, vertex1 = 0;
    int useCount = 0;
    float restLength = 0;
};

struct FZMeshVertex {
    int x = 0, y = 0;
    float fx = 0, fy = 0, z = 0;
    float dx = 0, dy = 0, dz = 0;
    uchar alpha = 0;
    uchar r = 0, g = 0, b = 0;
    int boundary = 0;

    void ApplyDisplacement();
};

struct FZMeshSnapshot {
    int sequence = 0;
    std::vector<FZMeshVertex> vertices;
};

class FZPolygonMesh {
public:
    FZPolygonMesh();
    ~FZPolygonMesh();
    FZPolygonMesh(const FZPolygonMesh&) = default;
    FZPolygonMesh& operator=(const FZPolygonMesh&) = default;

    // Empties triangles, edges, vertices and snapshots.
    void Clear();

    // ---- building
    // Replaces the mesh; 0, -4 for a grid size below 1, -2 out of memory, -1 when the
    // triangulation fails, or kWorkBoundCode when the work (WorkCount.h), counted before
    // the grid, each triangulation and each pass over the triangles, is stopped
    // (the mesh is then empty).
    int Build(FZPart& part, int gridSize, int refinePasses);
    // Build, then further outline passes while the mesh keeps less than minShare of the part's
    // coverage (GetKeptShare): the grid keeps only the coverage its corners reach, so strokes
    // thinner than its pitch would vanish. The passes end at kMaxRefinePasses in all, when one
    // gains nothing more or when the next would pass the work budget; passes receives the number
    // made in all. The results of Build.
    int BuildKeepingCoverage(FZPart& part, int gridSize, int refinePasses, double minShare,
                             int& passes);
    static constexpr int kMaxRefinePasses = 10;
    // The bytes Build weighs before it lays the grid of a width x height part: the points of the
    // grid and of the first outline pass, each with its triangles, edges and vertex.
    static double EstimateBytes(int width, int height, int gridSize, int refinePasses);
    int MakeGrid(FDelaunay& points, const FZPart& part, int gridSize, int refinePasses);
    int Refine(FDelaunay& points, const FZPart& part, int gridSize, int passes);
    int TriangulateGrid(FZPart& part, int gridSize, int refinePasses,
                        std::vector<FZIntTriangle>& out);
    int AddClippedTriangles(FZPart& part, const std::vector<FZIntTriangle>& triangles);
    int AddTriangle(const FZPart& part, int x0, int y0, int x1, int y1, int x2, int y2);
    int FindOrAddVertex(const FZMeshVertex& v);
    int FindOrAddEdge(int a, int b);
    int ComputeTriangleColor(const FZPart& part, FZMeshTriangle& t) const;
    int ComputeTriangleColorAt(const FZPart& part, int index);
    float GetSignedArea(int index) const;
    void Cleanup(int unused);
    void MarkDrawable(const FZPart& part);
    // The share of the part's covered pixels whose centres lie in a triangle that MarkDrawable
    // would let be drawn (edges included), 1 for a part without coverage: how much of the part
    // the mesh keeps. 0, -2 when the work mask cannot be had, or kWorkBoundCode when the work
    // count is stopped.
    int GetKeptShare(const FZPart& part, double& share) const;

    // ---- accessors
    int GetTriangleCount() const { return static_cast<int>(triangles.size()); }
    int GetEdgeCount() const { return static_cast<int>(edges.size()); }
    int GetVertexCount() const { return static_cast<int>(vertices.size()); }
    void GetTriangle(FZMeshTriangle& out, int index) const;
    void GetTrianglePoints(int index, uchar rgb[3], FPoint3D& p0, FPoint3D& p1,
                           FPoint3D& p2) const;
    void GetTriangleCorners(int index, FPoint3D& p0, FPoint3D& p1, FPoint3D& p2) const;
    void GetEdge(FZMeshEdge& out, int index) const;
    void GetEdgeEnds(int index, float x[2], float y[2], float z[2]) const;
    void GetVertex(FZMeshVertex& out, int index) const;

    // ---- relaxation and snapshots
    // Relaxes the interior over the part's surface for the given steps; 0, -2, or
    // kWorkBoundCode when the work, counted before each step, is stopped.
    int Relax(const FZPart& part, int iterations);
    void InitRestLengths();
    void Step(float k);
    void DisplaceEdgeEnds(int a, int b, float lengthenA, float lengthenB, FPoint3D& da,
                          FPoint3D& db);
    void ResampleVertices(const FZPart& part);
    // Appends a copy of the vertices; 0 or -2.
    int Snapshot();
    void ApplySnapshot(int index);
    int GetSnapshotCount() const { return static_cast<int>(snapshots.size()); }
    void JitterVertices(float k);
    void JitterVerticesBy(float amount);

    // ---- geometry
    float GetDistance(int a, int b) const;
    float GetEdgeLength(int index) const;
    float GetEdgeLength2D(int index) const;
    void GetEdgeLengthRange(float& lo, float& hi) const;
    void GetVertexBounds(float& xmin, float& ymin, float& zmin, float& xmax, float& ymax,
                         float& zmax) const;
    void GetTriangleNormal(int index, FNormalizedVector3D& out) const;
    float GetTriangleAspect(int index) const;
    int LoadContours(FZPart& part);
    int GetContourCount() const { return static_cast<int>(contours.size()); }
    void CheckOverlaps(const char* label) const;
    void LocateAgainst(int unused, int index) const;

    // ---- files
    // Writes the mesh file beside path and renames it into place: 0, -5 when it cannot be
    // created, -7 on a failed write (an older file stays). With snapshots the vertex array ends
    // equal to the last one, as a reader finds it.
    int Save(FZPart& part, const char* path);
    // Reads a mesh file: 0, -5 when it cannot be opened, -6 short, -8 bad values, or the part
    // record's code. Mesh and part change only on success.
    int Load(FZPart& part, const char* path);
    // The same from bytes in memory.
    int LoadFromBytes(FZPart& part, const uint8_t* data, size_t size);
    // The text listing; 0, -5 or -7.
    int DumpText(const char* path) const;

    // Refuses meshes whose arrays would pass this many bytes (the effects' work budget).
    static uint64_t GetMemoryBudget();

private:
    // The mesh file's records from in, then the part's; Load and LoadFromBytes in one.
    int Read(FZPart& part, FByteReader& in);

    std::vector<FZMeshTriangle> triangles;
    std::vector<FZMeshEdge> edges;
    std::vector<FZMeshVertex> vertices;
    std::vector<FZMeshSnapshot> snapshots;
    std::vector<FPolyline> contours;

    // Look-ups that give what a linear search over the arrays gives; rebuilt on demand.
    std::unordered_map<int64_t, int> vertexIndex;
    std::unordered_map<int64_t, int> edgeIndex;
    struct Triple {
        int a, b, c;
        bool operator==(const Triple& o) const { return a == o.a && b == o.b && c == o.c; }
    };
    struct TripleHash {
        size_t operator()(const Triple& t) const;
    };
    std::unordered_set<Triple, TripleHash> triangleIndex;
    bool indexValid = false;
    void RebuildIndex();
    // Triangulates the points and makes the mesh of the clipped triangles (the steps of Build
    // after the grid); 0, -2 or -1.
    int MeshFromPoints(FDelaunay& points, FZPart& part);
    void DropIndex();
};
