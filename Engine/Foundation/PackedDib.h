// Packed DIBs: a memory block holding a bitmap info header (40 bytes) or core header (12 bytes),
// the colour table and the pixel rows, the form of a BMP file without its 14-byte file header and
// of the clipboard's device-independent pictures. FDib::FromPackedDib converts one into a record;
// these helpers read the header fields and manage the engine's own blocks.
#pragma once

#include <cstddef>
#include <cstdio>

#include "WinDef.h"

typedef unsigned char uchar;

// The engine's movable memory blocks for packed DIBs: zero-filled on allocation, locked to reach
// the bytes, and sized so that a reader can check every offset against what the block holds.
HGLOBAL AllocPackedDib(size_t size);
void* LockPackedDib(HGLOBAL block);
void UnlockPackedDib(HGLOBAL block);
size_t GetPackedDibBlockSize(HGLOBAL block);
void FreePackedDib(HGLOBAL block);

// A new block of the same size with the same bytes; null for a null handle or without memory.
HGLOBAL CopyPackedDib(HGLOBAL block);

// Reads a whole open BMP file (from its current start) into a new packed DIB without the file
// header; null when the file is shorter than its file header, does not start with "BM", cannot be
// read completely or the memory cannot be had.
HGLOBAL ReadPackedDib(FILE* file);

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
