// Pixel-level drawing of a part: the "over" blend of one pixel, soft colour discs, round holes in
// the coverage, the flat triangle rasteriser and three ways of laying another part over this one.
// Normals, the shaded image and the highlight rows are left alone: the caller prepares and shades.
#include "FZPart.h"
#include "RenderRows.h"
#include "WorkCount.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

// The division runs in double and only the result becomes a float. Byte 0 gives exactly 0 and byte
// 255 exactly 1, which the tests against 0.0f in the blends rely on.
inline float Unit(int c) { return static_cast<float>(c / 255.0); }

// Truncates instead of rounding, so 0.5 becomes 127 (from 127.5). The sums and means below may
// leave 0..1 and are held inside the byte range here.
inline uchar ToByte(float f)
{
    // Written as a negated comparison so that NaN also ends here as 0; converting NaN to int would
    // be undefined.
    if (!(f > 0.0f)) return 0;
    if (f > 1.0f) f = 1.0f;
    return static_cast<uchar>(static_cast<int>(f * 255.0f));
}

// A float truncated toward zero, held inside a range that pixel loops can use safely.
inline int TruncClamped(double v)
{
    // NaN fails this comparison too and yields the lower limit. Both limits lie well inside int,
    // so callers can still add 1 to the result.
    if (!(v > -1.0e9)) return -1000000000;
    if (v > 1.0e9) return 1000000000;
    return static_cast<int>(v);
}

// The pixel box touched by a disc: columns c0..c1 and rows r0..r1, clipped to the canvas.
bool DiscBox(float cx, float cy, float r, int w, int h, int& c0, int& c1, int& r0, int& r1)
{
    // With cx 5.5 and r 2 the columns are 3 (from 3.5) to 7 (from 7.5). The box is only a bound:
    // truncation toward zero may keep a column or row that the disc misses, and the callers'
    // sample tests drop it.
    c0 = std::max(0, TruncClamped(cx - r));
    c1 = std::min(w - 1, TruncClamped(cx + r));
    r0 = std::max(0, TruncClamped(cy - r));
    r1 = std::min(h - 1, TruncClamped(cy + r));
    return c0 <= c1 && r0 <= r1;
}

}  // namespace

// Returns 0 when there is nothing to do (off the canvas, no rows, or both coverages 0), 1 when the
// own pixel stays, 2 when the incoming one replaces it and 3 when the two are mixed. A null rgb
// paints black, and a part without colour rows still gets its coverage and height.
int FZPart::BlendPixel(int x, int y, float z, uchar rate, const uchar rgb[3])
{
    int w, h;
    image.GetSize(w, h);
    uchar** rates = image.GetRateRows();
    float** heights = image.GetZRows();
    if (x < 0 || y < 0 || x >= w || y >= h || !rates || !heights) return 0;
    static const uchar black[3] = {0, 0, 0};
    if (!rgb) rgb = black;
    uchar& ownRate = rates[y][x];
    float& e = heights[y][x];
    uchar* own = colorRows ? colorRows[y] + 3 * x : nullptr;
    const float c = Unit(ownRate), d = Unit(rate);
    auto replace = [&]() {
        e = z;
        ownRate = rate;
        if (own) std::memcpy(own, rgb, 3);
    };
    // The height stored under an empty pixel has no meaning, so the incoming pixel is taken
    // without comparing heights.
    if (c == 0.0f) {
        if (d == 0.0f) return 0;
        replace();
        return 2;
    }
    if (d == 0.0f) return 1;
    // Above 0.995 means byte 254 or 255, since 253 / 255 is about 0.992. Such a pixel hides
    // whatever lies strictly below it. At equal heights neither shortcut applies and the mix below
    // runs, in which the incoming colour wins the overlap.
    if (static_cast<double>(c) > 0.995 && z < e) return 1;
    if (static_cast<double>(d) > 0.995 && z > e) {
        replace();
        return 2;
    }
    // The two coverages are treated as independent areas: own only, incoming only, and shared.
    // With both at 0.5 each area is 0.25, so sum is 0.75 and the new coverage byte is 191.
    const float ownAlone = (1.0f - d) * c, inAlone = (1.0f - c) * d, both = d * c;
    const bool ownOnTop = e > z;
    const float zOverlap = ownOnTop ? e : z;
    const float sum = ownAlone + inAlone + both;
    if (!(sum > 0.0f)) return 3;
    if (own) {
        uchar overlap[3];
        std::memcpy(overlap, ownOnTop ? own : rgb, 3);
        uchar before[3];
        std::memcpy(before, own, 3);
        for (int k = 0; k < 3; ++k)
            own[k] = ToByte(
                (ownAlone * Unit(before[k]) + inAlone * Unit(rgb[k]) + both * Unit(overlap[k])) /
                sum);
    }
    // The height uses the same three weights as the colours, the shared area taking the higher
    // surface. With both coverages 0.5, e 2 and z 4 the result is (0.5 + 1 + 1) / 0.75, about
    // 3.33.
    e = (ownAlone * e + inAlone * z + both * zOverlap) / sum;
    ownRate = ToByte(sum);
    return 3;
}

