// The stored part record: the span coding of the three row sections (coverage, heights, colours),
// the span layout written today and the full-row layout of the first format version.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>

#include "CountedRows.h"
#include "FAllocate.h"
#include "FByteReader.h"
#include "FByteWriter.h"
#include "FZPart.h"
#include "FZPartRecordWeight.h"
#include "WorkCount.h"
#include "WorkMemory.h"

namespace {

// Bytes that a span record needs beyond its sections and texture record: five int16 flags, the
// spare float and the name length.
constexpr size_t kTailSize = 5 * 2 + 4 + 4;
// The smallest texture record (the base image alone).
constexpr size_t kMinTextureSize = 36;

// A record is written and read row by row through the work count, so that the record of a large
// part (a document's sheet, the journal's snapshot of it) keeps the program's windows live. A read
// ends at the user's stop, having changed nothing; a write goes on whatever the count answers, as
// the journal writes a change that is already made and shown, and a caller that may drop what was
// written asks the count afterwards. A row weighs its full width, as the span's extent is found
// over the whole row; what a byte costs covers the extent, the coding and the file's own work.
constexpr double kRecordWriteNsPerByte = 1.2;
constexpr double kRecordReadNsPerByte = 2.0;

bool CountRecordRow(int width, int bytesPerPixel, double nsPerByte)
{
    return CountWork(static_cast<uint64_t>(std::max(width, 0)) * static_cast<uint64_t>(bytesPerPixel),
                     nsPerByte);
}

}  // namespace

namespace {

// Whether a section reader stops when the count says so (the layer then as it was, the code
// kWorkBoundCode) or reads on whatever the count answers. The journal's span readers stop: they
// read into a part built beside the document.
enum class Stop { kAtBound, kNever };

bool CountReadRow(int width, int bytesPerPixel, Stop stop)
{
    return CountRecordRow(width, bytesPerPixel, kRecordReadNsPerByte) || stop == Stop::kNever;
}

// The rows of a state read aside put into the part's, a counted band at a time and whole, as the
// span readers read (the windows stay live, and the step is never left half applied).
template <class T>
void PutRows(T** to, T* const* from, int w, int h, int perPixel)
{
    const size_t rowBytes = static_cast<size_t>(w) * static_cast<size_t>(perPixel) * sizeof(T);
    ForCountedRows(
        0, h - 1, static_cast<int64_t>(rowBytes), kCopyNsPerByte,
        [&](int y0, int y1) {
            for (int y = y0; y <= y1; ++y) std::memcpy(to[y], from[y], rowBytes);
        },
        true);
}

uint32_t FloatBits(float f)
{
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    return bits;
}

float FloatFromBytes(const uint8_t* p)
{
    const uint32_t bits = static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                          static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
    float f;
    std::memcpy(&f, &bits, 4);
    // A damaged height would poison every later computation on the part: read it as flat.
    return std::isfinite(f) ? f : 0.0f;
}

// Rows of one layer in a block of its own, for the section readers that must not touch the part
// until a section is complete.
template <typename T>
struct Plane {
    std::unique_ptr<T[]> data;
    std::unique_ptr<T*[]> rows;

