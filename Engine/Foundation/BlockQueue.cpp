/*
 * Hands out item numbers from one range per thread, front and end packed into one 64-bit word so
 * that a single compare-and-swap moves either. Reset must finish before threads call Next, which
 * takes from the caller's own range through Take and, once that is empty, moves half of the
 * fullest range there. Relaxed order suffices for the item numbers but publishes no other data
 * between threads.
 */
#include "BlockQueue.h"

#include <new>

namespace {

uint64_t Pack(uint64_t front, uint64_t end) { return front | (end << 32); }
uint64_t Front(uint64_t v) { return v & 0xffffffffu; }
uint64_t End(uint64_t v) { return v >> 32; }

}  // namespace

int BlockQueue::Reset(int64_t count, const int64_t* starts, int n, bool ownFromBack)
{
    // Stays zero until the ranges are filled, so after a failed Reset Next finds no block and
    // returns -1.
    blocks = 0;
    fromBack = ownFromBack;
    if (n < 1 || count < 0 || count > 0xffffffffLL || starts[0] != 0) return -4;
    for (int t = 1; t < n; ++t)
        if (starts[t] < starts[t - 1] || starts[t] > count) return -4;
    ranges.reset(new (std::nothrow) Range[static_cast<size_t>(n)]);
    if (!ranges) return -2;
    for (int t = 0; t < n; ++t) {
        const int64_t end = t + 1 < n ? starts[t + 1] : count;
        ranges[t].v.store(Pack(static_cast<uint64_t>(starts[t]), static_cast<uint64_t>(end)),
                          std::memory_order_relaxed);
    }
    blocks = n;
    return 0;
}

int BlockQueue::Reset(int64_t count, int n, bool ownFromBack)
{
    if (n < 1) return -4;
    std::unique_ptr<int64_t[]> starts(new (std::nothrow) int64_t[static_cast<size_t>(n)]);
    if (!starts) return -2;
    // Rounding down spreads the remainder: 10 items in 3 blocks start at 0, 3 and 6, giving 3, 3
    // and 4.
    for (int t = 0; t < n; ++t) starts[t] = count * t / n;
    return Reset(count, starts.get(), n, ownFromBack);
}

int64_t BlockQueue::Take(int t, bool back)
{
    std::atomic<uint64_t>& range = ranges[t].v;
    uint64_t v = range.load(std::memory_order_relaxed);
    while (Front(v) < End(v)) {
        const uint64_t taken = back ? Pack(Front(v), End(v) - 1) : Pack(Front(v) + 1, End(v));
        // A failed exchange loads the current word into v, so the loop tests again for an empty
        // range.
        if (range.compare_exchange_weak(v, taken, std::memory_order_relaxed))
            return static_cast<int64_t>(back ? End(v) - 1 : Front(v));
    }
    return -1;
}

int64_t BlockQueue::Next(int me)
{
    const bool owner = me >= 0 && me < blocks;
    for (;;) {
        if (owner) {
            const int64_t own = Take(me, fromBack);
            if (own >= 0) return own;
        }
        int victim = -1;
        uint64_t most = 0;
        for (int t = 0; t < blocks; ++t) {
            const uint64_t v = ranges[t].v.load(std::memory_order_relaxed);
            if (Front(v) < End(v) && End(v) - Front(v) > most) {
                most = End(v) - Front(v);
                victim = t;
            }
        }
        if (victim < 0) return -1;
        if (!owner) {
            const int64_t stolen = Take(victim, !fromBack);
            if (stolen >= 0) return stolen;
            continue;
        }
        // Half of what is left of the fullest block, from its far end, becomes this thread's
        // own block: one look at the others per half rather than per item.
        std::atomic<uint64_t>& range = ranges[victim].v;
        uint64_t v = range.load(std::memory_order_relaxed);
        while (Front(v) < End(v)) {
            // Rounded up so that a last single item can move too: of items 10 up to 17, 4 go,
            // leaving 10 up to 13 when owners take from the front.
            const uint64_t half = (End(v) - Front(v) + 1) / 2;
            const uint64_t left =
                fromBack ? Pack(Front(v) + half, End(v)) : Pack(Front(v), End(v) - half);
            if (range.compare_exchange_weak(v, left, std::memory_order_relaxed)) {
                // Only the owner changes an empty block, so this store loses no item.
                ranges[me].v.store(
                    fromBack ? Pack(Front(v), Front(v) + half) : Pack(End(v) - half, End(v)),
                    std::memory_order_relaxed);
                // The outer loop now takes from the new block, or searches again if others emptied
                // it first.
                break;
            }
        }
    }
}
