#include "PackedDib.h"

#include <cstdint>
#include <cstring>
#include <new>

namespace {

// The block header sits in front of the bytes handed out by LockPackedDib; the tag lets a stray
// handle be refused instead of being written through.
struct BlockHeader {
    uint32_t tag;
    int lockCount;
    size_t size;
    uint64_t pad;  // keeps the bytes 16-byte aligned
};
constexpr uint32_t kBlockTag = 0x44494250;  // "PBID"

BlockHeader* HeaderOf(HGLOBAL block)
{
    auto* h = static_cast<BlockHeader*>(block);
    return h && h->tag == kBlockTag ? h : nullptr;
}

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

bool IsInfoHeader(const void* header)
{
    return ReadU32(header, 0) == 40;
}

}  // namespace

HGLOBAL AllocPackedDib(size_t size)
{
    if (size > SIZE_MAX - sizeof(BlockHeader)) return nullptr;
    uchar* raw = new (std::nothrow) uchar[sizeof(BlockHeader) + size]();
    if (!raw) return nullptr;
    auto* h = new (raw) BlockHeader{kBlockTag, 0, size, 0};
    return h;
}

void* LockPackedDib(HGLOBAL block)
{
    BlockHeader* h = HeaderOf(block);
    if (!h) return nullptr;
    ++h->lockCount;
    return reinterpret_cast<uchar*>(h) + sizeof(BlockHeader);
}

void UnlockPackedDib(HGLOBAL block)
{
    BlockHeader* h = HeaderOf(block);
    if (h && h->lockCount > 0) --h->lockCount;
}

size_t GetPackedDibBlockSize(HGLOBAL block)
{
    BlockHeader* h = HeaderOf(block);
    return h ? h->size : 0;
}

void FreePackedDib(HGLOBAL block)
{
    BlockHeader* h = HeaderOf(block);
    if (!h) return;
    h->tag = 0;
    delete[] reinterpret_cast<uchar*>(h);
}

HGLOBAL CopyPackedDib(HGLOBAL block)
{
    const BlockHeader* h = HeaderOf(block);
    if (!h) return nullptr;
    HGLOBAL copy = AllocPackedDib(h->size);
    if (!copy) return nullptr;
    std::memcpy(LockPackedDib(copy), LockPackedDib(block), h->size);
    UnlockPackedDib(block);
    UnlockPackedDib(copy);
    return copy;
}

HGLOBAL ReadPackedDib(FILE* file)
{
    if (!file) return nullptr;
    if (std::fseek(file, 0, SEEK_END) != 0) return nullptr;
    const long length = std::ftell(file);
    if (length < 14 || std::fseek(file, 0, SEEK_SET) != 0) return nullptr;
    uchar fileHeader[14];
    if (std::fread(fileHeader, 1, 14, file) != 14) return nullptr;
    if (fileHeader[0] != 'B' || fileHeader[1] != 'M') return nullptr;
    // The block holds exactly what follows the file header, so the decoder's size checks see a
    // truncated file as truncated.
    const size_t rest = static_cast<size_t>(length) - 14;
    HGLOBAL block = AllocPackedDib(rest);
    if (!block) return nullptr;
    void* bytes = LockPackedDib(block);
    const size_t got = rest > 0 ? std::fread(bytes, 1, rest, file) : 0;
    UnlockPackedDib(block);
    if (got != rest) {
        FreePackedDib(block);
        return nullptr;
    }
    return block;
}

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
    if (height < 0) height = -height;
    const int64_t stride = (GetPackedDibBitCount(header) * width + 31) / 32 * 4;
    const int64_t size = stride * height;
    return size > 0x7FFFFFFF || size < 0 ? 0x7FFFFFFF : static_cast<int>(size);
}

const uchar* GetPackedDibBits(const void* header)
{
    return static_cast<const uchar*>(header) + ReadU32(header, 0) +
           GetPackedDibPaletteSize(header);
}
