#include "FZEffectMetaball.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "CountedRows.h"
#include "FAllocate.h"
#include "FMetaballField.h"
#include "FRandom.h"
#include "FRect.h"
#include "FZPart.h"
#include "FZRowWork.h"
#include "RenderRows.h"
#include "SysApi.h"
#include "WorkCount.h"
#include "WorkMemory.h"

namespace {

// What the loops of the effect cost, in nanoseconds of one processor, measured with
// bench/ExtremeRequestBench. A grid point of the ball layout samples the square of the spacing
// around it: a pixel of that square.
constexpr double kLayoutNsPerPixel = 22.0;
// A grid point besides its square: the colour sample and the ball kept.
constexpr double kLayoutNsPerPoint = 70.0;
// A pixel of the canvas: its balls gathered from its tile and the pixel written; and tested for
// an edge for the smoothed outline.
constexpr double kGatherNsPerPixel = 4.0;
constexpr double kEdgeTestNsPerPixel = 6.0;
// One ball listed at a sample: its reach tested and its field summed at the steps of the walk
// down to the surface, a few nanoseconds and a little more for a longer walk; and its colour
// weighed (a power of the field) when the colours are mixed.
constexpr double kSampleNsPerListing = 6.0;
constexpr double kSampleNsPerListingStep = 0.35;
constexpr double kColourNsPerListing = 12.0;

inline float Clamp01(float v)
{
    // NaN ends at 0 too.
    return v >= 0.0f ? (v <= 1.0f ? v : 1.0f) : 0.0f;
}

inline float AtLeastOne(float v) { return v >= 1.0f ? v : 1.0f; }

// Truncation toward zero of a bound that may lie far outside any canvas.
inline int TruncClamped(float v)
{
    return static_cast<int>(std::clamp(static_cast<double>(v), -1e9, 1e9));
}

// The right (or bottom) pixel of a ball box ending at v: a box ending on a whole number reaches
// into the pixel that starts there.
inline int LastPixel(float v)
{
    const int t = TruncClamped(v);
    return static_cast<double>(v) == std::trunc(static_cast<double>(v)) && std::fabs(v) < 1e9f
               ? t + 1
               : t;
}

// The most tiles (FMetaballField::kTile a side) a ball of radius r is listed in, wherever it lies:
// its disc's rows and columns reach at most 2r + 1 pixels, which meet at most that many pixels'
// worth of tiles and one more.
double TilesOfBall(double r)
{
    const double side = std::floor((2.0 * r + 1.0) / FMetaballField::kTile) + 2.0;
    return side * side;
}

// What the field holds for balls with listings tile listings on a canvas of width x height, as
// ListByTiles takes it (a listing's ball and its spans, a tile's start, last ball, entry and
// next entry) with the balls themselves and the row listings Apply keeps.
uint64_t FieldBytes(double balls, double listings, long long width, long long height)
{
    const double w = static_cast<double>(std::max(width, 0LL));
    const double h = static_cast<double>(std::max(height, 0LL));
    const double tile = FMetaballField::kTile;
    const double tiles = std::ceil(w / tile) * std::ceil(h / tile);
    // No ball is listed in more tiles than the canvas has.
    listings = std::min(listings, balls * tiles);
    const double bytes = balls * sizeof(FMetaball) +
                         listings * (sizeof(int) + 2.0 * FMetaballField::kTile) +
                         tiles * (3.0 * sizeof(size_t) + sizeof(int)) + h * sizeof(uint64_t);
    return bytes < 9e18 ? static_cast<uint64_t>(bytes) : UINT64_MAX;
}

}  // namespace

FZEffectMetaball::FZEffectMetaball()
    : size(6.0f),
      spacing(6.0f),
      hexagonal(0),
      sizeJitter(0.0f),
      positionJitter(0.0f),
      smoothOutline(1),
      fusion(0.5f),
      colorMix(0.5f),
      colorSampleSize(2.0f),
      seed(20020222),
      influenceRadius(15.0f)
{
}

void FZEffectMetaball::Set(float newSize, float newSpacing, int newHexagonal, float newSizeJitter,
                           float newPositionJitter)
{
    size = AtLeastOne(newSize);
    spacing = AtLeastOne(newSpacing);
    hexagonal = newHexagonal;
    sizeJitter = Clamp01(newSizeJitter);
    positionJitter = Clamp01(newPositionJitter);
    UpdateInfluenceRadius();
}

void FZEffectMetaball::SetFusion(float value)
{
    fusion = Clamp01(value);
    UpdateInfluenceRadius();
}

void FZEffectMetaball::SetColorMix(float value) { colorMix = Clamp01(value); }

