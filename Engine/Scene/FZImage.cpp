#include "FZImage.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <utility>

#include "CountedRows.h"
#include "CoverageBox.h"
#include "FAllocate.h"
#include "FDib.h"
#include "FZRowWork.h"
#include "RenderRows.h"
#include "WorkCount.h"
#include "ZImageValues.h"

using zimage::RateFromFloat;
using zimage::TruncToInt;

namespace {
// The normals' loop, by the pixel passed over (a covered pixel whose neighbours lie level with
// it takes the level normal) and by the normal worked out; their memory made anew counts as a
// fresh table.
constexpr double kRowNsPerPixel = 2.0;
constexpr double kNormalNsPerPixel = 20.0;
}  // namespace

namespace {

// A table of height row pointers into one block of height × stride elements.
template <class T>
bool AllocatePlane(int height, int stride, std::unique_ptr<T*[]>& table,
                   std::unique_ptr<T[]>& data)
{
    const int64_t count = static_cast<int64_t>(height) * stride;
    std::unique_ptr<T*[]> t = NewTableForOverwrite<T*>(static_cast<size_t>(height > 0 ? height : 1));
    std::unique_ptr<T[]> d = NewTableForOverwrite<T>(static_cast<size_t>(count > 0 ? count : 1));
    if (!t || !d) return false;
    for (int y = 0; y < height; ++y) t[y] = d.get() + static_cast<int64_t>(y) * stride;
    table = std::move(t);
    data = std::move(d);
    return true;
}

constexpr double kPi = 3.141759;

}  // namespace

// ---------------------------------------------------------------------------------------------
// Lifetime and copying

FZImage::FZImage() = default;

FZImage::FZImage(const FZImage& source)
{
    Copy(source);
}

FZImage::~FZImage() = default;

FZImage& FZImage::operator=(const FZImage& source)
{
    return Copy(source);
}

FZImage& FZImage::Copy(const FZImage& source)
{
    // Assignment has no way to report a failure: out of memory or stopped by the work count
    // (WorkPastBound() then tells), this image stays as it was.
    CopyCounted(source);
    return *this;
}

int FZImage::CopyCounted(const FZImage& source)
{
    if (&source == this) return 0;
    FZImage copy;
    copy.baseZ = source.baseZ;
    copy.left = source.left;
    copy.top = source.top;
    copy.width = source.width;
    copy.height = source.height;
    // Each plane is one block of width x height elements, so it is copied as a block; the copy
    // is fresh memory, written band by band.
    const size_t count = static_cast<size_t>(source.width) * static_cast<size_t>(source.height);
    if (source.rateRows) {
        if (!AllocatePlane(source.height, source.width, copy.rateRows, copy.rateData)) return -2;
        if (!CountedCopy(copy.rateData.get(), source.rateData.get(), count,
                         CopyNsPerByte(true, count)))
            return kWorkBoundCode;
    }
    if (source.zRows) {
        if (!AllocatePlane(source.height, source.width, copy.zRows, copy.zData)) return -2;
        const size_t bytes = count * sizeof(float);
        if (!CountedCopy(copy.zData.get(), source.zData.get(), bytes, CopyNsPerByte(true, bytes)))
            return kWorkBoundCode;
    }
    Swap(copy);
    copy.FreeInTurns();
    return 0;
}

void FZImage::Swap(FZImage& other) noexcept
{
    std::swap(baseZ, other.baseZ);
    std::swap(left, other.left);
    std::swap(top, other.top);
    std::swap(width, other.width);
    std::swap(height, other.height);
    rateRows.swap(other.rateRows);
    zRows.swap(other.zRows);
    normalRows.swap(other.normalRows);
    rateData.swap(other.rateData);
    zData.swap(other.zData);
    normalData.swap(other.normalData);
    std::swap(normalsUntouched, other.normalsUntouched);
}

void FZImage::Free()
{
    rateRows.reset();
    zRows.reset();
    normalRows.reset();
    rateData.reset();
    zData.reset();
    normalData.reset();
    normalsUntouched = false;
    baseZ = 0.0f;
    left = top = width = height = 0;
}

void FZImage::FreeInTurns()
{
    // Each plane's pages go back a band at a time, the work polled between (a plane of the
    // largest part is a quarter of a gigabyte or more): the rates, the heights and the packed
    // normals.
    const size_t pixels = width > 0 && height > 0
                              ? static_cast<size_t>(width) * static_cast<size_t>(height)
                              : 0;
    rateRows.reset();
    ::FreeInTurns(rateData, pixels);
    GiveHookTurn();
    zRows.reset();
    ::FreeInTurns(zData, pixels);
    GiveHookTurn();
    normalRows.reset();
    ::FreeInTurns(normalData, 3 * pixels);
    GiveHookTurn();
    Free();
}

int FZImage::Allocate(int newLeft, int newTop, int newWidth, int newHeight, float newBaseZ,
                      FZImage& made)
{
    if (newWidth < 0 || newHeight < 0) return -4;
    if (!SizeAllowed(newWidth, newHeight)) return -2;
    if (!AllocatePlane(newHeight, newWidth, made.rateRows, made.rateData)) return -2;
    if (!AllocatePlane(newHeight, newWidth, made.zRows, made.zData)) return -2;
    made.left = newLeft;
    made.top = newTop;
    made.width = newWidth;
    made.height = newHeight;
    made.baseZ = newBaseZ;
    return 0;
}

int FZImage::Create(int newLeft, int newTop, int newWidth, int newHeight, float newBaseZ)
{
    return CreateFilled(newLeft, newTop, newWidth, newHeight, newBaseZ, 0, 0.0f);
}

int FZImage::CreateUnset(int newLeft, int newTop, int newWidth, int newHeight, float newBaseZ)
{
    FZImage made;
    const int code = Allocate(newLeft, newTop, newWidth, newHeight, newBaseZ, made);
    if (code != 0) return code;
    Swap(made);
    made.FreeInTurns();
    return 0;
}

int FZImage::CreateFilled(int newLeft, int newTop, int newWidth, int newHeight, float newBaseZ,
                          int rate, float z)
{
    FZImage made;
    const int code = Allocate(newLeft, newTop, newWidth, newHeight, newBaseZ, made);
    if (code != 0) return code;
    // Filling the fresh planes is their first touch, band by band.
    const size_t count = static_cast<size_t>(newWidth) * static_cast<size_t>(newHeight);
    if (!CountedFill(made.rateData.get(), rate & 0xFF, count, FillNsPerByte(true, count)) ||
        !CountedFillValues(made.zData.get(), z, count, FillNsPerByte(true, count * sizeof(float))))
        return kWorkBoundCode;
    Swap(made);
    made.FreeInTurns();
    return 0;
}

int FZImage::CreateFromDib(int newLeft, int newTop, FDib& image, float zLow, float zHigh,
                           float newBaseZ)
{
    FZImage made;
    int code = Allocate(newLeft, newTop, image.GetWidth(), image.GetHeight(), newBaseZ, made);
    if (code != 0) return code;
    code = image.ConvertTo24Bit();
    if (code != 0) return code;
    const uchar* data = image.GetData();
    const int stride = image.GetStride();
    const float scale = (zHigh - zLow) * 0.003921569f;
    // Every pixel of the fresh planes is written once (a byte of rate, four of height) from
    // three bytes of the picture.
    const uint64_t bytes = GridBytes(made.width, made.height, 5);
    const double nsPerPixel = 5.0 * FreshNsPerByte(bytes) + 3.0 * kCopyReadNsPerByte;
    if (!ForCountedRows(0, made.height - 1, made.width, nsPerPixel, [&](int y0, int y1) {
            for (int y = y0; y <= y1; ++y) {
                const uchar* src = data + static_cast<int64_t>(y) * stride;
                float* z = made.zRows[y];
                uchar* rate = made.rateRows[y];
                for (int x = 0; x < made.width; ++x) {
                    z[x] = zLow + static_cast<float>(src[3 * x]) * scale;
                    rate[x] = 255;
                }
            }
        }))
        return kWorkBoundCode;
    Swap(made);
    return 0;
}

