// FZValueGrid: a coarse grid of float values over the plane, looked up bilinearly. Rough edges
// and the balloon effect keep their random steps in one, so that a step varies smoothly between
// nodes. The grid owns its value and weight rows; fill the values through GetValueRows.
#pragma once

#include <memory>

class FZValueGrid {
public:
    FZValueGrid();
    ~FZValueGrid();
    FZValueGrid(const FZValueGrid&) = delete;
    FZValueGrid& operator=(const FZValueGrid&) = delete;

    void Free();
    // 1 with values 0 and weights 1.0; 0 with nothing changed when columns or rows are not
    // positive or the memory cannot be had.
    int Create(float x0, float y0, int columns, int rows, float cellWidth, float cellHeight);

    // The cell holding (x, y): its corner values (i, j), (i, j+1), (i+1, j), (i+1, j+1) and the
    // bilinear weights of the point; 1, or 0 with nothing written when no cell holds it.
    int GetBilinear(float x, float y, float corners[4], float& w00, float& w01, float& w10,
                    float& w11) const;
    // The same search, giving the cell's node columns, node rows, x range and y range.
    int Locate(float x, float y, int column[2], int row[2], float xs[2], float ys[2],
               float corners[4]) const;

    float** GetValueRows() { return values.get(); }
    float** GetWeightRows() { return weights.get(); }
    int GetColumns() const { return columns; }
    int GetRows() const { return rows; }
    float GetX0() const { return x0; }
    float GetY0() const { return y0; }
    float GetCellWidth() const { return cellWidth; }
    float GetCellHeight() const { return cellHeight; }

    // The two halves of the cell search, for callers that look up many points on the same row
    // or column: the first node column j whose span [xa, xb] holds x (running float sums from
    // x0), and the same for rows; 1, or 0 when none does.
    int FindColumn(float x, int& j, float& xa, float& xb) const;
    int FindRow(float y, int& i, float& ya, float& yb) const;
    // Σ corner × weight over the cell (i, j) found by FindRow and FindColumn.
    float Interpolate(int i, int j, float xa, float xb, float ya, float yb, float x,
                      float y) const;

private:
    int FindCell(float x, float y, int& i, int& j, float& xa, float& xb, float& ya,
                 float& yb) const;
    void GetWeights(float x, float y, float xa, float xb, float ya, float yb, float& w00,
                    float& w01, float& w10, float& w11) const;

    float x0 = 0.0f;
    float y0 = 0.0f;
    int columns = 0;
    int rows = 0;
    float cellWidth = 0.0f;
    float cellHeight = 0.0f;
    std::unique_ptr<float*[]> values;
    std::unique_ptr<float*[]> weights;
    std::unique_ptr<float[]> valueData;
    std::unique_ptr<float[]> weightData;
};