// Tests samples x samples points in each pixel of the disc's box and mixes the colour in by the
// share that falls inside. Coverage is neither read nor changed, so uncovered pixels are coloured
// too. A samples value below 1 counts as 1.
void FZPart::PaintDisc(float cx, float cy, float radius, unsigned int rgb, int samples)
{
    if (!colorRows) return;
    int w, h, c0, c1, r0, r1;
    image.GetSize(w, h);
    if (!DiscBox(cx, cy, radius, w, h, c0, c1, r0, r1)) return;
    const int n = std::max(1, samples);
    const FRgb colour = RgbFromPacked(rgb);
    const float r2 = radius * radius;
    const float total = static_cast<float>(n * n);
    for (int y = r0; y <= r1; ++y)
        for (int x = c0; x <= c1; ++x) {
            int m = 0;
            for (int j = 0; j < n; ++j) {
                // Samples sit at the centres of equal cells: with n = 3 they lie 1/6, 1/2 and 5/6
                // into the pixel, and three hits out of nine give a share of 1/3.
                const float sy =
                    static_cast<float>(y) + (static_cast<float>(j) + 0.5f) / static_cast<float>(n);
                for (int k = 0; k < n; ++k) {
                    const float sx = static_cast<float>(x) +
                                     (static_cast<float>(k) + 0.5f) / static_cast<float>(n);
                    if ((sx - cx) * (sx - cx) + (sy - cy) * (sy - cy) <= r2) ++m;
                }
            }
            if (m == 0) continue;
            const float share = static_cast<float>(m) / total;
            uchar* p = colorRows[y] + 3 * x;
            FRgb old{p[0], p[1], p[2]}, mixed;
            mixed.SetMix(old, colour, 1.0f - share, share);
            p[0] = mixed.r;
            p[1] = mixed.g;
            p[2] = mixed.b;
        }
}

// With one sample the pixel's centre decides alone, so a pixel is either painted fully or left as
// it was.
void FZPart::PaintDiscSharp(float cx, float cy, float radius, unsigned int rgb)
{
    PaintDisc(cx, cy, radius, rgb, 1);
}

// Nine samples a pixel give the rim ten possible shares, from 0 to 9/9.
void FZPart::PaintDiscSmooth(float cx, float cy, float radius, unsigned int rgb)
{
    PaintDisc(cx, cy, radius, rgb, 3);
}

