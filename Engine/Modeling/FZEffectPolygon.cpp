#include "FZEffectPolygon.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "AreaResample.h"
#include "FAllocate.h"
#include "FRandom.h"
#include "FRect.h"
#include "FStopwatch.h"
#include "FZLineBands.h"
#include "FZPart.h"
#include "FZRowWork.h"
#include "RenderRows.h"
#include "WorkBudget.h"
#include "WorkMemory.h"

namespace {
// What the loops of the effect cost, in nanoseconds of one processor, measured with
// bench/ExtremeRequestBench: a pixel of the part's canvas thresholded and coloured (the copy
// kept aside, the crops and the growths count themselves), a pixel of a band of the enlarged
// drawing cleared and reduced, a pixel of a facet's box on it, and a facet besides its pixels.
constexpr double kCanvasNsPerPixel = 2.0;
constexpr double kWorkNsPerPixel = 4.0;
constexpr double kFacetNsPerPixel = 4.4;
constexpr double kFacetNs = 900.0;
}  // namespace

namespace {

unsigned int PackRgb(const uchar rgb[3])
{
    return static_cast<unsigned int>(rgb[0]) | (static_cast<unsigned int>(rgb[1]) << 8) |
           (static_cast<unsigned int>(rgb[2]) << 16);
}


// What the effect changes of a part, set aside at the start: the part goes on with copies of its
// image and colours, and a failure puts the originals back (its shading with them).
class KeptPixels {
public:
    // 0, or -2 or kWorkBoundCode when the copies cannot be had (the part is as it was).
    int Keep(FZPart& part)
    {
        const int copied = kept.Copy(part);
        if (copied != 0) return copied;
        target = &part;
        Trade();
        colorBind = part.GetColorBind();
        part.GetContentRect(content);
        return 0;
    }
    // Puts the part back as it was when kept.
    void Restore()
    {
        if (!target) return;
        Trade();
        target->SetColorBind(colorBind);
        target->SetContentRect(content);
        target = nullptr;
    }

private:
    void Trade()
    {
        target->image.Swap(kept.image);
        std::swap(target->colorRows, kept.colorRows);
        std::swap(target->colorData, kept.colorData);
        std::swap(target->shadedImage, kept.shadedImage);
        std::swap(target->highlightRows, kept.highlightRows);
        std::swap(target->highlightData, kept.highlightData);
    }

    FZPart kept;
    FZPart* target = nullptr;
    int colorBind = 0;
    FRect content{0, 0, -1, -1};
};

}  // namespace

FZEffectPolygon::FZEffectPolygon() = default;
FZEffectPolygon::~FZEffectPolygon() = default;

void FZEffectPolygon::SetRefinePasses(int value)
{
    refinePasses = value < 0 ? 0 : (value > 10 ? 10 : value);
}

void FZEffectPolygon::SetEdgeLine(float width, const uchar rgb[3])
{
    edgeWidth = width;
    for (int c = 0; c < 3; ++c) edgeColor[c] = rgb[c];
}

void FZEffectPolygon::GetStageTimes(float& create, float& transform, float& paint) const
{
    create = createSeconds;
    transform = transformSeconds;
    paint = paintSeconds;
}

void FZEffectPolygon::GetGrownSize(const FZPart& part, long long& w, long long& h) const
{
    // The canvas is fitted to the content first, then grown by the grid's pitch on every side.
    FRect content{0, 0, part.GetWidth() - 1, part.GetHeight() - 1};
    FRect covered;
    if (part.GetImage().GetBoundingRect(covered)) content = covered;
    const long long grown = 2 * static_cast<long long>(std::max(gridSize, 0));
    w = static_cast<long long>(content.right) - content.left + 1 + grown;
    h = static_cast<long long>(content.bottom) - content.top + 1 + grown;
}

