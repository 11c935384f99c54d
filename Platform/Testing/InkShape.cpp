/*
 * Finds the box round the pixels that differ from a background colour and measures the ink inside
 * it. The constructor scans the picture once, and the queries work within the box it leaves. They
 * take parts of that box as fractions from 0 to 1, which Band turns into rows or columns.
 */
#include "InkShape.h"

#include <algorithm>
#include <cmath>

InkShape::InkShape(const std::vector<COLORREF>& pixels, int width, COLORREF background)
    : m_pixels(pixels), m_width(std::max(width, 1)), m_background(background)
{
    m_height = static_cast<int>(m_pixels.size()) / m_width;
    m_left = m_width;
    m_top = m_height;
    for (int y = 0; y < m_height; ++y)
        for (int x = 0; x < m_width; ++x)
            if (Ink(x, y)) {
                m_left = std::min(m_left, x);
                m_right = std::max(m_right, x);
                m_top = std::min(m_top, y);
                m_bottom = std::max(m_bottom, y);
            }
}

bool InkShape::Ink(int x, int y) const
{
    return m_pixels[static_cast<size_t>(y) * m_width + x] != m_background;
}

void InkShape::Band(double from, double to, int first, int count, int& begin, int& end) const
{
    // Rounding outwards takes in each row the band touches: 0.25 to 0.5 of 10 rows from row 10
    // gives 12 up to but without 15. begin is clamped first because it is the lower limit for end.
    begin = first + static_cast<int>(std::floor(from * count));
    end = first + static_cast<int>(std::ceil(to * count));
    begin = std::clamp(begin, first, first + count);
    end = std::clamp(end, begin, first + count);
}

int InkShape::WidthOfRows(double from, double to) const
{
    if (Empty()) return 0;
    int begin, end;
    Band(from, to, m_top, Height(), begin, end);
    int left = m_width, right = -1;
    for (int y = begin; y < end; ++y)
        for (int x = m_left; x <= m_right; ++x)
            if (Ink(x, y)) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    // Gaps between the outermost inked pixels count towards the width.
    return right < left ? 0 : right - left + 1;
}

int InkShape::HeightOfColumns(double from, double to) const
{
    if (Empty()) return 0;
    int begin, end;
    Band(from, to, m_left, Width(), begin, end);
    int top = m_height, bottom = -1;
    for (int x = begin; x < end; ++x)
        for (int y = m_top; y <= m_bottom; ++y)
            if (Ink(x, y)) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    return bottom < top ? 0 : bottom - top + 1;
}

int InkShape::InkedRows(double from, double to) const
{
    if (Empty()) return 0;
    int begin, end;
    Band(from, to, m_top, Height(), begin, end);
    int rows = 0;
    for (int y = begin; y < end; ++y)
        for (int x = m_left; x <= m_right; ++x)
            if (Ink(x, y)) {
                // A row counts once however many inked pixels it has, and blank rows are left out.
                ++rows;
                break;
            }
    return rows;
}
