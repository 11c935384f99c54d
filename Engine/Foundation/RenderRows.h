// The renderer's row loops: rows side by side on the render threads. For the engine's own sources,
// which are built with the parallel runtime; everything else sets the thread count through
// RenderThreads.h alone.
#pragma once

#include <cstddef>
#include <cstring>

#include "FDib.h"
#include "FRect.h"
#include "RenderThreads.h"

// Runs body(y) for each row y from first to last, rows side by side on the render threads when
// they hold enough pixels between them (pixelsPerRow each). Rows must not depend on one another;
// they are handed out a few at a time, so rows of uneven cost still keep every thread busy.
template <class Body>
void ForEachRow(int first, int last, long long pixelsPerRow, Body&& body)
{
    if (last < first) return;
    const int threads = RenderThreadsFor(pixelsPerRow * (static_cast<long long>(last) - first + 1));
#pragma omp parallel for schedule(dynamic, 4) num_threads(threads) if (threads > 1)
    for (int y = first; y <= last; ++y) body(y);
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

// The index of the calling thread within the render threads' current loop (0 outside one).
int RenderThreadIndex();
