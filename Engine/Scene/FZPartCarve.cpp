// Pixel operations that read or write a part's colours together with its coverage and heights:
// coverage and heights from brightness, colour-edge fields, cut-outs by colour, fills and markers,
// carved pits, outward spreading, polygon coverage and single pixels of the shaded image.
#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include "CountedRows.h"
#include "FAllocate.h"
#include "FDib.h"
#include "FEaseCurve.h"
#include "FPolyline.h"
#include "FScanFill.h"
#include "FZPart.h"
#include "RenderRows.h"
#include "WorkCount.h"

namespace {
// The outward spread goes over the canvas in chunks of this many pixels of a row.
constexpr int kSpreadChunk = 16;
// The chunks of a pass counted at a time, and handed to a thread at a time.
constexpr size_t kSpreadLot = 256;
// What a pixel of the first copy of the outward spread costs, in nanoseconds of one processor:
// its eight bytes copied into tables zeroed (and counted) as they were had.
constexpr double kSpreadCopyNsPerPixel = 8 * kCopyNsPerByte;
// What a pixel of a chunk that a pass of the outward spread visits costs: its neighbours weighed,
// the changes marked and the copy brought up to date.
constexpr double kSpreadNsPerPixel = 18.0;
}  // namespace

namespace {

inline float ByteToUnit(uchar c) { return static_cast<float>(c / 255.0); }

inline float Clamp01(float v)
{
    if (!(v > 0.0f)) return 0.0f;
    return v > 1.0f ? 1.0f : v;
}

// trunc(value x 255) after clamping to 0..1 (NaN gives 0).
inline uchar UnitToByte(float value)
{
    value = Clamp01(value);
    return value >= 1.0f ? 255 : static_cast<uchar>(value * 255.0f);
}


// The rows of a caller's table laid over one block.
template <typename T>
bool AllocateRowTable(std::vector<T>& data, std::vector<T*>& rows, int width, int height,
                      int perPixel)
{
    const size_t rowLength = static_cast<size_t>(width) * static_cast<size_t>(perPixel);
    if (!AllocateTable(data, rowLength * static_cast<size_t>(height)) ||
        !AllocateTable(rows, static_cast<size_t>(height)))
        return false;
    for (int y = 0; y < height; ++y) rows[y] = data.data() + rowLength * static_cast<size_t>(y);
    return true;
}

// Clips the inclusive index range lo..hi (64-bit, so that sums of large arguments cannot
// overflow) to 0..n - 1; false when nothing remains.
bool ClipRange(int64_t lo, int64_t hi, int n, int& first, int& last)
{
    lo = std::max<int64_t>(lo, 0);
    hi = std::min<int64_t>(hi, n - 1);
    if (lo > hi) return false;
    first = static_cast<int>(lo);
    last = static_cast<int>(hi);
    return true;
}

// Pixels from max(0, trunc(c - r)) to min(n - 1, trunc(c + r)); false when none (or when an end
// is not a number). Ends far outside the canvas are clamped before they are converted.
bool PixelRange(float c, float r, int n, int& first, int& last)
{
    const float lo = c - r, hi = c + r;
    if (!(lo < static_cast<float>(n)) || !(hi > -1.0f)) return false;
    first = lo <= 0.0f ? 0 : static_cast<int>(lo);
    last = hi >= static_cast<float>(n) ? n - 1 : std::max(0, static_cast<int>(hi));
    return first <= last;
}

// The clipped rectangle of a caller's FRect; false when it misses the canvas.
bool ClipToCanvas(FRect& rect, int w, int h)
{
    if (w <= 0 || h <= 0) return false;
    return rect.IntersectBounds(0, 0, w - 1, h - 1) != 0;
}

// Brightness mapped from [inLo, inHi] to [outLo, outHi] scaling the coverage of the covered
// pixels of a rectangle already inside the canvas.
void MapBrightnessToRate(FZPart& part, const FRect& r, float inLo, float inHi, float outLo,
                         float outHi)
{
    uchar** rates = part.GetRateRows();
    uchar** colours = part.GetColorRows();
    if (inLo == inHi) {
        inLo = 0.0f;
        inHi = 1.0f;
    }
    for (int y = r.top; y <= r.bottom; ++y) {
        uchar* rateRow = rates[y];
        const uchar* colourRow = colours[y];
        for (int x = r.left; x <= r.right; ++x) {
            if (rateRow[x] == 0) continue;
            const uchar* c = colourRow + 3 * x;
            const float b = static_cast<float>((c[0] + c[1] + c[2]) * 0.333333 / 255.0);
            const float v = (b - inLo) * (outHi - outLo) / (inHi - inLo) + outLo;
            rateRow[x] = static_cast<uchar>(Clamp01(v) * static_cast<float>(rateRow[x]));
        }
    }
}

void AddColorToZ(FZPart& part, const FRect& r, float k)
{
    uchar** rates = part.GetRateRows();
    float** zs = part.GetZRows();
    uchar** colours = part.GetColorRows();
    for (int y = r.top; y <= r.bottom; ++y)
        for (int x = r.left; x <= r.right; ++x) {
            if (rates[y][x] == 0) continue;
            const uchar* c = colours[y] + 3 * x;
            zs[y][x] += static_cast<float>(c[0] + c[1] + c[2]) * 0.0013071896f * k;
        }
}

// Coverage-weighted colour difference across the pixel: dx, dy = (1, 0) compares the columns
// x - 1 and x + 1 over three rows, (0, 1) the rows y - 1 and y + 1 over three columns.
void ColourGradient(const FZPart& part, int x, int y, int dx, int dy, float out[3], float threshold)
{
    out[0] = out[1] = out[2] = 0.0f;
    int w, h;
    part.GetSize(w, h);
    uchar** rates = part.GetRateRows();
    uchar** colours = part.GetColorRows();
    if (!rates || !colours) return;
    float weight = 0.0f, sum[3] = {0.0f, 0.0f, 0.0f};
    for (int across = -1; across <= 1; ++across) {
        for (int sign = -1; sign <= 1; sign += 2) {
            const int64_t px = static_cast<int64_t>(x) + (dx ? sign : across);
            const int64_t py = static_cast<int64_t>(y) + (dy ? sign : across);
            if (px < 0 || py < 0 || px >= w || py >= h) continue;
            const float wgt = ByteToUnit(rates[py][px]);
            weight += wgt;
            const uchar* c = colours[py] + 3 * px;
            for (int k = 0; k < 3; ++k) sum[k] += static_cast<float>(sign) * ByteToUnit(c[k]) * wgt;
        }
    }
    if (!(weight > 0.0f)) return;
    const float scale = static_cast<float>(1.0 / (weight * 0.5));
    for (int k = 0; k < 3; ++k) {
        float o = std::min(1.0f, std::fabs(sum[k]) * scale);
        if (threshold > 0.0f && threshold < 1.0f)
            o = o <= threshold ? 0.0f : (o - threshold) / (1.0f - threshold);
        out[k] = o;
    }
}

// Replaces the heights of covered pixels near (cx, cy) by the mean over n x n sub-samples of
// inside(z, d2) for sub-samples within the radius and z elsewhere.
template <typename Inside>
void CarveDisc(FZPart& part, float cx, float cy, float radius, int n, Inside inside)
{
    int w, h;
    part.GetSize(w, h);
    uchar** rates = part.GetRateRows();
    float** zs = part.GetZRows();
    if (!rates || !zs || w <= 0 || h <= 0) return;
    int x0, x1, y0, y1;
    if (!PixelRange(cx, radius, w, x0, x1) || !PixelRange(cy, radius, h, y0, y1)) return;
    const float r2 = radius * radius;
    const float inv = static_cast<float>(1.0 / (n * n));
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            if (rates[y][x] == 0) continue;
            const float z = zs[y][x];
            double sum = 0.0;
            bool touched = false;
            for (int k = 0; k < n; ++k) {
                const float sy = static_cast<float>(y + (k + 0.5) / n);
                for (int i = 0; i < n; ++i) {
                    const float sx = static_cast<float>(x + (i + 0.5) / n);
                    const float d2 = (sx - cx) * (sx - cx) + (sy - cy) * (sy - cy);
                    if (r2 > d2) {
                        sum += inside(z, d2);
                        touched = true;
                    } else {
                        sum += z;
                    }
                }
            }
            // A pixel that no sub-sample of the disc reaches keeps its height exactly.
            if (touched) zs[y][x] = static_cast<float>(sum * inv);
        }
    }
}

