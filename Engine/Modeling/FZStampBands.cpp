#include "FZStampBands.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>

#include "CountedRows.h"
#include "FAllocate.h"
#include "FRect.h"
#include "FZPart.h"
#include "FZRowWork.h"
#include "RenderRows.h"
#include "ShapeSample.h"
#include "WorkCount.h"
#include "WorkMemory.h"

namespace {

// A kept stamp drawn on the rows of a band: band row 0 is row top of the whole surface, and
// rows and samples keep the whole surface's numbers, so each pixel is drawn as on the whole
// surface.
void DrawStamp(FZPart& band, int top, int rows, const FZStamp& s)
{
    const int from = std::max(s.row0, top), to = std::min(s.row1, top + rows - 1);
    WithShape(s, [&](const auto& shape) {
        DrawShapeRows(band, top, shape, s.col0, s.col1, from, to, 0, 255, s.Colour());
    });
}

// The part's reduction of a surface by the factor, for the band's rows: part row first + p takes
// band rows p x factor onwards.
void Reduce(const FZPart& band, int factor, int first, int last, int width, uchar* rates,
            float* heights, uchar* colours)
{
    const float weight = static_cast<float>(1.0 / (static_cast<double>(factor) * factor));
    for (int y = first; y <= last; ++y) {
        const int top = (y - first) * factor;
        const size_t row = static_cast<size_t>(y) * static_cast<size_t>(width);
        for (int x = 0; x < width; ++x)
            FZPart::MeanOfBlock(band.GetRateRows(), band.GetZRows(), band.GetColorRows(), top,
                                x * factor, factor, weight, rates[row + x], heights[row + x],
                                colours + 3 * (row + x));
    }
}

// The bytes of the finer surface a band holds at most, whatever the number of threads, so that
// the bands and what they count are the same on every machine. Each thread that draws holds one
// band of the largest band's rows: small bands keep what the threads hold near what a request
// weighs for them, and bench/OutlineEffectBench drew faster with 8 MiB than with 32.
constexpr uint64_t kBandBytes = uint64_t(8) << 20;
// The bytes a pixel of a band takes: coverage, height, normal (the part's own) and colour.
constexpr uint64_t kBandBytesPerPixel = 1 + 4 + 6 + 3;
// A band holds the rows that take one thread about this long.
constexpr double kBandNs = 20e6;
// A stamp listed in a band it reaches, in nanoseconds of one processor.
constexpr double kListNs = 2.0;

// The threads the bands are drawn on at most: the count set for the renderer, else every
// processor.
int BandThreads()
{
    const int set = GetRenderThreadCount();
    return std::clamp(set > 0 ? set : RenderProcessors(), 1, kMostRenderThreads);
}

}  // namespace

FZStampBands::FZStampBands() = default;

FZStampBands::~FZStampBands() = default;

int FZStampBands::Begin(const FZPart& part, int newFactor)
{
    Release();
    factor = newFactor <= 0 ? 1 : newFactor;
    part.GetSize(width, height);
    begun = true;
    return 0;
}

void FZStampBands::Release()
{
    std::vector<FZStamp>().swap(stamps);
    begun = false;
    lost = false;
    factor = 1;
    width = height = 0;
}

bool FZStampBands::BoxOnSurface(FZStamp& stamp, int partWidth, int partHeight, int f)
{
    const int64_t w = int64_t(partWidth) * f, h = int64_t(partHeight) * f;
    if (w > INT32_MAX || h > INT32_MAX) return false;
    bool boxed = false;
    WithShape(stamp, [&](const auto& shape) {
        boxed = ShapeBox(shape, static_cast<int>(w), static_cast<int>(h), stamp.col0, stamp.col1,
                         stamp.row0, stamp.row1);
    });
    return boxed;
}

double FZStampBands::DrawNs(const FZStamp& s, int top, int bottom)
{
    const int from = std::max(s.row0, top), to = std::min(s.row1, bottom);
    const double rows = to >= from ? static_cast<double>(to) - from + 1.0 : 0.0;
    return rows * (static_cast<double>(s.col1) - s.col0 + 1.0) * s.PixelNs() + FZStamp::kStampNs;
}

