/*
 * Runs all stages inside one parallel loop: each thread empties the queue of the first stage, then
 * of the next, with no common stop between them. Order is kept by one flag per piece instead: the
 * thread that makes a piece sets its flag, and a thread holding a piece of the following stage
 * waits on the flags of the range it needs. Queues and flags are set up before the loop starts, so
 * a failure there returns with no piece run.
 */
#include "RowStages.h"

#include <atomic>
#include <memory>
#include <new>
#include <thread>

#include "BlockQueue.h"
#include "RenderRows.h"

int RunRowStages(std::vector<RowStage>& stages, int threads)
{
    const size_t n = stages.size();
    if (n == 0) return 0;
    RenderTeamLoop loop(threads);
    // The team may grant fewer threads than asked, so blocks are laid out for the granted count;
    // starts made for 4 threads are ignored when only 1 is given.
    threads = loop.Threads();
    std::unique_ptr<BlockQueue[]> queues(new (std::nothrow) BlockQueue[n]);
    std::unique_ptr<std::unique_ptr<std::atomic<unsigned char>[]>[]> done(
        new (std::nothrow) std::unique_ptr<std::atomic<unsigned char>[]>[n]);
    if (!queues || !done) return -2;
    for (size_t s = 0; s < n; ++s) {
        RowStage& stage = stages[s];
        const int64_t count = stage.count > 0 ? stage.count : 0;
        const int queued =
            stage.starts.size() == static_cast<size_t>(threads)
                ? queues[s].Reset(count, stage.starts.data(), threads, stage.fromBack)
                : queues[s].Reset(count, threads, stage.fromBack);
        if (queued != 0) return queued;
        done[s].reset(new (std::nothrow) std::atomic<unsigned char>[static_cast<size_t>(count)]);
        if (!done[s] && count > 0) return -2;
        for (int64_t i = 0; i < count; ++i) done[s][i].store(0, std::memory_order_relaxed);
    }
    // A piece whose run throws is never finished: the threads waiting for it, and the rest of
    // the work, give up once the loop is stopped.
    try {
        loop.Run(
            [&](int me) {
                for (size_t s = 0; s < n; ++s) {
                    const RowStage& stage = stages[s];
                    for (int64_t i; !loop.Stopped() && (i = queues[s].Next(me)) >= 0;) {
                        if (s > 0) {
                            // Without needs the range is the whole stage before. Clamping keeps
                            // the flag reads in the table: 8 to 11 of 10 pieces becomes 8 to 9,
                            // and an empty stage gives last = -1, so nothing is waited for.
                            int64_t first = 0, last = stages[s - 1].count - 1;
                            if (stage.needs) stage.needs(i, first, last);
                            if (first < 0) first = 0;
                            if (last > stages[s - 1].count - 1) last = stages[s - 1].count - 1;
                            const std::atomic<unsigned char>* before = done[s - 1].get();
                            for (int64_t k = first; k <= last; ++k)
                                while (!before[k].load(std::memory_order_acquire)) {
                                    if (loop.Stopped()) return;
                                    if (me == 0) PollWork();
                                    std::this_thread::yield();
                                }
                        }
                        stage.run(i);
                        // Release pairs with the acquire load above, so a waiting thread that sees
                        // the flag also sees everything the piece wrote.
                        done[s][i].store(1, std::memory_order_release);
                        // The calling thread gives the program its turn between its pieces, as the
                        // parallel loops do (RenderRows.h).
                        if (me == 0) PollWork();
                    }
                }
            },
            &PollWork);
    } catch (const std::bad_alloc&) {
        return -2;
    }
    return 0;
}