bool AllFinite(float a, float b, float c, float d, float e)
{
    return std::isfinite(a) && std::isfinite(b) && std::isfinite(c) && std::isfinite(d) &&
           std::isfinite(e);
}

// The shaded image's B, G, R bytes at part pixel (x, y) (part row y is stored row y); null
// without a shaded image or outside it.
uchar* ShadedPixel(const FZPart& part, int x, int y)
{
    FDib* dib = part.GetShadedImage();
    if (!dib || dib->GetBytesPerPixel() != 3 || !dib->GetData()) return nullptr;
    if (x < 0 || y < 0 || x >= dib->GetWidth() || y >= dib->GetHeight()) return nullptr;
    return dib->GetData() + static_cast<size_t>(dib->GetStride()) * static_cast<size_t>(y) +
           3u * static_cast<size_t>(x);
}

}  // namespace

// ---- colour to coverage and height

int FZPart::ColorToRate(float inLo, float inHi, float outLo, float outHi)
{
    if (!colorRows) return -11;
    FRect box;
    if (!image.GetBoundingRect(box)) return 0;
    MapBrightnessToRate(*this, box, inLo, inHi, outLo, outHi);
    return 0;
}

void FZPart::ColorToRateInRect(FRect rect, float inLo, float inHi, float outLo, float outHi)
{
    int w, h;
    image.GetSize(w, h);
    if (!colorRows || !image.GetRateRows() || !ClipToCanvas(rect, w, h)) return;
    MapBrightnessToRate(*this, rect, inLo, inHi, outLo, outHi);
}