    bool Allocate(int width, int height, int perPixel)
    {
        const size_t rowLength = static_cast<size_t>(width) * static_cast<size_t>(perPixel);
        const size_t count = rowLength * static_cast<size_t>(height);
        data = NewTableForOverwrite<T>(count > 0 ? count : 1);
        rows = NewTableForOverwrite<T*>(height > 0 ? static_cast<size_t>(height) : 1);
        if (!data || !rows) return false;
        // Cleared whole, a counted band at a time (the table is fresh memory), as the readers
        // read on whatever the count answers.
        const size_t bytes = (count > 0 ? count : 1) * sizeof(T);
        CountedFillAll(data.get(), 0, bytes, FillNsPerByte(true, bytes));
        for (int y = 0; y < height; ++y) rows[y] = data.get() + rowLength * static_cast<size_t>(y);
        return true;
    }
};

// Span extents. Each returns the first column and the count (0 for an empty row).
void RateExtent(const uchar* row, int width, int& first, int& n)
{
    int a = 0, b = width - 1;
    while (a < width && row[a] == 0) ++a;
    while (b >= a && row[b] == 0) --b;
    first = a;
    n = b >= a ? b - a + 1 : 0;
}

void ZExtent(const float* row, int width, int& first, int& n)
{
    // A negative zero compares equal to 0 and counts as empty.
    int a = 0, b = width - 1;
    while (a < width && row[a] == 0.0f) ++a;
    while (b >= a && row[b] == 0.0f) --b;
    first = a;
    n = b >= a ? b - a + 1 : 0;
}

void ColorExtent(const uchar* row, int width, int& first, int& n)
{
    auto black = [row](int x) { return (row[3 * x] | row[3 * x + 1] | row[3 * x + 2]) == 0; };
    int a = 0, b = width - 1;
    while (a < width && black(a)) ++a;
    while (b >= a && black(b)) --b;
    first = a;
    n = b >= a ? b - a + 1 : 0;
}

int WriteRateSection(FByteWriter& out, uchar** rows, int width, int height)
{
    for (int y = 0; y < height; ++y) {
        CountRecordRow(width, 1, kRecordWriteNsPerByte);
        int first = 0, n = 0;
        if (rows) RateExtent(rows[y], width, first, n);
        if (out.WriteI32(n) != 0) break;
        if (n == 0) continue;
        out.WriteI32(first);
        out.WriteBytes(rows[y] + first, static_cast<size_t>(n));
    }
    return out.Status();
}

int WriteZSection(FByteWriter& out, float** rows, int width, int height)
{
    std::unique_ptr<uint8_t[]> scratch;
    if (rows && width > 0) {
        scratch.reset(new (std::nothrow) uint8_t[static_cast<size_t>(width) * 4u]);
        if (!scratch) return -2;
    }
    for (int y = 0; y < height; ++y) {
        CountRecordRow(width, 4, kRecordWriteNsPerByte);
        int first = 0, n = 0;
        if (rows) ZExtent(rows[y], width, first, n);
        if (out.WriteI32(n) != 0) break;
        if (n == 0) continue;
        out.WriteI32(first);
        // One write per span: the values are encoded little-endian into the scratch row first.
        for (int i = 0; i < n; ++i) {
            const uint32_t bits = FloatBits(rows[y][first + i]);
            uint8_t* p = scratch.get() + 4 * i;
            p[0] = static_cast<uint8_t>(bits);
            p[1] = static_cast<uint8_t>(bits >> 8);
            p[2] = static_cast<uint8_t>(bits >> 16);
            p[3] = static_cast<uint8_t>(bits >> 24);
        }
        out.WriteBytes(scratch.get(), static_cast<size_t>(n) * 4u);
    }
    return out.Status();
}

int WriteColorSection(FByteWriter& out, uchar** rows, int width, int height)
{
    for (int y = 0; y < height; ++y) {
        CountRecordRow(width, 3, kRecordWriteNsPerByte);
        int first = 0, n = 0;
        if (rows) ColorExtent(rows[y], width, first, n);
        if (out.WriteI32(n) != 0) break;
        if (n == 0) continue;
        out.WriteI32(first);
        out.WriteBytes(rows[y] + 3 * first, static_cast<size_t>(n) * 3u);
    }
    return out.Status();
}

// Reads the span header of one row: n = 0 for an empty row, else the span [first, first + n),
// which must lie inside the row.
int ReadSpan(FByteReader& in, int width, int32_t& first, int32_t& n)
{
    if (in.ReadI32(n) != 0) return -6;
    first = 0;
    if (n == 0) return 0;
    if (n < 0 || n > width) return -8;
    if (in.ReadI32(first) != 0) return -6;
    if (first < 0 || first > width - n) return -8;
    return 0;
}

// The section readers write into rows that the caller has cleared.
int ReadRateSection(FByteReader& in, uchar** rows, int width, int height, Stop stop)
{
    for (int y = 0; y < height; ++y) {
        if (!CountReadRow(width, 1, stop)) return kWorkBoundCode;
        int32_t first, n;
        int rc = ReadSpan(in, width, first, n);
        if (rc != 0) return rc;
        if (n > 0 && in.ReadBytes(rows[y] + first, static_cast<size_t>(n)) != 0) return -6;
    }
    return 0;
}

int ReadZValues(FByteReader& in, float* out, int n, uint8_t* scratch)
{
    if (in.ReadBytes(scratch, static_cast<size_t>(n) * 4u) != 0) return -6;
    for (int i = 0; i < n; ++i) out[i] = FloatFromBytes(scratch + 4 * i);
    return 0;
}

int ReadZSection(FByteReader& in, float** rows, int width, int height, Stop stop)
{
    std::unique_ptr<uint8_t[]> scratch = NewTableForOverwrite<uint8_t>(static_cast<size_t>(width) * 4u + 4u);
    if (!scratch) return -2;
    for (int y = 0; y < height; ++y) {
        if (!CountReadRow(width, 4, stop)) return kWorkBoundCode;
        int32_t first, n;
        int rc = ReadSpan(in, width, first, n);
        if (rc != 0) return rc;
        if (n > 0 && (rc = ReadZValues(in, rows[y] + first, n, scratch.get())) != 0) return rc;
    }
    return 0;
}

int ReadColorSection(FByteReader& in, uchar** rows, int width, int height, Stop stop)
{
    for (int y = 0; y < height; ++y) {
        if (!CountReadRow(width, 3, stop)) return kWorkBoundCode;
        int32_t first, n;
        int rc = ReadSpan(in, width, first, n);
        if (rc != 0) return rc;
        if (n > 0 && in.ReadBytes(rows[y] + 3 * first, static_cast<size_t>(n) * 3u) != 0) return -6;
    }
    return 0;
}

// Known bytes left, or SIZE_MAX when the input's size is unknown (its reads still fail cleanly).
bool MayHold(const FByteReader& in, uint64_t bytes)
{
    return in.Remaining() == SIZE_MAX || bytes <= static_cast<uint64_t>(in.Remaining());
}

// The bytes of input a row stands for in a record that holds nothing for it: the three empty
// spans of the span layout.
constexpr uint64_t kBareRowBytes = 12;

// A record's base height, position and size.
struct RecordHeader {
    float baseZ = 0.0f;
    int32_t left = 0, top = 0, width = 0, height = 0;
};

// -10 when a record of a w x h part is beyond what is read: a part larger than the largest, more
// pixels than pixelBudget, or pixels that the bytes left do not justify; else 0.
int WeighRecordSize(const FByteReader& in, int version, int32_t w, int32_t h, int64_t pixelBudget)
{
    if (!FZImage::SizeAllowed(w, h) ||
        static_cast<int64_t>(w) * static_cast<int64_t>(h) > pixelBudget)
        return -10;
    const uint64_t pixels = static_cast<uint64_t>(w) * static_cast<uint64_t>(h);
    if (in.Remaining() != SIZE_MAX && !FZPart::RecordJustified(pixels, in.Remaining())) return -10;
    // A full-row record without columns stores nothing for its rows, yet the part keeps an entry
    // of its tables for each: they are justified by the bytes left as the rows of the span
    // layout are, which take 12 bytes even when empty.
    if (version == 1 && w == 0 && !MayHold(in, kBareRowBytes * static_cast<uint64_t>(h)))
        return -10;
    return 0;
}

int StepOverRecordBody(FByteReader& in, int version, int32_t w, int32_t h);

// Reads and checks what a record declares before anything of it is allocated: its version, its
// position and size, its pixels against pixelBudget and against the bytes left, and the least
// bytes its layout takes for them. A record refused for its size is first stepped over, building
// nothing: one that the input does not hold whole is one that cannot be read (-6), as a file cut
// short is, whatever it declares; only a whole one is too large (-10).
int ReadRecordHeader(FByteReader& in, int version, int64_t pixelBudget, RecordHeader& r)
{
    if (version > FZAttributeEx::kCurrentVersion) return -9;
    if (version < 1) return -8;
    if (in.ReadFloat(r.baseZ) != 0 || in.ReadI32(r.left) != 0 || in.ReadI32(r.top) != 0 ||
        in.ReadI32(r.width) != 0 || in.ReadI32(r.height) != 0)
        return -6;
    const int32_t w = r.width, h = r.height;
    const int limit = FZPart::kMaxRecordPosition;
    if (w < 0 || h < 0 || r.left < -limit || r.left > limit || r.top < -limit || r.top > limit)
        return -8;
    // A part without a column or a row holds nothing to shade or show: no writer of the program
    // leaves one, so such a record is one that cannot be read, refused as a file cut short is,
    // before a row of it is looked at.
    if (w == 0 || h == 0) return -6;
    // Nothing is allocated for a record that the rest of the input cannot hold.
    if (const int refusal = WeighRecordSize(in, version, w, h, pixelBudget); refusal != 0) {
        const int rc = StepOverRecordBody(in, version, w, h);
        return rc != 0 ? rc : refusal;
    }
    const uint64_t pixels = static_cast<uint64_t>(w) * static_cast<uint64_t>(h);
    const uint64_t least = version == 1 ? pixels * 8u + FZAttributeEx::kImageSize + kTailSize
                                        : static_cast<uint64_t>(h) * 12u + kMinTextureSize + kTailSize;
    if (!MayHold(in, least)) return -6;
    if (!std::isfinite(r.baseZ)) r.baseZ = 0.0f;
    return 0;
}

// What RecordRefusal weighs of a part's record: the bytes it takes after its position and size
// (the spans of its rows, the smallest texture record, the flags and the name) against one for
// every kRecordPixelsPerByte of its pixels.
struct CarriedBytes {
    CarriedBytes(int w, int h)
        : needed(static_cast<uint64_t>(std::max(w, 0)) * static_cast<uint64_t>(std::max(h, 0)) /
                 static_cast<uint64_t>(FZPart::kRecordPixelsPerByte)),
          bytes(kBareRowBytes * static_cast<uint64_t>(std::max(h, 0)) + kMinTextureSize + kTailSize)
    {
    }
    bool Enough() const { return bytes >= needed; }
    // A span of n values of perPixel bytes as the writer stores it.
    void AddSpan(int n, int perPixel)
    {
        if (n > 0) bytes += 4u + static_cast<uint64_t>(n) * static_cast<uint64_t>(perPixel);
    }
    uint64_t needed;
    uint64_t bytes;
};

// The layers of a row, as a look over a record finds a span's extent.
enum class Layer { kRate, kZ, kColor };

int BytesPerValue(Layer layer) { return layer == Layer::kRate ? 1 : layer == Layer::kZ ? 4 : 3; }

// Whether a stored value is one that the writer leaves out of a span's ends, as read: coverage 0,
// a height of 0 (or one that is no number, read as flat), black.
bool EmptyValue(Layer layer, const uint8_t* p)
{
    switch (layer) {
    case Layer::kRate:
        return p[0] == 0;
    case Layer::kZ:
        return FloatFromBytes(p) == 0.0f;
    case Layer::kColor:
        break;
    }
    return (p[0] | p[1] | p[2]) == 0;
}

// A look over a record counts a row's span header and the bytes it looks at or steps over, in
// weighed units (it reads from memory or from the file's buffer, and builds nothing).
constexpr double kScanRowNs = 10.0;
constexpr double kScanLookNsPerByte = 0.5;
constexpr double kScanSkipNsPerByte = 0.05;

// Steps over n stored values of layer. With look, extent is the count the writer would store for
// them (from the first to the last value that is not empty; 0 when all are); else 0.
int StepValues(FByteReader& in, Layer layer, int n, bool look, int& extent, FWorkTally& tally)
{
    extent = 0;
    if (n <= 0) return 0;
    const size_t perValue = static_cast<size_t>(BytesPerValue(layer));
    const uint64_t bytes = static_cast<uint64_t>(n) * perValue;
    if (!look) {
        if (in.Skip(static_cast<size_t>(bytes)) != 0) return -6;
        return tally.Add(static_cast<uint64_t>(static_cast<double>(bytes) * kScanSkipNsPerByte))
                   ? 0
                   : kWorkBoundCode;
    }
    // A whole number of values of every layer.
    uint8_t chunk[12 * 1024];
    const int perChunk = static_cast<int>(sizeof chunk / perValue);
    int first = -1, last = -1;
    for (int at = 0; at < n; at += perChunk) {
        const int count = std::min(perChunk, n - at);
        const size_t chunkBytes = static_cast<size_t>(count) * perValue;
        if (!tally.Add(static_cast<uint64_t>(static_cast<double>(chunkBytes) * kScanLookNsPerByte)))
            return kWorkBoundCode;
        if (in.ReadBytes(chunk, chunkBytes) != 0) return -6;
        for (int i = 0; i < count; ++i) {
            if (EmptyValue(layer, chunk + perValue * static_cast<size_t>(i))) continue;
            if (first < 0) first = at + i;
            last = at + i;
        }
    }
    extent = first < 0 ? 0 : last - first + 1;
    return 0;
}

// Steps over one row section of the span layout.
int ScanSpanSection(FByteReader& in, Layer layer, int width, int height, bool look,
                    CarriedBytes& carried, FWorkTally& tally)
{
    for (int y = 0; y < height; ++y) {
        if (!tally.Add(static_cast<uint64_t>(kScanRowNs))) return kWorkBoundCode;
        int32_t first, n;
        int rc = ReadSpan(in, width, first, n);
        if (rc != 0) return rc;
        int extent = 0;
        rc = StepValues(in, layer, n, look && !carried.Enough(), extent, tally);
        if (rc != 0) return rc;
        carried.AddSpan(extent, BytesPerValue(layer));
    }
    return 0;
}

// Steps over the full rows of one layer of a record of the first version, as many as the
// record's rows (none for a canvas without columns).
int ScanFullRows(FByteReader& in, Layer layer, int width, int height, bool look,
                 CarriedBytes& carried, FWorkTally& tally)
{
    for (int y = 0; y < height && width > 0; ++y) {
        if (!tally.Add(static_cast<uint64_t>(kScanRowNs))) return kWorkBoundCode;
        int extent = 0;
        const int rc = StepValues(in, layer, width, look && !carried.Enough(), extent, tally);
        if (rc != 0) return rc;
        carried.AddSpan(extent, BytesPerValue(layer));
    }
    return 0;
}

// Steps over the flags, the spare value and the name; with look, the name's bytes up to its
// first zero (all a part keeps of it) are carried.
int ScanTail(FByteReader& in, bool look, CarriedBytes& carried, FWorkTally& tally)
{
    if (in.Skip(5 * 2 + 4) != 0) return -6;
    int32_t length;
    if (in.ReadI32(length) != 0) return -6;
    if (length < 0) return -8;
    if (length > FZPart::kMaxNameLength) return -10;
    if (!MayHold(in, static_cast<uint64_t>(length))) return -6;
    if (!look) {
        if (in.Skip(static_cast<size_t>(length)) != 0) return -6;
        return tally.Add(static_cast<uint64_t>(length * kScanSkipNsPerByte)) ? 0 : kWorkBoundCode;
    }
    uint8_t chunk[4096];
    bool ended = false;
    for (int32_t at = 0; at < length;) {
        const size_t count = static_cast<size_t>(std::min<int32_t>(sizeof chunk, length - at));
        if (!tally.Add(static_cast<uint64_t>(static_cast<double>(count) * kScanLookNsPerByte)))
            return kWorkBoundCode;
        if (in.ReadBytes(chunk, count) != 0) return -6;
        const void* zero = ended ? nullptr : std::memchr(chunk, 0, count);
        if (!ended)
            carried.bytes += zero ? static_cast<uint64_t>(static_cast<const uint8_t*>(zero) - chunk)
                                  : count;
        ended = ended || zero;
        at += static_cast<int32_t>(count);
    }
    return 0;
}

}  // namespace

