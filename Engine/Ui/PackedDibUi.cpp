// Packed DIBs in the platform's global memory: read from files, copied, painted, and converted
// into FDib records. Every conversion goes through FDib::FromPackedDibBytes, which checks the
// header against the block's size.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "BusyMode.h"
#include "CWnd.h"
#include "FDib.h"
#include "Gdi.h"
#include "PackedDib.h"
#include "PictureLimits.h"
#include "WorkCount.h"
#include "WorkMemory.h"

namespace {

// What reading a clipboard picture of width x height takes at its height: the decoded picture
// (4 bytes a pixel), the packed DIB the clipboard hands out and the record made from it (3 bytes
// a pixel each, rows padded).
uint64_t PastedPictureBytes(int width, int height)
{
    const uint64_t pixels = static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
    const uint64_t dib = (static_cast<uint64_t>(width) * 24 + 31) / 32 * 4 *
                         static_cast<uint64_t>(height);
    return 4 * pixels + 2 * dib;
}

// 0 when a clipboard picture of width x height can be read; -10 for one larger than any picture
// the program takes (a sheet or a part from a file is no larger), -2 for one the work memory
// cannot hold.
int WeighPastedPicture(int width, int height)
{
    if (!IsPictureWithinLimits(width, height)) return -10;
    if (!FitsWorkMemory(PastedPictureBytes(width, height))) return -2;
    return 0;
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
    size_t tableEnd = headerBytes, rowsAt = headerBytes;
    const bool infoHeader = headerBytes == sizeof header && header[0] == sizeof header &&
                            header[1] == 0 && header[2] == 0 && header[3] == 0;
    if (infoHeader) {
        const uint64_t end = GetPackedDibTableEnd(header);
        const uint64_t rows = GetBmpFileBitsOffset(fileHeader, end);
        if (rows > end) {
            if (rows > rest) return nullptr;
            tableEnd = static_cast<size_t>(end);
            rowsAt = static_cast<size_t>(rows);
        }
    }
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
    // The platform offers every clipboard picture as a packed DIB, so a device bitmap without
    // one does not occur here. Asking fetches nothing; the picture is fetched and decoded once,
    // below, with the work's turns between.
    if (!IsClipboardFormatAvailable(CF_DIB)) return -11;
    if (!OpenClipboard(window ? window->GetSafeHwnd() : nullptr)) return -1;
    // The picture's size, from its header alone, is weighed before anything of it is decoded: a
    // picture the program cannot take is refused at once.
    int width = 0, height = 0;
    if (GetClipboardPictureSize(&width, &height)) {
        if (const int rc = WeighPastedPicture(width, height)) {
            CloseClipboard();
            return rc;
        }
    }
    HANDLE block = GetClipboardData(CF_DIB);
    if (!block) {
        CloseClipboard();
        // Stopped on the way (the work's turn says so, here or in the program that frames the
        // call), this picture is left as it was.
        return WorkPastBound() || !PollBusyWork() ? kWorkBoundCode : -1;
    }
    // The clipboard keeps its memory.
    const int rc = FromPackedDib(block, 1);
    CloseClipboard();
    return rc;
}