// Scales coverage by the share of 16 sample points that lie outside the disc; heights and colours
// under the hole stay. The scaling multiplies what is there, so punching the same rim twice thins
// it twice.
void FZPart::PunchHole(float cx, float cy, float radius)
{
    uchar** rates = image.GetRateRows();
    int w, h, c0, c1, r0, r1;
    image.GetSize(w, h);
    if (!rates || !DiscBox(cx, cy, radius, w, h, c0, c1, r0, r1)) return;
    static const float offsets[4] = {0.125f, 0.375f, 0.625f, 0.875f};
    const float r2 = radius * radius;
    for (int y = r0; y <= r1; ++y)
        for (int x = c0; x <= c1; ++x) {
            uchar& rate = rates[y][x];
            if (!rate) continue;
            int inside = 0;
            for (float oy : offsets)
                for (float ox : offsets) {
                    const float dx = static_cast<float>(x) + ox - cx;
                    const float dy = static_cast<float>(y) + oy - cy;
                    if (dx * dx + dy * dy <= r2) ++inside;
                }
            // With 4 of 16 points inside, a full pixel becomes 12 * 0.0625 * 255 = 191.25, stored
            // as 191. With all 16 inside it becomes 0.
            if (inside > 0)
                rate = static_cast<uchar>(static_cast<int>(static_cast<float>(16 - inside) *
                                                           0.0625f * static_cast<float>(rate)));
        }
}

// Writes full coverage, a height running linearly from z0 to z1 and a flat colour into one row.
// There is no height test: a later span overwrites an earlier one. The ends may come in either
// order.
void FZPart::DrawSpan(int row, float x0, float z0, float x1, float z1, FRgb rgb)
{
    int w, h;
    image.GetSize(w, h);
    uchar** rates = image.GetRateRows();
    float** heights = image.GetZRows();
    if (!rates || !heights || row < 0 || row >= h) return;
    // A span this narrow draws nothing, which also keeps the slope's division away from zero.
    if (std::fabs(static_cast<double>(x1) - static_cast<double>(x0)) < 0.01) return;
    // Taken before the ends are ordered: swapping them flips the sign of both differences, so the
    // slope stays the same.
    const float k = (z1 - z0) / (x1 - x0);
    float xL = x0, zL = z0, xR = x1;
    if (x1 < x0) {
        xL = x1;
        zL = z1;
        xR = x0;
    }
    // Moving the left end to the canvas edge must carry its height along the slope, or the whole
    // visible part of the span would be shifted in height.
    if (xL < 0.0f) {
        zL += (0.0f - xL) * k;
        xL = 0.0f;
    }
    if (xR > static_cast<float>(w)) xR = static_cast<float>(w);
    // Also ends the call when an end is NaN, before the conversions to int below.
    if (!(xL < xR)) return;
    // The last column is included, so each column the span touches is filled whole: ends 2.3 and
    // 5.6 fill columns 2 to 5.
    const int last = std::min(static_cast<int>(xR), w - 1);
    for (int c = static_cast<int>(xL); c <= last; ++c) {
        // The height is taken at the pixel's centre. In the first column the centre may lie left
        // of xL, and the height is then extended back along the slope.
        heights[row][c] = ((static_cast<float>(c) + 0.5f) - xL) * k + zL;
        rates[row][c] = 255;
        if (colorRows) {
            uchar* p = colorRows[row] + 3 * c;
            p[0] = rgb.r;
            p[1] = rgb.g;
            p[2] = rgb.b;
        }
    }
}