uint64_t PartRecordBuildBytes(int width, int height)
{
    // Coverage, heights, normals and colours, and a table of rows for each (the colours have
    // none without pixels), as the part's canvas is made.
    constexpr uint64_t kPixelBytes = 1 + 4 + kNormalBytes + 3;
    const uint64_t rows = static_cast<uint64_t>(std::max(height, 0));
    const uint64_t tables = (width > 0 && height > 0 ? 4u : 3u) * sizeof(void*);
    return AddBytes(GridBytes(width, height, kPixelBytes), rows * tables);
}

namespace {

// Steps over what a record holds after its position and size (w x h as read, any sizes), building
// nothing: with look, the values of its rows and its name are looked at for carried. 0, or the
// code of the first thing that cannot be read (-6 where the input ends first), or kWorkBoundCode
// when the count stopped it.
int WalkRecordBody(FByteReader& in, int version, int32_t w, int32_t h, bool look,
                   CarriedBytes& carried, FWorkTally& tally)
{
    int rc = 0;
    if (version == 1) {
        // The coverage and the heights of each row, then the attribute image and the tail, then
        // the colours.
        for (int y = 0; y < h && w > 0; ++y) {
            if ((rc = ScanFullRows(in, Layer::kRate, w, 1, look, carried, tally)) != 0 ||
                (rc = ScanFullRows(in, Layer::kZ, w, 1, look, carried, tally)) != 0)
                return rc;
        }
        FZAttributeEx attribute;
        if ((rc = attribute.ReadImage(in)) != 0) return rc;
        if ((rc = ScanTail(in, look, carried, tally)) != 0) return rc;
        return ScanFullRows(in, Layer::kColor, w, h, look, carried, tally);
    }
    if ((rc = ScanSpanSection(in, Layer::kRate, w, h, look, carried, tally)) != 0 ||
        (rc = ScanSpanSection(in, Layer::kZ, w, h, look, carried, tally)) != 0 ||
        (rc = ScanSpanSection(in, Layer::kColor, w, h, look, carried, tally)) != 0)
        return rc;
    FZAttributeEx attribute;
    if ((rc = attribute.Read(in, version)) != 0) return rc;
    return ScanTail(in, look, carried, tally);
}

int StepOverRecordBody(FByteReader& in, int version, int32_t w, int32_t h)
{
    CarriedBytes carried(w, h);
    FWorkTally tally(1.0);
    const int rc = WalkRecordBody(in, version, w, h, false, carried, tally);
    if (rc != 0) return rc;
    return tally.Flush() ? 0 : kWorkBoundCode;
}

}  // namespace