int FZImage::CopyRateFrom(const FZImage& source)
{
    if (!rateRows || !source.rateRows) return -11;
    if (width != source.width || height != source.height) return -11;
    // Memory in use, copied whole as the fills are.
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    CountedCopyAll(rateData.get(), source.rateData.get(), count, kCopyNsPerByte);
    return 0;
}

int FZImage::CopyZFrom(const FZImage& source)
{
    if (!zRows) return -11;
    if (width != source.width || height != source.height) return -1;
    if (!source.zRows) return -11;
    const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * sizeof(float);
    CountedCopyAll(zData.get(), source.zData.get(), bytes, kCopyNsPerByte);
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Position, rows and pixels

FRect& FZImage::GetRect(FRect& out) const
{
    out.left = left;
    out.top = top;
    out.right = left + width - 1;
    out.bottom = top + height - 1;
    return out;
}

void FZImage::CopyRateRow(int y, uchar* dst) const
{
    std::memcpy(dst, rateRows[y], width);
}

void FZImage::CopyZRow(int y, float* dst) const
{
    std::memcpy(dst, zRows[y], sizeof(float) * width);
}

int FZImage::SetRowSpan(int y, int first, int last, const uchar* rates, const float* heights)
{
    if (!HasPixels() || y < 0 || y >= height || first < 0 || last >= width) return -3;
    if (last < first) return 0;
    const int n = last - first + 1;
    std::memcpy(rateRows[y] + first, rates, n);
    std::memcpy(zRows[y] + first, heights, sizeof(float) * n);
    return 0;
}

int FZImage::AllocateNormals()
{
    if (normalRows) return 0;
    if (!SizeAllowed(width, height)) return -2;
    std::unique_ptr<int16_t*[]> table;
    std::unique_ptr<int16_t[]> data;
    if (!AllocatePlane(height, 3 * width, table, data)) return -2;
    normalRows = std::move(table);
    normalData = std::move(data);
    // Never written: the first computation of the normals pays for its pages.
    normalsUntouched = true;
    return 0;
}

int FZImage::ClearNormals()
{
    const bool fresh = !normalRows || normalsUntouched;
    const int code = AllocateNormals();
    if (code != 0) return code;
    const size_t bytes = GridBytes(width, height, kNormalBytes);
    if (bytes > 0 && !CountedFill(normalData.get(), 0, bytes, FillNsPerByte(fresh, bytes)))
        return kWorkBoundCode;
    normalsUntouched = false;
    return 0;
}

int FZImage::CopyNormalsFrom(const FZImage& source)
{
    if (!source.normalRows || width != source.width || height != source.height) return -11;
    if (width <= 0 || height <= 0) return 0;
    const bool fresh = !normalRows || normalsUntouched;
    const int code = AllocateNormals();
    if (code != 0) return code;
    const size_t bytes = GridBytes(width, height, kNormalBytes);
    if (!CountedCopy(normalData.get(), source.normalData.get(), bytes, CopyNsPerByte(fresh, bytes)))
        return kWorkBoundCode;
    normalsUntouched = false;
    return 0;
}

void FZImage::FreeNormals()
{
    normalRows.reset();
    normalData.reset();
    normalsUntouched = false;
}

// ---------------------------------------------------------------------------------------------
// Fills

// The fills write memory in use, a band at a time: each band is counted while the count goes on,
// and the fill is done whole all the same, so that it gives the program's hook its turns and yet
// never leaves a plane half filled (a fill also clears what a stopped operation left).

void FZImage::Clear()
{
    ClearRate();
    ClearZ();
}

void FZImage::ClearRate() { FillRateValue(0); }

void FZImage::ClearZ()
{
    if (!zRows) return;
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    CountedFillValues(zData.get(), 0.0f, count, kFillNsPerByte, true);
}

void FZImage::FillRate(float fraction)
{
    FillRateValue(TruncToInt(std::min(fraction, 1.0f) * 255.0f));
}

void FZImage::FillRateValue(int value)
{
    if (!rateRows) return;
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    CountedFillAll(rateData.get(), value & 0xFF, count, kFillNsPerByte);
}

void FZImage::FillSolid(float z)
{
    if (!HasPixels()) return;
    FRect all{0, 0, width - 1, height - 1};
    FillSolidInRect(z, all);
}

void FZImage::FillSolidInRect(float z, FRect& rect)
{
    if (!rect.IntersectBounds(0, 0, width - 1, height - 1) || !HasPixels()) return;
    // A pixel: its rate byte and its four bytes of height.
    const double nsPerPixel = (1.0 + sizeof(float)) * kFillNsPerByte;
    ForCountedRows(
        rect.top, rect.bottom, rect.right - rect.left + 1, nsPerPixel,
        [&](int y0, int y1) {
            for (int y = y0; y <= y1; ++y) {
                std::memset(rateRows[y] + rect.left, 255, rect.right - rect.left + 1);
                std::fill(zRows[y] + rect.left, zRows[y] + rect.right + 1, z);
            }
        },
        true);
}

int FZImage::AddRate(const FZImage& other)
{
    if (!rateRows || !other.rateRows) return -11;
    if (width != other.width || height != other.height) return -11;
    // A pixel: two bytes read, one written; done whole, as the fills are.
    constexpr double kAddNsPerPixel = 0.5;
    ForCountedRows(
        0, height - 1, width, kAddNsPerPixel,
        [&](int y0, int y1) {
            for (int y = y0; y <= y1; ++y) {
                uchar* dst = rateRows[y];
                const uchar* src = other.rateRows[y];
                for (int x = 0; x < width; ++x)
                    dst[x] = static_cast<uchar>(std::min(255, dst[x] + src[x]));
            }
        },
        true);
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Queries

int FZImage::GetBoundingRect(FRect& out) const
{
    if (!rateRows) return 0;
    // Each thread widens a box of its own.
    struct Box {
        int minX = 1000000, minY = 1000000, maxX = -1000000, maxY = -1000000;
    };
    Box boxes[kMostRenderThreads];
    const int threads = RenderThreadsFor(static_cast<long long>(width) * height);
    ForEachIndex(0, height - 1, RowLot(width), threads, [&](int64_t i, int me) {
        const int y = static_cast<int>(i);
        // Only the first and the last covered pixel of a row can widen the box.
        const uchar* row = rateRows[y];
        int first = 0;
        while (first < width && !row[first]) ++first;
        if (first == width) return;
        int last = width - 1;
        while (!row[last]) --last;
        Box& box = boxes[me];
        box.minX = std::min(box.minX, first);
        box.maxX = std::max(box.maxX, last);
        box.minY = std::min(box.minY, y);
        box.maxY = std::max(box.maxY, y);
    });
    int minX = 1000000, minY = 1000000, maxX = -1000000, maxY = -1000000;
    for (const Box& box : boxes) {
        minX = std::min(minX, box.minX);
        minY = std::min(minY, box.minY);
        maxX = std::max(maxX, box.maxX);
        maxY = std::max(maxY, box.maxY);
    }
    if (maxX < minX || maxY < minY) return 0;
    out.left = minX;
    out.top = minY;
    out.right = maxX;
    out.bottom = maxY;
    return 1;
}

int FZImage::GetRateRowExtent(int y, int& first, int& last) const
{
    first = width;
    last = -1;
    if (!rateRows || y < 0 || y >= height) return 0;
    const uchar* row = rateRows[y];
    for (int x = 0; x < width; ++x) {
        if (row[x]) {
            first = x;
            break;
        }
    }
    for (int x = width - 1; x >= 0; --x) {
        if (row[x]) {
            last = x;
            break;
        }
    }
    return last >= first ? 1 : 0;
}

int FZImage::GetZRowExtent(int y, int& first, int& last) const
{
    first = width;
    last = -1;
    if (!zRows || y < 0 || y >= height) return 0;
    const float* row = zRows[y];
    for (int x = 0; x < width; ++x) {
        if (row[x] != 0.0f) {
            first = x;
            break;
        }
    }
    for (int x = width - 1; x >= 0; --x) {
        if (row[x] != 0.0f) {
            last = x;
            break;
        }
    }
    return last >= first ? 1 : 0;
}

int FZImage::GetZRange(float& minZ, float& maxZ) const
{
    FRect all{0, 0, width - 1, height - 1};
    return GetZRangeInRect(minZ, maxZ, all);
}

namespace {

// The lowest and highest covered height of rows y0..y1 of rect, folded into lo and hi. Of equal
// values (0 and -0) the first met in row order stays, and NaN is never taken.
void FoldZRange(uchar* const* rateRows, float* const* zRows, const FRect& rect, int y0, int y1,
                float& lo, float& hi)
{
    for (int y = y0; y <= y1; ++y) {
        const uchar* rate = rateRows[y];
        const float* z = zRows[y];
        for (int x = rect.left; x <= rect.right; ++x) {
            if (!rate[x]) continue;
            lo = std::min(lo, z[x]);
            hi = std::max(hi, z[x]);
        }
    }
}

}  // namespace

int FZImage::GetZRangeInRect(float& minZ, float& maxZ, FRect& rect) const
try {
    if (!HasPixels() || !rect.IntersectBounds(0, 0, width - 1, height - 1)) return -4;
    float lo = 1e10f, hi = -1e10f;
    // Blocks of rows side by side, each folded from the start values and then folded in block
    // order: the fold keeps the first of equal values, so the result is the one of a single pass.
    constexpr int kBlock = 32;
    const int rows = rect.bottom - rect.top + 1;
    const int blocks = (rows + kBlock - 1) / kBlock;
    const int threads = RenderThreadsFor(static_cast<long long>(rect.right - rect.left + 1) * rows);
    std::unique_ptr<float[]> ends(threads > 1 && blocks > 1
                                      ? new (std::nothrow) float[static_cast<size_t>(blocks) * 2]
                                      : nullptr);
    if (!ends) {
        FoldZRange(rateRows.get(), zRows.get(), rect, rect.top, rect.bottom, lo, hi);
    } else {
        ForEachRow(0, blocks - 1, static_cast<long long>(rect.right - rect.left + 1) * kBlock,
                   [&](int b) {
                       float blockLo = 1e10f, blockHi = -1e10f;
                       const int y0 = rect.top + b * kBlock;
                       FoldZRange(rateRows.get(), zRows.get(), rect, y0, std::min(rect.bottom, y0 + kBlock - 1),
                                  blockLo, blockHi);
                       ends[2 * b] = blockLo;
                       ends[2 * b + 1] = blockHi;
                   });
        for (int b = 0; b < blocks; ++b) {
            lo = std::min(lo, ends[2 * b]);
            hi = std::max(hi, ends[2 * b + 1]);
        }
    }
    minZ = lo;
    maxZ = hi;
    return 0;
} catch (const std::bad_alloc&) {
    // An allocation inside one of its parallel loops failed, on whichever thread.
    return -2;
}

float FZImage::GetMaxZ() const
{
    float hi = 0.0f;
    if (!HasPixels()) return hi;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (rateRows[y][x] && zRows[y][x] > hi) hi = zRows[y][x];
    return hi;
}

float FZImage::GetMinZ() const
{
    float lo = 0.0f;
    if (!HasPixels()) return lo;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (rateRows[y][x] && zRows[y][x] < lo) lo = zRows[y][x];
    return lo;
}

int FZImage::FindHitAlongLine(float x0, float y0, float z0, float dxPerZ, float dyPerZ,
                              float zLow, float zHigh, float& outX, float& outY,
                              float& outZ) const
{
    if (!HasPixels()) return 0;
    float h = static_cast<float>(zHigh + 0.1);
    float x = (h - z0) * dxPerZ + x0;
    float y = (h - z0) * dyPerZ + y0;
    do {
        const float before = h;
        h -= 0.1;
        x += dxPerZ * -0.1;
        y += dyPerZ * -0.1;
        // At heights where 0.1 no longer changes a float the march would never end.
        if (h == before) return 0;
        const int col = TruncToInt(x);
        const int row = TruncToInt(y);
        if (col >= 0 && col < width && row >= 0 && row < height && rateRows[row][col] &&
            h <= zRows[row][col]) {
            outX = x;
            outY = y;
            outZ = h;
            return 1;
        }
    } while (h >= zLow);
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Empty margins

namespace {
bool RowHasCover(const uchar* row, int width)
{
    for (int x = 0; x < width; ++x)
        if (row[x]) return true;
    return false;
}
}  // namespace

int FZImage::CountEmptyRowsAtStart() const
{
    if (!rateRows) return height;
    int n = 0;
    while (n < height && !RowHasCover(rateRows[n], width)) ++n;
    return n;
}

int FZImage::CountEmptyRowsAtEnd() const
{
    if (!rateRows) return height;
    int n = 0;
    while (n < height && !RowHasCover(rateRows[height - 1 - n], width)) ++n;
    return n;
}

int FZImage::CountEmptyColumnsAtStart() const
{
    if (!rateRows) return width;
    int n = width;
    for (int y = 0; y < height; ++y) {
        int first, last;
        if (GetRateRowExtent(y, first, last)) n = std::min(n, first);
    }
    return n;
}

int FZImage::CountEmptyColumnsAtEnd() const
{
    if (!rateRows) return width;
    int n = width;
    for (int y = 0; y < height; ++y) {
        int first, last;
        if (GetRateRowExtent(y, first, last)) n = std::min(n, width - 1 - last);
    }
    return n;
}

int FZImage::AreFirstRowsEmpty(int n) const
{
    if (n <= 0) return 1;
    if (n > height) return 0;
    return CountEmptyRowsAtStart() >= n ? 1 : 0;
}

int FZImage::AreLastRowsEmpty(int n) const
{
    if (n <= 0) return 1;
    if (n > height) return 0;
    return CountEmptyRowsAtEnd() >= n ? 1 : 0;
}

int FZImage::AreFirstColumnsEmpty(int n) const
{
    if (n <= 0) return 1;
    if (n > width) return 0;
    for (int y = 0; y < height; ++y)
        if (RowHasCover(rateRows[y], n)) return 0;
    return 1;
}

int FZImage::AreLastColumnsEmpty(int n) const
{
    if (n <= 0) return 1;
    if (n > width) return 0;
    for (int y = 0; y < height; ++y)
        if (RowHasCover(rateRows[y] + width - n, n)) return 0;
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Normals

int FZImage::ComputeNormals()
{
    const int code = AllocateNormals();
    if (code != 0) return code;
    FRect box;
    if (!GetBoundingRect(box)) return 0;
    return ComputeNormalsInRect(box);
}

namespace {

// The Sobel-weighted normal of one covered pixel. Checked is false only where every neighbour
// lies inside the image, so the interior runs without bounds tests.
template <bool Checked>
inline void SobelNormal(const uchar* const rate[3], const float* const z[3], int x, int width,
                        int16_t* out)
{
    const float zc = z[1][x];
    float sx = 0.0f, sy = 0.0f, ax = 0.0f, ay = 0.0f;
    for (int dy = -1; dy <= 1; ++dy) {
        const uchar* rr = rate[dy + 1];
        const float* zr = z[dy + 1];
        if (Checked && !rr) continue;
        for (int dx = -1; dx <= 1; ++dx) {
            const int xx = x + dx;
            if (Checked && (xx < 0 || xx >= width)) continue;
            const uchar r = rr[xx];
            if (!r) continue;
            const float e = static_cast<float>(r);
            const float f = (zr[xx] - zc) * e;
            if (dx != 0) {
                const int k = dy == 0 ? 2 * dx : dx;
                sx += static_cast<float>(k) * f;
                ax += static_cast<float>(k < 0 ? -k : k) * e;
            }
            if (dy != 0) {
                const int k = dx == 0 ? 2 * dy : dy;
                sy += static_cast<float>(k) * f;
                ay += static_cast<float>(k < 0 ? -k : k) * e;
            }
        }
    }
    if (ax == 0.0f) {
        ax = 1.0f;
        sx = 0.0f;
    }
    if (ay == 0.0f) {
        ay = 1.0f;
        sy = 0.0f;
    }
    FPackedNormal n;
    PackNormal(-sx / ax, -sy / ay, 1.0f, n);
    out[0] = n.x;
    out[1] = n.y;
    out[2] = n.z;
}

// True when the eight neighbours of inner pixel x differ from it by exactly 0 (which rules out
// NaN and infinite heights, whose differences are not 0).
inline bool IsFlatAround(const float* const z[3], int x)
{
    const float zc = z[1][x];
    for (int dy = 0; dy < 3; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (z[dy][x + dx] - zc != 0.0f) return false;
    return true;
}

}  // namespace

int FZImage::ComputeNormalsInRect(const FRect& rect)
try {
    const int code = AllocateNormals();
    if (code != 0) return code;
    FRect r = rect;
    if (!HasPixels() || !r.IntersectBounds(0, 0, width - 1, height - 1)) return 0;
    // Where every neighbour's height equals the centre's, each Sobel term is a zero and the
    // normal is the packed (-0, -0, 1) that SobelNormal would reach through its square root.
    FPackedNormal flat;
    PackNormal(-0.0f, -0.0f, 1.0f, flat);
    const bool shortcut = GetRenderShortcuts() != 0;
    const int threads = std::min(
        kMostRenderThreads,
        RenderThreadsFor(static_cast<long long>(r.right - r.left + 1) * (r.bottom - r.top + 1)));
    // Per thread and column, whether the rows above and below differ from the row by exactly 0: a
    // pixel is then flat around when its three columns are and its two neighbours in the row
    // differ from it by 0 (exactly the test of IsFlatAround, read once per column instead of three
    // times). Without it every pixel takes that test.
    std::unique_ptr<uchar[]> columnsFlat(
        shortcut ? new (std::nothrow)
                       uchar[static_cast<size_t>(width) * static_cast<size_t>(threads)]
                 : nullptr);
    // Each row is counted before it is made as passed over, and its normals worked out after.
    const long long pixels = static_cast<long long>(r.right - r.left + 1) * (r.bottom - r.top + 1);
    FZRowWork work(1.0, pixels);
    // A table never written before pays for its pages as the rows first write them; the threads
    // that share the rows wait for the pages one after another, so that is not shared.
    const double freshRowNs =
        normalsUntouched ? static_cast<double>(kNormalBytes) * (r.right - r.left + 1) *
                               FreshNsPerByte(GridBytes(width, height, kNormalBytes)) *
                               FZRowWork::SharingThreads(pixels)
                         : 0.0;
    normalsUntouched = false;
    const uint64_t rowPass =
        static_cast<uint64_t>(kRowNsPerPixel * (r.right - r.left + 1) + freshRowNs);
    ForEachIndex(r.top, r.bottom, RowLot(r.right - r.left + 1), threads, [&](int64_t row, int me) {
        if (!work.Count(rowPass)) return;
        uint64_t worked = 0;
        const int y = static_cast<int>(row);
        const uchar* rate[3] = {y > 0 ? rateRows[y - 1] : nullptr, rateRows[y],
                                y < height - 1 ? rateRows[y + 1] : nullptr};
        const float* z[3] = {y > 0 ? zRows[y - 1] : nullptr, zRows[y],
                             y < height - 1 ? zRows[y + 1] : nullptr};
        int16_t* out = normalRows[y];
        const bool innerRow = y > 0 && y < height - 1;
        uchar* flatColumn =
            innerRow && columnsFlat ? columnsFlat.get() + static_cast<size_t>(me) * width : nullptr;
        if (flatColumn) {
            const int x0 = std::max(r.left - 1, 0), x1 = std::min(r.right + 1, width - 1);
            for (int x = x0; x <= x1; ++x)
                flatColumn[x] =
                    static_cast<uchar>((z[0][x] - z[1][x] == 0.0f) & (z[2][x] - z[1][x] == 0.0f));
        }
        for (int x = r.left; x <= r.right; ++x) {
            if (!rate[1][x]) continue;
            if (innerRow && x > 0 && x < width - 1) {
                const bool flatHere =
                    shortcut &&
                    (flatColumn ? flatColumn[x - 1] && flatColumn[x] && flatColumn[x + 1] &&
                                      z[1][x - 1] - z[1][x] == 0.0f && z[1][x + 1] - z[1][x] == 0.0f
                                : IsFlatAround(z, x));
                if (flatHere) {
                    out[3 * x] = flat.x;
                    out[3 * x + 1] = flat.y;
                    out[3 * x + 2] = flat.z;
                } else {
                    SobelNormal<false>(rate, z, x, width, out + 3 * x);
                    ++worked;
                }
            } else {
                SobelNormal<true>(rate, z, x, width, out + 3 * x);
                ++worked;
            }
        }
        work.Count(static_cast<uint64_t>(static_cast<double>(worked) * kNormalNsPerPixel));
    });
    return work.Code();
} catch (const std::bad_alloc&) {
    // An allocation inside one of its parallel loops failed, on whichever thread.
    return -2;
}

void FZImage::NormalAt(int x, int y, FPackedNormal& out) const
{
    out.x = 0;
    out.y = 0;
    out.z = 30000;
    if (!HasPixels() || x < 0 || x >= width || y < 0 || y >= height) return;
    const int xr = std::min(x + 1, width - 1), xl = std::max(x - 1, 0);
    const int yu = std::min(y + 1, height - 1), yd = std::max(y - 1, 0);
    const float zc = zRows[y][x];
    int count = 0;
    float dx = 0.0f, dy = 0.0f;
    if (rateRows[y][xr]) {
        ++count;
        dx += zRows[y][xr] - zc;
    }
    if (rateRows[y][xl]) {
        ++count;
        dx += zc - zRows[y][xl];
    }
    if (rateRows[yu][x]) {
        ++count;
        dy += zRows[yu][x] - zc;
    }
    if (rateRows[yd][x]) {
        ++count;
        dy += zc - zRows[yd][x];
    }
    if (count == 0) return;
    PackNormal(-dx, -dy, static_cast<float>(count) * 0.5f, out);
}

namespace {

// The box of side size centred on c, held to the image's 0..limit, and the pixels it touches.
struct Footprint {
    float b0 = 0.0f, b1 = 0.0f;
    int first = 0, last = -1;
    Footprint() = default;
    Footprint(float c, float half, int limit) { Set(c, half, limit); }
    void Set(float c, float half, int limit)
    {
        b0 = std::max(0.0f, c - half);
        b1 = std::min(static_cast<float>(limit), c + half);
        first = TruncToInt(b0);
        last = std::min(TruncToInt(b1), limit - 1);
    }
    // How much of pixel i the box covers.
    float Overlap(int i) const
    {
        return std::min(b1, static_cast<float>(i + 1)) - std::max(b0, static_cast<float>(i));
    }
};

// The widest reach of the sub-samples whose normals AverageNormalGrid gathers at once.
constexpr int kGridReach = 8;

}  // namespace

void FZImage::AverageNormal(float x, float y, float size, FPackedNormal& out) const
{
    float sum[3] = {0.0f, 0.0f, 0.0f};
    if (HasPixels() && normalRows) {
        const float h = static_cast<float>(size * 0.5);
        const Footprint fx(x, h, width), fy(y, h, height);
        for (int i = fy.first; i <= fy.last; ++i) {
            const float oy = fy.Overlap(i);
            if (!(oy > 0.0f)) continue;
            for (int j = fx.first; j <= fx.last; ++j) {
                const float ox = fx.Overlap(j);
                if (!(ox > 0.0f) || !rateRows[i][j]) continue;
                const float w = ox * oy;
                if (!(w > 0.0f)) continue;
                const int16_t* n = normalRows[i] + 3 * j;
                for (int k = 0; k < 3; ++k) sum[k] += UnpackNormalComponent(n[k]) * w;
            }
        }
    }
    PackNormal(sum[0], sum[1], sum[2], out);
}

void FZImage::AverageNormalGrid(const float* xs, int nx, const float* ys, int ny, float size,
                                FPackedNormal* out) const
{
    if (nx <= 0 || ny <= 0) return;
    auto oneByOne = [&] {
        for (int a = 0; a < ny; ++a)
            for (int b = 0; b < nx; ++b) AverageNormal(xs[b], ys[a], size, out[a * nx + b]);
    };
    if (!HasPixels() || !normalRows || nx > 4 || ny > 4) return oneByOne();
    const float h = static_cast<float>(size * 0.5);
    Footprint fx[4], fy[4];
    int j0 = width, j1 = -1, i0 = height, i1 = -1;
    for (int b = 0; b < nx; ++b) {
        fx[b].Set(xs[b], h, width);
        j0 = std::min(j0, fx[b].first);
        j1 = std::max(j1, fx[b].last);
    }
    for (int a = 0; a < ny; ++a) {
        fy[a].Set(ys[a], h, height);
        i0 = std::min(i0, fy[a].first);
        i1 = std::max(i1, fy[a].last);
    }
    if (j1 - j0 >= kGridReach || i1 - i0 >= kGridReach || j0 < 0 || i0 < 0) return oneByOne();

    // The covered pixels' normals within reach, unpacked; nothing is read where no box reaches.
    float unpacked[kGridReach][kGridReach][3];
    bool covered[kGridReach][kGridReach];
    for (int i = i0; i <= i1; ++i)
        for (int j = j0; j <= j1; ++j) {
            covered[i - i0][j - j0] = rateRows[i][j] != 0;
            if (!covered[i - i0][j - j0]) continue;
            const int16_t* n = normalRows[i] + 3 * j;
            for (int k = 0; k < 3; ++k) unpacked[i - i0][j - j0][k] = UnpackNormalComponent(n[k]);
        }
    // Each box's overlap with each pixel in its reach, taken once for every row or column.
    float overlapX[4][kGridReach], overlapY[4][kGridReach];
    for (int b = 0; b < nx; ++b)
        for (int j = fx[b].first; j <= fx[b].last; ++j) overlapX[b][j - j0] = fx[b].Overlap(j);
    for (int a = 0; a < ny; ++a)
        for (int i = fy[a].first; i <= fy[a].last; ++i) overlapY[a][i - i0] = fy[a].Overlap(i);
    for (int a = 0; a < ny; ++a)
        for (int b = 0; b < nx; ++b) {
            float sum[3] = {0.0f, 0.0f, 0.0f};
            for (int i = fy[a].first; i <= fy[a].last; ++i) {
                const float oy = overlapY[a][i - i0];
                if (!(oy > 0.0f)) continue;
                for (int j = fx[b].first; j <= fx[b].last; ++j) {
                    const float ox = overlapX[b][j - j0];
                    if (!(ox > 0.0f) || !covered[i - i0][j - j0]) continue;
                    const float w = ox * oy;
                    if (!(w > 0.0f)) continue;
                    const float* n = unpacked[i - i0][j - j0];
                    for (int k = 0; k < 3; ++k) sum[k] += n[k] * w;
                }
            }
            PackNormal(sum[0], sum[1], sum[2], out[a * nx + b]);
        }
}

void FZImage::AverageNormal(float x, float y, float size, short out[3]) const
{
    FPackedNormal n;
    AverageNormal(x, y, size, n);
    out[0] = n.x;
    out[1] = n.y;
    out[2] = n.z;
}

// ---------------------------------------------------------------------------------------------
// Smoothing

namespace {

// Which 3 × 3 coverage patterns (bit k = cell k, cell 0 at (x−1, y−1), cell 4 the pixel) are
// straight or cornered edges that the anti-aliasing leaves alone: five base patterns in their four
// quarter turns, each also with every cell flipped.
void BuildEdgeTemplates(bool keep[512])
{
    static const int kTurn[9] = {6, 3, 0, 7, 4, 1, 8, 5, 2};
    static const int kBases[5] = {
        1 << 0,                                // single corner
        (1 << 0) | (1 << 1) | (1 << 2),        // full side
        (1 << 0) | (1 << 1) | (1 << 3) | (1 << 4),  // 2 × 2 quadrant
        (1 << 0) | (1 << 1),                   // side pair, first half
        (1 << 1) | (1 << 2),                   // side pair, second half
    };
    std::fill(keep, keep + 512, false);
    for (int base : kBases) {
        int m = base;
        for (int turn = 0; turn < 4; ++turn) {
            keep[m] = true;
            keep[~m & 0x1FF] = true;
            int turned = 0;
            for (int i = 0; i < 9; ++i)
                if (m & (1 << kTurn[i])) turned |= 1 << i;
            m = turned;
        }
    }
}


}  // namespace

int FZImage::SmoothJaggies()
{
    if (!rateRows) return -11;
    if (width <= 0 || height <= 0) return 0;
    const int64_t count = static_cast<int64_t>(width) * height;
    std::unique_ptr<uchar[]> copy(new (std::nothrow) uchar[count]);
    if (!copy) return -2;
    // A pixel changes only with covered and uncovered pixels about it: inside the covered box
    // grown by one. The pass reads a pixel more about that.
    FRect box;
    if (!GetBoundingRect(box)) return 0;
    const FRect region = GrownByOne(box, width, height);
    const FRect read = GrownByOne(region, width, height);
    const int64_t readWidth = read.right - read.left + 1;
    // A row of the copy, by the pixel; the copy is fresh memory where it is written.
    constexpr double kCopyNsPerPixel = 0.15;
    if (!ForCountedRows(read.top, read.bottom, readWidth,
                        kCopyNsPerPixel + FreshNsPerByte(static_cast<uint64_t>(count)),
                        [&](int y0, int y1) {
            for (int y = y0; y <= y1; ++y)
                std::memcpy(copy.get() + int64_t(y) * width + read.left, rateRows[y] + read.left,
                            static_cast<size_t>(readWidth));
        }))
        return kWorkBoundCode;
    bool keep[512];
    BuildEdgeTemplates(keep);

    // A pixel of the pass: its nine neighbours and their pattern.
    constexpr double kPassNsPerPixel = 8.0;
    const bool done = ForCountedRows(
        region.top, region.bottom, region.right - region.left + 1, kPassNsPerPixel,
        [&](int y0, int y1) {
            for (int y = y0; y <= y1; ++y) {
                const uchar* rows[3] = {copy.get() + int64_t(std::max(y - 1, 0)) * width,
                                        copy.get() + int64_t(y) * width,
                                        copy.get() + int64_t(std::min(y + 1, height - 1)) * width};
                uchar* out = rateRows[y];
                for (int x = region.left; x <= region.right; ++x) {
                    const int cols[3] = {std::max(x - 1, 0), x, std::min(x + 1, width - 1)};
                    int sum = 0, pattern = 0;
                    for (int k = 0; k < 9; ++k) {
                        const uchar r = rows[k / 3][cols[k % 3]];
                        sum += r;
                        if (r) pattern |= 1 << k;
                    }
                    if (sum == 0 || sum == 2295) continue;
                    if (keep[pattern]) continue;
                    out[x] =
                        static_cast<uchar>(static_cast<int>(static_cast<float>(sum) * 0.11111111f));
                }
            }
        });
    return done ? 0 : kWorkBoundCode;
}

int FZImage::SmoothZ(int passes)
{
    float minZ, maxZ;
    if (GetZRange(minZ, maxZ) != 0) return 0;
    static const float kKernel[9] = {1, 1, 1, 1, 4, 1, 1, 1, 1};
    return SmoothZWeighted(passes, 0, kKernel, static_cast<float>(minZ + 1e-5),
                           static_cast<float>(maxZ - 1e-5), 0, 0);
}

int FZImage::SmoothZWeighted(int passes, int direction, const float kernel[9], float lo, float hi,
                             int skipBelow, int skipAbove)
{
    if (!kernel) return -4;
    if (passes <= 0 || !HasPixels()) return 0;
    // Only covered heights change, and the coverage stays: every pass works in the covered box
    // and reads the heights a pixel about it.
    FRect box;
    if (!GetBoundingRect(box)) return 0;
    const FRect read = GrownByOne(box, width, height);
    const int64_t readWidth = read.right - read.left + 1;
    const int64_t count = static_cast<int64_t>(width) * height;
    std::unique_ptr<float[]> copy(new (std::nothrow) float[count]);
    if (!copy) return -2;

    // A row of the copy, by the pixel; the copy is fresh memory where the first pass writes it.
    constexpr double kCopyNsPerPixel = 0.3;
    const double freshNsPerPixel =
        sizeof(float) * FreshNsPerByte(static_cast<uint64_t>(count) * sizeof(float));
    // A pixel of a pass: the weighed mean of its nine neighbours, and comparing it with the
    // copy afterwards.
    constexpr double kPassNsPerPixel = 8.7;
    for (int pass = 0; pass < passes; ++pass) {
        if (!ForCountedRows(read.top, read.bottom, readWidth,
                            kCopyNsPerPixel + (pass == 0 ? freshNsPerPixel : 0.0),
                             [&](int y0, int y1) {
                                 for (int y = y0; y <= y1; ++y)
                                     std::memcpy(copy.get() + int64_t(y) * width + read.left,
                                                 zRows[y] + read.left,
                                                 sizeof(float) * static_cast<size_t>(readWidth));
                             }))
            return kWorkBoundCode;
        bool changed = false;
        const bool done = ForCountedRows(
            box.top, box.bottom, box.right - box.left + 1, kPassNsPerPixel, [&](int y0, int y1) {
                for (int y = y0; y <= y1; ++y) {
                    const uchar* rate = rateRows[y];
                    float* out = zRows[y];
                    for (int x = box.left; x <= box.right; ++x) {
                        if (!rate[x]) continue;
                        const float own = copy[int64_t(y) * width + x];
                        if (!(lo <= own && own <= hi)) continue;
                        float sumWZ = 0.0f, sumW = 0.0f;
                        for (int dy = -1; dy <= 1; ++dy) {
                            const int yy = y + dy;
                            if (yy < 0 || yy >= height) continue;
                            const float* zr = copy.get() + int64_t(yy) * width;
                            const uchar* rr = rateRows[yy];
                            for (int dx = -1; dx <= 1; ++dx) {
                                const int xx = x + dx;
                                if (xx < 0 || xx >= width) continue;
                                const float zc = zr[xx];
                                if (skipBelow && zc < lo) continue;
                                if (skipAbove && zc > hi) continue;
                                const float w =
                                    static_cast<float>(rr[xx]) * kernel[3 * (dy + 1) + dx + 1];
                                sumWZ += w * zc;
                                sumW += w;
                            }
                        }
                        if (!(sumW > 0.0f)) continue;
                        float value = sumWZ / sumW;
                        if (direction == 1 && own > value) value = own;
                        if (direction == -1 && value > own) value = own;
                        out[x] = value;
                    }
                    if (!changed)
                        changed =
                            std::memcmp(
                                copy.get() + int64_t(y) * width + box.left, zRows[y] + box.left,
                                sizeof(float) * static_cast<size_t>(box.right - box.left + 1)) != 0;
                }
            });
        if (!done) return kWorkBoundCode;
        // A pass reads nothing but the heights it may change: once it changes none, no later
        // pass would, however many a user asked for.
        if (!changed) break;
    }
    return 0;
}

int FZImage::BlurRate(int passes, int allowLower, int allowRaise, float wFirstLeft,
                      float wFirstRight, float wLastLeft, float wLastRight)
{
    if (!rateRows) return -11;
    if (passes <= 0 || width <= 0 || height <= 0) return 0;
    const int64_t count = static_cast<int64_t>(width) * height;
    std::unique_ptr<uchar[]> copy(new (std::nothrow) uchar[count]);
    if (!copy) return -2;

    // Every pass works in the covered box grown by one, which it reads and writes alone; the
    // box of the next pass is found as this one writes, since nothing outside it is covered.
    FRect b;
    if (!GetBoundingRect(b)) return 0;
    // A row of the copy, by the pixel; the copy is fresh memory as far as the passes reach,
    // most of it where the first pass writes it.
    constexpr double kCopyNsPerPixel = 0.15;
    const double freshNsPerPixel = FreshNsPerByte(static_cast<uint64_t>(count));
    // A pixel of a pass: its eight neighbours, the comparison with the copy and the next box.
    constexpr double kPassNsPerPixel = 6.5;
    for (int pass = 0; pass < passes; ++pass) {
        const int r0 = std::max(b.top - 1, 0), r1 = std::min(b.bottom + 1, height - 1);
        const int c0 = std::max(b.left - 1, 0), c1 = std::min(b.right + 1, width - 1);
        const int64_t regionWidth = c1 - c0 + 1;
        if (!ForCountedRows(r0, r1, regionWidth,
                            kCopyNsPerPixel + (pass == 0 ? freshNsPerPixel : 0.0),
                            [&](int y0, int y1) {
                for (int y = y0; y <= y1; ++y)
                    std::memcpy(copy.get() + int64_t(y) * width + c0, rateRows[y] + c0,
                                static_cast<size_t>(regionWidth));
            }))
            return kWorkBoundCode;

        const float stepLeft = r1 > r0 ? (wLastLeft - wFirstLeft) / static_cast<float>(r1 - r0) : 0.0f;
        const float stepRight =
            r1 > r0 ? (wLastRight - wFirstRight) / static_cast<float>(r1 - r0) : 0.0f;
        float rowLeft = wFirstLeft, rowRight = wFirstRight;
        bool changed = false;
        FRect next = kNoBox;
        const bool done =
            ForCountedRows(r0, r1, regionWidth, kPassNsPerPixel, [&](int y0, int y1) {
                for (int y = y0; y <= y1; ++y) {
                    const uchar* rows[3] = {copy.get() + int64_t(std::max(y - 1, r0)) * width,
                                            copy.get() + int64_t(y) * width,
                                            copy.get() + int64_t(std::min(y + 1, r1)) * width};
                    uchar* out = rateRows[y];
                    const float stepA =
                        c1 > c0 ? (rowRight - rowLeft) / static_cast<float>(c1 - c0) : 0.0f;
                    float a = rowLeft;
                    for (int x = c0; x <= c1; ++x, a += stepA) {
                        const int own = rows[1][x];
                        if (!own && !allowRaise) continue;
                        const int xl = std::max(x - 1, c0), xr = std::min(x + 1, c1);
                        const int neighbours = rows[0][xl] + rows[0][x] + rows[0][xr] +
                                               rows[1][xl] + rows[1][xr] + rows[2][xl] +
                                               rows[2][x] + rows[2][xr];
                        const float bw = a * a;
                        float d = static_cast<float>(own) + bw * static_cast<float>(neighbours);
                        const float div = 8.0f * bw + 1.0f;
                        if (div > 0.0f) d = d / div;
                        const float e = d < 255.0f ? d : 255.0f;
                        if ((allowLower && static_cast<float>(own) > e) ||
                            (allowRaise && e > static_cast<float>(own)))
                            out[x] = RateFromFloat(e);
                    }
                    rowLeft += stepLeft;
                    rowRight += stepRight;
                    if (!changed)
                        changed = std::memcmp(copy.get() + int64_t(y) * width + c0, out + c0,
                                              static_cast<size_t>(regionWidth)) != 0;
                    WidenByRow(out, y, c0, c1, next);
                }
            });
        if (!done) return kWorkBoundCode;
        // A pass reads nothing but the rates: once it changes none, no later pass would.
        if (!changed || next.right < next.left) break;
        b = next;
    }
    return 0;
}

int FZImage::BlurRateUniform(int passes, int allowLower, int allowRaise)
{
    return BlurRate(passes, allowLower, allowRaise, 1.0f, 1.0f, 1.0f, 1.0f);
}

int FZImage::BlurRateBox(int passes)
{
    return BlurRate(passes, 1, 1, 1.0f, 1.0f, 1.0f, 1.0f);
}

// ---------------------------------------------------------------------------------------------
// Per-pixel values

void FZImage::AddZWhereCovered(float dz)
{
    if (!HasPixels()) return;
    ForEachRow(0, height - 1, width, [&](int y) {
        const uchar* rate = rateRows[y];
        float* z = zRows[y];
        for (int x = 0; x < width; ++x)
            if (rate[x]) z[x] += dz;
    });
}

void FZImage::AddZ(float dz, int weighted)
{
    if (!HasPixels()) return;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const uchar r = rateRows[y][x];
            if (!r) continue;
            zRows[y][x] += weighted ? static_cast<float>(static_cast<float>(r) * dz / 255.0) : dz;
        }
    }
}

void FZImage::ScaleZ(float factor)
{
    if (!HasPixels()) return;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (rateRows[y][x]) zRows[y][x] *= factor;
}

void FZImage::ScaleRate(float factor)
{
    if (!(factor >= 0.0f) || !HasPixels()) return;
    for (int y = 0; y < height; ++y) {
        uchar* rate = rateRows[y];
        for (int x = 0; x < width; ++x)
            if (rate[x]) rate[x] = RateFromFloat(static_cast<float>(rate[x]) * factor);
    }
}

void FZImage::ScaleRateAndZ(float rateFactor, float zFactor)
{
    if (!HasPixels()) return;
    for (int y = 0; y < height; ++y) {
        uchar* rate = rateRows[y];
        float* z = zRows[y];
        for (int x = 0; x < width; ++x) {
            if (!rate[x]) continue;
            rate[x] = RateFromFloat(static_cast<float>(rate[x]) * rateFactor);
            z[x] *= zFactor;
        }
    }
}

void FZImage::ReverseZ()
{
    if (!zRows) return;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) zRows[y][x] = -zRows[y][x];
}

void FZImage::InvertRate()
{
    if (!rateRows) return;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) rateRows[y][x] = static_cast<uchar>(255 - rateRows[y][x]);
}

void FZImage::ThresholdRate(float t)
{
    if (!rateRows) return;
    const int level = TruncToInt(t * 255.0f);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) rateRows[y][x] = rateRows[y][x] >= level ? 255 : 0;
}

