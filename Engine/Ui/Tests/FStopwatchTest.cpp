// FStopwatch reads the platform's millisecond timer, so its tests link the platform.
#include "FStopwatch.h"

#include "SysApi.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>

namespace {

int Now() { return static_cast<int>(timeGetTime()); }

int Minus(int a, int b) { return static_cast<int>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b)); }

TEST(FStopwatchTest, StartsNearZero)
{
    FStopwatch watch;
    const int started = watch.Start();
    EXPECT_EQ(watch.start, started);
    EXPECT_EQ(watch.pausedTotal, 0);
    const float seconds = watch.GetSeconds();
    EXPECT_GE(seconds, 0.0f);
    EXPECT_LT(seconds, 0.5f);
}

TEST(FStopwatchTest, NeverNegativeWhenTheStartLiesAhead)
{
    FStopwatch watch;
    watch.Start();
    watch.start = Minus(Now(), -60000);
    EXPECT_EQ(watch.GetSeconds(), 0.0f);
    watch.Start();
    watch.pausedTotal = 60000;
    EXPECT_EQ(watch.GetSeconds(), 0.0f);
}

TEST(FStopwatchTest, MeasuresAcrossTheTimerWrap)
{
    FStopwatch watch;
    // pausedTotal + start overflows a signed 32-bit sum; the difference must still be 5 s.
    watch.pausedTotal = INT_MAX;
    watch.start = Minus(Minus(Now(), INT_MAX), 5000);
    const float seconds = watch.GetSeconds();
    EXPECT_GE(seconds, 5.0f);
    EXPECT_LT(seconds, 5.5f);
}

TEST(FStopwatchTest, PausedTimeIsLeftOut)
{
    FStopwatch watch;
    watch.Start();
    watch.start = Minus(watch.start, 4000);
    const int mark = watch.Pause();
    EXPECT_EQ(watch.pauseMark, mark);
    // Pretend the pause lasted three seconds.
    watch.pauseMark = Minus(watch.pauseMark, 3000);
    const int paused = watch.Resume();
    EXPECT_GE(paused, 3000);
    EXPECT_EQ(watch.pausedTotal, paused);
    const float seconds = watch.GetSeconds();
    EXPECT_GE(seconds, 0.9f);
    EXPECT_LT(seconds, 1.5f);

    watch.Start();
    EXPECT_EQ(watch.pausedTotal, 0);
}

TEST(FStopwatchTest, WaitReturnsOnceTheTimeHasPassed)
{
    FStopwatch watch;
    watch.Wait(0.02f);
    EXPECT_GE(watch.GetSeconds(), 0.02f);
    // No wait at -1 or below, but the stopwatch restarts.
    watch.start = Minus(watch.start, 10000);
    watch.Wait(-1.0f);
    EXPECT_LT(watch.GetSeconds(), 0.5f);
}

}  // namespace
