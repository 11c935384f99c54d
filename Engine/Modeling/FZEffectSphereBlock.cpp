#include "FZEffectSphereBlock.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <new>
#include <vector>

#include "FMetaballField.h"
#include "FRandom.h"
#include "FRect.h"
#include "FZPart.h"
#include "FZSphereDot.h"
#include "SysApi.h"
#include "WorkBudget.h"
#include "WorkMemory.h"

namespace {

// What the loops of the effect cost, in nanoseconds of one processor, measured with
// bench/ExtremeRequestBench: a pixel of a cell looked at for its nearest covered pixel or for
// its outline, a pixel of the part's canvas cleared (and its coverage kept for the clip) and one
// of the colours blurred, and a cell of the grid besides its pixels.
constexpr double kCellNsPerPixel = 2.0;
constexpr double kEdgeNsPerPixel = 10.0;
constexpr double kCanvasNsPerPixel = 1.0;
constexpr double kBlurNsPerPixel = 25.0;
constexpr double kCellNs = 25.0;

inline int TruncBound(float v)
{
    return static_cast<int>(std::clamp(static_cast<double>(v), -1e9, 1e9));
}

inline bool IsWhole(float v)
{
    return std::fabs(v) < 1e9f && static_cast<double>(v) == std::trunc(static_cast<double>(v));
}

// The first and last pixel of the span centre ± half along an axis of n pixels.
inline bool CellSpan(float centre, float half, int n, int& first, int& last)
{
    first = std::max(0, TruncBound(centre - half));
    last = TruncBound(centre + half);
    if (IsWhole(centre + half)) ++last;
    last = std::min(last, n - 1);
    return first <= last;
}

// The grid of cells a layout goes through: anchored on the centre of the covered box, it reaches
// half a cell past the box on every side.
struct Grid {
    float dx, dy, xs, ys, xEnd, yEnd;
    // The most points a row holds, and the rows.
    double columns, rows;
    double Points() const { return columns * rows; }
    // The pixels a cell's span reaches.
    double CellPixels() const
    {
        return (std::ceil(static_cast<double>(dx)) + 1.0) *
               (std::ceil(static_cast<double>(dy)) + 1.0);
    }
};

// false when the spacing gives no grid (not a number).
bool GridOver(const FRect& b, float spacing, int hexagonal, Grid& g)
{
    g.dx = std::max(0.5f, spacing);
    g.dy = std::max(0.5f, hexagonal ? spacing * std::sqrt(3.0f) * 0.5f : spacing);
    if (!std::isfinite(g.dx) || !std::isfinite(g.dy)) return false;
    const float cx = static_cast<float>(b.left + b.right + 1) / 2.0f;
    const float cy = static_cast<float>(b.top + b.bottom + 1) / 2.0f;
    int kx = 0, ky = 0;
    while (!(cx - static_cast<float>(kx) * g.dx < static_cast<float>(b.left) - g.dx / 2.0f)) ++kx;
    while (!(cy - static_cast<float>(ky) * g.dy < static_cast<float>(b.top) - g.dy / 2.0f)) ++ky;
    g.xs = cx - static_cast<float>(kx) * g.dx;
    g.ys = cy - static_cast<float>(ky) * g.dy;
    g.xEnd = static_cast<float>(b.right + 1) + g.dx / 2.0f;
    g.yEnd = static_cast<float>(b.bottom + 1) + g.dy / 2.0f;
    g.columns = std::floor((g.xEnd - g.xs) / g.dx) + 2.0;
    g.rows = std::floor((g.yEnd - g.ys) / g.dy) + 1.0;
    return true;
}

}  // namespace

FZEffectSphereBlock::FZEffectSphereBlock()
    : kind(1),
      size(8.0f),
      height(1.0f),
      spacing(8.0f),
      sizeJitter(0.0f),
      positionJitter(0.0f),
      hexagonal(0),
      keepSource(0),
      clipToSource(0),
      minCoverage(0.5f),
      autoSize(0),
      outline(0),
      seed(20020222)
{
}

void FZEffectSphereBlock::Set(int newKind, float newSize, float newHeight, float newSpacing,
                              int newHexagonal, float newMinCoverage, int newKeepSource,
                              int newClipToSource)
{
    kind = newKind;
    size = newSize < 1.0f ? 1.0f : newSize;
    height = newHeight;
    spacing = newSpacing < 1.0f ? 1.0f : newSpacing;
    hexagonal = newHexagonal;
    minCoverage = newMinCoverage < 0.1f ? 0.1f : newMinCoverage;
    keepSource = newKeepSource;
    clipToSource = newClipToSource;
}