void FZStampBands::Take(FZStamp& stamp)
{
    if (!begun || lost) return;
    if (!keepWork.Add(1)) return;
    if (int64_t(width) * factor > INT32_MAX || int64_t(height) * factor > INT32_MAX) {
        lost = true;
        return;
    }
    if (!BoxOnSurface(stamp, width, height, factor)) return;
    // The list weighed where it grows: the block it moves to, beside the one it leaves (which
    // the program already holds).
    if (stamps.size() == stamps.capacity() &&
        !FitsWorkMemory(static_cast<uint64_t>(std::max<size_t>(2 * stamps.capacity(), 1)) *
                        sizeof(FZStamp))) {
        lost = true;
        return;
    }
    try {
        stamps.push_back(stamp);
    } catch (const std::bad_alloc&) {
        lost = true;
    }
}

FZStampWeigher::FZStampWeigher(int partWidth, int partHeight, int surfaceFactor)
    : width(partWidth), height(partHeight), factor(surfaceFactor <= 0 ? 1 : surfaceFactor)
{
}

void FZStampWeigher::Take(FZStamp& stamp)
{
    keepNs += FZStampBands::kKeepNs;
    if (FZStampBands::BoxOnSurface(stamp, width, height, factor))
        drawNs += FZStampBands::DrawNs(stamp, stamp.row0, stamp.row1);
}

double FZStampBands::GrownCanvasNs(long long width, long long height, int f, int& weighed)
{
    // Measured with bench/ExtremeRequestBench, in nanoseconds of one processor a pixel.
    constexpr double kCanvasPassesNsPerPixel = 480.0;
    if (f <= 0) f = 1;
    const double pixels =
        static_cast<double>(std::max(0LL, width)) * static_cast<double>(std::max(0LL, height));
    weighed = FZRowWork::SharingThreads(static_cast<long long>(std::min(pixels * f * f, 9e18)));
    return pixels *
           (kCanvasPassesNsPerPixel + (f * f * kSurfaceNsPerPixel + kWriteNsPerPixel) / weighed);
}

uint64_t FZStampBands::WorkBytes(int partWidth, int partHeight, int f)
{
    if (partWidth <= 0 || partHeight <= 0) return 0;
    if (f <= 0) f = 1;
    // The part made anew beside it (coverage, heights and colours), and a band for each
    // thread that draws one (each holds a band of the largest band's rows).
    const uint64_t out = GridBytes(partWidth, partHeight, 1 + 4 + 3);
    const uint64_t row = GridBytes(partWidth, f * f, kBandBytesPerPixel);
    const uint64_t surface = GridBytes(partWidth, partHeight, 1) * kBandBytesPerPixel * f * f;
    const uint64_t band = std::max(row, std::min(kBandBytes, surface));
    return AddBytes(out, band * static_cast<uint64_t>(BandThreads()));
}

