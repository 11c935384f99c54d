#include "FDelaunay.h"

#include "CountedRows.h"
#include "WorkBudget.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>
#include <stdexcept>

namespace {
// What the loops of the triangulation cost, in nanoseconds of one processor, measured with
// bench/ExtremeRequestBench: a point sorted and copied in, a triangle that a point looks at
// (most are complete and passed over) and one whose circle it tests.
constexpr double kPointNs = 60.0;
constexpr double kLookNsPerTriangle = 0.7;
constexpr double kCircleNsPerTriangle = 35.0;
}  // namespace

namespace {

long long Key(int x, int y)
{
    return (static_cast<long long>(x) << 32) ^ static_cast<long long>(static_cast<uint32_t>(y));
}

}  // namespace

FDelaunay::FDelaunay() = default;

FDelaunay::~FDelaunay() { Free(); }

void FDelaunay::Free()
{
    Clear();
    std::vector<int>().swap(xs);
    std::vector<int>().swap(ys);
    std::vector<Tri>().swap(triangles);
    std::unordered_set<long long>().swap(keys);
}

void FDelaunay::Clear()
{
    xs.clear();
    ys.clear();
    keys.clear();
    FreeTriangles();
}

void FDelaunay::FreeTriangles()
{
    triangles.clear();
    triangleCount = 0;
}

int FDelaunay::AddPoint(int x, int y)
{
    const long long key = Key(x, y);
    try {
        if (!keys.insert(key).second) return -12;
        xs.push_back(x);
        ys.push_back(y);
    } catch (const std::bad_alloc&) {
        // Keep the set and the arrays in step.
        keys.erase(key);
        if (ys.size() < xs.size()) xs.pop_back();
        return -2;
    }
    return 0;
}

void FDelaunay::GetPoint(int i, int& x, int& y) const
{
    if (i < 0 || i >= GetPointCount()) return;
    x = xs[i];
    y = ys[i];
}

void FDelaunay::GetTriangleIndices(int i, int& a, int& b, int& c) const
{
    if (i < 0 || i >= triangleCount) return;
    a = triangles[i].p[0];
    b = triangles[i].p[1];
    c = triangles[i].p[2];
}

void FDelaunay::GetTriangle(int i, int x[3], int y[3]) const
{
    if (i < 0 || i >= triangleCount) return;
    for (int k = 0; k < 3; ++k) {
        x[k] = xs[triangles[i].p[k]];
        y[k] = ys[triangles[i].p[k]];
    }
}

int ComparePointX(const int a[2], const int b[2])
{
    if (a[0] < b[0]) return -1;
    if (a[0] > b[0]) return 1;
    return 0;
}

int FDelaunay::SortPoints()
{
    const size_t n = xs.size();
    std::vector<std::pair<int, int>> pairs;
    try {
        pairs.resize(n);
    } catch (const std::bad_alloc&) {
        return -2;
    }
    for (size_t i = 0; i < n; ++i) pairs[i] = {xs[i], ys[i]};
    // Stable so that equal x values keep their insertion order: the result is repeatable.
    std::stable_sort(pairs.begin(), pairs.end(), [](const auto& a, const auto& b) {
        const int pa[2] = {a.first, a.second}, pb[2] = {b.first, b.second};
        return ComparePointX(pa, pb) < 0;
    });
    for (size_t i = 0; i < n; ++i) {
        xs[i] = pairs[i].first;
        ys[i] = pairs[i].second;
    }
    return 0;
}