namespace {

// One edge of a triangle half, its ends rounded to whole rows and ordered upwards.
struct HalfEdge {
    // x0, y0 and z0 belong to the end with the smaller y, and y1 is the row of the other end. The
    // slopes are changes per row, so y1 must be greater than y0.
    float x0, y0, z0, y1;
    float dxdy, dzdy;
};

// trunc(y + 0.5), the addition in double.
inline float RoundRow(float y)
{
    // In float, the largest value below 0.5 plus 0.5 would round up to 1 and land on the next row;
    // in double it stays below 1 and truncates to 0.
    return static_cast<float>(TruncClamped(static_cast<double>(y) + 0.5));
}

// Returns false, leaving e unset, when both ends round to the same row: such an edge crosses no
// row and its slopes would divide by zero. The points are passed by value because they are rounded
// and swapped here.
bool MakeHalfEdge(FPoint3D a, FPoint3D b, HalfEdge& e)
{
    a.y = RoundRow(a.y);
    b.y = RoundRow(b.y);
    if (std::fabs(a.y - b.y) < 0.01f) return false;
    if (b.y < a.y) std::swap(a, b);
    e.x0 = a.x;
    e.y0 = a.y;
    e.z0 = a.z;
    e.y1 = b.y;
    e.dxdy = (b.x - a.x) / (b.y - a.y);
    e.dzdy = (b.z - a.z) / (b.y - a.y);
    return true;
}

// Fills the rows between two edges that start on one row, on a surface surfaceHeight rows high
// of which part holds the rows top .. top + rows - 1: every row is walked from the half's own
// first row with the same steps, and only those the part holds are drawn.
void DrawHalf(FZPart& part, const HalfEdge& ea, const HalfEdge& eb, FRgb rgb, int top, int rows,
              int surfaceHeight)
{
    int iy = TruncClamped(static_cast<double>(ea.y0) + 0.5);
    // Rows below the surface draw nothing: start at the first row that can.
    if (iy < 0) iy = std::min(0, TruncClamped(ea.y1) + 1);
    // Both edges are evaluated directly at the centre of the starting row, so rows above the
    // surface need no walking. An edge ending at row -5 starts at row -4, whose centre -3.5 is
    // already past the end, and the loop returns at once.
    float yc = static_cast<float>(iy) + 0.5f;
    float xa = ea.x0 + (yc - ea.y0) * ea.dxdy, za = ea.z0 + (yc - ea.y0) * ea.dzdy;
    float xb = eb.x0 + (yc - eb.y0) * eb.dxdy, zb = eb.z0 + (yc - eb.y0) * eb.dzdy;
    // Rows past the part's draw nothing here.
    const int end = std::min(surfaceHeight, top + rows);
    while (iy < end) {
        // The end row itself is left out: an edge from row 2 to row 5 draws rows 2, 3 and 4, as
        // the centre 5.5 is past 5. Only the first edge's end is tested, so both edges have to end
        // on the same row.
        if (yc > ea.y1) return;
        // Rows before top are still stepped through, because xa to zb build up by repeated
        // addition; jumping ahead could round differently and show a seam between bands.
        if (iy >= top) part.DrawSpan(iy - top, xa, za, xb, zb, rgb);
        ++iy;
        yc += 1.0f;
        xa += ea.dxdy;
        za += ea.dzdy;
        xb += eb.dxdy;
        zb += eb.dzdy;
    }
}

}  // namespace

// The two segments must share their first and last rows, as DrawHalf takes both from the first
// one. The result 1 says only that each segment crosses a row, even if the fill lies off the
// canvas.
int FZPart::DrawTriangleHalf(FSegment3D a, FSegment3D b, FRgb rgb)
{
    HalfEdge ea, eb;
    if (!MakeHalfEdge(a.start, a.end, ea) || !MakeHalfEdge(b.start, b.end, eb)) return 0;
    int w, h;
    image.GetSize(w, h);
    DrawHalf(*this, ea, eb, rgb, 0, h, h);
    return 1;
}

// Answers only whether a belongs after b; equal rows give 0, which is what stops the sort in
// DrawTriangleRows from swapping them.
int FZPart::CompareVertexY(const FPoint3D* a, const FPoint3D* b) { return a->y > b->y ? 1 : 0; }

void FZPart::DrawTriangle(const FPoint3D v[3], unsigned int rgb)
{
    int w, h;
    image.GetSize(w, h);
    DrawTriangleRows(v, rgb, 0, h, h);
}