int ScanPartRecord(FByteReader& in, int version, int64_t pixelBudget, bool weighContent,
                   PartRecordShape& shape)
{
    RecordHeader r;
    int rc = ReadRecordHeader(in, version, pixelBudget, r);
    if (rc != 0) return rc;
    const int w = r.width, h = r.height;
    CarriedBytes carried(w, h);
    FWorkTally tally(1.0);
    if ((rc = WalkRecordBody(in, version, w, h, weighContent, carried, tally)) != 0) return rc;
    if (!tally.Flush()) return kWorkBoundCode;
    shape.width = w;
    shape.height = h;
    shape.bareRowBytes = version == 1 && w == 0 ? kBareRowBytes * static_cast<uint64_t>(h) : 0;
    shape.refusal = weighContent && !carried.Enough() ? -10 : 0;
    return 0;
}

bool FZPart::FitsRecord() const
{
    int w, h, left, top;
    image.GetSize(w, h);
    image.GetPos(left, top);
    const size_t length = name ? std::strlen(name.get()) : 0;
    return FZImage::SizeAllowed(w, h) && left >= -kMaxRecordPosition &&
           left <= kMaxRecordPosition && top >= -kMaxRecordPosition && top <= kMaxRecordPosition &&
           length <= static_cast<size_t>(kMaxNameLength);
}

