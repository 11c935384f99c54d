/*
 * Draws bands and discs into a grid of float cells, then reshapes their coverage with a
 * cross-section profile. Create must succeed before anything can be drawn. DrawBand and StampDisc
 * test cell centres and sub-points and pass every hit to Merge, which holds the rules for
 * overlaps. ApplyProfile belongs after the drawing: it reads the distances that Merge stored and
 * changes only the coverage. Long loops count their work beforehand and stop when refused; the
 * void drawing methods leave it to the caller to ask WorkPastBound().
 */
#include "FZStripeCanvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "CountedRows.h"
#include "FAllocate.h"
#include "FRandom.h"
#include "WorkBudget.h"

namespace {

// What the canvas's loops take, in nanoseconds of one processor (measured with
// bench/ExtremeRequestBench). A band is counted a line of cells at a time (a column of a band
// that runs along x, a row of one that runs along y) as it is drawn: the line's own start,
constexpr double kBandLineNs = 4.0;
// each cell of it looked at and merged, and the cells on the band's rim (at most the first and
// last two of a line), which are sampled 3 x 3 as well:
constexpr double kBandCellNs = 7.0;
constexpr double kRimCellNs = 35.0;
// A cell of its random texture drawn (a new canvas's cells, made empty, count as the fresh
// memory they are), a cell of a canvas cleared and of a canvas merged into another:
constexpr double kTextureCellNs = 8.0;
constexpr double kClearCellNs = 1.0;
constexpr double kMergeCellNs = 2.0;
// A cell of a stamped disc's box looked at and merged:
constexpr double kDiscCellNs = 6.0;
// A cell looked at by the profile, and a sub-point of a covered cell (the mean distance of the
// cells under it and the profile's value there), and the texture's mean around a sub-point for
// the textured profiles:
constexpr double kProfileCellNs = 0.5;
constexpr double kProfileSampleNs = 35.0;
constexpr double kTextureSampleNs = 30.0;

// Centres of the three equal thirds of a cell, so each of the nine sub-points stands for one ninth
// of its area.
constexpr float kSub[3] = {1.0f / 6.0f, 0.5f, 5.0f / 6.0f};

// trunc(v) held to [lo, hi]; NaN gives lo.
int TruncWithin(double v, int lo, int hi)
{
    // Both limits are compared as doubles before the cast, because converting an out-of-range
    // double to int is undefined. Callers pass lo = -1 for a last index so that a range ending
    // before the canvas gives last < first and an empty loop.
    if (!(v > static_cast<double>(lo))) return lo;
    if (v >= static_cast<double>(hi)) return hi;
    return static_cast<int>(v);
}

// Caps from above only; negative values and NaN pass through.
float Cap1(float v) { return v > 1.0f ? 1.0f : v; }

// Overlap of [a0, a1] with [b0, b1].
float Overlap(float a0, float a1, float b0, float b1)
{
    // Separate or merely touching ranges give 0 and not a negative length, so the result can serve
    // directly as a weight.
    const float lo = a0 > b0 ? a0 : b0, hi = a1 < b1 ? a1 : b1;
    return hi > lo ? hi - lo : 0.0f;
}

}  // namespace

FZStripeCanvas::FZStripeCanvas() { ease.Set(0.0f, 1.0f, 1.0f, 0.0f); }

void FZStripeCanvas::Free()
{
    cells.reset();
    texture.reset();
    // The sizes drop together with the pointers, so loops over rows and the bounds checks treat a
    // freed canvas as having no cells.
    columns = 0;
    rows = 0;
}

