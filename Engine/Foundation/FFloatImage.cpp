#include "FFloatImage.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "FEaseCurve.h"
#include "FRandomTable.h"
#include "CountedRows.h"
#include "FRect.h"
#include "FZRowWork.h"
#include "RenderRows.h"
#include "WorkCount.h"

namespace {

// The 3 x 3 filters scale a full neighbourhood by this constant rather than dividing by 9.
constexpr float kNinth = 0.11111111f;

template <class T>
std::unique_ptr<T[]> NewArray(size_t n)
{
    return std::unique_ptr<T[]>(new (std::nothrow) T[n]);
}

// True when no value of the grid is infinite or not a number.
bool AllFinite(float* const* rows, int width, int height)
{
    for (int y = 0; y < height; ++y) {
        const float* row = rows[y];
        bool finite = true;
        for (int x = 0; x < width; ++x) finite &= std::isfinite(row[x]);
        if (!finite) return false;
    }
    return true;
}

// The horizontal kernel sums of one row: each adds its taps in ascending column order. Columns
// whose whole window lies inside the row run the taps outermost, so that the inner loop steps
// along the row and vectorises while every column keeps its own order.
void KernelRowSums(const float* in, double* h, int width, int rx, const double* k)
{
    const int inner0 = rx, inner1 = width - 1 - rx;
    for (int x = 0; x < width; ++x) {
        if (x == inner0 && inner0 <= inner1) {
            x = inner1;
            continue;
        }
        const int c0 = std::max(x - rx, 0);
        const int c1 = std::min(x + rx, width - 1);
        double sum = 0.0;
        for (int c = c0; c <= c1; ++c) sum += double(in[c]) * k[std::abs(c - x)];
        h[x] = sum;
    }
    if (inner0 <= inner1) {
        std::fill(h + inner0, h + inner1 + 1, 0.0);
        for (int d = -rx; d <= rx; ++d) {
            const double weight = k[std::abs(d)];
            const float* shifted = in + d;
            for (int x = inner0; x <= inner1; ++x) h[x] += double(shifted[x]) * weight;
        }
    }
}

// Kernel sum row y down the columns of the horizontal sums, rowAt(i) giving row i's, in
// ascending row order, handed to emit.
template <class RowAt, class Emit>
void KernelColumnSums(RowAt rowAt, float** rows, int width, int height, int ry, const double* k,
                      const double* colsUsed, int y, double* acc, Emit& emit)
{
    const int lo = std::max(y - ry, 0);
    const int hi = std::min(y + ry, height - 1);
    std::fill_n(acc, width, 0.0);
    for (int i = lo; i <= hi; ++i) {
        const double* h = rowAt(i);
        const double weight = k[std::abs(i - y)];
        for (int x = 0; x < width; ++x) acc[x] += h[x] * weight;
    }
    float* dst = rows[y];
    const double rowsUsed = double(hi - lo + 1);
    for (int x = 0; x < width; ++x) emit(dst, x, acc[x], rowsUsed * colsUsed[x]);
}

// Separable convolution with a symmetric kernel, tap(d) at distance d from the centre, reaching hx
// columns and hy rows each way, summed directly: first along each row, then down the columns, in
// ascending order. Row y is handed to emit(dst, x, sum, cells) with the number of taps that fell
// on the grid, after every row it needs has been read.
// With rowWork (an FZRowWork counting a tap as its unit), each row of either pass is counted by its
// taps before it is summed, and the sums stop once the count says so: kWorkBoundCode, the grid
// then partly filtered.
template <class Tap, class Emit>
int ForEachKernelSum(float** rows, int width, int height, int hx, int hy, Tap tap, Emit emit,
                     FZRowWork* rowWork = nullptr)
try {
    // Offsets beyond the grid are never used, so only those taps are kept.
    const int rx = std::min(hx, width - 1);
    const int ry = std::min(hy, height - 1);
    const int reach = std::max(rx, ry);
    auto k = NewArray<double>(size_t(reach) + 1);
    const int ring = std::min(2 * ry + 1, height);
    auto colsUsed = NewArray<double>(size_t(width));
    if (!k || !colsUsed) return -2;
    for (int d = 0; d <= reach; ++d) k[d] = tap(d);
    for (int x = 0; x < width; ++x) {
        colsUsed[x] = double(std::min(x + rx, width - 1) - std::max(x - rx, 0) + 1);
    }

    // On several threads every row's horizontal sums are made first, rows side by side, and
    // then every row's column sums: the grid is written only once nothing reads it any more.
    int threads = RenderThreadsFor(static_cast<long long>(width) * height * (2 * reach + 1) / 8);
    threads = std::min(threads, height);
    std::unique_ptr<double[]> horizontal, acc;
    if (threads > 1) {
        horizontal = NewArray<double>(size_t(width) * size_t(height));
        acc = NewArray<double>(size_t(threads) * size_t(width));
        if (!horizontal || !acc) threads = 1;
    }
    const uint64_t rowTaps = uint64_t(width) * uint64_t(2 * rx + 1);
    const uint64_t columnTaps = uint64_t(width) * uint64_t(2 * ry + 1);
    auto counted = [rowWork](uint64_t taps) { return !rowWork || rowWork->Count(taps); };
    if (threads > 1) {
        double* all = horizontal.get();
        const double* taps = k.get();
        ForEachRow(0, height - 1, static_cast<long long>(width) * (2 * rx + 1), [&](int y) {
            if (!counted(rowTaps)) return;
            KernelRowSums(rows[y], all + size_t(y) * width, width, rx, taps);
        });
        if (rowWork && rowWork->Stopped()) return rowWork->Code();
        auto rowAt = [all, width](int i) { return all + size_t(i) * width; };
        double* sums = acc.get();
        ForEachIndex(0, height - 1, 4, threads, [&](int64_t y, int me) {
            if (!counted(columnTaps)) return;
            KernelColumnSums(rowAt, rows, width, height, ry, taps, colsUsed.get(),
                             static_cast<int>(y), sums + size_t(me) * width, emit);
        });
        return rowWork ? rowWork->Code() : 0;
    }

    // On one thread the grid is written in place: horizontal sums are made just before their
    // first use and kept in a ring of 2 ry + 1 rows, and row y is written once every row it
    // needs has been read.
    auto work = NewArray<double>((size_t(ring) + 1) * size_t(width));
    if (!work) return -2;
    double* ringRows = work.get();
    auto rowAt = [ringRows, ring, width](int i) { return ringRows + size_t(i % ring) * width; };
    int known = 0;
    for (int y = 0; y < height; ++y) {
        const int hi = std::min(y + ry, height - 1);
        if (!counted(uint64_t(hi + 1 - std::min(known, hi + 1)) * rowTaps + columnTaps))
            return rowWork->Code();
        for (; known <= hi; ++known) KernelRowSums(rows[known], rowAt(known), width, rx, k.get());
        KernelColumnSums(rowAt, rows, width, height, ry, k.get(), colsUsed.get(), y,
                         ringRows + size_t(ring) * width, emit);
    }
    return 0;
} catch (const std::bad_alloc&) {
    // An allocation inside one of its parallel loops failed, on whichever thread.
    return -2;
}

// Box sums through prefix sums: each row's running sum gives the horizontal window sums, and a
// running sum of those down the columns gives the box sums, so the cost does not depend on the box.
// Sums are held in double so that the window differences stay exact for ordinary data, and a window
// of zeros leaves both running sums unchanged, so it sums to exactly 0.
// The grid is written in place: row y is handed to emit(dst, x, sum, cells) only after every row
// its boxes need has been read, and the column running sums are kept in a ring of 2 hy + 2 rows so
// that the rows above y are no longer needed once they have been overwritten.
template <class Emit>
int ForEachBoxSum(float** rows, int width, int height, int hx, int hy, Emit emit)
{
    if (!AllFinite(rows, width, height)) {
        // An infinite value or one that is not a number would pass through the running sums into
        // every later box of its row and column; summed box by box it stays in the boxes holding
        // it.
        return ForEachKernelSum(
            rows, width, height, hx, hy, [](int) { return 1.0; }, emit);
    }
    // A half size beyond the grid clips like one that just covers it.
    hx = std::min(hx, width);
    hy = std::min(hy, height);
    const int ring = std::min(2 * hy + 2, height + 1);
    auto prefix = NewArray<double>(size_t(width) + 1);
    auto columns = NewArray<double>(size_t(ring) * size_t(width));
    auto colsUsed = NewArray<double>(size_t(width));
    if (!prefix || !columns || !colsUsed) return -2;

    for (int x = 0; x < width; ++x) {
        colsUsed[x] = double(std::min(x + hx, width - 1) - std::max(x - hx, 0) + 1);
    }
    std::fill_n(columns.get(), width, 0.0);
    int known = 0;  // column running sums over rows 0..known-1 are in slot known % ring
    for (int y = 0; y < height; ++y) {
        const int lo = std::max(y - hy, 0);
        const int hi = std::min(y + hy, height - 1) + 1;
        while (known < hi) {
            const float* src = rows[known];
            double run = 0.0;
            prefix[0] = 0.0;
            for (int x = 0; x < width; ++x) {
                run += double(src[x]);
                prefix[x + 1] = run;
            }
            const double* before = columns.get() + size_t(known % ring) * width;
            double* after = columns.get() + size_t((known + 1) % ring) * width;
            for (int x = 0; x < width; ++x) {
                const int x0 = std::max(x - hx, 0);
                const int x1 = std::min(x + hx, width - 1);
                after[x] = before[x] + (prefix[x1 + 1] - prefix[x0]);
            }
            ++known;
        }
        const double* upper = columns.get() + size_t(hi % ring) * width;
        const double* lower = columns.get() + size_t(lo % ring) * width;
        const double rowsUsed = double(hi - lo);
        float* dst = rows[y];
        for (int x = 0; x < width; ++x) {
            emit(dst, x, upper[x] - lower[x], rowsUsed * colsUsed[x]);
        }
    }
    return 0;
}

// Copies the grid into one block, row after row.
void CopyGrid(float* const* rows, int width, int height, float* out)
{
    for (int y = 0; y < height; ++y) {
        std::memcpy(out + size_t(y) * width, rows[y], sizeof(float) * size_t(width));
    }
}

}  // namespace