namespace {

// What a row's extents cost to find, in weighed units a pixel: its coverage byte, height and
// colour looked at (the rows of an empty canvas are looked at whole).
constexpr double kRefusalNsPerPixel = 2.5;

// Whether the bytes of part's record after its position and size come to a byte for every
// kRecordPixelsPerByte of its pixels (CarriedBytes). Rows are looked at only until they do, a
// counted band at a time: kWorkBoundCode when the count stops it, else 1 or 0.
int CarriesItsPixels(const FZPart& part)
{
    int w, h;
    part.GetSize(w, h);
    CarriedBytes carried(w, h);
    const char* name = part.GetName();
    carried.bytes += name ? std::strlen(name) : 0;
    uchar** rates = part.GetRateRows();
    float** heights = part.GetZRows();
    uchar** colours = part.GetColorRows();
    const int64_t band = CountedBandRows(w, kRefusalNsPerPixel);
    for (int y0 = 0; y0 < h && !carried.Enough();) {
        const int y1 = static_cast<int>(std::min<int64_t>(h - 1, y0 + band - 1));
        if (!CountGrid(w, y1 - y0 + 1, 1, kRefusalNsPerPixel)) return kWorkBoundCode;
        for (int y = y0; y <= y1 && !carried.Enough(); ++y) {
            int first = 0, n = 0;
            if (rates) RateExtent(rates[y], w, first, n);
            carried.AddSpan(n, 1);
            n = 0;
            if (heights) ZExtent(heights[y], w, first, n);
            carried.AddSpan(n, 4);
            n = 0;
            if (colours) ColorExtent(colours[y], w, first, n);
            carried.AddSpan(n, 3);
        }
        y0 = y1 + 1;
    }
    return carried.Enough() ? 1 : 0;
}

}  // namespace

