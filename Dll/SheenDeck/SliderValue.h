// Bar positions from record values. Values pushed by the host or loaded from a file may be out of
// range, huge or not numbers at all: one saturating conversion (NaN reads as 0) and then the bar's
// own range, so a position is always one the bar can show.
#pragma once

#include <cmath>

inline int BarPosition(double value, int minPos, int maxPos)
{
    if (std::isnan(value)) value = 0.0;
    if (value < minPos) return minPos;
    if (value > maxPos) return maxPos;
    return static_cast<int>(value);
}

// A bar's value: position over the range maximum, held to 0..1.
inline float BarFraction(int pos, int maxPos)
{
    float v = static_cast<float>(pos) / static_cast<float>(maxPos);
    if (v < 0.0f) v = 0.0f;
    if (v > 1.0f) v = 1.0f;
    return v;
}

// The position a scroll action leads to from pos: lines move by 1, pages by 2, the thumb goes
// where the notification says; any other action keeps the position.
int ScrolledPosition(unsigned code, unsigned thumb, int pos);
