#include "FZStraightSmear.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

#include "CountedRows.h"
#include "FAllocate.h"
#include "LayPixel.h"
#include "FZPart.h"
#include "FZRowWork.h"
#include "RenderRows.h"
#include "WorkBudget.h"

namespace {

using namespace laying;

// Covered pixels closer than this along a row are taken as one stretch: what lies between costs
// less than a stretch of its own.
constexpr int kRunGap = 4;
// A group of pixels made side by side, and the columns the planes reach past the box for it.
constexpr int kLanes = 8;
constexpr int kPlanePad = kLanes + 2;

// What one copy lays on one row of the stack, for the kernels below.
struct RowWork {
    float ox, k, zScale, area, fsw;
    int w, planeLeft, planeRight;
    int rowCount;
    float overlap[2];
    const float* weight[2];  // the planes' rows, indexed by column - planeLeft
    const float* height[2];
    const float* colour[2][3];
    bool colours;
    uchar* rate;  // the stack's row, indexed by column
    float* z;
    uchar* stackColour[3];
};

// One pixel of a copy resampled and laid, the part's resampling and laying done by hand.
inline void LayOne(const RowWork& s, int x)
{
    const float t = static_cast<float>(x + 0.5) - s.ox;
    const float lo = std::max(0.0f, t - 0.5f), hi = std::min(s.fsw, t + 0.5f);
    if (!(lo < hi)) return;
    const int first = static_cast<int>(lo);
    int last = static_cast<int>(hi);
    if (static_cast<float>(last) == hi) --last;
    last = std::min(last, s.w - 1);
    float sumI = 0.0f, sumZ = 0.0f;
    float sumC[3] = {0.0f, 0.0f, 0.0f};
    for (int r = 0; r < s.rowCount; ++r) {
        const float oy = s.overlap[r];
        for (int u = first; u <= last; ++u) {
            // Outside the planes nothing is covered.
            if (u < s.planeLeft || u > s.planeRight) continue;
            const size_t at = static_cast<size_t>(u - s.planeLeft);
            const float wgt = s.weight[r][at] * s.k;
            if (!(wgt > 0.0f)) continue;
            const float ox =
                std::min(hi, static_cast<float>(u + 1)) - std::max(lo, static_cast<float>(u));
            if (!(ox > 0.0f)) continue;
            const float I = ox * oy * wgt;
            sumI += I;
            sumZ += I * s.zScale * s.height[r][at];
            if (s.colours)
                for (int k = 0; k < 3; ++k) sumC[k] += I * s.colour[r][k][at];
        }
    }
    if (!(sumI > 0.0f)) return;
    const uchar rate = CoverageByte(sumI / ((hi - lo) * s.area) * 255.0f);
    if (rate == 0) return;
    uchar rgb[3];
    for (int k = 0; k < 3; ++k) rgb[k] = ResampledColourByte(std::min(1.0f, sumC[k] / sumI));
    const size_t plane = static_cast<size_t>(s.stackColour[1] - s.stackColour[0]);
    LayPixel(s.rate[x], s.z[x], s.colours ? s.stackColour[0] + x : nullptr, plane, rate,
             sumZ / sumI, rgb, 1);
}

// The eight-lane values below never cross a call that is not inlined, so the calling convention
// of wide vectors on a processor without them never applies.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wpsabi"
#endif

// The same for eight pixels side by side: every lane goes through the operations of LayOne in
// the same order, terms that LayOne leaves out added as zero (no sum there can be a negative
// zero, so adding zero changes no bit), and the lanes that LayOne would leave alone left alone.
typedef float V8 __attribute__((vector_size(32)));
typedef int32_t I8 __attribute__((vector_size(32)));

#define KORVEL_LANE_INLINE inline __attribute__((always_inline))

KORVEL_LANE_INLINE V8 Load(const float* p)
{
    V8 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
KORVEL_LANE_INLINE V8 Select(I8 m, V8 a, V8 b) { return (V8)(((I8)a & m) | ((I8)b & ~m)); }
KORVEL_LANE_INLINE I8 Select(I8 m, I8 a, I8 b) { return (a & m) | (b & ~m); }
// std::min(a, b) and std::max(a, b), lane by lane, NaNs included.
KORVEL_LANE_INLINE V8 Min(V8 a, V8 b) { return Select(b < a, b, a); }
KORVEL_LANE_INLINE V8 Max(V8 a, V8 b) { return Select(a < b, b, a); }
typedef double D4 __attribute__((vector_size(32)));
typedef float F4 __attribute__((vector_size(16)));
typedef int32_t I4 __attribute__((vector_size(16)));
typedef uint8_t B8 __attribute__((vector_size(8)));
// The unit of each lane's byte, float(byte / 255.0): the same as the product with 1 / 255.0 in
// double, rounded to float, for every byte.
KORVEL_LANE_INLINE V8 Units(I8 bytes)
{
    const I4 low = __builtin_shufflevector(bytes, bytes, 0, 1, 2, 3);
    const I4 high = __builtin_shufflevector(bytes, bytes, 4, 5, 6, 7);
    const F4 a = __builtin_convertvector(__builtin_convertvector(low, D4) * (1.0 / 255.0), F4);
    const F4 b = __builtin_convertvector(__builtin_convertvector(high, D4) * (1.0 / 255.0), F4);
    return __builtin_shufflevector(a, b, 0, 1, 2, 3, 4, 5, 6, 7);
}
KORVEL_LANE_INLINE I8 LoadBytes(const uchar* p)
{
    B8 b;
    std::memcpy(&b, p, sizeof b);
    return __builtin_convertvector(b, I8);
}
KORVEL_LANE_INLINE void StoreBytes(uchar* p, I8 v)
{
    const B8 b = __builtin_convertvector(v, B8);
    std::memcpy(p, &b, sizeof b);
}
KORVEL_LANE_INLINE bool AnyLane(I8 m)
{
    int any = 0;
    for (int j = 0; j < kLanes; ++j) any |= m[j];
    return any != 0;
}

// Eight pixels from x; false (nothing done) when their columns on the source do not run on
// one from the next inside the planes, which LayOne then takes.
KORVEL_LANE_INLINE bool LayEight(const RowWork& s, int x)
{
    const I8 lane = {0, 1, 2, 3, 4, 5, 6, 7};
    const V8 zero = {}, one = zero + 1.0f;
    const V8 xf = __builtin_convertvector(lane + x, V8);
    const V8 t = (xf + 0.5f) - s.ox;
    const V8 lo = Max(zero, t - 0.5f), hi = Min(zero + s.fsw, t + 0.5f);
    const I8 valid = lo < hi;
    const I8 first = __builtin_convertvector(lo, I8);
    const int f0 = first[0];
    if (f0 < s.planeLeft || f0 + kLanes > s.planeRight) return false;
    if (AnyLane(first != lane + f0)) return false;
    I8 last = __builtin_convertvector(hi, I8);
    last += __builtin_convertvector(last, V8) == hi;
    last = Select(s.w - 1 < last, last * 0 + (s.w - 1), last);

    V8 across[2];
    I8 inside[2];
    for (int c = 0; c < 2; ++c) {
        const I8 u = first + c;
        inside[c] = valid & (u <= last);
        across[c] = Min(hi, __builtin_convertvector(u + 1, V8)) -
                    Max(lo, __builtin_convertvector(u, V8));
    }
    V8 sumI = zero, sumZ = zero, sumC[3] = {zero, zero, zero};
    const size_t base = static_cast<size_t>(f0 - s.planeLeft);
    for (int r = 0; r < s.rowCount; ++r) {
        for (int c = 0; c < 2; ++c) {
            const V8 wgt = Load(s.weight[r] + base + c) * s.k;
            const I8 m = inside[c] & (wgt > 0.0f) & (across[c] > 0.0f);
            const V8 I = across[c] * s.overlap[r] * wgt;
            sumI += Select(m, I, zero);
            sumZ += Select(m, I * s.zScale * Load(s.height[r] + base + c), zero);
            if (s.colours)
                for (int k = 0; k < 3; ++k)
                    sumC[k] += Select(m, I * Load(s.colour[r][k] + base + c), zero);
        }
    }
    I8 ok = valid & (sumI > 0.0f);
    if (!AnyLane(ok)) return true;
    const V8 rateF = sumI / ((hi - lo) * s.area) * 255.0f;
    const I8 in = Select(rateF >= 255.0f, lane * 0 + 255,
                         Select(rateF > 0.0f, __builtin_convertvector(rateF, I8), lane * 0));
    ok &= in != 0;
    if (!AnyLane(ok)) return true;
    const V8 inZ = sumZ / sumI;

    const I8 ownRate = LoadBytes(s.rate + x);
    const V8 g = Units(in), own = Units(ownRate);
    const I8 empty = own == 0.0f;
    const I8 newRate = Select(empty | (g > own), in, ownRate);
    const V8 oldZ = Load(s.z + x);
    const V8 newZ = Select(ok, Select(empty, inZ, Max(oldZ, inZ)), oldZ);
    std::memcpy(s.z + x, &newZ, sizeof newZ);
    StoreBytes(s.rate + x, Select(ok, newRate, ownRate));
    if (!s.colours) return true;
    for (int k = 0; k < 3; ++k) {
        const V8 q = Min(one, sumC[k] / sumI);
        const I8 inColour =
            Select(q >= 1.0f, lane * 0 + 255,
                   Select(q > 0.0f, __builtin_convertvector(q * 255.0f, I8), lane * 0));
        uchar* stackRow = s.stackColour[k] + x;
        const I8 ownColour = LoadBytes(stackRow);
        const V8 mix = (Units(inColour) * g + Units(ownColour) * own) / (own + g);
        const I8 mixed =
            Select(mix > 0.0f, __builtin_convertvector(Select(mix > 1.0f, one, mix) * 255.0f, I8),
                   lane * 0);
        const I8 result = Select(empty, inColour, mixed);
        StoreBytes(stackRow, Select(ok, result, ownColour));
    }
    return true;
}

KORVEL_LANE_INLINE void LayStretchBody(const RowWork& s, int x0, int x1, bool onePixel)
{
    for (int x = x0; x <= x1;) {
        if (!onePixel && x + kLanes - 1 <= x1 && LayEight(s, x)) {
            x += kLanes;
            continue;
        }
        const int end = std::min(x1, x + kLanes - 1);
        for (; x <= end; ++x) LayOne(s, x);
    }
}

void LayStretchPlain(const RowWork& s, int x0, int x1, bool onePixel)
{
    LayStretchBody(s, x0, x1, onePixel);
}

#if defined(__x86_64__) || defined(__i386__)
__attribute__((target("avx2"))) void LayStretchWide(const RowWork& s, int x0, int x1,
                                                     bool onePixel)
{
    LayStretchBody(s, x0, x1, onePixel);
}
#endif

using LayStretch = void (*)(const RowWork&, int, int, bool);

LayStretch ChooseLayStretch()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2")) return LayStretchWide;
#endif
    return LayStretchPlain;
}

}  // namespace

