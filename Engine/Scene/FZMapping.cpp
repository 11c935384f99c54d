#include "FZMapping.h"

#include "CountedRows.h"
#include "FAllocate.h"
#include "FMatrix2D.h"
#include "WorkCount.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>
#include <vector>

FZMapping::FZMapping() = default;

FZMapping::FZMapping(const FZMapping& source) { *this = source; }

FZMapping::~FZMapping() = default;

FZMapping& FZMapping::operator=(const FZMapping& source)
{
    if (&source == this) return *this;
    repeat = source.repeat;
    seamless = source.seamless;
    fit = source.fit;
    scale = source.scale;
    angle = source.angle;
    smoothing = source.smoothing;
    image.reset();
    if (source.image) {
        std::unique_ptr<FDib> copy(new (std::nothrow) FDib);
        if (copy) {
            *copy = *source.image;
            // A copy that could not get its pixels is no picture at all.
            if (copy->GetData() || source.image->GetData() == nullptr) image = std::move(copy);
        }
    }
    return *this;
}

int FZMapping::SetImage(const FDib& picture)
{
    image.reset();
    std::unique_ptr<FDib> copy(new (std::nothrow) FDib);
    if (!copy) return -2;
    // The copy and the conversion count themselves.
    int code = copy->CopyFrom(picture);
    if (code != 0) return code;
    code = copy->ConvertTo24Bit();
    if (code != 0) return code == kWorkBoundCode ? code : -2;
    image = std::move(copy);
    return 0;
}

namespace {

// A picture coordinate as an int, truncated toward zero; far-off values are held inside the int
// range, where they still miss (or wrap onto) the picture.
inline int TruncToInt(double v)
{
    if (!(v > -2.0e9)) return -2000000000;
    if (v > 2.0e9) return 2000000000;
    return static_cast<int>(v);
}

// What the mapping's loops take, in nanoseconds of one processor (measured with
// bench/ExtremeRequestBench): a pixel of the picture read into the grid of its colours, a pixel
// of the target started (its coverage cleared and set, its colour written), and a sample of the
// picture taken for it. Each row of the target is counted before it is drawn.
constexpr double kPictureCellNs = 6.0;
constexpr double kTargetPixelNs = 8.0;
constexpr double kSampleNs = 6.0;

}  // namespace

