// The freeze a case holds the program's window in: the program's window is painted and its work
// stopped only from the work count's hook (WorkCount.h), so the longest time without a call of the
// hook is the longest the window stays frozen. A case starts the recorder right after it arms its
// bounded scope and stops it before the scope ends; the recorder's hook answers true, as the
// program's does while nobody stops the work, and notes when it was called. The longest time is
// taken from the start to the first call, between two calls and from the last call to the end.
// Started with pumping, the hook also lets the toolkit run what is pending (PumpBusyEvents), as the
// program's hook does: the event loop turns where the program's would, and its watch (LoopGaps.h)
// sees the same freeze from the loop's side.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "BusyMode.h"
#include "WorkCount.h"

class HookGaps {
public:
    HookGaps() = default;
    HookGaps(const HookGaps&) = delete;
    HookGaps& operator=(const HookGaps&) = delete;
    ~HookGaps() { Stop(); }

    // Installs the recorder's hook; the scope must be armed on this thread.
    void Start(bool pumping = false)
    {
        pump = pumping;
        first = between = last = 0.0;
        calls = 0;
        started = previous = Clock::now();
        running = true;
        SetWorkHook(&HookGaps::Called, this);
    }
    // Takes the hook away and notes the stretch from the last call.
    void Stop()
    {
        if (!running) return;
        running = false;
        SetWorkHook(nullptr, nullptr);
        const double tail = Seconds(previous, Clock::now());
        if (calls == 0)
            first = tail;
        else
            last = tail;
    }

    // Seconds: from the start to the first call (the whole scope without one), the longest between
    // two calls, from the last call to the end; and the longest of the three.
    double First() const { return first; }
    double Between() const { return between; }
    double Last() const { return last; }
    double Longest() const { return std::max({first, between, last}); }
    int Calls() const { return calls; }

private:
    using Clock = std::chrono::steady_clock;
    static double Seconds(Clock::time_point a, Clock::time_point b)
    {
        return std::chrono::duration<double>(b - a).count();
    }
    static bool Called(void* context)
    {
        HookGaps& gaps = *static_cast<HookGaps*>(context);
        const Clock::time_point now = Clock::now();
        const double gap = Seconds(gaps.previous, now);
        if (gaps.calls == 0)
            gaps.first = gap;
        else
            gaps.between = std::max(gaps.between, gap);
        ++gaps.calls;
        if (gaps.pump) PumpBusyEvents();
        gaps.previous = Clock::now();
        return true;
    }

    Clock::time_point started, previous;
    double first = 0.0, between = 0.0, last = 0.0;
    int calls = 0;
    bool running = false;
    bool pump = false;
};

// How a case ended: done; refused at once, its whole known beforehand past the bound; stopped at
// the bench's stop, as a person who waited that long presses 中止; or failed with any other code.
enum class Ending { kDone, kRefused, kStopped, kFailed };

// The ending of a case whose first failing step answered code, read while its scope lives.
inline Ending EndingOf(int code)
{
    if (WorkStopped()) return Ending::kStopped;
    if (code == kWorkBoundCode || WorkPastBound()) return Ending::kRefused;
    return code != 0 ? Ending::kFailed : Ending::kDone;
}

inline const char* EndingName(Ending ending)
{
    switch (ending) {
    case Ending::kDone: return "done";
    case Ending::kRefused: return "refused";
    case Ending::kStopped: return "stopped";
    case Ending::kFailed: break;
    }
    return "FAILED";
}

// Where the benches stop a case, in weighed units: KORVEL_BENCH_WORK_STOP, or five minutes of
// work at the nominal rate; work the program runs until it is done would otherwise hold a run of
// the largest sheet for hours.
inline void SetBenchStop()
{
    uint64_t stop = uint64_t(300'000'000'000);
    if (const char* set = std::getenv("KORVEL_BENCH_WORK_STOP")) stop = std::strtoull(set, nullptr, 10);
    SetWorkStopForTests(stop);
}

// How the cases of a bench ended (cases that did not run, of no time, are left out); printed as
// the benches' summary line.
struct CaseEndings {
    int done = 0, refused = 0, stopped = 0, failed = 0;
    void Add(double seconds, Ending ending)
    {
        if (seconds <= 0.0) return;
        switch (ending) {
        case Ending::kDone: ++done; break;
        case Ending::kRefused: ++refused; break;
        case Ending::kStopped: ++stopped; break;
        case Ending::kFailed: ++failed; break;
        }
    }
    void Print() const
    {
        std::printf("\n%d cases done, %d refused at once, %d stopped, %d failed\n", done, refused,
                    stopped, failed);
    }
};