int FZStampBands::End(FZPart& part)
{
    if (!begun) return -11;
    int w, h;
    part.GetSize(w, h);
    if (w != width || h != height || w <= 0 || h <= 0 || !part.GetRateRows()) return -11;
    if (lost) return -2;
    if (!keepWork.Flush()) return kWorkBoundCode;
    const int f = factor;
    const int64_t surfaceW64 = int64_t(w) * f, surfaceH64 = int64_t(h) * f;
    if (surfaceW64 > INT32_MAX / 3 || surfaceH64 > INT32_MAX) return -2;
    const int surfaceW = static_cast<int>(surfaceW64);
    if (!FitsWorkMemory(AddBytes(WorkBytes(w, h, f), static_cast<uint64_t>(stamps.size()) * 8u)))
        return -2;

    // The work of each of the part's rows: its rows of the finer surface cleared and reduced,
    // and the stamps' pixels on them.
    std::vector<double> rowNs, surfaceRowNs;
    if (!AllocateTable(rowNs, static_cast<size_t>(h)) ||
        !AllocateTable(surfaceRowNs, static_cast<size_t>(surfaceH64) + 1))
        return -2;
    if (!CountWork(stamps.size() + static_cast<uint64_t>(h) * f, 2.0)) return kWorkBoundCode;
    for (const FZStamp& s : stamps) {
        const double ns = static_cast<double>(s.col1 - s.col0 + 1) * s.PixelNs();
        surfaceRowNs[static_cast<size_t>(s.row0)] += ns;
        surfaceRowNs[static_cast<size_t>(s.row1) + 1] -= ns;
    }
    double running = 0.0;
    for (int y = 0; y < surfaceH64; ++y) {
        running += surfaceRowNs[static_cast<size_t>(y)];
        rowNs[static_cast<size_t>(y / f)] += std::max(running, 0.0);
    }
    const double surfaceRow = static_cast<double>(surfaceW) * f * kSurfaceNsPerPixel;
    for (double& ns : rowNs) ns += surfaceRow;

    // Bands of the part's rows, each about kBandNs of one thread's work and no larger than
    // kBandBytes of the finer surface (at least one row), whatever the number of threads, so
    // that the count does not depend on the machine.
    const uint64_t surfaceRowBytes = GridBytes(surfaceW, f, kBandBytesPerPixel);
    int mostRows = static_cast<int>(std::min<uint64_t>(
        INT32_MAX, std::max<uint64_t>(1, kBandBytes / std::max<uint64_t>(surfaceRowBytes, 1))));
    if (mostBandRows > 0) mostRows = std::max(1, std::min(mostRows, mostBandRows / f));
    std::vector<int> bandFirst;
    std::vector<int> bandOf;
    if (!AllocateTable(bandOf, static_cast<size_t>(h))) return MemoryOrBoundCode();
    try {
        double ns = 0.0;
        int rows = 0;
        for (int y = 0; y < h; ++y) {
            if (rows == 0) bandFirst.push_back(y);
            bandOf[static_cast<size_t>(y)] = static_cast<int>(bandFirst.size()) - 1;
            ns += rowNs[static_cast<size_t>(y)];
            ++rows;
            if (ns >= kBandNs || rows >= mostRows) {
                ns = 0.0;
                rows = 0;
            }
        }
        bandFirst.push_back(h);
    } catch (const std::bad_alloc&) {
        return -2;
    }
    const int bands = static_cast<int>(bandFirst.size()) - 1;
    int bandRowsMost = 1;
    for (int b = 0; b < bands; ++b)
        bandRowsMost = std::max(bandRowsMost, bandFirst[b + 1] - bandFirst[b]);

    // Each band's stamps, in their order.
    std::vector<size_t> bandStart;
    std::vector<uint32_t> bandStamps;
    if (!AllocateTable(bandStart, static_cast<size_t>(bands) + 1)) return MemoryOrBoundCode();
    {
        // A tall stamp is listed in every band it reaches: the listing is counted as it goes.
        FWorkTally listing(kListNs);
        for (const FZStamp& s : stamps) {
            const int b0 = bandOf[s.row0 / f], b1 = bandOf[s.row1 / f];
            if (!listing.Add(static_cast<uint64_t>(b1 - b0 + 1))) return kWorkBoundCode;
            for (int b = b0; b <= b1; ++b) ++bandStart[b + 1];
        }
        if (!listing.Flush()) return kWorkBoundCode;
    }
    for (int b = 0; b < bands; ++b) bandStart[b + 1] += bandStart[b];
    if (!AllocateTable(bandStamps, bandStart[bands])) return MemoryOrBoundCode();
    {
        std::vector<size_t> at;
        if (!AllocateTable(at, static_cast<size_t>(bands))) return MemoryOrBoundCode();
        std::copy(bandStart.begin(), bandStart.end() - 1, at.begin());
        FWorkTally listing(kListNs);
        for (size_t i = 0; i < stamps.size(); ++i) {
            const FZStamp& s = stamps[i];
            const int b0 = bandOf[s.row0 / f], b1 = bandOf[s.row1 / f];
            if (!listing.Add(static_cast<uint64_t>(b1 - b0 + 1))) return kWorkBoundCode;
            for (int b = b0; b <= b1; ++b) bandStamps[at[b]++] = static_cast<uint32_t>(i);
        }
        if (!listing.Flush()) return kWorkBoundCode;
    }
    double totalNs = 0.0;
    for (int b = 0; b < bands; ++b) {
        double ns = static_cast<double>(bandStart[b + 1] - bandStart[b]) * FZStamp::kStampNs;
        for (int y = bandFirst[b]; y < bandFirst[b + 1]; ++y) ns += rowNs[static_cast<size_t>(y)];
        totalNs += ns;
    }
    const int weighed = FZRowWork::SharingThreads(static_cast<long long>(surfaceW) * surfaceH64);
    totalNs += static_cast<double>(GridBytes(w, h, 1)) * kWriteNsPerPixel;
    const int team = std::max(
        1,
        std::min(bands, RenderThreadsFor(static_cast<long long>(std::min<double>(totalNs, 1e15)))));
    // Each thread's band of the finer surface (its making counts itself).
    const float baseZ = part.GetImage().GetBaseZ();
    std::vector<std::unique_ptr<FZPart>> scratch(static_cast<size_t>(team));
    for (std::unique_ptr<FZPart>& band : scratch) {
        band.reset(new (std::nothrow) FZPart);
        if (!band) return -2;
        const int made = band->Create(0, 0, surfaceW, bandRowsMost * f, baseZ);
        if (made != 0) return made;
        if (!band->GetColorRows()) return -2;
    }
    // The whole is not weighed here: the stamps were kept, so the work has begun, and a refusal
    // now would come after it. The callers weigh it before they take the first stamp
    // (FZStampWeigher); End counts it as it draws.

    // The part made anew beside it, band by band.
    const size_t pixels = static_cast<size_t>(w) * static_cast<size_t>(h);
    std::unique_ptr<uchar[]> outRates = NewTableForOverwrite<uchar>(pixels);
    std::unique_ptr<float[]> outHeights = NewTableForOverwrite<float>(pixels);
    std::unique_ptr<uchar[]> outColours = NewTableForOverwrite<uchar>(pixels * 3u);
    if (!outRates || !outHeights || !outColours) return -2;
    std::atomic<bool> stopped{false};
    ForEachIndex(0, bands - 1, 1, team, [&](int64_t b, int me) {
        if (stopped.load(std::memory_order_relaxed)) return;
        // A band is counted as it is drawn, a lot of its stamps at a time, not all before it:
        // the thread that called draws bands too, and a band of rows reached by stamps a
        // thousand pixels wide held it for seconds. Any stamp's stretch is short: a band of
        // many rows holds about kBandNs of work, and a stamp on a band of one of the part's
        // rows covers factor rows of the finer surface at most. false (the band left) once the
        // work is stopped.
        FWorkTally tally(1.0, weighed);
        auto counted = [&](double ns) {
            if (tally.Add(static_cast<uint64_t>(ns))) return true;
            stopped.store(true, std::memory_order_relaxed);
            return false;
        };
        std::unique_ptr<FZPart>& band = scratch[static_cast<size_t>(me)];
        const int first = bandFirst[b], last = bandFirst[b + 1] - 1;
        const int rows = (last - first + 1) * f;
        const int top = first * f, bottom = top + rows - 1;
        // The band's rows of the finer surface cleared, as the whole surface was.
        if (!counted(static_cast<double>(rows) * surfaceW * kSurfaceNsPerPixel * 0.5)) return;
        for (int y = 0; y < rows; ++y) {
            std::memset(band->GetRateRows()[y], 0, static_cast<size_t>(surfaceW));
            std::fill(band->GetZRows()[y], band->GetZRows()[y] + surfaceW, 0.0f);
            std::memset(band->GetColorRows()[y], 0, 3u * static_cast<size_t>(surfaceW));
        }
        for (size_t i = bandStart[b]; i < bandStart[b + 1]; ++i) {
            const FZStamp& s = stamps[bandStamps[i]];
            if (!counted(DrawNs(s, top, bottom))) return;
            DrawStamp(*band, top, rows, s);
        }
        if (!counted(static_cast<double>(rows) * surfaceW * kSurfaceNsPerPixel * 0.5)) return;
        Reduce(*band, f, first, last, w, outRates.get(), outHeights.get(), outColours.get());
        if (!tally.Flush()) stopped.store(true, std::memory_order_relaxed);
    });
    scratch.clear();
    if (stopped.load()) return kWorkBoundCode;

    // Counted whole before the part changes: once begun, it is finished.
    if (!CountSharedWork(GridBytes(w, h, 1), kWriteNsPerPixel, weighed)) return kWorkBoundCode;
    if (!part.GetColorRows() && part.AllocateColorRows() != 0) return -2;
    const int64_t bandRows = CountedBandRows(w, kWriteNsPerPixel / weighed);
    for (int y0 = 0; y0 < h; y0 += static_cast<int>(bandRows)) {
        // The program keeps its window painted; a stop asked for now comes after the part is
        // whole.
        PollWork();
        const int y1 = static_cast<int>(std::min<int64_t>(h - 1, y0 + bandRows - 1));
        ForEachRow(y0, y1, w, [&](int y) {
            const size_t row = static_cast<size_t>(y) * static_cast<size_t>(w);
            std::memcpy(part.GetRateRows()[y], outRates.get() + row, static_cast<size_t>(w));
            std::memcpy(part.GetZRows()[y], outHeights.get() + row, sizeof(float) * w);
            std::memcpy(part.GetColorRows()[y], outColours.get() + 3 * row, 3u * w);
        });
    }
    // As a canvas made anew: no shading, no content rectangle.
    part.DropShading();
    part.SetContentRect(FRect{0, 0, -1, -1});
    return 0;
}