FFloatImage::FFloatImage() : width(0), height(0), rows(nullptr) {}

FFloatImage::FFloatImage(int width, int height, float** rows)
    : width(width), height(height), rows(rows)
{
}

FFloatImage::~FFloatImage() { Clear(); }

void FFloatImage::Set(int width, int height, float** rows)
{
    this->width = width;
    this->height = height;
    this->rows = rows;
}

void FFloatImage::Clear()
{
    width = 0;
    height = 0;
    rows = nullptr;
}

bool FFloatImage::IsEmpty() const { return width <= 0 || height <= 0 || rows == nullptr; }

int FFloatImage::BoxBlur(int sizeX, int sizeY, int skip, float skipValue)
{
    if (sizeX <= 1 || sizeY <= 1 || IsEmpty()) return 0;
    return ForEachBoxSum(rows, width, height, sizeX / 2, sizeY / 2,
                         [=](float* dst, int x, double sum, double cells) {
                             if (skip && dst[x] == skipValue) return;
                             dst[x] = float(sum / cells);
                         });
}

int FFloatImage::VariableBlur(unsigned char** sizes)
{
    if (IsEmpty()) return 0;
    if (sizes == nullptr) return -4;
    if (!AllFinite(rows, width, height)) return VariableBlurDirect(sizes);

    // A byte shifted right by one reaches at most 127 rows away, so the row prefix sums of the last
    // 255 rows are all that the squares need.
    constexpr int kMaxReach = 255 >> 1;
    constexpr int kWindow = 2 * kMaxReach + 1;
    const int ring = std::min(height, kWindow + 1);
    const size_t stride = size_t(width) + 1;
    auto prefix = NewArray<double>(size_t(ring) * stride);
    if (!prefix) return -2;
    // near[k] is the prefix row of row y - kMaxReach + k, so the squares need no ring arithmetic.
    const double* near[kWindow] = {};

    int known = 0;  // prefix sums of rows 0..known-1 are in slot row % ring
    for (int y = 0; y < height; ++y) {
        const int need = std::min(y + kMaxReach, height - 1);
        while (known <= need) {
            const float* src = rows[known];
            double* p = prefix.get() + size_t(known % ring) * stride;
            double run = 0.0;
            p[0] = 0.0;
            for (int x = 0; x < width; ++x) {
                run += double(src[x]);
                p[x + 1] = run;
            }
            ++known;
        }
        for (int k = 0; k < kWindow; ++k) {
            const int r = y - kMaxReach + k;
            near[k] = r >= 0 && r < height ? prefix.get() + size_t(r % ring) * stride : nullptr;
        }
        const unsigned char* half = sizes[y];
        float* dst = rows[y];
        for (int x = 0; x < width; ++x) {
            const int a = half[x] >> 1;
            if (a == 0) continue;
            const int x0 = std::max(x - a, 0);
            const int x1 = std::min(x + a, width - 1);
            const int k0 = std::max(y - a, 0) - y + kMaxReach;
            const int k1 = std::min(y + a, height - 1) - y + kMaxReach;
            double sum = 0.0;
            for (int k = k0; k <= k1; ++k) sum += near[k][x1 + 1] - near[k][x0];
            dst[x] = float(sum / (double(x1 - x0 + 1) * double(k1 - k0 + 1)));
        }
    }
    return 0;
}

