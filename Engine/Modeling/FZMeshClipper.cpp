/*
 * Cuts triangles on a pixel mask back to the covered part and collects the pieces. ClipTriangle
 * turns away triangles with a corner off the canvas; ClipPieces winds the rest one way, has their
 * three edges walked and reads a code from each walk, and the codes together choose which run ends
 * become corners of the pieces. Walks are kept by their end pixels, so two triangles sharing an
 * edge cut it at the same place. The key does not name the part, so Clear has to come before
 * another part or a changed coverage.
 */
#include "FZMeshClipper.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "FZPart.h"

namespace {

bool Covered(const FZPart& part, int x, int y)
{
    int w, h;
    part.GetSize(w, h);
    if (x < 0 || y < 0 || x >= w || y >= h) return false;
    return part.GetRateRows()[y][x] != 0;
}

bool InCanvas(const FZPart& part, int x, int y)
{
    int w, h;
    part.GetSize(w, h);
    return x >= 0 && y >= 0 && x < w && y < h;
}

}  // namespace

void FZIntTriangle::Set(int ax, int ay, int bx, int by, int cx, int cy)
{
    x0 = ax;
    y0 = ay;
    x1 = bx;
    y1 = by;
    x2 = cx;
    y2 = cy;
}

void FZIntTriangle::Set(const int x[3], const int y[3]) { Set(x[0], y[0], x[1], y[1], x[2], y[2]); }

void FZIntTriangle::GetXY(int& ax, int& ay, int& bx, int& by, int& cx, int& cy) const
{
    ax = x0;
    ay = y0;
    bx = x1;
    by = y1;
    cx = x2;
    cy = y2;
}

void FZIntTriangle::GetXY(int x[3], int y[3]) const { GetXY(x[0], y[0], x[1], y[1], x[2], y[2]); }

float FZIntTriangle::GetArea() const
{
    // The closed polyline's sum, in the same order and precision as FPolyline::GetSignedArea.
    const float px[3] = {float(x0), float(x1), float(x2)};
    const float py[3] = {float(y0), float(y1), float(y2)};
    // Adds the trapezoid under each side, so the sign tells the winding: (0,0), (4,0), (0,4) gives
    // 0 - 8 + 0 = -8, and the same points with the last two exchanged give 8.
    float sum = 0.0f;
    for (int i = 0; i < 3; i++) {
        const int j = (i + 1) % 3;
        sum += (px[j] - px[i]) * (py[j] + py[i]) * 0.5f;
    }
    return sum;
}

void FZIntTriangle::MakePositive()
{
    if (GetArea() < 0) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
}

void FZIntTriangle::GetCentroid(int& cx, int& cy) const
{
    cx = (x0 + x1 + x2) / 3;
    cy = (y0 + y1 + y2) / 3;
}

int FZIntPoint::RateAt(const FZPart& part) const
{
    if (!InCanvas(part, x, y)) return 0;
    return part.GetRateRows()[y][x];
}

void FZTraceRun::Reverse()
{
    std::swap(x0, x1);
    std::swap(y0, y1);
}

int FZEdgeTrace::Trace(const FZPart& part, int a, int b, int c, int d)
{
    x0 = a;
    y0 = b;
    x1 = c;
    y1 = d;
    runs.clear();
    const float sx = a + 0.5f, sy = b + 0.5f;
    const float ddx = float(c - a), ddy = float(d - b);
    const float length = std::sqrt(ddx * ddx + ddy * ddy);
    std::vector<FZTraceRun> all;
    try {
        bool previous = false;
        // Each position comes from the step number, not from a running sum, so rounding does not
        // build up. The last sample falls less than a quarter pixel short of the end centre, which
        // is still inside the end pixel; an edge of length 0 gets the one sample at t = 0.
        for (int step = 0;; ++step) {
            const float t = step * 0.25f;
            if (t > length) break;
            float x = sx, y = sy;
            if (length > 0) {
                x = sx + t * ddx / length;
                y = sy + t * ddy / length;
            }
            const int px = static_cast<int>(x), py = static_cast<int>(y);
            const bool covered = Covered(part, px, py);
            if (covered) {
                if (!previous) {
                    all.push_back({px, py, px, py});
                } else {
                    all.back().x1 = px;
                    all.back().y1 = py;
                }
            }
            previous = covered;
        }
        // A run touching neither end is dropped, so a covered stretch in the middle of an edge
        // counts as no run, and at most two runs stay, the one from the start first.
        for (const FZTraceRun& r : all)
            if ((r.x0 == a && r.y0 == b) || (r.x1 == c && r.y1 == d)) runs.push_back(r);
    } catch (const std::bad_alloc&) {
        runs.clear();
        return -2;
    }
    return 0;
}

