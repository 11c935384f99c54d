// Resampling a part through a matrix or a scale, area sampling, and combining two parts.
// Operations that rebuild every pixel do it on a blank canvas beside the part and take its pixels
// over only when everything has succeeded, so a failure leaves the part as it was.
#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

#include "AreaResample.h"
#include "CountedRows.h"
#include "FAllocate.h"
#include "FMatrix2D.h"
#include "FZPart.h"
#include "RenderRows.h"
#include "WorkCount.h"

namespace {

// Combining's loops, by the pixel: merging the two parts, a pass of the seam's smoothing (its
// copies, the weighted mean and the spread of the strength), and finding the seam.
constexpr double kMergeNsPerPixel = 8.0;
// A canvas made anew (coverage, heights, normals and colours, mostly the memory's first touch)
// and the pixels copied onto it, by its pixel.
constexpr double kCanvasNsPerPixel = 75.0;
constexpr double kSmoothNsPerPixel = 40.0;
constexpr double kSeamNsPerPixel = 4.0;

using resampling::ByteToUnit;
using resampling::ClampByte;
using resampling::UnitToByte;

// A blank canvas at the part's position, size and base height, with normal rows (the part
// invariant) and, when asked for, colour rows; the attribute and flags are not needed there.
int MakeBlankCanvas(const FZPart& like, int left, int top, int width, int height, bool colours,
                    FZPart& out)
{
    int r = out.image.Create(left, top, width, height, like.image.GetBaseZ());
    if (r != 0) return r;
    if (out.image.AllocateNormals() != 0) return -2;
    // The colours' first fill counts itself: stopped there, the code says so, not -2.
    return colours ? out.AllocateColorRows() : 0;
}

int MakeBlankLike(const FZPart& like, bool colours, FZPart& out)
{
    int left, top, width, height;
    like.GetPos(left, top);
    like.GetSize(width, height);
    return MakeBlankCanvas(like, left, top, width, height, colours, out);
}

// The part takes over the pixels built beside it; its attribute, flags, name, id and derived
// data stay. A new canvas size makes the shaded image and the highlight rows meaningless.
void AdoptPixels(FZPart& part, FZPart& built)
{
    int oldWidth, oldHeight, newWidth, newHeight, oldLeft, oldTop, newLeft, newTop;
    part.GetSize(oldWidth, oldHeight);
    part.GetPos(oldLeft, oldTop);
    built.GetSize(newWidth, newHeight);
    built.GetPos(newLeft, newTop);
    part.image.Swap(built.image);
    std::swap(part.colorRows, built.colorRows);
    std::swap(part.colorData, built.colorData);
    if (oldWidth == newWidth && oldHeight == newHeight && oldLeft == newLeft && oldTop == newTop)
        return;
    part.DropShading();
    // The content rectangle keeps describing the same sheet pixels until the next preparation.
    FRect content;
    part.GetContentRect(content);
    const bool had = content.left <= content.right && content.top <= content.bottom;
    content.Offset(oldLeft - newLeft, oldTop - newTop);
    if (had && content.IntersectBounds(0, 0, newWidth - 1, newHeight - 1))
        part.SetContentRect(content);
    else
        part.SetContentRect(FRect{0, 0, -1, -1});
}

}  // namespace

