#include "RenderThreads.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include <unistd.h>

#ifdef _OPENMP
#include <omp.h>
#endif

namespace {

std::atomic<int> threadCount{0};
std::atomic<int> shortcuts{1};

// Below this many pixels starting the threads costs more than the loop.
constexpr long long kSmallestSplit = 1024;
// Below this many pixels a loop runs on one thread while other programs take every processor (and
// the count is left to the machine): a thread of the loop that the system stops for another
// program's turn holds up the whole loop for that turn, a few milliseconds, more than such a loop
// takes on one thread.
constexpr long long kSmallestSplitWhenTaken = 1 << 18;
// How long one look at the machine's load holds.
constexpr std::chrono::milliseconds kLoadLookInterval{20};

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

// Whether threads of other programs (or other threads of this one) are ready to run on every
// processor besides the calling thread: the system's count of runnable threads, looked at once
// per interval.
bool ProcessorsTaken()
{
    static std::atomic<long long> lookedAt{0};
    static std::atomic<bool> taken{false};
    const long long now = std::chrono::duration_cast<std::chrono::milliseconds>(
                              std::chrono::steady_clock::now().time_since_epoch())
                              .count() +
                          1;
    long long last = lookedAt.load(std::memory_order_relaxed);
    if (last != 0 && now - last < kLoadLookInterval.count()) return taken.load();
    if (!lookedAt.compare_exchange_strong(last, now)) return taken.load();
    bool full = false;
    if (std::FILE* f = std::fopen("/proc/loadavg", "r")) {
        int running = 0, total = 0;
        if (std::fscanf(f, "%*f %*f %*f %d/%d", &running, &total) == 2)
            full = running - 1 >= Processors();
        std::fclose(f);
    }
    taken.store(full);
    return full;
}

}  // namespace

void RestartWithPassiveWaiting(char** argv)
{
#if defined(_OPENMP) && defined(__linux__)
    if (!argv || !argv[0]) return;
    if (std::getenv("OMP_WAIT_POLICY") || std::getenv("GOMP_SPINCOUNT")) return;
    if (setenv("OMP_WAIT_POLICY", "passive", 1) != 0) return;
    // The running executable itself, whatever argv[0] says; argv[0] stays what the caller gave.
    execv("/proc/self/exe", argv);
    // Still here: the program runs on as it was started.
    unsetenv("OMP_WAIT_POLICY");
#else
    (void)argv;
#endif
}

void SetRenderThreadCount(int count) { threadCount.store(count > 0 ? count : 0); }

int GetRenderThreadCount() { return threadCount.load(); }

int RenderThreadsFor(long long pixels)
{
#ifdef _OPENMP
    // A loop inside another parallel loop runs on the thread it is on.
    if (pixels < kSmallestSplit || omp_in_parallel()) return 1;
    const int set = threadCount.load();
    if (set > 0) return set;
    if (pixels < kSmallestSplitWhenTaken && ProcessorsTaken()) return 1;
    return Processors();
#else
    (void)pixels;
    (void)Processors;
    (void)ProcessorsTaken;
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