int FZStripeCanvas::Create(int newColumns, int newRows)
{
    // The old canvas goes before the sizes are checked, so a failed Create leaves an empty canvas,
    // not the previous one.
    Free();
    if (newColumns < 1 || newRows < 1) return -4;
    // The extra byte per cell is the texture, so the budget is asked for both tables at once.
    const uint64_t bytes = GridBytes(newColumns, newRows, sizeof(FZStripeCell) + 1);
    if (!FitsWorkBudget(bytes)) return -2;
    const size_t count = static_cast<size_t>(newColumns) * static_cast<size_t>(newRows);
    // CellsDeleter hands the memory back without running destructors, which is only correct while
    // the cell type has none that matter.
    static_assert(std::is_trivially_destructible_v<FZStripeCell>);
    // The overflow test comes first, so the product on its right is evaluated only when it fits a
    // size_t.
    if (count > SIZE_MAX / sizeof(FZStripeCell) || !AllocationAllowed(count * sizeof(FZStripeCell)))
        return -2;
    cells.reset(static_cast<FZStripeCell*>(
        ::operator new(count * sizeof(FZStripeCell), std::nothrow)));
    texture = NewTableForOverwrite<unsigned char>(count);
    // The nothrow allocation reports failure as null. If either table is missing both are
    // released, so a canvas never has cells without a texture.
    if (!cells || !texture) {
        Free();
        return -2;
    }
    // Each cell made empty where it lies: its fresh memory's first touch, band by band.
    FZStripeCell* made = cells.get();
    const size_t cellBytes = count * sizeof(FZStripeCell);
    if (!ForCountedItems(count, sizeof(FZStripeCell), FillNsPerByte(true, cellBytes),
                         [made](size_t first, size_t n) {
                             // Construction in place runs the member initialisers and so sets
                             // distance to -1. Zero-filled memory would not do: a distance of 0
                             // counts as covered, lying on the centre line.
                             for (size_t k = first; k < first + n; ++k) new (made + k) FZStripeCell;
                         })) {
        Free();
        return kWorkBoundCode;
    }
    // The sizes are set only once the cells exist, and before RandomizeTexture, whose loops run
    // over them.
    columns = newColumns;
    rows = newRows;
    RandomizeTexture();
    // RandomizeTexture returns nothing, so whether it was stopped part way has to be asked here.
    if (WorkPastBound()) {
        Free();
        return kWorkBoundCode;
    }
    return 0;
}

void FZStripeCanvas::RandomizeTexture()
{
    if (!texture) return;
    FRandom random;
    // Drawn a row at a time, each row counted before; stopped, the rest is left.
    for (int j = 0; j < rows; ++j) {
        if (!CountWork(static_cast<uint64_t>(columns), kTextureCellNs)) return;
        unsigned char* line = texture.get() + static_cast<size_t>(j) * columns;
        for (int i = 0; i < columns; ++i)
            line[i] = static_cast<unsigned char>(random.GetInt(0, 255));
    }
}

// Pairs with the plain ::operator new in Create; delete[] on that memory would be undefined.
void FZStripeCanvas::CellsDeleter::operator()(FZStripeCell* made) const
{
    ::operator delete(made);
}

void FZStripeCanvas::Clear()
{
    if (!cells) return;
    ForCountedRows(
        0, rows - 1, columns, kClearCellNs,
        [&](int y0, int y1) {
            // y1 is inclusive, hence the end at the start of row y1 + 1. The casts make the index
            // product size_t, so it does not overflow int on large canvases.
            for (size_t n = size_t(y0) * columns; n < size_t(y1 + 1) * columns; ++n)
                cells[n].Clear();
        },
        true);
}

void FZStripeCanvas::GetCell(int column, int row, FZStripeCell& out) const
{
    // An empty canvas has both sizes 0, so every position is off it and the unchecked Cell() is
    // not reached.
    if (column < 0 || row < 0 || column >= columns || row >= rows) {
        out.Clear();
        return;
    }
    out = Cell(column, row);
}