void FZPart::SampleArea(float x, float y, float sizeX, float sizeY, uchar& rate, float& z,
                        uchar rgb[3], float& cx, float& cy) const
{
    rate = 0;
    z = 0.0f;
    rgb[0] = rgb[1] = rgb[2] = 0;
    cx = x;
    cy = y;
    int w, h;
    image.GetSize(w, h);
    uchar** rates = image.GetRateRows();
    float** zs = image.GetZRows();
    if (!rates || !zs || w <= 0 || h <= 0) return;
    const float hx = static_cast<float>(sizeX * 0.5), hy = static_cast<float>(sizeY * 0.5);
    if (!std::isfinite(x) || !std::isfinite(y) || !(hx >= 0.0f) || !(hy >= 0.0f)) return;
    const float lowX = std::max(0.0f, x - hx), highX = std::min(static_cast<float>(w), x + hx);
    const float lowY = std::max(0.0f, y - hy), highY = std::min(static_cast<float>(h), y + hy);
    // The box lies inside the canvas from here on, so its edges convert to pixel indices safely.
    if (!(lowX < highX) || !(lowY < highY)) return;
    uchar** colours = colorRows.get();
    float sumA = 0.0f, sumC = 0.0f, sumZ = 0.0f, sumX = 0.0f, sumY = 0.0f;
    float sumRgb[3] = {0.0f, 0.0f, 0.0f};
    const int rowLast = std::min(static_cast<int>(highY), h - 1);
    const int colFirst = static_cast<int>(lowX);
    const int colLast = std::min(static_cast<int>(highX), w - 1);
    for (int i = static_cast<int>(lowY); i <= rowLast; ++i) {
        const float rowLow = std::max(lowY, static_cast<float>(i));
        const float rowHigh = std::min(highY, static_cast<float>(i + 1));
        const float oy = rowHigh - rowLow;
        if (!(oy > 0.0f)) continue;
        const float centreY = (rowLow + rowHigh) * 0.5f;
        const uchar* rateRow = rates[i];
        const float* zRow = zs[i];
        const uchar* colourRow = colours ? colours[i] : nullptr;
        for (int j = colFirst; j <= colLast; ++j) {
            const float colLow = std::max(lowX, static_cast<float>(j));
            const float colHigh = std::min(highX, static_cast<float>(j + 1));
            const float a = (colHigh - colLow) * oy;
            if (!(a > 0.0f)) continue;
            sumA += a;
            const float v = static_cast<float>(rateRow[j] / 255.0 * a);
            sumC += v;
            sumZ += v * zRow[j];
            if (colourRow)
                for (int c = 0; c < 3; ++c) sumRgb[c] += ByteToUnit(colourRow[3 * j + c]) * v;
            sumX += (colLow + colHigh) * 0.5f * v;
            sumY += centreY * v;
        }
    }
    if (!(sumA > 0.0f) || !(sumC > 0.0f)) return;
    rate = ClampByte(sumC / sumA * 255.0f);
    const float t = static_cast<float>(1.0 / sumC);
    z = t * sumZ;
    for (int c = 0; c < 3; ++c) rgb[c] = ClampByte(t * sumRgb[c] * 255.0f);
    cx = t * sumX;
    cy = t * sumY;
}

void FZPart::SampleSquare(float x, float y, float size, uchar& rate, float& z, uchar rgb[3],
                          float& cx, float& cy) const
{
    SampleArea(x, y, size, size, rate, z, rgb, cx, cy);
}

void FZPart::SamplePixelArea(float x, float y, uchar& rate, float& z, uchar rgb[3]) const
{
    float cx, cy;
    SampleArea(x, y, 1.0f, 1.0f, rate, z, rgb, cx, cy);
}

