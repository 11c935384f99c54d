/*
 * Rasterises a tile shape into a mask of bytes: -1 for joint, otherwise the number of the tile
 * part holding the cell's centre. The sizes, corner and resolution are set first; Build then
 * allocates the mask and has the shape's Mark method fill it in bands of rows. Each Mark call
 * derives its geometry anew from the same fields, so separately built bands fit together. CellAt
 * looks points up with scales that Build stores last, so a change of size calls for a new Build
 * before the next lookup or ClearCells.
 */
#include "FZTileShape.h"

#include <climits>
#include <cmath>
#include <cstring>

#include "CountedRows.h"
#include "FAllocate.h"
#include "FEllipse.h"
#include "FRect.h"
#include "WorkBudget.h"

namespace {

// Differs from the exact pi / 3 (1.0471976) in the fifth decimal. The height functions and
// MarkHexagon use the same constant, so their proportions agree; changing it in one place only
// would break that.
constexpr double k60 = 1.0472530126571655;  // the engine's pi / 3
constexpr double k30 = 0.5236265063285828;  // the engine's pi / 6

float F(double v) { return static_cast<float>(v); }

// What a cell of the mask takes cleared and classified, in nanoseconds of one processor (measured
// with bench/ExtremeRequestBench).
constexpr double kMaskCellNs = 2.5;

// A corner cut: the line whose left side keeps the tile, and the circle a rounded cut follows.
struct Corner {
    FSegment2D line;
    FEllipse circle;

    void Set(float px, float py, float dx, float dy, float cx, float cy, float radius)
    {
        line.SetFromDelta(px, py, dx, dy);
        circle.SetCircle(cx, cy, radius);
    }
    bool Cuts(float x, float y, int rounded) const
    {
        // Points on the left are kept at once. Past the line, a rounded cut also needs the
        // circle's Classify to give 0 or less, so it never removes more than the straight cut.
        if (line.GetSide(x, y) > 0.0f) return false;
        return rounded == 0 || circle.Classify(x, y) <= 0.0f;
    }
};

// (int)(v + 0.5) held to the int range; NaN and negatives give 0 or less.
int RoundedCount(double v)
{
    // Both limits are tested before the cast, which would be undefined for NaN or values outside
    // int. Within them, 3.5 gives 4 and -0.4 gives 0.
    if (!(v > -1e9)) return 0;
    if (v + 0.5 >= static_cast<double>(INT_MAX)) return INT_MAX;
    return static_cast<int>(v + 0.5);
}

// (int)(v + 0.5) of a lookup, clamped to [0, last] before the conversion.
int MaskIndex(float v, int last)
{
    const float p = v + 0.5f;
    // Negative positions, NaN and anything below 1 all go to index 0.
    if (!(p >= 1.0f)) return 0;
    if (p >= static_cast<float>(last)) return last;
    const int i = static_cast<int>(p);
    return i < last ? i : last;
}

}  // namespace

void FZTileShape::Free() { mask.reset(); }

void FZTileShape::SetCorner(int roundedFlag, float chamferSize)
{
    rounded = roundedFlag;
    // Held to 0..1, with NaN becoming 0. Zero means uncut corners.
    chamfer = chamferSize > 0.0f ? (chamferSize < 1.0f ? chamferSize : 1.0f) : 0.0f;
}

void FZTileShape::SetResolution(int n)
{
    // n is the number of cells per unit of length, so cells come out about square: n = 10 and a
    // width of 2.5 give 25 columns. A product below 0.5 gives 0, which Build refuses.
    columns = RoundedCount(static_cast<double>(n) * width);
    rows = RoundedCount(static_cast<double>(n) * height);
}

void FZTileShape::SetGridSize(int newColumns, int newRows)
{
    columns = newColumns;
    rows = newRows;
}

void FZTileShape::ClearCells()
{
    // A byte of 0xff reads back as -1 in an int8_t, the value for joint.
    if (mask) std::memset(mask.get(), 0xff, static_cast<size_t>(columns) * rows);
}

float FZTileShape::CentreX(int c) const
{
    const float side = width / static_cast<float>(columns);
    // Cell centres lie half a step in from the edge: for width 2 and 4 columns, column 1 is
    // centred at 0.75.
    return F((static_cast<double>(c) + 0.5) * side);
}

