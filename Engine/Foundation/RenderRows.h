// The renderer's parallel loops, for the engine's own sources; everything else sets the thread
// count through RenderThreads.h alone.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>

#include "FDib.h"
#include "FRect.h"
#include "RenderThreads.h"

// The render threads: one loop of work at a time over the calling thread and threads of a team
// kept for the purpose. The team's threads stay awake for a moment after a loop while the
// machine has processors to spare, so that the next loop, mostly a fraction of a millisecond
// later and while a part is dragged a few milliseconds later, starts at once: a thread woken from
// sleep costs a loop anything from tens of microseconds to milliseconds. While other programs
// keep every processor busy they sleep at once, so that they never take the time that the
// threads still at work need.
class RenderTeamLoop {
public:
    // Claims up to threads - 1 of the team's threads, starting them on first use. One loop at a
    // time: while another loop holds the team (on any thread, this loop's own body included),
    // the claim has no team threads and the loop runs on the calling thread alone.
    explicit RenderTeamLoop(int threads);
    ~RenderTeamLoop();
    RenderTeamLoop(const RenderTeamLoop&) = delete;
    RenderTeamLoop& operator=(const RenderTeamLoop&) = delete;
    // The threads of the loop, the calling thread included; at most the threads asked for.
    int Threads() const { return threads; }
    // Runs body(0) on the calling thread and body(me) for me from 1 to Threads() - 1 on the
    // team's threads side by side, each at most once, and returns when all that started have
    // returned. A team thread that has not started by the time body(0) returns is left out (one
    // that the system wakes late, or keeps waiting while other programs run, holds up no loop),
    // so the bodies share the work out as they go and body(0) alone can finish it. body must
    // not throw.
    void Run(const std::function<void(int)>& body);

private:
    int threads = 1;
    bool claimed = false;
};

// Whether a loop of the team is running: loops made meanwhile run on one thread.
bool RenderTeamBusy();

// The most threads a loop ever runs on, the calling thread included.
constexpr int kMostRenderThreads = 255;

// Runs body(i, me) for each i from first to last on up to the given number of threads, handed
// out chunk at a time in order, so that items of uneven cost still keep every thread busy; me is
// the index of the thread running it, below threads, for per-thread scratch.
template <class Body>
void ForEachIndex(int64_t first, int64_t last, int64_t chunk, int threads, Body&& body)
{
    if (last < first) return;
    if (chunk < 1) chunk = 1;
    RenderTeamLoop loop(std::min(threads, kMostRenderThreads));
    if (loop.Threads() <= 1) {
        for (int64_t i = first; i <= last; ++i) body(i, 0);
        return;
    }
    std::atomic<int64_t> next{first};
    loop.Run([&](int me) {
        for (;;) {
            const int64_t from = next.fetch_add(chunk, std::memory_order_relaxed);
            if (from > last) return;
            const int64_t to = std::min(last, from + chunk - 1);
            for (int64_t i = from; i <= to; ++i) body(i, me);
        }
    });
}

// Runs body(y) for each row y from first to last, rows side by side on the render threads when
// they hold enough pixels between them (pixelsPerRow each). Rows must not depend on one another;
// they are handed out a few at a time, so rows of uneven cost still keep every thread busy.
template <class Body>
void ForEachRow(int first, int last, long long pixelsPerRow, Body&& body)
{
    if (last < first) return;
    const int threads = RenderThreadsFor(pixelsPerRow * (static_cast<long long>(last) - first + 1));
    ForEachIndex(first, last, 4, threads, [&](int64_t y, int) { body(static_cast<int>(y)); });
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