int FZPart::ResampleByMatrix(const FMatrix2D& m, float zScale, int samples)
{
    if (!std::isfinite(zScale)) return -4;
    int w, h;
    image.GetSize(w, h);
    if (!image.GetRateRows() || !image.GetZRows() || w <= 0 || h <= 0) return 0;

    FMatrix2D inv;  // stays the identity when m has no inverse
    m.GetInverse(inv);
    float p0x, p0y, p1x, p1y, p2x, p2y;
    inv.Transform(0.0f, 0.0f, &p0x, &p0y);
    inv.Transform(1.0f, 0.0f, &p1x, &p1y);
    inv.Transform(0.0f, 1.0f, &p2x, &p2y);
    const float exX = p1x - p0x, exY = p1y - p0y;  // source step per destination column
    const float eyX = p2x - p0x, eyY = p2y - p0y;  // source step per destination row

    const int n = samples <= 0 ? 1 : std::min(samples, 10);
    const float d = 1.0f / static_cast<float>(n);
    float offX[100], offY[100];
    for (int i = 0; i < n; ++i) {
        const float fy = (static_cast<float>(i) + 0.5f) * d - 0.5f;
        for (int j = 0; j < n; ++j) {
            const float fx = (static_cast<float>(j) + 0.5f) * d - 0.5f;
            offX[i * n + j] = fx * exX + fy * eyX;
            offY[i * n + j] = fx * exY + fy * eyY;
        }
    }
    const int count = n * n;
    const float fw = static_cast<float>(w), fh = static_cast<float>(h);

    FZPart made;
    const bool colours = colorRows != nullptr;
    int r = MakeBlankLike(*this, colours, made);
    if (r != 0) return r;
    uchar** outRates = made.image.GetRateRows();
    float** outZ = made.image.GetZRows();
    uchar** outColours = made.colorRows.get();

    // The rows side by side, each made from this part alone. A long resampling gives the
    // program its turn before and between its rows; stopped, the part stays as it was.
    if (!PollWork()) return kWorkBoundCode;
    std::atomic<bool> stopped{false};
    ForEachRow(0, h - 1, static_cast<long long>(w) * count, [&](int y) {
        if (stopped.load(std::memory_order_relaxed)) return;
        if (!PollWork()) {
            stopped.store(true, std::memory_order_relaxed);
            return;
        }
        float sx, sy;
        inv.Transform(0.5f, static_cast<float>(y) + 0.5f, &sx, &sy);
        for (int x = 0; x < w; ++x, sx += exX, sy += exY) {
            float sumW = 0.0f, sumZ = 0.0f;
            float sumRgb[3] = {0.0f, 0.0f, 0.0f};
            for (int k = 0; k < count; ++k) {
                const float px = sx + offX[k], py = sy + offY[k];
                // Inside when the truncated coordinates are pixel indices of the canvas.
                if (!(px > -1.0f && px < fw && py > -1.0f && py < fh)) continue;
                uchar rate, rgb[3];
                float z;
                SamplePixelArea(px, py, rate, z, rgb);
                const float wgt = ByteToUnit(rate);
                if (!(wgt > 0.0f)) continue;
                sumW += wgt;
                sumZ += wgt * z;
                for (int c = 0; c < 3; ++c) sumRgb[c] += wgt * ByteToUnit(rgb[c]);
            }
            if (!(sumW > 0.0f)) continue;
            outRates[y][x] = ClampByte(sumW / static_cast<float>(count) * 255.0f);
            outZ[y][x] = sumZ / sumW * zScale;
            if (outColours)
                for (int c = 0; c < 3; ++c)
                    outColours[y][3 * x + c] = UnitToByte(std::min(1.0f, sumRgb[c] / sumW));
        }
    });
    if (stopped.load(std::memory_order_relaxed)) return kWorkBoundCode;
    AdoptPixels(*this, made);
    return 0;
}

int FZPart::ResampleScaled(const FZPart& source, float offsetX, float offsetY, float scale,
                           float zScale, float rateScale)
{
    return ResampleScaledAt(source, offsetX, offsetY, scale, zScale, rateScale, 0, 0);
}

