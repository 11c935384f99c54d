/*
 * Stores node values in one contiguous block with a table of row pointers over it, and finds a
 * point's surrounding cell by walking node edges outward from the origin. Create must succeed
 * before a lookup can find anything, and Free returns the grid to that empty state. GetBilinear
 * and Locate run the row search and then the column search, while Interpolate takes a cell the
 * caller has already found. Blend weights come from the point's position alone; the stored weight
 * rows play no part in these lookups.
 */
#include "FZValueGrid.h"

#include <cstdint>
#include <new>

FZValueGrid::FZValueGrid() = default;

FZValueGrid::~FZValueGrid() = default;

void FZValueGrid::Free()
{
    values.reset();
    weights.reset();
    valueData.reset();
    weightData.reset();
    x0 = y0 = 0.0f;
    columns = rows = 0;
    cellWidth = cellHeight = 0.0f;
}

int FZValueGrid::Create(float newX0, float newY0, int newColumns, int newRows, float newCellWidth,
                        float newCellHeight)
{
    if (newColumns <= 0 || newRows <= 0) return 0;
    // Widening first keeps the product from overflowing int: 65536 x 65536 is 2^32, which the
    // limit then rejects, while 16384 x 16384 is exactly 2^28 and passes.
    const int64_t count = static_cast<int64_t>(newColumns) * newRows;
    if (count > (static_cast<int64_t>(1) << 28)) return 0;

    // All four blocks are built in locals, and nothrow turns a failed allocation into null, so an
    // early return leaves the existing grid intact.
    std::unique_ptr<float*[]> v(new (std::nothrow) float*[newRows]);
    std::unique_ptr<float*[]> w(new (std::nothrow) float*[newRows]);
    std::unique_ptr<float[]> vd(new (std::nothrow) float[count]);
    std::unique_ptr<float[]> wd(new (std::nothrow) float[count]);
    if (!v || !w || !vd || !wd) return 0;
    // The values are the caller's to fill; zeros keep an unfilled grid harmless.
    for (int64_t k = 0; k < count; ++k) {
        vd[k] = 0.0f;
        wd[k] = 1.0f;
    }
    // Row i starts at element i x columns, so with 5 columns row 2 starts at element 10. Moving
    // the owners below does not move the blocks, so these pointers stay valid.
    for (int i = 0; i < newRows; ++i) {
        v[i] = vd.get() + static_cast<int64_t>(i) * newColumns;
        w[i] = wd.get() + static_cast<int64_t>(i) * newColumns;
    }
    // Frees the previous arrays, so row pointers fetched earlier through GetValueRows or
    // GetWeightRows dangle after a successful Create.
    values = std::move(v);
    weights = std::move(w);
    valueData = std::move(vd);
    weightData = std::move(wd);
    x0 = newX0;
    y0 = newY0;
    columns = newColumns;
    rows = newRows;
    cellWidth = newCellWidth;
    cellHeight = newCellHeight;
    return 1;
}

int FZValueGrid::FindRow(float y, int& ci, float& cya, float& cyb) const
{
    if (!values || y < y0) return 0;
    float ya = y0;
    // A cell needs node rows i and i + 1, so the last candidate is rows - 2 and a single-row grid
    // has no cells. Both edges are inclusive and the first match wins: with y0 = 0 and height 10,
    // y = 10 gives row 0, not row 1.
    for (int i = 0; i <= rows - 2; ++i) {
        const float yb = ya + cellHeight;
        if (ya <= y && y <= yb) {
            ci = i;
            cya = ya;
            cyb = yb;
            return 1;
        }
        // Reusing the same sum as the next lower edge leaves no rounding gap between neighbouring
        // cells.
        ya = yb;
    }
    return 0;
}

