/*
 * Turns a shape code or a list of points into a closed outline and keeps the height of its upper
 * side in a table. The base points hold the outline unturned, the working points its turned or
 * stretched copy, and the table is rebuilt whenever the working points move. BuildShape hands its
 * points to SetPoints, which sizes the arrays; Rotate, FitWidth and NormalizeRadius then work on
 * these, and HeightAt only reads the table. A new turn starts from the base points again, so
 * FitWidth belongs after Rotate.
 */
#include "FZFrameSection.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <stdexcept>

#include "FMatrix2D.h"
#include "FMetaballField.h"
#include "FZFrameSampling.h"
#include "WorkMemory.h"

using framegen::kHalfPi;
using framegen::kPi;
using framegen::TruncInt;

namespace {

float Radians(float degrees) { return degrees * kPi / 180.0f; }

// The height functions of the sampled codes; 0 for the codes without one.
float SampledHeight(int code, float x)
{
    switch (code) {
    // Half a circle of radius 0.5 flattened by 0.6: 0 at both ends and 0.3 at x = 0.5. The max
    // keeps an x slightly past an end from giving sqrt a negative value, which would yield NaN.
    case 4: {
        const float d = 0.5f - x;
        return 0.6f * std::sqrt(std::max(0.0f, 0.25f - d * d));
    }
    // The right half is folded onto the left, which makes two half circles of radius 0.25 with
    // tops of 0.25 at x = 0.25 and 0.75.
    case 5: {
        const float xp = x > 0.5f ? x - 0.5f : x;
        const float d = 0.25f - xp;
        return std::sqrt(std::max(0.0f, 0.0625f - d * d));
    }
    case 8:
        return 0.2f * (1.0f + std::sin(2.0f * kPi * x - kHalfPi));
    default:
        return 0.0f;
    }
}

// Bytes that a section of count points and a table of cells takes, with the build's scratch.
uint64_t SectionBytes(int64_t count, int64_t cells)
{
    // Six floats a point: x and y of the base points, of the working points and of BuildShape's
    // scratch.
    const uint64_t points = static_cast<uint64_t>(std::max<int64_t>(count, 0));
    const uint64_t segs = points > 0 ? points - 1 : 0;
    return points * (6 * sizeof(float)) + segs * sizeof(FSegment2D) +
           static_cast<uint64_t>(std::max<int64_t>(cells, 0)) * sizeof(float);
}

}  // namespace

FZFrameSection::FZFrameSection() = default;

FZFrameSection::FZFrameSection(const FZFrameSection& source)
{
    // CopyFrom does not take the shape, so it is set here and stays even when the copy fails.
    shape = source.shape;
    if (!CopyFrom(source)) Clear();
}

FZFrameSection::~FZFrameSection() = default;

FZFrameSection& FZFrameSection::operator=(const FZFrameSection& source)
{
    // Clear would empty the source as well on a self-assignment. For any other source it frees the
    // old arrays before the new ones are allocated.
    if (this == &source) return *this;
    Clear();
    shape = source.shape;
    if (!CopyFrom(source)) Clear();
    return *this;
}

bool FZFrameSection::CopyFrom(const FZFrameSection& source)
{
    // A throw midway leaves some arrays copied and the counts untouched, so the caller must Clear
    // after false.
    try {
        baseX = source.baseX;
        baseY = source.baseY;
        workX = source.workX;
        workY = source.workY;
        table = source.table;
        segments = source.segments;
    } catch (const std::bad_alloc&) {
        return false;
    } catch (const std::length_error&) {
        return false;
    }
    pointCount = source.pointCount;
    tableSize = source.tableSize;
    cachedRotation = -360.0f;
    return true;
}

void FZFrameSection::Clear()
{
    // swap with empties so that the memory is handed back, not only the sizes reset
    std::vector<float>().swap(baseX);
    std::vector<float>().swap(baseY);
    std::vector<float>().swap(workX);
    std::vector<float>().swap(workY);
    std::vector<float>().swap(table);
    std::vector<FSegment2D>().swap(segments);
    pointCount = 0;
    tableSize = 0;
    cachedRotation = -360.0f;
}

