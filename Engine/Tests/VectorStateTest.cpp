// The upper halves of the vector registers are clear where the engine's long work starts: after
// the clearing call, in every body of a render team loop, and on team threads started by a thread
// whose halves were in use. The processor itself says whether they are in use (XGETBV with
// ECX = 1), where it can.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "RenderTeam.h"
#include "Support/TeamTestSupport.h"
#include "VectorState.h"

namespace {

#if defined(__x86_64__) || defined(__i386__)
// Whether the processor reports which register states are in use.
bool CanReadStatesInUse()
{
    if (!vector_state::HasWideRegisters()) return false;
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (!__get_cpuid_count(0xD, 1, &a, &b, &c, &d)) return false;
    return (a & 4u) != 0;
}

bool UpperHalvesInUse()
{
    unsigned low = 0, high = 0;
    __asm__ volatile("xgetbv" : "=a"(low), "=d"(high) : "c"(1));
    return (low & 4u) != 0;
}

// Writes a whole 256-bit register and leaves it so, as the window system's code does. A
// floating-point compare whose predicate is always true fills it with ones: the 256-bit form of
// vcmpps is in the first set of wide instructions, which the check above asks for, where the
// integer compares on 256-bit registers came only with the second.
void UseUpperHalves()
{
    __asm__ volatile("vcmpps $0x0f, %%ymm15, %%ymm15, %%ymm15" ::: "xmm15");
}
#else
bool CanReadStatesInUse() { return false; }
bool UpperHalvesInUse() { return false; }
void UseUpperHalves() {}
#endif

// Runs a loop of `threads` from a thread whose upper halves are in use; how many of its bodies
// found them in use, or -1 when the loop did not get its threads.
int BodiesWithUpperHalvesInUse(int threads)
{
    RenderTeamLoop loop(threads);
    if (loop.Threads() != threads) return -1;
    std::atomic<int> inUse{0}, arrived{0};
    UseUpperHalves();
    loop.Run([&](int) {
        if (UpperHalvesInUse()) inUse.fetch_add(1);
        arrived.fetch_add(1);
        // Every thread takes part, so every one is looked at.
        WaitFor([&] { return arrived.load() >= threads; });
    });
    return arrived.load() == threads ? inUse.load() : -1;
}

}  // namespace

TEST(VectorStateTest, ClearingLeavesTheUpperHalvesUnused)
{
    if (!CanReadStatesInUse()) GTEST_SKIP() << "the processor does not say which states are in use";
    UseUpperHalves();
    ASSERT_TRUE(UpperHalvesInUse());
    ClearUpperVectorState();
    EXPECT_FALSE(UpperHalvesInUse());
    // Clearing clear halves changes nothing.
    ClearUpperVectorState();
    EXPECT_FALSE(UpperHalvesInUse());
}

TEST(VectorStateTest, RenderTeamBodiesStartWithTheUpperHalvesUnused)
{
    if (!CanReadStatesInUse()) GTEST_SKIP() << "the processor does not say which states are in use";
    EXPECT_EQ(BodiesWithUpperHalvesInUse(4), 0);
    EXPECT_EQ(BodiesWithUpperHalvesInUse(1), 0);
}

// A thread inherits the state of the thread that starts it: a team started by a thread whose
// halves are in use clears them in its threads. A forked copy has no team threads, so its loop
// starts them.
TEST(VectorStateTest, TeamThreadsStartedFromAThreadWithTheUpperHalvesInUseClearThem)
{
    if (!CanReadStatesInUse()) GTEST_SKIP() << "the processor does not say which states are in use";
    if (KORVEL_UNDER_THREAD_SANITIZER) GTEST_SKIP() << kForkUnderThreadSanitizer;
    // Every team thread is past its start (which allocates) before the fork: see the team's own
    // fork test.
    ASSERT_GE(BodiesWithUpperHalvesInUse(4), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        UseUpperHalves();
        const int inUse = BodiesWithUpperHalvesInUse(4);
        _exit(inUse == 0 ? 0 : (inUse < 0 ? 2 : 1));
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}
