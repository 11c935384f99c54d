// Canvas and colour operations of a part: growing, cropping and fitting the canvas, whole-factor
// scaling, mirroring, colour fills and filters, and single-pixel setters.
#include "FZPart.h"

#include "CountedRows.h"
#include "FAllocate.h"
#include "FDib.h"
#include "FPackedNormal.h"
#include "FRandom.h"
#include "FRandomTable.h"
#include "WorkCount.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

namespace {
// Setting a part's heights to rest on 0, by the pixel.
constexpr double kRestNsPerPixel = 0.8;
// The content's box (the first and last covered pixel of each row) and the height range, by
// the pixel.
constexpr double kBoxNsPerPixel = 1.4;
constexpr double kRangeNsPerPixel = 3.0;
}  // namespace

namespace {

// A bare part holding only a canvas of the given geometry: coverage, height and colour rows
// whose contents are unset (the caller writes every pixel) and a normal table without contents.
// 0 or the allocation's code.
int MakeCanvas(int left, int top, int width, int height, float baseZ, FZPart& made)
{
    int code = made.image.CreateUnset(left, top, width, height, baseZ);
    if (code != 0) return code;
    code = made.image.AllocateNormals();
    if (code != 0) return code;
    return made.AllocateColorRowsForOverwrite();
}

// What a pixel of a new canvas takes as its rows are written for the first time: its coverage,
// height and colour bytes, read from the old canvas where it lies on it.
double NewCanvasNsPerPixel(int width, int height)
{
    constexpr uint64_t kBytes = 1 + sizeof(float) + 3;
    return static_cast<double>(kBytes) * CopyNsPerByte(true, GridBytes(width, height, kBytes));
}

// Moves the canvas built in made into part; everything else of part (id, flags, name,
// attribute, transmission map) stays. Shading made for the old size no longer applies. The old
// canvas and shading are freed a table at a time.
void AdoptCanvas(FZPart& part, FZPart& made)
{
    part.image.Swap(made.image);
    std::swap(part.colorRows, made.colorRows);
    std::swap(part.colorData, made.colorData);
    std::swap(part.shadedImage, made.shadedImage);
    std::swap(part.highlightRows, made.highlightRows);
    std::swap(part.highlightData, made.highlightData);
    part.DropShading();
    made.FreeInTurns();
}

}  // namespace

int FZPart::ResizeCanvas(int left, int right, int top, int bottom)
{
    return ResizeCanvasFill(left, right, top, bottom, 0);
}

int FZPart::ResizeCanvasFill(int left, int right, int top, int bottom, int fill)
{
    return ResizeCanvasKeeping(left, right, top, bottom, fill, nullptr);
}

int FZPart::ResizeCanvasKeeping(int left, int right, int top, int bottom, int fill, FZPart* kept)
{
    if (left == 0 && right == 0 && top == 0 && bottom == 0) return 0;
    int w, h;
    image.GetSize(w, h);
    const int64_t newWidth = static_cast<int64_t>(w) + left + right;
    const int64_t newHeight = static_cast<int64_t>(h) + top + bottom;
    if (newWidth <= 0 || newHeight <= 0) return -4;
    // Larger than any image, as the new canvas's making would answer.
    if (!FZImage::SizeAllowed(newWidth, newHeight)) return -2;
    int px, py;
    image.GetPos(px, py);
    const int64_t newLeft = static_cast<int64_t>(px) - left;
    const int64_t newTop = static_cast<int64_t>(py) - top;
    // A part moved beyond what its record holds could be neither saved nor recorded: the change
    // is refused before anything is made.
    if (newLeft < -kMaxRecordPosition || newLeft > kMaxRecordPosition ||
        newTop < -kMaxRecordPosition || newTop > kMaxRecordPosition)
        return -10;

    FZPart made;
    const int nw = static_cast<int>(newWidth), nh = static_cast<int>(newHeight);
    const int code = MakeCanvas(static_cast<int>(newLeft), static_cast<int>(newTop), nw, nh,
                                image.GetBaseZ(), made);
    if (code != 0) return code;

    uchar** rates = image.GetRateRows();
    float** heights = image.GetZRows();
    uchar** newRates = made.image.GetRateRows();
    float** newHeights = made.image.GetZRows();
    // The old pixels that land inside the new canvas: old x in [x0, x1), old y in [y0, y1).
    const int x0 = std::max(0, -left), x1 = std::min(w, nw - left);
    const int y0 = std::max(0, -top), y1 = std::min(h, nh - top);
    const bool copies = rates && heights && x0 < x1;
    // Every new row is written once: the old pixels where they land, zeros (or full coverage)
    // about them.
    const double nsPerPixel = NewCanvasNsPerPixel(nw, nh);
    const bool done = ForCountedRows(0, nh - 1, nw, nsPerPixel, [&](int r0, int r1) {
        for (int y = r0; y <= r1; ++y) {
            uchar* rateOut = newRates[y];
            float* zOut = newHeights[y];
            uchar* colourOut = made.colorRows[y];
            const int oy = y - top;
            const bool inside = copies && oy >= y0 && oy < y1;
            // The new columns [a, b) take old columns [x0, x1).
            const int a = inside ? x0 + left : nw, b = inside ? x1 + left : nw;
            std::memset(rateOut, 0, static_cast<size_t>(a));
            std::fill(zOut, zOut + a, 0.0f);
            std::memset(colourOut, 0, 3 * static_cast<size_t>(a));
            if (inside) {
                const size_t count = static_cast<size_t>(x1 - x0);
                std::memcpy(rateOut + a, rates[oy] + x0, count);
                std::memcpy(zOut + a, heights[oy] + x0, count * sizeof(float));
                if (colorRows)
                    std::memcpy(colourOut + 3 * a, colorRows[oy] + 3 * x0, 3 * count);
                else
                    std::memset(colourOut + 3 * a, 0, 3 * count);
            }
            std::memset(rateOut + b, 0, static_cast<size_t>(nw - b));
            std::fill(zOut + b, zOut + nw, 0.0f);
            std::memset(colourOut + 3 * b, 0, 3 * static_cast<size_t>(nw - b));
            if (fill) std::memset(rateOut, 255, static_cast<size_t>(nw));
        }
    });
    if (!done) return kWorkBoundCode;

    if (kept) {
        // The part as it was goes to kept whole, shading and transmission map included, and this
        // part takes the new canvas with the old one's own fields: nothing is copied but those.
        std::unique_ptr<char[]> nameCopy;
        if (name) {
            const size_t n = std::strlen(name.get()) + 1;
            nameCopy.reset(new (std::nothrow) char[n]);
            if (!nameCopy) return -2;
            std::memcpy(nameCopy.get(), name.get(), n);
        }
        FZPart old;
        old.Swap(*this);
        attribute = old.attribute;
        spareFlag = old.spareFlag;
        colorBind = old.colorBind;
        visible = old.visible;
        receiveShadow = old.receiveShadow;
        castShadow = old.castShadow;
        spareValue = old.spareValue;
        name = std::move(nameCopy);
        id = old.id;
        contentLeft = old.contentLeft;
        contentRight = old.contentRight;
        contentTop = old.contentTop;
        contentBottom = old.contentBottom;
        lowestZ = old.lowestZ;
        highestZ = old.highestZ;
        // The map went with the old part; the next render makes this one's afresh.
        shadowMapOutOfDate = 1;
        image.Swap(made.image);
        std::swap(colorRows, made.colorRows);
        std::swap(colorData, made.colorData);
        kept->Swap(old);
    } else {
        AdoptCanvas(*this, made);
    }
    // The content rectangle keeps describing the same sheet pixels until the next preparation.
    FRect content{contentLeft + left, contentTop + top, contentRight + left, contentBottom + top};
    if (contentLeft <= contentRight && contentTop <= contentBottom &&
        content.IntersectBounds(0, 0, nw - 1, nh - 1))
        SetContentRect(content);
    else
        SetContentRect(FRect{0, 0, -1, -1});
    return 0;
}

