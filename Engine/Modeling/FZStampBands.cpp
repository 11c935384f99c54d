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

// The bytes of the finer surface a band holds at most.
constexpr uint64_t kBandBytes = uint64_t(32) << 20;
// The bytes a pixel of a band takes: coverage, height, normal (the part's own) and colour.
constexpr uint64_t kBandBytesPerPixel = 1 + 4 + 6 + 3;
// A band holds the rows that take one thread about this long.
constexpr double kBandNs = 20e6;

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

void FZStampBands::Take(FZStamp& stamp)
{
    if (!begun || lost) return;
    if (!keepWork.Add(1)) return;
    const int64_t w = int64_t(width) * factor, h = int64_t(height) * factor;
    if (w > INT32_MAX || h > INT32_MAX) {
        lost = true;
        return;
    }
    bool boxed = false;
    WithShape(stamp, [&](const auto& shape) {
        boxed = ShapeBox(shape, static_cast<int>(w), static_cast<int>(h), stamp.col0, stamp.col1,
                    stamp.row0, stamp.row1);
    });
    if (!boxed) return;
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

uint64_t FZStampBands::WorkBytes(int partWidth, int partHeight, int f)
{
    if (partWidth <= 0 || partHeight <= 0) return 0;
    if (f <= 0) f = 1;
    // The part made anew beside it (coverage, heights and colours), and a band for each
    // thread.
    const uint64_t out = GridBytes(partWidth, partHeight, 1 + 4 + 3);
    const uint64_t row = GridBytes(partWidth, f * f, kBandBytesPerPixel);
    const uint64_t band = std::max(row, std::min(kBandBytes, GridBytes(partWidth, partHeight, 1) *
                                                             kBandBytesPerPixel * f * f));
    return AddBytes(out, band * static_cast<uint64_t>(std::max(1, RenderProcessors())));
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
    // kBandBytes of the finer surface (at least one row).
    const uint64_t surfaceRowBytes = GridBytes(surfaceW, f, kBandBytesPerPixel);
    int mostRows = static_cast<int>(std::max<uint64_t>(1, kBandBytes / std::max<uint64_t>(surfaceRowBytes, 1)));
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
    std::vector<double> bandNs;
    if (!AllocateTable(bandNs, static_cast<size_t>(bands))) return MemoryOrBoundCode();
    for (const FZStamp& s : stamps)
        for (int b = bandOf[s.row0 / f]; b <= bandOf[s.row1 / f]; ++b) ++bandStart[b + 1];
    for (int b = 0; b < bands; ++b) bandStart[b + 1] += bandStart[b];
    if (!AllocateTable(bandStamps, bandStart[bands])) return MemoryOrBoundCode();
    {
        std::vector<size_t> at;
        if (!AllocateTable(at, static_cast<size_t>(bands))) return MemoryOrBoundCode();
        std::copy(bandStart.begin(), bandStart.end() - 1, at.begin());
        for (size_t i = 0; i < stamps.size(); ++i) {
            const FZStamp& s = stamps[i];
            for (int b = bandOf[s.row0 / f]; b <= bandOf[s.row1 / f]; ++b)
                bandStamps[at[b]++] = static_cast<uint32_t>(i);
        }
    }
    double totalNs = 0.0;
    for (int b = 0; b < bands; ++b) {
        double ns = static_cast<double>(bandStart[b + 1] - bandStart[b]) * FZStamp::kStampNs;
        for (int y = bandFirst[b]; y < bandFirst[b + 1]; ++y) ns += rowNs[static_cast<size_t>(y)];
        bandNs[b] = ns;
        totalNs += ns;
    }
    const int weighed = FZRowWork::SharingThreads(static_cast<long long>(surfaceW) * surfaceH64);
    totalNs += static_cast<double>(GridBytes(w, h, 1)) * kWriteNsPerPixel;
    const int team = std::max(
        1, std::min(bands, RenderThreadsFor(static_cast<long long>(std::min<double>(totalNs, 1e15)))));
    // Each thread's band of the finer surface, made before the work is weighed (its making counts
    // itself).
    const float baseZ = part.GetImage().GetBaseZ();
    std::vector<std::unique_ptr<FZPart>> scratch(static_cast<size_t>(team));
    for (std::unique_ptr<FZPart>& band : scratch) {
        band.reset(new (std::nothrow) FZPart);
        if (!band) return -2;
        const int made = band->Create(0, 0, surfaceW, bandRowsMost * f, baseZ);
        if (made != 0) return made;
        if (!band->GetColorRows()) return -2;
    }
    if (!WorkWithinBound(static_cast<uint64_t>(std::min(totalNs, 9e18)), 1.0 / weighed))
        return kWorkBoundCode;

    // The part made anew beside it, band by band.
    const size_t pixels = static_cast<size_t>(w) * static_cast<size_t>(h);
    std::unique_ptr<uchar[]> outRates = NewTableForOverwrite<uchar>(pixels);
    std::unique_ptr<float[]> outHeights = NewTableForOverwrite<float>(pixels);
    std::unique_ptr<uchar[]> outColours = NewTableForOverwrite<uchar>(pixels * 3u);
    if (!outRates || !outHeights || !outColours) return -2;
    std::atomic<bool> stopped{false};
    ForEachIndex(0, bands - 1, 1, team, [&](int64_t b, int me) {
        if (stopped.load(std::memory_order_relaxed)) return;
        if (!CountSharedWork(static_cast<uint64_t>(bandNs[b]), 1.0, weighed)) {
            stopped.store(true, std::memory_order_relaxed);
            return;
        }
        std::unique_ptr<FZPart>& band = scratch[static_cast<size_t>(me)];
        const int first = bandFirst[b], last = bandFirst[b + 1] - 1;
        const int rows = (last - first + 1) * f;
        // The band's rows of the finer surface cleared, as the whole surface was.
        for (int y = 0; y < rows; ++y) {
            std::memset(band->GetRateRows()[y], 0, static_cast<size_t>(surfaceW));
            std::fill(band->GetZRows()[y], band->GetZRows()[y] + surfaceW, 0.0f);
            std::memset(band->GetColorRows()[y], 0, 3u * static_cast<size_t>(surfaceW));
        }
        for (size_t i = bandStart[b]; i < bandStart[b + 1]; ++i)
            DrawStamp(*band, first * f, rows, stamps[bandStamps[i]]);
        Reduce(*band, f, first, last, w, outRates.get(), outHeights.get(), outColours.get());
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