int FZEdgeTrace::Classify() const
{
    const int n = GetRunCount();
    if (n == 0) return 0;
    const bool fromStart = runs[0].x0 == x0 && runs[0].y0 == y0;
    if (n == 1) {
        const bool toEnd = runs[0].x1 == x1 && runs[0].y1 == y1;
        if (fromStart && toEnd) return 1;
        if (fromStart) return 2;
        if (toEnd) return 3;
        return 5;
    }
    // Covered stretches on pixels 0 to 3 and 7 to 9 of a ten-pixel edge make code 4; the first
    // alone makes 2, the second alone 3.
    if (n == 2 && fromStart && runs[1].x1 == x1 && runs[1].y1 == y1) return 4;
    return 5;
}

void FZEdgeTrace::Reverse()
{
    std::swap(x0, x1);
    std::swap(y0, y1);
    // Both the list and each run are turned round, so that runs[0] is again the one nearest the
    // start: code 2 becomes 3 and 3 becomes 2, while 1 and 4 stay.
    std::reverse(runs.begin(), runs.end());
    for (FZTraceRun& r : runs) r.Reverse();
}

size_t FZMeshClipper::EdgeKeyHash::operator()(const EdgeKey& k) const
{
    size_t h = static_cast<size_t>(static_cast<unsigned>(k.x0));
    h = h * 1000003u ^ static_cast<unsigned>(k.y0);
    h = h * 1000003u ^ static_cast<unsigned>(k.x1);
    h = h * 1000003u ^ static_cast<unsigned>(k.y1);
    return h;
}

void FZMeshClipper::Clear()
{
    pieces.clear();
    cache.clear();
}

int FZMeshClipper::TraceEdgeCached(FZEdgeTrace& out, const FZPart& part, int x0, int y0, int x1,
                                   int y1)
{
    try {
        auto it = cache.find(EdgeKey{x0, y0, x1, y1});
        if (it != cache.end()) {
            out = it->second;
            return 0;
        }
        // A fresh walk from the other end samples other points and could stop at a different
        // pixel; turning the kept one round gives both triangles the same cut.
        it = cache.find(EdgeKey{x1, y1, x0, y0});
        if (it != cache.end()) {
            out = it->second;
            out.Reverse();
            return 0;
        }
        const int rc = out.Trace(part, x0, y0, x1, y1);
        if (rc != 0) return rc;
        cache.emplace(EdgeKey{x0, y0, x1, y1}, out);
    } catch (const std::bad_alloc&) {
        return -2;
    }
    return 0;
}

int FZMeshClipper::TraceTriangleEdges(const FZPart& part, const FZIntTriangle& t,
                                      FZEdgeTrace traces[3])
{
    int x[3], y[3];
    t.GetXY(x, y);
    for (int i = 0; i < 3; ++i) {
        const int j = (i + 1) % 3;
        const int rc = TraceEdgeCached(traces[i], part, x[i], y[i], x[j], y[j]);
        if (rc != 0) return rc;
    }
    return 0;
}

