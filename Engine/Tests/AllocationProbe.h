// A test's view of the engine's allocations through the hook of FAllocate.h: it counts the
// requests and their bytes, remembers the largest, and can make the n-th request from now on fail
// as if memory had run out. One probe at a time; the previous hook is restored when it goes.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>

#include "FAllocate.h"

class AllocationProbe {
public:
    AllocationProbe() : m_previous(SetAllocationHook(&Hook)) { Start(0); }
    ~AllocationProbe() { SetAllocationHook(m_previous); }
    AllocationProbe(const AllocationProbe&) = delete;
    AllocationProbe& operator=(const AllocationProbe&) = delete;

    // Counts from zero again; failAt = n > 0 makes the n-th request fail, 0 lets all through.
    void Start(int failAt)
    {
        Count() = 0;
        Largest() = 0;
        Total() = 0;
        FailAt() = failAt;
    }
    int Requests() const { return Count(); }
    std::size_t LargestRequest() const { return Largest(); }
    std::size_t TotalBytes() const { return Total(); }

private:
    static std::atomic<int>& Count()
    {
        static std::atomic<int> n{0};
        return n;
    }
    static std::atomic<std::size_t>& Largest()
    {
        static std::atomic<std::size_t> n{0};
        return n;
    }
    static std::atomic<std::size_t>& Total()
    {
        static std::atomic<std::size_t> n{0};
        return n;
    }
    static std::atomic<int>& FailAt()
    {
        static std::atomic<int> n{0};
        return n;
    }
    static bool Hook(std::size_t bytes)
    {
        const int n = ++Count();
        Total() += bytes;
        std::size_t seen = Largest().load();
        while (bytes > seen && !Largest().compare_exchange_weak(seen, bytes)) {
        }
        return n != FailAt().load();
    }

    FAllocationHook m_previous;
};