int FZPart::FitCanvasGetMargins(int margin, int& left, int& right, int& top, int& bottom)
{
    left = right = top = bottom = 0;
    FRect box;
    if (!image.GetBoundingRect(box)) return 0;
    int w, h;
    image.GetSize(w, h);
    left = margin - box.left;
    right = box.right + margin - w + 1;
    top = margin - box.top;
    bottom = box.bottom + margin - h + 1;
    return ResizeCanvasFill(left, right, top, bottom, 0);
}

int FZPart::FitCanvas(int margin)
{
    int left, right, top, bottom;
    return FitCanvasGetMargins(margin, left, right, top, bottom);
}

namespace {

// A colour byte as a fraction, divided in double.
inline float Unit(int c) { return static_cast<float>(c / 255.0); }

// A fraction as a colour byte: clamped to 0..1, times 255, truncated.
inline uchar ToByte(float f)
{
    if (!(f > 0.0f)) return 0;
    if (f > 1.0f) f = 1.0f;
    return static_cast<uchar>(static_cast<int>(f * 255.0f));
}

// A plane of the canvas (perPixel elements a pixel) as it stands before a filter's pass, copied
// into copy (made at the first pass) a counted band of rows at a time at nsPerPixel, so that a
// large canvas's copy gives the program its turns. 0, -2, or kWorkBoundCode when the work was
// stopped (the pass has then changed nothing).
template <typename T>
int KeepPlane(T* const* rows, int width, int height, int perPixel, double nsPerPixel,
              std::unique_ptr<T[]>& copy)
{
    if (!copy)
        copy = NewTableForOverwrite<T>(static_cast<size_t>(width) * static_cast<size_t>(height) *
                                       static_cast<size_t>(perPixel));
    if (!copy) return -2;
    return CountedCopyRows(rows, width, height, perPixel, copy.get(), nsPerPixel) ? 0
                                                                                  : kWorkBoundCode;
}

// The part's colours before a pass of a 3 x 3 colour filter (KeepPlane).
int KeepColours(uchar* const* colours, int width, int height, double nsPerPixel,
                std::unique_ptr<uchar[]>& copy)
{
    return KeepPlane(colours, width, height, 3, nsPerPixel, copy);
}

// What a plane's copy costs a pixel of perPixel elements of T, fresh at the first pass.
template <typename T>
double PlaneCopyNs(int width, int height, int perPixel, bool fresh)
{
    const double bytes = static_cast<double>(sizeof(T)) * perPixel;
    return bytes * CopyNsPerByte(fresh, GridBytes(width, height, sizeof(T) * perPixel));
}

// The coverage, heights and colours (those asked for and present) as they stand before a pass
// of the random and weighted blurs, each copy counted as KeepPlane counts it. 0, -2 or
// kWorkBoundCode.
struct KeptPlanes {
    std::unique_ptr<uchar[]> rates, colours;
    std::unique_ptr<float[]> heights;

