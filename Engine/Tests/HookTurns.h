// A test's view of the turns a piece of work gives the program: while one lives, the work count's
// hook is due at every count and poll of the thread that armed the scope, and it notes the work
// count at each call. The longest stretch between two turns then shows in counted units: the
// largest rise of the count from the scope's start to the first call, between two calls and from
// the last call to the end. One at a time; the program's hook and period come back when it goes.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "WorkCount.h"

class HookTurns {
public:
    HookTurns() : previousPeriod(SetWorkHookPeriodNsForTests(0)) {}
    ~HookTurns()
    {
        SetWorkHook(nullptr, nullptr);
        SetWorkHookPeriodNsForTests(previousPeriod);
    }
    HookTurns(const HookTurns&) = delete;
    HookTurns& operator=(const HookTurns&) = delete;

    // Called right after the scope is armed, on its thread.
    void Start()
    {
        counts.clear();
        start = GetWorkCount();
        SetWorkHook(&HookTurns::Called, this);
    }
    // Called before the scope ends.
    void Stop()
    {
        SetWorkHook(nullptr, nullptr);
        end = GetWorkCount();
    }

    int Turns() const { return static_cast<int>(counts.size()); }
    // What was counted from Start to Stop.
    uint64_t Counted() const { return end - start; }
    // The turns given once everything was counted: those of the work's end (tables handed back).
    int TurnsAtTheEnd() const
    {
        return static_cast<int>(std::count(counts.begin(), counts.end(), end));
    }
    // The most counted between two turns (or the start or the end and the turn next to it).
    uint64_t LongestStretch() const
    {
        uint64_t longest = 0, previous = start;
        for (uint64_t c : counts) {
            longest = std::max(longest, c - previous);
            previous = c;
        }
        return std::max(longest, end - previous);
    }

private:
    static bool Called(void* context)
    {
        HookTurns& turns = *static_cast<HookTurns*>(context);
        turns.counts.push_back(GetWorkCount());
        return true;
    }

    int64_t previousPeriod;
    std::vector<uint64_t> counts;
    uint64_t start = 0, end = 0;
};