int FDelaunay::Triangulate()
{
    FreeTriangles();
    const int n = GetPointCount();
    // The core writes the super-triangle's flags and corners for any n; with fewer than three
    // points there is nothing to triangulate, so stop before it.
    if (n < 3) return 0;
    if (!CountWork(static_cast<uint64_t>(n), kPointNs)) return kWorkBoundCode;
    if (SortPoints() != 0) return -2;
    std::vector<double> pointData;
    std::vector<int> table;
    const int64_t maxTriangles = 3 * static_cast<int64_t>(n) + 30;
    try {
        pointData.assign((static_cast<size_t>(n) + 4) * 2, 0.0);
        table.assign(static_cast<size_t>(maxTriangles) * 3, 0);
    } catch (const std::bad_alloc&) {
        return -2;
    } catch (const std::length_error&) {
        return -2;
    }
    auto* points = reinterpret_cast<double(*)[2]>(pointData.data());
    for (int i = 0; i < n; ++i) {
        points[i][0] = xs[i];
        points[i][1] = ys[i];
    }
    int count = 0;
    const int core = DelaunayCore(n, points, reinterpret_cast<int(*)[3]>(table.data()),
                                  static_cast<int>(maxTriangles), count);
    if (core == 5) return kWorkBoundCode;
    if (core != 0) return -1;
    try {
        triangles.resize(count);
    } catch (const std::bad_alloc&) {
        return -2;
    }
    for (int i = 0; i < count; ++i)
        for (int k = 0; k < 3; ++k) triangles[i].p[k] = table[i * 3 + k];
    triangleCount = count;
    return 0;
}

int CircumCircle(double xp, double yp, double x1, double y1, double x2, double y2, double x3,
                 double y3, double& xc, double& yc, double& r)
{
    const double eps = 1e-4;
    if (std::fabs(y1 - y2) < eps && std::fabs(y2 - y3) < eps) return 0;
    double cx, cy;
    if (std::fabs(y2 - y1) < eps) {
        const double m2 = -(x3 - x2) / (y3 - y2);
        cx = (x1 + x2) / 2;
        cy = m2 * (cx - (x2 + x3) / 2) + (y2 + y3) / 2;
    } else if (std::fabs(y3 - y2) < eps) {
        const double m1 = -(x2 - x1) / (y2 - y1);
        cx = (x2 + x3) / 2;
        cy = m1 * (cx - (x1 + x2) / 2) + (y1 + y2) / 2;
    } else {
        const double m1 = -(x2 - x1) / (y2 - y1);
        const double m2 = -(x3 - x2) / (y3 - y2);
        // Collinear points off the horizontal have equal slopes: no circle passes through them.
        if (m1 == m2) return 0;
        const double mx1 = (x1 + x2) / 2, my1 = (y1 + y2) / 2;
        const double mx2 = (x2 + x3) / 2, my2 = (y2 + y3) / 2;
        cx = (m1 * mx1 - m2 * mx2 + my2 - my1) / (m1 - m2);
        cy = m1 * (cx - mx1) + my1;
    }
    xc = cx;
    yc = cy;
    const double dx = x2 - cx, dy = y2 - cy;
    const double rsqr = dx * dx + dy * dy;
    r = std::sqrt(rsqr);
    const double px = xp - cx, py = yp - cy;
    return (px * px + py * py <= rsqr) ? 1 : 0;
}

