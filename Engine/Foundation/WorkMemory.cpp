#include "WorkMemory.h"

#include <algorithm>
#include <atomic>

#include <unistd.h>

namespace {

constexpr uint64_t kSmallestBudget = uint64_t(1) << 30;

// The budget set; 0 until one is set.
std::atomic<uint64_t> gMemoryBudget{0};

// Bytes of physical memory of the machine; 0 when it cannot be read.
uint64_t PhysicalMemory()
{
    const long pages = sysconf(_SC_PHYS_PAGES), size = sysconf(_SC_PAGESIZE);
    if (pages > 0 && size > 0) return static_cast<uint64_t>(pages) * static_cast<uint64_t>(size);
    return 0;
}

// Half of the machine's memory, and never less than 1 GiB. Not what is free at the moment: a
// request on a machine busy with other programs would then run out where the same request on the
// same machine at rest does not.
uint64_t MachineBudget() { return std::max(kSmallestBudget, PhysicalMemory() / 2); }

}  // namespace

uint64_t SetWorkMemoryBudget(uint64_t bytes)
{
    const uint64_t previous = GetWorkMemoryBudget();
    // 0 stands for "not set": the smallest budget that can be set is 1 byte.
    gMemoryBudget.store(bytes > 0 ? bytes : 1);
    return previous;
}

uint64_t GetWorkMemoryBudget()
{
    const uint64_t set = gMemoryBudget.load(std::memory_order_relaxed);
    return set != 0 ? set : GetMachineMemoryBudget();
}

uint64_t GetMachineMemoryBudget()
{
    static const uint64_t budget = MachineBudget();
    return budget;
}

bool FitsWorkMemory(uint64_t bytes) { return bytes <= GetWorkMemoryBudget(); }