int FFloatImage::VariableBlurDirect(unsigned char** sizes)
{
    auto copy = NewArray<float>(size_t(width) * size_t(height));
    if (!copy) return -2;
    CopyGrid(rows, width, height, copy.get());
    for (int y = 0; y < height; ++y) {
        float* dst = rows[y];
        for (int x = 0; x < width; ++x) {
            const int a = sizes[y][x] >> 1;
            if (a == 0) continue;
            const int x0 = std::max(x - a, 0);
            const int x1 = std::min(x + a, width - 1);
            const int y0 = std::max(y - a, 0);
            const int y1 = std::min(y + a, height - 1);
            double sum = 0.0;
            for (int r = y0; r <= y1; ++r) {
                const float* line = copy.get() + size_t(r) * width;
                double rowSum = 0.0;
                for (int c = x0; c <= x1; ++c) rowSum += double(line[c]);
                sum += rowSum;
            }
            dst[x] = float(sum / (double(x1 - x0 + 1) * double(y1 - y0 + 1)));
        }
    }
    return 0;
}

int FFloatImage::KernelBlur(int size, int normalize, int type)
{
    if (type != 0 && type != 1 && type != 3) return -4;
    if (IsEmpty()) return 0;
    int r = size / 2;
    if (r <= 0) r = 1;

    // Taps by distance from the centre; the kernel is symmetric, k[i] = tap(|i - r|).
    FEaseCurve smooth;
    smooth.Set(0.0f, 1.0f, 1.0f, 0.0f);
    auto tap = [&](int d) -> float {
        if (type == 1) return 1.0f - float(d) / float(r);
        if (type == 3) return smooth.GetValue(float(d) / float(r));
        return 1.0f;
    };
    float tapSum = 0.0f;
    if (normalize) {
        // Every tap counts towards the sum, also those that can never reach into the grid.
        for (int i = 0; i <= 2 * r; ++i) tapSum += tap(std::abs(i - r));
    }
    auto scaled = [&](int d) { return normalize ? tap(d) / tapSum : tap(d); };

    if (type == 0) {
        // All taps are equal, so the convolution is a box sum times the tap, once per direction.
        // Its cost does not grow with the box: a caller that counts the blur counts it whole.
        const double c = double(scaled(0));
        return ForEachBoxSum(rows, width, height, r, r,
                             [=](float* dst, int x, double sum, double cells) {
                                 dst[x] = normalize ? float(sum * c * c) : float(sum / cells);
                             });
    }

    std::unique_ptr<FZRowWork> work;
    if (tapNs > 0.0) {
        work.reset(new (std::nothrow) FZRowWork(tapNs, static_cast<long long>(width) * height));
        if (!work) return -2;
    }
    return ForEachKernelSum(
        rows, width, height, r, r, [&](int d) { return double(scaled(d)); },
        [=](float* dst, int x, double sum, double cells) {
            dst[x] = normalize ? float(sum) : float(sum / cells);
        },
        work.get());
}