int FZPart::ColorToRateByBrightness()
{
    if (!colorRows) return -11;
    FRect box;
    if (!image.GetBoundingRect(box)) return 0;
    uchar** rates = image.GetRateRows();
    for (int y = box.top; y <= box.bottom; ++y)
        for (int x = box.left; x <= box.right; ++x) {
            uchar& rate = rates[y][x];
            if (rate == 0) continue;
            const uchar* c = colorRows[y] + 3 * x;
            const float b = static_cast<float>((c[0] + c[1] + c[2]) / 3.0 / 255.0);
            rate = static_cast<uchar>(Clamp01(b) * static_cast<float>(rate));
        }
    return 0;
}

int FZPart::ColorToZ(float k)
{
    if (!colorRows) return -11;
    FRect box;
    if (!image.GetBoundingRect(box)) return 0;
    AddColorToZ(*this, box, k);
    return 0;
}

void FZPart::ColorToZInRect(FRect rect, float k)
{
    int w, h;
    image.GetSize(w, h);
    if (!colorRows || !image.GetRateRows() || !image.GetZRows() || !ClipToCanvas(rect, w, h))
        return;
    AddColorToZ(*this, rect, k);
}

int FZPart::AddColorGradientToZ(float k)
{
    FRect box;
    if (!colorRows || !image.GetZRows() || !image.GetBoundingRect(box)) return -11;
    int w, h;
    image.GetSize(w, h);
    std::vector<float> data;
    std::vector<float*> rows;
    if (!AllocateRowTable(data, rows, w, h, 1)) return -2;
    ColorEdgeField(rows.data(), 0.0f);
    uchar** rates = image.GetRateRows();
    float** zs = image.GetZRows();
    for (int y = box.top; y <= box.bottom; ++y)
        for (int x = box.left; x <= box.right; ++x)
            if (rates[y][x] != 0) zs[y][x] += k * rows[y][x];
    return 0;
}

void FZPart::ColorGradientX(int x, int y, float& r, float& g, float& b, float threshold) const
{
    float out[3];
    ColourGradient(*this, x, y, 1, 0, out, threshold);
    r = out[0];
    g = out[1];
    b = out[2];
}

void FZPart::ColorGradientY(int x, int y, float& r, float& g, float& b, float threshold) const
{
    float out[3];
    ColourGradient(*this, x, y, 0, 1, out, threshold);
    r = out[0];
    g = out[1];
    b = out[2];
}

void FZPart::ColorEdgeAt(int x, int y, float& r, float& g, float& b, float threshold) const
{
    float across[3], along[3];
    ColourGradient(*this, x, y, 1, 0, across, threshold);
    ColourGradient(*this, x, y, 0, 1, along, threshold);
    r = std::max(across[0], along[0]);
    g = std::max(across[1], along[1]);
    b = std::max(across[2], along[2]);
}

void FZPart::ColorEdgeField(float** out, float threshold) const
{
    int w, h;
    image.GetSize(w, h);
    if (!out) return;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float r, g, b;
            ColorEdgeAt(x, y, r, g, b, threshold);
            out[y][x] = (r + g + b) * 0.3333333f;
        }
}

void FZPart::ColorEdgeField(float** out) const { ColorEdgeField(out, 0.0f); }

void FZPart::ColorEdgeFieldRGB(uchar** out, float threshold) const
{
    int w, h;
    image.GetSize(w, h);
    if (!out) return;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float rgb[3];
            ColorEdgeAt(x, y, rgb[0], rgb[1], rgb[2], threshold);
            for (int k = 0; k < 3; ++k) out[y][3 * x + k] = UnitToByte(rgb[k]);
        }
}