template <typename Writer>
int FZMapping::Render(int w, int h, float** coverage, Writer write) const
{
    if (!image || image->GetWidth() <= 0 || image->GetHeight() <= 0 || !image->GetData())
        return -11;
    if (w < 0 || h < 0 || (w > 0 && h > 0 && !coverage)) return -4;
    if (w == 0 || h == 0) return 0;
    const int iw = image->GetWidth(), ih = image->GetHeight();

    // The picture's colours as R, G, B, row 0 lowest like the part's rows, read a counted band
    // of rows at a time: a large picture is read as long as a large part is mapped.
    const size_t gridRow = static_cast<size_t>(iw) * 3u;
    const std::unique_ptr<uchar[]> grid = NewTableForOverwrite<uchar>(gridRow * ih);
    if (!grid) return -2;
    if (!ForCountedRows(0, ih - 1, iw, kPictureCellNs, [&](int y0, int y1) {
            for (int y = y0; y <= y1; ++y) {
                uchar* row = grid.get() + gridRow * static_cast<size_t>(y);
                std::fill(row, row + gridRow, uchar{0});
                for (int x = 0; x < iw; ++x)
                    image->GetPixel(x, y, row + 3u * x, row + 3u * x + 1, row + 3u * x + 2);
            }
        }))
        return kWorkBoundCode;

    float s = scale > 0.01f ? scale : 0.01f;
    if (!repeat && fit) {
        if (angle == 0.0f) {
            s = std::max(static_cast<float>(h) / static_cast<float>(ih),
                         static_cast<float>(w) / static_cast<float>(iw));
        } else {
            FMatrix2D turn;
            turn.Rotate(-angle);
            const float corners[4][2] = {{0.0f, 0.0f},
                                         {static_cast<float>(w), 0.0f},
                                         {static_cast<float>(w), static_cast<float>(h)},
                                         {0.0f, static_cast<float>(h)}};
            float minX = 1e30f, maxX = -1e30f, minY = 1e30f, maxY = -1e30f;
            for (const auto& c : corners) {
                float x, y;
                turn.Transform(c[0], c[1], &x, &y);
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
            s = std::max((maxY - minY) / static_cast<float>(ih),
                         (maxX - minX) / static_cast<float>(iw));
        }
    }

    FMatrix2D toTarget;
    toTarget.Translate(-static_cast<float>(iw) * 0.5f, -static_cast<float>(ih) * 0.5f);
    toTarget.Scale(s, s);
    toTarget.Rotate(angle);
    toTarget.Translate(static_cast<float>(w) * 0.5f, static_cast<float>(h) * 0.5f);
    FMatrix2D toPicture;
    if (!toTarget.GetInverse(toPicture)) toPicture.SetIdentity();
    float ox, oy, ax, ay, bx, by;
    toPicture.Transform(0.0f, 0.0f, &ox, &oy);
    toPicture.Transform(1.0f, 0.0f, &ax, &ay);
    toPicture.Transform(0.0f, 1.0f, &bx, &by);
    const float dxx = ax - ox, dxy = ay - oy;
    const float dyx = bx - ox, dyy = by - oy;

    const int n = smoothing && (s != 1.0f || angle != 0.0f) ? 3 : 1;
    double offsetX[9], offsetY[9];
    for (int a = 0; a < n; ++a)
        for (int b = 0; b < n; ++b) {
            const double ta = (a + 1.0) / n - 0.5 / n - 0.5;
            const double tb = (b + 1.0) / n - 0.5 / n - 0.5;
            offsetX[a * n + b] = dxx * tb + dyx * ta;
            offsetY[a * n + b] = dxy * tb + dyy * ta;
        }
    const float samples = static_cast<float>(n * n);

    for (int y = 0; y < h; ++y) {
        if (!CountWork(static_cast<uint64_t>(w), kTargetPixelNs + samples * kSampleNs))
            return kWorkBoundCode;
        // Cleared with its row, not all at once before the first: the whole target's coverage
        // is as large as the part.
        std::fill(coverage[y], coverage[y] + w, 0.0f);
        float px, py;
        toPicture.Transform(0.5f, static_cast<float>(y) + 0.5f, &px, &py);
        for (int x = 0; x < w; ++x) {
            float sum[3] = {0.0f, 0.0f, 0.0f};
            int hits = 0;
            for (int k = 0; k < n * n; ++k) {
                int ix = TruncToInt(px + offsetX[k]);
                int iy = TruncToInt(py + offsetY[k]);
                int rx, ry;
                if (repeat && seamless) {
                    ix = std::abs(ix);
                    iy = std::abs(iy);
                    rx = ix % iw;
                    ry = iy % ih;
                    if ((ix / iw) % 2) rx = iw - 1 - rx;
                    if ((iy / ih) % 2) ry = ih - 1 - ry;
                } else if (repeat) {
                    rx = ((ix % iw) + iw) % iw;
                    ry = ((iy % ih) + ih) % ih;
                } else {
                    if (ix < 0 || ix >= iw || iy < 0 || iy >= ih) continue;
                    rx = ix;
                    ry = iy;
                }
                const uchar* c = grid.get() + (static_cast<size_t>(ry) * iw + rx) * 3u;
                sum[0] += c[0];
                sum[1] += c[1];
                sum[2] += c[2];
                ++hits;
            }
            uchar out[3] = {0, 0, 0};
            if (hits)
                for (int k = 0; k < 3; ++k)
                    out[k] = static_cast<uchar>(static_cast<int>(sum[k] / static_cast<float>(hits)));
            write(x, y, out);
            coverage[y][x] = static_cast<float>(hits) / samples;
            px += dxx;
            py += dxy;
        }
    }
    return 0;
}

int FZMapping::Map(int w, int h, uchar*** rgb, float** coverage) const
{
    if (w > 0 && h > 0 && !rgb) return image ? -4 : -11;
    return Render(w, h, coverage, [rgb](int x, int y, const uchar c[3]) {
        uchar* p = rgb[y][x];
        p[0] = c[0];
        p[1] = c[1];
        p[2] = c[2];
    });
}

int FZMapping::Map(int w, int h, uchar** rgbRows, float** coverage) const
{
    if (w > 0 && h > 0 && !rgbRows) return image ? -4 : -11;
    return Render(w, h, coverage, [rgbRows](int x, int y, const uchar c[3]) {
        uchar* p = rgbRows[y] + 3 * x;
        p[0] = c[0];
        p[1] = c[1];
        p[2] = c[2];
    });
}