void FZStripeCanvas::Merge(FZStripeCell& cell, float a, const float rgb[3], float dist,
                           float crossing)
{
    // A hit without coverage must not touch the distance either, or the cell would count as
    // covered.
    if (a == 0.0f) return;
    const float c = cell.coverage;
    // The first hit is stored as it is, without the crossing brightness. Coverage decides here, so
    // a cell that a profile scaled down to 0 is also taken as fresh and gets a new distance.
    if (c == 0.0f) {
        cell.coverage = a;
        cell.r = rgb[0];
        cell.g = rgb[1];
        cell.b = rgb[2];
        cell.distance = dist;
        return;
    }
    const float l = cell.distance;
    // Two full hits leave only the shared part: the colours are averaged and scaled. Channels 0.8
    // and 0.4 with crossing 0.5 give 0.3.
    if (c == 1.0f && a == 1.0f) {
        cell.r = (rgb[0] + cell.r) * 0.5f * crossing;
        cell.g = (rgb[1] + cell.g) * 0.5f * crossing;
        cell.b = (rgb[2] + cell.b) * 0.5f * crossing;
        if (l < 0.0f || dist < l) cell.distance = dist;
        return;
    }
    // Splits the cell into the share only the new hit covers, the share both cover and the share
    // only the old one covers, as if the two were independent. With c = a = 0.5 each is 0.25 and
    // the coverage becomes 0.75. A new channel of 1 over an old 0 at crossing 1 then gives (0.25 +
    // 0.125) / 0.75 = 0.5.
    const float wn = (1.0f - c) * a, wb = c * a, wo = (1.0f - a) * c;
    const float t = wn + wb + wo;
    // Coverages within 0..1 that got this far sum to more than 0; the test keeps other values from
    // causing a division by zero.
    if (t == 0.0f) {
        cell.Clear();
        return;
    }
    const float coverage = Cap1(t);
    const float old[3] = {cell.r, cell.g, cell.b};
    float* out[3] = {&cell.r, &cell.g, &cell.b};
    for (int k = 0; k < 3; ++k)
        *out[k] =
            Cap1((rgb[k] * wn + (rgb[k] + old[k]) * 0.5f * crossing * wb + old[k] * wo) / coverage);
    cell.coverage = coverage;
    if (l == -1.0f || dist < l) cell.distance = dist;
}

void FZStripeCanvas::MergeCell(int column, int row, float a, const float rgb[3], float distance,
                               float crossing)
{
    if (column < 0 || row < 0 || column >= columns || row >= rows) return;
    Merge(At(column, row), a, rgb, distance, crossing);
}

int FZStripeCanvas::MergeCanvas(const FZStripeCanvas& source, float crossing)
{
    // Equal sizes let one running index address the same cell in both canvases.
    if (source.columns != columns || source.rows != rows) return -4;
    const bool done = ForCountedRows(0, rows - 1, columns, kMergeCellNs, [&](int y0, int y1) {
        for (size_t n = size_t(y0) * columns; n < size_t(y1 + 1) * columns; ++n) {
            const FZStripeCell& s = source.cells[n];
            // Tests coverage and not IsCovered(), so cells a profile has reduced to nothing do not
            // reach the target.
            if (s.coverage == 0.0f) continue;
            const float rgb[3] = {s.r, s.g, s.b};
            Merge(cells[n], s.coverage, rgb, s.distance, crossing);
        }
    });
    return done ? 0 : kWorkBoundCode;
}

