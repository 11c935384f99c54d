// FDib: the engine's device-independent bitmap, 8-bit palettised or 24-bit, its rows laid out as in
// a packed DIB (row 0 is the bottom row, rows padded to 4 bytes, pixels blue, green, red) so that
// BMP files, clipboard pictures and painting use the pixel memory as it is. It owns its name,
// palette (red, green, blue per entry) and pixel rows and copies them deeply. Making, copying and
// converting the pixels count their work (WorkCount.h) a band at a time, fresh memory by its own
// rule: stopped by the count, they answer kWorkBoundCode and leave the picture as it was.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>

#include "FColor.h"
#include "WinDef.h"

typedef unsigned char uchar;

class CDC;
class CWnd;
class CString;
struct HDC__;
typedef HDC__* HDC;
struct HGDIOBJ__;
typedef HGDIOBJ__* HBITMAP;

// 1 when the path's extension is exactly "bmp" or "BMP", else 0.
int IsBmpExtension(const char* path);

class FDib {
public:
    FDib();
    FDib(const FDib& src);
    FDib(FDib&& src) noexcept;
    ~FDib();
    // Assignment cannot answer: out of memory or stopped by the count, it leaves the picture as
    // it was (WorkPastBound() then tells the stop).
    FDib& operator=(const FDib& src);
    FDib& operator=(FDib&& src) noexcept;
    // The copy that answers: 0, -2 or kWorkBoundCode, the picture then as it was.
    int CopyFrom(const FDib& src);

    void Free();
    // 0; -4 for a negative size or a depth other than 1 or 3; -2 when the memory cannot be had
    // (the record is then empty); kWorkBoundCode when the count stopped the zeroing of the
    // pixels (the record then as it was).
    int Create(int width, int height, int bytesPerPixel, int paletteCount);

    void SetName(const char* text);
    int GetName(char* out) const;
    int GetWidth() const { return width; }
    int GetHeight() const { return height; }
    int GetBytesPerPixel() const { return bytesPerPixel; }
    int GetPaletteCount() const { return paletteCount; }
    int GetStride() const { return stride; }
    int GetDataSize() const { return dataSize; }
    uchar* GetData() { return data.get(); }
    const uchar* GetData() const { return data.get(); }
    const uchar* GetPalette() const { return palette.get(); }

    // Pixel access. Coordinates are not checked: callers pass pixels inside the picture. An index
    // byte without a palette entry reads as black.
    void GetPixel(int x, int y, uchar* r, uchar* g, uchar* b) const;
    void GetPaletteEntry(int index, uchar* r, uchar* g, uchar* b) const;
    void SetPaletteEntry(int index, uchar r, uchar g, uchar b);
    void Fill(uchar r, uchar g, uchar b);
    void Fill(FColor& colour);
    void FillRow(int y, uchar r, uchar g, uchar b);
    void FillRow(int y, FColor& colour);
    void FillSpan(int y, int x0, int x1, uchar r, uchar g, uchar b);
    void FillSpan(int y, int x0, int x1, FColor& colour);
    int GetMeanColor(int x, int y, int size, uchar* r, uchar* g, uchar* b) const;
    float GetAreaMeanColor(float x, float y, float w, float h, float* r, float* g, float* b) const;
    void SetRow(int y, const uchar* src, int len, int bits);
    void SetRows(int size, const void* src, int srcStride, int bits);
    int PutImage(int x, int y, const FDib& src);
    int Tile(const FDib& src, int columns, int rows);
    // 0 (nothing for a picture of 24 bits), Create's codes, or kWorkBoundCode (the picture then
    // as it was).
    int ConvertTo24Bit();