void FZEffectSphereBlock::SetJitter(float newSizeJitter, float newPositionJitter)
{
    sizeJitter = newSizeJitter;
    positionJitter = newPositionJitter;
}

bool FZEffectSphereBlock::BuildDots(FZPart& part, FZSphereDotList& out)
{
    return LayOut(part, &out, nullptr) == 0;
}

int FZEffectSphereBlock::LayOut(FZPart& part, FZSphereDotList* out, DotBounds* bounds)
{
    if (out) out->Clear();
    FRect b;
    if (!part.GetImage().GetBoundingRect(b)) return -11;
    FRandom random(seed);

    Grid grid;
    if (!GridOver(b, spacing, hexagonal, grid)) return -2;
    const float dx = grid.dx, dy = grid.dy, xs = grid.xs, ys = grid.ys;
    const float xEnd = grid.xEnd, yEnd = grid.yEnd;

    // At most one dot per grid point, each owning its shape: count the bytes in 64 bits and make
    // room once (left untouched until the dots come), so that a fine grid on a large part fails
    // with a status instead of exhausting the machine. A layout that is only measured keeps no
    // dot, but answers as the one that keeps them would.
    const double points = grid.Points();
    if (!FitsWorkMemoryEstimate(points * sizeof(FZSphereDot)) || points > 1e9) return -2;
    if (out && out->Reserve(static_cast<int>(points)) != 0) return -2;

    addFailed = 0;
    // A cell looks at its pixels for the outline, twice, or for the covered pixel nearest its
    // centre when that is not covered; each row of cells is counted before it is laid out (the
    // dots count their own coverage).
    const double cellPixels = grid.CellPixels();
    for (int row = 0;; ++row) {
        const float y = ys + static_cast<float>(row) * dy;
        if (!(y <= yEnd)) break;
        const float xStart = (hexagonal && !outline && (row & 1)) ? xs - dx / 2.0f : xs;
        const double cellsInRow = std::floor((xEnd - xStart) / dx) + 1.0;
        if (!CountWork(static_cast<uint64_t>(cellsInRow), kCellNs) ||
            !CountWork(static_cast<uint64_t>(cellsInRow * cellPixels),
                       outline ? 2 * kEdgeNsPerPixel : kCellNsPerPixel))
            return kWorkBoundCode;
        for (int col = 0;; ++col) {
            const float x = xStart + static_cast<float>(col) * dx;
            if (!(x <= xEnd)) break;
            float dotSize = size;
            if (sizeJitter != 0.0f)
                dotSize *= random.GetFloat(1.0f - sizeJitter / 2.0f, 1.0f + sizeJitter / 2.0f);
            FZSphereDot dot;
            if (DecideCell(part, x, y, dx, dy, dotSize, dot)) {
                if (out && out->Add(dot) != 0) return -2;
                if (bounds) {
                    float x0, y0, x1, y1;
                    dot.GetBounds(x0, y0, x1, y1);
                    bounds->xmin = std::min(bounds->xmin, x0);
                    bounds->ymin = std::min(bounds->ymin, y0);
                    bounds->xmax = std::max(bounds->xmax, x1);
                    bounds->ymax = std::max(bounds->ymax, y1);
                    ++bounds->count;
                }
            }
            if (WorkPastBound()) return kWorkBoundCode;
        }
    }
    return 0;
}

void FZEffectSphereBlock::ProcessCell(FZPart& part, FZSphereDotList& out, float x, float y,
                                      float cellWidth, float cellHeight, float dotSize)
{
    FZSphereDot dot;
    if (DecideCell(part, x, y, cellWidth, cellHeight, dotSize, dot) && out.Add(dot) != 0)
        addFailed = 1;
}

