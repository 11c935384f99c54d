/*
 * Finds the surface height and colour of a sum of metaballs over the pixels of a canvas. The balls
 * listed for a pixel come by one of two routes: AllocateGrid with AddBall or RegisterBalls keeps a
 * list in each cell, while SetCanvas with ListByTiles keeps lists per tile, from which GatherCell
 * and GatherCells make a cell's list on demand. RowRange and RowSpan choose the pixels for both.
 * SampleCell then averages HeightAt over points inside the pixel. The bulk builders check work and
 * memory bounds before their large steps and return a negative code when refused.
 */
#include "FMetaballField.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>
#include <vector>


#include "FAllocate.h"
#include "WorkBudget.h"
#include "WorkMemory.h"

namespace {
// What the listing of the balls costs, in nanoseconds of one processor, measured with
// bench/ExtremeRequestBench: a row of a ball's disc found (three times: for the estimate, the
// counts and the lists), a listing of a ball in a cell counted and then made (its memory touched
// for the first time), and a cell whose list is taken and later freed.
constexpr double kListNsPerBallRow = 3.0;
constexpr double kListNsPerListing = 2.0;
constexpr double kFillNsPerListing = 20.0;
constexpr double kListNsPerCell = 450.0;
// A tile a ball's row of its disc reaches, found and (the second time) its columns kept.
constexpr double kListNsPerTileSpan = 6.0;
}  // namespace

