// Packed DIBs: a memory block holding a bitmap info header (40 bytes) or core header (12 bytes),
// the colour table and the pixel rows, the form of a BMP file without its 14-byte file header and
// of the clipboard's device-independent pictures. FDib::FromPackedDib converts one into a record;
// these helpers read the header fields and move blocks between files, copies and devices.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "WinDef.h"

typedef unsigned char uchar;

// Global-memory blocks of the platform (Engine/Ui/PackedDibUi.cpp).
struct HDC__;
typedef HDC__* HDC;
class CPalette;

// A new zero-initialised block of the same size with the same bytes; null for a null handle or
// without memory.
HGLOBAL CopyPackedDib(HGLOBAL block);
// Reads a whole open BMP file into a new packed DIB (the file minus its 14-byte file header, and
// minus the gap a file header's pixel offset may put between the colour table and the rows); null
// when the file is shorter than its file header, does not start with "BM", puts its rows past its
// end, cannot be read completely or the memory cannot be had.
HGLOBAL ReadPackedDib(FILE* file);
// Paints the DIB's src rectangle into dest, 1:1 when the sizes agree, else stretched; the result
// of the drawing call, 0 for a null or unusable block. The platform draws in true colour, so the
// palette is not needed and may be null.
int PaintPackedDib(HDC dc, const RECT* dest, HGLOBAL block, const RECT* src, CPalette* palette);

// Header fields; each accepts both header kinds (size field 40 or not). The caller makes sure the
// header's bytes are there.
int GetPackedDibWidth(const void* header);
int GetPackedDibHeight(const void* header);
int GetPackedDibBitCount(const void* header);
int GetPackedDibCompression(const void* header);
int GetPackedDibColorCount(const void* header);
int GetPackedDibPaletteSize(const void* header);
int GetPackedDibImageSize(const void* header);
const uchar* GetPackedDibBits(const void* header);
// Where the header, the bit-field masks (an info header's BI_BITFIELDS) and the colour table end,
// counted from the header's start: where a packed DIB keeps its pixel rows.
uint64_t GetPackedDibTableEnd(const void* header);

// Where the pixel rows of a BMP file begin, counted from the end of its 14-byte file header (the
// start of the packed DIB it holds): at the file header's pixel offset when that lies past
// tableEnd, the end of the header, masks and table counted from the same point, as when a writer
// leaves a gap before the rows; otherwise at tableEnd, so that a zero or short offset, which some
// writers leave, reads the rows that follow the table. fileHeader holds the file's first 14 bytes.
// The caller weighs the result against the file's length.
uint64_t GetBmpFileBitsOffset(const void* fileHeader, uint64_t tableEnd);