int RecordRefusal(const FZPart& part)
{
    if (!part.FitsRecord()) return -10;
    const int carries = CarriesItsPixels(part);
    if (carries < 0) return carries;
    return carries ? 0 : -10;
}

bool FZPart::RecordJustified(uint64_t pixels, uint64_t remaining)
{
    return pixels <= static_cast<uint64_t>(kFreeRecordPixels) ||
           pixels / static_cast<uint64_t>(kRecordPixelsPerByte) <= remaining;
}

void FZPart::SetStorablePos(long long x, long long y)
{
    const long long limit = kMaxRecordPosition;
    image.SetPos(static_cast<int>(std::clamp(x, -limit, limit)),
                 static_cast<int>(std::clamp(y, -limit, limit)));
}

int FZPart::Write(FByteWriter& out, int version) const
{
    // Nothing is written that the reader would refuse.
    if (!FitsRecord()) return -10;
    int w, h, left, top;
    image.GetSize(w, h);
    image.GetPos(left, top);
    out.WriteFloat(image.GetBaseZ());
    out.WriteI32(left);
    out.WriteI32(top);
    out.WriteI32(w);
    out.WriteI32(h);
    if (out.Status() != 0) return out.Status();
    int rc = WriteRateSection(out, image.GetRateRows(), w, h);
    if (rc == 0) rc = WriteZSection(out, image.GetZRows(), w, h);
    if (rc == 0) rc = WriteColorSection(out, colorRows.get(), w, h);
    if (rc == 0) rc = attribute.Write(out, version);
    if (rc != 0) return rc;
    out.WriteI16(spareFlag);
    out.WriteI16(colorBind);
    out.WriteI16(visible);
    out.WriteI16(receiveShadow);
    out.WriteI16(castShadow);
    out.WriteFloat(spareValue);
    const size_t length = name ? std::strlen(name.get()) : 0;
    out.WriteI32(static_cast<int32_t>(length));
    if (length > 0) out.WriteBytes(name.get(), length);
    return out.Status();
}

