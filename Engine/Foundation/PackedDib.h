// Packed DIBs: a memory block holding a bitmap info header (40 bytes) or core header (12 bytes),
// the colour table and the pixel rows, the form of a BMP file without its 14-byte file header and
// of the clipboard's device-independent pictures. FDib::FromPackedDib converts one into a record;
// these helpers read the header fields and move blocks between files, copies and devices.
#pragma once

#include <cstddef>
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
// Reads a whole open BMP file into a new packed DIB (the file minus its 14-byte file header); null
// when the file is shorter than its file header, does not start with "BM", cannot be read
// completely or the memory cannot be had.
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