int FZPart::ResampleScaledAt(const FZPart& source, float offsetX, float offsetY, float scale,
                             float zScale, float rateScale, int left, int top)
{
    int w, h;
    image.GetSize(w, h);
    if (w <= 0 || h <= 0 || !image.GetRateRows() || !image.GetZRows() || !colorRows) return -11;
    if (!std::isfinite(offsetX) || !std::isfinite(offsetY) || !std::isfinite(scale) ||
        !std::isfinite(zScale) || !std::isfinite(rateScale))
        return -4;
    const float f = scale <= 0.0f ? 1.0f : static_cast<float>(1.0 / scale);
    // A scale so small that its reciprocal overflows shrinks the source to nothing.
    if (!std::isfinite(f)) return -4;
    const float half = f * 0.5f;
    const float k = std::max(0.0f, rateScale);

    int sw, sh;
    source.GetSize(sw, sh);
    uchar** srcRates = source.image.GetRateRows();
    float** srcZ = source.image.GetZRows();
    uchar** srcColours = source.colorRows.get();
    const bool hasSource = srcRates && srcZ && sw > 0 && sh > 0;

    // The source box of every destination column depends on the column alone.
    std::vector<float> colLow, colHigh;
    std::vector<int> colFirst, colLast;
    if (!AllocateTable(colLow, static_cast<size_t>(w)) ||
        !AllocateTable(colHigh, static_cast<size_t>(w)) ||
        !AllocateTable(colFirst, static_cast<size_t>(w)) ||
        !AllocateTable(colLast, static_cast<size_t>(w)))
        return -2;
    FZPart made;  // this part may be its own source: the result is built beside it
    int r = MakeBlankLike(*this, true, made);
    if (r != 0) return r;

    if (hasSource) {
        const float fsw = static_cast<float>(sw), fsh = static_cast<float>(sh);
        for (int x = 0; x < w; ++x) {
            const float t = (static_cast<float>(left + x + 0.5) - offsetX) * f;
            const float lo = std::max(0.0f, t - half), hi = std::min(fsw, t + half);
            colLow[x] = lo;
            colHigh[x] = hi;
            if (!(lo < hi)) {
                colFirst[x] = 0;
                colLast[x] = -1;
                continue;
            }
            colFirst[x] = static_cast<int>(lo);
            int last = static_cast<int>(hi);
            if (static_cast<float>(last) == hi) --last;
            colLast[x] = std::min(last, sw - 1);
        }
        uchar** outRates = made.image.GetRateRows();
        float** outZ = made.image.GetZRows();
        uchar** outColours = made.colorRows.get();
        for (int y = 0; y < h; ++y) {
            const float t = (static_cast<float>(top + y + 0.5) - offsetY) * f;
            const float ylo = std::max(0.0f, t - half), yhi = std::min(fsh, t + half);
            if (!(ylo < yhi)) continue;
            const int rowFirst = static_cast<int>(ylo);
            int rowLast = static_cast<int>(yhi);
            if (static_cast<float>(rowLast) == yhi) --rowLast;
            rowLast = std::min(rowLast, sh - 1);
            for (int x = 0; x < w; ++x) {
                if (colLast[x] < colFirst[x]) continue;
                const float xlo = colLow[x], xhi = colHigh[x];
                resampling::AreaPixel(srcRates, srcZ, srcColours, 0, rowFirst, rowLast, colFirst[x],
                                      colLast[x], xlo, xhi, ylo, yhi, k, zScale, outRates[y][x],
                                      outZ[y][x], outColours[y] + 3 * x);
            }
        }
    }
    AdoptPixels(*this, made);
    return 0;
}

int FZPart::BuildCentredTransform(float angle, float scaleX, float scaleY, FMatrix2D& out) const
{
    FRect b;
    if (!image.GetBoundingRect(b)) return 0;
    const float cx = static_cast<float>(b.left + b.right + 1) * 0.5f;
    const float cy = static_cast<float>(b.top + b.bottom + 1) * 0.5f;
    out.SetTranslation(-cx, -cy);
    if (scaleX != 1.0f || scaleY != 1.0f) out.Scale(scaleX, scaleY);
    if (angle != 0.0f) out.Rotate(angle);
    out.Translate(cx, cy);
    return 1;
}

int FZPart::GetTransformedBounds(const FMatrix2D& m, FRect& out) const
{
    FRect b;
    if (!image.GetBoundingRect(b)) return 0;
    const float xs[4] = {static_cast<float>(b.left), static_cast<float>(b.right + 1),
                         static_cast<float>(b.right + 1), static_cast<float>(b.left)};
    const float ys[4] = {static_cast<float>(b.top), static_cast<float>(b.top),
                         static_cast<float>(b.bottom + 1), static_cast<float>(b.bottom + 1)};
    float minX = 0.0f, maxX = 0.0f, minY = 0.0f, maxY = 0.0f;
    for (int i = 0; i < 4; ++i) {
        float tx, ty;
        m.Transform(xs[i], ys[i], &tx, &ty);
        if (i == 0 || tx < minX) minX = tx;
        if (i == 0 || tx > maxX) maxX = tx;
        if (i == 0 || ty < minY) minY = ty;
        if (i == 0 || ty > maxY) maxY = ty;
    }
    // Bounds that no canvas could have (or that are not numbers) would not convert to int.
    const float limit = 1073741824.0f;
    if (!(minX > -limit && maxX < limit && minY > -limit && maxY < limit)) return 0;
    out.left = static_cast<int>(minX);
    out.top = static_cast<int>(minY);
    out.right = static_cast<int>(maxX + 1.0f);
    out.bottom = static_cast<int>(maxY + 1.0f);
    return 1;
}