FZStraightSmear::FZStraightSmear(FZPart& target, const FRect& covered) : part(target), box(covered)
{
    part.GetSize(w, h);
    colours = part.GetColorRows() != nullptr;
    threads = FZRowWork::SharingThreads(static_cast<long long>(w) * h);
}

FZStraightSmear::~FZStraightSmear()
{
    // The planes and the stack run to gigabytes on a large sheet: handed back at once they would
    // hold the program's window for a good part of a second, so each goes with a turn after it.
    planes.reset();
    PollWork();
    stackColours.reset();
    PollWork();
    stack.FreeInTurns();
    runs = std::vector<int>();
    PollWork();
}

int FZStraightSmear::Place(int64_t count, float dx, float dy, float endHeight, float fade)
{
    const float n = static_cast<float>(count);
    const int windowW = box.right - box.left + 5, windowH = box.bottom - box.top + 5;
    // A moved copy covers no more than the covered box moved, widened by a pixel for the
    // fraction of the offset and by one more for safety; a copy moved wholly off the canvas
    // adds nothing and is left out.
    auto place = [&](int64_t i, Copy& c) {
        const float f = static_cast<float>(i);
        c.ox = dx - f * dx / n;
        c.oy = dy - f * dy / n;
        if (c.ox >= static_cast<float>(w - box.left + 1) ||
            c.ox <= -static_cast<float>(box.right + 2) ||
            c.oy >= static_cast<float>(h - box.top + 1) ||
            c.oy <= -static_cast<float>(box.bottom + 2))
            return false;
        c.left = static_cast<int>(std::floor(static_cast<float>(box.left) + c.ox)) - 2;
        c.top = static_cast<int>(std::floor(static_cast<float>(box.top) + c.oy)) - 2;
        c.right = c.left + windowW - 1;
        c.bottom = c.top + windowH - 1;
        c.zScale = (f * (1.0f - endHeight) + n * endHeight) / n;
        c.k = std::max(0.0f, (f * (1.0f - fade) + n * fade) / n);
        return true;
    };
    // Twice over the copies: how many reach the canvas, then those.
    if (!CountWork(2 * static_cast<uint64_t>(count), kPlaceNsPerCopy)) return kWorkBoundCode;
    size_t placed = 0;
    for (int64_t i = 0; i < count; ++i) {
        Copy c;
        placed += place(i, c) ? 1 : 0;
    }
    // The stack (coverage, heights and colours), the planes, the copies and the runs, which a
    // row holds at most one of for every other pixel of the box.
    const int boxW = box.right - box.left + 1, boxH = box.bottom - box.top + 1;
    const uint64_t planeBytes =
        GridBytes(boxW + 1 + kPlanePad, boxH, (colours ? 5 : 2) * sizeof(float));
    const uint64_t runBytes = GridBytes(boxW + 1, boxH, sizeof(int));
    const uint64_t bytes =
        AddBytes(AddBytes(GridBytes(w, h, 1 + sizeof(float) + (colours ? 3 : 0)), planeBytes),
                 AddBytes(runBytes, AddBytes(placed * sizeof(Copy), GridBytes(1, h, 16))));
    if (!FitsWorkBudget(bytes)) return -2;
    if (!AllocateTable(copies, placed)) return MemoryOrBoundCode();
    placed = 0;
    for (int64_t i = 0; i < count; ++i)
        if (place(i, copies[placed])) ++placed;
    firstRow = h;
    lastRow = -1;
    for (const Copy& c : copies) {
        firstRow = std::min(firstRow, c.top);
        lastRow = std::max(lastRow, c.bottom);
    }
    firstRow = std::max(firstRow, 0);
    lastRow = std::min(lastRow, h - 1);
    return ReadPart();
}