void FZPart::ColorEdgeFieldRGB(uchar** out) const { ColorEdgeFieldRGB(out, 0.0f); }

// ---- coverage by colour

int FZPart::ScaleRateByColor(int mode, const uchar rgb[3], float amount)
{
    if (!colorRows) return -11;
    if (mode < 0 || mode > 3 || !rgb) return 0;
    const float keep = 1.0f - Clamp01(amount);
    int w, h;
    image.GetSize(w, h);
    uchar** rates = image.GetRateRows();
    if (!rates) return 0;
    // A pixel of the canvas compared with the colour, a counted band of rows at a time.
    constexpr double kKeyNsPerPixel = 2.0;
    const bool done = ForCountedRows(0, h - 1, w, kKeyNsPerPixel, [&](int r0, int r1) {
        for (int y = r0; y <= r1; ++y)
            for (int x = 0; x < w; ++x) {
                uchar& rate = rates[y][x];
                if (rate == 0) continue;
                const uchar* c = colorRows[y] + 3 * x;
                bool match = false;
                switch (mode) {
                    case 0:
                        match = c[0] == rgb[0] && c[1] == rgb[1] && c[2] == rgb[2];
                        break;
                    case 1:
                        match = c[0] >= rgb[0] && c[1] >= rgb[1] && c[2] >= rgb[2];
                        break;
                    case 2:
                        match = c[0] <= rgb[0] && c[1] <= rgb[1] && c[2] <= rgb[2];
                        break;
                    default:
                        match = c[0] != rgb[0] || c[1] != rgb[1] || c[2] != rgb[2];
                        break;
                }
                if (match) rate = static_cast<uchar>(static_cast<float>(rate) * keep);
            }
    });
    return done ? 0 : kWorkBoundCode;
}

int FZPart::CutOutColor(int mode, const uchar rgb[3]) { return ScaleRateByColor(mode, rgb, 1.0f); }

// ---- fills and markers

void FZPart::FillSolidColor(const FRgb& colour)
{
    image.FillRateValue(255);
    if (!colorRows) return;
    int w, h;
    image.GetSize(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uchar* c = colorRows[y] + 3 * x;
            c[0] = colour.r;
            c[1] = colour.g;
            c[2] = colour.b;
        }
}

void FZPart::SetColorInRect(FRect& rect, const FRgb& colour)
{
    int w, h;
    image.GetSize(w, h);
    if (!ClipToCanvas(rect, w, h) || !colorRows) return;
    for (int y = rect.top; y <= rect.bottom; ++y)
        for (int x = rect.left; x <= rect.right; ++x) {
            uchar* c = colorRows[y] + 3 * x;
            c[0] = colour.r;
            c[1] = colour.g;
            c[2] = colour.b;
        }
}

void FZPart::MarkPixel(int x, int y) { PaintSquare(x, y, 2, 255, 0, 0); }

void FZPart::PaintSquare(int x, int y, int size, int r, int g, int b)
{
    int w, h;
    image.GetSize(w, h);
    uchar** rates = image.GetRateRows();
    if (!rates) return;
    const int64_t half = size / 2;
    int x0, x1, y0, y1;
    if (!ClipRange(static_cast<int64_t>(x) - half, static_cast<int64_t>(x) + half, w, x0, x1) ||
        !ClipRange(static_cast<int64_t>(y) - half, static_cast<int64_t>(y) + half, h, y0, y1))
        return;
    const uchar rgb[3] = {static_cast<uchar>(r & 0xFF), static_cast<uchar>(g & 0xFF),
                          static_cast<uchar>(b & 0xFF)};
    for (int j = y0; j <= y1; ++j)
        for (int i = x0; i <= x1; ++i) {
            rates[j][i] = 255;
            if (colorRows) std::memcpy(colorRows[j] + 3 * i, rgb, 3);
        }
}

int FZPart::PasteColors(const FDib& picture, int x, int y)
{
    if (picture.GetBytesPerPixel() != 3 || !picture.GetData()) return -4;
    if (!colorRows) return -11;
    int w, h;
    image.GetSize(w, h);
    uchar** rates = image.GetRateRows();
    int x0, x1, y0, y1;
    const int64_t pw = picture.GetWidth(), ph = picture.GetHeight();
    if (!rates || !ClipRange(x, static_cast<int64_t>(x) + pw - 1, w, x0, x1) ||
        !ClipRange(y, static_cast<int64_t>(y) + ph - 1, h, y0, y1))
        return 0;
    const uchar* data = picture.GetData();
    const size_t stride = static_cast<size_t>(picture.GetStride());
    // A pixel taken from the picture, a counted band of rows at a time.
    constexpr double kPasteNsPerPixel = 1.5;
    const bool done = ForCountedRows(y0, y1, x1 - x0 + 1, kPasteNsPerPixel, [&](int r0, int r1) {
        for (int py = r0; py <= r1; ++py) {
            // Part row py takes stored row py - y: both count from the bottom of the picture.
            const uchar* in = data + stride * static_cast<size_t>(py - y);
            for (int px = x0; px <= x1; ++px) {
                if (rates[py][px] == 0) continue;
                const uchar* p = in + 3 * static_cast<size_t>(px - x);
                uchar* c = colorRows[py] + 3 * px;
                c[0] = p[2];
                c[1] = p[1];
                c[2] = p[0];
            }
        }
    });
    return done ? 0 : kWorkBoundCode;
}