int FZPart::PutPixelOver(int x, int y, float z, uchar rate, const FRgb& colour)
{
    int w, h;
    image.GetSize(w, h);
    uchar** rates = image.GetRateRows();
    float** zs = image.GetZRows();
    if (!rates || !zs || x < 0 || y < 0 || x >= w || y >= h) return 0;
    uchar& ownRate = rates[y][x];
    float& ownZ = zs[y][x];
    uchar* ownColour = colorRows ? colorRows[y] + 3 * x : nullptr;
    const uchar incoming[3] = {colour.r, colour.g, colour.b};
    if (ownRate == 0 && rate == 0) return 0;
    if (rate == 0) return 1;
    const float c = ByteToUnit(ownRate), d = ByteToUnit(rate);
    if (ownRate == 0 || d > 0.995) {
        ownRate = rate;
        ownZ = z;
        if (ownColour) std::memcpy(ownColour, incoming, 3);
        return 2;
    }
    const float both = d * c, own = (1.0f - d) * c, inc = (1.0f - c) * d;
    const float o = both + own + inc;
    if (!(o > 0.0f)) return 3;
    ownZ = (both * z + own * ownZ + inc * z) / o;
    if (ownColour)
        for (int k = 0; k < 3; ++k) {
            const float in = ByteToUnit(incoming[k]);
            ownColour[k] = UnitToByte((both * in + own * ByteToUnit(ownColour[k]) + inc * in) / o);
        }
    ownRate = UnitToByte(o);
    return 3;
}