int FZStraightSmear::ReadPart()
{
    const int boxW = box.right - box.left + 1, boxH = box.bottom - box.top + 1;
    if (!AllocateTable(rowRuns, static_cast<size_t>(boxH) + 1)) return MemoryOrBoundCode();
    planeLeft = box.left - 1;
    planeWidth = boxW + 1 + kPlanePad;
    planeSize = static_cast<size_t>(planeWidth) * static_cast<size_t>(boxH);
    const int planeCount = colours ? 5 : 2;
    planes = NewTableForOverwrite<float>(planeSize * static_cast<size_t>(planeCount));
    if (!planes) return -2;
    uchar** rates = part.GetRateRows();
    float** heights = part.GetZRows();
    uchar** partColours = part.GetColorRows();
    // Runs of covered pixels of a row, those closer than the gap joined.
    auto scan = [&](int y, auto&& keep) {
        const uchar* row = rates[y];
        int x = box.left;
        while (x <= box.right) {
            while (x <= box.right && row[x] == 0) ++x;
            if (x > box.right) break;
            const int a = x;
            int last = x;
            for (;;) {
                while (x <= box.right && row[x] != 0) ++x;
                last = x - 1;
                int next = x;
                while (next <= box.right && next - last <= kRunGap && row[next] == 0) ++next;
                if (next > box.right || row[next] == 0) break;
                x = next;
            }
            keep(a, last);
        }
    };
    // The box is read twice: its runs counted and its planes filled, then its runs kept. The
    // planes are fresh memory, paid for page by page as the first read writes them.
    const double freshNsPerPixel =
        static_cast<double>(planeCount * sizeof(float)) *
        FreshNsPerByte(static_cast<uint64_t>(planeSize) * planeCount * sizeof(float));
    size_t total = 0;
    if (!ForCountedRows(box.top, box.bottom, boxW, kReadNsPerPixel + freshNsPerPixel,
                        [&](int y0, int y1) {
            for (int y = y0; y <= y1; ++y) {
                size_t runsOfRow = 0;
                scan(y, [&](int, int) { ++runsOfRow; });
                rowRuns[static_cast<size_t>(y - box.top)] = total;
                total += runsOfRow;
                const size_t row = static_cast<size_t>(y - box.top) * planeWidth;
                float* weight = planes.get() + row;
                float* height = planes.get() + planeSize + row;
                std::fill(weight, weight + planeWidth, 0.0f);
                std::fill(height, height + planeWidth, 0.0f);
                for (int x = box.left; x <= box.right; ++x) {
                    weight[x - planeLeft] = kUnits.v[rates[y][x]];
                    height[x - planeLeft] = heights[y][x];
                }
                if (!colours) continue;
                for (int k = 0; k < 3; ++k) {
                    float* colour = planes.get() + (2 + k) * planeSize + row;
                    std::fill(colour, colour + planeWidth, 0.0f);
                    for (int x = box.left; x <= box.right; ++x)
                        colour[x - planeLeft] = kUnits.v[partColours[y][3 * x + k]];
                }
            }
        }))
        return kWorkBoundCode;
    rowRuns[static_cast<size_t>(boxH)] = total;
    if (!AllocateTable(runs, 2 * total)) return MemoryOrBoundCode();
    if (!ForCountedRows(box.top, box.bottom, boxW, kReadNsPerPixel / 4, [&](int y0, int y1) {
            for (int y = y0; y <= y1; ++y) {
                size_t at = 2 * rowRuns[static_cast<size_t>(y - box.top)];
                scan(y, [&](int a, int b) {
                    runs[at++] = a;
                    runs[at++] = b;
                });
            }
        }))
        return kWorkBoundCode;
    return 0;
}

