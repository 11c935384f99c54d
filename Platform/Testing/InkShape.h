// The shape of the ink in a picture: the pixels that differ from its background, their bounding
// box, and how far the ink reaches in a band of rows or columns of that box. Tests tell by these
// measures whether a glyph stands upright, lies on its side or heads a line.
#pragma once

#include <vector>

#include "WinDef.h"

class InkShape {
public:
    // pixels holds width x height colours row by row (as ClientPixels reads a window); ink is
    // every pixel whose colour is not background.
    InkShape(const std::vector<COLORREF>& pixels, int width, COLORREF background);

    bool Empty() const { return m_right < m_left; }
    int Left() const { return m_left; }
    int Top() const { return m_top; }
    int Width() const { return Empty() ? 0 : m_right - m_left + 1; }
    int Height() const { return Empty() ? 0 : m_bottom - m_top + 1; }

    // A band is given in fractions of the box: from 0 (its top or left edge) to 1 (its far edge).
    // The width from the leftmost to the rightmost ink in the rows of a band (0 without ink).
    int WidthOfRows(double from, double to) const;
    // The height from the topmost to the lowest ink in the columns of a band (0 without ink).
    int HeightOfColumns(double from, double to) const;
    // The number of rows of a band that hold ink.
    int InkedRows(double from, double to) const;

private:
    bool Ink(int x, int y) const;
    void Band(double from, double to, int first, int count, int& begin, int& end) const;

    std::vector<COLORREF> m_pixels;
    int m_width = 0;
    int m_height = 0;
    COLORREF m_background = 0;
    int m_left = 0, m_top = 0, m_right = -1, m_bottom = -1;
};