float FZTileShape::CentreY(int r) const
{
    const float side = height / static_cast<float>(rows);
    return F((static_cast<double>(r) + 0.5) * side);
}

int FZTileShape::Build()
{
    if (!(width > 0.0f) || !(height > 0.0f) || !std::isfinite(width) || !std::isfinite(height) ||
        columns < 1 || rows < 1)
        return -4;
    // The old mask survives a refusal with -4 but none of the later failures.
    Free();
    const uint64_t bytes = GridBytes(columns, rows, 1);
    if (!FitsWorkBudget(bytes)) return -2;
    mask = NewTableForOverwrite<int8_t>(static_cast<size_t>(bytes));
    if (!mask) return -2;
    // A fine mask of large tiles is as large as a part: it is built a counted band of rows at a
    // time, so that the program has its turns.
    const bool built = ForCountedRows(0, rows - 1, columns, kMaskCellNs, [&](int first, int last) {
        // Each band starts as all joint because the Mark methods write only the cells that belong
        // to a tile.
        std::memset(mask.get() + static_cast<size_t>(first) * columns, 0xff,
                    static_cast<size_t>(last - first + 1) * columns);
        switch (shape) {
            case kSquare:
                MarkSquare(first, last);
                break;
            case kCircle:
                MarkCircle(first, last);
                break;
            case kTriangle:
                MarkTriangle(first, last);
                break;
            case kHexagon:
                MarkHexagon(first, last);
                break;
            default:
                break;  // all joint
        }
    });
    // A partly filled mask is dropped, so CellAt answers -1 throughout instead of showing half a
    // shape.
    if (!built) {
        Free();
        return kWorkBoundCode;
    }
    xScale = static_cast<float>(columns) / width;
    yScale = static_cast<float>(rows) / height;
    return 0;
}

int FZTileShape::CellAt(float x, float y) const
{
    if (!mask) return -1;
    // Points outside the tile are clamped to its border cells, not wrapped round.
    const int r = MaskIndex(y * yScale, rows - 1);
    const int c = MaskIndex(x * xScale, columns - 1);
    return mask[static_cast<size_t>(r) * columns + c];
}

void FZTileShape::MarkSquare(int first, int last)
{
    const float w = width, h = height, J = joint, hj = J / 2.0f;
    Corner corners[4];
    // A rounded flag other than 0 or 1 leaves the corners whole, whatever the chamfer.
    const bool cut = chamfer > 0.0f && (rounded == 0 || rounded == 1);
    if (cut) {
        const float side = (w - J) < (h - J) ? (w - J) : (h - J);
        // c is the length taken off each edge; at chamfer 1 the cuts meet in the middle of the
        // shorter side. For a 10 x 10 tile with joint 2 and chamfer 0.5, side is 8 and c is 2: the
        // first line passes through (2, 2), and its circle of radius 2 around (3, 3) touches both
        // edges.
        const float c = side * 0.5f * chamfer, half = c / 2.0f;
        corners[0].Set(hj + half, hj + half, 1.0f, -1.0f, hj + c, hj + c, c);
        corners[1].Set(w - hj - half, hj + half, 1.0f, 1.0f, w - hj - c, hj + c, c);
        corners[2].Set(hj + half, h - hj - half, -1.0f, -1.0f, hj + c, h - hj - c, c);
        corners[3].Set(w - hj - half, h - hj - half, -1.0f, 1.0f, w - hj - c, h - hj - c, c);
    }
    for (int r = first; r <= last; ++r) {
        const float y = CentreY(r);
        // Half the joint lies along each edge, and a centre exactly on the boundary counts as
        // joint.
        if (!(hj < y && y < h - hj)) continue;
        for (int col = 0; col < columns; ++col) {
            const float x = CentreX(col);
            if (!(hj < x && x < w - hj)) continue;
            bool inside = true;
            if (cut)
                for (const Corner& k : corners)
                    if (k.Cuts(x, y, rounded)) {
                        inside = false;
                        break;
                    }
            if (inside) At(col, r) = 0;
        }
    }
}