bool FZStraightSmear::ReachRow(const Copy& c, int y, Reach& reach) const
{
    reach.rowCount = 0;
    if (y < c.top || y > c.bottom) return false;
    // The source rows under the row's pixels moved back by the offset, as the resampling takes
    // them at a scale of 1: a box a pixel high about the moved centre.
    const float t = static_cast<float>(y + 0.5) - c.oy;
    const float ylo = std::max(0.0f, t - 0.5f), yhi = std::min(static_cast<float>(h), t + 0.5f);
    if (!(ylo < yhi)) return false;
    const int rowFirst = static_cast<int>(ylo);
    int rowLast = static_cast<int>(yhi);
    if (static_cast<float>(rowLast) == yhi) --rowLast;
    rowLast = std::min(rowLast, h - 1);
    for (int v = rowFirst; v <= rowLast && reach.rowCount < 2; ++v) {
        const float overlap =
            std::min(yhi, static_cast<float>(v + 1)) - std::max(ylo, static_cast<float>(v));
        // A row outside the box holds no coverage and adds nothing.
        if (!(overlap > 0.0f) || v < box.top || v > box.bottom) continue;
        reach.rows[reach.rowCount] = v;
        reach.overlap[reach.rowCount] = overlap;
        ++reach.rowCount;
    }
    reach.area = yhi - ylo;
    return reach.rowCount > 0;
}

