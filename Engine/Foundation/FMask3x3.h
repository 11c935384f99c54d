// FMask3x3: a 3 x 3 pattern of floats, cells in row-major order (cell (r, c) is m[3r + c], row 0
// first). The outline operations fill one from a pixel neighbourhood, threshold it and compare it
// with template patterns under the symmetry operations below.
#pragma once

struct FMask3x3 {
    float m[9];

    void Fill(float value);
    void CopyFrom(const FMask3x3& src);
    void CopyTo(FMask3x3& out) const;
    // 1 when all nine cells compare equal, else 0.
    int Equals(const FMask3x3& other) const;
    float Dot(const FMask3x3& other) const;
    // Each cell becomes below when level > cell, else above. Returns 0.
    int Threshold(float below, float above, float level);
    // Exchanges the two values wherever either occurs.
    void SwapValues(float a, float b);
    // A quarter turn: the left column becomes the top row.
    void Rotate90();
    void Transpose();
    // Mirrors left-right: the first and the last column exchange.
    void SwapColumns();
    // Mirrors top-bottom: the first and the last row exchange.
    void SwapRows();
};