void FZImage::RemapRateLevels(float low, float high)
{
    if (!rateRows) return;
    const int lo = TruncToInt(std::max(0.0f, low) * 255.0f) & 0xFF;
    const int hi = TruncToInt(std::min(1.0f, high) * 255.0f) & 0xFF;
    for (int y = 0; y < height; ++y) {
        uchar* rate = rateRows[y];
        for (int x = 0; x < width; ++x) {
            const int r = rate[x];
            // The two tests come first, so hi − lo is positive whenever it divides.
            if (r <= lo)
                rate[x] = 0;
            else if (r >= hi)
                rate[x] = 255;
            else
                rate[x] = static_cast<uchar>((r - lo) * 255 / (hi - lo));
        }
    }
}

void FZImage::CutZOutsideRange(float lo, float hi, int clampTop)
{
    if (!HasPixels()) return;
    for (int y = 0; y < height; ++y) {
        uchar* rate = rateRows[y];
        float* z = zRows[y];
        for (int x = 0; x < width; ++x) {
            if (!rate[x]) continue;
            if (z[x] > hi) {
                if (clampTop) {
                    z[x] = hi;
                } else {
                    rate[x] = 0;
                    z[x] = 0.0f;
                }
            } else if (z[x] < lo) {
                rate[x] = 0;
                z[x] = 0.0f;
            }
        }
    }
}

