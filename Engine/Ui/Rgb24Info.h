// The header of a bottom-up 24-bit picture of width x height pixels, rows padded to four bytes,
// as the drawing layer reads and writes device-independent pixels.
#pragma once

#include "Gdi.h"

inline BITMAPINFO Rgb24Info(int width, int height)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}
