// Conversions the Z image's sources share: floats to ints and to coverage bytes, held to their
// ranges instead of overflowing.
#pragma once

#include "FZImage.h"

namespace zimage {

// Float to int truncating toward zero, saturating instead of overflowing; NaN gives 0.
inline int TruncToInt(float v)
{
    if (!(v == v)) return 0;
    if (v >= 2147483520.0f) return 2147483647;
    if (v <= -2147483648.0f) return -2147483647 - 1;
    return static_cast<int>(v);
}

inline int TruncToInt(double v)
{
    if (!(v == v)) return 0;
    if (v >= 2147483647.0) return 2147483647;
    if (v <= -2147483648.0) return -2147483647 - 1;
    return static_cast<int>(v);
}

// int(min(255, v)) as a rate; values below 0 (and NaN) give 0 rather than wrapping.
inline uchar RateFromFloat(float v)
{
    if (!(v > 0.0f)) return 0;
    if (v >= 255.0f) return 255;
    return static_cast<uchar>(static_cast<int>(v));
}

}  // namespace zimage