void FZStripeCanvas::DrawBand(float x0, float y0, float x1, float y1, float width,
                              const float rgb[3], float crossing)
{
    const float h = width / 2.0f;
    // Written as a negation so that a NaN width is refused along with zero and negative ones.
    if (!(h > 0.0f) || !cells) return;
    float ux = x1 - x0, uy = y1 - y0;
    const float len2 = ux * ux + uy * uy;
    if (len2 > 0.0f) {
        const float len = static_cast<float>(std::sqrt(static_cast<double>(len2)));
        ux /= len;
        uy /= len;
    } else {
        // Two coincident points give no direction, so the band runs along x through them.
        ux = 1.0f;
        uy = 0.0f;
    }
    // Chosen so that side() is 0 at (x0, y0). As (ux, uy) has length 1, side() is then the
    // perpendicular distance of a point from the line.
    const float k = ux * y0 - uy * x0;
    auto side = [&](float px, float py) { return std::fabs(px * uy - py * ux + k); };
    auto hit = [&](int i, int j) {
        const float G = side(i + 0.5f, j + 0.5f);
        // Sub-points lie less than half a cell from the centre along each axis, so a margin of 1
        // settles cells clearly outside or inside without sampling. For width 4, h is 2: centres
        // beyond 3 are skipped, those nearer than 1 are full, the rest are sampled. With h of 1 or
        // less every cell in reach is sampled.
        if (G > h + 1.0f) return;
        if (G < h - 1.0f) {
            Merge(At(i, j), 1.0f, rgb, G / h, crossing);
            return;
        }
        int count = 0;
        for (float oy : kSub)
            for (float ox : kSub) count += side(i + ox, j + oy) <= h;
        // Six sub-points inside give a coverage of 6 / 9. G / h can exceed 1 here, when the centre
        // lies just outside the band but some sub-points are within it.
        if (count > 0) Merge(At(i, j), count / 9.0f, rgb, G / h, crossing);
    };
    // Each line's cells are counted before they are drawn; stopped, the band ends (the
    // colouring asks WorkPastBound()).
    FWorkTally lines(kBandLineNs), hits(kBandCellNs), rims(kRimCellNs);
    auto count = [&](int first, int last) {
        // This local cells is the line's cell count and hides the member; an inverted range counts
        // as 0.
        const uint64_t cells = last >= first ? static_cast<uint64_t>(last - first + 1) : 0;
        return lines.Add(1) && hits.Add(cells) && rims.Add(std::min<uint64_t>(cells, 4));
    };
    // Walking along the longer component keeps the divisor at about 0.707 or more, so the
    // divisions below never meet zero and a column's span stays below about 1.42 h on either side.
    const bool alongX = std::fabs(ux) >= std::fabs(uy);
    if (alongX) {
        // Half the band's extent measured along a column instead of across the band: at 45 degrees
        // and h = 2 it is about 2.83.
        const float reach = h / std::fabs(ux);
        for (int i = 0; i < columns; ++i) {
            const float yc = (i + 0.5f - x0) / ux * uy + y0;
            const int first = TruncWithin(static_cast<double>(yc - reach - 1.0f), 0, rows - 1);
            const int last = TruncWithin(static_cast<double>(yc + reach + 1.0f), -1, rows - 1);
            if (!count(first, last)) return;
            // first is clamped to the last row, so a band passing wholly beyond it would still
            // visit that row without this test. The negation also skips a NaN position.
            if (!(yc - reach - 1.0f < static_cast<float>(rows))) continue;
            for (int j = first; j <= last; ++j) hit(i, j);
        }
    } else {
        // The same walk with the roles of x and y exchanged, one row at a time.
        const float reach = h / std::fabs(uy);
        for (int j = 0; j < rows; ++j) {
            const float xc = (j + 0.5f - y0) / uy * ux + x0;
            const int first = TruncWithin(static_cast<double>(xc - reach - 1.0f), 0, columns - 1);
            const int last = TruncWithin(static_cast<double>(xc + reach + 1.0f), -1, columns - 1);
            if (!count(first, last)) return;
            if (!(xc - reach - 1.0f < static_cast<float>(columns))) continue;
            for (int i = first; i <= last; ++i) hit(i, j);
        }
    }
}

void FZStripeCanvas::StampDisc(float x, float y, float radius, const float rgb[3], float crossing)
{
    if (!(radius > 0.0f) || !cells) return;
    const int r0 = TruncWithin(static_cast<double>(y - radius), 0, rows - 1);
    const int r1 = TruncWithin(static_cast<double>(y + radius + 1.0f), -1, rows - 1);
    const int c0 = TruncWithin(static_cast<double>(x - radius), 0, columns - 1);
    const int c1 = TruncWithin(static_cast<double>(x + radius + 1.0f), -1, columns - 1);
    // r0 and c0 are clamped to the last row and column, so a disc wholly past those edges has to
    // be dropped explicitly.
    if (!(y - radius < static_cast<float>(rows)) || !(x - radius < static_cast<float>(columns)))
        return;
    // The whole box is counted before the first merge, so a stopped disc draws nothing, whereas a
    // stopped band keeps the lines already drawn.
    if (r1 >= r0 && c1 >= c0 &&
        !CountWork(static_cast<uint64_t>(r1 - r0 + 1) * static_cast<uint64_t>(c1 - c0 + 1),
                   kDiscCellNs))
        return;
    for (int j = r0; j <= r1; ++j) {
        for (int i = c0; i <= c1; ++i) {
            const float dx = i + 0.5f - x, dy = j + 0.5f - y;
            const float d = std::sqrt(dx * dx + dy * dy);
            if (d > radius + 1.0f) continue;
            // The same margins as in DrawBand; a radius of 1 or less leaves no cell to this
            // shortcut.
            if (d < radius - 1.0f) {
                Merge(At(i, j), 1.0f, rgb, d / radius, crossing);
                continue;
            }
            int count = 0;
            for (float oy : kSub)
                for (float ox : kSub) {
                    const float sx = i + ox - x, sy = j + oy - y;
                    count += std::sqrt(sx * sx + sy * sy) <= radius;
                }
            if (count > 0) Merge(At(i, j), count / 9.0f, rgb, d / radius, crossing);
        }
    }
}

