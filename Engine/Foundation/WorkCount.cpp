#include "WorkCount.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <exception>
#include <limits>
#include <mutex>
#include <thread>

uint64_t GridBytes(int width, int height, uint64_t bytesPerPixel)
{
    if (width <= 0 || height <= 0) return 0;
    const uint64_t pixels = static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
    if (bytesPerPixel != 0 && pixels > std::numeric_limits<uint64_t>::max() / bytesPerPixel)
        return std::numeric_limits<uint64_t>::max();
    return pixels * bytesPerPixel;
}

uint64_t AddBytes(uint64_t a, uint64_t b)
{
    return a > std::numeric_limits<uint64_t>::max() - b ? std::numeric_limits<uint64_t>::max()
                                                        : a + b;
}

namespace {

// The count is kept in sixteenths of a weighed unit, so that loops whose unit costs less than a
// nanosecond still count what they do.
constexpr double kTicksPerUnit = 16.0;

std::atomic<uint64_t> g_ticks{0};
// The bound a known whole is weighed against inside a scope, in ticks; 0 outside every scope.
std::atomic<uint64_t> g_heldTo{0};
std::atomic<uint64_t> g_bound{kRequestWorkBound};
std::atomic<bool> g_inScope{false};
// The scope's work was stopped (by the hook or a test's stop) or refused for its known whole.
std::atomic<bool> g_stopped{false};
std::atomic<bool> g_refused{false};
// A test's stop: the count, in ticks, that work may not pass (0: none), as set and for the scope.
std::atomic<uint64_t> g_stopForTests{0};
std::atomic<uint64_t> g_stopAt{0};
// What was counted after the work was stopped or refused, in ticks.
std::atomic<uint64_t> g_afterStop{0};

// The hook, the thread it is called on and when it is next due.
std::atomic<WorkHook> g_hook{nullptr};
std::atomic<void*> g_hookContext{nullptr};
std::atomic<int64_t> g_hookDue{0};
// Whether this thread armed the scope that holds the count, and whether it is in the hook.
thread_local bool t_armedHere = false;
thread_local bool t_inHook = false;

uint64_t TicksOf(uint64_t units, double nsPerUnit)
{
    if (units == 0 || !(nsPerUnit > 0.0)) return 0;
    const double ticks = std::ceil(static_cast<double>(units) * nsPerUnit * kTicksPerUnit);
    // 2^63 ticks is some seventeen years: anything beyond counts as that.
    constexpr double kMost = 9.2e18;
    return ticks >= kMost ? static_cast<uint64_t>(kMost) : static_cast<uint64_t>(ticks);
}

int64_t NowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

constexpr int64_t kHookPeriodNs = int64_t(kWorkHookPeriodMs) * 1000000;
std::atomic<int64_t> g_hookPeriodNs{kHookPeriodNs};

// Calls the hook when it is due (or whenever) and this is its thread; false when the work is to
// stop. answerTaken: a false answer stops the work (else the work has ended already).
bool CallHookIfDue(bool whenever = false, bool answerTaken = true)
{
    if (!t_armedHere || t_inHook) return true;
    const WorkHook hook = g_hook.load(std::memory_order_relaxed);
    if (!hook) return true;
    const int64_t now = NowNs();
    if (!whenever && now < g_hookDue.load(std::memory_order_relaxed)) return true;
    t_inHook = true;
    const bool goOn = hook(g_hookContext.load(std::memory_order_relaxed));
    t_inHook = false;
    // Counted from the hook's return, so that a hook that takes long leaves the work its period.
    g_hookDue.store(NowNs() + g_hookPeriodNs.load(std::memory_order_relaxed),
                    std::memory_order_relaxed);
    if (!goOn && answerTaken) g_stopped.store(true, std::memory_order_relaxed);
    return goOn;
}

}  // namespace

FBoundedWork::FBoundedWork(uint64_t bound)
{
    bool expected = false;
    armed = g_inScope.compare_exchange_strong(expected, true);
    if (!armed) return;
    g_ticks.store(0, std::memory_order_relaxed);
    g_stopped.store(false, std::memory_order_relaxed);
    g_refused.store(false, std::memory_order_relaxed);
    g_afterStop.store(0, std::memory_order_relaxed);
    g_stopAt.store(g_stopForTests.load(std::memory_order_relaxed), std::memory_order_relaxed);
    t_armedHere = true;
    g_hookDue.store(NowNs() + g_hookPeriodNs.load(std::memory_order_relaxed),
                    std::memory_order_relaxed);
    const uint64_t held =
        bound == kNoWorkBound
            ? kNoWorkBound
            : TicksOf(bound != 0 ? bound : g_bound.load(std::memory_order_relaxed), 1.0);
    g_heldTo.store(std::max<uint64_t>(held, 1), std::memory_order_relaxed);
}

FBoundedWork::~FBoundedWork()
{
    if (!armed) return;
    t_armedHere = false;
    g_heldTo.store(0, std::memory_order_relaxed);
    g_stopped.store(false, std::memory_order_relaxed);
    g_refused.store(false, std::memory_order_relaxed);
    g_stopAt.store(0, std::memory_order_relaxed);
    g_inScope.store(false);
}

namespace {

bool Ended()
{
    return g_stopped.load(std::memory_order_relaxed) || g_refused.load(std::memory_order_relaxed);
}

}  // namespace