int FZPart::ApplyMappingToContent(const FZMapping& mapping)
{
    FRect box;
    if (!image.GetBoundingRect(box)) return -11;
    return ApplyMapping(box, mapping);
}

// ---- carving

void FZPart::CarveCone(float cx, float cy, float top, float radius, float depth, int fine)
{
    if (!AllFinite(cx, cy, top, radius, depth) || !(radius > 0.0f) || !(depth > 0.0f)) return;
    CarveDisc(*this, cx, cy, radius, fine ? 4 : 1, [&](float z, float d2) {
        const float d = std::sqrt(d2);
        return std::min(z, top - (radius - d) / radius * depth);
    });
}

void FZPart::CarveDimple(float cx, float cy, float top, float radius, float depth)
{
    (void)top;  // the dimple follows the surface; it has no floor of its own
    if (!AllFinite(cx, cy, 0.0f, radius, depth) || !(radius > 0.0f)) return;
    FEaseCurve ease;
    ease.Set(0.0f, -depth, radius, 0.0f);
    CarveDisc(*this, cx, cy, radius, 4,
              [&](float z, float d2) { return z + ease.GetValue(std::sqrt(d2)); });
}

void FZPart::CarveSphere(float cx, float cy, float top, float radius, float depth)
{
    if (!AllFinite(cx, cy, top, radius, depth) || !(radius > 0.0f)) return;
    const float r2 = radius * radius;
    const float k = depth / radius;
    CarveDisc(*this, cx, cy, radius, 4, [&](float z, float d2) {
        const float floor = static_cast<float>(top - std::sqrt(static_cast<double>(r2 - d2)) * k);
        return std::min(z, floor);
    });
}

void FZPart::CarveHemisphere(float cx, float cy, float top, float radius)
{
    CarveSphere(cx, cy, top, radius, radius);
}

void FZPart::CollapseZBand(float lo, float hi)
{
    int w, h;
    image.GetSize(w, h);
    FRect all{0, 0, w - 1, h - 1};
    CollapseZBandInRect(lo, hi, all);
}

void FZPart::CollapseZBandInRect(float lo, float hi, FRect& rect)
{
    int w, h;
    image.GetSize(w, h);
    uchar** rates = image.GetRateRows();
    float** zs = image.GetZRows();
    if (!rates || !zs || !ClipToCanvas(rect, w, h)) return;
    const float band = hi - lo;
    for (int y = rect.top; y <= rect.bottom; ++y)
        for (int x = rect.left; x <= rect.right; ++x) {
            if (rates[y][x] == 0) continue;
            float& z = zs[y][x];
            if (z > lo) z = z < hi ? lo : z - band;
        }
}

// ---- spreading and polygons

