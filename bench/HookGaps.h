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
#include <cstdio>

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

// How the cases of a bench ended: done, refused at the bound, or failed with any other code
// (cases that did not run, of no time, are left out); printed as the benches' summary line.
struct CaseEndings {
    int done = 0, refused = 0, failed = 0;
    void Add(double seconds, bool wasRefused, int code)
    {
        if (seconds <= 0.0) return;
        if (wasRefused)
            ++refused;
        else if (code != 0)
            ++failed;
        else
            ++done;
    }
    void Print() const { std::printf("\n%d cases done, %d refused, %d failed\n", done, refused, failed); }
};
