// The largest picture the program works with: a sheet, a picture read from a file or the
// clipboard. A sheet of 8192 x 8192 is the largest square one; a long thin one may reach 32768 on
// a side. Readers refuse anything larger before they allocate or read its pixels, so that a header
// declaring gigapixels costs nothing. A part may grow past these (an effect's canvas, 合成): its
// own limit is its Z image's (FZImage).
#pragma once

#include <cstdint>

constexpr int kMaxPictureSide = 32768;
constexpr int64_t kMaxPicturePixels = int64_t{1} << 26;  // 64 M pixels

// The limits in force: the two above, unless a test has lowered them to show on small pictures
// what happens at the largest ones.
int MaxPictureSide();
int64_t MaxPicturePixels();
// Lowers the limits in force (values above the real ones are held to them); 0 for both puts the
// real ones back.
void SetPictureLimitsForTesting(int side, int64_t pixels);

// Whether a width x height picture lies within both limits in force (sizes below 0 never do).
bool IsPictureWithinLimits(int64_t width, int64_t height);