int FZEffectPolygon::Apply(FZPart& part, int& left, int& right, int& top, int& bottom)
{
    left = right = top = bottom = 0;
    // A pitch of 0 or less would lay grid rows forever: refuse before anything changes.
    if (gridSize < 1) return -4;
    FRandom random;
    int left0, top0, w0, h0;
    part.GetPos(left0, top0);
    part.GetSize(w0, h0);
    // The outputs follow the canvas changes.
    auto report = [&]() {
        int left1, top1, w1, h1;
        part.GetPos(left1, top1);
        part.GetSize(w1, h1);
        left = left0 - left1;
        right = (left1 + w1) - (left0 + w0);
        top = top0 - top1;
        bottom = (top1 + h1) - (top0 + h0);
    };

    {
        const int64_t grown =
            (int64_t(w0) + 2 * int64_t(gridSize)) * (int64_t(h0) + 2 * int64_t(gridSize));
        if (!CountWork(static_cast<uint64_t>(grown), kCanvasNsPerPixel)) return kWorkBoundCode;
    }
    KeptPixels before;
    const int kept = before.Keep(part);
    if (kept != 0) return kept;
    const int rc = Rebuild(part, report);
    if (rc != 0) {
        before.Restore();
        left = right = top = bottom = 0;
    }
    return rc;
}

int FZEffectPolygon::Rebuild(FZPart& part, const std::function<void()>& report)
{
    FStopwatch watch;
    part.GetImage().ThresholdRate(0.5f);
    int rc = part.FitCanvas(0);
    report();
    if (rc != 0) return rc;
    rc = part.ResizeCanvas(gridSize, gridSize, gridSize, gridSize);
    report();
    if (rc != 0) return rc;
    if (part.GetColorBind() == 0) part.FillColorFromAttribute();
    part.SetColorBind(1);

    watch.Start();
    // The grid alone keeps only the coverage that its corners reach: the strokes of a text
    // thinner than the pitch fell between them and the letters were lost but for a few
    // fragments. Where the mesh would keep less than nearly all of the part, the outline is
    // subdivided further, as the refining passes do.
    int passes = 0;
    rc = mesh.BuildKeepingCoverage(part, gridSize, refinePasses, kKeptShare, passes);
    if (rc != 0) return rc;
    createSeconds = watch.GetSeconds();

    watch.Start();
    if (deform != 0) {
        rc = mesh.Relax(part, relaxIterations);
        if (rc != 0) return rc;
    }
    transformSeconds = watch.GetSeconds();

    watch.Start();
    rc = Render(part);
    paintSeconds = watch.GetSeconds();
    if (rc != 0) return rc;

    rc = part.FitCanvas(0);
    report();
    if (rc != 0) return rc;
    rc = part.ResizeCanvas(2, 2, 2, 2);
    report();
    return rc;
}

namespace {

// The part's resampling by 1 / factor (scale, heights and offsets as the render gives them) for
// one row: the whole surface's pixels under the row's pixel boxes, weighed by coverage.
struct Reduction {
    float f = 1.0f, half = 0.5f, zScale = 1.0f, fsw = 0.0f, fsh = 0.0f;
    int sw = 0, sh = 0;
    std::vector<float> colLow, colHigh;
    std::vector<int> colFirst, colLast;

