/*
 * Fills, compares, thresholds and rearranges nine cells without allocating or keeping other state.
 * Comparison is exact, so a raw neighbourhood is first reduced to two values by Threshold, after
 * which Equals can match it against a template.
 */
#include "FMask3x3.h"

#include <utility>

void FMask3x3::Fill(float value)
{
    for (float& cell : m) cell = value;
}

void FMask3x3::CopyFrom(const FMask3x3& src)
{
    for (int i = 0; i < 9; ++i) m[i] = src.m[i];
}

void FMask3x3::CopyTo(FMask3x3& out) const
{
    for (int i = 0; i < 9; ++i) out.m[i] = m[i];
}

int FMask3x3::Equals(const FMask3x3& other) const
{
    for (int i = 0; i < 9; ++i) {
        if (m[i] != other.m[i]) return 0;
    }
    return 1;
}

float FMask3x3::Dot(const FMask3x3& other) const
{
    float sum = 0.0f;
    for (int i = 0; i < 9; ++i) sum += m[i] * other.m[i];
    return sum;
}

int FMask3x3::Threshold(float below, float above, float level)
{
    for (float& cell : m) cell = level > cell ? below : above;
    return 0;
}

void FMask3x3::SwapValues(float a, float b)
{
    for (float& cell : m) {
        // The else branch keeps a cell that has just become b from being turned back into a.
        if (cell == a) {
            cell = b;
        } else if (cell == b) {
            cell = a;
        }
    }
}

void FMask3x3::Rotate90()
{
    // Cells are overwritten while later ones still need them, hence the copy. The turn is
    // clockwise: old cell 0 (top left) goes to cell 2 (top right).
    const float old[9] = {m[0], m[1], m[2], m[3], m[4], m[5], m[6], m[7], m[8]};
    static const int from[9] = {6, 3, 0, 7, 4, 1, 8, 5, 2};
    for (int i = 0; i < 9; ++i) m[i] = old[from[i]];
}

void FMask3x3::Transpose()
{
    std::swap(m[1], m[3]);
    std::swap(m[2], m[6]);
    std::swap(m[5], m[7]);
}

void FMask3x3::SwapColumns()
{
    std::swap(m[0], m[2]);
    std::swap(m[3], m[5]);
    std::swap(m[6], m[8]);
}

void FMask3x3::SwapRows()
{
    std::swap(m[0], m[6]);
    std::swap(m[1], m[7]);
    std::swap(m[2], m[8]);
}