int FZPart::SpreadOutwardWeighted(float weight)
{
    if (!std::isfinite(weight)) return -4;
    int w, h;
    image.GetSize(w, h);
    uchar** rates = image.GetRateRows();
    float** zs = image.GetZRows();
    if (!rates || !zs || w <= 0 || h <= 0 || !(weight > 0.0f)) return 0;
    uchar** colours = colorRows.get();
    const size_t row = static_cast<size_t>(w), n = row * static_cast<size_t>(h);
    // The passes read the pixels as the pass before left them; the copies follow the pixels
    // that change, so that each pass copies no more than it visits.
    std::vector<uchar> rateCopy, colourCopy;
    std::vector<float> zCopy;
    const int chunks = (w + kSpreadChunk - 1) / kSpreadChunk;
    const size_t cells = static_cast<size_t>(chunks) * static_cast<size_t>(h);
    // Per chunk of a row: whether it is due in the next pass and whether a pixel of it changed
    // in this one, and the lists of both.
    std::vector<uint8_t> due, changed;
    std::vector<uint32_t> dueList, nextList, changedList;
    if (cells > UINT32_MAX || !AllocateTable(rateCopy, n) || !AllocateTable(zCopy, n) ||
        (colours && !AllocateTable(colourCopy, 3u * n)) || !AllocateTable(due, cells) ||
        !AllocateTable(changed, cells) || !AllocateTable(dueList, cells) ||
        !AllocateTable(nextList, cells) || !AllocateTable(changedList, cells))
        return MemoryOrBoundCode();
    // The tables were zeroed as they were had (counted there): the copies write memory in use.
    if (!ForCountedRows(0, h - 1, w, kSpreadCopyNsPerPixel, [&](int y0, int y1) {
            for (int y = y0; y <= y1; ++y) {
                std::memcpy(rateCopy.data() + row * y, rates[y], row);
                std::memcpy(zCopy.data() + row * y, zs[y], sizeof(float) * row);
                if (colours) std::memcpy(colourCopy.data() + 3u * row * y, colours[y], 3u * row);
            }
        }))
        return kWorkBoundCode;
    size_t dueCount = cells;
    std::atomic<size_t> nextCount{0};
    for (size_t k = 0; k < cells; ++k) dueList[k] = static_cast<uint32_t>(k);
    // Each thread gathers the cells a lot makes due and the cells it changed, and adds them to
    // the pass's lists a lot at a time: the lists stay in runs of neighbouring cells, so that the
    // lots of the next pass each keep to a stretch of the canvas.
    struct Gathered {
        std::vector<uint32_t> due, changed;
    };
    std::vector<Gathered> gathered;
    const int mostThreads =
        std::max(1, RenderThreadsFor(static_cast<long long>(cells) * kSpreadChunk));
    try {
        gathered.resize(static_cast<size_t>(mostThreads));
        for (Gathered& g : gathered) {
            // A chunk changed makes at most the nine chunks about it due.
            g.due.reserve(9 * kSpreadLot);
            g.changed.reserve(kSpreadLot);
        }
    } catch (const std::bad_alloc&) {
        return MemoryOrBoundCode();
    }
    auto markDue = [&](std::vector<uint32_t>& out, int y, int x) {
        const size_t cell = static_cast<size_t>(y) * chunks + x / kSpreadChunk;
        std::atomic_ref<uint8_t> flag(due[cell]);
        if (flag.load(std::memory_order_relaxed) || flag.exchange(1, std::memory_order_relaxed))
            return;
        out.push_back(static_cast<uint32_t>(cell));
    };

    // A pixel's new value depends on its own and its eight neighbours' values alone: a pixel
    // none of whose nine changed in the pass before would be given the value it already holds.
    // So a pass visits only the chunks within a pixel of a change of the pass before, and
    // leaves every pixel as the pass over the whole canvas would. A pass reads the copies and
    // writes each chunk's own pixels alone, so its chunks go side by side on the render threads,
    // in any order, with the same bytes.
    for (;;) {
        // The passes go on until the coverage reaches the canvas's far corners, as many as the
        // margins are wide, each over the band the coverage is spreading through: counted a lot
        // of chunks at a time, so that the first pass over a large canvas is not one stretch.
        std::atomic<size_t> changedCount{0};
        std::atomic<bool> raised{false}, stopped{false};
        const int64_t lots = static_cast<int64_t>((dueCount + kSpreadLot - 1) / kSpreadLot);
        const int threads = std::min(
            mostThreads, RenderThreadsFor(static_cast<long long>(dueCount) * kSpreadChunk));
        ForEachIndex(0, lots - 1, 1, threads, [&](int64_t lot, int me) {
            if (stopped.load(std::memory_order_relaxed)) return;
            const size_t first = static_cast<size_t>(lot) * kSpreadLot;
            const size_t last = std::min(dueCount, first + kSpreadLot);
            if (!CountWork(static_cast<uint64_t>(last - first) * kSpreadChunk, kSpreadNsPerPixel)) {
                stopped.store(true, std::memory_order_relaxed);
                return;
            }
            bool lotRaised = false;
            Gathered& mine = gathered[static_cast<size_t>(me)];
            for (size_t k = first; k < last; ++k) {
                const uint32_t cell = dueList[k];
                const int y = static_cast<int>(cell / chunks);
                const int c = static_cast<int>(cell % chunks);
                const int y0 = std::max(0, y - 1), y1 = std::min(h - 1, y + 1);
                const int xEnd = std::min(w, (c + 1) * kSpreadChunk);
                bool chunkChanged = false;
                for (int x = c * kSpreadChunk; x < xEnd; ++x) {
                    const size_t at = row * y + x;
                    const uchar g255 = rateCopy[at];
                    if (g255 == 255) continue;
                    const int x0 = std::max(0, x - 1), x1 = std::min(w - 1, x + 1);
                    float sumF = 0.0f, sumZ = 0.0f, sumC[3] = {0.0f, 0.0f, 0.0f};
                    for (int j = y0; j <= y1; ++j)
                        for (int i = x0; i <= x1; ++i) {
                            const size_t nb = row * j + i;
                            if (nb == at || rateCopy[nb] == 0) continue;
                            const float f = ByteToUnit(rateCopy[nb]) * weight;
                            sumF += f;
                            sumZ += f * zCopy[nb];
                            if (colours)
                                for (int ch = 0; ch < 3; ++ch)
                                    sumC[ch] += f * ByteToUnit(colourCopy[3 * nb + ch]);
                        }
                    if (!(sumF > 0.0f)) continue;
                    const float g = ByteToUnit(g255);
                    float colour[3], z;
                    uchar rate;
                    if (sumF < 1.0f - g) {
                        const float o = g + sumF;
                        for (int ch = 0; ch < 3; ++ch)
                            colour[ch] =
                                colours ? (ByteToUnit(colourCopy[3 * at + ch]) * g + sumC[ch]) / o
                                        : 0.0f;
                        z = (g * zCopy[at] + sumZ) / o;
                        rate = UnitToByte(std::min(1.0f, o));
                    } else {
                        const float s = (1.0f - g) / sumF;
                        for (int ch = 0; ch < 3; ++ch)
                            colour[ch] =
                                colours ? ByteToUnit(colourCopy[3 * at + ch]) * g + s * sumC[ch]
                                        : 0.0f;
                        z = g * zCopy[at] + s * sumZ;
                        rate = 255;
                    }
                    // Truncation can put g + sum a hair below the byte the pixel already had; the
                    // rate never drops, so the passes always come to an end.
                    if (rate > g255)
                        lotRaised = true;
                    else
                        rate = g255;
                    bool differs = rate != g255 ||
                                   std::bit_cast<uint32_t>(z) != std::bit_cast<uint32_t>(zCopy[at]);
                    rates[y][x] = rate;
                    zs[y][x] = z;
                    if (colours)
                        for (int ch = 0; ch < 3; ++ch) {
                            const uchar byte = UnitToByte(colour[ch]);
                            differs = differs || byte != colourCopy[3 * at + ch];
                            colours[y][3 * x + ch] = byte;
                        }
                    if (!differs) continue;
                    chunkChanged = true;
                    for (int j = y0; j <= y1; ++j) {
                        markDue(mine.due, j, x0);
                        markDue(mine.due, j, x1);
                    }
                }
                // Each cell is due once in a pass, so only its own lot marks it changed.
                if (chunkChanged && !changed[cell]) {
                    changed[cell] = 1;
                    mine.changed.push_back(cell);
                }
            }
            auto add = [](std::vector<uint32_t>& from, std::vector<uint32_t>& to,
                          std::atomic<size_t>& count) {
                const size_t at = count.fetch_add(from.size(), std::memory_order_relaxed);
                std::copy(from.begin(), from.end(), to.begin() + static_cast<ptrdiff_t>(at));
                from.clear();
            };
            add(mine.due, nextList, nextCount);
            add(mine.changed, changedList, changedCount);
            if (lotRaised) raised.store(true, std::memory_order_relaxed);
        });
        if (stopped.load()) return kWorkBoundCode;
        if (!raised.load()) break;
        const size_t changedTotal = changedCount.load();
        for (size_t k = 0; k < changedTotal; ++k) {
            const uint32_t cell = changedList[k];
            changed[cell] = 0;
            const int y = static_cast<int>(cell / chunks);
            const int x0 = static_cast<int>(cell % chunks) * kSpreadChunk;
            const size_t m = static_cast<size_t>(std::min(w, x0 + kSpreadChunk) - x0);
            const size_t at = row * y + x0;
            std::memcpy(rateCopy.data() + at, rates[y] + x0, m);
            std::memcpy(zCopy.data() + at, zs[y] + x0, sizeof(float) * m);
            if (colours) std::memcpy(colourCopy.data() + 3 * at, colours[y] + 3 * x0, 3 * m);
        }
        std::swap(dueList, nextList);
        dueCount = nextCount.exchange(0);
        for (size_t k = 0; k < dueCount; ++k) due[dueList[k]] = 0;
    }
    return 0;
}