int FZMeshClipper::ClipPieces(const FZPart& part, FZIntTriangle t, std::vector<FZIntTriangle>& out)
{
    t.MakePositive();
    int vx[3], vy[3];
    t.GetXY(vx, vy);
    FZEdgeTrace tr[3];
    int rc = TraceTriangleEdges(part, t, tr);
    if (rc != 0) return rc;
    int code[3];
    for (int i = 0; i < 3; ++i) code[i] = tr[i].Classify();
    // s(R) and e(R) of run r (0 first, 1 second) of edge i.
    auto sx = [&](int i, int r) { return tr[i].runs[r].x0; };
    auto sy = [&](int i, int r) { return tr[i].runs[r].y0; };
    auto ex = [&](int i, int r) { return tr[i].runs[r].x1; };
    auto ey = [&](int i, int r) { return tr[i].runs[r].y1; };
    const size_t before = out.size();
    auto add = [&](int ax, int ay, int bx, int by, int cx, int cy) {
        FZIntTriangle p;
        p.Set(ax, ay, bx, by, cx, cy);
        out.push_back(p);
    };
    try {
        int ones = 0;
        for (int i = 0; i < 3; ++i) ones += code[i] == 1;
        if (ones >= 2) {
            add(vx[0], vy[0], vx[1], vy[1], vx[2], vy[2]);
            return 0;
        }
        for (int i = 0; i < 3 && ones == 1; ++i) {
            const int j = (i + 1) % 3, k = (i + 2) % 3;
            if (code[i] != 1) continue;
            // The corner opposite the covered edge is bare: what stays is a four-sided piece,
            // split along the line from corner i to the end of the run on edge j.
            if (code[j] == 2 && code[k] == 3) {
                add(vx[i], vy[i], vx[j], vy[j], ex(j, 0), ey(j, 0));
                add(vx[i], vy[i], ex(j, 0), ey(j, 0), sx(k, 0), sy(k, 0));
            } else if (code[j] == 4 && code[k] == 4) {
                add(vx[i], vy[i], vx[j], vy[j], ex(j, 0), ey(j, 0));
                add(vx[i], vy[i], ex(j, 0), ey(j, 0), sx(k, 1), sy(k, 1));
                // The far corner is covered too but cut off by a gap on both edges, so its tip
                // becomes a third piece.
                add(sx(j, 1), sy(j, 1), ex(j, 1), ey(j, 1), ex(k, 0), ey(k, 0));
            }
            break;
        }
        if (out.size() != before) return 0;

        int none = 0;
        for (int i = 0; i < 3; ++i) none += code[i] == 0;
        if (none >= 2) return 0;
        auto oneRun = [](int c) { return c >= 1 && c <= 3; };
        for (int i = 0; i < 3; ++i) {
            const int j = (i + 1) % 3, k = (i + 2) % 3;
            // Only the corner opposite edge i is covered: its tip spans from the start of one run
            // to the end of the next.
            if (code[i] == 0 && oneRun(code[j]) && oneRun(code[k])) {
                add(sx(j, 0), sy(j, 0), ex(j, 0), ey(j, 0), ex(k, 0), ey(k, 0));
                return 0;
            }
        }
        int fours = 0;
        for (int i = 0; i < 3; ++i) fours += code[i] == 4;
        if (fours == 1) {
            for (int i = 0; i < 3; ++i) {
                const int j = (i + 1) % 3, k = (i + 2) % 3;
                if (code[i] == 4 && code[j] == 2 && code[k] == 3) {
                    add(sx(i, 1), sy(i, 1), ex(i, 1), ey(i, 1), ex(j, 0), ey(j, 0));
                    add(sx(k, 0), sy(k, 0), ex(k, 0), ey(k, 0), ex(i, 0), ey(i, 0));
                    return 0;
                }
            }
        }
        if (fours == 3) {
            for (int i = 0; i < 3; ++i) {
                // All three corners are covered and no edge is whole: each corner gets the tip
                // between the first run of its own edge and the last run of the edge before.
                const int h = (i + 2) % 3;
                add(sx(i, 0), sy(i, 0), ex(i, 0), ey(i, 0), sx(h, 1), sy(h, 1));
            }
        }
    } catch (const std::bad_alloc&) {
        out.resize(before);
        return -2;
    }
    return 0;
}

int FZMeshClipper::ClipTriangle(const FZPart& part, int x0, int y0, int x1, int y1, int x2, int y2)
{
    if (!InCanvas(part, x0, y0) || !InCanvas(part, x1, y1) || !InCanvas(part, x2, y2)) return 0;
    FZIntTriangle t;
    t.Set(x0, y0, x1, y1, x2, y2);
    std::vector<FZIntTriangle> found;
    const int rc = ClipPieces(part, t, found);
    if (rc != 0) return rc;
    try {
        // A run one pixel long can put two corners of a piece on the same pixel; such pieces have
        // area 0 and are left out.
        for (const FZIntTriangle& p : found)
            if (p.GetArea() != 0) pieces.push_back(p);
    } catch (const std::bad_alloc&) {
        return -2;
    }
    return 0;
}
