#include "FZEffectSphereBlock.h"

#include <algorithm>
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
    return LayOut(part, out) == 0;
}

int FZEffectSphereBlock::LayOut(FZPart& part, FZSphereDotList& out)
{
    out.Clear();
    FRect b;
    if (!part.GetImage().GetBoundingRect(b)) return -11;
    FRandom random(seed);

    const float dx = std::max(0.5f, spacing);
    const float dy = std::max(0.5f, hexagonal ? spacing * std::sqrt(3.0f) * 0.5f : spacing);
    if (!std::isfinite(dx) || !std::isfinite(dy)) return -2;
    const float cx = static_cast<float>(b.left + b.right + 1) / 2.0f;
    const float cy = static_cast<float>(b.top + b.bottom + 1) / 2.0f;
    int kx = 0, ky = 0;
    while (!(cx - static_cast<float>(kx) * dx < static_cast<float>(b.left) - dx / 2.0f)) ++kx;
    while (!(cy - static_cast<float>(ky) * dy < static_cast<float>(b.top) - dy / 2.0f)) ++ky;
    const float xs = cx - static_cast<float>(kx) * dx;
    const float ys = cy - static_cast<float>(ky) * dy;
    const float xEnd = static_cast<float>(b.right + 1) + dx / 2.0f;
    const float yEnd = static_cast<float>(b.bottom + 1) + dy / 2.0f;

    // At most one dot per grid point, each owning its shape: count the bytes in 64 bits and make
    // room once, so that a fine grid on a large part fails with a status instead of exhausting
    // the machine.
    const double columns = std::floor((xEnd - xs) / dx) + 2.0;
    const double rows = std::floor((yEnd - ys) / dy) + 1.0;
    const double points = columns * rows;
    if (!FitsWorkMemoryEstimate(points * sizeof(FZSphereDot)) || points > 1e9) return -2;
    if (out.Reserve(static_cast<int>(points)) != 0) return -2;

    addFailed = 0;
    // A cell looks at its pixels for the outline, twice, or for the covered pixel nearest its
    // centre when that is not covered; each row of cells is counted before it is laid out (the
    // dots count their own coverage).
    const double cellPixels = (std::ceil(dx) + 1.0) * (std::ceil(dy) + 1.0);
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
            ProcessCell(part, out, x, y, dx, dy, dotSize);
            if (addFailed) return -2;
            if (WorkPastBound()) return kWorkBoundCode;
        }
    }
    return 0;
}

void FZEffectSphereBlock::ProcessCell(FZPart& part, FZSphereDotList& out, float x, float y,
                                      float cellWidth, float cellHeight, float dotSize)
{
    int w, h;
    part.GetSize(w, h);
    const FZImage& image = part.GetImage();
    uchar** rates = part.GetRateRows();
    float** heights = part.GetZRows();
    if (!rates || !heights) return;
    int c0, c1, r0, r1;
    if (!CellSpan(x, cellWidth / 2.0f, w, c0, c1) || !CellSpan(y, cellHeight / 2.0f, h, r0, r1))
        return;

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
        if (n == 0) return;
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
    if (px < 0 || py < 0 || px >= w || py >= h) return;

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
    FZSphereDot dot;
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
    if (!dot.HasShape()) return;

    bool accepted = true;
    if (!outline) {
        const float c = dot.GetCoverage(part);
        if (!autoSize)
            accepted = c >= minCoverage;
        else
            accepted = c > 0.95f || (c > 0.05f && dot.FitToCoverage(part, 1));
    }
    if (accepted && out.Add(dot) != 0) addFailed = 1;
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
    FZSphereDotList dots;
    if (LayOut(part, dots) != 0 || dots.GetCount() == 0) return 0;
    float xmin, ymin, xmax, ymax;
    if (!BoundsOfDots(dots, xmin, ymin, xmax, ymax)) return 0;
    FRect d{TruncBound(xmin), TruncBound(ymin), TruncBound(xmax), TruncBound(ymax)};
    if (IsWhole(xmax)) ++d.right;
    if (IsWhole(ymax)) ++d.bottom;
    box.Union(d);
    box.Inflate(1);
    out = box;
    return 1;
}

int FZEffectSphereBlock::Apply(FZPart& part)
{
    FZSphereDotList dots;
    const int laid = LayOut(part, dots);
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