int FZPart::SpreadOutward() { return SpreadOutwardWeighted(0.125f); }

int FZPart::FillPolygonsToRate(int count, const FPolyline lines[])
{
    if (count < 0 || (count > 0 && !lines)) return -4;
    int w, h;
    image.GetSize(w, h);
    uchar** rates = image.GetRateRows();
    if (!rates || w <= 0 || h <= 0) return 0;
    const int subRows = 3 * h;
    std::vector<float> data;
    std::vector<float*> rows;
    if (!AllocateRowTable(data, rows, w, subRows, 1)) return -2;
    const float fw = static_cast<float>(w);
    std::vector<FScanFill::Span> spans;
    for (int p = 0; p < count; ++p) {
        const FPolyline& line = lines[p];
        if (line.GetCount() <= 2) continue;
        // Open polylines are filled as if closed: the filler joins the last point to the first.
        FPolyline scaled(line);
        if (scaled.GetCount() != line.GetCount()) return -2;
        scaled.Scale(1.0f, 3.0f);
        const float sign = scaled.IsClockwise() ? 1.0f : -1.0f;
        FScanFill fill;
        const int built = fill.Build(scaled.GetCount(), scaled.GetXArray(), scaled.GetYArray());
        if (built == -2) return -2;
        if (built != 1) continue;
        fill.SetFillRule(0);
        int yMin, yMax;
        if (!fill.GetYRange(&yMin, &yMax) || yMax < 0 || yMin >= subRows) continue;
        if (!AllocateTable(spans, static_cast<size_t>(std::max(1, fill.GetMaxSpanCount()))))
            return MemoryOrBoundCode();
        const int begun = fill.BeginScan();
        if (begun == -2) return -2;
        if (begun != 1) continue;
        int y, spanCount;
        do {
            fill.GetNextSpans(&y, &spanCount, spans.data());
            if (y >= subRows) break;
            if (y < 0) continue;
            float* out = rows[y];
            for (int s = 0; s < spanCount; ++s) {
                const float x0 = spans[s].x0, x1 = spans[s].x1;
                if (!(x1 > x0) || !(x1 > 0.0f) || !(x0 < fw)) continue;
                const int c0 = x0 <= 0.0f ? 0 : static_cast<int>(x0);
                const float end = x1 + 1.0f;
                const int c1 = end >= fw ? w - 1 : static_cast<int>(end);
                for (int c = c0; c <= c1; ++c) {
                    const float m = std::min(x1, static_cast<float>(c + 1)) -
                                    std::max(x0, static_cast<float>(c));
                    if (m > 0.0f) out[c] += sign * m;
                }
            }
        } while (y < yMax);
    }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float v =
                (rows[3 * y][x] + rows[3 * y + 1][x] + rows[3 * y + 2][x]) / 3.0f * 255.0f;
            rates[y][x] = !(v > 0.0f) ? 0 : v >= 255.0f ? 255 : static_cast<uchar>(v);
        }
    return 0;
}