    int Keep(uchar* const* rateRows, float* const* zRows, uchar* const* colourRows, int width,
             int height, bool fresh)
    {
        if (rateRows) {
            const int code = KeepPlane(rateRows, width, height, 1,
                                       PlaneCopyNs<uchar>(width, height, 1, fresh), rates);
            if (code != 0) return code;
        }
        if (zRows) {
            const int code = KeepPlane(zRows, width, height, 1,
                                       PlaneCopyNs<float>(width, height, 1, fresh), heights);
            if (code != 0) return code;
        }
        if (colourRows) {
            const int code = KeepPlane(colourRows, width, height, 3,
                                       PlaneCopyNs<uchar>(width, height, 3, fresh), colours);
            if (code != 0) return code;
        }
        return 0;
    }
};

}  // namespace

int FZPart::Enlarge(int factor)
{
    if (factor <= 1) return 0;
    int w, h, px, py;
    image.GetSize(w, h);
    image.GetPos(px, py);
    const int64_t nw64 = static_cast<int64_t>(w) * factor, nh64 = static_cast<int64_t>(h) * factor;
    if (nw64 > INT_MAX || nh64 > INT_MAX) return -2;
    const int nw = static_cast<int>(nw64), nh = static_cast<int>(nh64);
    FZPart made;
    const int code = MakeCanvas(px, py, nw, nh, image.GetBaseZ(), made);
    if (code != 0) return code;
    uchar** rates = image.GetRateRows();
    float** heights = image.GetZRows();
    const double nsPerPixel = NewCanvasNsPerPixel(nw, nh);
    const bool done = ForCountedRows(0, nh - 1, nw, nsPerPixel, [&](int r0, int r1) {
        for (int y = r0; y <= r1; ++y) {
            const int oy = y / factor;
            uchar* rateOut = made.image.GetRateRow(y);
            float* zOut = made.image.GetZRow(y);
            uchar* colourOut = made.colorRows[y];
            if (!rates || !heights) {
                std::memset(rateOut, 0, static_cast<size_t>(nw));
                std::fill(zOut, zOut + nw, 0.0f);
                std::memset(colourOut, 0, 3 * static_cast<size_t>(nw));
                continue;
            }
            for (int x = 0; x < nw; ++x) {
                const int ox = x / factor;
                rateOut[x] = rates[oy][ox];
                zOut[x] = heights[oy][ox];
                if (colorRows)
                    std::memcpy(colourOut + 3 * x, colorRows[oy] + 3 * ox, 3);
                else
                    colourOut[3 * x] = colourOut[3 * x + 1] = colourOut[3 * x + 2] = 0;
            }
        }
    });
    if (!done) return kWorkBoundCode;
    AdoptCanvas(*this, made);
    SetContentRect(FRect{0, 0, -1, -1});
    return 0;
}

void FZPart::MeanOfBlock(uchar* const* rates, float* const* heights, uchar* const* colours, int row,
                         int col, int factor, float weight, uchar& rate, float& z, uchar rgb[3])
{
    int rateSum = 0;
    float zSum = 0.0f, colourSum[3] = {0.0f, 0.0f, 0.0f};
    if (rates && heights)
        for (int j = row; j < row + factor; ++j)
            for (int i = col; i < col + factor; ++i) {
                rateSum += rates[j][i];
                zSum += heights[j][i];
                if (colours)
                    for (int k = 0; k < 3; ++k) colourSum[k] += Unit(colours[j][3 * i + k]);
            }
    rate = static_cast<uchar>(
        static_cast<int>(std::min(255.0f, weight * static_cast<float>(rateSum))));
    z = weight * zSum;
    for (int k = 0; k < 3; ++k)
        rgb[k] =
            static_cast<uchar>(static_cast<int>(std::min(1.0f, weight * colourSum[k]) * 255.0f));
}

int FZPart::Reduce(int factor)
{
    if (factor <= 1) return 0;
    int w, h, px, py;
    image.GetSize(w, h);
    image.GetPos(px, py);
    const int nw = w / factor, nh = h / factor;
    // A canvas of no pixels would leave nothing to prepare.
    if (nw <= 0 || nh <= 0) return -4;
    FZPart made;
    const int code = MakeCanvas(px, py, nw, nh, image.GetBaseZ(), made);
    if (code != 0) return code;
    uchar** rates = image.GetRateRows();
    float** heights = image.GetZRows();
    const float weight = static_cast<float>(1.0 / (static_cast<double>(factor) * factor));
    // A new pixel reads a block of factor x factor old pixels.
    constexpr double kBlockPixelNs = 2.0;
    const double nsPerPixel = NewCanvasNsPerPixel(nw, nh) +
                              kBlockPixelNs * static_cast<double>(factor) * factor;
    const bool done = ForCountedRows(0, nh - 1, nw, nsPerPixel, [&](int r0, int r1) {
        for (int y = r0; y <= r1; ++y)
            for (int x = 0; x < nw; ++x)
                MeanOfBlock(rates, heights, colorRows.get(), y * factor, x * factor, factor, weight,
                            made.image.GetRateRow(y)[x], made.image.GetZRow(y)[x],
                            made.colorRows[y] + 3 * x);
    });
    if (!done) return kWorkBoundCode;
    AdoptCanvas(*this, made);
    SetContentRect(FRect{0, 0, -1, -1});
    return 0;
}