    // BMP files and packed DIBs (FDibFile.cpp). A failed load leaves the record as it was.
    // 0; -8 for a wrong extension or an unsupported header, compression or bit count; -5 when
    // the file cannot be opened; -6 when it is not a BMP file, is truncated or its header lies;
    // -10 when it holds a picture beyond the program's ceiling (PictureLimits.h), refused
    // before anything is allocated or read past the header (a file that lacks the bytes such a
    // header declares is a bad file, -6).
    int LoadBmp(const char* path);
    int LoadBmpFile(const char* path);
    // Reads an open BMP file from its start.
    int LoadBmpStream(FILE* file);
    // A small picture of a BMP file, for a thumbnail: memory and reading are bounded by the box,
    // not by the picture. whole: every step-th pixel of every step-th row, from the top-left
    // pixel on, with the least step that leaves no more than twice the box in either direction
    // (step 1, the picture itself, when it fits); otherwise the picture's top-left part of the
    // box's size, pixel for pixel. Pictures of 8 bits stay palettised. The answers of LoadBmp, and
    // -4 for a box without pixels.
    int LoadReducedBmp(const char* path, int boxWidth, int boxHeight, bool whole);
    int LoadReducedBmpStream(FILE* file, int boxWidth, int boxHeight, bool whole);
    // The decoder behind files and the clipboard: a packed DIB of size bytes (40-byte header,
    // colour table, pixel rows); every offset is checked against size.
    int FromPackedDibBytes(const void* dib, size_t size);
    // 0; -8 for a wrong extension; -5 when the file cannot be created; -7 when writing fails (an
    // older file of that name is then left as it was).
    int SaveBmp(const char* path) const;
    int WriteBmp(const char* path) const;

    // Window-system members (Engine/Ui/FDibUi.cpp).
    // Converts a platform global-memory packed DIB; frees the block unless keepMemory is set.
    // -2 when the block cannot be locked (it is then neither unlocked nor freed).
    int FromPackedDib(HGLOBAL block, int keepMemory);
    int FromPackedDib(HGLOBAL block);
    // 0; -11 when the clipboard holds no picture; -1 when it cannot be opened. A BMP file gets
    // the answers LoadBmpStream gives the same bytes (the packed-DIB reader's); a picture of any
    // other format is refused from its header's size before it is decoded, -10 when it is larger
    // than any the program takes and -2 when the work memory cannot hold its reading, and -6 when
    // its bytes hold no picture or end before it does. kClipboardNoAnswerCode when the program
    // holding the clipboard does not answer; kWorkBoundCode when the work was stopped. A failure
    // leaves the record as it was.
    int PasteFromClipboard(CWnd* window);
    // 0; -1 when the clipboard cannot take the picture; kWorkBoundCode when the work was stopped
    // while the clipboard's bitmap was made (counted, a band of rows at a time), the clipboard
    // then as it was.
    int CopyToClipboard(CWnd* window) const;
    // A device bitmap of the picture; the caller deletes it.
    HBITMAP CreateBitmap(HDC dc) const;
    void Draw(CDC* dc) const;
    void DrawRect(CDC* dc, int left, int top, int right, int bottom) const;
    void DrawFit(CDC* dc, int boxWidth, int boxHeight) const;
    int CreateFromText(CDC* dc, const CString& text, const LOGFONTA& font, int vertical,
                       int charExtra, COLORREF textColour, COLORREF backColour, int margin);
    // The size of the picture CreateFromText would make of text, measured without drawing (in
    // 64 bits): 0, or -11 for an empty text, -4 without a device context, -1 without the font.
    static int GetTextPictureSize(CDC* dc, const CString& text, const LOGFONTA& font,
                                  int vertical, int charExtra, long long& width, long long& height);

    std::unique_ptr<char[]> name;
    int width = 0;
    int height = 0;
    int bytesPerPixel = 0;
    int stride = 0;
    int paletteCount = 0;
    std::unique_ptr<uchar[]> palette;
    int dataSize = 0;
    std::unique_ptr<uchar[]> data;

private:
    // This record (a new one) becomes a picture of the given geometry, its pixels zeroed or unset
    // (for a caller that writes every byte); the codes of Create.
    int Allocate(int width, int height, int bytesPerPixel, int paletteCount, bool zeroed);
    // 0 or kWorkBoundCode: the pixels zeroed as fresh memory.
    int ZeroPixels();
};

// The answer FDib::FromPackedDibBytes gives for the packed DIB of size bytes before it allocates
// anything (0, or -6, -8, -10 as it refuses), and on 0 the bytes the record it makes takes
// (recordBytes may be null): what a reader weighs before it asks for the record.
int CheckPackedDibBytes(const void* dib, size_t size, uint64_t* recordBytes);

// A picture let go with its pages handed back a counted band at a time (CountedRelease).
void FreeCounted(std::unique_ptr<FDib>& picture);
// The same uncounted, the work's poll after every band (ReleaseInTurns).
void FreeInTurns(std::unique_ptr<FDib>& picture);

