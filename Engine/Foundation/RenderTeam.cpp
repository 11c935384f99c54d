#include "RenderTeam.h"

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <cstdint>
#include <ctime>
#include <exception>
#include <memory>
#include <new>
#include <thread>
#include <vector>

#include "VectorState.h"
#if defined(__linux__)
#include <linux/futex.h>
#include <sys/syscall.h>
#endif

namespace {

// How long one look at the machine's load holds.
constexpr std::chrono::milliseconds kLoadLookInterval{20};

int TeamThreadsAwake();

// The count of runnable threads in the text of /proc/loadavg (the number before the slash of
// its fourth field), or -1.
int RunnableThreads(const char* text, size_t size)
{
    size_t at = 0;
    for (int field = 0; field < 3; ++field) {
        while (at < size && text[at] != ' ') ++at;
        while (at < size && text[at] == ' ') ++at;
    }
    int count = 0;
    bool digits = false;
    for (; at < size && text[at] >= '0' && text[at] <= '9' && count < 100000000; ++at) {
        count = count * 10 + (text[at] - '0');
        digits = true;
    }
    return digits && at < size && text[at] == '/' ? count : -1;
}

}  // namespace

int RenderProcessors()
{
    static const int count = [] {
#if defined(__linux__)
        cpu_set_t set;
        CPU_ZERO(&set);
        if (sched_getaffinity(0, sizeof set, &set) == 0) {
            const int n = CPU_COUNT(&set);
            if (n > 0) return n;
        }
#endif
        const int n = static_cast<int>(std::thread::hardware_concurrency());
        return n > 0 ? n : 1;
    }();
    return count;
}

namespace {
std::atomic<int> g_weighedProcessors{0};
}  // namespace

int WeighedProcessors()
{
    const int set = g_weighedProcessors.load(std::memory_order_relaxed);
    return set > 0 ? set : RenderProcessors();
}

int SetWeighedProcessorsForTests(int count)
{
    return g_weighedProcessors.exchange(count > 0 ? count : 0);
}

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
    // Read without the C library's streams: they allocate, and a team thread must not hold the
    // allocator's lock at any moment the program may fork (some allocators do not take it across a
    // fork, and the copy's first allocation would then wait for ever).
    bool full = false;
    const int file = open("/proc/loadavg", O_RDONLY | O_CLOEXEC);
    if (file >= 0) {
        char text[128];
        const ssize_t got = read(file, text, sizeof text - 1);
        close(file);
        // "0.52 0.58 0.59 3/1234 5678": the fourth field is runnable / all threads.
        const int running = got > 0 ? RunnableThreads(text, static_cast<size_t>(got)) : -1;
        if (running >= 0) full = running - 1 - TeamThreadsAwake() >= RenderProcessors();
    }
    taken.store(full);
    return full;
}

namespace {

// The team (see RenderTeamLoop). Each of its threads waits for the number of the next loop in
// word: spinning for a moment after a loop while the machine has processors to spare, else (and
// after that) asleep in the system. The claimant wakes sleepers only when there are any, and waits
// for the last threads of a loop the same way.
constexpr std::chrono::microseconds kLinger{1500};
// How long the claimant waits awake for the last threads of a loop.
constexpr std::chrono::microseconds kJoinSpin{20000};
// How often a claimant that waits for the last threads of a loop calls its caller's poll.
constexpr std::chrono::microseconds kJoinPoll{4000};
// Team threads, at most.
constexpr int kMostTeamThreads = kMostRenderThreads - 1;

inline void Pause()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__)
    asm volatile("yield");
#else
    std::this_thread::yield();
#endif
}

