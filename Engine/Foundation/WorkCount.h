// The work count: a loop whose time grows with a part or with a setting counts what it is about to
// do before it does it, weighed by what one unit of that loop costs. The weighed unit is one
// nanosecond of one processor of the build machine, so every counting place names its own cost
// (the nanoseconds one counted unit of its loop takes, measured with bench/ExtremeRequestBench)
// and a count stands for the same time whatever loop made it. While a work scope lives, a hook of
// the program is called every few tens of milliseconds from the thread that armed it, so that the
// program can keep its windows painted and let the user stop the work: once begun, work ends only
// when it is done, when the user stops it or when memory runs out, however much it counts. Work
// whose whole is known before it starts is weighed against one bound first and refused at once
// when it is beyond it. Nothing here knows of any window.
#pragma once

#include <cstdint>
#include <functional>

// The most work a request whose whole is known before it starts may ask for, in weighed units:
// about an hour. Work known to take longer is refused at once, before anything changes, and the
// program says which values to lower; work whose whole is not known beforehand is never refused,
// it runs until it is done or the user stops it with the box's 中止.
constexpr uint64_t kRequestWorkBound = uint64_t(3'600'000'000'000);

// A refusal comes at once: a request weighs its known whole before it counts anything, before it
// keeps the copy that puts its part back and before an effect makes copies of its own, so that a
// whole beyond the bound is refused with nothing (or next to nothing) counted, and never with more
// than this (a second's work). A whole weighed later is refused all the same: what was counted
// before it does not let work known to take hours run.
constexpr uint64_t kRefusalWindow = uint64_t(1'000'000'000);

// What an operation returns when its work was stopped (by the user, through the hook) or refused
// at once for its known whole; the engine's error messages have none for it (the program says
// what to lower, or nothing).
constexpr int kWorkBoundCode = -13;

// The least time between two calls of the hook.
constexpr int kWorkHookPeriodMs = 30;

// bytes per pixel times width times height, saturating instead of wrapping; 0 for an empty grid.
uint64_t GridBytes(int width, int height, uint64_t bytesPerPixel);
// The sum, saturating.
uint64_t AddBytes(uint64_t a, uint64_t b);

// While one lives, the count starts from zero, the hook is called and a known whole is weighed
// against the bound: CountWork answers false once the work was stopped or refused, and
// WorkPastBound() stays true until the scope ends. Outside every scope nothing is weighed and the
// hook is not called. Scopes do not nest: an inner one is a no-op. The thread that arms the scope
// is the one the hook is called on.
// A scope whose known whole is never refused: its work ends only when it is done or stopped.
constexpr uint64_t kNoWorkBound = UINT64_MAX;

class FBoundedWork {
public:
    // bound: the most work, in weighed units, that a whole known beforehand may ask for; 0: the
    // program's bound (kRequestWorkBound, unless a test set another); kNoWorkBound: none.
    explicit FBoundedWork(uint64_t bound = 0);
    ~FBoundedWork();
    FBoundedWork(const FBoundedWork&) = delete;
    FBoundedWork& operator=(const FBoundedWork&) = delete;

private:
    bool armed = false;
};

// Adds units of a loop that costs nsPerUnit nanoseconds a unit to the work count of this program
// or library (thread safe). false when the scope's work was stopped or refused: the caller stops
// and returns kWorkBoundCode. A loop counts a stretch of work before it does it, so that a stop
// comes before the costly stretch.
bool CountWork(uint64_t units, double nsPerUnit);
// Counts a parallel loop's stretch that one thread does while threads - 1 others do theirs:
// nsPerUnit is what a unit takes one thread alone, and the stretch is weighed by the time it holds
// the request up.
bool CountSharedWork(uint64_t units, double nsPerUnit, int threads);
// What a table of fresh memory costs a byte as it is first written. The allocator takes a large
// table (from 32 MiB) from the system afresh every time, and this machine pays for it page by
// page: written band by band as the picture types write it, some 0.5 to 0.75 ns a byte measured
// with bench/PictureStretchBench on the largest sheet with the machine busy, taken as one; a
// smaller one mostly comes back from memory freed before.
constexpr uint64_t kLargeTableBytes = uint64_t(32) << 20;
inline double FreshNsPerByte(uint64_t bytes) { return bytes >= kLargeTableBytes ? 1.0 : 0.3; }
// Counts the bytes written of a fresh table of tableBytes (all of it unless given); false as
// CountWork. Pages never written cost nothing.
bool CountFreshTable(uint64_t bytes, uint64_t tableBytes = 0);

// Adds passes times a width x height grid's pixels at nsPerPixel each.
bool CountGrid(int width, int height, uint64_t passes, double nsPerPixel);
// The pixels of a width x height canvas that a box from (x0, y0) to (x1, y1) covers, as the
// rasteriser walks a shape's bounding box; 0 for a box off the canvas or that is not a number.
uint64_t BoxPixels(int width, int height, double x0, double y0, double x1, double y1);

// For work whose whole count is known before it starts: true when units at nsPerUnit are within
// the bound of the scope armed now (nothing is counted: the work counts itself as it goes), and
// outside every scope. false, with the scope marked refused (WorkPastBound() then true), when they
// are beyond it, however much the scope counted before; false too once the work was stopped or
// refused. The whole is weighed alone, not with what the scope counted before it. Asked before
// anything is counted (kRefusalWindow), so that a refusal comes at once.
bool WorkWithinBound(uint64_t units, double nsPerUnit);

// For a stretch whose whole is known and that then runs without counting (giving the hook its
// turns): WorkWithinBound, then CountWork. false as either.
bool CountKnownWork(uint64_t units, double nsPerUnit);

// True while a scope's work was stopped or refused for its known whole.
bool WorkPastBound();
// True while a scope's work was stopped by the hook (the user), not refused.
bool WorkStopped();

// The program's hook: called with its context on the thread that armed the scope, at most every
// kWorkHookPeriodMs, from inside CountWork; answers false to stop the work. Calls do not nest:
// work counted while the hook runs does not call it again. A null hook is none.
using WorkHook = bool (*)(void* context);
void SetWorkHook(WorkHook hook, void* context);
// Calls the hook now, when a scope is armed on this thread and the period has passed since the
// last call: for long stretches of work that the count cannot split. false when the work is to
// stop.
bool PollWork();
// The same whatever the period: the work's last look at the user before a step that cannot be
// taken back (a picture handed to the clipboard), so that a stop asked in the work's last
// stretch is seen.
bool PollWorkNow();
// What must be finished once begun, stopped or not (a stopped request's part put back, the
// tables let go after it): PollWork while the work goes on; once it was stopped or refused, the
// hook still has its turn when due, so that the program keeps its window meanwhile, and its
// answer is not taken (the work has ended already).
void GiveHookTurn();

// For a call that waits on the system rather than works (a file's flush to the disk, the rename
// that hands an old file's blocks back): the call runs on a thread of its own while this thread
// calls the hook as PollWork does, so that the program keeps its turns however long the disk
// takes. A stop asked meanwhile does not end the call (what it does cannot be left half done): the
// caller sees it afterwards with WorkPastBound(). call must touch nothing that the program's turns
// touch. Outside a scope armed on this thread, or without a thread to spare, call runs here.
// Returns call's answer.
int WaitPollingWork(const std::function<int()>& call);

// The bound that scopes weigh a known whole against: kRequestWorkBound unless a test has set
// another (0 sets it back). Returns the bound it replaces.
uint64_t SetWorkBoundForTests(uint64_t bound);
uint64_t GetWorkBound();
// The least time between two calls of the hook, kWorkHookPeriodMs unless a test has set another
// (0: the hook is due at every count and poll, so that a test sees every turn the work gives the
// program; a negative value sets the program's period back). Returns the period it replaces.
int64_t SetWorkHookPeriodNsForTests(int64_t ns);
// For tests, the user's stop at a chosen count: in the scopes armed from now on, the work is
// stopped as the hook stops it (WorkStopped() true) by the count that would pass count weighed
// units. 0: never. Returns the count it replaces.
uint64_t SetWorkStopForTests(uint64_t count);
// What was counted in the current or last scope after its work was stopped or refused: the
// stretch that was stopped is not included, so work that stops at once shows nothing.
uint64_t GetWorkAfterStop();

// Counts a loop of many small stretches whose work is known only as each is done (a cell's
// listings, a row's samples): the stretches are gathered and counted in lots, so that the count
// stays cheap while no lot outruns a stop by more than a small stretch. With threads, the loop is
// one thread's share of a parallel loop: a lot is gathered in that thread's own time (so that the
// thread that armed the scope reaches the hook as often) and counted as CountSharedWork weighs it.
class FWorkTally {
public:
    explicit FWorkTally(double nsPerUnit, int threads = 1)
        : cost(nsPerUnit), sharing(threads > 1 ? threads : 1)
    {
    }
    ~FWorkTally() { Flush(); }
    FWorkTally(const FWorkTally&) = delete;
    FWorkTally& operator=(const FWorkTally&) = delete;
    // Adds a stretch just done; false once the work was stopped (the caller stops).
    bool Add(uint64_t units)
    {
        pending = AddBytes(pending, units);
        return static_cast<double>(pending) * cost < kLotNs || Flush();
    }
    // Counts what is gathered; false as CountWork.
    bool Flush()
    {
        const uint64_t lot = pending;
        pending = 0;
        return CountSharedWork(lot, cost, sharing);
    }

private:
    // About a quarter of a millisecond.
    static constexpr double kLotNs = 262144.0;
    double cost;
    int sharing;
    uint64_t pending = 0;
};

// The work counted since the last reset, in weighed units.
uint64_t GetWorkCount();
void ResetWorkCount();