int FFloatImage::CrossBlur(int sizeX, int sizeY, int skip, float skipValue)
{
    if (sizeX <= 1 || sizeY <= 1 || IsEmpty()) return 0;
    const int hx = std::min(sizeX / 2, width);
    const int hy = std::min(sizeY / 2, height);
    auto copy = NewArray<float>(size_t(width) * size_t(height));
    if (!copy) return -2;
    CopyGrid(rows, width, height, copy.get());

    for (int y = 0; y < height; ++y) {
        const float* top = copy.get() + size_t(std::max(y - hy, 0)) * width;
        const float* mid = copy.get() + size_t(y) * width;
        const float* bottom = copy.get() + size_t(std::min(y + hy, height - 1)) * width;
        float* dst = rows[y];
        for (int x = 0; x < width; ++x) {
            if (skip && mid[x] == skipValue) continue;
            const int x0 = std::max(x - hx, 0);
            const int x1 = std::min(x + hx, width - 1);
            dst[x] = (4.0f * mid[x] + top[x0] + top[x1] + bottom[x0] + bottom[x1]) * 0.125f;
        }
    }
    return 0;
}

int FFloatImage::ScatterBlur(int sizeX, int sizeY, float density, int skip, float skipValue)
{
    if (sizeX < 2 || sizeY < 2 || IsEmpty()) return 0;
    const int hx = sizeX / 2;
    const int hy = sizeY / 2;
    // The box area is formed in 64 bits: the product of two large sizes does not fit an int.
    const float wanted = float(int64_t(sizeX) * int64_t(sizeY)) * density;
    if (wanted != wanted || wanted >= 2147483648.0f) return -4;
    const int n = wanted < 4.0f ? 4 : int(wanted);

    FRandomTable table;
    table.FillFloats(n, -1.0f, 1.0f);
    if (table.count != n || table.values == nullptr) return -2;
    auto copy = NewArray<float>(size_t(width) * size_t(height));
    if (!copy) return -2;
    // Counted (CountTaps) as SmoothRect counts: the copy as the bytes it writes of fresh memory,
    // a pixel as its n taps, each band of rows before it runs.
    const size_t copyBytes = size_t(width) * size_t(height) * sizeof(float);
    if (!CountedCopyRows(rows, width, height, 1, copy.get(),
                         tapNs > 0.0 ? sizeof(float) * CopyNsPerByte(true, copyBytes) : 0.0))
        return kWorkBoundCode;

    const float* offsets = table.values;
    const float fx = float(hx);
    const float fy = float(hy);
    const double inverse = 1.0 / double(n);
    if (!ForCountedRows(0, height - 1, width, tapNs * n, [&](int y0, int y1) {
            for (int y = y0; y <= y1; ++y) {
                float* dst = rows[y];
                for (int x = 0; x < width; ++x) {
                    if (skip && copy[size_t(y) * width + x] == skipValue) continue;
                    int cursor = table.RandomizeCursor();
                    double sum = 0.0;
                    for (int s = 0; s < n; ++s) {
                        const float dx = offsets[cursor];
                        if (++cursor == n) cursor = 0;
                        const float dy = offsets[cursor];
                        if (++cursor == n) cursor = 0;
                        const int sx = std::clamp(x + int(fx * dx), 0, width - 1);
                        const int sy = std::clamp(y + int(fy * dy), 0, height - 1);
                        sum += double(copy[size_t(sy) * width + sx]);
                    }
                    dst[x] = float(sum * inverse);
                }
            }
        }))
        return kWorkBoundCode;
    return 0;
}