bool FZEffectSphereBlock::DecideCell(FZPart& part, float x, float y, float cellWidth,
                                     float cellHeight, float dotSize, FZSphereDot& dot)
{
    int w, h;
    part.GetSize(w, h);
    const FZImage& image = part.GetImage();
    uchar** rates = part.GetRateRows();
    float** heights = part.GetZRows();
    if (!rates || !heights) return false;
    int c0, c1, r0, r1;
    if (!CellSpan(x, cellWidth / 2.0f, w, c0, c1) || !CellSpan(y, cellHeight / 2.0f, h, r0, r1))
        return false;

    if (outline) {
        double sx = 0.0, sy = 0.0;
        int n = 0;
        for (int row = r0; row <= r1; ++row)
            for (int col = c0; col <= c1; ++col)
                if (rates[row][col] != 0 && image.IsEdge(col, row)) {
                    sx += col + 0.5;
                    sy += row + 0.5;
                    ++n;
                }
        if (n == 0) return false;
        const double mx = sx / n, my = sy / n;
        double best = -1.0;
        for (int row = r0; row <= r1; ++row)
            for (int col = c0; col <= c1; ++col)
                if (rates[row][col] != 0 && image.IsEdge(col, row)) {
                    const double d =
                        (col + 0.5 - mx) * (col + 0.5 - mx) + (row + 0.5 - my) * (row + 0.5 - my);
                    if (best < 0.0 || d < best) {
                        best = d;
                        x = static_cast<float>(col) + 0.5f;
                        y = static_cast<float>(row) + 0.5f;
                    }
                }
    }

    if (positionJitter > 0.0f) {
        // Drawn for every cell that gets this far, also when it keeps no dot, so that the layout
        // goes on from the same generator state whichever cells are dropped. The handle draws
        // from the state the layout seeded; it does not reseed.
        FRandom& random = InitGlobalRandom();
        x += random.GetFloat(-0.5f, 0.5f) * cellWidth * positionJitter;
        y += random.GetFloat(-0.5f, 0.5f) * cellHeight * positionJitter;
    }
    const int px = TruncBound(x), py = TruncBound(y);
    if (px < 0 || py < 0 || px >= w || py >= h) return false;

    int sx = -1, sy = -1;
    if (rates[py][px] != 0) {
        sx = px;
        sy = py;
    } else {
        long long best = -1;
        for (int row = r0; row <= r1; ++row)
            for (int col = c0; col <= c1; ++col) {
                if (rates[row][col] == 0) continue;
                const long long d = static_cast<long long>(col - px) * (col - px) +
                                    static_cast<long long>(row - py) * (row - py);
                if (best < 0 || d < best) {
                    best = d;
                    sx = col;
                    sy = row;
                }
            }
    }
    float z = 0.0f;
    FPackedNormal normal{0, 0, 30000};
    if (sx >= 0) {
        z = heights[sy][sx];
        image.NormalAt(sx, sy, normal);
        if (uchar** colours = part.GetColorRows()) {
            const uchar* c = colours[sy] + 3 * sx;
            dot.rgb[0] = c[0];
            dot.rgb[1] = c[1];
            dot.rgb[2] = c[2];
        }
    }
    // A cell without any covered pixel has no surface to lean on: its tile stands upright.
    dot.Build(kind, x, y, z, dotSize, height, normal);
    if (!dot.HasShape()) return false;

    bool accepted = true;
    if (!outline) {
        const float c = dot.GetCoverage(part);
        if (!autoSize)
            accepted = c >= minCoverage;
        else
            accepted = c > 0.95f || (c > 0.05f && dot.FitToCoverage(part, 1));
    }
    return accepted;
}

bool FZEffectSphereBlock::BoundsOfDots(const FZSphereDotList& dots, float& xmin, float& ymin,
                                       float& xmax, float& ymax)
{
    xmin = ymin = 1000000.0f;
    xmax = ymax = -1000000.0f;
    for (int i = 0; i < dots.GetCount(); ++i) {
        float a, b, c, d;
        dots.GetAt(i).GetBounds(a, b, c, d);
        xmin = std::min(xmin, a);
        ymin = std::min(ymin, b);
        xmax = std::max(xmax, c);
        ymax = std::max(ymax, d);
    }
    return xmin <= xmax;
}

int FZEffectSphereBlock::GetAffectedRect(FZPart& part, FRect& out)
{
    FRect box;
    if (!part.GetImage().GetBoundingRect(box)) return 0;
    seed = static_cast<int32_t>(GetRandomTickSeed());
    DotBounds dots;
    if (LayOut(part, nullptr, &dots) != 0 || dots.count == 0) return 0;
    if (!(dots.xmin <= dots.xmax)) return 0;
    FRect d{TruncBound(dots.xmin), TruncBound(dots.ymin), TruncBound(dots.xmax),
            TruncBound(dots.ymax)};
    if (IsWhole(dots.xmax)) ++d.right;
    if (IsWhole(dots.ymax)) ++d.bottom;
    box.Union(d);
    box.Inflate(1);
    out = box;
    return 1;
}

float FZEffectSphereBlock::LargestDotSize() const
{
    return size * (1.0f + std::fabs(sizeJitter) / 2.0f);
}

