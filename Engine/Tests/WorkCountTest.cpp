// The work count: units weighed by what a unit of their loop costs; inside a scope a whole known
// beforehand is weighed against the bound and refused at once, while running work is never ended
// by what it counts, only by a stop: the program's hook, called from the count on the thread that
// armed the scope at most once a period, answering false (or a test's stop at a chosen count).
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <limits>
#include <thread>
#include <vector>

#include "WorkCount.h"

namespace {

class WorkCountTest : public testing::Test {
protected:
    void SetUp() override { previous = SetWorkBoundForTests(1000); }
    void TearDown() override
    {
        SetWorkBoundForTests(previous);
        SetWorkStopForTests(0);
        SetWorkHook(nullptr, nullptr);
    }
    uint64_t previous = 0;
};

TEST_F(WorkCountTest, OutsideAScopeNothingIsHeld)
{
    ResetWorkCount();
    EXPECT_TRUE(CountWork(5000, 1.0));
    EXPECT_TRUE(CountWork(std::numeric_limits<uint64_t>::max(), 64.0));
    EXPECT_FALSE(WorkPastBound());
    EXPECT_FALSE(WorkStopped());
    // The count saturates rather than wrap back to small numbers.
    EXPECT_TRUE(CountWork(uint64_t(1) << 62, 100.0));
    EXPECT_TRUE(CountWork(uint64_t(1) << 62, 100.0));
    const uint64_t most = GetWorkCount();
    EXPECT_GT(most, uint64_t(1) << 59);
    EXPECT_TRUE(CountWork(uint64_t(1) << 62, 100.0));
    EXPECT_EQ(GetWorkCount(), most);
}

TEST_F(WorkCountTest, UnitsAreWeighedByTheirCost)
{
    ResetWorkCount();
    EXPECT_TRUE(CountWork(100, 4.0));
    EXPECT_EQ(GetWorkCount(), 400u);
    // A unit cheaper than a weighed unit still counts: sixteen units at a quarter are four.
    EXPECT_TRUE(CountWork(16, 0.25));
    EXPECT_EQ(GetWorkCount(), 404u);
    // Half of a parallel loop's stretch holds the request up for half its time.
    EXPECT_TRUE(CountSharedWork(100, 4.0, 2));
    EXPECT_EQ(GetWorkCount(), 604u);
    EXPECT_TRUE(CountGrid(10, 20, 3, 0.5));
    EXPECT_EQ(GetWorkCount(), 904u);
    // Nothing, and costs that are no number or not above zero, count nothing.
    EXPECT_TRUE(CountWork(0, 50.0));
    EXPECT_TRUE(CountWork(1000, 0.0));
    EXPECT_TRUE(CountWork(1000, -3.0));
    EXPECT_TRUE(CountWork(1000, std::numeric_limits<double>::quiet_NaN()));
    EXPECT_TRUE(CountGrid(-5, 20, 3, 1.0));
    EXPECT_EQ(GetWorkCount(), 904u);
}

TEST_F(WorkCountTest, InsideAScopeTheCountNeverEndsTheWorkHoweverMuchItCounts)
{
    ResetWorkCount();
    CountWork(123456, 1.0);  // work before the request is not the request's
    {
        FBoundedWork scope;  // bound 1000
        EXPECT_EQ(GetWorkCount(), 0u);
        EXPECT_TRUE(CountWork(150, 4.0));
        EXPECT_TRUE(CountWork(401, 1.0));  // past the bound: the work goes on
        EXPECT_TRUE(CountWork(uint64_t(1) << 40, 100.0));
        EXPECT_TRUE(CountSharedWork(uint64_t(1) << 40, 100.0, 4));
        EXPECT_TRUE(PollWork());
        EXPECT_FALSE(WorkPastBound());
        EXPECT_FALSE(WorkStopped());
        EXPECT_GT(GetWorkCount(), uint64_t(1) << 40);
    }
    EXPECT_TRUE(CountWork(1, 1.0));
}

TEST_F(WorkCountTest, ATestsStopEndsTheWorkAsTheUserDoesAndANewScopeStartsAfresh)
{
    SetWorkStopForTests(1000);
    {
        FBoundedWork scope;
        EXPECT_TRUE(CountWork(150, 4.0));
        EXPECT_TRUE(CountWork(400, 1.0));  // exactly at the stop is before it
        EXPECT_FALSE(WorkPastBound());
        EXPECT_FALSE(CountWork(1, 1.0));
        EXPECT_TRUE(WorkStopped());
        EXPECT_TRUE(WorkPastBound());
        EXPECT_FALSE(CountWork(0, 1.0));  // and stays stopped
        EXPECT_FALSE(PollWork());
        EXPECT_FALSE(WorkWithinBound(0, 1.0));
    }
    EXPECT_FALSE(WorkStopped());
    FBoundedWork outer;
    EXPECT_FALSE(WorkStopped());
    EXPECT_TRUE(CountWork(900, 1.0));
    {
        FBoundedWork inner;  // neither resets the count nor ends the scope when it goes
        EXPECT_EQ(GetWorkCount(), 900u);
    }
    EXPECT_FALSE(CountWork(200, 1.0));
    EXPECT_TRUE(WorkStopped());
}

TEST_F(WorkCountTest, AWholeKnownBeforeItStartsIsWeighedAloneAndRefusedAtOnceBeyondTheBound)
{
    // Outside a scope anything fits, and nothing is counted either way.
    ResetWorkCount();
    EXPECT_TRUE(WorkWithinBound(uint64_t(1) << 40, 100.0));
    EXPECT_EQ(GetWorkCount(), 0u);
    {
        FBoundedWork scope;  // bound 1000
        EXPECT_TRUE(CountWork(600, 1.0));
        // What was counted before does not take from the bound: 1000 fits, and asking counts
        // nothing.
        EXPECT_TRUE(WorkWithinBound(250, 4.0));
        EXPECT_EQ(GetWorkCount(), 600u);
        EXPECT_FALSE(WorkPastBound());
        // 1001 does not: the scope is refused at once, and stays so; it is no stop by the user.
        EXPECT_FALSE(WorkWithinBound(1001, 1.0));
        EXPECT_TRUE(WorkPastBound());
        EXPECT_FALSE(WorkStopped());
        EXPECT_FALSE(CountWork(0, 1.0));
        EXPECT_FALSE(WorkWithinBound(0, 1.0));
        EXPECT_FALSE(PollWork());
    }
    {
        // A scope without a bound takes any whole.
        FBoundedWork unbounded(kNoWorkBound);
        EXPECT_TRUE(WorkWithinBound(uint64_t(1) << 62, 100.0));
        EXPECT_FALSE(WorkPastBound());
    }
    {
        // A whole is counted only once it is taken.
        FBoundedWork scope;
        EXPECT_TRUE(CountKnownWork(250, 4.0));
        EXPECT_EQ(GetWorkCount(), 1000u);
        EXPECT_FALSE(CountKnownWork(1001, 1.0));
        EXPECT_EQ(GetWorkCount(), 1000u);
        EXPECT_TRUE(WorkPastBound());
    }
}

TEST_F(WorkCountTest, AWholeBeyondTheBoundIsRefusedHoweverMuchTheScopeCountedBefore)
{
    {
        // Weighed first, as a request weighs it: refused with nothing counted.
        FBoundedWork scope;  // bound 1000
        EXPECT_FALSE(WorkWithinBound(2000, 1.0));
        EXPECT_EQ(GetWorkCount(), 0u);
        EXPECT_TRUE(WorkPastBound());
        EXPECT_FALSE(WorkStopped());
    }
    // Weighed after more than a second's work (copies made first): what was counted does not let
    // a whole known to be beyond the bound run.
    FBoundedWork scope;
    EXPECT_TRUE(CountWork(kRefusalWindow, 1.0));
    EXPECT_TRUE(CountWork(kRefusalWindow * 8, 1.0));
    EXPECT_FALSE(WorkWithinBound(2000, 1.0));
    EXPECT_TRUE(WorkPastBound());
    EXPECT_FALSE(WorkStopped());
    EXPECT_FALSE(CountWork(1, 1.0));
    EXPECT_FALSE(CountKnownWork(1, 1.0));
}

TEST_F(WorkCountTest, WhatIsCountedAfterAStopLeavesOutTheStretchThatWasStopped)
{
    SetWorkStopForTests(1000);
    FBoundedWork scope;
    EXPECT_TRUE(CountWork(250, 4.0));
    EXPECT_EQ(GetWorkAfterStop(), 0u);
    EXPECT_FALSE(CountWork(500, 8.0));
    EXPECT_EQ(GetWorkAfterStop(), 0u);
    EXPECT_FALSE(CountWork(7, 2.0));  // a loop that went on
    EXPECT_FALSE(CountWork(3, 2.0));
    EXPECT_EQ(GetWorkAfterStop(), 20u);
}

TEST_F(WorkCountTest, ATallyCountsEveryStretchAndAnswersAsTheCount)
{
    FBoundedWork scope;
    {
        FWorkTally tally(3.0);
        for (int i = 0; i < 90; ++i) EXPECT_TRUE(tally.Add(10));
        EXPECT_TRUE(tally.Flush());
        EXPECT_EQ(GetWorkCount(), 2700u);
        EXPECT_TRUE(tally.Add(50));  // gathered, not yet counted
    }
    EXPECT_EQ(GetWorkCount(), 2850u);  // counted when the tally goes
    SetWorkStopForTests(1000);
    FBoundedWork next;  // a no-op: the outer scope, armed with no stop, goes on
    FWorkTally big(1.0);
    EXPECT_TRUE(big.Add(uint64_t(1) << 20));
    EXPECT_TRUE(big.Flush());
}

TEST_F(WorkCountTest, ALotOfATallyIsCountedBeforeItOutrunsAStopByMuch)
{
    SetWorkStopForTests(1000);
    FBoundedWork scope;
    FWorkTally tally(2.0);
    int added = 0;
    while (tally.Add(10) && added < 1000000) ++added;
    // The stop is at 1000 units; a lot is a quarter of a millisecond, 131072 units at this cost.
    EXPECT_LT(added, 1000000);
    EXPECT_LE(GetWorkCount(), 1000u + 262144u + 20u);
}

// ---- the hook

struct HookLog {
    std::vector<std::chrono::steady_clock::time_point> calls;
    std::vector<std::thread::id> threads;
    int stopAfter = -1;  // answers false from this call on
    bool countInside = false;
};

bool LogHook(void* context)
{
    HookLog& log = *static_cast<HookLog*>(context);
    log.calls.push_back(std::chrono::steady_clock::now());
    log.threads.push_back(std::this_thread::get_id());
    // Work counted from inside the hook (a window painted while the work waits) calls it again
    // only after the hook has returned.
    if (log.countInside) CountWork(10, 1.0);
    return log.stopAfter < 0 || static_cast<int>(log.calls.size()) <= log.stopAfter;
}

// Counts small stretches for the given time on this thread.
void CountFor(std::chrono::milliseconds span)
{
    const auto end = std::chrono::steady_clock::now() + span;
    while (std::chrono::steady_clock::now() < end) CountWork(1, 0.0625);
}

TEST_F(WorkCountTest, TheHookIsCalledOnTheArmingThreadAtMostOnceAPeriod)
{
    HookLog log;
    log.countInside = true;
    SetWorkHook(&LogHook, &log);
    {
        FBoundedWork scope;
        // Another thread's counts never call it.
        std::thread other([] { CountFor(std::chrono::milliseconds(100)); });
        other.join();
        EXPECT_TRUE(log.calls.empty());
        CountFor(std::chrono::milliseconds(400));
    }
    ASSERT_GE(log.calls.size(), 4u);
    EXPECT_LE(log.calls.size(), 400u / kWorkHookPeriodMs + 1);
    for (size_t i = 1; i < log.calls.size(); ++i)
        EXPECT_GE(log.calls[i] - log.calls[i - 1], std::chrono::milliseconds(kWorkHookPeriodMs));
    for (const std::thread::id& id : log.threads) EXPECT_EQ(id, std::this_thread::get_id());
}

TEST_F(WorkCountTest, TheHookIsNotCalledOutsideAScope)
{
    HookLog log;
    SetWorkHook(&LogHook, &log);
    CountFor(std::chrono::milliseconds(100));
    EXPECT_TRUE(PollWork());
    EXPECT_TRUE(log.calls.empty());
}

TEST_F(WorkCountTest, AHookThatAnswersFalseStopsTheWorkAtTheNextCount)
{
    HookLog log;
    log.stopAfter = 1;
    SetWorkHook(&LogHook, &log);
    {
        FBoundedWork scope;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        bool going = true;
        while (going && std::chrono::steady_clock::now() < end) going = CountWork(1, 1.0);
        EXPECT_FALSE(going);
        EXPECT_EQ(log.calls.size(), 2u);
        EXPECT_TRUE(WorkPastBound());
        EXPECT_TRUE(WorkStopped());
        // Every later count, on any thread, answers false too.
        bool otherAnswer = true;
        std::thread other([&otherAnswer] { otherAnswer = CountWork(1, 1.0); });
        other.join();
        EXPECT_FALSE(otherAnswer);
        EXPECT_FALSE(PollWork());
    }
    // The next scope starts afresh.
    log.stopAfter = -1;
    FBoundedWork next;
    EXPECT_FALSE(WorkStopped());
    EXPECT_TRUE(CountWork(10, 1.0));
}

TEST_F(WorkCountTest, PollingCallsTheHookOnlyWhenItIsDue)
{
    HookLog log;
    SetWorkHook(&LogHook, &log);
    FBoundedWork scope;
    EXPECT_TRUE(PollWork());
    EXPECT_TRUE(log.calls.empty());  // the first period has not passed
    std::this_thread::sleep_for(std::chrono::milliseconds(kWorkHookPeriodMs + 5));
    EXPECT_TRUE(PollWork());
    EXPECT_EQ(log.calls.size(), 1u);
    EXPECT_TRUE(PollWork());
    EXPECT_EQ(log.calls.size(), 1u);
}

// The hook's calls, seen from another thread; the hook answers false from stopFrom calls on.
std::atomic<int> g_seenCalls{0};
int g_stopFrom = 0;
bool SeenHook(void*)
{
    const int calls = ++g_seenCalls;
    return g_stopFrom <= 0 || calls < g_stopFrom;
}

// A call that waits until the hook has been called calls times (ten seconds at most): on the
// thread that calls the hook it would wait in vain.
int WaitForHookCalls(int calls, std::thread::id& ranOn)
{
    ranOn = std::this_thread::get_id();
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (g_seenCalls < calls && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return g_seenCalls >= calls ? 42 : -1;
}

TEST_F(WorkCountTest, AWaitOnTheSystemRunsBesideTheHooksCallsAndGivesItsAnswer)
{
    SetWorkBoundForTests(uint64_t(1) << 50);
    SetWorkHook(&SeenHook, nullptr);
    struct Row {
        const char* name;
        int stopFrom;  // 0: the hook never stops the work
        int calls;     // the hook's calls the call waits for (none after a stop)
    };
    for (const Row& row : {Row{"going on", 0, 3}, Row{"stopped meanwhile", 1, 1}}) {
        SCOPED_TRACE(row.name);
        g_seenCalls = 0;
        g_stopFrom = row.stopFrom;
        std::thread::id ranOn;
        FBoundedWork scope(kNoWorkBound);
        // A stop asked meanwhile leaves the call to end as it would.
        EXPECT_EQ(WaitPollingWork([&] { return WaitForHookCalls(row.calls, ranOn); }), 42);
        EXPECT_NE(ranOn, std::this_thread::get_id());
        EXPECT_EQ(WorkStopped(), row.stopFrom != 0);
    }
    // Outside a scope the call runs on this thread and nothing calls the hook.
    g_seenCalls = 0;
    std::thread::id ranOn;
    EXPECT_EQ(WaitPollingWork([&ranOn] {
                  ranOn = std::this_thread::get_id();
                  return 7;
              }),
              7);
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    EXPECT_EQ(g_seenCalls, 0);
}

// The last look before what cannot be taken back calls the hook whatever its period.
TEST_F(WorkCountTest, TheLastLookCallsTheHookAtOnceAndAnswersItsStop)
{
    SetWorkBoundForTests(uint64_t(1) << 50);
    SetWorkHook(&SeenHook, nullptr);
    g_seenCalls = 0;
    g_stopFrom = 2;
    FBoundedWork scope;
    EXPECT_TRUE(PollWork());
    EXPECT_EQ(g_seenCalls, 0);  // the first period has not passed
    EXPECT_TRUE(PollWorkNow());
    EXPECT_EQ(g_seenCalls, 1);
    EXPECT_FALSE(PollWorkNow());
    EXPECT_TRUE(WorkStopped());
}

}  // namespace
