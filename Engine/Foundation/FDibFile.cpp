// FDib's BMP files and the packed-DIB decoder shared by files and the clipboard.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <utility>

#include "CountedRows.h"
#include "FAllocate.h"
#include "FAtomicFile.h"
#include "FDib.h"
#include "FPathName.h"
#include "FRegularFile.h"
#include "PackedDib.h"
#include "PictureLimits.h"
#include "WorkCount.h"

namespace {

// What a byte of a file's rows costs to read, and a decoded pixel to write, in weighed units.
constexpr double kBmpReadNsPerByte = 0.5;
constexpr double kBmpDecodeNsPerPixel = 1.0;

uint32_t U32(const uchar* p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

void PutU16(uchar* p, unsigned v)
{
    p[0] = static_cast<uchar>(v);
    p[1] = static_cast<uchar>(v >> 8);
}

void PutU32(uchar* p, uint32_t v)
{
    p[0] = static_cast<uchar>(v);
    p[1] = static_cast<uchar>(v >> 8);
    p[2] = static_cast<uchar>(v >> 16);
    p[3] = static_cast<uchar>(v >> 24);
}

constexpr int kInfoHeaderSize = 40;
constexpr uint32_t kBiRgb = 0;
constexpr uint32_t kBiBitfields = 3;

enum class Layout16 { k555, k565 };

// Decodes count pixels of one source row, taking every step-th from the first: 8-bit indices as
// they stand, every other depth as blue, green, red.
void DecodeRow(const uchar* s, uchar* d, int count, int step, int bits, Layout16 layout)
{
    const size_t sourceBytes = static_cast<size_t>(bits / 8);
    if (step == 1 && (bits == 8 || bits == 24)) {
        std::memcpy(d, s, static_cast<size_t>(count) * sourceBytes);
        return;
    }
    const size_t advance = static_cast<size_t>(step) * sourceBytes;
    for (int x = 0; x < count; ++x, s += advance) {
        if (bits == 8) {
            *d++ = s[0];
        } else if (bits == 16) {
            const unsigned p = static_cast<unsigned>(s[0]) | static_cast<unsigned>(s[1]) << 8;
            d[0] = static_cast<uchar>((p & 0x001f) << 3);
            if (layout == Layout16::k555) {
                d[1] = static_cast<uchar>(((p & 0x03e0) >> 5) << 3);
                d[2] = static_cast<uchar>(((p & 0x7c00) >> 10) << 3);
            } else {
                d[1] = static_cast<uchar>(((p & 0x07e0) >> 5) << 2);
                d[2] = static_cast<uchar>(((p & 0xf800) >> 11) << 3);
            }
            d += 3;
        } else {
            // 24 bits, or 32 whose fourth byte is dropped.
            d[0] = s[0];
            d[1] = s[1];
            d[2] = s[2];
            d += 3;
        }
    }
}

// Sizes come from 32-bit header fields that a file may set to anything: they are reckoned in 64
// bits with every step checked, and a result that would wrap becomes a size no file reaches.
constexpr uint64_t kNoSize = UINT64_MAX;

uint64_t CheckedAdd(uint64_t a, uint64_t b)
{
    uint64_t sum;
    return __builtin_add_overflow(a, b, &sum) ? kNoSize : sum;
}

uint64_t CheckedMul(uint64_t a, uint64_t b)
{
    uint64_t product;
    return __builtin_mul_overflow(a, b, &product) ? kNoSize : product;
}

// Where a 40-byte info header puts the colour table and the pixel rows, checked against the
// header alone: the caller weighs the sizes against the bytes it has.
struct DibLayout {
    int width = 0;
    int height = 0;
    bool topDown = false;
    int bits = 0;
    uint32_t compression = 0;
    int64_t colours = 0;
    // The rows' place from the header's start: after the table, or where a file's header puts them.
    uint64_t bitsOffset = 0;
    uint64_t srcStride = 0;
    uint64_t rowBytes = 0;
    // Larger than any sheet or part can be (PictureLimits.h): refused as too large once the bytes
    // are known to hold what the header declares, and as a bad file before that.
    bool beyondLimits = false;

    // The bytes a decoder needs: the last row may lack its padding; some writers leave it out.
    uint64_t Needed() const
    {
        return CheckedAdd(
            CheckedAdd(bitsOffset, CheckedMul(srcStride, static_cast<uint64_t>(height) - 1)),
            rowBytes);
    }
    // The bytes the header declares: every row with its padding.
    uint64_t Extent() const
    {
        return CheckedAdd(bitsOffset, CheckedMul(srcStride, static_cast<uint64_t>(height)));
    }
    // The bit-field masks after the header.
    uint64_t MaskBytes() const { return compression == kBiBitfields ? 12 : 0; }
    // The table's entries the pixels can name, the first of the table: 8-bit pixels name 256 at
    // most; pixels of more than 8 bits hold their colours and name none. The rest of the table
    // names nothing (the entries past 256 of an 8-bit picture, a table that other programs write
    // and read with the rows still following it whole, or the whole table beside pixels that hold
    // their colours): a reader passes over it.
    int64_t NamedEntries() const { return bits == 8 ? std::min<int64_t>(colours, 256) : 0; }
};

// 0; -8 for an unsupported compression or bit count; -6 for a width or height no picture has.
// A picture beyond what a sheet or part can hold is marked (beyondLimits) for the caller, which
// weighs its bytes first. p holds at least the 40 header bytes. The colour table
// may count more entries than the pixels can name: the caller refuses one that does not lie whole
// between the header and the rows within the bytes it has.
int ReadLayout(const uchar* p, DibLayout& out)
{
    DibLayout l;
    const int32_t width = static_cast<int32_t>(U32(p + 4));
    const int32_t rawHeight = static_cast<int32_t>(U32(p + 8));
    l.bits = GetPackedDibBitCount(p);
    l.compression = U32(p + 16);
    if (l.compression == kBiRgb) {
        if (l.bits != 8 && l.bits != 16 && l.bits != 24 && l.bits != 32) return -8;
    } else if (l.compression == kBiBitfields) {
        if (l.bits != 16 && l.bits != 32) return -8;
    } else {
        return -8;
    }
    if (width <= 0 || rawHeight == 0 || rawHeight == INT32_MIN) return -6;
    // A negative height marks rows stored top-down.
    l.topDown = rawHeight < 0;
    l.width = width;
    l.height = l.topDown ? -rawHeight : rawHeight;
    // Nothing in the program can use a larger picture: the caller refuses it before anything is
    // allocated, so its size costs nothing.
    l.beyondLimits = !IsPictureWithinLimits(l.width, l.height);
    // The count as the header gives it: the helper's cap would move the rows.
    const uint32_t used = U32(p + 32);
    l.colours = used != 0 ? int64_t{used} : GetPackedDibColorCount(p);
    // Pixels of 8 bits name at most 256 colours; a longer table keeps the rows after its last
    // entry, and its surplus is dropped. Its count, up to 2^32 - 1 entries, weighs only against
    // the bytes there are (the rows' place is reckoned in 64 bits): it costs nothing.
    l.bitsOffset = CheckedAdd(kInfoHeaderSize + l.MaskBytes(),
                              CheckedMul(static_cast<uint64_t>(l.colours), 4));
    l.srcStride = (static_cast<uint64_t>(l.bits) * l.width + 31) / 32 * 4;
    l.rowBytes = (static_cast<uint64_t>(l.bits) * l.width + 7) / 8;
    out = l;
    return 0;
}

// The 16-bit layout that the bit-field masks (the 12 bytes after the header) name; 5-5-5 for
// pixels without masks. 0, or -8 for masks the decoder has no shifts for.
int Layout16Of(const DibLayout& l, const uchar* masks, Layout16& out)
{
    out = Layout16::k555;
    if (l.bits != 16 || l.compression != kBiBitfields) return 0;
    const uint32_t red = U32(masks) & 0xffff, green = U32(masks + 4) & 0xffff,
                   blue = U32(masks + 8) & 0xffff;
    if (red == 0x7c00 && green == 0x03e0 && blue == 0x001f) return 0;
    if (red == 0xf800 && green == 0x07e0 && blue == 0x001f) {
        out = Layout16::k565;
        return 0;
    }
    return -8;
}

// Decodes a picture of layout l into a new record of width x height pixels: its row j from the
// top takes the picture's row j x step from the top, and in it every step-th pixel from the left.
// afterHeader holds what follows the 40-byte header: the masks, or an 8-bit picture's colour
// table. rowAt(i) gives the source row i as stored (bottom-up unless l.topDown), at least up to
// the last pixel taken, or null when it cannot (-6). 0 or the first failure; out is set only on 0.
template <typename RowAt>
int DecodePicture(const DibLayout& l, const uchar* afterHeader, int step, int width, int height,
                  RowAt&& rowAt, FDib& out)
{
    Layout16 layout = Layout16::k555;
    if (const int rc = Layout16Of(l, afterHeader, layout)) return rc;
    FDib picture;
    const bool indexed = l.bits == 8;
    const int rc =
        picture.Create(width, height, indexed ? 1 : 3, static_cast<int>(l.NamedEntries()));
    if (rc != 0) return rc;
    for (int i = 0; i < picture.paletteCount; ++i) {
        const uchar* entry = afterHeader + 4 * i;
        picture.SetPaletteEntry(i, entry[2], entry[1], entry[0]);
    }
    // Decoded a band of rows at a time, each counted first: a large picture is never one long
    // stretch that the program's windows would wait for.
    bool complete = true;
    const bool counted =
        ForCountedRows(0, height - 1, width, kBmpDecodeNsPerPixel, [&](int j0, int j1) {
            for (int j = j0; complete && j <= j1; ++j) {
                const uint64_t fromTop = static_cast<uint64_t>(j) * static_cast<uint64_t>(step);
                const uint64_t stored =
                    l.topDown ? fromTop : static_cast<uint64_t>(l.height) - 1 - fromTop;
                const uchar* row = rowAt(stored);
                if (!row) {
                    complete = false;
                    break;
                }
                uchar* d =
                    picture.data.get() + static_cast<size_t>(height - 1 - j) * picture.stride;
                DecodeRow(row, d, width, step, l.bits, layout);
            }
        });
    if (!counted) return kWorkBoundCode;
    if (!complete) return -6;
    out = std::move(picture);
    return 0;
}

// Reads the file header of an open BMP file into fileHeader (14 bytes) and as much of the info
// header as the file holds (40 bytes at most) into header; rest is the file's length after the
// file header. 0, or -6 for a file that is not a BMP file.
int ReadHead(FILE* file, uint64_t& rest, uchar* fileHeader, uchar* header, size_t& headerBytes)
{
    if (std::fseek(file, 0, SEEK_END) != 0) return -6;
    const long length = std::ftell(file);
    if (length < 14 || std::fseek(file, 0, SEEK_SET) != 0) return -6;
    if (std::fread(fileHeader, 1, 14, file) != 14) return -6;
    if (fileHeader[0] != 'B' || fileHeader[1] != 'M') return -6;
    rest = static_cast<uint64_t>(length) - 14;
    headerBytes = static_cast<size_t>(std::min<uint64_t>(rest, kInfoHeaderSize));
    if (std::fread(header, 1, headerBytes, file) != headerBytes) return -6;
    return 0;
}

bool ReadAt(FILE* file, uint64_t at, uchar* to, size_t bytes)
{
    if (at > static_cast<uint64_t>(INT64_MAX)) return false;
    return fseeko(file, static_cast<off_t>(at), SEEK_SET) == 0 &&
           std::fread(to, 1, bytes, file) == bytes;
}

}  // namespace

int IsBmpExtension(const char* path)
{
    if (!path) return 0;
    const FPathName name(path);
    char extension[4];
    // Longer extensions cannot match; measuring first keeps them out of the small buffer.
    const char* dot = std::strrchr(path, '.');
    if (!dot || std::strlen(dot + 1) != 3 || !name.GetExtension(extension)) return 0;
    return std::strcmp(extension, "bmp") == 0 || std::strcmp(extension, "BMP") == 0 ? 1 : 0;
}

int FDib::LoadBmp(const char* path)
{
    if (!IsBmpExtension(path)) return -8;
    return LoadBmpFile(path);
}

int FDib::LoadBmpFile(const char* path)
{
    if (!path) return -5;
    // A named pipe in a picture's place is refused instead of waited on.
    FILE* file = OpenRegularFile(path);
    if (!file) return -5;
    const int rc = LoadBmpStream(file);
    std::fclose(file);
    return rc;
}

int FDib::LoadBmpStream(FILE* file)
{
    if (!file) return -5;
    // The packed DIB is what follows the file header, read only as far as its header says the
    // picture reaches: whatever a file carries after its rows is neither read nor held, and a
    // file too short for its rows, or declaring a picture larger than the program can use, is
    // refused unread (the last row may lack its padding). The rows are read where the file
    // header's offset puts them when that lies past the colour table.
    uint64_t rest = 0;
    uchar fileHeader[14];
    uchar header[kInfoHeaderSize];
    size_t headerBytes = 0;
    if (const int rc = ReadHead(file, rest, fileHeader, header, headerBytes)) return rc;
    // A header the decoder refuses by itself needs nothing after it.
    uint64_t wanted = headerBytes;
    uint64_t skipped = 0;  // the colour table's entries that name nothing, and any gap after it
    DibLayout layout;
    if (headerBytes == kInfoHeaderSize && U32(header) == kInfoHeaderSize) {
        if (const int rc = ReadLayout(header, layout)) return rc;
        layout.bitsOffset = GetBmpFileBitsOffset(fileHeader, layout.bitsOffset);
        // A table that does not lie whole before the rows the file holds, like rows that would
        // start or end past the file's end, is refused here, before anything is allocated.
        if (layout.Needed() > rest) return -6;
        if (layout.beyondLimits) return -10;
        // The table's entries that name nothing and a gap before the rows are passed over
        // unread, so that their size costs nothing: the block then holds the header, the masks,
        // the entries the pixels can name and the rows right after them, and counts only those
        // entries.
        const uint64_t kept =
            kInfoHeaderSize + layout.MaskBytes() + static_cast<uint64_t>(layout.NamedEntries()) * 4;
        skipped = layout.bitsOffset - kept;
        wanted = std::min(layout.Extent(), rest);
        if (CheckedAdd(skipped, kept) > wanted) return -6;
        wanted -= skipped;
    }
    std::unique_ptr<uchar[]> dib = NewTableForOverwrite<uchar>(static_cast<size_t>(wanted) + 1);
    if (!dib) return -2;
    std::memcpy(dib.get(), header, headerBytes);
    size_t at = headerBytes;
    if (skipped > 0) {
        PutU32(dib.get() + 32, static_cast<uint32_t>(layout.NamedEntries()));
        const size_t kept = static_cast<size_t>(layout.MaskBytes()) +
                            static_cast<size_t>(layout.NamedEntries()) * 4;
        if (std::fread(dib.get() + at, 1, kept, file) != kept) return -6;
        at += kept;
        if (fseeko(file, static_cast<off_t>(14 + at + skipped), SEEK_SET) != 0) return -6;
    }
    // The rows are read in counted pieces, as they are written: the whole file in one call
    // would hold the program's windows for as long as the disk takes.
    const size_t more = static_cast<size_t>(wanted) - at;
    bool complete = true;
    if (!ForCountedItems(more, 1, kBmpReadNsPerByte, [&](size_t first, size_t n) {
            if (complete) complete = std::fread(dib.get() + at + first, 1, n, file) == n;
        }))
        return kWorkBoundCode;
    if (!complete) return -6;
    return FromPackedDibBytes(dib.get(), static_cast<size_t>(wanted));
}

int FDib::LoadReducedBmp(const char* path, int boxWidth, int boxHeight, bool whole)
{
    if (!IsBmpExtension(path)) return -8;
    FILE* file = OpenRegularFile(path);
    if (!file) return -5;
    const int rc = LoadReducedBmpStream(file, boxWidth, boxHeight, whole);
    std::fclose(file);
    return rc;
}

int FDib::LoadReducedBmpStream(FILE* file, int boxWidth, int boxHeight, bool whole)
{
    if (!file) return -5;
    if (boxWidth < 1 || boxHeight < 1) return -4;
    uint64_t rest = 0;
    uchar fileHeader[14];
    uchar header[kInfoHeaderSize];
    size_t headerBytes = 0;
    if (const int rc = ReadHead(file, rest, fileHeader, header, headerBytes)) return rc;
    // The same answers as the whole picture's reader gives.
    if (headerBytes < 4) return -6;
    if (U32(header) != kInfoHeaderSize) return -8;
    if (headerBytes < kInfoHeaderSize) return -6;
    DibLayout l;
    if (const int rc = ReadLayout(header, l)) return rc;
    l.bitsOffset = GetBmpFileBitsOffset(fileHeader, l.bitsOffset);
    if (l.Needed() > rest) return -6;
    if (l.beyondLimits) return -10;
    // The masks, or the entries an 8-bit picture's pixels can name (256 at most): a longer
    // table's surplus is not read.
    uchar afterHeader[256 * 4];
    const size_t afterBytes = l.bits == 8 ? static_cast<size_t>(l.NamedEntries()) * 4
                                          : static_cast<size_t>(l.MaskBytes());
    if (!ReadAt(file, 14 + kInfoHeaderSize, afterHeader, afterBytes)) return -6;

    int step = 1;
    int width = std::min(l.width, boxWidth), height = std::min(l.height, boxHeight);
    if (whole) {
        // The least step that leaves no more than twice the box: what is drawn into the box is
        // then a smooth reduction of at most a half. ceil(W / k) <= 2 box holds exactly when
        // k >= ceil(W / (2 box)), in either direction.
        auto least = [](int side, int box) {
            const int64_t twice = 2 * static_cast<int64_t>(box);
            return static_cast<int>((side + twice - 1) / twice);
        };
        step = std::max({1, least(l.width, boxWidth), least(l.height, boxHeight)});
        width = (l.width - 1) / step + 1;
        height = (l.height - 1) / step + 1;
    }
    // Only the bytes up to the last pixel taken are read from each row taken.
    const uint64_t lastPixel = static_cast<uint64_t>(width - 1) * static_cast<uint64_t>(step);
    const size_t rowBytes = static_cast<size_t>(((lastPixel + 1) * l.bits + 7) / 8);
    std::unique_ptr<uchar[]> row = NewTableForOverwrite<uchar>(rowBytes);
    if (!row) return -2;
    return DecodePicture(
        l, afterHeader, step, width, height,
        [&](uint64_t stored) -> const uchar* {
            const uint64_t at = 14 + l.bitsOffset + stored * l.srcStride;
            return ReadAt(file, at, row.get(), rowBytes) ? row.get() : nullptr;
        },
        *this);
}

namespace {

// The packed DIB's layout once its header has been checked against the size bytes it holds: 0,
// or the answer every reader of it gives before anything is allocated.
int CheckedPackedLayout(const uchar* p, size_t size, DibLayout& l)
{
    if (!p || size < 4) return -6;
    if (U32(p) != kInfoHeaderSize) return -8;
    if (size < kInfoHeaderSize) return -6;
    if (const int rc = ReadLayout(p, l)) return rc;
    // Every size is checked against what the block holds before anything is allocated.
    if (l.bitsOffset > size || l.Needed() > size) return -6;
    if (l.beyondLimits) return -10;
    return 0;
}

}  // namespace

int CheckPackedDibBytes(const void* dib, size_t size, uint64_t* recordBytes)
{
    DibLayout l;
    if (const int rc = CheckedPackedLayout(static_cast<const uchar*>(dib), size, l)) return rc;
    if (recordBytes) {
        // The record's rows as FDib::Create lays them out, and an 8-bit picture's palette.
        const uint64_t pixelBytes = l.bits == 8 ? 1 : 3;
        const uint64_t stride = (pixelBytes * static_cast<uint64_t>(l.width) + 3) / 4 * 4;
        *recordBytes =
            stride * static_cast<uint64_t>(l.height) + 3 * static_cast<uint64_t>(l.NamedEntries());
    }
    return 0;
}

int FDib::FromPackedDibBytes(const void* dib, size_t size)
{
    const uchar* p = static_cast<const uchar*>(dib);
    DibLayout l;
    if (const int rc = CheckedPackedLayout(p, size, l)) return rc;
    const uchar* rows = p + l.bitsOffset;
    return DecodePicture(
        l, p + kInfoHeaderSize, 1, l.width, l.height,
        [&](uint64_t stored) { return rows + stored * l.srcStride; }, *this);
}

namespace {

// The writer's band of rows (about 4 MiB) and what a byte of it costs to hand to the file.
constexpr size_t kBmpWriteBandBytes = size_t(4) << 20;
constexpr double kBmpWriteNsPerByte = 2.0;

}  // namespace

int FDib::SaveBmp(const char* path) const
{
    if (!IsBmpExtension(path)) return -8;
    return WriteBmp(path);
}

int FDib::WriteBmp(const char* path) const
{
    const int bitCount = bytesPerPixel * 8;
    // Colours-used names the table's length, so a short palette is written as a short table: the
    // pixel rows then lie where every reader, this one included, looks for them.
    int tableEntries = 0;
    if (bitCount <= 8) {
        const int full = 1 << bitCount;
        tableEntries = paletteCount > 0 && paletteCount < full ? paletteCount : full;
    }
    const uint32_t t = kInfoHeaderSize + 4u * static_cast<uint32_t>(tableEntries);
    // Zero keeps a palette-less 8-bit record readable: the reader then expects the full table.
    const uint32_t used =
        bitCount <= 8 && paletteCount > 0 ? static_cast<uint32_t>(tableEntries) : 0;
    uchar head[54] = {};
    head[0] = 'B';
    head[1] = 'M';
    PutU32(head + 2, static_cast<uint32_t>(dataSize) + t + 14);
    PutU32(head + 10, t + 14);
    PutU32(head + 14, kInfoHeaderSize);
    PutU32(head + 18, static_cast<uint32_t>(width));
    PutU32(head + 22, static_cast<uint32_t>(height));
    PutU16(head + 26, 1);
    PutU16(head + 28, static_cast<unsigned>(bitCount));
    PutU32(head + 46, used);

    FAtomicFile file;
    if (file.Open(path) != 0) return -5;
    int rc = file.Write(head, sizeof head);
    if (rc == 0 && tableEntries > 0) {
        std::unique_ptr<uchar[]> table(new (std::nothrow)
                                           uchar[static_cast<size_t>(tableEntries) * 4]());
        if (!table) return -2;
        for (int i = 0; i < tableEntries && i < paletteCount && palette; ++i) {
            table[4 * i] = palette[3 * i + 2];
            table[4 * i + 1] = palette[3 * i + 1];
            table[4 * i + 2] = palette[3 * i];
        }
        rc = file.Write(table.get(), static_cast<size_t>(tableEntries) * 4);
    }
    // The rows go out in bands counted as they go, so that a large picture's writing keeps the
    // program's windows live and can be stopped: stopped, nothing is written and any older file
    // stays.
    const size_t stride = height > 0 ? static_cast<size_t>(dataSize) / static_cast<size_t>(height) : 0;
    const size_t band = stride > 0 ? std::max<size_t>(1, kBmpWriteBandBytes / stride) * stride
                                   : static_cast<size_t>(dataSize);
    for (size_t at = 0; rc == 0 && data && at < static_cast<size_t>(dataSize); at += band) {
        const size_t n = std::min(band, static_cast<size_t>(dataSize) - at);
        if (!CountWork(n, kBmpWriteNsPerByte)) return kWorkBoundCode;
        rc = file.Write(data.get() + at, n);
    }
    if (rc != 0) return rc;
    return file.Commit();
}