int FFloatImage::SmoothRect(int passes, int skip, float skipValue, int mode, FRect& rect)
{
    if (passes <= 0) return 0;
    if (!rect.IntersectBounds(0, 0, width - 1, height - 1) || rows == nullptr) return -4;
    const int left = rect.left;
    const int top = rect.top;
    const int rw = rect.right - rect.left + 1;
    const int rh = rect.bottom - rect.top + 1;
    // Allocated once for all passes, so a failure leaves the grid untouched.
    auto copy = NewArray<float>(size_t(rw) * size_t(rh));
    if (!copy) return -2;

    // Counted (CountTaps), a row of the copy costs what its bytes do (fresh memory on the first
    // pass) and a row of a pass nine taps a pixel; each band of rows is counted before it runs.
    const size_t copyBytes = size_t(rw) * size_t(rh) * sizeof(float);
    for (int pass = 0; pass < passes; ++pass) {
        const double copyNs = sizeof(float) * CopyNsPerByte(pass == 0, copyBytes);
        if (!ForCountedRows(0, rh - 1, rw, tapNs > 0.0 ? copyNs : 0.0, [&](int j0, int j1) {
                for (int j = j0; j <= j1; ++j)
                    std::memcpy(copy.get() + size_t(j) * rw, rows[top + j] + left,
                                sizeof(float) * rw);
            }))
            return kWorkBoundCode;
        const int64_t band = tapNs > 0.0 ? CountedBandRows(rw, 9.0 * tapNs) : rh;
        for (int j = 0; j < rh; ++j) {
            if (tapNs > 0.0 && j % band == 0 &&
                !CountWork(uint64_t(std::min<int64_t>(band, rh - j)) * uint64_t(rw) * 9u, tapNs))
                return kWorkBoundCode;
            const int j0 = std::max(j - 1, 0);
            const int j1 = std::min(j + 1, rh - 1);
            const float* in = copy.get() + size_t(j) * rw;
            float* dst = rows[top + j] + left;
            for (int i = 0; i < rw; ++i) {
                if (skip && in[i] == skipValue) continue;
                const int i0 = std::max(i - 1, 0);
                const int i1 = std::min(i + 1, rw - 1);
                float sum = 0.0f;
                for (int jj = j0; jj <= j1; ++jj) {
                    const float* line = copy.get() + size_t(jj) * rw;
                    for (int ii = i0; ii <= i1; ++ii) sum += line[ii];
                }
                const int used = (j1 - j0 + 1) * (i1 - i0 + 1);
                dst[i] = (mode != 0 || used == 9) ? sum * kNinth : sum / float(used);
            }
        }
    }
    return 0;
}