int FZImage::TerraceZ(float steps, float slope)
{
    float minZ, maxZ;
    if (GetZRange(minZ, maxZ) != 0) return 0;
    return TerraceZInRange(steps, slope, minZ, maxZ);
}

int FZImage::TerraceZInRange(float steps, float slope, float lo, float hi)
{
    // More steps than 2^24 cannot be told apart in float heights anyway.
    if (!(steps > 0.0f) || steps > 16777216.0f) return -4;
    if (!HasPixels()) return 0;
    const int n = static_cast<int>(std::ceil(steps));
    std::unique_ptr<float[]> table(new (std::nothrow) float[3 * static_cast<int64_t>(n)]);
    if (!table) return -2;
    float* s = table.get();
    float* e = s + n;
    float* q = e + n;
    const float w = (hi - lo) / steps;
    float start = lo;
    for (int k = 0; k < n; ++k) {
        s[k] = start;
        e[k] = start + w;
        q[k] = e[k] - (e[k] - s[k]) * slope;
        start = e[k];
    }
    for (int y = 0; y < height; ++y) {
        float* z = zRows[y];
        for (int x = 0; x < width; ++x) {
            const float v = z[x];
            if (!(lo <= v && v <= hi)) continue;
            // The step ends rise with k, so the first step holding v is the first whose end
            // reaches it.
            const int k = static_cast<int>(std::lower_bound(e, e + n, v) - e);
            if (k >= n || !(s[k] <= v)) continue;
            if (v <= q[k] || e[k] == q[k])
                z[x] = s[k];
            else
                z[x] = s[k] + (e[k] - s[k]) * (v - q[k]) / (e[k] - q[k]);
        }
    }
    return 0;
}