    // The rows of the whole surface under row y: false when none.
    bool Rows(int y, float& ylo, float& yhi, int& first, int& last) const
    {
        const float t = (static_cast<float>(y + 0.5) - 0.0f) * f;
        ylo = std::max(0.0f, t - half);
        yhi = std::min(fsh, t + half);
        if (!(ylo < yhi)) return false;
        first = static_cast<int>(ylo);
        last = static_cast<int>(yhi);
        if (static_cast<float>(last) == yhi) --last;
        last = std::min(last, sh - 1);
        return true;
    }
};

// A band's rows of the part made from the band of the surface, which holds its rows top on.
void ReduceRows(const Reduction& r, const FZPart& band, int top, int first, int last, FZPart& part)
{
    int w, h;
    part.GetSize(w, h);
    uchar** rates = band.GetRateRows();
    float** heights = band.GetZRows();
    uchar** colours = band.GetColorRows();
    for (int y = first; y <= last; ++y) {
        uchar* outRates = part.GetRateRows()[y];
        float* outZ = part.GetZRows()[y];
        uchar* outColours = part.GetColorRows()[y];
        std::memset(outRates, 0, static_cast<size_t>(w));
        std::fill(outZ, outZ + w, 0.0f);
        std::memset(outColours, 0, 3u * static_cast<size_t>(w));
        float ylo, yhi;
        int rowFirst, rowLast;
        if (!r.Rows(y, ylo, yhi, rowFirst, rowLast)) continue;
        for (int x = 0; x < w; ++x) {
            if (r.colLast[x] < r.colFirst[x]) continue;
            const float xlo = r.colLow[x], xhi = r.colHigh[x];
            resampling::AreaPixel(rates, heights, colours, top, rowFirst, rowLast, r.colFirst[x],
                                  r.colLast[x], xlo, xhi, ylo, yhi, 1.0f, r.zScale, outRates[x],
                                  outZ[x], outColours + 3 * x);
        }
    }
}

// The bytes of the finer surface a band holds at most, and a pixel of it (coverage, height,
// normal and colour) with the edge lines' rasters beside it.
constexpr uint64_t kBandBytes = uint64_t(24) << 20;
constexpr uint64_t kBandBytesPerPixel = 1 + 4 + 6 + 3;

// The part's rows a band of the finer drawing takes, over a surface surfaceW wide at s times the
// part's rows of h: the surface's rows under them no more than kBandBytes (at least one row of
// the part), and no more than mostBandRows where that is set. The drawing lays its bands by it,
// and the weighing counts them by it.
int BandPartRows(int64_t surfaceW, int h, int s, int mostBandRows)
{
    const uint64_t surfaceRowBytes =
        GridBytes(static_cast<int>(std::min<int64_t>(surfaceW, INT32_MAX)), 1, kBandBytesPerPixel);
    const int mostSurfaceRows = static_cast<int>(std::max<uint64_t>(
        static_cast<uint64_t>(s), kBandBytes / std::max<uint64_t>(surfaceRowBytes, 1)));
    return std::max(
        1, std::min(mostBandRows > 0 ? mostBandRows : h, std::max(1, mostSurfaceRows / s - 1)));
}

}  // namespace

uint64_t FZEffectPolygon::WorkBytes(const FZPart& part) const
{
    long long w = 0, h = 0;
    GetGrownSize(part, w, h);
    if (w > INT_MAX || h > INT_MAX) return UINT64_MAX;
    const int gw = static_cast<int>(std::max(w, 0LL)), gh = static_cast<int>(std::max(h, 0LL));
    const double mesh = FZPolygonMesh::EstimateBytes(gw, gh, gridSize, refinePasses);
    // The finer drawing: each thread's band of the surface, at most kBandBytes of it and the
    // rows a part's row reaches, with the edge lines' rasters beside it.
    const double s = std::max(superSample, 1);
    const double surfaceW = gw * s, surface = surfaceW * (gh * s);
    const double band =
        std::min(surface, kBandBytes / double(kBandBytesPerPixel) + 2.0 * s * surfaceW);
    // As many bands as the drawing lays (a band a few rows short of the whole makes two), each
    // on a thread of its own up to the team.
    const int partRows =
        BandPartRows(static_cast<int64_t>(surfaceW), gh, static_cast<int>(s), mostBandRows);
    const double bands = gh > 0 ? std::ceil(double(gh) / partRows) : 0.0;
    const double team = std::min(
        bands,
        double(std::max(1, RenderThreadsFor(static_cast<long long>(std::min(surface, 9e18))))));
    const double drawing =
        team * band * double(kBandBytesPerPixel + (edgeMode == 1 ? FZLineBands::WorkBytes(1) : 0));
    const double bytes = mesh + drawing;
    if (!(bytes < 1.8e19)) return UINT64_MAX;
    return AddBytes(AddBytes(CanvasBytes(gw, gh), PartCopyBytes(part)),
                    static_cast<uint64_t>(bytes));
}

