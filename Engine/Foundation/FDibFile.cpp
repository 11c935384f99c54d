// FDib's BMP files and the packed-DIB decoder shared by files and the clipboard.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <utility>

#include "FAtomicFile.h"
#include "FDib.h"
#include "FPathName.h"
#include "FRegularFile.h"
#include "PackedDib.h"

namespace {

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

void Convert16(const uchar* s, uchar* d, int width, Layout16 layout)
{
    for (int x = 0; x < width; ++x, s += 2, d += 3) {
        const unsigned p = static_cast<unsigned>(s[0]) | static_cast<unsigned>(s[1]) << 8;
        d[0] = static_cast<uchar>((p & 0x001f) << 3);
        if (layout == Layout16::k555) {
            d[1] = static_cast<uchar>(((p & 0x03e0) >> 5) << 3);
            d[2] = static_cast<uchar>(((p & 0x7c00) >> 10) << 3);
        } else {
            d[1] = static_cast<uchar>(((p & 0x07e0) >> 5) << 2);
            d[2] = static_cast<uchar>(((p & 0xf800) >> 11) << 3);
        }
    }
}

void Convert32(const uchar* s, uchar* d, int width)
{
    for (int x = 0; x < width; ++x, s += 4, d += 3) {
        d[0] = s[0];
        d[1] = s[1];
        d[2] = s[2];
    }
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
    uint64_t bitsOffset = 0;  // from the header's start
    uint64_t srcStride = 0;
    uint64_t rowBytes = 0;

    // The bytes a decoder needs: the last row may lack its padding; some writers leave it out.
    uint64_t Needed() const
    {
        return bitsOffset + srcStride * (static_cast<uint64_t>(height) - 1) + rowBytes;
    }
    // The bytes the header declares: every row with its padding.
    uint64_t Extent() const { return bitsOffset + srcStride * static_cast<uint64_t>(height); }
    // The bit-field masks after the header.
    uint64_t MaskBytes() const { return compression == kBiBitfields ? 12 : 0; }
    // Pixels of more than 8 bits hold their colours: a table beside them names none, and a
    // reader passes over it.
    uint64_t UnusedTableBytes() const { return bits > 8 ? static_cast<uint64_t>(colours) * 4 : 0; }
};

// 0; -8 for an unsupported compression or bit count; -6 for a width or height no picture has, or
// for more colours than the pixels can name. p holds at least the 40 header bytes.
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
    // The count as the header gives it: the helper's cap would move the rows.
    const uint32_t used = U32(p + 32);
    l.colours = used != 0 ? int64_t{used} : GetPackedDibColorCount(p);
    // Pixels of 8 bits or fewer name at most 2^bits colours: a longer table is a header that
    // lies, and its count alone could ask for gigabytes.
    if (l.bits <= 8 && l.colours > (int64_t{1} << l.bits)) return -6;
    l.bitsOffset = kInfoHeaderSize + static_cast<uint64_t>(l.colours) * 4 + l.MaskBytes();
    l.srcStride = (static_cast<uint64_t>(l.bits) * l.width + 31) / 32 * 4;
    l.rowBytes = (static_cast<uint64_t>(l.bits) * l.width + 7) / 8;
    out = l;
    return 0;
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
    if (std::fseek(file, 0, SEEK_END) != 0) return -6;
    const long length = std::ftell(file);
    if (length < 14 || std::fseek(file, 0, SEEK_SET) != 0) return -6;
    uchar fileHeader[14];
    if (std::fread(fileHeader, 1, 14, file) != 14) return -6;
    if (fileHeader[0] != 'B' || fileHeader[1] != 'M') return -6;
    // The packed DIB is what follows the file header, read only as far as its header says the
    // picture reaches: whatever a file carries after its rows is neither read nor held, and a
    // file too short for its rows is refused unread (the last row may lack its padding). The file
    // header's offset field is not needed: the rows follow the colour table.
    const uint64_t rest = static_cast<uint64_t>(length) - 14;
    uchar header[kInfoHeaderSize];
    const size_t headerBytes = static_cast<size_t>(std::min<uint64_t>(rest, kInfoHeaderSize));
    if (std::fread(header, 1, headerBytes, file) != headerBytes) return -6;
    // A header the decoder refuses by itself needs nothing after it.
    uint64_t wanted = headerBytes;
    uint64_t skipped = 0;  // the colour table of pixels that hold their own colours
    DibLayout layout;
    if (headerBytes == kInfoHeaderSize && U32(header) == kInfoHeaderSize &&
        ReadLayout(header, layout) == 0) {
        if (layout.Needed() > rest) return -6;
        // Such a table is passed over unread, so that its count costs nothing: the block then
        // holds the header, the masks and the rows, and says it has no table.
        skipped = layout.UnusedTableBytes();
        wanted = std::min(layout.Extent(), rest) - skipped;
    }
    std::unique_ptr<uchar[]> dib(new (std::nothrow) uchar[static_cast<size_t>(wanted) + 1]);
    if (!dib) return -2;
    std::memcpy(dib.get(), header, headerBytes);
    size_t at = headerBytes;
    if (skipped > 0) {
        PutU32(dib.get() + 32, 0);
        const size_t masks = static_cast<size_t>(layout.MaskBytes());
        if (std::fread(dib.get() + at, 1, masks, file) != masks) return -6;
        at += masks;
        if (std::fseek(file, static_cast<long>(14 + at + skipped), SEEK_SET) != 0) return -6;
    }
    const size_t more = static_cast<size_t>(wanted) - at;
    if (std::fread(dib.get() + at, 1, more, file) != more) return -6;
    return FromPackedDibBytes(dib.get(), static_cast<size_t>(wanted));
}