void FZTileShape::MarkCircle(int first, int last)
{
    const float w = width, h = height, J = joint, hj = J / 2.0f;
    const float rx = (w - J) / 2.0f, ry = (h - J) / 2.0f;
    // ry divides below, so 0 is refused. A negative ry needs no test, since no row then passes the
    // range check.
    if (!(rx > 0.0f) || ry == 0.0f) return;
    // Stretches y so that the ellipse can be tested as a circle of radius rx: with rx = 4 and ry =
    // 2, an offset of 1 in y counts as 2.
    const float squeeze = rx / ry;
    for (int r = first; r <= last; ++r) {
        const float y = CentreY(r);
        if (!(hj < y && y < h - hj)) continue;
        const float dy = (y - h / 2.0f) * squeeze;
        for (int col = 0; col < columns; ++col) {
            const float x = CentreX(col);
            if (!(hj < x && x < w - hj)) continue;
            const float dx = x - w / 2.0f;
            if (dx * dx + dy * dy <= rx * rx) At(col, r) = 0;
        }
    }
}

void FZTileShape::MarkTriangle(int first, int last)
{
    const float w = width, h = height, J = joint, hj = J / 2.0f;
    const float t = h / w;
    const float a = F(std::atan(static_cast<double>(t)));
    // The joint runs along the diagonal from (0, 0) to (w, h). d is half its width measured along
    // x and u the same along y: w = 3, h = 4 and J = 1.6 give d = 1 and u = 1.33.
    const float d = F(static_cast<double>(J) / std::sin(static_cast<double>(a)) * 0.5);
    const float u = t * d;
    const float H = h - u - hj;
    const float D = H / t;
    // A joint wide enough to swallow the triangles leaves the band all joint.
    if (!(D > 0.0f) || !(H > 0.0f)) return;
    const float wh = F(1.0 / static_cast<double>(t));

    Corner corners[4];
    const bool cut = chamfer > 0.0f && (rounded == 0 || rounded == 1);
    if (cut) {
        const double ad = a;
        // Limits the cut so that at chamfer 1 the one reaching further ends halfway along the
        // sloping edge. Below about 60 degrees that is the cut at the base, above it the one at
        // the tip.
        const float reference =
            ad < 1.047253 ? F(std::sqrt(static_cast<double>(D * D + H * H)) * std::sin(ad / 2.0))
                          : D;
        const float c = chamfer * reference;
        const double hc = static_cast<double>(c) / 2.0;
        const float p = F(std::tan(ad) * hc);
        const float q = F(hc / std::sin(ad));
        const float r = F(static_cast<double>(q) / std::cos(ad));
        const float p2 = F(std::cos(ad / 2.0) * hc);
        const float q2 = F(static_cast<double>(p2) / std::tan(ad / 2.0));
        const float r2 = F(hc / std::cos(ad / 2.0));
        const float s2 = F(static_cast<double>(r2) / std::tan(ad / 2.0));
        corners[0].Set(0.0f, u + p, 1.0f, 0.0f, 0.0f, u + r, q);
        corners[1].Set(D - q2, h - hj - p2, -p2, q2, D - s2, h - hj - r2, r2);
        // Corners 2 and 3 are corners 0 and 1 given half a turn about the tile's centre, with
        // their directions negated so that the kept side stays on the left.
        corners[2].Set(w, h - u - p, -1.0f, 0.0f, w, h - u - r, q);
        corners[3].Set(w - D + q2, hj + p2, p2, -q2, w - D + s2, hj + r2, r2);
    }
    for (int r = first; r <= last; ++r) {
        const float y = CentreY(r);
        for (int col = 0; col < columns; ++col) {
            const float x = CentreX(col);
            int part = -1;
            if (x < y * wh - d && y > u && y < h - hj)
                part = 0;
            else if (x > y * wh + d && y > hj && y < h - u)
                part = 1;
            if (part < 0) continue;
            if (cut) {
                // Part 0 owns corners 0 and 1, part 1 owns corners 2 and 3.
                const Corner* k = corners + 2 * part;
                if (k[0].Cuts(x, y, rounded) || k[1].Cuts(x, y, rounded)) continue;
            }
            At(col, r) = static_cast<int8_t>(part);
        }
    }
}

