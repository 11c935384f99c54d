// The largest picture the program works with: a sheet, a part, a picture read from a file or the
// clipboard. A sheet of 8192 x 8192 is the largest square one; a long thin one may reach 32768 on
// a side. Readers refuse anything larger before they allocate or read its pixels, so that a header
// declaring gigapixels costs nothing.
#pragma once

#include <cstdint>

constexpr int kMaxPictureSide = 32768;
constexpr int64_t kMaxPicturePixels = int64_t{1} << 26;  // 64 M pixels

// Whether a width x height picture lies within both limits (sizes below 0 never do).
constexpr bool IsPictureWithinLimits(int64_t width, int64_t height)
{
    return width >= 0 && height >= 0 && width <= kMaxPictureSide && height <= kMaxPictureSide &&
           width * height <= kMaxPicturePixels;
}
