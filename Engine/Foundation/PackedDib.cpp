/*
 * Decodes bitmap header fields byte by byte, so a block needs no particular alignment. The size
 * field picks between two layouts, and the table and size functions build on the simpler getters.
 * No function here knows the block's length, so callers must weigh results against it.
 */
#include "PackedDib.h"

#include <cstdint>

namespace {

uint32_t ReadU32(const void* p, size_t offset)
{
    const uchar* b = static_cast<const uchar*>(p) + offset;
    return static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
           static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24;
}

unsigned ReadU16(const void* p, size_t offset)
{
    const uchar* b = static_cast<const uchar*>(p) + offset;
    return static_cast<unsigned>(b[0]) | static_cast<unsigned>(b[1]) << 8;
}

// Any size other than 40 is read with the core header's offsets.
bool IsInfoHeader(const void* header) { return ReadU32(header, 0) == 40; }

}  // namespace

int GetPackedDibWidth(const void* header)
{
    return IsInfoHeader(header) ? static_cast<int32_t>(ReadU32(header, 4))
                                : static_cast<int>(ReadU16(header, 4));
}

int GetPackedDibHeight(const void* header)
{
    return IsInfoHeader(header) ? static_cast<int32_t>(ReadU32(header, 8))
                                : static_cast<int>(ReadU16(header, 6));
}

int GetPackedDibBitCount(const void* header)
{
    return static_cast<int>(ReadU16(header, IsInfoHeader(header) ? 14 : 10));
}

int GetPackedDibCompression(const void* header)
{
    return IsInfoHeader(header) ? static_cast<int>(ReadU32(header, 16)) : 0;
}

int GetPackedDibColorCount(const void* header)
{
    if (IsInfoHeader(header)) {
        // Zero means the count follows from the bit depth below.
        const uint32_t used = ReadU32(header, 32);
        // Beyond this no table could fit any block; a lying count is refused by the size checks.
        if (used != 0) return used > 0x3FFFFFFF ? 0x3FFFFFFF : static_cast<int>(used);
    }
    switch (GetPackedDibBitCount(header)) {
        case 1:
            return 2;
        case 4:
            return 16;
        case 8:
            return 256;
        default:
            return 0;
    }
}

int GetPackedDibPaletteSize(const void* header)
{
    const int64_t n = GetPackedDibColorCount(header);
    const int64_t size = n * (IsInfoHeader(header) ? 4 : 3);
    // The product needs 64 bits: 0x3FFFFFFF entries of 4 bytes give 0xFFFFFFFC, which is held to
    // the largest int.
    return size > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(size);
}

int GetPackedDibImageSize(const void* header)
{
    if (IsInfoHeader(header)) {
        const uint32_t size = ReadU32(header, 20);
        if (size != 0) return size > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(size);
    }
    const int64_t width = GetPackedDibWidth(header);
    int64_t height = GetPackedDibHeight(header);
    // Rows stored top-down have a negative height; in 64 bits even the lowest int32 can be
    // negated.
    if (height < 0) height = -height;
    // Rows are padded to 4 bytes: 3 pixels of 24 bits give (72 + 31) / 32 * 4 = 12.
    const int64_t stride = (GetPackedDibBitCount(header) * width + 31) / 32 * 4;
    const int64_t size = stride * height;
    return size > 0x7FFFFFFF || size < 0 ? 0x7FFFFFFF : static_cast<int>(size);
}

const uchar* GetPackedDibBits(const void* header)
{
    return static_cast<const uchar*>(header) + ReadU32(header, 0) + GetPackedDibPaletteSize(header);
}

uint64_t GetPackedDibTableEnd(const void* header)
{
    const bool info = IsInfoHeader(header);
    const uint64_t masks = info && GetPackedDibCompression(header) == 3 ? 12 : 0;
    // Summed unclamped in 64 bits: an 8-bit info header with no used count ends at 40 + 1024 =
    // 1064.
    const uint64_t table = static_cast<uint64_t>(GetPackedDibColorCount(header)) * (info ? 4 : 3);
    return uint64_t{ReadU32(header, 0)} + masks + table;
}

uint64_t GetBmpFileBitsOffset(const void* fileHeader, uint64_t tableEnd)
{
    const uint32_t offset = ReadU32(fileHeader, 10);
    // An offset below 14 would wrap when subtracted, so it counts as 0; 1078 becomes 1064.
    const uint64_t rows = offset > 14 ? uint64_t{offset} - 14 : 0;
    return rows > tableEnd ? rows : tableEnd;
}