int64_t FZFrameSection::PointCountFor(int shapeCode, int resolution)
{
    // Each count is odd, 2c + 1: points 0..c form the upper side and the other c mirror it.
    // BuildShape fills the points by the same formulas, so the two must change together. Code 3 at
    // resolution 100 gives trunc(157.09) = 157, hence 317 points and c = 158.
    const int64_t res = resolution;
    switch (shapeCode) {
    case 0:
    case 7:
        return 7;
    case 1:
    case 2:
    case 6:
        return 5;
    case 3:
    case 9:
    case 11:
        return 3 + 2 * static_cast<int64_t>(TruncInt(static_cast<float>(resolution) * kHalfPi));
    case 10:
        return 15 + 4 * static_cast<int64_t>(
                            TruncInt(static_cast<float>(resolution) * kPi / 8.0f));
    default:
        return 2 * res + 3;
    }
}

int FZFrameSection::BuildShape(int resolution)
{
    if (resolution < 1) return 0;
    const int64_t count = PointCountFor(shape, resolution);
    // Tested in 64 bits before the count is narrowed to int and before anything is allocated.
    if (count > 2147483647 || !FitsWorkMemory(SectionBytes(count, resolution))) {
        Clear();
        return -2;
    }
    const int b = static_cast<int>(count);
    const int c = b / 2;
    std::vector<float> x, y;
    try {
        x.assign(static_cast<size_t>(b), 0.0f);
        y.assign(static_cast<size_t>(b), 0.0f);
    } catch (const std::bad_alloc&) {
        Clear();
        return -2;
    }

    auto put = [&](int i, float px, float py) {
        x[static_cast<size_t>(i)] = px;
        y[static_cast<size_t>(i)] = py;
    };
    const float f = 180.0f / static_cast<float>(c);
    switch (shape) {
    case 0:
        put(0, 0, 0), put(1, 0, 0), put(2, 1, 0), put(3, 1, 0);
        break;
    case 1:
        put(0, 0, 0), put(1, 1, 0.5f), put(2, 1, 0);
        break;
    case 2:
        put(0, 0, 0), put(1, 0, 0.5f), put(2, 1, 0);
        break;
    case 6:
        put(0, 0, 0), put(1, 0.5f, 0.5f), put(2, 1, 0);
        break;
    case 7:
        put(0, 0, 0), put(1, 0.25f, 0.433f), put(2, 0.75f, 0.433f), put(3, 1, 0);
        break;
    case 3:
    case 9:
    case 11:
        for (int i = 0; i <= c; ++i) {
            const float fi = static_cast<float>(i) * f;
            // The angle falls from 180 to 0 degrees, so the points run from left to right. The
            // radius ripples between 0.5 and 0.55 for code 9; for code 11 it grows from 0.5 at the
            // top to 1.2 at the sides, so x spans -0.7 to 1.7 until FitWidth or NormalizeRadius
            // brings it in.
            const float t = Radians(180.0f - fi);
            float r = 0.5f;
            if (shape == 9)
                r = 0.5f + 0.025f * (1.0f - std::cos(Radians(180.0f + 12.0f * fi)));
            else if (shape == 11)
                r = 0.5f + 0.35f * (1.0f - std::cos(Radians(180.0f + 2.0f * fi)));
            put(i, 0.5f + r * std::cos(t), r * std::sin(t));
        }
        if (shape == 11) {
            float top = 0.0f;
            for (int i = 0; i <= c; ++i) top = std::max(top, y[static_cast<size_t>(i)]);
            if (top > 0.0f) {
                // Only the heights are scaled, to a top of 0.8; x keeps its span.
                const float k = 0.8f / top;
                for (int i = 0; i <= c; ++i) y[static_cast<size_t>(i)] *= k;
            }
        }
        break;
    case 10: {
        // Solves c = 2m + 3: two end points and two arcs of m + 1 points fill 0..c. At resolution
        // 100 the count is 171, c = 85 and m = 41.
        const int m = (c - 3) / 2;
        const float s = 90.0f / static_cast<float>(m);
        int i = 0;
        put(i++, 0, 0);
        for (int k = 0; k <= m; ++k) {
            const float t = Radians(180.0f - static_cast<float>(k) * s);
            put(i++, 0.25f + 0.25f * std::cos(t), 0.25f + 0.25f * std::sin(t));
        }
        // The first arc ends at (0.25, 0.5) and this one starts at (0.75, 0.5), so the segment
        // joining them is the flat top.
        for (int k = 0; k <= m; ++k) {
            const float t = Radians(90.0f - static_cast<float>(k) * s);
            put(i++, 0.75f + 0.25f * std::cos(t), 0.25f + 0.25f * std::sin(t));
        }
        put(i, 1, 0);
        break;
    }
    default: {
        // Sampled codes: the step is added up in single precision, as the positions drift.
        put(0, 0, 0);
        const float step = 1.0f / static_cast<float>(resolution);
        float px = 0.0f;
        // Resolution 4 puts points 1..4 at x = 0, 0.25, 0.5 and 0.75; the closing point at x = 1
        // is set after the loop.
        for (int i = 1; i <= resolution; ++i) {
            put(i, px, SampledHeight(shape, px));
            px += step;
        }
        put(resolution + 1, 1, 0);
        break;
    }
    }
    // Walks back along the underside, ending on the first point's mirror image; with 7 points,
    // point 4 mirrors point 2 and point 6 mirrors point 0. A turn can bring this side to the top.
    for (int i = c + 1; i < b; ++i) put(i, x[static_cast<size_t>(b - 1 - i)],
                                        -y[static_cast<size_t>(b - 1 - i)]);
    return SetPoints(resolution, b, x.data(), y.data());
}

