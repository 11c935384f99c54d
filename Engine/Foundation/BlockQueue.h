// Work items handed to the render threads in contiguous blocks, one block per thread: a thread
// takes its own block from one end and, once that is empty, takes half of what is left of the
// fullest other block, from that block's other end, as its own block. Items next to one another
// (rows of a picture) stay mostly on one thread, and on the same thread from one run to the next,
// while uneven items still keep every thread busy to the end; a thread looks at the others' blocks
// once per half it takes, not once per item, so that owners keep their blocks in their caches.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

class BlockQueue {
public:
    // Items 0..count - 1 cut at starts[1..blocks - 1] (starts[0] is 0): block t is items
    // starts[t] up to starts[t + 1], taken by its own thread from the front, or from the back
    // with ownFromBack. The count must fit in 32 bits. -2 without memory, -4 for starts out of
    // order or no blocks.
    int Reset(int64_t count, const int64_t* starts, int blocks, bool ownFromBack = false);
    // Reset with blocks of equal size.
    int Reset(int64_t count, int blocks, bool ownFromBack = false);
    // The next item for the thread that owns block me, or -1 when every item is taken.
    // Safe to call from all threads at once.
    int64_t Next(int me);
    int Blocks() const { return blocks; }

private:
    // Per block, the next item from the front in the low 32 bits and the end in the high 32;
    // each on a cache line of its own, so that a thread taking from its own block does not take
    // the line away from the others.
    struct alignas(64) Range {
        std::atomic<uint64_t> v;
    };
    std::unique_ptr<Range[]> ranges;
    int blocks = 0;
    bool fromBack = false;
    // Takes one item from the front or the back of block t; -1 when it is empty.
    int64_t Take(int t, bool back);
};
