/*
 * Counts the pixels at or above the threshold, the sides around them and the corners of their
 * outline in one pass over the coverage rows. Threads add to their own Share, summed once the rows
 * are done; only the counts per row go straight into the result.
 */
#include "FZCoverageMeasure.h"

#include <algorithm>
#include <new>

#include "FZPart.h"
#include "RenderRows.h"

namespace {

// The threshold of the contours: coverage above half.
constexpr unsigned char kInside = 128;

// One thread's share of the measure.
struct Share {
    uint64_t covered = 0, edges = 0;
    int64_t corners = 0;
    std::vector<uint32_t> columns, rising, falling;
};

}  // namespace

bool FZCoverageMeasure::Measure(const FZPart& part, bool lines)
{
    *this = FZCoverageMeasure{};
    int w = 0, h = 0;
    part.GetSize(w, h);
    unsigned char* const* rates = part.GetRateRows();
    // No coverage rows or an empty canvas is no failure: the counts stay 0 and the tables empty,
    // even with lines.
    if (!rates || w <= 0 || h <= 0) return true;
    const int threads = std::min(kMostRenderThreads,
                                 RenderThreadsFor(static_cast<long long>(w) * static_cast<long long>(h)));
    std::vector<Share> shares;
    try {
        shares.resize(static_cast<size_t>(std::max(threads, 1)));
        if (lines) {
            rows.assign(static_cast<size_t>(h), 0);
            columns.assign(static_cast<size_t>(w), 0);
            rising.assign(static_cast<size_t>(w) + h - 1, 0);
            falling.assign(static_cast<size_t>(w) + h - 1, 0);
            for (Share& s : shares) {
                s.columns.assign(static_cast<size_t>(w), 0);
                s.rising.assign(static_cast<size_t>(w) + h - 1, 0);
                s.falling.assign(static_cast<size_t>(w) + h - 1, 0);
            }
        }
    } catch (const std::bad_alloc&) {
        *this = FZCoverageMeasure{};
        return false;
    }
    // Positions off the canvas count as outside, so the loops can run one step past the right and
    // bottom edges and close the border there.
    auto in = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < w && y < h && rates[y][x] >= kInside;
    };
    // Item y looks at the pair of rows y - 1 and y (y = h: the last row and the edge below): the
    // sides and corners between them, and row y's own pixels and sides (the canvas's edges left
    // and right as well).
    ForEachIndex(0, h, RowLot(w + 1), threads, [&](int64_t item, int me) {
        Share& s = shares[static_cast<size_t>(me)];
        const int y = static_cast<int>(item);
        bool upLeft = false, downLeft = false;
        uint32_t onRow = 0;
        for (int x = 0; x <= w; ++x) {
            const bool up = in(x, y - 1), down = in(x, y);
            s.edges += up != down;
            if (x < w && down) {
                ++onRow;
                if (lines) {
                    ++s.columns[static_cast<size_t>(x)];
                    // Adding h - 1 keeps the index from 0 to w + h - 2: on a canvas 4 wide and 3
                    // high, pixel (0, 2) goes to 0 and (3, 0) to 5.
                    ++s.rising[static_cast<size_t>(x - y + h - 1)];
                    ++s.falling[static_cast<size_t>(x + y)];
                }
            }
            s.edges += down != downLeft;
            const int inside = upLeft + downLeft + up + down;
            // A lone pixel gives +4. A 3 x 3 ring around one empty pixel gives +4 outside and -4
            // at the hole, so 0 pieces.
            s.corners += inside == 1 ? 1 : inside == 3 ? -1 : 0;
            upLeft = up;
            downLeft = down;
        }
        s.covered += onRow;
        // One item owns each row, so threads never share an entry; item h has no row.
        if (lines && y < h) rows[static_cast<size_t>(y)] = onRow;
    });
    int64_t corners = 0;
    for (const Share& s : shares) {
        covered += s.covered;
        edges += s.edges;
        corners += s.corners;
        if (!lines) continue;
        for (size_t i = 0; i < columns.size(); ++i) columns[i] += s.columns[i];
        for (size_t i = 0; i < rising.size(); ++i) {
            rising[i] += s.rising[i];
            falling[i] += s.falling[i];
        }
    }
    pieces = corners / 4;
    return true;
}