int FZPart::SmoothSeam(int passes, float** strength)
{
    if (passes <= 0) return 0;
    if (!strength) return -4;
    int w, h;
    image.GetSize(w, h);
    uchar** rates = image.GetRateRows();
    float** zs = image.GetZRows();
    if (!rates || !zs || w <= 0 || h <= 0) return 0;
    uchar** colours = colorRows.get();
    const size_t n = static_cast<size_t>(w) * static_cast<size_t>(h);
    std::vector<float> zCopy, tCopy;
    std::vector<uchar> cCopy;
    if (!AllocateTable(zCopy, n) || !AllocateTable(tCopy, n) ||
        (colours && !AllocateTable(cCopy, n * 3u)))
        return -2;
    const size_t row = static_cast<size_t>(w);
    // Each row of a pass is counted as it is begun; stopped, the part is left half smoothed, and
    // the caller, which smooths a part it built, drops it.
    FWorkTally tally(kSmoothNsPerPixel);
    for (int pass = 0; pass < passes; ++pass) {
        for (int y = 0; y < h; ++y) {
            if (!tally.Add(row)) return kWorkBoundCode;
            std::memcpy(zCopy.data() + row * y, zs[y], sizeof(float) * row);
            std::memcpy(tCopy.data() + row * y, strength[y], sizeof(float) * row);
            if (colours) std::memcpy(cCopy.data() + 3u * row * y, colours[y], 3u * row);
        }
        // The pass's rows were counted with their copy; the program has its turn between rows.
        for (int y = 0; y < h; ++y) {
            if (!PollWork()) return kWorkBoundCode;
            const int y0 = std::max(0, y - 1), y1 = std::min(h - 1, y + 1);
            for (int x = 0; x < w; ++x) {
                const float f = tCopy[row * y + x];
                if (f == 0.0f) continue;
                const int x0 = std::max(0, x - 1), x1 = std::min(w - 1, x + 1);
                double sumW = 0.0, sumZ = 0.0, sumC[3] = {0.0, 0.0, 0.0};
                for (int j = y0; j <= y1; ++j)
                    for (int i = x0; i <= x1; ++i) {
                        const float r = ByteToUnit(rates[j][i]);
                        const float wgt = (i == x && j == y) ? r : r * f;
                        const size_t at = row * j + i;
                        sumW += wgt;
                        sumZ += static_cast<double>(wgt) * zCopy[at];
                        if (colours)
                            for (int c = 0; c < 3; ++c)
                                sumC[c] += static_cast<double>(wgt) * ByteToUnit(cCopy[3 * at + c]);
                    }
                if (!(sumW > 0.0)) continue;
                zs[y][x] = static_cast<float>(sumZ / sumW);
                if (colours)
                    for (int c = 0; c < 3; ++c)
                        colours[y][3 * x + c] = static_cast<uchar>(
                            std::min(1.0, std::max(0.0, sumC[c] / sumW)) * 255.0);
            }
        }
        for (int y = 0; y < h; ++y) {
            if (!PollWork()) return kWorkBoundCode;
            const int y0 = std::max(0, y - 1), y1 = std::min(h - 1, y + 1);
            for (int x = 0; x < w; ++x) {
                const int x0 = std::max(0, x - 1), x1 = std::min(w - 1, x + 1);
                float sum = 0.0f;
                for (int j = y0; j <= y1; ++j)
                    for (int i = x0; i <= x1; ++i)
                        sum += tCopy[row * j + i] * ByteToUnit(rates[j][i]);
                strength[y][x] = std::min(1.0f, tCopy[row * y + x] + 0.125f * sum);
            }
        }
    }
    return 0;
}

namespace {

// The growth of this part's canvas (left, right, top, bottom) that the blend and other-on-top
// merges build their result on: both canvases, with the seam's margin m and one pixel more.
void CombineGrowth(int sl, int st, int sw, int sh, int ol, int ot, int ow, int oh, int m,
                   int64_t grow[4])
{
    grow[0] = m + 1 + std::max<int64_t>(0, static_cast<int64_t>(sl) - ol);
    grow[1] = m + 1 + std::max<int64_t>(0, (static_cast<int64_t>(ol) + ow) -
                                                (static_cast<int64_t>(sl) + sw));
    grow[2] = m + 1 + std::max<int64_t>(0, static_cast<int64_t>(st) - ot);
    grow[3] = m + 1 + std::max<int64_t>(0, (static_cast<int64_t>(ot) + oh) -
                                                (static_cast<int64_t>(st) + sh));
}

// The other part's place as the merge takes it: one without pixels lies on this part.
void OtherPlace(const FZPart& self, const FZPart& other, int& ol, int& ot, int& ow, int& oh)
{
    other.GetSize(ow, oh);
    other.GetPos(ol, ot);
    if (!other.GetImage().GetRateRows() || !other.GetImage().GetZRows() || ow <= 0 || oh <= 0) {
        ow = oh = 0;
        self.GetPos(ol, ot);
    }
}

}  // namespace

void FZPart::GetCombinedSize(int type, const FZPart& other, int margin, long long& width,
                             long long& height) const
{
    int sw, sh, sl, st;
    GetSize(sw, sh);
    GetPos(sl, st);
    width = sw;
    height = sh;
    if (type != 1 && type != 2) return;
    int ol, ot, ow, oh;
    OtherPlace(*this, other, ol, ot, ow, oh);
    int64_t grow[4];
    CombineGrowth(sl, st, sw, sh, ol, ot, ow, oh, std::max(0, margin), grow);
    width += grow[0] + grow[1];
    height += grow[2] + grow[3];
}