void FZTileShape::MarkHexagon(int first, int last)
{
    const float w = width, h = height, J = joint, hj = J / 2.0f;
    const double tan60 = std::tan(k60), sin60 = std::sin(k60);
    const float k = F(1.0 / tan60);
    // The run along x of a slanted edge over half the inner height.
    const float a = F(static_cast<double>(h - J) / (2.0 * tan60));
    // Solved so that the gap between part 0 and its right-hand neighbours is J / sin60 along x,
    // which is J measured at right angles to the slanted edge.
    const float b = F((static_cast<double>(w) - a - J / sin60 + J / (2.0 * tan60)) / 2.0);
    if (!(h - J > 0.0f) || !(b > 0.0f)) return;
    const float half = h / 2.0f;

    Corner corners[7];
    const bool cut = chamfer > 0.0f && (rounded == 0 || rounded == 1);
    if (cut) {
        const float E = (h - J) / 2.0f;
        const float e = F(static_cast<double>(E) / sin60);
        // The most a cut may take from each edge: half the slanted edge, or b if that is shorter,
        // so neighbouring cuts do not overlap. The 2 cos(30) below turns this into the length of
        // the cut itself.
        const float m = e > 2.0f * b ? b : e / 2.0f;
        const float c = F(2.0 * m * std::cos(k30) * chamfer);
        const double hc = static_cast<double>(c) / 2.0;
        const float p = F(hc / tan60);
        const float q = F(hc / std::cos(k60));
        const float r = F(static_cast<double>(q) / sin60);
        const float g = F(std::tan(k30) * hc);
        const float gx = F(std::cos(k60) * g), gy = F(sin60 * g);
        const float v = F(hc / std::sin(k30));
        const float o = F(static_cast<double>(v) / std::cos(k30));
        const float ox = F(std::cos(k60) * o), oy = F(sin60 * o);
        const float ba = b + a, wba = w - (b + a), wb = w - b;
        corners[0].Set(ba - p, half, 0.0f, 1.0f, ba - r, half, q);
        corners[1].Set(b - gx, hj + gy, gy, gx, b - ox, hj + oy, v);
        corners[2].Set(b - gx, h - hj - gy, -gy, gx, b - ox, h - hj - oy, v);
        corners[3].Set(wba + p, 0.0f, 0.0f, -1.0f, wba + r, 0.0f, q);
        corners[4].Set(wb + gx, half - hj - gy, -gy, -gx, wb + ox, half - hj - oy, v);
        corners[5].Set(wba + p, h, 0.0f, -1.0f, wba + r, h, q);
        corners[6].Set(wb + gx, half + hj + gy, gy, -gx, wb + ox, half + hj + oy, v);
    }
    // Ranges of corners by part, end exclusive: part 0 has corners 0 to 2, part 1 has 3 and 4,
    // part 2 has 5 and 6.
    static const int kFirst[3] = {0, 3, 5}, kLast[3] = {3, 5, 7};
    for (int r = first; r <= last; ++r) {
        const float y = CentreY(r);
        for (int col = 0; col < columns; ++col) {
            const float x = CentreX(col);
            int part = -1;
            // Part 0 lies against the left edge and widens from b to b + a at mid-height, then
            // narrows again. Parts 1 and 2 lie against the right edge, above and below a joint
            // centred on mid-height.
            if (hj <= y && y < half) {
                if (x < b + (y - hj) * k) part = 0;
            } else if (half <= y && y < h - hj) {
                if (x < (b + a) - (y - half) * k) part = 0;
            }
            if (y < half - hj && x > (w - (b + a)) + y * k) part = 1;
            if (y >= half + hj && x > (w - b) - (y - (half + hj)) * k) part = 2;
            if (part < 0) continue;
            if (cut) {
                bool removed = false;
                for (int n = kFirst[part]; n < kLast[part] && !removed; ++n)
                    removed = corners[n].Cuts(x, y, rounded);
                if (removed) continue;
            }
            At(col, r) = static_cast<int8_t>(part);
        }
    }
}

float FZTileShape::GetTriangleHeight(float w, float /*joint*/)
{
    // Makes the diagonal rise at k60, the angle MarkTriangle then recovers from h / w. A width of
    // 1 gives about 1.732, whatever the joint.
    return F(std::tan(k60) * static_cast<double>(w));
}

float FZTileShape::GetHexagonHeight(float w, float joint)
{
    const float A = F(static_cast<double>(joint) / std::sin(k60));
    const float B = F(static_cast<double>(joint) * 0.5 / std::tan(k60));
    // C is half a side of a regular hexagon. With the height returned here, a and b in MarkHexagon
    // both come out as about C. Without a joint, w = 3 gives C = 1 and a height of about 3.46.
    const float C = (w - A + B) / 3.0f;
    return F(std::sin(k60) * static_cast<double>(C) * 2.0 * 2.0 + static_cast<double>(joint));
}