// Sleeps while word holds whileIs (or not at all when it no longer does); may return early.
// A sleeper is woken by Wake, or by WakeSome when one of its bits (see SleeperBit) is asked for.
void Sleep(std::atomic<uint32_t>& word, uint32_t whileIs, uint32_t bits = ~uint32_t{0})
{
#if defined(__linux__)
    syscall(SYS_futex, reinterpret_cast<uint32_t*>(&word), FUTEX_WAIT_BITSET_PRIVATE, whileIs,
            nullptr, nullptr, bits);
#else
    (void)bits;
    if (word.load() == whileIs) std::this_thread::yield();
#endif
}

// Sleeps while word holds whileIs, at most for the given time; may return early.
void SleepFor(std::atomic<uint32_t>& word, uint32_t whileIs, std::chrono::microseconds limit)
{
#if defined(__linux__)
    timespec timeout;
    timeout.tv_sec = static_cast<time_t>(limit.count() / 1000000);
    timeout.tv_nsec = static_cast<long>(limit.count() % 1000000) * 1000;
    syscall(SYS_futex, reinterpret_cast<uint32_t*>(&word), FUTEX_WAIT_PRIVATE, whileIs, &timeout,
            nullptr, 0);
#else
    (void)limit;
    if (word.load() == whileIs) std::this_thread::yield();
#endif
}

void WakeSome(std::atomic<uint32_t>& word, int count, uint32_t bits)
{
#if defined(__linux__)
    syscall(SYS_futex, reinterpret_cast<uint32_t*>(&word), FUTEX_WAKE_BITSET_PRIVATE, count,
            nullptr, nullptr, bits);
#else
    (void)word;
    (void)count;
    (void)bits;
#endif
}

void Wake(std::atomic<uint32_t>& word, int count) { WakeSome(word, count, ~uint32_t{0}); }

// The bit that team thread me (from 1) sleeps under: a loop on n threads wakes the bits of
// threads 1 to n - 1 only, so the threads it has no use for sleep on. Past the 32nd thread the
// threads share the last bit.
uint32_t SleeperBit(int me) { return uint32_t{1} << (me <= 32 ? me - 1 : 31); }

// Spins while word holds seen, at most for the given time (the clock is read now and then);
// returns the last value read. It gives way now and then: the system may have put a thread that
// has work (another of the loop's, say) on the same processor, and a thread that only spins
// would keep it waiting for the rest of its turn.
uint32_t SpinWhile(const std::atomic<uint32_t>& word, uint32_t seen,
                   std::chrono::microseconds limit)
{
    const auto until = std::chrono::steady_clock::now() + limit;
    for (unsigned k = 1;; ++k) {
        const uint32_t v = word.load(std::memory_order_acquire);
        if (v != seen) return v;
        Pause();
        if ((k & 31u) == 0) {
            std::this_thread::yield();
            if (std::chrono::steady_clock::now() >= until) return v;
        }
    }
}

class Team {
public:
    ~Team()
    {
        if (!threads || owner != getpid()) return;  // none, or a forked copy's
        stopping.store(true);
        word.store(word.load() + 1u);
        Wake(word, INT_MAX);
        for (std::thread& t : *threads) t.join();
    }

    bool Claim()
    {
        bool expected = false;
        return busy.compare_exchange_strong(expected, true, std::memory_order_acquire);
    }
    void Release() { busy.store(false, std::memory_order_release); }
    bool Busy() const { return busy.load(std::memory_order_relaxed); }
    // Team threads that may be running: those not asleep, and those woken but not yet back at
    // work (the system already counts them as ready to run).
    int Awake() const
    {
        const int count = started.load();
        int awake = count;
        for (int i = 1; i <= count; ++i) awake -= asleep[i].v.load(std::memory_order_relaxed);
        return awake;
    }

