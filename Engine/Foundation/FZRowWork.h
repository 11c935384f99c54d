// FZRowWork: the count of a loop over rows that the render threads share. Each thread counts the
// row (or band) it is about to make, weighed by the time that row holds the loop up, so that the
// count reaches the program's hook (on the thread that armed the scope, which takes its share of
// the rows) every few rows; once the work is to stop, every thread leaves the rows that remain
// undone and the loop's owner returns kWorkBoundCode. The rows are weighed by the threads a loop of
// its size shares on this machine with its processors free, not by those the load of the moment
// left it: the same work counts the same whatever else the machine runs.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>

#include "RenderTeam.h"
#include "WorkCount.h"

class FZRowWork {
public:
    // nsPerUnit: what a unit of the loop takes one thread alone; pixels: the loop's, which tell
    // how many threads share it.
    FZRowWork(double nsPerUnit, long long pixels) : cost(nsPerUnit), threads(SharingThreads(pixels))
    {
    }
    FZRowWork(const FZRowWork&) = delete;
    FZRowWork& operator=(const FZRowWork&) = delete;

    // Counts units about to be done by one thread; false when the loop is to stop (the row is
    // then left undone).
    bool Count(uint64_t units)
    {
        if (stopped.load(std::memory_order_relaxed)) return false;
        if (CountSharedWork(units, cost, threads)) return true;
        stopped.store(true, std::memory_order_relaxed);
        return false;
    }
    bool Stopped() const { return stopped.load(std::memory_order_relaxed); }
    // 0, or kWorkBoundCode once a row was left undone.
    int Code() const { return Stopped() ? kWorkBoundCode : 0; }

    // The threads a loop over so many pixels is split among with the processors free.
    static int SharingThreads(long long pixels)
    {
        constexpr long long kSmallestSplit = 1024;
        return pixels < kSmallestSplit ? 1 : std::min(kMostRenderThreads, WeighedProcessors());
    }

private:
    double cost;
    int threads;
    std::atomic<bool> stopped{false};
};