// ---- shaded-image pixels

void FZPart::GetShadedColor(int x, int y, float rgb[3]) const
{
    rgb[0] = rgb[1] = rgb[2] = 0.0f;
    const uchar* p = ShadedPixel(*this, x, y);
    if (!p) return;
    rgb[0] = ByteToUnit(p[2]);
    rgb[1] = ByteToUnit(p[1]);
    rgb[2] = ByteToUnit(p[0]);
}

void FZPart::AddToShadedColor(int x, int y, const float rgb[3])
{
    uchar* p = ShadedPixel(*this, x, y);
    if (!p) return;
    for (int k = 0; k < 3; ++k) {
        uchar& byte = p[2 - k];
        byte = UnitToByte(ByteToUnit(byte) + rgb[k]);
    }
}

int FZPart::ShadedContrastAt(int x, int y, float& out) const
{
    int w, h;
    image.GetSize(w, h);
    uchar** rates = image.GetRateRows();
    if (!rates || x < 0 || y < 0 || x >= w || y >= h || rates[y][x] == 0) return 0;
    const uchar* centre = ShadedPixel(*this, x, y);
    if (!centre) return 0;
    auto brightness = [&](int px, int py) -> float {
        const uchar* p = ShadedPixel(*this, px, py);
        if (!p || rates[py][px] == 0) return 0.0f;
        return static_cast<float>((p[0] + p[1] + p[2]) / 255.0) * ByteToUnit(rates[py][px]);
    };
    const float own = brightness(x, y);
    float most = 0.0f;
    for (int j = std::max(0, y - 1); j <= std::min(h - 1, y + 1); ++j)
        for (int i = std::max(0, x - 1); i <= std::min(w - 1, x + 1); ++i)
            most = std::max(most, std::fabs(own - brightness(i, j)));
    out = std::min(1.0f, most / 3.0f);
    return 1;
}