// Orders the vertices by row and fills one or two halves bounded by horizontal lines. Vertex rows
// are those of the whole surface, while this part stores surface row top as its row 0; columns are
// not shifted.
void FZPart::DrawTriangleRows(const FPoint3D v[3], unsigned int rgb, int top, int rows,
                              int surfaceHeight)
{
    FPoint3D p[3] = {v[0], v[1], v[2]};
    // Rounding comes before sorting so that the flat-edge tests below compare whole rows.
    for (FPoint3D& q : p) q.y = RoundRow(q.y);
    // Three elements: an insertion sort driven by the comparison keeps equal rows in order.
    for (int i = 1; i < 3; ++i)
        for (int j = i; j > 0 && CompareVertexY(&p[j - 1], &p[j]); --j) std::swap(p[j - 1], p[j]);
    const FRgb colour = RgbFromPacked(rgb);
    auto half = [&](const FPoint3D& a0, const FPoint3D& a1, const FPoint3D& b0,
                    const FPoint3D& b1) {
        HalfEdge ea, eb;
        if (MakeHalfEdge(a0, a1, ea) && MakeHalfEdge(b0, b1, eb))
            DrawHalf(*this, ea, eb, colour, top, rows, surfaceHeight);
    };
    // The two first vertices share a row, so one half is enough. A triangle flattened onto a
    // single row comes here as well and draws nothing, since MakeHalfEdge refuses its edges.
    if (std::fabs(p[1].y - p[0].y) < 0.001f) {
        if (p[1].x < p[0].x) std::swap(p[0], p[1]);
        half(p[0], p[2], p[1], p[2]);
        return;
    }
    if (std::fabs(p[2].y - p[1].y) < 0.001f) {
        if (p[2].x < p[1].x) std::swap(p[1], p[2]);
        half(p[0], p[1], p[0], p[2]);
        return;
    }
    // All three rows differ here, so the divisor is positive and t lies between 0 and 1. For rows
    // 0, 4 and 10 t is 0.4, and q is the point of the long edge level with the middle vertex.
    const float t = (p[1].y - p[0].y) / (p[2].y - p[0].y);
    const FPoint3D q(p[0].x + (p[2].x - p[0].x) * t, p[1].y, p[0].z + (p[2].z - p[0].z) * t);
    // A middle vertex lying on the long edge means a triangle without area.
    if (std::fabs(q.x - p[1].x) < 0.001f) return;
    const FPoint3D& left = q.x < p[1].x ? q : p[1];
    const FPoint3D& right = q.x < p[1].x ? p[1] : q;
    half(p[0], left, p[0], right);
    half(left, p[2], right, p[2]);
}

void FZPart::DrawTriangle(const float x[3], const float y[3], const float z[3], unsigned int rgb)
{
    const FPoint3D v[3] = {FPoint3D(x[0], y[0], z[0]), FPoint3D(x[1], y[1], z[1]),
                           FPoint3D(x[2], y[2], z[2])};
    DrawTriangle(v, rgb);
}

void FZPart::BlendWith(const FZPart& other, int averageRate, int averageZ, int mixColours)
{
    BlendWithAt(other, 0, 0, averageRate, averageZ, mixColours);
}

