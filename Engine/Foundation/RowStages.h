// Stages of work run on the render threads in one parallel loop, where a loop per stage would
// make every thread wait for the slowest at the end of each: a piece of a stage starts as soon
// as the pieces of the stage before that it needs are finished. Each stage's pieces are handed
// out in blocks, one per thread (see BlockQueue), and every piece of a stage is taken before any
// of the next, so that a piece only ever waits on pieces that running threads are making.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

struct RowStage {
    int64_t count = 0;
    // Makes piece i. Pieces of one stage run side by side.
    std::function<void(int64_t)> run;
    // The pieces of the stage before that piece i needs finished, first to last (none when
    // first > last); without it, a piece needs the whole stage before.
    std::function<void(int64_t i, int64_t& first, int64_t& last)> needs;
    // Where each thread's block starts (one entry per thread, the first 0); empty: equal blocks.
    std::vector<int64_t> starts;
    // Whether a thread takes its own block from its end rather than its start.
    bool fromBack = false;
};

// Runs the stages on the given number of threads. 0; -2 without memory (nothing is run, or an
// allocation inside a piece failed and the rest was left undone).
int RunRowStages(std::vector<RowStage>& stages, int threads);
