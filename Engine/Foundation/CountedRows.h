// Counted bands: a pass over the rows of a grid, or a fill or copy of a block of memory, done a
// band at a time, every band counted as work (WorkCount.h) just before it runs, so that a pass over
// a large picture is never one long stretch that a stop or the program's window would have to wait
// for. Each answers false when the count stops the work: the bands before are done, the rest not.
#pragma once

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>

#include "WorkCount.h"

// The bytes of a pixel's packed normal, as a part's normal table holds it.
constexpr uint64_t kNormalBytes = 6;

// A band holds as many rows as take about this long, a couple of the hook's periods.
constexpr double kCountedBandNs = 16e6;

// The rows of rowPixels pixels at nsPerPixel each that make a band: at least one; every row
// when a row costs nothing.
inline int64_t CountedBandRows(int64_t rowPixels, double nsPerPixel)
{
    const double rowNs = static_cast<double>(std::max<int64_t>(rowPixels, 1)) * nsPerPixel;
    if (!(rowNs > 0.0)) return INT32_MAX;
    return rowNs >= kCountedBandNs ? 1 : static_cast<int64_t>(kCountedBandNs / rowNs);
}

// Calls body(y0, y1) for the bands of rows first .. last of rowPixels pixels each, every band
// counted at nsPerPixel before it runs. false when the count stops the work (the rows before
// are done, the rest not). whole: every band runs, counted only until the count answers false
// and then with the hook's turns between (for work that must not be left half done: see
// CountedFillAll); false then all the same.
template <class Body>
bool ForCountedRows(int first, int last, int64_t rowPixels, double nsPerPixel, Body&& body,
                    bool whole = false)
{
    const int64_t rows = CountedBandRows(rowPixels, nsPerPixel);
    bool counting = true;
    for (int y0 = first; y0 <= last;) {
        const int y1 = static_cast<int>(std::min<int64_t>(last, y0 + rows - 1));
        if (!counting) {
            GiveHookTurn();
        } else if (!CountWork(static_cast<uint64_t>(y1 - y0 + 1) *
                                  static_cast<uint64_t>(std::max<int64_t>(rowPixels, 0)),
                              nsPerPixel)) {
            if (!whole) return false;
            counting = false;
        }
        body(y0, y1);
        y0 = y1 + 1;
    }
    return counting;
}

// The rows of a width x height grid of perPixel elements a pixel copied one after another into
// to, a counted band of rows at a time at nsPerPixel: for the filters that read the state before
// their pass. false as ForCountedRows (the rows before are copied, the rest not).
template <class T>
bool CountedCopyRows(T* const* rows, int width, int height, int perPixel, T* to,
                     double nsPerPixel)
{
    const size_t rowLength = static_cast<size_t>(width) * static_cast<size_t>(perPixel);
    return ForCountedRows(0, height - 1, width, nsPerPixel, [&](int y0, int y1) {
        for (int y = y0; y <= y1; ++y)
            std::copy(rows[y], rows[y] + rowLength, to + rowLength * static_cast<size_t>(y));
    });
}

// The code of an operation that could not have its memory: kWorkBoundCode, when the work was
// stopped at the memory's first touch (or anything before it), else -2.
inline int MemoryOrBoundCode() { return WorkPastBound() ? kWorkBoundCode : -2; }

// ---- blocks of memory

// What a byte costs written where the memory is in use already, filled or copied from memory in
// use, in weighed units; the first write of fresh memory costs what FreshNsPerByte says (its pages
// are then handed over), and a copy into it reads its source besides.
constexpr double kFillNsPerByte = 0.1;
constexpr double kCopyNsPerByte = 0.25;
constexpr double kCopyReadNsPerByte = 0.15;

// A fill's or a copy's cost a byte: fresh, the block (of tableBytes) is written for the first
// time since it was allocated.
inline double FillNsPerByte(bool fresh, uint64_t tableBytes)
{
    return fresh ? FreshNsPerByte(tableBytes) : kFillNsPerByte;
}
inline double CopyNsPerByte(bool fresh, uint64_t tableBytes)
{
    return fresh ? FreshNsPerByte(tableBytes) + kCopyReadNsPerByte : kCopyNsPerByte;
}