int FZValueGrid::FindColumn(float x, int& cj, float& cxa, float& cxb) const
{
    if (!values || x < x0) return 0;
    float xa = x0;
    for (int j = 0; j <= columns - 2; ++j) {
        const float xb = xa + cellWidth;
        if (xa <= x && x <= xb) {
            cj = j;
            cxa = xa;
            cxb = xb;
            return 1;
        }
        xa = xb;
    }
    return 0;
}

// The column search does not depend on the row, so a row whose columns hold no match is followed
// by rows that hold none either: the first matching row and the first matching column are the
// cell, or there is none.
int FZValueGrid::FindCell(float x, float y, int& i, int& j, float& xa, float& xb, float& ya,
                          float& yb) const
{
    if (y < y0 || x < x0) return 0;
    // A row hit writes i, ya and yb even if the column search then fails; GetBilinear and Locate
    // pass locals, so their own outputs stay untouched.
    if (!FindRow(y, i, ya, yb)) return 0;
    return FindColumn(x, j, xa, xb);
}

void FZValueGrid::GetWeights(float x, float y, float xa, float xb, float ya, float yb,
                             float& w00, float& w01, float& w10, float& w11) const
{
    // A cell of zero extent would divide by zero; its first node then takes the whole weight.
    const float spanX = (xb - x) + (x - xa);
    const float spanY = (yb - y) + (y - ya);
    float ax = 1.0f, bx = 0.0f, ay = 1.0f, by = 0.0f;
    if (spanX != 0.0f) {
        const float fx = static_cast<float>(1.0 / spanX);
        ax = fx * (xb - x);
        bx = fx * (x - xa);
    }
    if (spanY != 0.0f) {
        const float fy = static_cast<float>(1.0 / spanY);
        ay = fy * (yb - y);
        by = fy * (y - ya);
    }
    // For a 10 x 10 cell at the origin and the point (2.5, 5), ax = 0.75, bx = 0.25 and ay = by =
    // 0.5, giving 0.375, 0.125, 0.375, 0.125.
    w00 = ay * ax;
    w01 = ay * bx;
    w10 = by * ax;
    w11 = by * bx;
}

// Indices are not checked: i must be at most rows - 2 and j at most columns - 2, as the two
// searches guarantee.
float FZValueGrid::Interpolate(int i, int j, float xa, float xb, float ya, float yb, float x,
                               float y) const
{
    float w00, w01, w10, w11;
    GetWeights(x, y, xa, xb, ya, yb, w00, w01, w10, w11);
    return values[i][j] * w00 + values[i][j + 1] * w01 + values[i + 1][j] * w10 +
           values[i + 1][j + 1] * w11;
}

int FZValueGrid::GetBilinear(float x, float y, float corners[4], float& w00, float& w01,
                             float& w10, float& w11) const
{
    int i = 0, j = 0;
    float xa = 0.0f, xb = 0.0f, ya = 0.0f, yb = 0.0f;
    if (!FindCell(x, y, i, j, xa, xb, ya, yb)) return 0;
    corners[0] = values[i][j];
    corners[1] = values[i][j + 1];
    corners[2] = values[i + 1][j];
    corners[3] = values[i + 1][j + 1];
    GetWeights(x, y, xa, xb, ya, yb, w00, w01, w10, w11);
    return 1;
}

int FZValueGrid::Locate(float x, float y, int column[2], int row[2], float xs[2], float ys[2],
                        float corners[4]) const
{
    int i = 0, j = 0;
    float xa = 0.0f, xb = 0.0f, ya = 0.0f, yb = 0.0f;
    if (!FindCell(x, y, i, j, xa, xb, ya, yb)) return 0;
    column[0] = j;
    column[1] = j + 1;
    row[0] = i;
    row[1] = i + 1;
    xs[0] = xa;
    xs[1] = xb;
    ys[0] = ya;
    ys[1] = yb;
    corners[0] = values[i][j];
    corners[1] = values[i][j + 1];
    corners[2] = values[i + 1][j];
    corners[3] = values[i + 1][j + 1];
    return 1;
}
