#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <new>
#include <set>
#include <thread>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "HookTurns.h"
#include "OnThreads.h"
#include "RenderRows.h"
#include "Support/TeamTestSupport.h"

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

struct Thrown {
    int by;
};

// Loops of every size after a failed one: each index once, and the team's threads still take
// part (a loop whose bodies wait for one another cannot end on fewer threads).
void ExpectLoopsStillRun()
{
    EXPECT_FALSE(RenderTeamBusy());
    for (int threads : {4, 2, 8}) {
        SCOPED_TRACE(testing::Message() << threads << " threads after the failed loop");
        Tally tally(1000);
        ForEachIndex(0, 999, 3, threads,
                     [&](int64_t i, int) { tally.runs[static_cast<size_t>(i)]++; });
        EXPECT_EQ(tally.Wrong(), 0);
        RenderTeamLoop loop(threads);
        std::atomic<int> arrived{0};
        std::atomic<int> gaveUp{0};
        loop.Run([&](int) {
            arrived.fetch_add(1);
            if (!WaitFor([&] { return arrived.load() >= loop.Threads(); })) gaveUp.fetch_add(1);
        });
        EXPECT_EQ(loop.Threads(), threads);
        EXPECT_EQ(gaveUp.load(), 0);
    }
}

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
// own instead of waiting for ones that are not there. The child's loop waits in every body until
// all its threads have arrived, so it holds only when the child's team really has them.
TEST(RenderTeamTest, AForkedCopyRunsItsOwnLoops)
{
    if (KORVEL_UNDER_THREAD_SANITIZER) GTEST_SKIP() << kForkUnderThreadSanitizer;
    // The team exists before the fork, and every thread of it (up to the 40 the first test here
    // asks for) is past its start, which allocates: a copy forked while another thread holds the
    // allocator's lock could never allocate, as the sanitizers' allocator does not take the lock
    // across a fork.
    {
        RenderTeamLoop loop(40);
        std::atomic<int> arrived{0};
        loop.Run([&](int) {
            arrived.fetch_add(1);
            WaitFor([&] { return arrived.load() >= loop.Threads(); });
        });
        ASSERT_EQ(arrived.load(), loop.Threads());
    }
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        std::mutex idsLock;
        std::set<std::thread::id> ids;
        int threads = 0;
        {
            RenderTeamLoop loop(4);
            threads = loop.Threads();
            std::atomic<int> arrived{0};
            loop.Run([&](int) {
                {
                    std::lock_guard<std::mutex> hold(idsLock);
                    ids.insert(std::this_thread::get_id());
                }
                arrived.fetch_add(1);
                WaitFor([&] { return arrived.load() >= threads; });
            });
        }
        std::atomic<int> sum{0};
        ForEachIndex(0, 99, 1, 4, [&](int64_t i, int) { sum.fetch_add(static_cast<int>(i)); });
        if (threads != 4) _exit(2);
        if (ids.size() != 4) _exit(3);
        _exit(sum.load() == 4950 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// A body that throws, on the calling thread or on a team thread, ends its loop whole: the other
// threads see the loop stopped, the exception comes out of Run on the calling thread once they
// have left, and the team runs the next loops as before.
TEST(RenderTeamTest, AThrowingBodyEndsItsLoopAndTheTeamRunsOn)
{
    for (int thrower : {0, 1, 3}) {
        SCOPED_TRACE(testing::Message() << "thrown by thread " << thrower);
        std::atomic<int> arrived{0}, sawStop{0}, left{0};
        int caught = -1;
        {
            RenderTeamLoop loop(4);
            ASSERT_EQ(loop.Threads(), 4);
            try {
                loop.Run([&](int me) {
                    arrived.fetch_add(1);
                    // Every thread is in the loop before one of them throws.
                    if (!WaitFor([&] { return arrived.load() == 4; })) return;
                    if (me == thrower) throw Thrown{me};
                    if (WaitFor([&] { return loop.Stopped(); })) sawStop.fetch_add(1);
                    left.fetch_add(1);
                });
            } catch (const Thrown& e) {
                caught = e.by;
                // Nobody is still running the body that is going away.
                EXPECT_EQ(left.load(), 3);
            }
            EXPECT_EQ(arrived.load(), 4);
            EXPECT_EQ(sawStop.load(), 3);
        }
        EXPECT_EQ(caught, thrower);
        ExpectLoopsStillRun();
    }
}

// Out of memory inside a loop of indices, on a team thread: the threads stop taking indices, the
// failure reaches the caller, and the next loop takes every index again. The calling thread holds
// its first index until the failure, so the other threads are at work when it comes.
TEST(RenderTeamTest, AFailedAllocationStopsTheHandingOut)
{
    constexpr int64_t kLast = 1 << 24;
    std::atomic<int64_t> ran{0};
    std::atomic<bool> failed{false};
    EXPECT_THROW(ForEachIndex(0, kLast, 1, 4,
                              [&](int64_t, int me) {
                                  ran.fetch_add(1);
                                  if (me == 0) {
                                      WaitFor([&] { return failed.load(); });
                                      return;
                                  }
                                  if (!failed.exchange(true)) throw std::bad_alloc();
                              }),
                 std::bad_alloc);
    EXPECT_TRUE(failed.load());
    // Not the whole range: only what the threads took while the failure was on its way out of the
    // body (a thread the system stops meanwhile holds it back, hence the wide margin).
    EXPECT_LT(ran.load(), kLast / 2);
    ExpectLoopsStillRun();
}

namespace {

// Counts the program's turns: the work count's hook, due at every poll.
class TurnCounter {
public:
    TurnCounter() : period(SetWorkHookPeriodNsForTests(0))
    {
        SetWorkHook([](void* c) { return ++*static_cast<std::atomic<int>*>(c), true; }, &turns);
    }
    ~TurnCounter()
    {
        SetWorkHook(nullptr, nullptr);
        SetWorkHookPeriodNsForTests(period);
    }
    std::atomic<int> turns{0};

private:
    int64_t period;
};

}  // namespace

// The thread that started a loop gives the program its turns while it waits at the loop's end for
// a team thread still at its last chunk, and between its own chunks when the loop runs on it
// alone: a loop counted as a whole before it runs holds the program's window no longer than a
// chunk.
TEST(RenderTeamTest, TheCallingThreadGivesTheProgramItsTurnsUntilTheLoopEnds)
{
    {
        TurnCounter counter;
        FBoundedWork scope(kNoWorkBound);
        std::atomic<bool> teamStarted{false};
        std::atomic<int> turnsSeen{0};
        ForEachIndex(0, 1, 1, 2, [&](int64_t, int me) {
            if (me == 0) {
                // Holds its chunk until the team's thread has taken the other.
                WaitFor([&] { return teamStarted.load(); });
                return;
            }
            teamStarted = true;
            // Finishes only once the calling thread, waiting for it, has given five turns.
            const int before = counter.turns.load();
            WaitFor([&] { return counter.turns.load() >= before + 5; });
            turnsSeen = counter.turns.load() - before;
        });
        EXPECT_TRUE(teamStarted.load());
        EXPECT_GE(turnsSeen.load(), 5);
    }
    {
        TurnCounter counter;
        FBoundedWork scope(kNoWorkBound);
        int ran = 0;
        ForEachIndex(0, 99, 10, 1, [&](int64_t, int) { ++ran; });
        EXPECT_EQ(ran, 100);
        EXPECT_EQ(counter.turns.load(), 10);
    }
}

// The rows of the largest sheet go to the threads a few at a time: on one thread the program has
// its turn after every lot of at most 64 Ki pixels, some thousands of turns for 8192 rows.
TEST(RenderTeamTest, TheRowsOfALargeSheetAreHandedOutAFewAtATime)
{
    OnThreads one(1);
    TurnCounter counter;
    FBoundedWork scope(kNoWorkBound);
    int ran = 0;
    ForEachRow(0, 8191, 8192, [&](int) { ++ran; });
    EXPECT_EQ(ran, 8192);
    EXPECT_GE(counter.turns.load(), 8192 / 8);
}
