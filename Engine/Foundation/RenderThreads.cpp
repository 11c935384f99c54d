#include "RenderThreads.h"

#include <atomic>

#include "RenderTeam.h"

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

}  // namespace

void SetRenderThreadCount(int count) { threadCount.store(count > 0 ? count : 0); }

int GetRenderThreadCount() { return threadCount.load(); }

int RenderThreadsFor(long long pixels)
{
    // A loop inside another parallel loop runs on the thread it is on.
    if (pixels < kSmallestSplit || RenderTeamBusy()) return 1;
    const int set = threadCount.load();
    if (set > 0) return set;
    if (pixels < kSmallestSplitWhenTaken && ProcessorsTaken()) return 1;
    return RenderProcessors();
}

void SetRenderShortcuts(int on) { shortcuts.store(on ? 1 : 0); }

int GetRenderShortcuts() { return shortcuts.load(); }
