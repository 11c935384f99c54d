/*
 * Builds a table of floats over a coordinate rectangle and turns coordinates into cell indices and
 * fractions for reading it. Create must succeed before values are set or read; it stores the
 * origin and the scale factors that Sample uses for each lookup. GetNormal is built on Sample, so
 * it sees the interpolated surface and not the raw cells.
 */
#include "FFloatGrid.h"

#include <cmath>

#include "FAllocate.h"

namespace {

// The integer part of v held to [0, last]; NaN gives 0.
int CellIndex(float v, int last)
{
    // The range is settled before the cast, because converting a NaN or a float too large for int
    // is undefined.
    if (!(v > 0.0f)) return 0;
    if (v >= static_cast<float>(last)) return last;
    return static_cast<int>(v);
}

}  // namespace

void FFloatGrid::Free()
{
    values.reset();
    data.reset();
    columnCoordinates.reset();
    rowCoordinates.reset();
}

int FFloatGrid::Create(int newColumns, int newRows, float newX0, float newY0, float newXRange,
                       float newYRange)
{
    if (newColumns < 2 || newRows < 2 || newXRange == 0.0f || newYRange == 0.0f ||
        !std::isfinite(newXRange) || !std::isfinite(newYRange))
        return -4;
    Free();
    const size_t cells = static_cast<size_t>(newColumns) * static_cast<size_t>(newRows);
    data = NewTable<float>(cells);
    // These three tables can start uninitialised because the loops below fill every entry; the
    // values have no such loop.
    values = NewTableForOverwrite<float*>(static_cast<size_t>(newRows));
    columnCoordinates = NewTableForOverwrite<float>(static_cast<size_t>(newColumns));
    rowCoordinates = NewTableForOverwrite<float>(static_cast<size_t>(newRows));
    columns = newColumns;
    rows = newRows;
    x0 = newX0;
    y0 = newY0;
    xRange = newXRange;
    yRange = newYRange;
    xStep = xRange / static_cast<float>(columns - 1);
    yStep = yRange / static_cast<float>(rows - 1);
    // The inverse of the step, so Sample multiplies instead of dividing: 5 columns over a range of
    // 8 give step 2 and scale 0.5.
    xScale = static_cast<float>(columns - 1) / xRange;
    yScale = static_cast<float>(rows - 1) / yRange;
    // One failure drops all four tables, so a non-null values or data pointer means that the whole
    // grid exists; Sample and Scale test only one of them.
    if (!data || !values || !columnCoordinates || !rowCoordinates) {
        Free();
        return -2;
    }
    // Row pointers into the single block, so they are valid only as long as data is.
    for (int j = 0; j < rows; ++j) values[j] = data.get() + static_cast<size_t>(j) * columns;
    for (int i = 0; i < columns; ++i) columnCoordinates[i] = x0 + static_cast<float>(i) * xStep;
    for (int j = 0; j < rows; ++j) rowCoordinates[j] = y0 + static_cast<float>(j) * yStep;
    return 0;
}

float FFloatGrid::Sample(float x, float y) const
{
    if (!values) return 0.0f;
    const float fx = (x - x0) * xScale, fy = (y - y0) * yScale;
    // Only the index is clamped, not fx. With scale 0.5 and x0 = 0, x = 3 gives fx 1.5, cell 1 and
    // fraction 0.5; x = -1 gives cell 0 and fraction -0.5, which extrapolates.
    const int i = CellIndex(fx, columns - 1), j = CellIndex(fy, rows - 1);
    const int i1 = i + 1 < columns ? i + 1 : columns - 1;
    const int j1 = j + 1 < rows ? j + 1 : rows - 1;
    const float u = fx - static_cast<float>(i), v = fy - static_cast<float>(j);
    const float a = values[j][i] + (values[j][i1] - values[j][i]) * u;
    const float b = values[j1][i] + (values[j1][i1] - values[j1][i]) * u;
    return a + (b - a) * v;
}

void FFloatGrid::Scale(float k)
{
    if (!data) return;
    const size_t cells = static_cast<size_t>(columns) * static_cast<size_t>(rows);
    for (size_t n = 0; n < cells; ++n) data[n] *= k;
}

void FFloatGrid::GetNormal(float x, float y, float out[3]) const
{
    const float here = Sample(x, y);
    float cx = 0.0f, cy = 0.0f;
    int nx = 0, ny = 0;
    if (x + 1.0f <= xRange) {
        cx += Sample(x + 1.0f, y) - here;
        ++nx;
    }
    if (x - 1.0f >= 0.0f) {
        cx += here - Sample(x - 1.0f, y);
        ++nx;
    }
    if (y + 1.0f <= yRange) {
        cy += Sample(x, y + 1.0f) - here;
        ++ny;
    }
    if (y - 1.0f >= 0.0f) {
        cy += here - Sample(x, y - 1.0f);
        ++ny;
    }
    // cx and cy are sums of one or two differences, so the height part grows with their number.
    // Inside a plane rising 1 per unit in x, cx is 2 and g is 2, giving (-0.707, 0, 0.707).
    const float g = static_cast<float>(nx + ny) * 0.5f;
    if (g == 0.0f) {
        out[0] = 0.0f;
        out[1] = 0.0f;
        out[2] = 1.0f;
        return;
    }
    const float len = std::sqrt(cx * cx + cy * cy + g * g);
    out[0] = -cx / len;
    out[1] = -cy / len;
    out[2] = g / len;
}
