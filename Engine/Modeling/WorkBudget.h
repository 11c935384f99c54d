// The work memory of the effects that hold copies of a part or grids of its size: every size is
// counted in 64 bits and weighed against the one work budget (FMetaballField::SetMemoryBudget)
// before anything is allocated, so a canvas grown to an extreme size ends in -2, never in a kill.
// Beside it, the work count: the effects whose time grows with their settings add the pixel
// operations of their loops (a pixel a stamp or band visits, a pixel a filter pass computes), so
// that a request at its settings' extremes can be weighed by a count rather than by the clock.
#pragma once

#include <cstdint>

class FZPart;

// Bytes a deep copy of the part takes (coverage, heights, normals and colours).
uint64_t PartCopyBytes(const FZPart& part);
// bytes per pixel times width times height, saturating instead of wrapping.
uint64_t GridBytes(int width, int height, uint64_t bytesPerPixel);
// The sum, saturating.
uint64_t AddBytes(uint64_t a, uint64_t b);
// True when bytes fit in the work budget.
bool FitsWorkBudget(uint64_t bytes);
// copy = a deep copy of source. 0, or -2 when memory runs out (copy then holds nothing useful).
// The part's assignment cannot report a failed allocation, so the copy's rows are checked.
// A source with a normal table gives a copy with one, zeroed.
int CopyPartForWork(const FZPart& source, FZPart& copy);
// part takes over the coverage, heights, normals and colours built beside it on a canvas of the
// same place and size; its attribute, flags, name and id stay.
void AdoptPartPixels(FZPart& part, FZPart& built);

// The most work one request may do, in the count's units weighed by what a unit of the
// request's loops costs (WorkUnitCost): one weighed unit is some four nanoseconds of one processor
// of a small build machine kept busy by other programs. A request's work grows with its part and
// with its settings; held only per pixel, a request on a part of a large sheet at its settings'
// extremes ran for minutes. This bound is absolute: whatever the part, a request that would pass
// it stops at the loop that passes it, and the program puts the part back and says which values
// to lower. 2 Gi weighed units are some nine seconds; every request at its settings' extremes on
// a bold text part of a 720 x 480 sheet stays within it (bench/ExtremeRequestBench prints each
// request's count and the time a unit takes).
constexpr uint64_t kRequestWorkBound = uint64_t(2) << 30;

// What an operation returns when it stopped at the bound; the engine's error messages have none
// for it (the program says what to lower).
constexpr int kWorkBoundCode = -13;

// While one lives, the count starts from zero and is held to the bound: CountWork and CountPasses
// answer false once the count has passed it, and WorkPastBound() stays true until the scope ends.
// Outside every scope nothing is held. Scopes do not nest: an inner one is a no-op.
class FBoundedWork {
public:
    // unitCost: what one counted unit of the request's loops costs (WorkUnitCost); the count is
    // held to the bound divided by it.
    explicit FBoundedWork(uint64_t unitCost = 1);
    ~FBoundedWork();
    FBoundedWork(const FBoundedWork&) = delete;
    FBoundedWork& operator=(const FBoundedWork&) = delete;

private:
    bool armed = false;
};
// What one counted unit of a request's loops costs, in weighed units, for the request named by
// the program's request key ("metaball", "frame", ...): the counts are pixel visits, and a visit
// of a stamped sphere or a resampled pixel takes many times one of a plain pass. Measured with
// bench/ExtremeRequestBench at the requests' extremes, rounded up to a power of two; a key not
// in the table (or none) is weighed as the costly ones are.
uint64_t WorkUnitCost(const char* requestKey);
// True while a bounded scope's count has passed its bound.
bool WorkPastBound();
// The bound that scopes hold the count to: kRequestWorkBound unless a test has set another.
// Returns the bound it replaces.
uint64_t SetWorkBoundForTests(uint64_t bound);
uint64_t GetWorkBound();
// The bound the current or last scope held the count to (the bound over the unit's cost), and
// what was counted in it after the count had passed that bound: the stretch that passed it is not
// included, so a request that stops at once shows nothing.
uint64_t GetHeldWorkBound();
uint64_t GetWorkAfterBound();

// Adds operations to the work count of this program or library (thread safe). false when a
// bounded scope's count has passed the bound: the caller stops and returns kWorkBoundCode. A loop
// counts a stretch of work before it does it, so that a request stops before the costly stretch.
bool CountWork(uint64_t operations);
// The pixels of a width x height canvas that a box from (x0, y0) to (x1, y1) covers, as the
// rasteriser walks a shape's bounding box; 0 for a box off the canvas or that is not a number.
uint64_t BoxPixels(int width, int height, double x0, double y0, double x1, double y1);
// Adds passes times the part's canvas pixels: the work of an operation that goes over the whole
// canvas that many times. false as CountWork.
bool CountPasses(const FZPart& part, uint64_t passes);
// Counts a loop of many small stretches whose work is known only as each is done (a cell's
// listings, a row's samples): the stretches are gathered and counted in lots, so that the count
// stays cheap while no lot outruns the bound by more than a small stretch.
class FWorkTally {
public:
    ~FWorkTally() { Flush(); }
    // Adds a stretch just done; false once the count has passed the bound (the caller stops).
    bool Add(uint64_t operations)
    {
        pending = AddBytes(pending, operations);
        return pending < kLot || Flush();
    }
    // Counts what is gathered; false as CountWork.
    bool Flush()
    {
        const uint64_t lot = pending;
        pending = 0;
        return CountWork(lot);
    }

private:
    static constexpr uint64_t kLot = uint64_t(1) << 16;
    uint64_t pending = 0;
};
// The work counted since the last reset.
uint64_t GetWorkCount();
void ResetWorkCount();