int FZStraightSmear::Stretches(const Copy& c, const Reach& reach, std::vector<int>& out) const
{
    out.clear();
    const int lo = std::max(0, c.left), hi = std::min(w - 1, c.right);
    if (lo > hi) return 0;
    const int* list[2] = {nullptr, nullptr};
    const int* end[2] = {nullptr, nullptr};
    int lists = 0;
    for (int i = 0; i < reach.rowCount; ++i) {
        const size_t row = static_cast<size_t>(reach.rows[i] - box.top);
        if (rowRuns[row] == rowRuns[row + 1]) continue;
        list[lists] = runs.data() + 2 * rowRuns[row];
        end[lists] = runs.data() + 2 * rowRuns[row + 1];
        ++lists;
    }
    // A covered source pixel u reaches the stack's columns about u + ox, a pixel either side;
    // one more on each holds whatever the float arithmetic of the resampling may err by.
    const double ox = c.ox;
    auto emit = [&](double a, double b) {
        const double from = std::max<double>(lo, std::floor(a + ox) - 2.0);
        const double to = std::min<double>(hi, std::floor(b + ox) + 2.0);
        if (!(from <= to)) return;
        const int f = static_cast<int>(from), t = static_cast<int>(to);
        if (!out.empty() && f <= out.back() + 1) {
            out.back() = std::max(out.back(), t);
            return;
        }
        out.push_back(f);
        out.push_back(t);
    };
    // The runs of both rows in the order they start, joined where they meet.
    while (lists > 0) {
        const int pick = lists == 2 && list[1][0] < list[0][0] ? 1 : 0;
        emit(list[pick][0], list[pick][1]);
        list[pick] += 2;
        if (list[pick] == end[pick]) {
            if (pick == 0) {
                list[0] = list[1];
                end[0] = end[1];
            }
            --lists;
        }
    }
    return static_cast<int>(out.size() / 2);
}