// Combines the two parts pixel by pixel without asking which lies on top. By default the larger
// coverage, the greater height and the colour of the better covered pixel win; each flag turns one
// of these into an average. Nothing happens when other is this part.
void FZPart::BlendWithAt(const FZPart& other, int left, int top, int averageRate, int averageZ,
                         int mixColours)
{
    uchar** rates = image.GetRateRows();
    float** heights = image.GetZRows();
    uchar** otherRates = other.image.GetRateRows();
    float** otherHeights = other.image.GetZRows();
    if (!rates || !heights || !otherRates || !otherHeights || &other == this) return;
    int w, h, ow, oh;
    image.GetSize(w, h);
    other.image.GetSize(ow, oh);
    // The other part's rows and columns that land on this canvas, in 64 bits so that no
    // placement wraps.
    const int col0 = static_cast<int>(std::clamp<int64_t>(-int64_t(left), 0, ow));
    const int row0 = static_cast<int>(std::clamp<int64_t>(-int64_t(top), 0, oh));
    // cols and rows are end indices in the other part, not counts. With left -3, a canvas 5 wide
    // and an other part 10 wide, columns 3 to 7 are used and land on 0 to 4. A part placed wholly
    // outside gives an empty range.
    const int cols = static_cast<int>(std::clamp<int64_t>(int64_t(w) - left, 0, ow));
    const int rows = static_cast<int>(std::clamp<int64_t>(int64_t(h) - top, 0, oh));
    uchar** otherColours = other.colorRows.get();
    // Each row of this part takes one row of the other: the rows side by side.
    ForEachRow(row0, rows - 1, cols - col0, [&](int oy) {
        for (int ox = col0; ox < cols; ++ox) {
            const int x = left + ox, y = top + oy;
            const float g = Unit(otherRates[oy][ox]);
            if (!(g > 0.0f)) continue;
            // Read before the coverage is overwritten, because the height and colour weights below
            // need the old value.
            const float hOwn = Unit(rates[y][x]);
            uchar* own = colorRows ? colorRows[y] + 3 * x : nullptr;
            const uchar* in = otherColours ? otherColours[oy] + 3 * ox : nullptr;
            if (hOwn == 0.0f) {
                rates[y][x] = otherRates[oy][ox];
                heights[y][x] = otherHeights[oy][ox];
                if (own && in) std::memcpy(own, in, 3);
                continue;
            }
            // Averaging applies only when both coverages are below 0.99. A solid pixel met by a
            // soft edge of 0.4 therefore keeps its coverage instead of dropping to 0.7.
            if (averageRate && hOwn < 0.99f && g < 0.99f)
                rates[y][x] = static_cast<uchar>(static_cast<int>((hOwn + g) * 0.5f * 255.0f));
            else if (g > hOwn)
                rates[y][x] = otherRates[oy][ox];
            // Heights 2 at coverage 0.25 and 6 at 0.75 average to (0.5 + 4.5) / 1 = 5.
            if (averageZ)
                heights[y][x] = (heights[y][x] * hOwn + otherHeights[oy][ox] * g) / (hOwn + g);
            else
                heights[y][x] = std::max(heights[y][x], otherHeights[oy][ox]);
            if (own && in) {
                if (mixColours) {
                    for (int k = 0; k < 3; ++k)
                        own[k] = ToByte((Unit(in[k]) * g + Unit(own[k]) * hOwn) / (hOwn + g));
                } else if (g >= hOwn) {
                    std::memcpy(own, in, 3);
                }
            }
        }
    });
}

namespace {

// The sums of one destination pixel's footprint on the source.
struct Footprint {
    // z and colour are sums already multiplied by weight, so they must be divided by weight to
    // give a mean. covered is a share of area and is filled in last.
    double weight = 0.0;
    double z = 0.0;
    double colour[3] = {0.0, 0.0, 0.0};
    double covered = 0.0;
};

// Samples the source box of destination pixel (x, y); false when the box is empty.
bool SampleFootprint(const FZPart& src, int x, int y, float offsetX, float offsetY, float scale,
                     float zScale, float rateScale, bool withColour, Footprint& f)
{
    int sw, sh;
    src.image.GetSize(sw, sh);
    // A scale that is zero, negative or NaN is taken as 1, which keeps the reciprocal below
    // finite.
    const double s = scale > 0.0f ? scale : 1.0f;
    const double q = 1.0 / s, half = q * 0.5;
    // Maps the destination pixel back into the source. With scale 0.5 and no offset, pixel 3 has
    // its centre at 7 and a half width of 1, so it covers source columns 6 and 7.
    const double cy = (y + 0.5 - offsetY) * q, cx = (x + 0.5 - offsetX) * q;
    const double ya = std::max(0.0, cy - half), yb = std::min(static_cast<double>(sh), cy + half);
    const double xa = std::max(0.0, cx - half), xb = std::min(static_cast<double>(sw), cx + half);
    if (!(xa < xb) || !(ya < yb)) return false;
    uchar** rates = src.image.GetRateRows();
    float** heights = src.image.GetZRows();
    uchar** colours = withColour ? src.colorRows.get() : nullptr;
    const int j0 = static_cast<int>(ya), j1 = std::min(sh - 1, static_cast<int>(std::ceil(yb)) - 1);
    const int i0 = static_cast<int>(xa), i1 = std::min(sw - 1, static_cast<int>(std::ceil(xb)) - 1);
    for (int j = j0; j <= j1; ++j) {
        const double rowOverlap = std::min<double>(j + 1, yb) - std::max<double>(j, ya);
        if (!(rowOverlap > 0.0)) continue;
        for (int i = i0; i <= i1; ++i) {
            const double colOverlap = std::min<double>(i + 1, xb) - std::max<double>(i, xa);
            // Weighting by coverage keeps the heights and colours stored under empty source pixels
            // out of the means.
            const double J = Unit(rates[j][i]) * static_cast<double>(rateScale);
            if (!(colOverlap > 0.0) || !(J > 0.0)) continue;
            const double K = colOverlap * rowOverlap * J;
            f.weight += K;
            f.z += K * heights[j][i] * static_cast<double>(zScale);
            if (colours)
                for (int k = 0; k < 3; ++k) f.colour[k] += K * Unit(colours[j][3 * i + k]);
        }
    }
    // Divides by the box as clipped to the source, so a destination pixel reaching past the
    // source's border is not thinned by the part outside.
    f.covered = f.weight / ((xb - xa) * (yb - ya));
    return f.weight > 0.0;
}

}  // namespace