int FZPart::Write(FILE* file, int version) const
{
    if (!file) return -7;
    FByteWriter out(file);
    return Write(out, version);
}

int FZPart::Read(FByteReader& in, int version)
{
    return Read(in, version, kMaxRecordPixels);
}

int FZPart::Read(FByteReader& in, int version, int64_t pixelBudget)
{
    RecordHeader header;
    int rc = ReadRecordHeader(in, version, pixelBudget, header);
    if (rc != 0) return rc;
    const int32_t left = header.left, top = header.top, w = header.width, h = header.height;
    // What the part will hold is weighed before its tables are asked for.
    if (!FitsWorkMemory(PartRecordBuildBytes(w, h))) return -2;

    FZPart read;
    rc = read.Create(left, top, w, h, header.baseZ);
    if (rc != 0) return rc;
    // Texture fields that an older record lacks keep this part's values.
    read.attribute = attribute;
    uchar** rates = read.image.GetRateRows();
    float** heights = read.image.GetZRows();
    uchar** colors = read.colorRows.get();
    if (version == 1) {
        std::unique_ptr<uint8_t[]> scratch = NewTableForOverwrite<uint8_t>(static_cast<size_t>(w) * 4u + 4u);
        if (!scratch) return -2;
        // A canvas without columns has no rows to fill (and no row tables).
        for (int y = 0; y < h && w > 0 && rc == 0; ++y) {
            if (!CountRecordRow(w, 5, kRecordReadNsPerByte)) return kWorkBoundCode;
            if (in.ReadBytes(rates[y], static_cast<size_t>(w)) != 0) return -6;
            rc = ReadZValues(in, heights[y], w, scratch.get());
        }
        if (rc == 0) rc = read.attribute.ReadImage(in);
    } else {
        rc = ReadRateSection(in, rates, w, h, Stop::kAtBound);
        if (rc == 0) rc = ReadZSection(in, heights, w, h, Stop::kAtBound);
        if (rc == 0) rc = ReadColorSection(in, colors, w, h, Stop::kAtBound);
        if (rc == 0) rc = read.attribute.Read(in, version);
    }
    if (rc != 0) return rc;
    if (in.ReadI16(read.spareFlag) != 0 || in.ReadI16(read.colorBind) != 0 ||
        in.ReadI16(read.visible) != 0 || in.ReadI16(read.receiveShadow) != 0 ||
        in.ReadI16(read.castShadow) != 0 || in.ReadFloat(read.spareValue) != 0)
        return -6;
    int32_t length;
    if (in.ReadI32(length) != 0) return -6;
    if (length < 0) return -8;
    if (length > kMaxNameLength) return -10;
    if (!MayHold(in, static_cast<uint64_t>(length))) return -6;
    if (length > 0) {
        // The name's bytes are kept as they are; only a terminator is added.
        read.name = NewTableForOverwrite<char>(static_cast<size_t>(length) + 1);
        if (!read.name) return -2;
        if (in.ReadBytes(read.name.get(), static_cast<size_t>(length)) != 0) return -6;
        read.name[length] = '\0';
    }
    if (version == 1 && w > 0) {
        for (int y = 0; y < h; ++y) {
            if (!CountRecordRow(w, 3, kRecordReadNsPerByte)) return kWorkBoundCode;
            if (in.ReadBytes(colors[y], static_cast<size_t>(w) * 3u) != 0) return -6;
        }
    }

    // What reading does not set stays with the part.
    read.id = id;
    read.contentLeft = contentLeft;
    read.contentRight = contentRight;
    read.contentTop = contentTop;
    read.contentBottom = contentBottom;
    read.lowestZ = lowestZ;
    read.highestZ = highestZ;
    Swap(read);
    return 0;
}

