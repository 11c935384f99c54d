// The renderer's parallel loops, for the engine's own sources; everything else sets the thread
// count through RenderThreads.h alone.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "FDib.h"
#include "FRect.h"
#include "RenderTeam.h"
#include "RenderThreads.h"
#include "WorkCount.h"

// Runs body(i, me) for each i from first to last on up to the given number of threads, handed
// out chunk at a time in order, so that items of uneven cost still keep every thread busy; me is
// the index of the thread running it, below threads, for per-thread scratch. An exception thrown
// by body on any thread stops the handing out and leaves the loop on the calling thread.
// The calling thread gives the program its turn (PollWork) after each of its chunks and while it
// waits for the other threads' last chunks: a loop counted as a whole before it runs still holds
// the program up no longer than a chunk. A stop asked for meanwhile is seen by the next count.
template <class Body>
void ForEachIndex(int64_t first, int64_t last, int64_t chunk, int threads, Body&& body)
{
    if (last < first) return;
    if (chunk < 1) chunk = 1;
    RenderTeamLoop loop(std::min(threads, kMostRenderThreads));
    if (loop.Threads() <= 1) {
        for (int64_t from = first; from <= last; from += chunk) {
            const int64_t to = std::min(last, from + chunk - 1);
            for (int64_t i = from; i <= to; ++i) body(i, 0);
            PollWork();
            if (to == last) break;
        }
        return;
    }
    std::atomic<int64_t> next{first};
    loop.Run(
        [&](int me) {
            while (!loop.Stopped()) {
                const int64_t from = next.fetch_add(chunk, std::memory_order_relaxed);
                if (from > last) return;
                const int64_t to = std::min(last, from + chunk - 1);
                for (int64_t i = from; i <= to; ++i) body(i, me);
                if (me == 0) PollWork();
            }
        },
        &PollWork);
}

// The pixels a handed-out lot of rows holds: rows of a large sheet go a few at a time, short rows
// many at once, so that a lot of plain per-pixel work (a copy, a fill, a blend) takes a fraction
// of a millisecond on one thread and the calling thread reaches its turn that often.
constexpr long long kRowLotPixels = 32768;

// The rows of pixelsPerRow pixels each that make a lot: at least one.
inline int64_t RowLot(long long pixelsPerRow)
{
    return pixelsPerRow >= kRowLotPixels ? 1 : kRowLotPixels / std::max(pixelsPerRow, 1LL);
}

// Runs body(y) for each row y from first to last, rows side by side on the render threads when
// they hold enough pixels between them (pixelsPerRow each). Rows must not depend on one another;
// they are handed out a lot at a time (RowLot), so rows of uneven cost still keep every thread
// busy. pixelsPerRow stands for a row's work: a caller whose row costs more than a plain pass over
// its pixels gives the work it does (taps, samples) in pixels' stead.
template <class Body>
void ForEachRow(int first, int last, long long pixelsPerRow, Body&& body)
{
    if (last < first) return;
    const int threads = RenderThreadsFor(pixelsPerRow * (static_cast<long long>(last) - first + 1));
    ForEachIndex(first, last, RowLot(pixelsPerRow), threads,
                 [&](int64_t y, int) { body(static_cast<int>(y)); });
}

// Copies the pixels inside r of one 24-bit picture onto another, rows side by side; r lies
// inside both pictures.
inline void CopyPictureRect(const FDib& from, FDib& to, const FRect& r)
{
    if (r.left > r.right) return;
    const size_t offset = static_cast<size_t>(r.left) * 3u;
    const size_t bytes = static_cast<size_t>(r.right - r.left + 1) * 3u;
    ForEachRow(r.top, r.bottom, r.right - r.left + 1, [&](int y) {
        std::memcpy(to.GetData() + static_cast<size_t>(y) * static_cast<size_t>(to.GetStride()) +
                        offset,
                    from.GetData() +
                        static_cast<size_t>(y) * static_cast<size_t>(from.GetStride()) + offset,
                    bytes);
    });
}
