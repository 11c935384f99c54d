// FDelaunay: a set of distinct integer points and its Delaunay triangulation, built incrementally
// (points sorted by x, enclosed in a large super-triangle, inserted one by one; triangles whose
// circumcircle holds the new point are replaced by a fan from it). The polygon mesh feeds it the
// grid and outline points of a part. The set owns its points and its triangle records.
#pragma once

#include <unordered_set>
#include <vector>

class FDelaunay {
public:
    FDelaunay();
    ~FDelaunay();
    FDelaunay(const FDelaunay&) = delete;
    FDelaunay& operator=(const FDelaunay&) = delete;

    // Empties the points, frees the triangles and all storage.
    void Free();
    // Empties the points and frees the triangles.
    void Clear();
    // Deletes the triangle records; count 0.
    void FreeTriangles();
    // -12 when (x, y) is already in the set (nothing added), else appends it; 0 or -2.
    int AddPoint(int x, int y);
    int GetPointCount() const { return static_cast<int>(xs.size()); }
    int GetTriangleCount() const { return triangleCount; }
    void GetPoint(int i, int& x, int& y) const;
    void GetTriangleIndices(int i, int& a, int& b, int& c) const;
    void GetTriangle(int i, int x[3], int y[3]) const;
    // Sorts the points by x; 0 or -2.
    int SortPoints();
    // Replaces the triangles; 0, -2 out of memory, -1 when the core fails, kWorkBoundCode when
    // the work was stopped. Fewer than three points give no triangle.
    int Triangulate();

    int triangleCount = 0;

private:
    struct Tri {
        int p[3];
    };
    std::vector<int> xs;
    std::vector<int> ys;
    std::vector<Tri> triangles;
    // Keeps AddPoint's duplicate test constant time; sorting does not change the set.
    std::unordered_set<long long> keys;
};

// -1, 0 or 1 by the x of two (x, y) pairs alone.
int ComparePointX(const int a[2], const int b[2]);

// The circle through (x1, y1), (x2, y2), (x3, y3): 1 when (xp, yp) lies inside or on it, 0 when
// not or when the three points form no circle (outputs then unchanged).
int CircumCircle(double xp, double yp, double x1, double y1, double x2, double y2, double x3,
                 double y3, double& xc, double& yc, double& r);

// The incremental core over n points sorted by x; points holds n + 3 entries (the last three are
// written with the super-triangle), triangles room for maxTriangles records of three indices.
// 0, 1 to 4 on failure, or 5 when the work was stopped (WorkCount.h); each
// stretch of points is counted before it, by the triangles it looks at and the circles it tests.
int DelaunayCore(int n, double (*points)[2], int (*triangles)[3], int maxTriangles, int& count);