bool FZStripeCanvas::MeanDistance(float x, float y, float& out) const
{
    const float bx0 = x - 0.5f, bx1 = x + 0.5f, by0 = y - 0.5f, by1 = y + 0.5f;
    // Floor comes before the clamp because a plain cast rounds towards zero and would turn -0.5
    // into cell 0 instead of -1.
    const int i0 = TruncWithin(std::floor(static_cast<double>(bx0)), 0, columns - 1);
    const int i1 = TruncWithin(std::floor(static_cast<double>(bx1)), -1, columns - 1);
    const int j0 = TruncWithin(std::floor(static_cast<double>(by0)), 0, rows - 1);
    const int j1 = TruncWithin(std::floor(static_cast<double>(by1)), -1, rows - 1);
    float sum = 0.0f, area = 0.0f;
    for (int j = j0; j <= j1; ++j) {
        const float wy = Overlap(by0, by1, static_cast<float>(j), static_cast<float>(j + 1));
        // A box edge lying exactly on a cell border names one row too many, which has no overlap.
        if (wy == 0.0f) continue;
        for (int i = i0; i <= i1; ++i) {
            const FZStripeCell& c = Cell(i, j);
            // Uncovered cells hold -1 and would pull the mean down. With x = 2.75 in a single row,
            // cells 2 and 3 weigh 0.75 and 0.25; distances 0.4 and 0.8 give 0.5.
            if (!c.IsCovered()) continue;
            const float w =
                wy * Overlap(bx0, bx1, static_cast<float>(i), static_cast<float>(i + 1));
            sum += w * c.distance;
            area += w;
        }
    }
    if (!(area > 0.0f)) return false;
    out = sum / area;
    return true;
}

float FZStripeCanvas::MeanTexture(float x, float y) const
{
    if (!texture) return 0.0f;
    const float bx0 = x - 1.5f, bx1 = x + 1.5f, by0 = y - 1.5f, by1 = y + 1.5f;
    const int i0 = TruncWithin(std::floor(static_cast<double>(bx0)), 0, columns - 1);
    const int i1 = TruncWithin(std::floor(static_cast<double>(bx1)), -1, columns - 1);
    const int j0 = TruncWithin(std::floor(static_cast<double>(by0)), 0, rows - 1);
    const int j1 = TruncWithin(std::floor(static_cast<double>(by1)), -1, rows - 1);
    float sum = 0.0f, area = 0.0f;
    for (int j = j0; j <= j1; ++j) {
        const float wy = Overlap(by0, by1, static_cast<float>(j), static_cast<float>(j + 1));
        if (wy == 0.0f) continue;
        for (int i = i0; i <= i1; ++i) {
            const float w =
                wy * Overlap(bx0, bx1, static_cast<float>(i), static_cast<float>(i + 1));
            sum += w * GetTexture(i, j);
            // Only area inside the canvas is added, so points near the border are not darkened. At
            // the canvas corner (0, 0) the divisor is 2.25 instead of 9.
            area += w;
        }
    }
    return area > 0.0f ? sum / area / 255.0f : 0.0f;
}