void FZImage::MeanZInRect(const FRect& rect, float& meanZ, uchar& meanRate) const
{
    meanZ = 0.0f;
    meanRate = 0;
    const int64_t area = (static_cast<int64_t>(rect.right) - rect.left + 1) *
                         (static_cast<int64_t>(rect.bottom) - rect.top + 1);
    FRect r = rect;
    if (area <= 0 || !HasPixels() || !r.IntersectBounds(0, 0, width - 1, height - 1)) return;
    double sumZ = 0.0;
    int64_t sumRate = 0;
    for (int y = r.top; y <= r.bottom; ++y) {
        for (int x = r.left; x <= r.right; ++x) {
            const int rate = rateRows[y][x];
            sumRate += rate;
            sumZ += static_cast<double>(static_cast<float>(rate) * zRows[y][x]);
        }
    }
    if (sumRate == 0) return;
    meanZ = static_cast<float>(sumZ / static_cast<double>(sumRate));
    meanRate = static_cast<uchar>(std::min<int64_t>(255, sumRate / area));
}

// ---------------------------------------------------------------------------------------------
// Edge tests

int FZImage::IsEdgeAtLevel(int x, int y, int level) const
{
    if (!rateRows || x < 0 || y < 0 || x >= width || y >= height) return 0;
    const bool own = rateRows[y][x] > level;
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            const int xx = x + dx, yy = y + dy;
            const bool other =
                xx >= 0 && yy >= 0 && xx < width && yy < height && rateRows[yy][xx] > level;
            if (other != own) return 1;
        }
    }
    return 0;
}