bool CountWork(uint64_t units, double nsPerUnit)
{
    const uint64_t ticks = TicksOf(units, nsPerUnit);
    // Saturating, so that a count of an extreme stretch cannot wrap.
    uint64_t now = g_ticks.load(std::memory_order_relaxed), next;
    do {
        next = AddBytes(now, ticks);
    } while (!g_ticks.compare_exchange_weak(now, next, std::memory_order_relaxed));
    if (g_heldTo.load(std::memory_order_relaxed) == 0) return true;
    if (Ended()) {
        g_afterStop.fetch_add(ticks, std::memory_order_relaxed);
        return false;
    }
    const uint64_t stopAt = g_stopAt.load(std::memory_order_relaxed);
    if (stopAt != 0 && next > stopAt) {
        g_stopped.store(true, std::memory_order_relaxed);
        return false;
    }
    return CallHookIfDue();
}

bool CountSharedWork(uint64_t units, double nsPerUnit, int threads)
{
    return CountWork(units, nsPerUnit / static_cast<double>(std::max(threads, 1)));
}

bool CountFreshTable(uint64_t bytes, uint64_t tableBytes)
{
    return CountWork(bytes, FreshNsPerByte(tableBytes != 0 ? tableBytes : bytes));
}

bool CountGrid(int width, int height, uint64_t passes, double nsPerPixel)
{
    return CountWork(GridBytes(width, height, passes), nsPerPixel);
}

uint64_t BoxPixels(int width, int height, double x0, double y0, double x1, double y1)
{
    if (width <= 0 || height <= 0 || !(x0 <= x1) || !(y0 <= y1)) return 0;
    const double c0 = std::max(0.0, std::floor(x0)), c1 = std::min(width - 1.0, std::floor(x1));
    const double r0 = std::max(0.0, std::floor(y0)), r1 = std::min(height - 1.0, std::floor(y1));
    if (c0 > c1 || r0 > r1) return 0;
    return static_cast<uint64_t>(c1 - c0 + 1) * static_cast<uint64_t>(r1 - r0 + 1);
}

bool WorkWithinBound(uint64_t units, double nsPerUnit)
{
    const uint64_t heldTo = g_heldTo.load(std::memory_order_relaxed);
    if (heldTo == 0) return true;
    if (Ended()) return false;
    if (heldTo == kNoWorkBound || TicksOf(units, nsPerUnit) <= heldTo) return true;
    g_refused.store(true, std::memory_order_relaxed);
    return false;
}

bool CountKnownWork(uint64_t units, double nsPerUnit)
{
    return WorkWithinBound(units, nsPerUnit) && CountWork(units, nsPerUnit);
}

bool WorkPastBound() { return g_heldTo.load(std::memory_order_relaxed) != 0 && Ended(); }

bool WorkStopped()
{
    return g_heldTo.load(std::memory_order_relaxed) != 0 &&
           g_stopped.load(std::memory_order_relaxed);
}

void SetWorkHook(WorkHook hook, void* context)
{
    g_hookContext.store(context, std::memory_order_relaxed);
    g_hook.store(hook, std::memory_order_relaxed);
}

bool PollWork()
{
    if (g_heldTo.load(std::memory_order_relaxed) == 0) return true;
    if (Ended()) return false;
    return CallHookIfDue();
}

void GiveHookTurn()
{
    if (g_heldTo.load(std::memory_order_relaxed) == 0) return;
    if (Ended())
        CallHookIfDue(false, false);
    else
        CallHookIfDue();
}

bool PollWorkNow()
{
    if (g_heldTo.load(std::memory_order_relaxed) == 0) return true;
    if (g_stopped.load(std::memory_order_relaxed)) return false;
    return CallHookIfDue(true);
}

int WaitPollingWork(const std::function<int()>& call)
{
    if (!t_armedHere) return call();
    std::mutex lock;
    std::condition_variable done;
    bool finished = false;
    int code = 0;
    std::thread waiting;
    try {
        waiting = std::thread([&] {
            const int answer = call();
            const std::lock_guard<std::mutex> held(lock);
            code = answer;
            finished = true;
            done.notify_one();
        });
    } catch (const std::exception&) {
        return call();
    }
    // Looks a few times in each of the hook's periods, so that the hook is called close to when
    // it is due.
    constexpr auto kLook = std::chrono::milliseconds(kWorkHookPeriodMs / 4 + 1);
    std::unique_lock<std::mutex> held(lock);
    while (!done.wait_for(held, kLook, [&finished] { return finished; })) {
        held.unlock();
        PollWork();
        held.lock();
    }
    held.unlock();
    waiting.join();
    return code;
}

uint64_t SetWorkBoundForTests(uint64_t bound)
{
    return g_bound.exchange(bound == 0 ? kRequestWorkBound : bound);
}

uint64_t GetWorkBound() { return g_bound.load(std::memory_order_relaxed); }

int64_t SetWorkHookPeriodNsForTests(int64_t ns)
{
    return g_hookPeriodNs.exchange(ns < 0 ? kHookPeriodNs : ns);
}

uint64_t SetWorkStopForTests(uint64_t count)
{
    const uint64_t previous = g_stopForTests.exchange(count == 0 ? 0 : TicksOf(count, 1.0));
    return static_cast<uint64_t>(std::ceil(static_cast<double>(previous) / kTicksPerUnit));
}

uint64_t GetWorkAfterStop()
{
    return static_cast<uint64_t>(std::ceil(
        static_cast<double>(g_afterStop.load(std::memory_order_relaxed)) / kTicksPerUnit));
}

uint64_t GetWorkCount()
{
    return static_cast<uint64_t>(
        std::ceil(static_cast<double>(g_ticks.load(std::memory_order_relaxed)) / kTicksPerUnit));
}

void ResetWorkCount() { g_ticks.store(0, std::memory_order_relaxed); }
