/*
 * Keeps the limits in force in two globals, which the setter replaces and the check reads.
 */
#include "PictureLimits.h"

#include <algorithm>

namespace {

int g_side = kMaxPictureSide;
int64_t g_pixels = kMaxPicturePixels;

}  // namespace

int MaxPictureSide() { return g_side; }

int64_t MaxPicturePixels() { return g_pixels; }

void SetPictureLimitsForTesting(int side, int64_t pixels)
{
    // With just one value at 0, that one is clamped to 1.
    const bool real = side <= 0 && pixels <= 0;
    g_side = real ? kMaxPictureSide : std::clamp(side, 1, kMaxPictureSide);
    g_pixels = real ? kMaxPicturePixels : std::clamp<int64_t>(pixels, 1, kMaxPicturePixels);
}

bool IsPictureWithinLimits(int64_t width, int64_t height)
{
    // Sides are checked first, so the product cannot overflow.
    return width >= 0 && height >= 0 && width <= g_side && height <= g_side &&
           width * height <= g_pixels;
}