namespace {

// What mirroring costs, in nanoseconds of one processor, measured with bench/ExtremeRequestBench:
// a pixel of the canvas looked at (and cleared when it lies outside the covered box), and a pixel
// of the box moved to its mirrored place.
constexpr double kClearOutsideNsPerPixel = 1.0;
constexpr double kMirrorNsPerPixel = 3.0;

// Mirroring works on the covered box: rate, height and colour outside it are cleared first. Every
// pass goes a counted band of rows at a time and is done whole, so that the program has its
// turns and a mirror is never left half done.
void ClearOutsideBox(FZPart& part, const FRect& box)
{
    uchar** rates = part.image.GetRateRows();
    float** heights = part.image.GetZRows();
    int w, h;
    part.image.GetSize(w, h);
    ForCountedRows(
        0, h - 1, w, kClearOutsideNsPerPixel,
        [&](int y0, int y1) {
            for (int y = y0; y <= y1; ++y) {
                const bool inBox = y >= box.top && y <= box.bottom;
                uchar* colour = part.colorRows[y];
                for (int x = 0; x < w; ++x)
                    if (!inBox || x < box.left || x > box.right) {
                        rates[y][x] = 0;
                        heights[y][x] = 0.0f;
                        colour[3 * x] = colour[3 * x + 1] = colour[3 * x + 2] = 0;
                    }
            }
        },
        true);
}

}  // namespace

void FZPart::ReverseX()
{
    uchar** rates = image.GetRateRows();
    float** heights = image.GetZRows();
    FRect box;
    if (!rates || !heights || !colorRows || !image.GetBoundingRect(box)) return;
    ClearOutsideBox(*this, box);
    ForCountedRows(
        box.top, box.bottom, box.right - box.left + 1, kMirrorNsPerPixel,
        [&](int y0, int y1) {
            for (int y = y0; y <= y1; ++y) {
                uchar* rate = rates[y];
                float* z = heights[y];
                uchar* colour = colorRows[y];
                for (int a = box.left, b = box.right; a < b; ++a, --b) {
                    std::swap(rate[a], rate[b]);
                    std::swap(z[a], z[b]);
                    for (int k = 0; k < 3; ++k) std::swap(colour[3 * a + k], colour[3 * b + k]);
                }
            }
        },
        true);
}

void FZPart::ReverseY()
{
    uchar** rates = image.GetRateRows();
    float** heights = image.GetZRows();
    FRect box;
    if (!rates || !heights || !colorRows || !image.GetBoundingRect(box)) return;
    ClearOutsideBox(*this, box);
    // Row a of the upper half trades places with row b of the lower: a band of pairs at a time.
    const int pairs = (box.bottom - box.top + 1) / 2;
    ForCountedRows(
        box.top, box.top + pairs - 1, 2 * int64_t(box.right - box.left + 1), kMirrorNsPerPixel,
        [&](int a0, int a1) {
            for (int a = a0; a <= a1; ++a) {
                const int b = box.top + box.bottom - a;
                for (int x = box.left; x <= box.right; ++x) {
                    std::swap(rates[a][x], rates[b][x]);
                    std::swap(heights[a][x], heights[b][x]);
                    for (int k = 0; k < 3; ++k)
                        std::swap(colorRows[a][3 * x + k], colorRows[b][3 * x + k]);
                }
            }
        },
        true);
}

void FZPart::FillColorFromAttribute()
{
    if (!colorRows) return;
    int w, h;
    image.GetSize(w, h);
    // A pixel's three bytes written; counted a band of rows at a time and done whole, as the
    // image's fills are.
    constexpr double kFillNsPerPixel = 1.0;
    ForCountedRows(
        0, h - 1, w, kFillNsPerPixel,
        [&](int y0, int y1) {
            for (int y = y0; y <= y1; ++y)
                for (int x = 0; x < w; ++x) std::memcpy(colorRows[y] + 3 * x, attribute.color, 3);
        },
        true);
}

