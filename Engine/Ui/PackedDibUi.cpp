// Packed DIBs in the platform's global memory: read from files, copied, painted, and converted
// into FDib records. Every conversion goes through FDib::FromPackedDibBytes, which checks the
// header against the block's size.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "BusyMode.h"
#include "CountedRows.h"
#include "ErrorMessage.h"
#include "CWnd.h"
#include "FDib.h"
#include "Gdi.h"
#include "PackedDib.h"
#include "PictureLimits.h"
#include "WorkCount.h"
#include "WorkMemory.h"

namespace {

// What reading the clipboard's picture holds at most at once, more than the bytes it came as
// (held already): the decoded picture beside those bytes; once they are let go, the picture
// beside the packed DIB made of it (3 bytes a pixel, rows padded); once it is let go, that DIB
// beside the record made from it.
uint64_t PastedPictureBytes(const ClipboardPictureInfo& info)
{
    const uint64_t pixels =
        static_cast<uint64_t>(info.width) * static_cast<uint64_t>(info.height);
    const uint64_t decoded = pixels * static_cast<uint64_t>(std::max(info.decodedPixelBytes, 1));
    const uint64_t dib = (static_cast<uint64_t>(info.width) * 24 + 31) / 32 * 4 *
                         static_cast<uint64_t>(info.height);
    const uint64_t encoded = info.encodedBytes;
    const uint64_t converting = decoded + dib > encoded ? decoded + dib - encoded : 0;
    const uint64_t recording = 2 * dib > encoded ? 2 * dib - encoded : 0;
    return std::max({decoded, converting, recording});
}

// 0 when a clipboard picture can be read; -10 for one larger than any picture the program takes
// (a sheet or a part from a file is no larger), -2 for one the work memory cannot hold.
int WeighPastedPicture(const ClipboardPictureInfo& info)
{
    if (!IsPictureWithinLimits(info.width, info.height)) return -10;
    if (!FitsWorkMemory(PastedPictureBytes(info))) return -2;
    return 0;
}

// Where a BMP file's rows lie in the packed DIB that follows its 14-byte file header, for a file
// of rest bytes after that header whose info header's first headerBytes (40 at most) are
// header: the colour table ends at tableEnd, and the rows begin at rowsAt (past tableEnd where
// the file header's offset puts them further on: the gap is left out of the packed DIB, so that
// it reads as the file does). false for rows said to start past the file's end.
bool BmpFileRows(const unsigned char* fileHeader, const unsigned char* header, size_t headerBytes,
                 size_t rest, size_t& tableEnd, size_t& rowsAt)
{
    tableEnd = rowsAt = headerBytes;
    const bool infoHeader = headerBytes == 40 && header[0] == 40 && header[1] == 0 &&
                            header[2] == 0 && header[3] == 0;
    if (!infoHeader) return true;
    const uint64_t end = GetPackedDibTableEnd(header);
    const uint64_t rows = GetBmpFileBitsOffset(fileHeader, end);
    if (rows <= end) return true;
    if (rows > rest) return false;
    tableEnd = static_cast<size_t>(end);
    rowsAt = static_cast<size_t>(rows);
    return true;
}

// What the file reader reckons a byte of a file worth, moved here instead of read.
constexpr double kBmpMoveNsPerByte = 0.25;

// The BMP file's size bytes at file (a block of the clipboard's) made the packed DIB a file of
// them reads as, in place, its size in packed: 0, -6 for bytes that are no BMP file, as the file
// reader answers them, or kWorkBoundCode when the work was stopped on the way.
int PackBmpFileInPlace(unsigned char* file, size_t size, size_t& packed)
{
    if (!file || size < 14 || file[0] != 'B' || file[1] != 'M') return -6;
    const size_t rest = size - 14;
    const size_t headerBytes = std::min<size_t>(rest, 40);
    size_t tableEnd = 0, rowsAt = 0;
    if (!BmpFileRows(file, file + 14, headerBytes, rest, tableEnd, rowsAt)) return -6;
    packed = rest - (rowsAt - tableEnd);
    // Moved forwards a band at a time (the bands never overlap what is still to move): the
    // header and the table by the file header's length, the rows by that and the gap too.
    std::memmove(file, file + 14, tableEnd);
    unsigned char* rows = file + tableEnd;
    const unsigned char* from = file + 14 + rowsAt;
    if (!ForCountedItems(packed - tableEnd, 1, kBmpMoveNsPerByte, [&](size_t first, size_t n) {
            std::memmove(rows + first, from + first, n);
        }))
        return kWorkBoundCode;
    return 0;
}

// The clipboard's BMP file read into picture by the packed-DIB reader BMP files go through: the
// same bytes get the same answer as a file. The block's bytes become the packed DIB in place.
int ReadClipboardBmp(FDib& picture)
{
    HANDLE block = GetClipboardBmpFile();
    if (!block) return -1;
    auto* bytes = static_cast<unsigned char*>(GlobalLock(block));
    size_t packed = 0;
    int rc = PackBmpFileInPlace(bytes, GlobalSize(block), packed);
    uint64_t recordBytes = 0;
    if (rc == 0) rc = CheckPackedDibBytes(bytes, packed, &recordBytes);
    // The bytes are held already; the record is weighed before it is made.
    if (rc == 0 && !FitsWorkMemory(recordBytes)) rc = -2;
    if (rc == 0) rc = picture.FromPackedDibBytes(bytes, packed);
    GlobalUnlock(block);
    return rc;
}

// The engine's code for a state of the clipboard's picture that is no picture.
int ClipboardCode(int state)
{
    switch (state) {
    case kClipboardNoPicture: return -11;
    case kClipboardBadBytes: return -6;
    case kClipboardNoAnswer: return kClipboardNoAnswerCode;
    case kClipboardStopped: return kWorkBoundCode;
    case kClipboardNoMemory: return -2;
    default: return -1;
    }
}

}  // namespace