int FZFrameSection::SetPoints(int newTableSize, int count, const float x[], const float y[])
{
    if (newTableSize <= 0 || count <= 0) return 0;
    if (!FitsWorkMemory(SectionBytes(count, newTableSize))) {
        Clear();
        return -2;
    }
    // Frees the arrays before x and y are read, so these must not point into this section's own
    // points.
    Clear();
    try {
        baseX.assign(x, x + count);
        baseY.assign(y, y + count);
        workX = baseX;
        workY = baseY;
        table.assign(static_cast<size_t>(newTableSize), kEmpty);
        segments.resize(static_cast<size_t>(count - 1));
    } catch (const std::bad_alloc&) {
        Clear();
        return -2;
    } catch (const std::length_error&) {
        Clear();
        return -2;
    }
    pointCount = count;
    tableSize = newTableSize;
    BuildTable();
    cachedRotation = -360.0f;
    return 0;
}

void FZFrameSection::BuildTable()
{
    if (tableSize <= 0 || table.empty()) return;
    const int n = tableSize;
    const float fn = static_cast<float>(n);
    std::fill(table.begin(), table.end(), kEmpty);
    for (int i = 0; i + 1 < pointCount; ++i) {
        FSegment2D& s = segments[static_cast<size_t>(i)];
        s.Set(workX[static_cast<size_t>(i)], workY[static_cast<size_t>(i)],
              workX[static_cast<size_t>(i) + 1], workY[static_cast<size_t>(i) + 1]);
        // The fill below counts up from the cell of x0 to the cell of x1, so the ends must be in x
        // order.
        s.OrderByX();
        // A point turned by a rotation that is no number has no place on the band.
        if (!std::isfinite(s.x0) || !std::isfinite(s.x1) || !std::isfinite(s.y0) ||
            !std::isfinite(s.y1))
            continue;
        // Ends outside 0..1 are held at the first or last cell, so a segment wholly beyond an edge
        // still counts there.
        const int j = std::clamp(TruncInt(fn * s.x0), 0, n - 1);
        const int e = std::clamp(TruncInt(fn * s.x1), 0, n - 1);
        // A steep or short segment within one cell adds its mean height; dividing by e - j would
        // be a division by zero.
        if (j == e) {
            float& cell = table[static_cast<size_t>(j)];
            cell = std::max(cell, (s.y0 + s.y1) / 2.0f);
            continue;
        }
        const float dy = s.y1 - s.y0;
        const float span = static_cast<float>(e - j);
        // Heights go evenly from cell to cell: with 10 cells, (0.2, 0) to (0.5, 0.3) gives cells
        // 2..5 the heights 0, 0.1, 0.2 and 0.3. The max lets the highest segment win, whatever the
        // order.
        for (int k = j; k <= e; ++k) {
            float& cell = table[static_cast<size_t>(k)];
            cell = std::max(cell, s.y0 + static_cast<float>(k - j) * dy / span);
        }
    }
}

