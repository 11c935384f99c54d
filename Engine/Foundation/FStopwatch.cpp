/*
 * Measures elapsed time by moving the start forward by the paused total. Pause only sets a mark,
 * so GetSeconds keeps running until Resume adds the span; each Resume needs its own Pause, or time
 * is counted twice.
 */
#include "FStopwatch.h"

#include "SysApi.h"

#include <cstdint>

namespace {

// The timer wraps at 2^32, so differences are taken modulo 2^32 and read back as signed.
int Now() { return static_cast<int>(timeGetTime()); }

int Difference(int later, int earlier)
{
    return static_cast<int>(static_cast<uint32_t>(later) - static_cast<uint32_t>(earlier));
}

int Sum(int a, int b)
{
    return static_cast<int>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

}  // namespace

FStopwatch::FStopwatch() = default;

int FStopwatch::Start()
{
    pausedTotal = 0;
    start = Now();
    return start;
}

float FStopwatch::GetSeconds() const
{
    // A span of 2^31 ms or more, about 24.8 days, reads as negative and gives 0.
    const int elapsed = Difference(Now(), Sum(pausedTotal, start));
    return static_cast<float>((elapsed > 0 ? elapsed : 0) * 0.001);
}

int FStopwatch::Pause()
{
    pauseMark = Now();
    return pauseMark;
}

int FStopwatch::Resume()
{
    const int paused = Difference(Now(), pauseMark);
    pausedTotal = Sum(pausedTotal, paused);
    return paused;
}

void FStopwatch::Wait(float seconds)
{
    Start();
    // Written as a negated comparison so that NaN returns as well.
    if (!(seconds > -1.0f)) return;
    while (GetSeconds() < seconds) {
    }
}