HGLOBAL CopyPackedDib(HGLOBAL block)
{
    if (!block) return nullptr;
    const size_t size = GlobalSize(block);
    const void* src = GlobalLock(block);
    if (!src) return nullptr;
    HGLOBAL copy = GlobalAlloc(GHND, size);
    if (copy) {
        void* dst = GlobalLock(copy);
        if (dst && size > 0) std::memcpy(dst, src, size);
        GlobalUnlock(copy);
    }
    GlobalUnlock(block);
    return copy;
}

HGLOBAL ReadPackedDib(FILE* file)
{
    if (!file) return nullptr;
    if (std::fseek(file, 0, SEEK_END) != 0) return nullptr;
    const long length = std::ftell(file);
    if (length < 14 || std::fseek(file, 0, SEEK_SET) != 0) return nullptr;
    unsigned char fileHeader[14];
    if (std::fread(fileHeader, 1, 14, file) != 14) return nullptr;
    if (fileHeader[0] != 'B' || fileHeader[1] != 'M') return nullptr;
    const size_t rest = static_cast<size_t>(length) - 14;
    unsigned char header[40];
    const size_t headerBytes = std::min<size_t>(rest, sizeof header);
    if (std::fread(header, 1, headerBytes, file) != headerBytes) return nullptr;
    // A packed DIB keeps its rows right after the colour table; a file may put them further on,
    // where its file header's offset says. The gap is left out, so that the block reads as the
    // file does; rows said to start past the file's end make no block.
    size_t tableEnd = 0, rowsAt = 0;
    if (!BmpFileRows(fileHeader, header, headerBytes, rest, tableEnd, rowsAt)) return nullptr;
    // The rest is taken as the file holds it, so that a truncated file stays visibly truncated.
    const size_t size = rest - (rowsAt - tableEnd);
    HGLOBAL block = GlobalAlloc(GHND, size);
    if (!block) return nullptr;
    auto* bytes = static_cast<unsigned char*>(GlobalLock(block));
    bool read = bytes != nullptr;
    if (read && headerBytes > 0) std::memcpy(bytes, header, headerBytes);
    if (read && tableEnd > headerBytes)
        read = std::fread(bytes + headerBytes, 1, tableEnd - headerBytes, file) ==
               tableEnd - headerBytes;
    if (read && rowsAt > tableEnd)
        read = fseeko(file, static_cast<off_t>(14 + rowsAt), SEEK_SET) == 0;
    if (read && size > tableEnd)
        read = std::fread(bytes + tableEnd, 1, size - tableEnd, file) == size - tableEnd;
    GlobalUnlock(block);
    if (!read) {
        GlobalFree(block);
        return nullptr;
    }
    return block;
}