bool FZFrameSection::HeightAt(float x, float& h) const
{
    h = 0.0f;
    // Written as a negation so that a NaN is turned away too.
    if (!(x >= 0.0f && x <= 1.0f) || table.empty()) return false;
    // x = 1 would index one past the end, so it shares the last cell.
    const int k = std::min(TruncInt(static_cast<float>(tableSize) * x), tableSize - 1);
    const float v = table[static_cast<size_t>(k)];
    if (v == kEmpty) return false;
    h = v;
    return true;
}

void FZFrameSection::Rotate(float degrees)
{
    // FitWidth leaves the cached angle as it is, so repeating an angle keeps the stretched points,
    // while another angle drops the stretch.
    if (degrees == cachedRotation) return;
    FMatrix2D m;
    m.Translate(-0.5f, 0.0f);
    m.Rotate(degrees);
    m.Translate(0.5f, 0.0f);
    for (int i = 0; i < pointCount; ++i) {
        const size_t k = static_cast<size_t>(i);
        // Copied outright, so an unturned outline picks up no rounding from the matrix.
        if (degrees == 0.0f) {
            workX[k] = baseX[k];
            workY[k] = baseY[k];
        } else {
            m.Transform(baseX[k], baseY[k], &workX[k], &workY[k]);
        }
    }
    BuildTable();
    cachedRotation = degrees;
}

void FZFrameSection::FitWidth()
{
    if (pointCount <= 0) return;
    float lo = 1000.0f, hi = -1000.0f;
    for (int i = 0; i < pointCount; ++i) {
        lo = std::min(lo, workX[static_cast<size_t>(i)]);
        hi = std::max(hi, workX[static_cast<size_t>(i)]);
    }
    // Points all at one x, such as a flat outline turned upright, have no width to divide by.
    if (!(hi > lo)) return;
    const float span = hi - lo;
    for (int i = 0; i < pointCount; ++i) {
        float& x = workX[static_cast<size_t>(i)];
        x = (x - lo) / span;
    }
    BuildTable();
}

// Works on the base points, so later turns keep the scale, but any turn or stretch made before is
// lost. Code 9 reaches 0.55 from the centre, so it shrinks by 0.5 / 0.55, about 0.909.
void FZFrameSection::NormalizeRadius()
{
    if (pointCount <= 0) return;
    float d = 0.0f;
    for (int i = 0; i < pointCount; ++i) {
        const float dx = baseX[static_cast<size_t>(i)] - 0.5f, dy = baseY[static_cast<size_t>(i)];
        d = std::max(d, std::sqrt(dx * dx + dy * dy));
    }
    // An outline collapsed onto the centre has no radius to scale to.
    if (!(d > 0.0f) || !std::isfinite(d)) return;
    const float k = 0.5f / d;
    for (int i = 0; i < pointCount; ++i) {
        const size_t j = static_cast<size_t>(i);
        baseX[j] = 0.5f + (baseX[j] - 0.5f) * k;
        baseY[j] = baseY[j] * k;
        workX[j] = baseX[j];
        workY[j] = baseY[j];
    }
    BuildTable();
    cachedRotation = -360.0f;
}

// Reads the shape code and not the table, so SetShape shows here at once and turns or stretches
// have no effect.
bool FZFrameSection::ShapeHeight(float x, float& h) const
{
    h = 0.0f;
    if (!(x >= 0.0f && x <= 1.0f)) return false;
    h = SampledHeight(shape, x);
    return true;
}