int FDib::FromPackedDibBytes(const void* dib, size_t size)
{
    const uchar* p = static_cast<const uchar*>(dib);
    if (!p || size < 4) return -6;
    if (U32(p) != kInfoHeaderSize) return -8;
    if (size < kInfoHeaderSize) return -6;

    DibLayout l;
    if (const int rc = ReadLayout(p, l)) return rc;
    // Every size is checked against what the block holds before anything is allocated.
    if (l.bitsOffset > size || l.Needed() > size) return -6;
    const int width = l.width, height = l.height, bits = l.bits;
    const bool topDown = l.topDown;
    const uint64_t bitsOffset = l.bitsOffset, srcStride = l.srcStride;
    const uint64_t available = size - bitsOffset;

    Layout16 layout = Layout16::k555;
    if (bits == 16 && l.compression == kBiBitfields) {
        const uint32_t red = U32(p + 40) & 0xffff, green = U32(p + 44) & 0xffff,
                       blue = U32(p + 48) & 0xffff;
        if (red == 0x7c00 && green == 0x03e0 && blue == 0x001f)
            layout = Layout16::k555;
        else if (red == 0xf800 && green == 0x07e0 && blue == 0x001f)
            layout = Layout16::k565;
        else
            return -8;
    }

    FDib out;
    const int rc =
        out.Create(width, height, bits == 8 ? 1 : 3, bits == 8 ? static_cast<int>(l.colours) : 0);
    if (rc != 0) return rc;
    if (bits == 8) {
        const uchar* table = p + kInfoHeaderSize;
        for (int i = 0; i < out.paletteCount; ++i)
            out.SetPaletteEntry(i, table[4 * i + 2], table[4 * i + 1], table[4 * i]);
    }
    const uchar* rows = p + bitsOffset;
    for (int y = 0; y < height; ++y) {
        const uint64_t sourceRow = topDown ? static_cast<uint64_t>(height - 1 - y) : y;
        const uchar* s = rows + sourceRow * srcStride;
        const uint64_t left = available - sourceRow * srcStride;
        uchar* d = out.data.get() + static_cast<size_t>(y) * out.stride;
        if (bits == 8 || bits == 24) {
            const int len = static_cast<int>(left < srcStride ? left : srcStride);
            out.SetRow(y, s, len, bits);
        } else if (bits == 16) {
            Convert16(s, d, width, layout);
        } else {
            Convert32(s, d, width);
        }
    }
    *this = std::move(out);
    return 0;
}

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
    if (rc == 0 && data) rc = file.Write(data.get(), static_cast<size_t>(dataSize));
    if (rc != 0) return rc;
    return file.Commit();
}