int DelaunayCore(int n, double (*p)[2], int (*v)[3], int maxTriangles, int& count)
{
    count = 0;
    if (n < 3) return 0;
    std::vector<int> complete;
    std::vector<int> edges;  // pairs
    try {
        complete.assign(static_cast<size_t>(maxTriangles), 0);
    } catch (const std::bad_alloc&) {
        return 1;
    }
    try {
        edges.reserve(200 * 2);
    } catch (const std::bad_alloc&) {
        return 2;
    }
    double xmin = p[0][0], ymin = p[0][1], xmax = xmin, ymax = ymin;
    for (int i = 1; i < n; ++i) {
        xmin = std::min(xmin, p[i][0]);
        xmax = std::max(xmax, p[i][0]);
        ymin = std::min(ymin, p[i][1]);
        ymax = std::max(ymax, p[i][1]);
    }
    const double dx = xmax - xmin, dy = ymax - ymin;
    const double dmax = dx > dy ? dx : dy;
    const double xmid = (xmax + xmin) / 2.0, ymid = (ymax + ymin) / 2.0;
    p[n][0] = xmid - 20 * dmax;
    p[n][1] = ymid - dmax;
    p[n + 1][0] = xmid;
    p[n + 1][1] = ymid + 20 * dmax;
    p[n + 2][0] = xmid + 20 * dmax;
    p[n + 2][1] = ymid - dmax;
    v[0][0] = n;
    v[0][1] = n + 1;
    v[0][2] = n + 2;
    complete[0] = 0;
    int ntri = 1;
    // The triangles not yet complete: a point tests their circles.
    int open = 1;

    // Every point looks at every triangle made so far, and tests the circles of those not yet
    // complete: the work grows with the square of the points. Each stretch of points is counted
    // before it, as the triangles stand at its start, and holds as many points as take about a
    // counted band's time then (at most 256): with millions of triangles a point alone is long.
    constexpr int kPointsAStretch = 256;
    int stretchEnd = 0;
    for (int i = 0; i < n; ++i) {
        if (i == stretchEnd) {
            const double pointNs = ntri * kLookNsPerTriangle + open * kCircleNsPerTriangle;
            const int points = static_cast<int>(
                std::clamp(kCountedBandNs / std::max(pointNs, 1e-9), 1.0, double(kPointsAStretch)));
            stretchEnd = i + points;
            if (!CountWork(static_cast<uint64_t>(ntri) * points, kLookNsPerTriangle) ||
                !CountWork(static_cast<uint64_t>(open) * points, kCircleNsPerTriangle))
                return 5;
        }
        const double xp = p[i][0], yp = p[i][1];
        edges.clear();
        for (int j = 0; j < ntri; ++j) {
            if (complete[j]) continue;
            const double x1 = p[v[j][0]][0], y1 = p[v[j][0]][1];
            const double x2 = p[v[j][1]][0], y2 = p[v[j][1]][1];
            const double x3 = p[v[j][2]][0], y3 = p[v[j][2]][1];
            double xc = 0, yc = 0, r = -1;
            const int inside = CircumCircle(xp, yp, x1, y1, x2, y2, x3, y3, xc, yc, r);
            // r stays negative when no circle could be formed: such a triangle neither takes the
            // point nor is ever complete.
            if (r < 0) continue;
            if (xc + r < xp) {
                complete[j] = 1;
                --open;
            }
            if (inside == 0) continue;
            try {
                edges.push_back(v[j][0]);
                edges.push_back(v[j][1]);
                edges.push_back(v[j][1]);
                edges.push_back(v[j][2]);
                edges.push_back(v[j][2]);
                edges.push_back(v[j][0]);
            } catch (const std::bad_alloc&) {
                return 3;
            }
            v[j][0] = v[ntri - 1][0];
            v[j][1] = v[ntri - 1][1];
            v[j][2] = v[ntri - 1][2];
            // A triangle holding the point was not complete (complete ones are passed over).
            if (!complete[j]) --open;
            complete[j] = complete[ntri - 1];
            --ntri;
            --j;
        }
        const int nedge = static_cast<int>(edges.size() / 2);
        for (int j = 0; j < nedge - 1; ++j) {
            for (int k = j + 1; k < nedge; ++k) {
                const int a0 = edges[2 * j], a1 = edges[2 * j + 1];
                const int b0 = edges[2 * k], b1 = edges[2 * k + 1];
                if ((a0 == b1 && a1 == b0) || (a0 == b0 && a1 == b1)) {
                    edges[2 * j] = edges[2 * j + 1] = -1;
                    edges[2 * k] = edges[2 * k + 1] = -1;
                }
            }
        }
        for (int j = 0; j < nedge; ++j) {
            if (edges[2 * j] < 0 || edges[2 * j + 1] < 0) continue;
            if (ntri >= maxTriangles) return 4;
            v[ntri][0] = edges[2 * j];
            v[ntri][1] = edges[2 * j + 1];
            v[ntri][2] = i;
            complete[ntri] = 0;
            ++ntri;
            ++open;
        }
    }
    for (int i = 0; i < ntri; ++i) {
        if (v[i][0] >= n || v[i][1] >= n || v[i][2] >= n) {
            v[i][0] = v[ntri - 1][0];
            v[i][1] = v[ntri - 1][1];
            v[i][2] = v[ntri - 1][2];
            --ntri;
            --i;
        }
    }
    count = ntri;
    return 0;
}
