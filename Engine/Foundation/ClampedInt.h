// Float-to-int conversions that stay defined for any float: values read from files and settings
// may be finite yet far beyond the int range.
#pragma once

#include <algorithm>
#include <climits>

// trunc(v) held to [lo, hi] before the conversion; NaN gives lo.
inline int ClampedInt(float v, int lo = INT_MIN, int hi = INT_MAX)
{
    if (!(v >= static_cast<float>(lo))) return lo;
    if (v >= static_cast<float>(hi)) return hi;
    return std::clamp(static_cast<int>(v), lo, hi);
}

// The same for a double.
inline int ClampedInt(double v, int lo = INT_MIN, int hi = INT_MAX)
{
    if (!(v >= static_cast<double>(lo))) return lo;
    if (v >= static_cast<double>(hi)) return hi;
    return std::clamp(static_cast<int>(v), lo, hi);
}