int FZImage::IsEdge(int x, int y) const
{
    return IsEdgeAtLevel(x, y, 0);
}

int FZImage::GetEdgeZRange(float& minZ, float& maxZ) const
{
    minZ = 1e10f;
    maxZ = -1e10f;
    if (!HasPixels()) return -11;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (!IsEdge(x, y)) continue;
            minZ = std::min(minZ, zRows[y][x]);
            maxZ = std::max(maxZ, zRows[y][x]);
        }
    }
    return minZ > maxZ ? -11 : 0;
}

// ---------------------------------------------------------------------------------------------
// Height cuts

int FZImage::CutByPlane(float depth, float direction, float tilt, int flag)
{
    FRect all{0, 0, width - 1, height - 1};
    return CutByPlaneInRect(depth, direction, tilt, flag, all);
}

int FZImage::CutByPlaneInRect(float depth, float direction, float tilt, int flag, FRect& rect)
{
    if (!HasPixels() || !rect.IntersectBounds(0, 0, width - 1, height - 1)) return 0;
    const float e = static_cast<float>((tilt + 90.0) * kPi / 180.0);
    const float a = static_cast<float>(direction * kPi / 180.0);
    const float ce = static_cast<float>(std::cos(static_cast<double>(e)));
    float nx = static_cast<float>(std::cos(static_cast<double>(a))) * ce;
    float ny = static_cast<float>(std::sin(static_cast<double>(a))) * ce;
    float nz = static_cast<float>(std::sin(static_cast<double>(e)));
    const float length2 = nx * nx + ny * ny + nz * nz;
    if (!(length2 > 0.0f)) return 0;
    const float inverse = static_cast<float>(1.0 / std::sqrt(static_cast<double>(length2)));
    nx *= inverse;
    ny *= inverse;
    nz *= inverse;
    if (!(nz >= 1e-4f)) return 0;

    // A pixel of the search for the highest point above the plane, and of the cut (nine samples
    // of the plane on a covered pixel).
    constexpr double kSearchNsPerPixel = 1.6;
    constexpr double kCutNsPerPixel = 6.0;
    float top = -1000000.0f;
    int xm = -1, ym = -1;
    const int64_t rectWidth = rect.right - rect.left + 1;
    if (!ForCountedRows(rect.top, rect.bottom, rectWidth, kSearchNsPerPixel, [&](int y0, int y1) {
            for (int y = y0; y <= y1; ++y) {
                for (int x = rect.left; x <= rect.right; ++x) {
                    if (!rateRows[y][x]) continue;
                    const float v = zRows[y][x] + (nx * (static_cast<float>(x) + 0.5f) +
                                                   ny * (static_cast<float>(y) + 0.5f)) /
                                                      nz;
                    if (v > top) {
                        top = v;
                        xm = x;
                        ym = y;
                    }
                }
            }
        }))
        return kWorkBoundCode;
    if (xm < 0) return 0;
    const float zm = zRows[ym][xm];
    const float d = -(nx * (static_cast<float>(xm) + 0.5f) + ny * (static_cast<float>(ym) + 0.5f) +
                      (zm - depth) * nz);
    const bool done =
        ForCountedRows(rect.top, rect.bottom, rectWidth, kCutNsPerPixel, [&](int y0, int y1) {
            FRect rows{rect.left, y0, rect.right, y1};
            ClipZToPlaneEquation(nx, ny, nz, d, flag, rows);
        });
    return done ? 0 : kWorkBoundCode;
}