int FZEffectSphereBlock::GetReachRect(const FZPart& part, FRect& out) const
{
    int w, h;
    part.GetSize(w, h);
    if (w <= 0 || h <= 0) return 0;
    // A cell keeps a dot only where its centre's pixel lies on the canvas, which puts the centre
    // within a pixel of it; no shape reaches farther from its centre than its diameter (a tilted
    // tile, the farthest, half its diagonal), and the rectangle is grown by 1 besides.
    const double largest = static_cast<double>(LargestDotSize());
    const double most = 1e8;
    const int reach =
        static_cast<int>(std::isfinite(largest) ? std::min(std::ceil(largest), most) : most) + 3;
    out = FRect{-reach, -reach, w - 1 + reach, h - 1 + reach};
    return 1;
}

uint64_t FZEffectSphereBlock::WorkBytes(const FZPart& part, long long width, long long height) const
{
    FRect b;
    Grid grid;
    if (!part.GetImage().GetBoundingRect(b) || !GridOver(b, spacing, hexagonal, grid)) return 0;
    const double room = grid.Points() * static_cast<double>(sizeof(FZSphereDot));
    const uint64_t dots = room < 9e18 ? static_cast<uint64_t>(room) : UINT64_MAX;
    if (width > INT_MAX || height > INT_MAX) return UINT64_MAX;
    const int w = static_cast<int>(std::max(width, 0LL));
    const int h = static_cast<int>(std::max(height, 0LL));
    // The blur copies the colours, three bytes a pixel; the clip keeps the coverage, one.
    return AddBytes(AddBytes(dots, GridBytes(w, h, 3)), clipToSource ? GridBytes(w, h, 1) : 0);
}

bool FZEffectSphereBlock::WeighWork(const FZPart& part, long long width, long long height) const
{
    FRect b;
    Grid grid;
    if (!part.GetImage().GetBoundingRect(b) || !GridOver(b, spacing, hexagonal, grid))
        return WorkWithinBound(0, 1.0);
    // Every row of cells is counted, the shorter rows of a hexagonal grid as the longer.
    const double cells = (grid.columns - 1.0) * grid.rows;
    double ns =
        cells * (kCellNs + grid.CellPixels() * (outline ? 2 * kEdgeNsPerPixel : kCellNsPerPixel));
    // A cell of a layout that does not follow the outline builds its dot and measures its
    // coverage whatever it finds there, one that follows it only on the outline: at least the
    // cells within the covered box, bar a cell on every side that the jitter may move off the
    // canvas.
    if (!outline) {
        const float smallest = size * std::max(0.0f, 1.0f - std::fabs(sizeJitter) / 2.0f);
        const double inner =
            std::max(0.0, std::floor((b.right - b.left + 1) / static_cast<double>(grid.dx)) - 2.0) *
            std::max(0.0, std::floor((b.bottom - b.top + 1) / static_cast<double>(grid.dy)) - 2.0);
        ns += inner * FZSphereDot::CoverageNs(kind, smallest);
    }
    const double pixels =
        static_cast<double>(std::max(width, 0LL)) * static_cast<double>(std::max(height, 0LL));
    // Measured, then laid out again to be applied.
    ns = 2.0 * ns + pixels * (kCanvasNsPerPixel + kBlurNsPerPixel);
    return WorkWithinBound(static_cast<uint64_t>(std::min(ns, 9e18)), 1.0);
}

int FZEffectSphereBlock::Apply(FZPart& part)
{
    FZSphereDotList dots;
    const int laid = LayOut(part, &dots, nullptr);
    if (laid != 0) return laid;
    if (dots.GetCount() == 0) return 0;

    int w, h;
    part.GetSize(w, h);
    uchar** rates = part.GetRateRows();
    if (!rates || !part.GetZRows() || !part.GetColorRows()) return -11;
    if (!CountGrid(w, h, 1, kCanvasNsPerPixel)) return kWorkBoundCode;
    std::vector<uchar> before;
    if (clipToSource) {
        try {
            before.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
        } catch (const std::bad_alloc&) {
            return -2;
        }
        for (int y = 0; y < h; ++y)
            std::copy(rates[y], rates[y] + w, before.data() + static_cast<size_t>(y) * w);
    }

    if (!keepSource) part.GetImage().Clear();
    for (int i = 0; i < dots.GetCount(); ++i) {
        dots.GetAt(i).Draw(part, 1);
        if (WorkPastBound()) return kWorkBoundCode;
    }
    if (clipToSource)
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                rates[y][x] = std::min(rates[y][x], before[static_cast<size_t>(y) * w + x]);
    if (!CountGrid(w, h, 1, kBlurNsPerPixel)) return kWorkBoundCode;
    return part.BlurColor(1);
}