// Keeps the larger coverage and the greater height of the two parts, while colours are averaged by
// coverage. Pixels whose footprint holds no coverage stay untouched.
void FZPart::ResampleScaledMax(const FZPart& src, float offsetX, float offsetY, float scale,
                               float zScale, float rateScale, int withColour)
{
    uchar** rates = image.GetRateRows();
    float** heights = image.GetZRows();
    if (!rates || !heights || !src.image.GetRateRows() || !src.image.GetZRows() || &src == this)
        return;
    int w, h;
    image.GetSize(w, h);
    const bool colour = withColour && colorRows && src.colorRows;
    // Each row of this part is made from the source alone: the rows side by side. The caller
    // counted them; the program has its turn between rows (a stop is seen at the next count).
    ForEachRow(0, h - 1, w, [&](int y) {
        PollWork();
        for (int x = 0; x < w; ++x) {
            Footprint f;
            if (!SampleFootprint(src, x, y, offsetX, offsetY, scale, zScale, rateScale, colour, f))
                continue;
            const float H = static_cast<float>(f.covered);
            // Taken before the coverage is raised, so that the colour mix weighs the own colour by
            // what it covered before.
            const float G = Unit(rates[y][x]);
            if (G < H) rates[y][x] = ToByte(H);
            const float z = static_cast<float>(f.z / f.weight);
            if (z > heights[y][x]) heights[y][x] = z;
            if (colour && H + G > 0.0f) {
                uchar* own = colorRows[y] + 3 * x;
                for (int k = 0; k < 3; ++k)
                    own[k] =
                        ToByte((Unit(own[k]) * G + static_cast<float>(f.colour[k] / f.weight) * H) /
                               (H + G));
            }
        }
    });
}

// Lays the source's relief, raised by zOffset, onto this part's coverage and heights; colours are
// not touched.
void FZPart::ResampleStacked(const FZPart& src, float offsetX, float offsetY, float zOffset,
                             float scale)
{
    uchar** rates = image.GetRateRows();
    float** heights = image.GetZRows();
    if (!rates || !heights || !src.image.GetRateRows() || !src.image.GetZRows() || &src == this)
        return;
    int w, h;
    image.GetSize(w, h);
    for (int y = 0; y < h; ++y) {
        PollWork();
        for (int x = 0; x < w; ++x) {
            Footprint f;
            if (!SampleFootprint(src, x, y, offsetX, offsetY, scale, 1.0f, 1.0f, false, f))
                continue;
            const float H = static_cast<float>(f.covered);
            const float D = Unit(rates[y][x]);
            // Where the source covers at least as much, it takes over both coverage and height,
            // ties included. Otherwise the own coverage stays and only the height is adjusted, so
            // coverage is not lowered by stacking.
            if (D <= H) {
                rates[y][x] = ToByte(H);
                heights[y][x] = static_cast<float>(f.z / f.weight) + zOffset;
            } else {
                const float e = heights[y][x];
                heights[y][x] = e + ((zOffset - e) * H + static_cast<float>(f.z)) / D;
            }
        }
    }
}