void FZEffectMetaball::UpdateInfluenceRadius() { influenceRadius = (fusion * 4.0f + 0.5f) * size; }

bool FZEffectMetaball::HasValidSettings() const
{
    // The fields are public; values the setters would never store could divide by zero.
    return size >= 1.0f && spacing >= 1.0f && std::isfinite(size) && std::isfinite(spacing) &&
           fusion >= 0.0f && fusion <= 1.0f && sizeJitter >= 0.0f && sizeJitter <= 1.0f &&
           positionJitter >= 0.0f && positionJitter <= 1.0f && colorMix >= 0.0f &&
           colorMix <= 1.0f && influenceRadius > 0.0f && std::isfinite(influenceRadius) &&
           colorSampleSize > 0.0f && std::isfinite(colorSampleSize);
}

int FZEffectMetaball::SampleBalls(const FZPart& part, FMetaballField& field, float& minX,
                                  float& minY, float& maxX, float& maxY, int boundsOnly)
{
    minX = minY = 1e10f;
    maxX = maxY = -1e10f;
    laidBalls = laidListings = 0.0;
    FRect box;
    if (!part.GetImage().GetBoundingRect(box)) return 0;
    if (!HasValidSettings()) return 0;

    const float cx = static_cast<float>(box.left + (box.right + 1)) * 0.5f;
    const float cy = static_cast<float>(box.top + (box.bottom + 1)) * 0.5f;
    FRandom random(seed);

    const float rowPitch = hexagonal ? static_cast<float>(std::sqrt(3.0) * 0.5 * spacing) : spacing;
    const float stepX = std::max(0.5f, spacing);
    const float stepY = std::max(0.5f, rowPitch);

    // The grid is anchored on the box centre and reaches half a pitch past the box.
    int kx = 0, ky = 0;
    while (!(cx - static_cast<float>(kx) * stepX < static_cast<float>(box.left) - stepX * 0.5f))
        ++kx;
    while (!(cy - static_cast<float>(ky) * stepY < static_cast<float>(box.top) - stepY * 0.5f))
        ++ky;
    const float x0 = cx - static_cast<float>(kx) * stepX;
    const float y0 = cy - static_cast<float>(ky) * stepY;
    const float xEnd = static_cast<float>(box.right + 1) + stepX * 0.5f;
    const float yEnd = static_cast<float>(box.bottom + 1) + stepY * 0.5f;

    if (!boundsOnly) {
        // One growth of the ball list to the number of grid points.
        const double columns = std::floor((xEnd - x0) / stepX) + 2.0;
        const double rows = std::floor((yEnd - y0) / stepY) + 1.0;
        const double points = columns * rows;
        if (!FitsWorkMemoryEstimate(points * sizeof(FMetaball))) return 0;
        if (field.GetBalls().Reserve(static_cast<int>(points)) != 0) return 0;
    }

    uchar** colors = part.GetColorRows();
    // Each point samples the square of the spacing around it: a row of points goes over a band
    // of the box as high as the spacing, counted before it is sampled.
    const double square = static_cast<double>(spacing) * static_cast<double>(spacing);
    for (int row = 0;; ++row) {
        const float y = y0 + static_cast<float>(row) * stepY;
        if (!(y <= yEnd)) break;
        const float xStart = (hexagonal && (row & 1)) ? x0 - stepX * 0.5f : x0;
        const double points = std::floor((xEnd - xStart) / stepX) + 1.0;
        if (!CountWork(static_cast<uint64_t>(points * square), kLayoutNsPerPixel) ||
            !CountWork(static_cast<uint64_t>(points), kLayoutNsPerPoint))
            return kWorkBoundCode;
        for (int col = 0;; ++col) {
            const float x = xStart + static_cast<float>(col) * stepX;
            if (!(x <= xEnd)) break;
            uchar rate;
            float h, gx, gy;
            uchar rgb[3];
            part.SampleSquare(x, y, spacing, rate, h, rgb, gx, gy);
            const float density = static_cast<float>(rate / 255.0);
            if (density < 0.5f) continue;

            float radius = std::sqrt(density) * influenceRadius;
            if (sizeJitter != 0.0f)
                radius *= random.GetFloat(1.0f - sizeJitter * 0.5f, 1.0f + sizeJitter * 0.5f);
            float bx = gx, by = gy;
            if (positionJitter > 0.0f) {
                bx += random.GetFloat(-0.5f, 0.5f) * stepX * positionJitter;
                by += random.GetFloat(-0.5f, 0.5f) * stepY * positionJitter;
            }
            minX = std::min(minX, bx - radius);
            maxX = std::max(maxX, bx + radius);
            minY = std::min(minY, by - radius);
            maxY = std::max(maxY, by + radius);
            laidBalls += 1.0;
            laidListings += TilesOfBall(radius);
            if (boundsOnly) continue;

            uchar colorRate;
            float unusedZ, ux, uy;
            uchar color[3];
            part.SampleSquare(bx, by, colorSampleSize, colorRate, unusedZ, color, ux, uy);
            if (colorRate == 0) {
                int px, py;
                if (colors && part.FindNearestCovered(bx, by, spacing, px, py)) {
                    const uchar* c = colors[py] + 3 * px;
                    color[0] = c[0];
                    color[1] = c[1];
                    color[2] = c[2];
                } else {
                    color[0] = color[1] = color[2] = 255;
                }
            }
            FMetaball ball;
            ball.Set(bx, by, h, radius, static_cast<float>(color[0] / 255.0),
                     static_cast<float>(color[1] / 255.0), static_cast<float>(color[2] / 255.0));
            field.AddBall(ball);
        }
    }
    return minX < maxX && minY < maxY ? 1 : 0;
}