uint64_t FZStraightSmear::RowPixels(int y, std::vector<int>& stretches) const
{
    uint64_t pixels = 0;
    for (const Copy& c : copies) {
        Reach reach;
        if (!ReachRow(c, y, reach)) continue;
        const int n = Stretches(c, reach, stretches);
        for (int i = 0; i < n; ++i)
            pixels += static_cast<uint64_t>(stretches[2 * i + 1] - stretches[2 * i] + 1);
    }
    return pixels;
}

void FZStraightSmear::LaySegment(int y, int c0, int c1, std::vector<int>& stretches)
{
    static const LayStretch layStretch = ChooseLayStretch();
    RowWork s;
    s.fsw = static_cast<float>(w);
    s.w = w;
    s.planeLeft = planeLeft;
    s.planeRight = planeLeft + planeWidth - 1;
    s.colours = colours;
    s.rate = stack.GetRateRow(y);
    s.z = stack.GetZRow(y);
    const size_t plane = static_cast<size_t>(w) * static_cast<size_t>(h);
    for (int k = 0; k < 3; ++k)
        s.stackColour[k] =
            colours ? stackColours.get() + k * plane + static_cast<size_t>(y) * w : nullptr;
    for (const Copy& c : copies) {
        Reach reach;
        if (!ReachRow(c, y, reach)) continue;
        const int n = Stretches(c, reach, stretches);
        if (n == 0) continue;
        s.ox = c.ox;
        s.k = c.k;
        s.zScale = c.zScale;
        s.area = reach.area;
        s.rowCount = reach.rowCount;
        for (int r = 0; r < reach.rowCount; ++r) {
            const size_t row = static_cast<size_t>(reach.rows[r] - box.top) * planeWidth;
            s.overlap[r] = reach.overlap[r];
            s.weight[r] = planes.get() + row;
            s.height[r] = planes.get() + planeSize + row;
            for (int k = 0; k < 3; ++k)
                s.colour[r][k] = colours ? planes.get() + (2 + k) * planeSize + row : nullptr;
        }
        for (int i = 0; i < n; ++i) {
            const int from = std::max(stretches[2 * i], c0);
            const int to = std::min(stretches[2 * i + 1], c1);
            if (from <= to) layStretch(s, from, to, onePixelAtATime);
        }
    }
}

