// FZMeshClipper: cuts the triangles of a part's triangulation back to its covered area. Each edge
// is walked over the coverage mask once (FZEdgeTrace, cached per build and reversed for the second
// triangle sharing it), and the pattern of covered stretches on the three edges picks the pieces
// that replace the triangle. The small integer records used by the mesh builder live beside it.
#pragma once

#include <cstddef>
#include <unordered_map>
#include <vector>

class FZPart;

// Three pixel-coordinate points.
struct FZIntTriangle {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0, x2 = 0, y2 = 0;

    void Set(int ax, int ay, int bx, int by, int cx, int cy);
    void Set(const int x[3], const int y[3]);
    void GetXY(int& ax, int& ay, int& bx, int& by, int& cx, int& cy) const;
    void GetXY(int x[3], int y[3]) const;
    void CopyFrom(const FZIntTriangle& other) { *this = other; }
    void CopyTo(FZIntTriangle& other) const { other = *this; }
    // Signed area of the three points taken as a closed polyline.
    float GetArea() const;
    // Exchanges the second and third point when the area is negative.
    void MakePositive();
    // Integer-division centroid.
    void GetCentroid(int& cx, int& cy) const;
};

struct FZIntPoint {
    int x = 0, y = 0;

    void Set(int px, int py)
    {
        x = px;
        y = py;
    }
    void Get(int& px, int& py) const
    {
        px = x;
        py = y;
    }
    // The part's coverage at the point; 0 outside the canvas.
    int RateAt(const FZPart& part) const;
};

// The first and last pixel of a covered stretch along an edge.
struct FZTraceRun {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    void Reverse();
};

// The covered stretches of one edge, walked from pixel (x0, y0) to pixel (x1, y1).
class FZEdgeTrace {
public:
    // Walks in quarter-pixel steps between the two pixel centres and keeps the runs that start
    // on the start pixel or end on the end pixel. 0 or -2.
    int Trace(const FZPart& part, int a, int b, int c, int d);
    // 0 no run; 1 start to end; 2 from the start, ending early; 3 starting late, to the end;
    // 4 two runs, from the start and to the end; 5 anything else.
    int Classify() const;
    void Reverse();
    int GetRunCount() const { return static_cast<int>(runs.size()); }
    const FZTraceRun& GetRun(int i) const { return runs[i]; }

    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    std::vector<FZTraceRun> runs;
};

class FZMeshClipper {
public:
    // Clips the triangle to the covered area and appends the pieces of non-zero area; nothing
    // unless all three corners lie in the canvas. 0 or -2.
    int ClipTriangle(const FZPart& part, int x0, int y0, int x1, int y1, int x2, int y2);
    // The pieces of one triangle by its edges' run patterns (the triangle is first made
    // positive). 0 or -2.
    int ClipPieces(const FZPart& part, FZIntTriangle t, std::vector<FZIntTriangle>& out);
    // The trace of one edge, from the cache when the edge was traced before (reversed when it was
    // walked the other way). 0 or -2.
    int TraceEdgeCached(FZEdgeTrace& out, const FZPart& part, int x0, int y0, int x1, int y1);
    int TraceTriangleEdges(const FZPart& part, const FZIntTriangle& t, FZEdgeTrace traces[3]);
    int GetPieceCount() const { return static_cast<int>(pieces.size()); }
    void GetPiece(int i, FZIntTriangle& out) const { out = pieces[i]; }
    void Clear();

private:
    struct EdgeKey {
        int x0, y0, x1, y1;
        bool operator==(const EdgeKey& o) const
        {
            return x0 == o.x0 && y0 == o.y0 && x1 == o.x1 && y1 == o.y1;
        }
    };
    struct EdgeKeyHash {
        size_t operator()(const EdgeKey& k) const;
    };
    std::vector<FZIntTriangle> pieces;
    std::unordered_map<EdgeKey, FZEdgeTrace, EdgeKeyHash> cache;
};