void FZImage::ClipZToPlaneEquation(float a, float b, float c, float d, int flag, FRect& rect)
{
    (void)flag;
    if (!HasPixels() || !rect.IntersectBounds(0, 0, width - 1, height - 1) || c == 0.0f) return;
    const float inverseC = static_cast<float>(1.0 / c);
    static const float kThirds[3] = {0.0f, 0.33333334f, 0.6666667f};
    for (int y = rect.top; y <= rect.bottom; ++y) {
        for (int x = rect.left; x <= rect.right; ++x) {
            if (!rateRows[y][x]) {
                zRows[y][x] = 0.0f;
                continue;
            }
            const float z = zRows[y][x];
            float sum = 0.0f;
            for (int k = 0; k < 3; ++k) {
                const float sy = static_cast<float>(static_cast<double>(y) + 0.16666667f + kThirds[k]);
                for (int i = 0; i < 3; ++i) {
                    const float sx =
                        static_cast<float>(static_cast<double>(x) + 0.16666667f + kThirds[i]);
                    const float p = -(a * sx + b * sy + d) * inverseC;
                    sum += std::min(z, p);
                }
            }
            zRows[y][x] = sum * 0.11111111f;
        }
    }
}

void FZImage::ClipZToPlane(const FPoint3D& point, const FPoint3D& normal, int flag)
{
    FRect all{0, 0, width - 1, height - 1};
    ClipZToPlaneInRect(point, normal, flag, all);
}