    // Starts threads until the team has count (at most kMostTeamThreads); how many of count it
    // has. Only the claimant calls it.
    int Ensure(int count)
    {
        if (owner != getpid()) {
            // A forked copy of the process: the threads were not copied with it, and their records
            // are left as they are.
            (void)threads.release();
            started.store(0);
            for (Flag& f : asleep) f.v.store(false);
            owner = getpid();
        }
        if (!threads) {
            threads.reset(new (std::nothrow) std::vector<std::thread>);
            if (!threads) return 0;
        }
        count = std::min(count, kMostTeamThreads);
        while (static_cast<int>(threads->size()) < count) {
            const int me = static_cast<int>(threads->size()) + 1;
            const uint32_t now = word.load();
            started.fetch_add(1);
            try {
                threads->emplace_back([this, me, now] { Main(me, now); });
            } catch (...) {
                started.fetch_sub(1);
                break;
            }
        }
        return std::min(count, static_cast<int>(threads->size()));
    }

    // Runs body on the claimant (0) and on team threads 1 to n - 1 that start on it before
    // body(0) has returned; n - 1 is at most what Ensure gave.
    void Run(int n, const std::function<void(int)>& body, bool (*whileWaiting)())
    {
        if (n <= 1) {
            body(0);
            return;
        }
        const uint32_t id = word.load(std::memory_order_relaxed) + 1u;
        job.store(&body, std::memory_order_relaxed);
        loopThreads.store(n, std::memory_order_relaxed);
        state.store(static_cast<uint64_t>(id) << 32);
        word.store(id);
        // A thread is counted awake from the moment it is woken; only the loop's own are.
        bool sleeping = false;
        uint32_t wanted = 0;
        const int count = std::min(started.load(), n - 1);
        for (int i = 1; i <= count; ++i)
            if (asleep[i].v.load() && asleep[i].v.exchange(false)) {
                sleeping = true;
                wanted |= SleeperBit(i);
            }
        if (sleeping) WakeSome(word, INT_MAX, wanted);
        try {
            body(0);
        } catch (...) {
            Fail();
        }
        // Closed: a thread that has not joined by now finds nothing left to do and stays out;
        // the loop waits only for those that have.
        if (Joined(state.fetch_or(kClosed)) != 0) WaitForJoined(whileWaiting);
        if (stopped.load()) {
            std::exception_ptr thrown = std::move(error);
            error = nullptr;
            stopped.store(false);
            failing.store(false);
            std::rethrow_exception(thrown);
        }
    }

    const std::atomic<bool>* StopFlag() const { return &stopped; }

private:
    static constexpr uint64_t kClosed = uint64_t{1} << 31;
    static uint32_t Joined(uint64_t s) { return static_cast<uint32_t>(s & (kClosed - 1)); }

    // Waits until the threads that joined the closed loop have finished; joinSignal changes
    // once, when the last of them does. With poll, the wait is cut into slices of kJoinPoll and
    // poll is called between them.
    void WaitForJoined(bool (*poll)())
    {
        if (!ProcessorsTaken()) {
            const uint32_t signal = joinSignal.load();
            if (!poll) {
                if (Joined(state.load()) != 0) SpinWhile(joinSignal, signal, kJoinSpin);
            } else {
                for (auto spun = std::chrono::microseconds{0};
                     Joined(state.load()) != 0 && spun < kJoinSpin; spun += kJoinPoll) {
                    SpinWhile(joinSignal, signal, kJoinPoll);
                    poll();
                }
            }
        }
        while (Joined(state.load()) != 0) {
            claimantAsleep.store(true);
            const uint32_t signal = joinSignal.load();
            if (Joined(state.load()) != 0) {
                if (poll)
                    SleepFor(joinSignal, signal, kJoinPoll);
                else
                    Sleep(joinSignal, signal);
            }
            claimantAsleep.store(false);
            if (poll && Joined(state.load()) != 0) poll();
        }
    }

    // Called in a handler by a thread whose body threw: the first exception of the loop is kept
    // for the claimant, which reads it only once every thread of the loop has finished.
    void Fail()
    {
        if (!failing.exchange(true)) {
            error = std::current_exception();
            stopped.store(true);
        }
    }