// The bytes of a band of items: at least a few pages, so that cheap bytes are not counted one
// small band at a time, and at most a couple of mebibytes whatever a byte is weighed at, so that
// a band stays short where a byte costs many times its weight: the first touch of fresh pages,
// weighed at what it costs on an idle machine, takes three to ten times as long on one whose
// processors are all busy (16 MiB bands of a fresh table took 0.05 s each there, the slowest
// 0.17 s).
constexpr double kLeastBandBytes = 65536.0;
constexpr double kMostBandBytes = double(2 << 20);

// Calls body(first, n) for the bands of count items of itemBytes bytes each, every band counted
// at nsPerByte a byte before it runs. whole: every band runs, the count only going on until it
// answers false (see CountedFillAll).
template <class Body>
bool ForCountedItems(size_t count, size_t itemBytes, double nsPerByte, Body&& body,
                     bool whole = false)
{
    itemBytes = std::max<size_t>(itemBytes, 1);
    const double bandBytes =
        nsPerByte > 0.0
            ? std::clamp(kCountedBandNs / nsPerByte, kLeastBandBytes, kMostBandBytes)
            : 0.0;
    const double fit = bandBytes / static_cast<double>(itemBytes);
    const size_t band = nsPerByte > 0.0 && fit < static_cast<double>(count)
                            ? std::max<size_t>(1, static_cast<size_t>(fit))
                            : std::max<size_t>(count, 1);
    bool counting = true;
    for (size_t first = 0; first < count;) {
        const size_t n = std::min(band, count - first);
        if (!counting) {
            GiveHookTurn();
        } else if (!CountWork(n * itemBytes, nsPerByte)) {
            if (!whole) return false;
            counting = false;
        }
        body(first, n);
        first += n;
    }
    return counting;
}

// bytes at to set to value, or copied from from (the blocks do not overlap).
bool CountedFill(void* to, int value, size_t bytes, double nsPerByte);
bool CountedCopy(void* to, const void* from, size_t bytes, double nsPerByte);

// count elements at to set to value.
template <class T>
bool CountedFillValues(T* to, const T& value, size_t count, double nsPerByte, bool whole = false)
{
    return ForCountedItems(
        count, sizeof(T), nsPerByte,
        [&](size_t first, size_t n) { std::fill(to + first, to + first + n, value); }, whole);
}

// The same done whole: every band is written, counted until the count answers false and then
// without counting, so that the program's hook has its turns while a stop never leaves the block
// half written. For memory in use, where a band costs little, and for what puts something back
// after a stop. false when the count answered false on the way.
bool CountedFillAll(void* to, int value, size_t bytes, double nsPerByte);
bool CountedCopyAll(void* to, const void* from, size_t bytes, double nsPerByte);

// What a byte of a large block's written pages costs as they go back to the system, in weighed
// units: a gigabyte of pictures takes a quarter of a second or more to unmap on a busy machine.
constexpr double kReleaseNsPerByte = 0.25;

// The whole pages inside bytes at block, a block about to be freed, handed back to the system a
// counted band at a time, every band counted and handed back whatever the count answers (after a
// stop too), so that the free that follows is quick: a large picture let go gives the program its
// turns. What the block holds is lost. Blocks below kCountedTableBytes are left to the free alone.
void CountedRelease(void* block, size_t bytes);

// The same uncounted, the work's poll made after every band: for what an operation lets go once
// it is done, whose count the operation's own does not include.
void ReleaseInTurns(void* block, size_t bytes);

// A table of count elements so released and then freed.
template <class T>
void FreeCounted(std::unique_ptr<T[]>& table, size_t count)
{
    static_assert(std::is_trivially_destructible_v<T>);
    if (table) CountedRelease(table.get(), count * sizeof(T));
    table.reset();
}
template <class T>
void FreeInTurns(std::unique_ptr<T[]>& table, size_t count)
{
    static_assert(std::is_trivially_destructible_v<T>);
    if (table) ReleaseInTurns(table.get(), count * sizeof(T));
    table.reset();
}
