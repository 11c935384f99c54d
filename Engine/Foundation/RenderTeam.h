// The render threads: the team that the renderer's loops run on, and the look at the machine's
// load that tells the team's threads whether to stay awake between loops. For the engine's own
// sources. They live in a shared library of their own: the program and every dialog library link
// the engine statically, and each copy would otherwise keep a team, so that "one loop at a time"
// and the count of awake threads held per library only.
#pragma once

#include <atomic>
#include <functional>

#if defined(__GNUC__)
#define KORVEL_RENDER_TEAM_API __attribute__((visibility("default")))
#else
#define KORVEL_RENDER_TEAM_API
#endif

// One loop of work at a time over the calling thread and threads of a team kept for the purpose.
// The team's threads stay awake for a moment after a loop while the machine has processors to
// spare, so that the next loop, mostly a fraction of a millisecond later and while a part is
// dragged a few milliseconds later, starts at once: a thread woken from sleep costs a loop anything
// from tens of microseconds to milliseconds. While other programs keep every processor busy they
// sleep at once, so that they never take the time that the threads still at work need.
class KORVEL_RENDER_TEAM_API RenderTeamLoop {
public:
    // Claims up to threads - 1 of the team's threads, starting them on first use. One loop at a
    // time: while another loop holds the team (on any thread, this loop's own body included),
    // the claim has no team threads and the loop runs on the calling thread alone.
    explicit RenderTeamLoop(int threads);
    ~RenderTeamLoop();
    RenderTeamLoop(const RenderTeamLoop&) = delete;
    RenderTeamLoop& operator=(const RenderTeamLoop&) = delete;
    // The threads of the loop, the calling thread included; at most the threads asked for.
    int Threads() const { return threads; }
    // Runs body(0) on the calling thread and body(me) for me from 1 to Threads() - 1 on the
    // team's threads side by side, each at most once, and returns when all that started have
    // returned. A team thread that has not started by the time body(0) returns is left out (one
    // that the system wakes late, or keeps waiting while other programs run, holds up no loop),
    // so the bodies share the work out as they go and body(0) alone can finish it.
    // When a body throws, on any thread, the loop still ends whole: the others see Stopped() and
    // should take no more work, Run waits for every thread that started, and then throws the
    // first exception again on the calling thread. The team is ready for the next loop.
    // While the calling thread waits for the team's threads at the loop's end, it calls
    // whileWaiting (when given) every few milliseconds, so that a program whose windows are kept
    // painted from inside the work has its turn even while the last threads finish.
    void Run(const std::function<void(int)>& body, bool (*whileWaiting)() = nullptr);
    // Whether a body of the running loop has thrown: the rest of its work is not wanted.
    bool Stopped() const { return stop && stop->load(std::memory_order_relaxed); }

private:
    int threads = 1;
    bool claimed = false;
    const std::atomic<bool>* stop = nullptr;
};

// Whether a loop of the team is running: loops made meanwhile run on one thread.
KORVEL_RENDER_TEAM_API bool RenderTeamBusy();

// The most threads a loop ever runs on, the calling thread included.
constexpr int kMostRenderThreads = 255;

// The processors this program may run on.
KORVEL_RENDER_TEAM_API int RenderProcessors();
// The processors the work count weighs shared loops by (FZRowWork): RenderProcessors(), or the
// count a test set, so that figures set on a machine of that many hold on any machine.
KORVEL_RENDER_TEAM_API int WeighedProcessors();
// Sets that count (0: the machine's own); answers the count set before.
KORVEL_RENDER_TEAM_API int SetWeighedProcessorsForTests(int count);
// Whether threads of other programs (or other threads of this one) are ready to run on every
// processor besides the calling thread and the team's threads that are awake: the system's count
// of runnable threads, looked at once every 20 ms.
KORVEL_RENDER_TEAM_API bool ProcessorsTaken();

// The team of the process, the same object for the program and every library that renders: for
// a look from outside (a library's loops and the program's share it).
extern "C" KORVEL_RENDER_TEAM_API const void* KorvelRenderTeam();