    void Main(int me, uint32_t seen)
    {
        // Started by a thread whose vector state the window system may have left in use.
        ClearUpperVectorState();
        // The last loop this thread joined (or could have).
        uint32_t last = seen;
        for (;;) {
            uint32_t now = word.load(std::memory_order_acquire);
            if (now == seen && !ProcessorsTaken()) now = SpinWhile(word, seen, kLinger);
            while (now == seen) {
                asleep[me].v.store(true);
                Sleep(word, seen, SleeperBit(me));
                // The claimant has counted it awake if it woke it; not if it woke for nothing or
                // its loop came just before it fell asleep.
                asleep[me].v.store(false);
                now = word.load(std::memory_order_acquire);
            }
            seen = now;
            if (stopping.load()) return;
            // A thread the loop has no use for stays out of it.
            if (me >= loopThreads.load(std::memory_order_relaxed)) continue;
            // Joins the loop running now, unless it is closed or already joined.
            uint64_t s = state.load();
            bool joined = false;
            while (!(s & kClosed) && static_cast<uint32_t>(s >> 32) != last)
                if (state.compare_exchange_weak(s, s + 1)) {
                    joined = true;
                    break;
                }
            if (!joined) continue;
            last = static_cast<uint32_t>(s >> 32);
            if (me < loopThreads.load(std::memory_order_relaxed)) {
                try {
                    (*job.load(std::memory_order_relaxed))(me);
                } catch (...) {
                    Fail();
                }
            }
            const uint64_t left = state.fetch_sub(1) - 1;
            if ((left & kClosed) && Joined(left) == 0) {
                joinSignal.fetch_add(1);
                if (claimantAsleep.load()) Wake(joinSignal, 1);
            }
        }
    }

    // The number of the loop, changed for each: team threads wait for it to change.
    std::atomic<uint32_t> word{0};
    // The loop's number (high 32 bits), whether it is closed to threads that have not joined
    // yet (kClosed) and how many have joined and not finished (the rest).
    std::atomic<uint64_t> state{kClosed};
    // Changed by the last thread to finish a closed loop, for a claimant asleep until then.
    std::atomic<uint32_t> joinSignal{0};
    std::atomic<bool> claimantAsleep{false};
    std::atomic<const std::function<void(int)>*> job{nullptr};
    std::atomic<int> loopThreads{0};
    std::atomic<int> started{0};
    // Per team thread (from 1), whether it sleeps in the system; each on a cache line of its own.
    struct alignas(64) Flag {
        std::atomic<bool> v{false};
    };
    Flag asleep[kMostTeamThreads + 1];
    std::atomic<bool> stopping{false};
    std::atomic<bool> busy{false};
    // Set when a body of the running loop threw (stopped, for the bodies to see) and the first
    // exception, cleared by the claimant once it has taken it.
    std::atomic<bool> stopped{false};
    std::atomic<bool> failing{false};
    std::exception_ptr error;
    std::unique_ptr<std::vector<std::thread>> threads;
    pid_t owner = getpid();
};

Team& TheTeam()
{
    static Team team;
    return team;
}

int TeamThreadsAwake() { return TheTeam().Awake(); }

}  // namespace

RenderTeamLoop::RenderTeamLoop(int count)
{
    if (count <= 1) return;
    Team& team = TheTeam();
    if (!team.Claim()) return;
    claimed = true;
    threads = 1 + team.Ensure(count - 1);
    stop = team.StopFlag();
}

RenderTeamLoop::~RenderTeamLoop()
{
    if (claimed) TheTeam().Release();
}

void RenderTeamLoop::Run(const std::function<void(int)>& body, bool (*whileWaiting)())
{
    ClearUpperVectorState();
    if (!claimed || threads <= 1) {
        body(0);
        return;
    }
    TheTeam().Run(threads, body, whileWaiting);
}

bool RenderTeamBusy() { return TheTeam().Busy(); }

const void* KorvelRenderTeam() { return &TheTeam(); }
