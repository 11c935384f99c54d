#include "RenderThreads.h"

#include <atomic>
#include <thread>

#ifdef _OPENMP
#include <omp.h>
#endif

namespace {

std::atomic<int> threadCount{0};
std::atomic<int> shortcuts{1};

// Below this many pixels starting the threads costs more than the loop.
constexpr long long kSmallestSplit = 1024;

// Asked once: the runtime asks the system each time, which costs more than a small loop.
int Processors()
{
    static const int count = [] {
#ifdef _OPENMP
        const int n = omp_get_num_procs();
#else
        const int n = static_cast<int>(std::thread::hardware_concurrency());
#endif
        return n > 0 ? n : 1;
    }();
    return count;
}

}  // namespace

void SetRenderThreadCount(int count) { threadCount.store(count > 0 ? count : 0); }

int GetRenderThreadCount() { return threadCount.load(); }

int RenderThreadsFor(long long pixels)
{
#ifdef _OPENMP
    // A loop inside another parallel loop runs on the thread it is on.
    if (pixels < kSmallestSplit || omp_in_parallel()) return 1;
    const int set = threadCount.load();
    return set > 0 ? set : Processors();
#else
    (void)pixels;
    (void)Processors;
    return 1;
#endif
}

int RenderThreadIndex()
{
#ifdef _OPENMP
    return omp_get_thread_num();
#else
    return 0;
#endif
}

void SetRenderShortcuts(int on) { shortcuts.store(on ? 1 : 0); }

int GetRenderShortcuts() { return shortcuts.load(); }