template <class Units, class Body>
bool FZStraightSmear::ForSharedBands(int first, int last, double nsPerUnit, Units&& units,
                                     Body&& body)
{
    // A band holds the rows whose work takes the threads about a band's time; each band is
    // counted before its rows are made side by side.
    const double bandUnits = kCountedBandNs * threads / std::max(nsPerUnit, 1e-9);
    for (int y0 = first; y0 <= last;) {
        uint64_t work = 0;
        int y1 = y0;
        for (;; ++y1) {
            work = AddBytes(work, units(y1));
            if (y1 == last || static_cast<double>(work) >= bandUnits) break;
        }
        if (!CountSharedWork(work, nsPerUnit, threads)) return false;
        const int team =
            RenderThreadsFor(static_cast<long long>(std::min<uint64_t>(work, uint64_t(1) << 40)));
        ForEachIndex(y0, y1, 1, team, [&](int64_t y, int) { body(static_cast<int>(y)); });
        y0 = y1 + 1;
    }
    return true;
}

int FZStraightSmear::Lay()
{
    // The stack: a cleared canvas, its colours cleared a band of rows at a time.
    int r = stack.Create(0, 0, w, h, part.GetImage().GetBaseZ());
    if (r != 0) return r;
    if (colours) {
        const size_t plane = static_cast<size_t>(w) * static_cast<size_t>(h);
        stackColours = NewTableForOverwrite<uchar>(plane * 3u);
        if (!stackColours) return -2;
        // Fresh memory, paid for as the clearing first writes it.
        if (!ForCountedRows(0, h - 1, static_cast<int64_t>(w) * 3,
                            kClearNsPerPixel + FreshNsPerByte(plane * 3u),
                            [&](int y0, int y1) {
                                for (int k = 0; k < 3; ++k)
                                    std::memset(stackColours.get() + k * plane + size_t(y0) * w,
                                                0, size_t(y1 - y0 + 1) * size_t(w));
                            }))
            return kWorkBoundCode;
    }
    if (copies.empty() || firstRow > lastRow) return 0;

    // Each row's share is found first, the copies looked at for it, so that the whole is known
    // before any copy is laid: a stack past the bound is refused at once.
    std::vector<uint64_t> rowPixels;
    if (!AllocateTable(rowPixels, static_cast<size_t>(lastRow - firstRow + 1))) return MemoryOrBoundCode();
    const uint64_t copiesPerRow = copies.size();
    if (!ForSharedBands(firstRow, lastRow, kRowCopyNs, [&](int) { return copiesPerRow; },
                        [&](int y) {
                            thread_local std::vector<int> stretches;
                            rowPixels[static_cast<size_t>(y - firstRow)] = RowPixels(y, stretches);
                        }))
        return kWorkBoundCode;
    // A row counts its pixels laid and its copies looked at again, those in laid pixels'
    // worth; with the part laid on top at the end, the whole is known now.
    const uint64_t rowCopyUnits = static_cast<uint64_t>(
        std::ceil(static_cast<double>(copiesPerRow) * kRowCopyNs / kLayNsPerPixel));
    uint64_t total = static_cast<uint64_t>(
        std::ceil(static_cast<double>(GridBytes(w, h, 1)) * kPutNsPerPixel / kLayNsPerPixel));
    for (uint64_t p : rowPixels) total = AddBytes(total, AddBytes(p, rowCopyUnits));
    if (!WorkWithinBound(total, kLayNsPerPixel / threads)) return kWorkBoundCode;
    // The rows are laid side by side, a heavy row split into runs of columns, each run
    // counted by the thread that lays it before it does: a pixel still takes every copy that
    // reaches it in their order, and no run holds a thread (or the program's turn) for long.
    struct Run {
        int y, c0, c1;
        uint64_t units;
    };
    std::vector<Run> runs;
    {
        const double mostUnits = kRunNs / kLayNsPerPixel;
        size_t count = 0;
        auto pieces = [&](int y) {
            const double units = static_cast<double>(
                AddBytes(rowPixels[static_cast<size_t>(y - firstRow)], rowCopyUnits));
            return static_cast<int>(std::clamp(std::ceil(units / mostUnits), 1.0,
                                               static_cast<double>(std::max(1, w / 64))));
        };
        for (int y = firstRow; y <= lastRow; ++y) count += static_cast<size_t>(pieces(y));
        if (!AllocateTable(runs, count)) return MemoryOrBoundCode();
        size_t at = 0;
        for (int y = firstRow; y <= lastRow; ++y) {
            const int n = pieces(y);
            const uint64_t row = rowPixels[static_cast<size_t>(y - firstRow)];
            for (int k = 0; k < n; ++k) {
                Run& r = runs[at++];
                r.y = y;
                r.c0 = static_cast<int>(static_cast<int64_t>(w) * k / n);
                r.c1 = static_cast<int>(static_cast<int64_t>(w) * (k + 1) / n) - 1;
                // The row's pixels shared out by the runs' widths, its copies looked at by each.
                r.units = AddBytes(row * static_cast<uint64_t>(r.c1 - r.c0 + 1) /
                                       static_cast<uint64_t>(w),
                                   rowCopyUnits);
            }
        }
    }
    std::atomic<bool> stopped{false};
    const int team = RenderThreadsFor(static_cast<long long>(std::min<uint64_t>(total, 1u << 30)));
    ForEachIndex(0, static_cast<int64_t>(runs.size()) - 1, 1, team, [&](int64_t i, int) {
        if (stopped.load(std::memory_order_relaxed)) return;
        const Run& r = runs[static_cast<size_t>(i)];
        if (!CountSharedWork(r.units, kLayNsPerPixel, threads)) {
            stopped.store(true, std::memory_order_relaxed);
            return;
        }
        thread_local std::vector<int> stretches;
        LaySegment(r.y, r.c0, r.c1, stretches);
    });
    return stopped.load() ? kWorkBoundCode : 0;
}