void FZPart::FillChecker(int cellWidth, int cellHeight, const uchar c1[3], const uchar c2[3])
{
    if (!colorRows) return;
    cellWidth = std::max(1, cellWidth);
    cellHeight = std::max(1, cellHeight);
    int w, h;
    image.GetSize(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            std::memcpy(colorRows[y] + 3 * x, (x / cellWidth + y / cellHeight) % 2 ? c1 : c2, 3);
}

void FZPart::FillColorRect(FRect rect, FRgb rgb)
{
    if (!colorRows) return;
    int w, h;
    image.GetSize(w, h);
    if (!rect.IntersectBounds(0, 0, w - 1, h - 1)) return;
    for (int y = rect.top; y <= rect.bottom; ++y)
        for (int x = rect.left; x <= rect.right; ++x) {
            uchar* c = colorRows[y] + 3 * x;
            c[0] = rgb.r;
            c[1] = rgb.g;
            c[2] = rgb.b;
        }
}

void FZPart::FillColorRectCentred(int cx, int cy, int w, int h, FRgb rgb)
{
    FillColorRect(FRect{cx - w / 2, cy - h / 2, cx + w / 2, cy + h / 2}, rgb);
}

void FZPart::FillColorRun(int row, int first, int last, const uchar rgb[3])
{
    int w, h;
    image.GetSize(w, h);
    if (!colorRows || row < 0 || row >= h) return;
    first = std::max(0, first);
    last = std::min(w - 1, last);
    for (int x = first; x <= last; ++x) std::memcpy(colorRows[row] + 3 * x, rgb, 3);
}

void FZPart::InvertColors()
{
    // What a pixel of the box takes, in nanoseconds of one processor: its three bytes inverted.
    // Each row is counted before it is done; stopped, the rest is left, and the request
    // that asked puts the colours back.
    constexpr double kInvertPixelNs = 1.5;
    FRect box;
    if (!colorRows || !image.GetBoundingRect(box)) return;
    for (int y = box.top; y <= box.bottom; ++y) {
        if (!CountWork(static_cast<uint64_t>(box.right - box.left + 1), kInvertPixelNs)) return;
        for (int x = 3 * box.left; x < 3 * (box.right + 1); ++x)
            colorRows[y][x] = static_cast<uchar>(255 - colorRows[y][x]);
    }
}

int FZPart::BlurColor(int passes)
{
    // What the blur's loops take, in nanoseconds of one processor (measured with
    // bench/ExtremeRequestBench): a pixel of the canvas copied (three bytes, fresh memory at the
    // first pass) and looked at, and a covered pixel averaged with its covered neighbours. A row
    // is counted before it is blurred, its covered pixels found first.
    constexpr double kCopyPixelNs = 5.0;
    constexpr double kRowPixelNs = 1.0;
    constexpr double kCoveredPixelNs = 18.0;
    if (!colorRows) return -11;
    uchar** rates = image.GetRateRows();
    int w, h;
    image.GetSize(w, h);
    if (!rates) return 0;
    std::unique_ptr<uchar[]> copy;
    for (int pass = 0; pass < passes; ++pass) {
        const int kept = KeepColours(colorRows.get(), w, h, kCopyPixelNs, copy);
        if (kept != 0) return kept;
        const size_t stride = static_cast<size_t>(w) * 3;
        for (int y = 0; y < h; ++y) {
            uint64_t covered = 0;
            for (int x = 0; x < w; ++x) covered += rates[y][x] != 0;
            if (!CountWork(static_cast<uint64_t>(w), kRowPixelNs) ||
                !CountWork(covered, kCoveredPixelNs))
                return kWorkBoundCode;
            for (int x = 0; x < w; ++x) {
                if (!rates[y][x]) continue;
                int weightSum = 0, sum[3] = {0, 0, 0};
                for (int j = std::max(0, y - 1); j <= std::min(h - 1, y + 1); ++j)
                    for (int i = std::max(0, x - 1); i <= std::min(w - 1, x + 1); ++i) {
                        const int r = rates[j][i];
                        if (!r) continue;
                        const uchar* c = copy.get() + stride * static_cast<size_t>(j) + 3 * i;
                        weightSum += r;
                        for (int k = 0; k < 3; ++k) sum[k] += r * c[k];
                    }
                const float reciprocal = static_cast<float>(1.0 / weightSum);
                for (int k = 0; k < 3; ++k)
                    colorRows[y][3 * x + k] =
                        static_cast<uchar>(static_cast<int>(static_cast<float>(sum[k]) * reciprocal));
            }
        }
    }
    return 0;
}

int FZPart::FilterColor(int passes, const float kernel[9])
{
    // What the filter's loops take, in nanoseconds of one processor (measured with
    // bench/ExtremeRequestBench): a pixel of the canvas copied (three bytes, fresh memory at the
    // first pass) and looked at, and a covered pixel weighed with its neighbours. A row is
    // counted before it is filtered, its covered pixels found first.
    constexpr double kCopyPixelNs = 5.0;
    constexpr double kRowPixelNs = 1.0;
    constexpr double kCoveredPixelNs = 22.0;
    if (!colorRows) return -11;
    uchar** rates = image.GetRateRows();
    int w, h;
    image.GetSize(w, h);
    if (!rates || !kernel) return 0;
    std::unique_ptr<uchar[]> copy;
    for (int pass = 0; pass < passes; ++pass) {
        const int kept = KeepColours(colorRows.get(), w, h, kCopyPixelNs, copy);
        if (kept != 0) return kept;
        const size_t stride = static_cast<size_t>(w) * 3;
        for (int y = 0; y < h; ++y) {
            uint64_t covered = 0;
            for (int x = 0; x < w; ++x) covered += rates[y][x] != 0;
            if (!CountWork(static_cast<uint64_t>(w), kRowPixelNs) ||
                !CountWork(covered, kCoveredPixelNs))
                return kWorkBoundCode;
            for (int x = 0; x < w; ++x) {
                if (!rates[y][x]) continue;
                float weightSum = 0.0f;
                int sum[3] = {0, 0, 0};
                for (int dj = -1; dj <= 1; ++dj) {
                    const int j = y + dj;
                    if (j < 0 || j >= h) continue;
                    for (int di = -1; di <= 1; ++di) {
                        const int i = x + di;
                        if (i < 0 || i >= w) continue;
                        const float weight = kernel[3 * (dj + 1) + di + 1];
                        const uchar* c = copy.get() + stride * static_cast<size_t>(j) + 3 * i;
                        weightSum += weight;
                        for (int k = 0; k < 3; ++k)
                            sum[k] = static_cast<int>(static_cast<float>(sum[k]) +
                                                      static_cast<float>(c[k]) * weight);
                    }
                }
                if (!(weightSum > 0.0f)) continue;
                const float reciprocal = 1.0f / weightSum;
                // Negative weights can push a channel out of the byte range: it is clamped.
                for (int k = 0; k < 3; ++k)
                    colorRows[y][3 * x + k] = static_cast<uchar>(std::clamp(
                        static_cast<int>(static_cast<float>(sum[k]) * reciprocal), 0, 255));
            }
        }
    }
    return 0;
}

int FZPart::RateFromRed()
{
    uchar** rates = image.GetRateRows();
    if (!colorRows || !rates) return -11;
    int w, h;
    image.GetSize(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) rates[y][x] = colorRows[y][3 * x];
    return 0;
}

void FZPart::SetPixel(int x, int y, float z, uchar rate, const uchar rgb[3])
{
    int w, h;
    image.GetSize(w, h);
    if (x < 0 || y < 0 || x >= w || y >= h || !image.GetRateRows() || !image.GetZRows()) return;
    image.GetZRow(y)[x] = z;
    image.GetRateRow(y)[x] = rate;
    if (colorRows && rgb) std::memcpy(colorRows[y] + 3 * x, rgb, 3);
}

void FZPart::SetColor(int x, int y, const uchar rgb[3])
{
    int w, h;
    image.GetSize(w, h);
    if (x < 0 || y < 0 || x >= w || y >= h || !colorRows || !rgb) return;
    std::memcpy(colorRows[y] + 3 * x, rgb, 3);
}

void FZPart::SetShadedColor(int x, int y, const float rgb[3])
{
    FDib* shaded = shadedImage.get();
    if (!shaded || !shaded->GetData() || shaded->GetBytesPerPixel() != 3 || x < 0 || y < 0 ||
        x >= shaded->GetWidth() || y >= shaded->GetHeight())
        return;
    uchar* p = shaded->GetData() + static_cast<size_t>(shaded->GetStride()) * static_cast<size_t>(y) +
               3 * static_cast<size_t>(x);
    p[0] = ToByte(rgb[2]);
    p[1] = ToByte(rgb[1]);
    p[2] = ToByte(rgb[0]);
}

int FZPart::ScatterBlur()
{
    // What a pixel of the random blur takes, in weighed units: its nine neighbours weighed, each
    // with its coverage, height and three colours, and a random draw; taken as twice the colour
    // blur's covered pixel (nine neighbours of three channels, measured with
    // bench/ExtremeRequestBench). Each band of rows is counted before it runs.
    constexpr double kScatterPixelNs = 36.0;
    uchar** rates = image.GetRateRows();
    float** heights = image.GetZRows();
    if (!heights || !rates) return -11;
    int w, h;
    image.GetSize(w, h);
    KeptPlanes kept;
    const int code = kept.Keep(rates, heights, colorRows.get(), w, h, true);
    if (code != 0) return code;
    const uchar* rateCopy = kept.rates.get();
    const float* zCopy = kept.heights.get();
    const uchar* colourCopy = kept.colours.get();
    image.Clear();
    ClearColors();
    FRandom random;
    const size_t W = static_cast<size_t>(w);
    const bool done = ForCountedRows(0, h - 1, w, kScatterPixelNs, [&](int y0, int y1) {
        for (int y = y0; y <= y1; ++y)
            for (int x = 0; x < w; ++x) {
                const float a = random.GetFloat(0.0f, 2.0f);
                const float side = 0.33333334f * a;
                float weightSum = 0.0f, zSum = 0.0f, colourSum[3] = {0.0f, 0.0f, 0.0f};
                for (int j = std::max(0, y - 1); j <= std::min(h - 1, y + 1); ++j)
                    for (int i = std::max(0, x - 1); i <= std::min(w - 1, x + 1); ++i) {
                        const size_t at = W * static_cast<size_t>(j) + static_cast<size_t>(i);
                        const float weight = (i == x && j == y ? 1.0f : side) * Unit(rateCopy[at]);
                        weightSum += weight;
                        zSum += weight * zCopy[at];
                        if (colourCopy)
                            for (int k = 0; k < 3; ++k)
                                colourSum[k] += weight * Unit(colourCopy[3 * at + k]);
                    }
                if (!(weightSum > 0.0f)) continue;
                rates[y][x] = ToByte(weightSum);
                heights[y][x] = zSum / weightSum;
                if (colorRows)
                    for (int k = 0; k < 3; ++k)
                        colorRows[y][3 * x + k] = ToByte(colourSum[k] / weightSum);
            }
    });
    return done ? 0 : kWorkBoundCode;
}

int FZPart::BlurVariable(int** radius, int blurRate, int blurZ, int blurColour)
{
    // What the variable blur takes, in weighed units: a pixel of a row looked at, and a pixel of
    // a covered pixel's box summed (its coverage, height and colours), taken from the colour
    // blur's covered pixel (nine neighbours of three channels, measured with
    // bench/ExtremeRequestBench). Each row is counted before it is blurred, its boxes found first.
    constexpr double kRowPixelNs = 1.0;
    constexpr double kBoxPixelNs = 4.0;
    if (!radius) return -4;
    uchar** rates = image.GetRateRows();
    float** heights = image.GetZRows();
    if (!rates || !heights) return 0;
    int w, h;
    image.GetSize(w, h);
    KeptPlanes kept;
    const int code = kept.Keep(rates, blurZ ? heights : nullptr,
                               blurColour ? colorRows.get() : nullptr, w, h, true);
    if (code != 0) return code;
    const uchar* rateCopy = kept.rates.get();
    const float* zCopy = kept.heights.get();
    const uchar* colourCopy = kept.colours.get();
    const size_t W = static_cast<size_t>(w);
    for (int y = 0; y < h; ++y) {
        uint64_t boxed = 0;
        for (int x = 0; x < w; ++x) {
            if (!rateCopy[W * static_cast<size_t>(y) + static_cast<size_t>(x)]) continue;
            const int64_t b = std::max(0, radius[y][x]);
            const int64_t rowsIn = std::min<int64_t>(h - 1, y + b) - std::max<int64_t>(0, y - b) + 1;
            const int64_t colsIn = std::min<int64_t>(w - 1, x + b) - std::max<int64_t>(0, x - b) + 1;
            boxed = AddBytes(boxed, static_cast<uint64_t>(rowsIn) * static_cast<uint64_t>(colsIn));
        }
        if (!CountWork(static_cast<uint64_t>(w), kRowPixelNs) || !CountWork(boxed, kBoxPixelNs))
            return kWorkBoundCode;
        for (int x = 0; x < w; ++x) {
            if (!rateCopy[W * static_cast<size_t>(y) + static_cast<size_t>(x)]) continue;
            const int b = std::max(0, radius[y][x]);
            const int j0 = std::max(0, y - b), j1 = static_cast<int>(std::min<int64_t>(h - 1, static_cast<int64_t>(y) + b));
            const int i0 = std::max(0, x - b), i1 = static_cast<int>(std::min<int64_t>(w - 1, static_cast<int64_t>(x) + b));
            double mSum = 0.0, mSquares = 0.0;
            float zSum = 0.0f, colourSum[3] = {0.0f, 0.0f, 0.0f};
            for (int j = j0; j <= j1; ++j)
                for (int i = i0; i <= i1; ++i) {
                    const size_t at = W * static_cast<size_t>(j) + static_cast<size_t>(i);
                    const float m = rateCopy[at];
                    if (m == 0.0f) continue;
                    mSum += m;
                    mSquares += static_cast<double>(m) * m;
                    if (zCopy) zSum += m * zCopy[at];
                    if (colourCopy)
                        for (int k = 0; k < 3; ++k) colourSum[k] += m * Unit(colourCopy[3 * at + k]);
                }
            if (!(mSum > 0.0)) continue;
            const float total = static_cast<float>(mSum);
            if (blurZ) heights[y][x] = zSum / total;
            if (blurColour && colorRows)
                for (int k = 0; k < 3; ++k) colorRows[y][3 * x + k] = ToByte(colourSum[k] / total);
            if (blurRate)
                rates[y][x] = static_cast<uchar>(std::min(255, static_cast<int>(mSquares / mSum)));
        }
    }
    return 0;
}

int FZPart::BlurByWeights(int passes, float** weights, int blurRate, int blurZ, int blurColour)
{
    // What a pixel of a weighted pass takes, in weighed units: its nine neighbours weighed, each
    // with its coverage, height and colours; taken as twice the colour blur's covered pixel (nine
    // neighbours of three channels, measured with bench/ExtremeRequestBench). Each band of rows is
    // counted before it runs.
    constexpr double kWeighedPixelNs = 36.0;
    if (!weights) return -4;
    uchar** rates = image.GetRateRows();
    float** heights = image.GetZRows();
    if (!rates || !heights) return 0;
    int w, h;
    image.GetSize(w, h);
    const size_t W = static_cast<size_t>(w);
    KeptPlanes kept;
    for (int pass = 0; pass < passes; ++pass) {
        const int code = kept.Keep(rates, blurZ ? heights : nullptr,
                                   blurColour ? colorRows.get() : nullptr, w, h, pass == 0);
        if (code != 0) return code;
        const uchar* rateCopy = kept.rates.get();
        const float* zCopy = kept.heights.get();
        const uchar* colourCopy = kept.colours.get();
        const bool done = ForCountedRows(0, h - 1, w, kWeighedPixelNs, [&](int y0, int y1) {
            for (int y = y0; y <= y1; ++y)
                for (int x = 0; x < w; ++x) {
                    const float weight = weights[y][x];
                    if (weight == 0.0f) continue;
                    float gSum = 0.0f, rateSum = 0.0f, zSum = 0.0f,
                          colourSum[3] = {0.0f, 0.0f, 0.0f};
                    for (int j = std::max(0, y - 1); j <= std::min(h - 1, y + 1); ++j)
                        for (int i = std::max(0, x - 1); i <= std::min(w - 1, x + 1); ++i) {
                            const size_t at = W * static_cast<size_t>(j) + static_cast<size_t>(i);
                            const float coverage = rateCopy[at];
                            const float g = coverage * (i == x && j == y ? 1.0f : weight);
                            gSum += g;
                            rateSum += g * coverage;
                            if (zCopy) zSum += g * zCopy[at];
                            if (colourCopy)
                                for (int k = 0; k < 3; ++k)
                                    colourSum[k] += g * Unit(colourCopy[3 * at + k]);
                        }
                    if (!(gSum > 0.0f)) continue;
                    if (blurZ) heights[y][x] = zSum / gSum;
                    if (blurColour && colorRows)
                        for (int k = 0; k < 3; ++k)
                            colorRows[y][3 * x + k] = ToByte(colourSum[k] / gSum);
                    if (blurRate)
                        rates[y][x] = static_cast<uchar>(
                            std::clamp(static_cast<int>(rateSum / gSum), 0, 255));
                }
        });
        if (!done) return kWorkBoundCode;
    }
    return 0;
}

int FZPart::JitterNormals(float amount)
{
    const int code = image.ComputeNormals();
    if (code != 0) return code;
    FRandomTable table;
    table.FillFloats(100, -amount, amount);
    if (table.count <= 0 || !table.values) return -2;
    uchar** rates = image.GetRateRows();
    int w, h;
    image.GetSize(w, h);
    if (!rates) return 0;
    for (int y = 0; y < h; ++y) {
        table.RandomizeCursor();
        for (int x = 0; x < w; ++x) {
            const float r1 = table.values[table.cursor];
            table.cursor = (table.cursor + 1) % table.count;
            const float r2 = table.values[table.cursor];
            table.cursor = (table.cursor + 1) % table.count;
            if (!rates[y][x]) continue;
            FPackedNormal* n = image.GetNormalPtr(x, y);
            float nx = UnpackNormalComponent(n->x) + r1;
            float ny = UnpackNormalComponent(n->y) + r2;
            float nz = UnpackNormalComponent(n->z);
            NormalizeComponents(nx, ny, nz);
            n->x = PackNormalComponent(nx);
            n->y = PackNormalComponent(ny);
            n->z = PackNormalComponent(nz);
        }
    }
    return 0;
}

int FZPart::PrepareInRect(const FRect& rect)
{
    int w, h;
    image.GetSize(w, h);
    // The box of the content and the height range (twice when the heights are lowered): passes
    // the count takes at once, each well under a second on the largest part.
    if (!CountGrid(w, h, 1, kBoxNsPerPixel + kRangeNsPerPixel)) return kWorkBoundCode;
    FRect box;
    if (image.GetBoundingRect(box)) {
        SetContentRect(box);
        float lo = 0.0f, hi = 0.0f;
        const int ranged = image.GetZRange(lo, hi);
        if (ranged == 0 && lo == 0.0f && !std::signbit(lo)) {
            // Already resting on 0 (as after an earlier preparation): adding -0 changes no
            // height, not even the sign of a zero, so the range stays as it is.
            lowestZ = lo;
            highestZ = hi;
        } else {
            // Stopped here, the heights stay as they were.
            if (!CountGrid(w, h, 1, kRestNsPerPixel + kRangeNsPerPixel)) return kWorkBoundCode;
            image.AddZWhereCovered(-lo);
            image.GetZRange(lowestZ, highestZ);
        }
    } else {
        SetContentRect(FRect{0, 0, w - 1, h - 1});
        lowestZ = highestZ = 0.0f;
    }
    shadowMapOutOfDate = 1;
    return image.ComputeNormalsInRect(rect);
}

int FZPart::ColorEdge(int grey, float threshold)
{
    if (!colorRows) return -11;
    FRect box;
    if (!image.GetBoundingRect(box)) return 0;
    // What the edge picture's loops take, in nanoseconds of one processor (measured with
    // bench/ExtremeRequestBench): a pixel of the box made ready (three bytes of fresh memory) and
    // copied back, and a pixel's colour differences across and along it. Each row is counted
    // before it is done.
    constexpr double kBufferPixelNs = 5.0;
    constexpr double kEdgePixelNs = 60.0;
    const int bw = box.right - box.left + 1, bh = box.bottom - box.top + 1;
    if (!CountGrid(bw, bh, 1, kBufferPixelNs)) return kWorkBoundCode;
    // The edge values are gathered first: each one reads the colours around it.
    std::vector<uchar> edge;
    try {
        edge.resize(static_cast<size_t>(bw) * static_cast<size_t>(bh) * 3u);
    } catch (const std::bad_alloc&) {
        return -2;
    }
    for (int y = box.top; y <= box.bottom; ++y) {
        if (!CountWork(static_cast<uint64_t>(bw), kEdgePixelNs)) return kWorkBoundCode;
        for (int x = box.left; x <= box.right; ++x) {
            float v[3];
            ColorEdgeAt(x, y, v[0], v[1], v[2], threshold);
            uchar* out = edge.data() + (static_cast<size_t>(y - box.top) * bw + (x - box.left)) * 3u;
            if (grey) {
                const float strength = (v[0] + v[1] + v[2]) * 0.3333333f;
                out[0] = out[1] = out[2] = static_cast<uchar>(static_cast<int>(strength * 255.0f));
            } else {
                for (int k = 0; k < 3; ++k) out[k] = static_cast<uchar>(static_cast<int>(v[k] * 255.0f));
            }
        }
    }
    for (int y = box.top; y <= box.bottom; ++y)
        std::memcpy(colorRows[y] + 3 * box.left,
                    edge.data() + static_cast<size_t>(y - box.top) * bw * 3u, 3u * bw);
    return 0;
}

int FZPart::ColorEdge(int grey) { return ColorEdge(grey, 0.0f); }

void FZPart::CarveCone(float cx, float cy, float top, float radius, float depth)
{
    CarveCone(cx, cy, top, radius, depth, 0);
}
