// The box about a coverage grid's covered pixels, as the passes that work only where coverage
// can change keep it: grown by a pixel to the pixels a pass may reach, and widened row by row as
// a pass writes, so that the next pass starts from the box this one left.
#pragma once

#include <algorithm>

#include "FRect.h"

typedef unsigned char uchar;

// The empty box.
constexpr FRect kNoBox{0, 0, -1, -1};

// The rectangle r grown by a pixel on every side, inside a width x height canvas.
inline FRect GrownByOne(const FRect& r, int width, int height)
{
    return FRect{std::max(r.left - 1, 0), std::max(r.top - 1, 0), std::min(r.right + 1, width - 1),
                 std::min(r.bottom + 1, height - 1)};
}

// Widens box (empty when its right lies left of its left) by the covered pixels of row y
// between columns c0 and c1.
inline void WidenByRow(const uchar* row, int y, int c0, int c1, FRect& box)
{
    int first = c0;
    while (first <= c1 && !row[first]) ++first;
    if (first > c1) return;
    int last = c1;
    while (!row[last]) --last;
    if (box.right < box.left) {
        box = FRect{first, y, last, y};
        return;
    }
    box.left = std::min(box.left, first);
    box.right = std::max(box.right, last);
    box.top = std::min(box.top, y);
    box.bottom = std::max(box.bottom, y);
}