int FZPart::Combine(int type, const FZPart& other, int margin, int keepOwnColours)
{
    if (type < 1 || type > 5) return -4;
    int sw, sh, sl, st;
    GetSize(sw, sh);
    GetPos(sl, st);
    uchar** sRates = image.GetRateRows();
    float** sZ = image.GetZRows();
    // Nothing to merge into or out of: a part without a canvas stays as it is.
    if (!sRates || !sZ || sw <= 0 || sh <= 0) return 0;
    int ow, oh, ol, ot;
    OtherPlace(*this, other, ol, ot, ow, oh);
    uchar** oRates = other.image.GetRateRows();
    float** oZ = other.image.GetZRows();
    // A negative margin would cut into the content instead of leaving room for the seam.
    const int m = type == 5 ? 0 : std::max(0, margin);

    // Colours: the saved pixels keep theirs unless this part showed its attribute colour, which
    // then stands for all of them; the other part's pixels likewise.
    int useColours = 1;
    int newBind = colorBind;
    bool ownFromAttribute = colorRows == nullptr;
    if (type == 5) {
        useColours = 0;
    } else if (colorBind == 0 && other.colorBind == 0 &&
               FRgb{attribute.color[0], attribute.color[1], attribute.color[2]}.Equals(FRgb{
                   other.attribute.color[0], other.attribute.color[1], other.attribute.color[2]})) {
        useColours = 0;
    } else {
        if (colorBind == 0) ownFromAttribute = true;
        newBind = 1;
    }
    const FRgb ownAttribute{attribute.color[0], attribute.color[1], attribute.color[2]};
    const FRgb otherAttribute{other.attribute.color[0], other.attribute.color[1],
                              other.attribute.color[2]};
    const bool otherFromAttribute = !other.colorRows || (useColours != 0 && other.colorBind == 0);

    // The result is built beside this part, which serves as the saved copy meanwhile.
    if (!CountGrid(sw, sh, 1, kCanvasNsPerPixel)) return kWorkBoundCode;
    FZPart made;
    int r = MakeBlankLike(*this, true, made);
    if (r != 0) return r;
    if (type <= 2) {
        int64_t grow[4];
        CombineGrowth(sl, st, sw, sh, ol, ot, ow, oh, m, grow);
        for (int64_t g : grow)
            if (g > INT_MAX) return -4;
        if (!CountWork(static_cast<uint64_t>(sw + grow[0] + grow[1]) *
                           static_cast<uint64_t>(sh + grow[2] + grow[3]),
                       kCanvasNsPerPixel))
            return kWorkBoundCode;
        r = made.ResizeCanvasFill(static_cast<int>(grow[0]), static_cast<int>(grow[1]),
                                  static_cast<int>(grow[2]), static_cast<int>(grow[3]), 0);
        if (r != 0) return r;
    }
    int w, h, left, top;
    made.GetSize(w, h);
    made.GetPos(left, top);
    uchar** rates = made.image.GetRateRows();
    float** zs = made.image.GetZRows();
    uchar** colours = made.colorRows.get();
    if (!colours) return -2;

    std::vector<uchar> mask;
    if (m > 0 && !AllocateTable(mask, static_cast<size_t>(w) * static_cast<size_t>(h))) return MemoryOrBoundCode();
    const size_t row = static_cast<size_t>(w);

    // Stopped, the part built beside this one is dropped and this one stays as it was.
    FWorkTally merging(kMergeNsPerPixel);
    for (int y = 0; y < h; ++y) {
        if (!merging.Add(row)) return kWorkBoundCode;
        const int64_t sy = static_cast<int64_t>(top) + y;
        const int64_t syOwn = sy - st, syOther = sy - ot;
        for (int x = 0; x < w; ++x) {
            const int64_t sx = static_cast<int64_t>(left) + x;
            const int64_t sxOwn = sx - sl, sxOther = sx - ol;
            int code = -1;
            if (sxOwn >= 0 && sxOwn < sw && syOwn >= 0 && syOwn < sh) {
                // Blending onto the cleared pixel puts the saved one back as it was.
                const uchar rate = sRates[syOwn][sxOwn];
                if (rate > 0) {
                    const FRgb c = ownFromAttribute
                                       ? ownAttribute
                                       : GetColor(static_cast<int>(sxOwn), static_cast<int>(syOwn));
                    rates[y][x] = rate;
                    zs[y][x] = sZ[syOwn][sxOwn];
                    uchar* out = colours[y] + 3 * x;
                    out[0] = c.r;
                    out[1] = c.g;
                    out[2] = c.b;
                    code = 1;
                }
            }
            if (sxOther >= 0 && sxOther < ow && syOther >= 0 && syOther < oh) {
                const int ox = static_cast<int>(sxOther), oy = static_cast<int>(syOther);
                const uchar ro = oRates[oy][ox];
                const float zo = oZ[oy][ox];
                const FRgb co = otherFromAttribute ? otherAttribute : other.GetColor(ox, oy);
                const uchar rgb[3] = {co.r, co.g, co.b};
                uchar& rate = rates[y][x];
                switch (type) {
                    case 1:
                        code = made.BlendPixel(x, y, zo, ro, rgb);
                        break;
                    case 2:
                        code = made.PutPixelOver(x, y, zo, ro, co);
                        break;
                    case 3:
                    case 4:
                        if (rate != 0 && ro != 0) {
                            const float wgt = ByteToUnit(ro);
                            if (type == 3)
                                zs[y][x] += wgt * zo;
                            else
                                zs[y][x] -= wgt * zo;
                            if (useColours && !keepOwnColours) {
                                // Pixels of the grown margin never get here: they are uncovered.
                                FRgb own = ownAttribute;
                                if (!ownFromAttribute)
                                    own =
                                        GetColor(static_cast<int>(sxOwn), static_cast<int>(syOwn));
                                FRgb mixed;
                                mixed.SetMix(own, co, 1.0f - wgt, wgt);
                                uchar* out = colours[y] + 3 * x;
                                out[0] = mixed.r;
                                out[1] = mixed.g;
                                out[2] = mixed.b;
                            }
                            code = 3;
                        }
                        break;
                    default:
                        if (ro != 0) rate = rate > ro ? static_cast<uchar>(rate - ro) : 0;
                        break;
                }
            }
            if (!mask.empty() && code >= 0) mask[row * y + x] = static_cast<uchar>(code);
        }
    }

    if (!mask.empty()) {
        std::vector<float> data;
        std::vector<float*> strength;
        if (!AllocateTable(data, row * static_cast<size_t>(h)) ||
            !AllocateTable(strength, static_cast<size_t>(h)))
            return -2;
        for (int y = 0; y < h; ++y) strength[y] = data.data() + row * y;
        FWorkTally seam(kSeamNsPerPixel);
        for (int y = 0; y < h; ++y) {
            if (!seam.Add(row)) return kWorkBoundCode;
            const int y0 = std::max(0, y - 1), y1 = std::min(h - 1, y + 1);
            for (int x = 0; x < w; ++x) {
                const uchar mk = mask[row * y + x];
                bool seam = mk == 3;
                if (mk == 1 || mk == 2) {
                    const uchar across = mk == 1 ? 2 : 1;
                    const int x0 = std::max(0, x - 1), x1 = std::min(w - 1, x + 1);
                    for (int j = y0; j <= y1 && !seam; ++j)
                        for (int i = x0; i <= x1; ++i)
                            if (mask[row * j + i] == across) {
                                seam = true;
                                break;
                            }
                }
                if (seam) strength[y][x] = 1.0f;
            }
        }
        r = made.SmoothSeam(m, strength.data());
        if (r != 0) return r;
    }

    FRect b;
    if (made.image.GetBoundingRect(b)) {
        if (!CountGrid(b.right - b.left + 3, b.bottom - b.top + 3, 1, kCanvasNsPerPixel))
            return kWorkBoundCode;
        r = made.ResizeCanvasFill(1 - b.left, b.right - w + 2, 1 - b.top, b.bottom - h + 2, 0);
        if (r != 0) return r;
    }
    AdoptPixels(*this, made);
    colorBind = static_cast<int16_t>(newBind);
    return 0;
}