float FZStripeCanvas::ProfileValue(int profile, float c, float x, float y) const
{
    // Applies to each profile, even the constant one: rim sub-points outside the band add nothing.
    if (c > 1.0f) return 0.0f;
    const float e = ease.GetValue(c);
    float t = 0.0f;
    if (texture) {
        const int i = TruncWithin(static_cast<double>(x), 0, columns - 1);
        const int j = TruncWithin(static_cast<double>(y), 0, rows - 1);
        t = GetTexture(i, j) / 255.0f;
    }
    switch (profile) {
        case 0:
            return 1.0f;
        case 1: {
            const float v = Cap1(e * t + 0.2f);
            // The base of 0.2 alone stays under the threshold, so points where e * t is below
            // about 0.02 become holes. With e = t = 0.5 the value is 0.45.
            return v >= 0.22f ? v : 0.0f;
        }
        case 2: {
            // s is what is missing from full strength, and squaring it lifts middling textures: e
            // = 1 and a mean of 0.5 give 0.75.
            const float s = 1.0f - (e * 0.7f + 0.3f) * MeanTexture(x, y);
            return 1.0f - s * s;
        }
        case 3: {
            // A parabola with its lowest point at c = 0.9, bent by the same squaring: about 1 at
            // the centre, 0.19 at 0.9 and 0.21 at the edge.
            const float q = (c - 0.9f) * (c - 0.9f) * 1.1111112f + 0.1f;
            return 1.0f - (1.0f - q) * (1.0f - q);
        }
        case 4:
            return 0.65f * c * c + 0.35f;
        case 5:
            return c < 0.1f ? 0.0f : 1.0f;
        case 6:
            // c has no sign, so a gap in c appears on both sides of the centre line and splits the
            // band into three strips.
            return (0.29999998f <= c && c <= 0.40000004f) ? 0.0f : 1.0f;
        case 7:
            return (0.55f < c && c < 0.85f) ? 0.0f : 1.0f;
        case 100:
            // A solid core up to 0.8, then a ragged edge where a texture byte of 128 or more shows
            // with its own strength and 127 or less gives 0.
            return c < 0.8f ? 1.0f : (t >= 0.5f ? t : 0.0f);
        default:
            return 0.0f;
    }
}

int FZStripeCanvas::ApplyProfile(int profile)
{
    // Profiles 1 and 2 take one point at the cell centre; the others average nine, which softens
    // the hard steps some of them have.
    const int n = (profile == 1 || profile == 2) ? 1 : 3;
    // A row's covered cells are found, then counted with their sub-points before any is scaled.
    const double sampleNs = kProfileSampleNs + (profile == 2 ? kTextureSampleNs : 0.0);
    for (int j = 0; j < rows; ++j) {
        uint64_t covered = 0;
        for (int i = 0; i < columns; ++i) covered += Cell(i, j).IsCovered() ? 1 : 0;
        if (!CountWork(static_cast<uint64_t>(columns), kProfileCellNs) ||
            !CountWork(covered * static_cast<uint64_t>(n * n), sampleNs))
            return kWorkBoundCode;
        for (int i = 0; i < columns; ++i) {
            FZStripeCell& cell = At(i, j);
            if (!cell.IsCovered()) continue;
            float sum = 0.0f;
            int taken = 0;
            for (int sy = 0; sy < n; ++sy) {
                for (int sx = 0; sx < n; ++sx) {
                    const float px = i + (sx + 0.5f) / n, py = j + (sy + 0.5f) / n;
                    float d;
                    if (!MeanDistance(px, py, d)) continue;
                    sum += ProfileValue(profile, d, px, py);
                    ++taken;
                }
            }
            // Scaling in place does not disturb later cells, since MeanDistance and IsCovered()
            // read distances, not coverage. A coverage of 0.5 and a mean of 0.6 give 0.3. Each
            // further call scales the result again.
            if (taken > 0) cell.coverage *= Cap1(sum / static_cast<float>(taken));
        }
    }
    return 0;
}

void FZStripeCanvas::ExtendSegment(float& x0, float& y0, float& x1, float& y1, float length)
{
    float dx = x1 - x0, dy = y1 - y0;
    float len = std::sqrt(dx * dx + dy * dy);
    if (len == 0.0f) {
        dx = 0.1f;
        dy = 0.0f;
        len = 0.1f;
    }
    // The offset is the unit direction times length, applied outward at both ends: (0, 0) to (3,
    // 4) with length 5 becomes (-3, -4) to (6, 8).
    const float ux = dx / len * length, uy = dy / len * length;
    x0 -= ux;
    y0 -= uy;
    x1 += ux;
    y1 += uy;
}
