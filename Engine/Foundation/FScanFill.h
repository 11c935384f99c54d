// FScanFill: turns one closed polygon with float vertices into horizontal spans, one scanline at a
// time, by the even-odd or the non-zero winding rule. Vertex heights are rounded to whole scanlines
// while x stays fractional; each span is reported at the middle of its scanline (y + 0.5) so that
// the caller can compute fractional coverage along x. The filler owns its edge and active tables.
//
// Use: Build, GetYRange, GetMaxSpanCount (the size of the caller's span buffer), SetFillRule,
// BeginScan, then GetNextSpans once per scanline until the reported y equals yMax, then Free.
#pragma once

#include <vector>

class FScanFill {
public:
    // One non-horizontal side. The lower end is the one with the smaller rounded y.
    struct Edge {
        float xLow;
        float xHigh;
        int yLow;
        int yHigh;
        float slope;    // dx per scanline
        int direction;  // 2 upward in vertex order, 3 downward
    };
    struct ActiveEdge {
        float x;
        float slope;
        int direction;
        int yHigh;
    };
    // Covers x0..x1 on its scanline.
    struct Span {
        float x0;
        float x1;
    };

    int fillRule = 0;  // 0 even-odd, 1 non-zero winding
    float xMin = 0.0f;
    float xMax = 0.0f;
    int yMin = 0;
    int yMax = 0;
    int currentY = 0;
    int edgeCount = 0;
    std::vector<Edge> edges;  // sorted by yLow
    int nextEdge = 0;
    int activeCount = 0;
    std::vector<ActiveEdge> active;  // x at the current scanline
    std::vector<ActiveEdge> sorted;  // x at mid-scanline, ascending

    void Free();
    void SetFillRule(int rule);
    // Builds the edge table of the closed polygon of n vertices. 1 when there is something to scan;
    // 0 when the polygon has fewer than 3 vertices, fewer than 2 non-horizontal sides, a vertex
    // that is not a finite number or a height beyond +-2^30 scanlines; -2 when memory runs out.
    int Build(int n, const float* x, const float* y);
    // 1 with the first and last scanline; 0 (outputs untouched) with fewer than 2 edges.
    int GetYRange(int* yMin, int* yMax) const;
    int GetXRange(float* xMin, float* xMax) const;
    // The most spans one scanline can yield; 0 with fewer than 2 edges.
    int GetMaxSpanCount() const;
    // Starts at scanline yMin. 1; 0 with fewer than 2 edges; -2 when memory runs out.
    int BeginScan();
    // Reports the spans of the current scanline and moves to the next one. Past yMax, or before
    // BeginScan, it reports the current y with no spans and stays where it is.
    void GetNextSpans(int* y, int* spanCount, Span* spans);
};