int PaintPackedDib(HDC dc, const RECT* dest, HGLOBAL block, const RECT* src, CPalette*)
{
    if (!block || !dest || !src) return 0;
    // Decoding first means a lying header can never send the painter past the block.
    FDib picture;
    const void* bytes = GlobalLock(block);
    if (!bytes) return 0;
    const int rc = picture.FromPackedDibBytes(bytes, GlobalSize(block));
    GlobalUnlock(block);
    if (rc != 0) return 0;
    if (picture.ConvertTo24Bit() != 0) return 0;

    BITMAPINFO info{};
    BITMAPINFOHEADER& h = info.bmiHeader;
    h.biSize = sizeof(BITMAPINFOHEADER);
    h.biWidth = picture.GetWidth();
    h.biHeight = picture.GetHeight();
    h.biPlanes = 1;
    h.biBitCount = 24;
    h.biCompression = BI_RGB;

    SetStretchBltMode(dc, COLORONCOLOR);
    const int destWidth = dest->right - dest->left, destHeight = dest->bottom - dest->top;
    const int srcWidth = src->right - src->left, srcHeight = src->bottom - src->top;
    if (destWidth == srcWidth && destHeight == srcHeight) {
        return SetDIBitsToDevice(
            dc, dest->left, dest->top, static_cast<DWORD>(destWidth),
            static_cast<DWORD>(destHeight), src->left, picture.GetHeight() - src->bottom, 0,
            static_cast<UINT>(picture.GetHeight()), picture.GetData(), &info, DIB_RGB_COLORS);
    }
    return StretchDIBits(dc, dest->left, dest->top, destWidth, destHeight, src->left, src->top,
                         srcWidth, srcHeight, picture.GetData(), &info, DIB_RGB_COLORS, SRCCOPY);
}

int FDib::FromPackedDib(HGLOBAL block) { return FromPackedDib(block, 0); }

int FDib::FromPackedDib(HGLOBAL block, int keepMemory)
{
    const void* bytes = GlobalLock(block);
    if (!bytes) return -2;
    const int rc = FromPackedDibBytes(bytes, GlobalSize(block));
    GlobalUnlock(block);
    if (!keepMemory) GlobalFree(block);
    return rc;
}

int FDib::PasteFromClipboard(CWnd* window)
{
    // The picture is fetched from the program that holds it once, off this thread while the
    // work gets its turns, and read by the reader its format has: a BMP file by the one BMP files
    // go through, any other format decoded whole by the platform. A failed read leaves this
    // record as it was.
    if (!OpenClipboard(window ? window->GetSafeHwnd() : nullptr)) return -1;
    ClipboardPictureInfo info;
    const int state = FetchClipboardPicture(&info);
    int rc = 0;
    FDib picture;
    if (state == kClipboardBmpFile) {
        rc = ReadClipboardBmp(picture);
    } else if (state != kClipboardDecodable) {
        rc = ClipboardCode(state);
    } else if ((rc = WeighPastedPicture(info)) == 0) {
        // Its size, from its header alone, weighed before anything of it is decoded: a picture
        // the program cannot take is refused at once.
        HANDLE block = GetClipboardData(CF_DIB);
        // The clipboard keeps its memory until it is closed.
        rc = block ? picture.FromPackedDib(block, 1) : ClipboardCode(GetClipboardFailure());
    }
    CloseClipboard();
    // Stopped on the way (the work's turn says so, here or in the program that frames the
    // call), this picture is left as it was.
    if (rc != 0 && (WorkPastBound() || rc == kWorkBoundCode)) return kWorkBoundCode;
    if (rc == 0) *this = std::move(picture);
    return rc;
}