void FZImage::ClipZToPlaneInRect(const FPoint3D& point, const FPoint3D& normal, int flag,
                                 FRect& rect)
{
    float nx = normal.x, ny = normal.y, nz = normal.z;
    if (!(nx * nx + ny * ny + nz * nz > 0.0f)) return;
    NormalizeComponents(nx, ny, nz);
    const float d = -(nx * point.x + ny * point.y + nz * point.z);
    ClipZToPlaneEquation(nx, ny, nz, d, flag, rect);
}

void FZImage::ClipZToTiltedPlane(const FPoint3D& point, float azimuth, float elevation, int flag)
{
    const float az = static_cast<float>(azimuth * kPi / 180.0);
    const float el = static_cast<float>((elevation + 90.0) * kPi / 180.0);
    const float ce = static_cast<float>(std::cos(static_cast<double>(el)));
    FPoint3D normal(static_cast<float>(std::cos(static_cast<double>(az))) * ce,
                    static_cast<float>(std::sin(static_cast<double>(az))) * ce,
                    static_cast<float>(std::sin(static_cast<double>(el))));
    ClipZToPlane(point, normal, flag);
}

void FZImage::ClampZMax(float value)
{
    FRect all{0, 0, width - 1, height - 1};
    ClampZMaxInRect(value, all);
}

void FZImage::ClampZMaxInRect(float value, FRect& rect)
{
    if (!HasPixels() || !rect.IntersectBounds(0, 0, width - 1, height - 1)) return;
    for (int y = rect.top; y <= rect.bottom; ++y)
        for (int x = rect.left; x <= rect.right; ++x)
            if (rateRows[y][x] && zRows[y][x] > value) zRows[y][x] = value;
}

void FZImage::ClampZBelowTop(float depth)
{
    ClampZMax(GetMaxZ() - depth);
}

void FZImage::ClampZAtFraction(float fraction)
{
    const float lo = GetMinZ(), hi = GetMaxZ();
    if (!(hi - lo > 0.0f)) return;
    ClampZMax(lo + (hi - lo) * fraction);
}

// ---------------------------------------------------------------------------------------------
// Point rotation

void FZImage::RotatePoint(float x, float y, float angle, float cx, float cy, int clamp,
                          float& outX, float& outY) const
{
    const float r = static_cast<float>(angle * kPi / 180.0);
    const float s = static_cast<float>(std::sin(static_cast<double>(r)));
    const float c = static_cast<float>(std::cos(static_cast<double>(r)));
    RotatePointSinCos(x, y, s, c, cx, cy, clamp, outX, outY);
}

void FZImage::RotatePointSinCos(float x, float y, float s, float c, float cx, float cy,
                                int clamp, float& outX, float& outY) const
{
    const float dx = x - cx, dy = y - cy;
    const float d2 = dx * dx + dy * dy;
    if ((s == 0.0f && c > 0.0f) || !(d2 >= 0.01f)) {
        outX = x;
        outY = y;
        return;
    }
    const float length = static_cast<float>(std::sqrt(static_cast<double>(d2)));
    const float inverse = 1.0f / length;
    const float ux = dx * inverse, uy = dy * inverse;
    outX = (ux * c + uy * s) * length + cx;
    outY = (uy * c - ux * s) * length + cy;
    if (clamp) {
        const float maxX = static_cast<float>(width - 0.01);
        const float maxY = static_cast<float>(height - 0.01);
        if (outX < 0.0f) outX = 0.0f;
        if (outX >= maxX) outX = maxX;
        if (outY < 0.0f) outY = 0.0f;
        if (outY >= maxY) outY = maxY;
    }
}
