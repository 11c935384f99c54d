#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "RenderRows.h"

namespace {

// How often each index was run, and by which thread numbers.
struct Tally {
    explicit Tally(size_t n) : runs(n) {}
    std::vector<std::atomic<int>> runs;
    std::atomic<int> badThread{0};
    int Wrong() const
    {
        int wrong = 0;
        for (const std::atomic<int>& r : runs) wrong += r.load() != 1;
        return wrong;
    }
};

}  // namespace

// Every index is run exactly once whatever the thread count and chunk, including chunks larger
// than the range and ranges that start away from 0; the thread number stays below the count, also
// for a loop on fewer threads than the team already has.
TEST(RenderTeamTest, EveryIndexRunsOnceOnAThreadOfTheLoop)
{
    for (int threads : {40, 8, 3, 2, 1}) {
        for (int64_t chunk : {int64_t{1}, int64_t{4}, int64_t{1000}, int64_t{0}}) {
            SCOPED_TRACE(testing::Message() << threads << " threads, chunk " << chunk);
            constexpr int64_t kFirst = -7, kLast = 500;
            Tally tally(static_cast<size_t>(kLast - kFirst + 1));
            ForEachIndex(kFirst, kLast, chunk, threads, [&](int64_t i, int me) {
                if (me < 0 || me >= threads) tally.badThread.fetch_add(1);
                tally.runs[static_cast<size_t>(i - kFirst)].fetch_add(1);
            });
            EXPECT_EQ(tally.Wrong(), 0);
            EXPECT_EQ(tally.badThread.load(), 0);
        }
    }
    int calls = 0;
    ForEachIndex(5, 4, 1, 8, [&](int64_t, int) { ++calls; });
    EXPECT_EQ(calls, 0);
}

// The loop's threads really run side by side: each body waits until every thread of the loop has
// arrived, which would never happen on fewer threads than the loop reports.
TEST(RenderTeamTest, TheThreadsOfALoopRunSideBySide)
{
    RenderTeamLoop loop(4);
    ASSERT_GE(loop.Threads(), 1);
    ASSERT_LE(loop.Threads(), 4);
    std::atomic<int> arrived{0};
    std::vector<int> ran(static_cast<size_t>(loop.Threads()), 0);
    loop.Run([&](int me) {
        ++ran[static_cast<size_t>(me)];
        arrived.fetch_add(1);
        while (arrived.load() < loop.Threads()) std::this_thread::yield();
    });
    EXPECT_EQ(arrived.load(), loop.Threads());
    for (int r : ran) EXPECT_EQ(r, 1);
    // On a machine with any processors at all the team starts its threads.
    EXPECT_EQ(loop.Threads(), 4);
}

// A loop made inside a loop (or while another thread holds the team) runs on its own thread, as
// the thread count for it says; the outer loop is not disturbed.
TEST(RenderTeamTest, ALoopInsideALoopRunsOnItsOwnThread)
{
    std::atomic<int> innerThreads{0}, innerCounts{0}, inner{0};
    ForEachIndex(0, 15, 1, 4, [&](int64_t, int) {
        EXPECT_TRUE(RenderTeamBusy());
        if (RenderThreadsFor(1 << 24) != 1) innerCounts.fetch_add(1);
        RenderTeamLoop nested(4);
        if (nested.Threads() != 1) innerThreads.fetch_add(1);
        ForEachIndex(0, 9, 1, 4, [&](int64_t, int me) {
            if (me != 0) innerThreads.fetch_add(1);
            inner.fetch_add(1);
        });
    });
    EXPECT_EQ(innerThreads.load(), 0);
    EXPECT_EQ(innerCounts.load(), 0);
    EXPECT_EQ(inner.load(), 160);
    EXPECT_FALSE(RenderTeamBusy());
}

// Two threads of a program that render at once both finish with every index run once: one of
// them has the team, the other runs alone.
TEST(RenderTeamTest, LoopsFromTwoThreadsAtOnce)
{
    constexpr int kRounds = 200;
    Tally a(64 * kRounds), b(64 * kRounds);
    auto work = [](Tally& tally) {
        for (int round = 0; round < kRounds; ++round)
            ForEachIndex(0, 63, 2, 4, [&](int64_t i, int) {
                tally.runs[static_cast<size_t>(round * 64 + i)].fetch_add(1);
            });
    };
    std::thread other([&] { work(b); });
    work(a);
    other.join();
    EXPECT_EQ(a.Wrong(), 0);
    EXPECT_EQ(b.Wrong(), 0);
}

// A forked copy of the program has none of the team's threads; its loops start threads of their
// own instead of waiting for ones that are not there.
TEST(RenderTeamTest, AForkedCopyRunsItsOwnLoops)
{
#if defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "ThreadSanitizer stops a forked copy of a threaded program that starts threads";
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
    GTEST_SKIP() << "ThreadSanitizer stops a forked copy of a threaded program that starts threads";
#endif
#endif
    ForEachIndex(0, 99, 1, 4, [](int64_t, int) {});  // the team exists before the fork
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        std::atomic<int> sum{0}, helpers{0};
        ForEachIndex(0, 99, 1, 4, [&](int64_t i, int me) {
            sum.fetch_add(static_cast<int>(i));
            if (me != 0) helpers.fetch_add(1);
        });
        _exit(sum.load() == 4950 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}
