// FZRowWork: the count of a loop over rows that the render threads share. Each thread counts the
// row (or band) it is about to make, weighed by the time that row holds the loop up, so that the
// count reaches the bound and the program's hook (on the thread that armed the bound, which takes
// its share of the rows) every few rows; once the work is to stop, every thread leaves the rows
// that remain undone and the loop's owner returns kWorkBoundCode.
#pragma once

#include <atomic>
#include <cstdint>

#include "WorkCount.h"

class FZRowWork {
public:
    // nsPerUnit: what a unit of the loop takes one thread alone; threads: how many share it.
    FZRowWork(double nsPerUnit, int threads) : cost(nsPerUnit), threads(threads < 1 ? 1 : threads)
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

private:
    double cost;
    int threads;
    std::atomic<bool> stopped{false};
};