int FZStraightSmear::SmoothHeights(int passes) { return stack.SmoothZ(passes); }

int FZStraightSmear::PutOnPart()
{
    // Counted whole before the part changes: once begun, it is finished, so that the part is
    // either as it was or the result.
    if (!CountSharedWork(GridBytes(w, h, 1), kPutNsPerPixel, threads)) return kWorkBoundCode;
    uchar** rates = part.GetRateRows();
    float** heights = part.GetZRows();
    uchar** partColours = part.GetColorRows();
    const size_t plane = static_cast<size_t>(w) * static_cast<size_t>(h);
    const int64_t bandRows = CountedBandRows(w, kPutNsPerPixel / threads);
    for (int y0 = 0; y0 < h; y0 += static_cast<int>(bandRows)) {
        // The program keeps its window painted; a stop asked for now comes after the part is
        // whole.
        PollWork();
        const int y1 = static_cast<int>(std::min<int64_t>(h - 1, y0 + bandRows - 1));
        ForEachRow(y0, y1, w, [&](int y) {
            uchar* stackRates = stack.GetRateRow(y);
            float* stackZ = stack.GetZRow(y);
            uchar* stackRgb = colours ? stackColours.get() + size_t(y) * w : nullptr;
            uchar* ownRgb = colours ? partColours[y] : nullptr;
            for (int x = 0; x < w; ++x) {
                const uchar in = rates[y][x];
                if (in != 0)
                    LayPixel(stackRates[x], stackZ[x], stackRgb ? stackRgb + x : nullptr, plane,
                             in, heights[y][x], ownRgb ? ownRgb + 3 * x : nullptr, 1);
                rates[y][x] = stackRates[x];
                heights[y][x] = stackZ[x];
                if (ownRgb)
                    for (int k = 0; k < 3; ++k) ownRgb[3 * x + k] = stackRgb[k * plane + x];
            }
        });
    }
    return 0;
}
