// FFloatGrid: a 2-D table of floats laid over a rectangle of coordinates (columns from x0 over
// x range, rows from y0 over y range) and read with bilinear interpolation. The density pattern
// keeps its wobble table of ring offsets in one. Owns its values and coordinate tables; Create
// replaces them.
#pragma once

#include <memory>

class FFloatGrid {
public:
    FFloatGrid() = default;
    ~FFloatGrid() = default;
    FFloatGrid(const FFloatGrid&) = delete;
    FFloatGrid& operator=(const FFloatGrid&) = delete;

    // Deletes the values and coordinate tables (the counts stay).
    void Free();
    // columns x rows values set to 0 over [x0, x0 + xRange] x [y0, y0 + yRange]. 0; -4 for fewer
    // than 2 columns or rows or a range that is 0 or not finite (the old contents are then kept);
    // -2 without memory.
    int Create(int columns, int rows, float x0, float y0, float xRange, float yRange);

    // No bounds checks.
    void Set(int column, int row, float value) { values[row][column] = value; }
    float Get(int column, int row) const { return values[row][column]; }

    void GetRange(float& outXRange, float& outYRange) const
    {
        outXRange = xRange;
        outYRange = yRange;
    }
    void GetSize(int& outColumns, int& outRows) const
    {
        outColumns = columns;
        outRows = rows;
    }
    float GetColumnCoordinate(int i) const { return columnCoordinates[i]; }
    float GetRowCoordinate(int j) const { return rowCoordinates[j]; }

    // Bilinear value at (x, y). Below the first column or row the first cell is extrapolated
    // linearly; at or beyond the last the last column or row is read unchanged. 0 without values.
    float Sample(float x, float y) const;
    // Multiplies every value by k.
    void Scale(float k);
    // The normal of the sampled surface from differences one coordinate unit apart; (0, 0, 1)
    // where no difference can be taken.
    void GetNormal(float x, float y, float out[3]) const;

private:
    int columns = 0;
    int rows = 0;
    float x0 = 0.0f, y0 = 0.0f;
    float xRange = 0.0f, yRange = 0.0f;
    float xStep = 0.0f, yStep = 0.0f;
    float xScale = 0.0f, yScale = 0.0f;
    std::unique_ptr<float[]> data;  // rows x columns, row by row
    std::unique_ptr<float*[]> values;
    std::unique_ptr<float[]> columnCoordinates;
    std::unique_ptr<float[]> rowCoordinates;
};
