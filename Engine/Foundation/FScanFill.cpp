/*
 * Scan-converts a polygon with a list of active edges. Build turns the sides into edges sorted by
 * starting scanline, and BeginScan sizes the two working tables and rewinds. Each GetNextSpans
 * call then drops finished edges, steps the rest by their slope, admits the edges starting at
 * currentY and joins the sorted crossings into spans. nextEdge only moves forward during a scan,
 * so scanlines come strictly in order and another pass needs BeginScan again.
 */
#include "FScanFill.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace {

// Rounded heights must leave room to step one scanline past the last one.
constexpr float kMaxHeight = 1073741824.0f;

int RoundHeight(float y) { return int(y + 0.5f); }

}  // namespace

// Swapping with an empty vector gives the memory back, which clear() need not do. fillRule
// survives, so a rule set before Build still holds after it.
void FScanFill::Free()
{
    std::vector<Edge>().swap(edges);
    std::vector<ActiveEdge>().swap(active);
    std::vector<ActiveEdge>().swap(sorted);
    edgeCount = 0;
    activeCount = 0;
    nextEdge = 0;
}

void FScanFill::SetFillRule(int rule) { fillRule = rule; }

int FScanFill::Build(int n, const float* x, const float* y)
{
    Free();
    if (n < 3 || x == nullptr || y == nullptr) return 0;
    for (int k = 0; k < n; ++k) {
        if (!std::isfinite(x[k]) || !std::isfinite(y[k])) return 0;
        if (std::fabs(y[k]) > kMaxHeight) return 0;
    }
    try {
        // Room for every side is taken here, so push_back below cannot run out of memory outside
        // this guard.
        edges.reserve(size_t(n));
    } catch (const std::bad_alloc&) {
        return -2;
    }

    for (int k = 0; k < n; ++k) {
        const int next = k + 1 < n ? k + 1 : 0;
        // Each vertex is rounded by itself, so two sides meeting at it agree on the scanline and
        // one ends exactly where the other begins.
        const int y0 = RoundHeight(y[k]);
        const int y1 = RoundHeight(y[next]);
        // Such a side crosses no scanline and would make the slope divide by zero.
        if (y0 == y1) continue;
        Edge e;
        // Uses the rounded heights, so that stepping from yLow to yHigh lands on xHigh: from (0,
        // 0) to (10, 4) the slope is 2.5 over 4 scanlines. Reversing the side flips both signs and
        // leaves the slope unchanged.
        e.slope = (x[next] - x[k]) * (1.0f / float(y1 - y0));
        if (y1 > y0) {
            e.xLow = x[k];
            e.xHigh = x[next];
            e.yLow = y0;
            e.yHigh = y1;
            e.direction = 2;
        } else {
            e.xLow = x[next];
            e.xHigh = x[k];
            e.yLow = y1;
            e.yHigh = y0;
            e.direction = 3;
        }
        edges.push_back(e);
    }
    edgeCount = int(edges.size());
    if (edgeCount < 2) {
        Free();
        return 0;
    }
    // Stable, so that edges starting on the same scanline keep their order along the outline.
    std::stable_sort(edges.begin(), edges.end(),
                     [](const Edge& a, const Edge& b) { return a.yLow < b.yLow; });

    yMin = edges[0].yLow;
    yMax = edges[0].yHigh;
    // Taken from the edges themselves, so that polygons far out on the plane get their true range.
    xMin = edges[0].xLow;
    xMax = edges[0].xLow;
    for (const Edge& e : edges) {
        yMax = std::max(yMax, e.yHigh);
        xMin = std::min({xMin, e.xLow, e.xHigh});
        xMax = std::max({xMax, e.xLow, e.xHigh});
    }
    currentY = yMin;
    return 1;
}

int FScanFill::GetYRange(int* yMinOut, int* yMaxOut) const
{
    if (edgeCount < 2) return 0;
    *yMinOut = yMin;
    *yMaxOut = yMax;
    return 1;
}

int FScanFill::GetXRange(float* xMinOut, float* xMaxOut) const
{
    if (edgeCount < 2) return 0;
    *xMinOut = xMin;
    *xMaxOut = xMax;
    return 1;
}

int FScanFill::GetMaxSpanCount() const { return edgeCount >= 2 ? (edgeCount + 1) / 2 : 0; }

int FScanFill::BeginScan()
{
    if (edgeCount < 2) return 0;
    try {
        // An edge becomes active at most once, so edgeCount entries suffice. The sizes also tell
        // GetNextSpans that a scan has begun, as Build leaves both tables empty.
        active.assign(size_t(edgeCount), ActiveEdge{});
        sorted.assign(size_t(edgeCount), ActiveEdge{});
    } catch (const std::bad_alloc&) {
        std::vector<ActiveEdge>().swap(active);
        std::vector<ActiveEdge>().swap(sorted);
        return -2;
    }
    currentY = yMin;
    activeCount = 0;
    nextEdge = 0;
    return 1;
}

void FScanFill::GetNextSpans(int* y, int* spanCount, Span* spans)
{
    *y = currentY;
    const bool begun =
        edgeCount >= 2 && int(active.size()) == edgeCount && int(sorted.size()) == edgeCount;
    if (!begun || currentY > yMax) {
        *spanCount = 0;
        return;
    }

    // An edge covers the scanlines yLow <= y < yHigh.
    int kept = 0;
    // Survivors are packed to the front in place; kept never passes i, so no unread entry is
    // overwritten. Stepping comes before new edges are admitted, since those must start at xLow
    // unstepped.
    for (int i = 0; i < activeCount; ++i) {
        ActiveEdge a = active[i];
        if (currentY < a.yHigh) {
            a.x += a.slope;
            active[kept++] = a;
        }
    }
    activeCount = kept;
    // Testing for equality is enough because the edges are sorted by yLow and currentY rises by
    // one from yMin.
    while (nextEdge < edgeCount && edges[nextEdge].yLow == currentY) {
        const Edge& e = edges[nextEdge++];
        active[activeCount++] = ActiveEdge{e.xLow, e.slope, e.direction, e.yHigh};
    }

    // The half step goes into a copy; added to active itself, it would pile up from scanline to
    // scanline.
    for (int i = 0; i < activeCount; ++i) {
        sorted[i] = active[i];
        sorted[i].x = active[i].x + active[i].slope * 0.5f;
    }
    std::sort(sorted.begin(), sorted.begin() + activeCount,
              [](const ActiveEdge& a, const ActiveEdge& b) { return a.x < b.x; });

    int count = 0;
    if (fillRule == 0) {
        // Crossings at 1, 4, 6 and 9 pair up as 1..4 and 6..9.
        count = activeCount / 2;
        for (int i = 0; i < count; ++i) spans[i] = Span{sorted[2 * i].x, sorted[2 * i + 1].x};
    } else if (fillRule == 1) {
        // A span opens when the winding leaves 0 and closes when it returns. Crossings at 1, 4, 6
        // and 9 with directions 2, 2, 3, 3 count 1, 2, 1, 0 and give the single span 1..9.
        int winding = 0;
        float start = 0.0f;
        for (int i = 0; i < activeCount; ++i) {
            if (winding == 0) start = sorted[i].x;
            winding += sorted[i].direction == 2 ? 1 : -1;
            if (winding == 0) spans[count++] = Span{start, sorted[i].x};
        }
    }
    // Any other rule fills nothing, but the caller still gets a count it can trust.
    *spanCount = count;
    // At yMax every edge has ended, so that scanline has no spans; this step then makes later
    // calls stop at the early return.
    ++currentY;
}