int FZEffectMetaball::GetAffectedRect(FZPart& part, FRect& out)
{
    FRect box;
    if (!part.GetImage().GetBoundingRect(box)) return 0;
    seed = static_cast<int32_t>(GetRandomTickSeed());
    measured = false;
    FMetaballField field;
    float minX, minY, maxX, maxY;
    if (SampleBalls(part, field, minX, minY, maxX, maxY, 1) != 1) return 0;
    measured = true;
    measuredSeed = seed;
    measuredBalls = laidBalls;
    measuredListings = laidListings;
    const FRect balls{TruncClamped(minX), TruncClamped(minY), LastPixel(maxX), LastPixel(maxY)};
    box.Union(balls);
    box.Inflate(2);
    out = box;
    return 1;
}

int FZEffectMetaball::Apply(FZPart& part)
{
    int w, h;
    part.GetSize(w, h);
    if (w <= 0 || h <= 0 || !part.GetRateRows() || !part.GetZRows()) return -11;
    if (!HasValidSettings()) return -4;

    FMetaballField field;
    const int canvas = field.SetCanvas(w, h);
    if (canvas != 0) return canvas;
    // The balls are kept first and listed by tiles only once the lists are known to fit.
    field.SetDeferredRegistration(1);
    float minX, minY, maxX, maxY;
    if (SampleBalls(part, field, minX, minY, maxX, maxY, 0) == kWorkBoundCode)
        return kWorkBoundCode;
    if (field.GetBalls().GetCount() == 0) return -2;
    // What the lists take, weighed from the balls before the first is listed (the listing, long
    // for large balls, weighs the exact figure again once it has counted them).
    if (!FitsWorkMemory(FieldBytes(laidBalls, laidListings, w, h))) return -2;
    std::vector<uint64_t> listed;
    if (!AllocateTable(listed, static_cast<size_t>(h))) return MemoryOrBoundCode();
    const int listedOk = field.ListByTiles(listed.data());
    if (listedOk != 0) return listedOk;

    const float unit = (influenceRadius - size * 0.5f) / influenceRadius;
    field.SetThreshold(unit * unit);
    const int colorOn = part.GetColorBind() == 1 && part.GetColorRows() ? 1 : 0;
    field.SetColorOn(colorOn);
    field.SetColorMix(colorMix);

    // A sample sums the fields of the balls listed at its pixel once for every step of its walk
    // down from the top of the highest ball to the surface, and weighs their colours once more;
    // a pixel besides gathers its balls from its tile.
    const double stepNs = kSampleNsPerListing + SampleSteps() * kSampleNsPerListingStep +
                          (colorOn ? (colorMix == 0.0f ? 0.25 : 1.0) * kColourNsPerListing : 0.0);
    const int threads = FZRowWork::SharingThreads(static_cast<long long>(w) * h);
    // The samples' whole work is known now: a part past the bound is refused
    // at once.
    uint64_t total = GridBytes(w, h, 1);
    for (uint64_t n : listed)
        total = AddBytes(total, static_cast<uint64_t>(static_cast<double>(n) * stepNs /
                                                      kGatherNsPerPixel));
    if (!WorkWithinBound(total, kGatherNsPerPixel / threads)) return kWorkBoundCode;

    part.ClearAll();
    uchar** rates = part.GetRateRows();
    float** heights = part.GetZRows();
    uchar** colors = part.GetColorRows();
    auto write = [&](const FMetaballCell& cell, int col, int row, int n) {
        float z = 0.0f, coverage = 0.0f, r = 0.0f, g = 0.0f, b = 0.0f;
        if (!field.SampleCell(cell, col, row, n, z, coverage, r, g, b)) return;
        rates[row][col] = static_cast<uchar>(coverage * 255.0f);
        heights[row][col] = z;
        if (colorOn) {
            uchar* c = colors[row] + 3 * col;
            c[0] = static_cast<uchar>(r * 255.0f);
            c[1] = static_cast<uchar>(g * 255.0f);
            c[2] = static_cast<uchar>(b * 255.0f);
        }
    };
    // The rows side by side, in bands that take the threads about a band's time, each counted
    // before it is sampled: the balls listed at its pixels.
    const double bandNs = kCountedBandNs * threads;
    for (int y0 = 0; y0 < h;) {
        double ns = 0.0;
        int y1 = y0;
        for (;; ++y1) {
            ns += static_cast<double>(listed[static_cast<size_t>(y1)]) * stepNs +
                  static_cast<double>(w) * kGatherNsPerPixel;
            if (y1 == h - 1 || ns >= bandNs) break;
        }
        if (!CountSharedWork(static_cast<uint64_t>(ns), 1.0, threads)) return kWorkBoundCode;
        // A row of a few large balls holds a band's time alone: the runs of a tile's width are
        // shared out, not the rows.
        const int runs = (w + FMetaballField::kTile - 1) / FMetaballField::kTile;
        const int64_t items = static_cast<int64_t>(y1 - y0 + 1) * runs;
        const int team = RenderThreadsFor(static_cast<long long>(std::min(ns, 1e15)));
        // The band is counted before it is sampled, and a row of many large balls can be seconds
        // of it: once the program's turn between the runs has stopped the work, the runs that
        // remain are left.
        ForEachIndex(0, items - 1, 4, team, [&](int64_t item, int) {
            if (WorkPastBound()) return;
            thread_local std::vector<int> scratch;
            FMetaballCell cells[FMetaballField::kTile];
            const int row = y0 + static_cast<int>(item / runs);
            const int col = static_cast<int>(item % runs) * FMetaballField::kTile;
            const int n = field.GatherCells(col, row, scratch, cells);
            for (int i = 0; i < n; ++i) write(cells[i], col + i, row, 1);
        });
        if (WorkPastBound()) return kWorkBoundCode;
        y0 = y1 + 1;
    }
    if (smoothOutline) {
        // An edge pixel takes 3 x 3 samples; which pixels are edges shows only as the pass goes,
        // each changing its neighbours' outline, so each is counted just before it is sampled.
        const FZImage& image = part.GetImage();
        FWorkTally edges(stepNs);
        std::vector<int> scratch;
        FMetaballCell cell;
        for (int row = 0; row < h; ++row) {
            if (!CountWork(static_cast<uint64_t>(w), kEdgeTestNsPerPixel)) return kWorkBoundCode;
            for (int col = 0; col < w; ++col)
                if (image.IsEdge(col, row)) {
                    field.GatherCell(col, row, scratch, cell);
                    if (!edges.Add(9 * static_cast<uint64_t>(cell.GetCount()))) return kWorkBoundCode;
                    write(cell, col, row, 3);
                }
        }
        if (!edges.Flush()) return kWorkBoundCode;
    }
    return 0;
}