int FFloatImage::Smooth(int passes) { return SmoothSkipping(passes, 0, 0.0f, 0); }

int FFloatImage::SmoothSkipping(int passes, int skip, float skipValue, int mode)
{
    FRect whole{0, 0, width - 1, height - 1};
    return SmoothRect(passes, skip, skipValue, mode, whole);
}

int FFloatImage::WeightedSmooth(int passes, float** weights)
{
    if (passes <= 0 || IsEmpty()) return 0;
    if (weights == nullptr) return -4;
    // The copy is a fresh table: from 32 MiB the allocator takes it from the system, which this
    // machine pays for page by page, some 3 to 5 ns a byte.
    const uint64_t copyBytes = uint64_t(width) * uint64_t(height) * sizeof(float);
    if (!CountWork(copyBytes, copyBytes >= (uint64_t(32) << 20) ? 4.0 : 0.3)) return kWorkBoundCode;
    auto copy = NewArray<float>(size_t(width) * size_t(height));
    if (!copy) return -2;

    // A pixel of a pass: the copy and the weighed 3 x 3 mean. Every band of rows is counted
    // before it runs, so that many passes over a large grid can be stopped between bands.
    constexpr double kPassNsPerPixel = 9.0;
    // About 16 ms of rows.
    constexpr double kBandNs = 16e6;
    const int bandRows = static_cast<int>(
        std::clamp<int64_t>(static_cast<int64_t>(kBandNs / (kPassNsPerPixel * std::max(width, 1))),
                            1, std::max(height, 1)));
    for (int pass = 0; pass < passes; ++pass) {
        // The copy of a band is made with the band, ahead of the rows that read it.
        int copied = 0;
        for (int first = 0; first < height; first += bandRows) {
            const int last = std::min(height - 1, first + bandRows - 1);
            if (!CountWork(static_cast<uint64_t>(last - first + 1) * static_cast<uint64_t>(width),
                           kPassNsPerPixel))
                return kWorkBoundCode;
            for (const int upTo = std::min(height - 1, last + 1); copied <= upTo; ++copied)
                std::memcpy(copy.get() + size_t(copied) * width, rows[copied],
                            sizeof(float) * size_t(width));
            for (int y = first; y <= last; ++y) {
                const int y0 = std::max(y - 1, 0);
                const int y1 = std::min(y + 1, height - 1);
                float* dst = rows[y];
                for (int x = 0; x < width; ++x) {
                    const int x0 = std::max(x - 1, 0);
                    const int x1 = std::min(x + 1, width - 1);
                    float sum = 0.0f;
                    float total = 0.0f;
                    for (int j = y0; j <= y1; ++j) {
                        const float* line = copy.get() + size_t(j) * width;
                        const float* w = weights[j];
                        for (int i = x0; i <= x1; ++i) {
                            sum += w[i] * line[i];
                            total += w[i];
                        }
                    }
                    // Weights that cancel out (or are all 0) leave nothing to average.
                    dst[x] = total == 0.0f ? 0.0f : sum / total;
                }
            }
        }
    }
    return 0;
}