namespace {

// Truncation toward zero of a coordinate that may lie far outside any canvas.
inline int TruncClamped(float v)
{
    // Converting NaN or a value outside int's range to int is undefined behaviour. NaN would pass
    // through the clamp, so it is turned into 0 first.
    if (std::isnan(v)) return 0;
    return static_cast<int>(std::clamp(static_cast<double>(v), -1e9, 1e9));
}

// The growth rule of the engine's lists: by the larger of 10 and the shortfall.
inline int64_t GrownCapacity(int capacity, int count, int more)
{
    // Worked out in 64 bits so the sum cannot overflow; the callers compare the result with
    // INT32_MAX before narrowing it. Capacity 10, count 10 and 1 more give 20, while 25 more give
    // 35.
    const int64_t needed = int64_t(count) + more;
    if (needed <= capacity) return capacity;
    return int64_t(capacity) + std::max<int64_t>(10, needed - capacity);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Cells and the ball list

FMetaballCell::~FMetaballCell()
{
    // Capacity 0 marks indices that the cell does not own, such as the pointers into scratch set
    // by GatherCells; deleting those would corrupt the heap.
    if (capacity > 0) delete[] indices;
}

int FMetaballCell::Reserve(int n)
{
    if (n <= 0) return 0;
    const int64_t grown = GrownCapacity(capacity, count, n);
    if (grown == capacity) return 0;
    if (grown > INT32_MAX) return -2;
    int* bigger = new (std::nothrow) int[static_cast<size_t>(grown)];
    if (!bigger) return -2;
    if (count > 0) std::copy(indices, indices + count, bigger);
    // The old array goes only after the copy, so a failed allocation above leaves the cell as it
    // was.
    if (capacity > 0) delete[] indices;
    indices = bigger;
    capacity = static_cast<int>(grown);
    return 0;
}

int FMetaballCell::Push(int index)
{
    if (count >= capacity && Reserve(1) != 0) return -2;
    indices[count++] = index;
    return 0;
}

int FMetaballList::Reserve(int n)
{
    if (n <= 0) return 0;
    const int64_t grown = GrownCapacity(capacity, count, n);
    if (grown == capacity) return 0;
    if (grown > INT32_MAX) return -2;
    // A ball is floats alone, put in place when it is added.
    static_assert(std::is_trivially_copyable_v<FMetaball> &&
                  std::is_trivially_destructible_v<FMetaball>);
    // Slots from count onward are raw memory without a ball in them, so only indices below count
    // may be read.
    FMetaball* bigger = static_cast<FMetaball*>(
        ::operator new(sizeof(FMetaball) * static_cast<size_t>(grown), std::nothrow));
    if (!bigger) return -2;
    if (count > 0) std::uninitialized_copy(balls.get(), balls.get() + count, bigger);
    // The reset releases the former block, so it has to follow the copy.
    balls.reset(bigger);
    capacity = static_cast<int>(grown);
    return 0;
}

int FMetaballList::AddCopy(const FMetaball& ball)
{
    if (count >= capacity && Reserve(1) != 0) return -2;
    new (balls.get() + count) FMetaball(ball);
    ++count;
    return 0;
}

int FMetaballList::GetBounds(float& minX, float& minY, float& maxX, float& maxY) const
{
    // An empty list has no bounds, and the four outputs stay untouched.
    if (count == 0) return -11;
    minX = minY = 1e10f;
    maxX = maxY = -1e10f;
    for (int i = 0; i < count; ++i) {
        float x0, x1, y0, y1;
        balls[i].GetBounds(x0, x1, y0, y1);
        minX = std::min(minX, x0);
        maxX = std::max(maxX, x1);
        minY = std::min(minY, y0);
        maxY = std::max(maxY, y1);
    }
    return 0;
}

void FMetaballList::Clear()
{
    balls.reset();
    count = 0;
    capacity = 0;
}

// ---------------------------------------------------------------------------------------------
// The field

uint64_t FMetaballField::SetMemoryBudget(uint64_t bytes) { return SetWorkMemoryBudget(bytes); }

uint64_t FMetaballField::GetMemoryBudget() { return GetWorkMemoryBudget(); }

// The leading :: matters: without it the name would find this method again and recurse without
// end.
uint64_t FMetaballField::GetMachineMemoryBudget() { return ::GetMachineMemoryBudget(); }

FMetaballField::FMetaballField() = default;

FMetaballField::~FMetaballField()
{
    FreeGrid();
    balls.Clear();
}

void FMetaballField::FreeGrid()
{
    // The row pointers in cells point into cellData, so both must go together. The balls stay.
    cells.reset();
    cellData.reset();
    width = 0;
    height = 0;
}

int FMetaballField::AllocateGrid(int newWidth, int newHeight)
{
    FreeGrid();
    // The old grid is already gone here, so a refused size also leaves the canvas empty.
    if (newWidth < 0 || newHeight < 0) return -4;
    const uint64_t count = uint64_t(newWidth) * uint64_t(newHeight);
    // This covers the bare grid; RegisterBalls budgets the lists later through EstimateBytes.
    const uint64_t bytes = count * sizeof(FMetaballCell) + uint64_t(newHeight) * sizeof(void*);
    if (!FitsWorkMemory(bytes)) return -2;
    if (count == 0) {
        width = newWidth;
        height = newHeight;
        return 0;
    }
    cellData.reset(new (std::nothrow) FMetaballCell[static_cast<size_t>(count)]);
    cells.reset(new (std::nothrow) FMetaballCell*[static_cast<size_t>(newHeight)]);
    if (!cellData || !cells) {
        FreeGrid();
        return -2;
    }
    // One block holds the cells row by row, so cells[y][x] and cellData[y * width + x] are the
    // same cell. RegisterBalls uses both forms.
    for (int y = 0; y < newHeight; ++y) cells[y] = cellData.get() + size_t(y) * size_t(newWidth);
    width = newWidth;
    height = newHeight;
    return 0;
}

void FMetaballField::RowRange(const FMetaball& ball, int& r0, int& r1) const
{
    r0 = TruncClamped(std::max(0.0f, ball.y - ball.radius));
    // Taking off 0.01 keeps out a row the disc only touches: y 5 and radius 2 give rows 3 to 6,
    // since 6.99 truncates to 6. Truncation goes toward zero, so a disc just above the canvas can
    // still get row 0, which RowSpan then rejects.
    r1 = std::min(TruncClamped(ball.y + ball.radius - 0.01f), height - 1);
}

bool FMetaballField::RowSpan(const FMetaball& ball, int i, int& c0, int& c1) const
{
    // The row's edge nearer to the centre bounds the disc's widest chord within the row.
    const float lower = static_cast<float>(i), upper = static_cast<float>(i + 1);
    const float edge = std::fabs(lower - ball.y) < std::fabs(upper - ball.y) ? lower : upper;
    const float e = edge - ball.y;
    // For a ball at x 10, y 5 with radius 2, row 3 has its nearer edge at 4: rest is 4 - 1 = 3, m
    // is about 1.73, and the columns are 8 to 11.
    const float rest = ball.radiusSquared - e * e;
    // Written negated so that a NaN rest is turned away as well.
    if (!(rest >= 0.0f)) return false;
    const float m = std::sqrt(rest);
    c0 = TruncClamped(std::max(0.0f, ball.x - m));
    c1 = std::min(TruncClamped(ball.x + m - 0.01f), width - 1);
    // The clamped ends cross when the chord lies well off the canvas: x -5 and m 2 give columns 0
    // to -3.
    return c0 <= c1;
}

int FMetaballField::Register(int index)
{
    const FMetaball& ball = *balls.GetAt(index);
    int r0, r1, c0, c1, result = 0;
    RowRange(ball, r0, r1);
    for (int i = r0; i <= r1; ++i) {
        if (!RowSpan(ball, i, c0, c1)) continue;
        // A list that cannot grow leaves the ball out of that cell.
        for (int c = c0; c <= c1; ++c)
            if (cells[i][c].Push(index) != 0) result = -2;
    }
    return result;
}

int FMetaballField::AddBall(const FMetaball& ball)
{
    if (width <= 0 || height <= 0) return -11;
    // Immediate registration writes into the cells and so needs the grid. With deferred
    // registration the canvas size is enough, and RegisterBalls or ListByTiles makes the lists
    // later.
    if (!deferRegistration && !cells) return -11;
    if (balls.AddCopy(ball) != 0) return -2;
    if (deferRegistration) return 0;
    ownLists = true;
    return Register(balls.GetCount() - 1);
}

// Walks the same rows and spans as RegisterBalls, so the total equals the entries that will be
// made there. A span of columns 8 to 11 adds 4.
uint64_t FMetaballField::CountListings() const
{
    uint64_t entries = 0;
    for (int k = 0; k < balls.GetCount(); ++k) {
        const FMetaball& ball = *balls.GetAt(k);
        int r0, r1, c0, c1;
        RowRange(ball, r0, r1);
        for (int i = r0; i <= r1; ++i)
            if (RowSpan(ball, i, c0, c1)) entries += uint64_t(c1 - c0 + 1);
    }
    return entries;
}

// Adds up cells, row pointers, balls and one int per listing, in 64 bits because a large canvas
// can pass 32. It walks every span, which is why RegisterBalls calls CountBallRows first.
uint64_t FMetaballField::EstimateBytes() const
{
    const uint64_t entries = CountListings();
    return uint64_t(width) * uint64_t(height) * sizeof(FMetaballCell) +
           uint64_t(height) * sizeof(void*) + uint64_t(balls.GetCount()) * sizeof(FMetaball) +
           entries * sizeof(int);
}

bool FMetaballField::CountBallRows() const
{
    FWorkTally rows(kListNsPerBallRow);
    const int ballCount = balls.GetCount();
    for (int k = 0; k < ballCount; ++k) {
        int r0, r1;
        RowRange(*balls.GetAt(k), r0, r1);
        // For a disc off the canvas r1 can lie far below r0, and the cast to unsigned would turn
        // that negative count into a huge one.
        if (r1 >= r0 && !rows.Add(static_cast<uint64_t>(r1 - r0 + 1))) return false;
    }
    return rows.Flush();
}

// Builds the lists in three sweeps. The first uses each cell's count as a tally, the second takes
// arrays of that size and sets the counts back to 0, and the third writes the indices while
// counting up again. Each list ends up in ascending ball index.
int FMetaballField::RegisterBalls()
{
    if (!cells || width <= 0 || height <= 0) return -11;
    const int ballCount = balls.GetCount();
    // The rows of every disc are gone through three times: counted before the first.
    if (!CountBallRows()) return kWorkBoundCode;
    if (!FitsWorkMemory(EstimateBytes())) return -2;

    // Every list is sized exactly from a first count, so registering never regrows a list and
    // the memory taken is the estimate. Each ball's listings are counted before they are
    // counted out, and again before they are made.
    const size_t cellCount = size_t(width) * size_t(height);
    // Stopped, the cells keep no count and nothing is listed.
    auto stop = [&]() {
        // Only the counts go back; arrays already taken keep their capacity, so the cells'
        // destructors still free them.
        for (size_t n = 0; n < cellCount; ++n) cellData[n].count = 0;
        return kWorkBoundCode;
    };
    FWorkTally listings(kListNsPerListing);
    int r0, r1, c0, c1;
    for (int k = 0; k < ballCount; ++k) {
        RowRange(*balls.GetAt(k), r0, r1);
        for (int i = r0; i <= r1; ++i)
            if (RowSpan(*balls.GetAt(k), i, c0, c1)) {
                if (!listings.Add(static_cast<uint64_t>(c1 - c0 + 1))) return stop();
                for (int c = c0; c <= c1; ++c) ++cells[i][c].count;
            }
    }
    if (!listings.Flush()) return stop();
    bool failed = false;
    // The lists are taken a lot of cells at a time, each lot's lists counted before.
    constexpr size_t kCellsALot = 65536;
    for (size_t n = 0; n < cellCount; ++n) {
        if (n % kCellsALot == 0) {
            uint64_t listed = 0;
            // Only cells with a tally need an array. The tallies ahead of n are still intact here,
            // because the loop resets them one cell at a time.
            for (size_t m = n; m < std::min(cellCount, n + kCellsALot); ++m)
                listed += cellData[m].count > 0;
            if (!CountWork(listed, kListNsPerCell)) return stop();
        }
        FMetaballCell& cell = cellData[n];
        const int needed = cell.count;
        // The reset turns the tally into the write position of the last sweep.
        cell.count = 0;
        // After a failure the loop still runs on to clear the remaining tallies. An array that is
        // already large enough is kept.
        if (failed || needed <= cell.capacity) continue;
        int* list = new (std::nothrow) int[static_cast<size_t>(needed)];
        if (!list) {
            failed = true;
            continue;
        }
        if (cell.capacity > 0) delete[] cell.indices;
        cell.indices = list;
        cell.capacity = needed;
    }
    // One failed allocation drops the lists of all cells, so none is left looking complete beside
    // others that are missing. Capacity must return to 0 with the pointer, or the destructor would
    // take the cell for an owner.
    if (failed) {
        for (size_t n = 0; n < cellCount; ++n) {
            if (cellData[n].capacity > 0) delete[] cellData[n].indices;
            cellData[n].indices = nullptr;
            cellData[n].capacity = 0;
        }
        return -2;
    }
    ownLists = true;
    FWorkTally fills(kFillNsPerListing);
    for (int k = 0; k < ballCount; ++k) {
        RowRange(*balls.GetAt(k), r0, r1);
        for (int i = r0; i <= r1; ++i) {
            if (!RowSpan(*balls.GetAt(k), i, c0, c1)) continue;
            if (!fills.Add(static_cast<uint64_t>(c1 - c0 + 1))) return stop();
            for (int c = c0; c <= c1; ++c) {
                FMetaballCell& cell = cells[i][c];
                // The write stays within the array because the tally came from the same spans;
                // RowRange and RowSpan must give the same answer in every sweep.
                cell.indices[cell.count++] = k;
            }
        }
    }
    return fills.Flush() ? 0 : stop();
}

void FMetaballField::SetThreshold(float value)
{
    // HeightAt needs a threshold above 0: one of 0 could be met in empty space, where its
    // interpolation would divide 0 by 0. The form of the test sends NaN to the floor too.
    threshold = value >= 0.000001f ? value : 0.000001f;
}

float FMetaballField::SumField(const FMetaballCell& cell, float x, float y, float z) const
{
    float sum = 0.0f;
    for (int n = 0; n < cell.count; ++n) sum += balls.GetAt(cell.indices[n])->FieldAt(x, y, z);
    return sum;
}

// Goes down from the top of the highest sphere in steps of 1 until the summed field reaches the
// threshold, then interpolates between the last two samples. Returns 0 when no listed ball covers
// (x, y) or when the walk passes the lowest centre first.
int FMetaballField::HeightAt(const FMetaballCell& cell, float x, float y, float& z, float& r,
                             float& g, float& b) const
{
    if (cell.count == 0) return 0;
    float top = -1e30f, bottom = 1e30f, highestCentre = -1e30f;
    bool any = false;
    // The balls whose disc holds (x, y), with the square of their distance across: a ball whose
    // disc does not hold it adds a field of exactly 0 at every height, so the sums leave it out
    // and come to the same bits, and each step adds only the height's part of the distance.
    thread_local std::vector<const FMetaball*> reaching;
    thread_local std::vector<float> across;
    // The vectors outlive the call and keep their memory for this thread's next sample, so the
    // entries of the previous one must be cleared first.
    reaching.clear();
    across.clear();
    for (int n = 0; n < cell.count; ++n) {
        const FMetaball& ball = *balls.GetAt(cell.indices[n]);
        const float dx = x - ball.x, dy = y - ball.y;
        const float squared = dx * dx + dy * dy;
        const float rest = ball.radiusSquared - squared;
        // This test and the next differ only for a NaN rest: such a ball still enters the sum, as
        // in a full evaluation, but sets no height.
        if (!(rest < 0.0f)) {
            reaching.push_back(&ball);
            across.push_back(squared);
        }
        if (!(rest >= 0.0f)) continue;
        any = true;
        top = std::max(top, ball.z + std::sqrt(rest));
        bottom = std::min(bottom, ball.z);
        highestCentre = std::max(highestCentre, ball.z);
    }
    // An infinite top would leave the stepping without a finite start.
    if (!any || !std::isfinite(top) || !std::isfinite(bottom)) return 0;
    const size_t near = reaching.size();
    // Hides the member of the same name and ignores its first three arguments, since the cell and
    // the position are already worked into reaching and across.
    auto SumField = [&](const FMetaballCell&, float, float, float pz) {
        float sum = 0.0f;
        for (size_t i = 0; i < near; ++i) {
            const float dz = pz - reaching[i]->z;
            sum += reaching[i]->FieldAtSquaredDistance(across[i] + dz * dz);
        }
        return sum;
    };

    // The field at this height counts as 0, which is why previousF starts at 0.
    const float z0 = top + 0.01f;
    const float limit = bottom - 0.01f;
    // Each height is derived from k and not by repeated subtraction, so the halving search and the
    // plain walk sample the same heights without piling up rounding.
    auto heightOfStep = [z0](int64_t k) { return z0 - static_cast<float>(k); };
    const float T = threshold;

    int64_t k = 1;
    float previousZ = z0, previousF = 0.0f;
    // 0 stands for no crossing yet; real steps start at 1.
    int64_t crossing = 0;
    float crossingF = 0.0f;

    // Above every centre each ball's field can only grow as the sample descends, so their sum
    // does too: a long run of steps there is searched by halving. It finds the step that the
    // plain walk would find; huge balls then cost a few dozen samples instead of thousands.
    const float floorOfRun = std::max(highestCentre, limit);
    // Whole steps from the start down to the end of the run: 12.5 down to 2.2 gives 10.
    const double span = std::floor(static_cast<double>(z0) - static_cast<double>(floorOfRun));
    // The comparison keeps the conversion within int64_t, as huge but finite balls can give a
    // larger span.
    int64_t lastOfRun = span < 4e18 ? static_cast<int64_t>(span) : int64_t(4e18);
    // Rounding to float can put the last step just below the run, so it is moved back up. The
    // limit on tries matters for heights so large that a step of 1 no longer changes the float.
    for (int tries = 0; lastOfRun >= 1 && !(heightOfStep(lastOfRun) >= floorOfRun) && tries < 8;
         ++tries)
        --lastOfRun;
    // Short runs are left to the plain walk. The height is tested again because the tries may have
    // run out, and below the highest centre the sum need not grow steadily, which halving depends
    // on.
    if (lastOfRun > 32 && heightOfStep(lastOfRun) >= floorOfRun) {
        const float endF = SumField(cell, x, y, heightOfStep(lastOfRun));
        if (endF >= T) {
            int64_t lo = 1, hi = lastOfRun;  // the first step reaching T lies in [lo, hi]
            // Step hi reaches T and the steps before lo do not, so lo ends on the first crossing.
            // A run of 1000 steps takes about 10 rounds.
            while (lo < hi) {
                const int64_t mid = lo + (hi - lo) / 2;
                if (SumField(cell, x, y, heightOfStep(mid)) >= T)
                    hi = mid;
                else
                    lo = mid + 1;
            }
            crossing = lo;
            crossingF = lo == lastOfRun ? endF : SumField(cell, x, y, heightOfStep(lo));
            // Interpolation needs the sample just above the crossing. For step 1 that is z0 with
            // field 0, already set.
            if (lo > 1) {
                previousZ = heightOfStep(lo - 1);
                previousF = SumField(cell, x, y, previousZ);
            }
        } else {
            // The whole run stays below T, so the walk goes on one step under it, with the run's
            // last sample as the upper point.
            k = lastOfRun + 1;
            previousZ = heightOfStep(lastOfRun);
            previousF = endF;
        }
    }
    if (!crossing) {
        for (;; ++k) {
            const float zk = heightOfStep(k);
            // Below the lowest centre the sum can only fall, so the walk gives up there. A NaN
            // height ends it as well.
            if (!(zk >= limit)) return 0;
            const float fk = SumField(cell, x, y, zk);
            if (fk >= T) {
                crossing = k;
                crossingF = fk;
                break;
            }
            previousZ = zk;
            previousF = fk;
        }
    }
    const float zk = heightOfStep(crossing);
    // Heights 5 and 4 with fields 0.2 and 0.6 and T 0.3 give 5 - 0.1 / 0.4 = 4.75. The divisor is
    // above 0 because previousF is below T and crossingF is not.
    const float found = previousZ + (zk - previousZ) * (T - previousF) / (crossingF - previousF);
    z = found;
    if (!colorOn) return 1;

    // Without mixing, the ball with the strongest field at the surface point gives its colour
    // unchanged. The strict comparison lets the earlier entry win a tie.
    if (colorMix == 0.0f) {
        float best = -1.0f;
        for (int n = 0; n < cell.count; ++n) {
            const FMetaball& ball = *balls.GetAt(cell.indices[n]);
            const float f = ball.FieldAt(x, y, found);
            if (f > best) {
                best = f;
                r = ball.r;
                g = ball.g;
                b = ball.b;
            }
        }
        return 1;
    }
    float total = 0.0f;
    for (int n = 0; n < cell.count; ++n)
        total += balls.GetAt(cell.indices[n])->FieldAt(x, y, found);
    // The fields can all be 0 at the interpolated point, and dividing by total would then give
    // NaN, so the result is white.
    if (total == 0.0f) {
        r = g = b = 1.0f;
        return 1;
    }
    // As colorMix goes from 0 to 1, q goes from 2 to 0.5 and the power from 4 to 0.25. Shares of
    // 0.8 and 0.2 weigh 0.4096 and 0.0016 at power 4, so the stronger ball dominates; a small
    // power evens the colours out.
    const float q = 2.0f - 1.5f * colorMix;
    const float power = q * q;
    // The weights are recomputed in a second sweep instead of being held, so no list length
    // needs a buffer.
    float weightSum = 0.0f, sr = 0.0f, sg = 0.0f, sb = 0.0f;
    for (int n = 0; n < cell.count; ++n) {
        const FMetaball& ball = *balls.GetAt(cell.indices[n]);
        const float w = std::pow(ball.FieldAt(x, y, found) / total, power);
        weightSum += w;
        sr += w * ball.r;
        sg += w * ball.g;
        sb += w * ball.b;
    }
    // A NaN sum fails this test too and ends in white.
    if (weightSum > 0.0f) {
        r = sr / weightSum;
        g = sg / weightSum;
        b = sb / weightSum;
    } else {
        r = g = b = 1.0f;
    }
    return 1;
}

int FMetaballField::SampleSupersampled(int col, int row, int n, float& z, float& coverage, float& r,
                                       float& g, float& b) const
{
    // SetCanvas leaves cells null, so after it this returns 0; a cell gathered from the tiles can
    // go straight to SampleCell.
    if (!cells || col < 0 || row < 0 || col >= width || row >= height || n <= 0) return 0;
    return SampleCell(cells[row][col], col, row, n, z, coverage, r, g, b);
}

int FMetaballField::SampleCell(const FMetaballCell& cell, int col, int row, int n, float& z,
                               float& coverage, float& r, float& g, float& b) const
{
    if (n <= 0) return 0;
    if (cell.count == 0) return 0;
    int hits = 0;
    float sumZ = 0.0f, sumR = 0.0f, sumG = 0.0f, sumB = 0.0f;
    const float step = 1.0f / static_cast<float>(n);
    for (int j = 0; j < n; ++j) {
        // Samples sit at the centres of equal sub-squares: with n 2 the offsets within the pixel
        // are 0.25 and 0.75.
        const float y = static_cast<float>(row) + (static_cast<float>(j) + 0.5f) * step;
        for (int k = 0; k < n; ++k) {
            const float x = static_cast<float>(col) + (static_cast<float>(k) + 0.5f) * step;
            float hz = 0.0f, hr = 0.0f, hg = 0.0f, hb = 0.0f;
            if (!HeightAt(cell, x, y, hz, hr, hg, hb)) continue;
            ++hits;
            sumZ += hz;
            sumR += hr;
            sumG += hg;
            sumB += hb;
        }
    }
    if (hits == 0) {
        coverage = 0.0f;
        return 0;
    }
    // Height and colour are averaged over the hits alone, so missed samples lower the coverage
    // without pulling the height toward 0.
    const float count = static_cast<float>(hits);
    z = sumZ / count;
    if (colorOn) {
        r = std::min(1.0f, sumR / count);
        g = std::min(1.0f, sumG / count);
        b = std::min(1.0f, sumB / count);
    }
    // With n 2, three hits give 0.751, and the minimum holds four hits at 1.
    coverage = std::min(1.0f, static_cast<float>(hits) / static_cast<float>(n * n) + 0.001f);
    return 1;
}

// ---------------------------------------------------------------------------------------------
// The lists by tiles

int FMetaballField::SetCanvas(int newWidth, int newHeight)
{
    // Sets a size without cells, as ListByTiles needs. Tile tables of an earlier canvas are not
    // touched, so ListByTiles must run again before cells are gathered.
    FreeGrid();
    if (newWidth < 0 || newHeight < 0) return -4;
    width = newWidth;
    height = newHeight;
    return 0;
}

// Entries tileStart[t] up to tileStart[t + 1] belong to tile t: tileBalls holds the ball, and
// tileSpans its first and last column for each row of the tile. One sweep counts the entries, a
// running sum places them and a second sweep writes them. If rowListings is given it needs room
// for height values and receives the listings of each row.
int FMetaballField::ListByTiles(uint64_t* rowListings)
{
    // Swapping with an empty vector gives the memory back, which clear would not do, before the
    // new tables are sized.
    std::vector<size_t>().swap(tileStart);
    std::vector<int>().swap(tileBalls);
    std::vector<uint8_t>().swap(tileSpans);
    if (width <= 0 || height <= 0) return -11;
    // Rounds up so that a partly covered tile at the edge counts: were kTile 8, a width of 17
    // would give 3 tiles.
    tilesAcross = (width + kTile - 1) / kTile;
    tilesDown = (height + kTile - 1) / kTile;
    const size_t tiles = static_cast<size_t>(tilesAcross) * static_cast<size_t>(tilesDown);
    const int ballCount = balls.GetCount();
    // The rows of every disc are gone through three times: counted before the first.
    if (!CountBallRows()) return kWorkBoundCode;
    std::vector<int> lastBall;
    std::vector<size_t> entry;
    if (tiles > SIZE_MAX / 2 || !AllocateTable(lastBall, tiles) ||
        !AllocateTable(entry, tiles) || !AllocateTable(tileStart, tiles + 1))
        return -2;
    // Holds the last ball seen in each tile, so a ball spanning several of its rows is counted
    // once. One number is enough because the balls come one after another; -1 is no ball's index.
    std::fill(lastBall.begin(), lastBall.end(), -1);
    // Each ball once in every tile its disc reaches: counted, then kept.
    FWorkTally counting(kListNsPerTileSpan);
    // Both sweeps run through this one function, so the second meets the same spans in the same
    // order and fills exactly the entries the first counted.
    auto eachSpan = [&](auto&& fn) {
        for (int k = 0; k < ballCount; ++k) {
            const FMetaball& ball = *balls.GetAt(k);
            int r0, r1, c0, c1;
            RowRange(ball, r0, r1);
            for (int i = r0; i <= r1; ++i) {
                if (!RowSpan(ball, i, c0, c1)) continue;
                if (!counting.Add(static_cast<uint64_t>(c1 / kTile - c0 / kTile + 1)))
                    return false;
                fn(k, i, c0, c1);
            }
        }
        return counting.Flush();
    };
    if (!eachSpan([&](int k, int i, int c0, int c1) {
            const size_t rowOfTiles = static_cast<size_t>(i / kTile) * tilesAcross;
            for (int tx = c0 / kTile; tx <= c1 / kTile; ++tx) {
                const size_t t = rowOfTiles + static_cast<size_t>(tx);
                if (lastBall[t] == k) continue;
                lastBall[t] = k;
                // Stored one place up, so that the running sum leaves the start of tile t at index
                // t.
                ++tileStart[t + 1];
            }
        }))
        return kWorkBoundCode;
    // Counts 2, 0, 3, stored as 0, 2, 0, 3, become 0, 2, 2, 5: the starts of the three tiles and
    // the number of entries.
    for (size_t t = 0; t < tiles; ++t) tileStart[t + 1] += tileStart[t];
    const uint64_t entries = tileStart[tiles];
    const uint64_t bytes =
        AddBytes(AddBytes(entries * (sizeof(int) + 2u * kTile), tiles * (2 * sizeof(size_t) + 4)),
                 static_cast<uint64_t>(ballCount) * sizeof(FMetaball));
    // The division tests the length of tileSpans without forming a product that could wrap.
    if (!FitsWorkMemory(bytes) || entries > SIZE_MAX / (2u * kTile)) return -2;
    // The spans start empty (first above last): a fresh table, cleared and then written a
    // counted band at a time.
    if (!AllocateTable(tileBalls, static_cast<size_t>(entries)) ||
        !AllocateTable(tileSpans, static_cast<size_t>(entries) * 2u * kTile))
        return MemoryOrBoundCode();
    // A first column of kTile lies past the columns of a tile, so a row the ball skips matches
    // nothing when cells are gathered. kTile has to fit in a byte for this.
    if (!ForCountedItems(static_cast<size_t>(entries), 2u * kTile, kFillNsPerByte,
                         [&](size_t first, size_t n) {
                             for (size_t e = first; e < first + n; ++e)
                                 for (int row = 0; row < kTile; ++row)
                                     tileSpans[(e * kTile + row) * 2] = kTile;
                         }))
        return kWorkBoundCode;
    // Marks left from counting would make the second sweep take a tile's last ball for one already
    // entered.
    std::fill(lastBall.begin(), lastBall.end(), -1);
    std::copy(tileStart.begin(), tileStart.end() - 1, entry.begin());
    // next holds the first free entry of each tile, entry the one given to the current ball, so
    // the ball's later rows find their place again.
    std::vector<size_t> next(entry);
    if (rowListings) std::fill(rowListings, rowListings + height, uint64_t(0));
    if (!eachSpan([&](int k, int i, int c0, int c1) {
            const int ty = i / kTile;
            const size_t rowOfTiles = static_cast<size_t>(ty) * tilesAcross;
            for (int tx = c0 / kTile; tx <= c1 / kTile; ++tx) {
                const size_t t = rowOfTiles + static_cast<size_t>(tx);
                if (lastBall[t] != k) {
                    lastBall[t] = k;
                    entry[t] = next[t]++;
                    tileBalls[entry[t]] = k;
                }
                const int left = tx * kTile;
                uint8_t* span = tileSpans.data() + (entry[t] * kTile + (i - ty * kTile)) * 2;
                // Columns are kept relative to the tile's left edge, which lets them fit in bytes.
                // Were kTile 8, columns 5 to 20 would be stored as 5 to 7, 0 to 7 and 0 to 4 in
                // three tiles.
                span[0] = static_cast<uint8_t>(std::max(c0, left) - left);
                span[1] = static_cast<uint8_t>(std::min(c1, left + kTile - 1) - left);
            }
            if (rowListings) rowListings[i] += static_cast<uint64_t>(c1 - c0 + 1);
        }))
        return kWorkBoundCode;
    return 0;
}

// Points the cell at scratch, so the result lasts only until scratch is changed or destroyed. The
// cell passed in must own no array, because its pointer is overwritten without a delete.
void FMetaballField::GatherCell(int col, int row, std::vector<int>& scratch,
                                FMetaballCell& cell) const
{
    scratch.clear();
    cell.count = 0;
    cell.indices = nullptr;
    if (col < 0 || row < 0 || col >= width || row >= height || tileStart.empty()) return;
    const int tx = col / kTile, ty = row / kTile;
    const size_t t = static_cast<size_t>(ty) * tilesAcross + static_cast<size_t>(tx);
    const int c = col - tx * kTile, r = row - ty * kTile;
    // Entries lie in ascending ball index, as in the lists of RegisterBalls, so sums and colour
    // ties do not depend on the route.
    for (size_t e = tileStart[t]; e < tileStart[t + 1]; ++e) {
        const uint8_t* span = tileSpans.data() + (e * kTile + r) * 2;
        if (span[0] <= c && c <= span[1]) scratch.push_back(tileBalls[e]);
    }
    cell.count = static_cast<int>(scratch.size());
    cell.indices = scratch.data();
}

// Fills one cell for each pixel from col to the end of its tile or of the canvas and returns how
// many, 0 for a position outside. The array needs room for up to kTile cells, and their lists last
// only as long as scratch is unchanged.
int FMetaballField::GatherCells(int col, int row, std::vector<int>& scratch,
                                FMetaballCell cells[]) const
{
    if (col < 0 || row < 0 || col >= width || row >= height || tileStart.empty()) return 0;
    const int tx = col / kTile, ty = row / kTile;
    // Were kTile 8, col 18 on a width of 20 would give first 2 and n = min(6, 2) = 2.
    const int first = col - tx * kTile, n = std::min(kTile - first, width - col);
    const size_t t = static_cast<size_t>(ty) * tilesAcross + static_cast<size_t>(tx);
    const int r = row - ty * kTile;
    // Counted, then laid out pixel after pixel, each in the tile's order.
    int counts[kTile + 1] = {};
    for (size_t e = tileStart[t]; e < tileStart[t + 1]; ++e) {
        const uint8_t* span = tileSpans.data() + (e * kTile + r) * 2;
        for (int c = std::max<int>(span[0], first); c <= std::min<int>(span[1], first + n - 1); ++c)
            ++counts[c - first + 1];
    }
    // Counts 2 and 1, stored as 0, 2, 1, become the offsets 0, 2, 3: the first pixel's list starts
    // at 0, the second's at 2, and 3 is the total.
    for (int i = 0; i < n; ++i) counts[i + 1] += counts[i];
    // The size must be final before pointers into scratch are handed out, since a resize can move
    // the array.
    scratch.resize(static_cast<size_t>(counts[n]));
    int at[kTile];
    // The copy moves on as indices are written, while counts must stay as it is to give each
    // cell's start and length below.
    std::copy(counts, counts + n, at);
    for (size_t e = tileStart[t]; e < tileStart[t + 1]; ++e) {
        const uint8_t* span = tileSpans.data() + (e * kTile + r) * 2;
        for (int c = std::max<int>(span[0], first); c <= std::min<int>(span[1], first + n - 1); ++c)
            scratch[static_cast<size_t>(at[c - first]++)] = tileBalls[e];
    }
    for (int i = 0; i < n; ++i) {
        cells[i].count = counts[i + 1] - counts[i];
        cells[i].capacity = 0;
        cells[i].indices = scratch.data() + counts[i];
    }
    return n;
}