uint64_t FZEffectMetaball::WorkBytes(const FZPart& part, long long width, long long height) const
{
    if (measured && measuredSeed == seed)
        return FieldBytes(measuredBalls, measuredListings, width, height);
    FRect box;
    if (!HasValidSettings() || !part.GetImage().GetBoundingRect(box)) return 0;
    // Unmeasured: every point of the grid over the box (half a pitch beyond it, a column more)
    // holds a ball of the largest radius.
    const double pitchY = hexagonal ? std::sqrt(3.0) * 0.5 * spacing : spacing;
    const double stepX = std::max(0.5, static_cast<double>(spacing));
    const double stepY = std::max(0.5, pitchY);
    const double points = (std::floor((box.right - box.left + 1) / stepX) + 3.0) *
                          (std::floor((box.bottom - box.top + 1) / stepY) + 2.0);
    const double largest = static_cast<double>(influenceRadius) * (1.0 + sizeJitter * 0.5);
    return FieldBytes(points, points * TilesOfBall(largest), width, height);
}

double FZEffectMetaball::SampleSteps() const
{
    // The walk starts at the top of the highest ball over the sample and steps down a unit at a
    // time to the surface, which lies about the influence radius less half the size below it; a
    // run of more than 32 steps above every centre is searched by halving instead.
    return std::min(static_cast<double>(influenceRadius), 34.0);
}