int FZEffectPolygon::Render(FZPart& part)
{
    const int s = superSample;
    if (s < 1) return -4;
    mesh.MarkDrawable(part);
    int w, h;
    part.GetSize(w, h);
    if (w <= 0 || h <= 0 || !part.GetRateRows() || !part.GetColorRows()) return -11;
    const int64_t surfaceW64 = int64_t(w) * s, surfaceH64 = int64_t(h) * s;
    if (surfaceW64 > INT32_MAX / 3 || surfaceH64 > INT32_MAX) return -2;
    const int surfaceW = static_cast<int>(surfaceW64), surfaceH = static_cast<int>(surfaceH64);

    // The part is made from the surface a band of rows at a time: how the resampling by 1 / s
    // finds each row's and column's pixels of the surface.
    Reduction r;
    {
        const float scale = 1.0f / static_cast<float>(s);
        r.f = static_cast<float>(1.0 / scale);
        r.half = r.f * 0.5f;
        r.zScale = scale;
        r.fsw = static_cast<float>(surfaceW);
        r.fsh = static_cast<float>(surfaceH);
        r.sw = surfaceW;
        r.sh = surfaceH;
        if (!AllocateTable(r.colLow, static_cast<size_t>(w)) ||
            !AllocateTable(r.colHigh, static_cast<size_t>(w)) ||
            !AllocateTable(r.colFirst, static_cast<size_t>(w)) ||
            !AllocateTable(r.colLast, static_cast<size_t>(w)))
            return -2;
        for (int x = 0; x < w; ++x) {
            const float t = (static_cast<float>(x + 0.5) - 0.0f) * r.f;
            const float lo = std::max(0.0f, t - r.half), hi = std::min(r.fsw, t + r.half);
            r.colLow[x] = lo;
            r.colHigh[x] = hi;
            if (!(lo < hi)) {
                r.colFirst[x] = 0;
                r.colLast[x] = -1;
                continue;
            }
            r.colFirst[x] = static_cast<int>(lo);
            int last = static_cast<int>(hi);
            if (static_cast<float>(last) == hi) --last;
            r.colLast[x] = std::min(last, surfaceW - 1);
        }
    }

    // The facets on the surface, in order, and the rows each reaches; the edges as lines.
    struct Facet {
        FPoint3D v[3];
        unsigned int rgb;
        int row0, row1;
    };
    std::vector<Facet> facets;
    struct Line {
        float x, y, dx, dy, length, radius;
        int row0, row1;
    };
    std::vector<Line> lines;
    double facetNs = 0.0;
    {
        size_t alive = 0;
        for (int i = 0; i < mesh.GetTriangleCount(); ++i) {
            FZMeshTriangle t;
            mesh.GetTriangle(t, i);
            alive += t.alive ? 1 : 0;
        }
        if (!AllocateTable(facets, alive)) return MemoryOrBoundCode();
        if (edgeMode == 1 && !AllocateTable(lines, static_cast<size_t>(mesh.GetEdgeCount())))
            return MemoryOrBoundCode();
    }
    if (!CountWork(static_cast<uint64_t>(mesh.GetTriangleCount()) + lines.size(), 20.0))
        return kWorkBoundCode;
    {
        size_t k = 0;
        for (int i = 0; i < mesh.GetTriangleCount(); ++i) {
            FZMeshTriangle t;
            mesh.GetTriangle(t, i);
            if (!t.alive) continue;
            Facet& f = facets[k++];
            uchar rgb[3];
            mesh.GetTrianglePoints(i, rgb, f.v[0], f.v[1], f.v[2]);
            for (FPoint3D& p : f.v) p.Set(p.x * s, p.y * s, p.z * s);
            f.rgb = PackRgb(rgb);
            const double left = std::min({f.v[0].x, f.v[1].x, f.v[2].x});
            const double right = std::max({f.v[0].x, f.v[1].x, f.v[2].x});
            const double top = std::min({f.v[0].y, f.v[1].y, f.v[2].y});
            const double bottom = std::max({f.v[0].y, f.v[1].y, f.v[2].y});
            facetNs += kFacetNs + static_cast<double>(BoxPixels(surfaceW, surfaceH, left, top,
                                                                right, bottom)) *
                                      kFacetNsPerPixel;
            // The rows its walk can draw, with a row to spare either side; none when it lies
            // off the surface or is not a number.
            f.row0 = static_cast<int>(std::clamp(std::floor(top) - 1.0, 0.0, double(surfaceH)));
            f.row1 = static_cast<int>(std::clamp(std::ceil(bottom) + 1.0, -1.0, double(surfaceH - 1)));
            if (!(top <= bottom)) f.row0 = 1, f.row1 = 0;
        }
        // Each edge is a row of soft discs 0.2 pixel apart, twice as wide along the outline.
        for (size_t i = 0; i < lines.size(); ++i) {
            FZMeshEdge e;
            mesh.GetEdge(e, static_cast<int>(i));
            float ex[2], ey[2], ez[2];
            mesh.GetEdgeEnds(static_cast<int>(i), ex, ey, ez);
            Line& l = lines[i];
            l.x = ex[0] * s;
            l.y = ey[0] * s;
            l.dx = ex[1] * s - l.x;
            l.dy = ey[1] * s - l.y;
            l.length = std::sqrt(l.dx * l.dx + l.dy * l.dy);
            l.radius = edgeWidth * 0.5f * s;
            if (e.useCount == 1) l.radius *= 2;
            // The rows its discs' samples can reach, with a row to spare either side.
            const double reach = static_cast<double>(l.radius) + 2.0;
            const double top = std::min<double>(l.y, static_cast<double>(l.y) + l.dy) - reach;
            const double bottom = std::max<double>(l.y, static_cast<double>(l.y) + l.dy) + reach;
            l.row0 = 0;
            l.row1 = surfaceH - 1;
            if (std::isfinite(top)) l.row0 = static_cast<int>(std::clamp(std::floor(top), 0.0, double(surfaceH)));
            if (std::isfinite(bottom))
                l.row1 = static_cast<int>(std::clamp(std::ceil(bottom), -1.0, double(surfaceH - 1)));
        }
    }

    // Bands of the part's rows, each the surface's rows under them, no larger than kBandBytes
    // of the surface (at least one row of the part).
    const int partRows = BandPartRows(surfaceW, h, s, mostBandRows);
    const int bands = (h + partRows - 1) / partRows;
    struct Band {
        int first, last;  // the part's rows
        int top, bottom;  // the surface's rows under them
    };
    std::vector<Band> bandOf;
    if (!AllocateTable(bandOf, static_cast<size_t>(bands))) return MemoryOrBoundCode();
    int scratchRows = 1;
    for (int b = 0; b < bands; ++b) {
        Band& band = bandOf[b];
        band.first = b * partRows;
        band.last = std::min(h - 1, band.first + partRows - 1);
        band.top = surfaceH;
        band.bottom = -1;
        for (int y : {band.first, band.last}) {
            float ylo, yhi;
            int first, last;
            if (!r.Rows(y, ylo, yhi, first, last)) continue;
            band.top = std::min(band.top, first);
            band.bottom = std::max(band.bottom, last);
        }
        if (band.top > band.bottom) band.top = band.bottom = std::min(surfaceH - 1, band.first * s);
        scratchRows = std::max(scratchRows, band.bottom - band.top + 1);
    }
    const int weighed = FZRowWork::SharingThreads(static_cast<long long>(surfaceW) * surfaceH);
    const int team = std::min(bands, RenderThreadsFor(static_cast<long long>(surfaceW) * surfaceH));
    const uint64_t bandBytes = AddBytes(GridBytes(surfaceW, scratchRows, kBandBytesPerPixel),
                                        edgeMode == 1 ? FZLineBands::WorkBytes(GridBytes(surfaceW, scratchRows, 1)) : 0);
    const uint64_t workBytes = AddBytes(bandBytes * static_cast<uint64_t>(std::max(team, 1)),
                                        AddBytes(facets.size() * sizeof(Facet), lines.size() * sizeof(Line)));
    if (!FitsWorkMemory(workBytes)) return -2;

    // Facets and lines are listed for each band they reach.
    std::vector<std::vector<uint32_t>> bandFacets, bandLines;
    try {
        bandFacets.resize(static_cast<size_t>(bands));
        bandLines.resize(static_cast<size_t>(bands));
        auto bandsOver = [&](int row0, int row1, auto&& add) {
            if (row0 > row1) return;
            // The bands whose surface rows meet row0 .. row1; bands overlap by at most a row.
            int b = std::clamp(row0 / s / partRows - 1, 0, bands - 1);
            for (; b < bands && bandOf[b].top <= row1; ++b)
                if (bandOf[b].bottom >= row0) add(b);
        };
        for (size_t i = 0; i < facets.size(); ++i)
            bandsOver(facets[i].row0, facets[i].row1,
                      [&](int b) { bandFacets[b].push_back(static_cast<uint32_t>(i)); });
        for (size_t i = 0; i < lines.size(); ++i)
            bandsOver(lines[i].row0, lines[i].row1,
                      [&](int b) { bandLines[b].push_back(static_cast<uint32_t>(i)); });
    } catch (const std::bad_alloc&) {
        return -2;
    }
    // The whole: each band's surface rows cleared and reduced, each facet's pixels once.
    double totalNs = 0.0;
    for (const Band& band : bandOf)
        totalNs += static_cast<double>(band.bottom - band.top + 1) * surfaceW * kWorkNsPerPixel;
    totalNs += facetNs;
    if (!WorkWithinBound(static_cast<uint64_t>(std::min(totalNs, 9e18)), 1.0 / weighed))
        return kWorkBoundCode;

    std::vector<std::unique_ptr<FZPart>> scratch(static_cast<size_t>(std::max(team, 1)));
    std::atomic<int> failure{0};
    const float baseZ = part.GetImage().GetBaseZ();
    const unsigned int edgeRgb = PackRgb(edgeColor);
    ForEachIndex(0, bands - 1, 1, team, [&](int64_t b, int me) {
        if (failure.load(std::memory_order_relaxed) != 0) return;
        // A band is counted as it is drawn, a lot at a time, not all before it: the thread that
        // called draws bands too, and on the largest sheet one band held it far past the
        // program's turn. false (the band left) once the work is stopped.
        FWorkTally tally(1.0, weighed);
        auto counted = [&](double ns) {
            if (tally.Add(static_cast<uint64_t>(ns))) return true;
            failure.store(kWorkBoundCode, std::memory_order_relaxed);
            return false;
        };
        std::unique_ptr<FZPart>& work = scratch[static_cast<size_t>(me)];
        if (!work) {
            work.reset(new (std::nothrow) FZPart);
            // Making the band's surface counts its fresh memory: stopped, it answers
            // kWorkBoundCode, which is kept.
            int made = work ? work->Create(0, 0, surfaceW, scratchRows, baseZ) : -2;
            if (made == 0 && !work->GetColorRows()) made = -2;
            if (made != 0) {
                work.reset();
                failure.store(made, std::memory_order_relaxed);
                return;
            }
        }
        const Band& band = bandOf[b];
        const int rows = band.bottom - band.top + 1;
        // The band's rows of the surface cleared, as the whole surface was made; a shorter
        // band's rows beyond its own as well, so that the edges find nothing there.
        for (int y = 0; y < scratchRows; ++y) {
            if (!counted(surfaceW * kWorkNsPerPixel / 2)) return;
            std::memset(work->GetRateRows()[y], 0, static_cast<size_t>(surfaceW));
            std::fill(work->GetZRows()[y], work->GetZRows()[y] + surfaceW, 0.0f);
            std::memset(work->GetColorRows()[y], 0, 3u * static_cast<size_t>(surfaceW));
        }
        for (uint32_t i : bandFacets[b]) {
            const Facet& f = facets[i];
            const double left = std::min({f.v[0].x, f.v[1].x, f.v[2].x});
            const double right = std::max({f.v[0].x, f.v[1].x, f.v[2].x});
            const double top = std::min({f.v[0].y, f.v[1].y, f.v[2].y}) - band.top;
            const double bottom = std::max({f.v[0].y, f.v[1].y, f.v[2].y}) - band.top;
            if (!counted(kFacetNs + static_cast<double>(BoxPixels(surfaceW, rows, left, top,
                                                                  right, bottom)) *
                                        kFacetNsPerPixel))
                return;
            work->DrawTriangleRows(f.v, f.rgb, band.top, rows, surfaceH);
        }
        if (edgeMode == 1 && !bandLines[b].empty()) {
            // The bands are painted once each, with the bytes the discs one by one would
            // leave; only the lines that reach the band's rows, in their order.
            FZLineBands edges;
            for (uint32_t i : bandLines[b]) {
                const Line& l = lines[i];
                if (edges.Add(l.x, l.y, l.dx, l.dy, l.length, l.radius) != 0) {
                    failure.store(-2, std::memory_order_relaxed);
                    return;
                }
            }
            const int code = edges.Paint(*work, edgeRgb, band.top, weighed);
            if (code != 0) {
                failure.store(code, std::memory_order_relaxed);
                return;
            }
        }
        // The part's rows are made from the band whole, once the band is drawn: a stop leaves
        // none of them half made.
        if (!counted(static_cast<double>(rows) * surfaceW * kWorkNsPerPixel / 2)) return;
        if (!tally.Flush()) {
            failure.store(kWorkBoundCode, std::memory_order_relaxed);
            return;
        }
        ReduceRows(r, *work, band.top, band.first, band.last, part);
    });
    scratch.clear();
    return failure.load();
}