int FZPart::Read(FILE* file, int version)
{
    if (!file) return -6;
    FByteReader in(file);
    return Read(in, version);
}

int FZPart::WriteRateSpans(FByteWriter& out) const
{
    int w, h;
    image.GetSize(w, h);
    return WriteRateSection(out, image.GetRateRows(), w, h);
}

int FZPart::WriteZSpans(FByteWriter& out) const
{
    int w, h;
    image.GetSize(w, h);
    return WriteZSection(out, image.GetZRows(), w, h);
}

int FZPart::WriteColorSpans(FByteWriter& out) const
{
    int w, h;
    image.GetSize(w, h);
    return WriteColorSection(out, colorRows.get(), w, h);
}

int FZPart::WriteRateSpans(FILE* file) const
{
    if (!file) return -7;
    FByteWriter out(file);
    return WriteRateSpans(out);
}

int FZPart::WriteZSpans(FILE* file) const
{
    if (!file) return -7;
    FByteWriter out(file);
    return WriteZSpans(out);
}

int FZPart::WriteColorSpans(FILE* file) const
{
    if (!file) return -7;
    FByteWriter out(file);
    return WriteColorSpans(out);
}

int FZPart::ReadRateSpans(FByteReader& in)
{
    int w, h;
    image.GetSize(w, h);
    if (!MayHold(in, static_cast<uint64_t>(h) * 4u)) return -6;
    Plane<uchar> plane;
    if (!plane.Allocate(w, h, 1)) return -2;
    int rc = ReadRateSection(in, plane.rows.get(), w, h, Stop::kAtBound);
    if (rc != 0) return rc;
    uchar** rows = image.GetRateRows();
    if (!rows) return h > 0 && w > 0 ? -11 : 0;
    PutRows(rows, plane.rows.get(), w, h, 1);
    return 0;
}

int FZPart::ReadZSpans(FByteReader& in)
{
    int w, h;
    image.GetSize(w, h);
    if (!MayHold(in, static_cast<uint64_t>(h) * 4u)) return -6;
    Plane<float> plane;
    if (!plane.Allocate(w, h, 1)) return -2;
    int rc = ReadZSection(in, plane.rows.get(), w, h, Stop::kAtBound);
    if (rc != 0) return rc;
    float** rows = image.GetZRows();
    if (!rows) return h > 0 && w > 0 ? -11 : 0;
    PutRows(rows, plane.rows.get(), w, h, 1);
    return 0;
}

int FZPart::ReadColorSpans(FByteReader& in)
{
    int w, h;
    image.GetSize(w, h);
    if (!MayHold(in, static_cast<uint64_t>(h) * 4u)) return -6;
    Plane<uchar> plane;
    if (!plane.Allocate(w, h, 3)) return -2;
    int rc = ReadColorSection(in, plane.rows.get(), w, h, Stop::kAtBound);
    if (rc != 0) return rc;
    if (!colorRows && AllocateColorRows() != 0) return -2;
    if (!colorRows) return 0;  // an empty canvas has no rows
    PutRows(colorRows.get(), plane.rows.get(), w, h, 3);
    return 0;
}

int FZPart::ReadRateSpans(FILE* file)
{
    if (!file) return -6;
    FByteReader in(file);
    return ReadRateSpans(in);
}

int FZPart::ReadZSpans(FILE* file)
{
    if (!file) return -6;
    FByteReader in(file);
    return ReadZSpans(in);
}

int FZPart::ReadColorSpans(FILE* file)
{
    if (!file) return -6;
    FByteReader in(file);
    return ReadColorSpans(in);
}
