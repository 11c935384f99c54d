// FZTileShape: one cell of a tile pattern (square or brick, circle, triangle, hexagon) as a mask
// of small square mask cells, each holding -1 for a joint or the number 0, 1 or 2 of the tile part
// it belongs to, so that the tile colouring classifies a sub-sample with one lookup. Triangle and
// hexagon cells hold parts of several tiles; the colouring mirrors every other cell so that the
// parts of neighbouring cells join into whole tiles. Owns its mask; Build replaces it.
#pragma once

#include <cstdint>
#include <memory>

class FZTileShape {
public:
    enum Shape { kSquare = 0, kCircle = 1, kTriangle = 2, kHexagon = 3 };

    FZTileShape() = default;
    ~FZTileShape() = default;
    FZTileShape(const FZTileShape&) = delete;
    FZTileShape& operator=(const FZTileShape&) = delete;

    // Frees the mask.
    void Free();

    void SetShape(int value) { shape = value; }
    void SetBlockSize(float w, float h)
    {
        width = w;
        height = h;
    }
    void SetJointWidth(float value) { joint = value; }
    // rounded 1 rounds the corner cuts, 0 cuts them straight, anything else keeps the corners
    // whole; chamfer (the size of the cut) is held to [0, 1].
    void SetCorner(int rounded, float chamfer);
    // n mask cells per pixel in each direction over the cell size set before.
    void SetResolution(int n);
    void SetGridSize(int columns, int rows);
    // Every mask cell becomes a joint.
    void ClearCells();

    // Builds the mask. 0; -4 for a cell side that is not positive or a mask without a row or
    // column (the old mask is kept); -2 when the mask does not fit the work budget or memory runs
    // out (there is then no mask); kWorkBoundCode when the work count stops it, each band of rows
    // counted before it is built (there is then no mask).
    int Build();
    // The mask cell nearest (x, y) of the cell, clamped to the mask; -1 without a mask.
    int CellAt(float x, float y) const;

    int GetColumns() const { return columns; }
    int GetRows() const { return rows; }

    // The block height that makes triangles equilateral, tan 60° x w (the joint plays no part).
    static float GetTriangleHeight(float w, float joint);
    // The cell height that makes hexagons regular for cell width w and the joint.
    static float GetHexagonHeight(float w, float joint);

private:
    // Each marks the tile parts of mask rows first .. last, cleared to joints before.
    void MarkSquare(int first, int last);
    void MarkCircle(int first, int last);
    void MarkTriangle(int first, int last);
    void MarkHexagon(int first, int last);
    // The centre of mask cell (column c, row r) in cell coordinates.
    float CentreX(int c) const;
    float CentreY(int r) const;
    int8_t& At(int c, int r) { return mask[static_cast<size_t>(r) * columns + c]; }

    int shape = kSquare;
    float width = 10.0f;
    float height = 10.0f;
    float joint = 0.0f;
    int rounded = 0;
    float chamfer = 0.0f;
    int columns = 10;
    int rows = 10;
    // rows x columns cells, row by row; a byte each (-1..2) keeps the finest masks affordable.
    std::unique_ptr<int8_t[]> mask;
    float xScale = 0.0f;  // columns / width
    float yScale = 0.0f;  // rows / height
};
