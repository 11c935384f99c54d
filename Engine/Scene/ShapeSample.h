// The part's rasteriser: it boxes a shape by its bounds, weighs each sample of it against the
// pixel under it and writes the merged pixel over the one there. The stamp bands draw the same
// shapes on bands of a finer surface and must give the very same bytes, so both draw with the
// one loop here, the bands over the rows each band holds.
#pragma once

#include <algorithm>
#include <cmath>

#include "FZPart.h"

typedef unsigned char uchar;

inline float ByteFraction(int value) { return static_cast<float>(value / 255.0); }

// Truncation toward zero of a bound that may lie far outside any canvas (or be NaN, which draws
// nothing): kept within a range an int can hold.
inline int TruncBound(double v, bool& valid)
{
    if (std::isnan(v)) {
        valid = false;
        return 0;
    }
    v = std::clamp(v, -1e9, 1e9);
    return static_cast<int>(v);
}

// The pixels of a width x height surface that the rasteriser visits for a shape: its bounds'
// box, clipped. false when it visits none.
template <class Shape>
bool ShapeBox(const Shape& shape, int width, int height, int& x0, int& x1, int& y0, int& y1)
{
    float xmin, ymin, xmax, ymax;
    shape.GetBounds(&xmin, &ymin, &xmax, &ymax);
    bool valid = true;
    x0 = std::max(0, TruncBound(xmin, valid));
    x1 = TruncBound(xmax + 0.1, valid);
    if (x1 >= width) x1 = width - 1;
    y0 = std::max(0, TruncBound(ymin, valid));
    y1 = TruncBound(ymax + 0.1, valid);
    if (y1 >= height) y1 = height - 1;
    return valid && x0 <= x1 && y0 <= y1;
}

// One sample of a shape over a pixel of coverage r and height pixelZ: the shape alone on an empty
// pixel weighs alphaWeight; the shape over a covered pixel weighs coveredWeight and the higher of
// the two gives the height and the colour; the pixel alone weighs covered. false where neither is
// there: the sample adds nothing.
inline bool WeighShapeSample(bool on, float zs, const float* shapeColor, uchar r, float pixelZ,
                             const float* pixelColor, float alphaWeight, float coveredWeight,
                             float covered, float& hgt, float& w, const float*& k)
{
    if (on && r == 0) {
        hgt = zs;
        k = shapeColor;
        w = alphaWeight;
    } else if (on) {
        const bool shapeWins = zs >= pixelZ;
        hgt = shapeWins ? zs : pixelZ;
        k = shapeWins ? shapeColor : pixelColor;
        w = coveredWeight;
    } else if (r != 0) {
        hgt = pixelZ;
        k = pixelColor;
        w = covered;
    } else {
        return false;
    }
    return true;
}

// The part's "over" write (BlendPixel) without the colour: the samples drawn without a colour
// must leave the colour rows as they are, which the part's own write does not offer. An empty
// pixel takes the sample, an empty sample changes nothing, otherwise the two are blended by
// coverage and the higher surface takes the share in which both overlap.
inline void BlendPixelWithoutColor(FZPart& part, int x, int y, float z, uchar rate)
{
    uchar& ownRate = part.GetImage().GetRateRow(y)[x];
    float& ownZ = part.GetImage().GetZRow(y)[x];
    const float c = ByteFraction(ownRate);
    const float d = ByteFraction(rate);
    if (c == 0.0f) {
        if (d != 0.0f) {
            ownRate = rate;
            ownZ = z;
        }
        return;
    }
    if (d == 0.0f) return;
    const float e = ownZ;
    if (static_cast<double>(c) > 0.995 && z < e) return;
    if (static_cast<double>(d) > 0.995 && z > e) {
        ownRate = rate;
        ownZ = z;
        return;
    }
    const float own = (1.0f - d) * c;
    const float incoming = (1.0f - c) * d;
    const float both = d * c;
    const float sum = own + incoming + both;
    if (!(sum > 0.0f)) return;
    const float overlapZ = e > z ? e : z;
    ownZ = (own * e + incoming * z + both * overlapZ) / sum;
    ownRate = static_cast<uchar>(std::min(sum * 255.0f, 255.0f));
}

// Draws shape over columns x0 .. x1 of rows y0 .. y1 of a surface of which part holds the rows
// from top on (part row 0 is surface row top), each pixel as the whole surface would have it:
// sampled n x n times (n 3 with antialias, else 1) at the surface's own positions and written
// over the pixel there. The box lies within the surface's and the part's pixels; rgb null draws
// without a colour. The part has rows of coverage and heights, and colour rows when rgb is given.
template <class Shape>
void DrawShapeRows(FZPart& part, int top, const Shape& shape, int x0, int x1, int y0, int y1,
                   int antialias, uchar alpha, const uchar* rgb)
{
    uchar** rates = part.GetRateRows();
    float** heights = part.GetZRows();
    uchar** colors = part.GetColorRows();

    float shapeColor[3] = {0.0f, 0.0f, 0.0f};
    if (rgb)
        for (int k = 0; k < 3; ++k) shapeColor[k] = ByteFraction(rgb[k]);

    const int n = antialias ? 3 : 1;
    const float inverseN = 1.0f / static_cast<float>(n);
    const float inverseSamples = 1.0f / static_cast<float>(n * n);
    float offsets[3];
    for (int i = 0; i < n; ++i) offsets[i] = (static_cast<float>(i) + 0.5f) * inverseN;
    const float alphaWeight = ByteFraction(alpha);

    for (int y = y0; y <= y1; ++y) {
        const int row = y - top;
        for (int x = x0; x <= x1; ++x) {
            const uchar r = rates[row][x];
            const float pixelZ = heights[row][x];
            const float covered = ByteFraction(r);
            const float coveredWeight = ByteFraction(std::max(r, alpha));
            float pixelColor[3] = {0.0f, 0.0f, 0.0f};
            if (rgb)
                for (int k = 0; k < 3; ++k) pixelColor[k] = ByteFraction(colors[row][3 * x + k]);

            float sumW = 0.0f, sumZ = 0.0f;
            float sumC[3] = {0.0f, 0.0f, 0.0f};
            for (int j = 0; j < n; ++j) {
                const float sy = static_cast<float>(y) + offsets[j];
                for (int i = 0; i < n; ++i) {
                    const float sx = static_cast<float>(x) + offsets[i];
                    float zs = 0.0f;
                    const bool on = shape.GetZ(sx, sy, &zs) != 0;
                    float hgt, w;
                    const float* k;
                    if (!WeighShapeSample(on, zs, shapeColor, r, pixelZ, pixelColor, alphaWeight,
                                          coveredWeight, covered, hgt, w, k))
                        continue;
                    sumW += w;
                    sumZ += w * hgt;
                    if (rgb)
                        for (int c = 0; c < 3; ++c) sumC[c] += w * k[c];
                }
            }
            if (sumW == 0.0f) continue;
            const uchar rate = static_cast<uchar>(sumW * inverseSamples * 255.0f);
            const float z = sumZ / sumW;
            if (rgb) {
                uchar color[3];
                for (int c = 0; c < 3; ++c) color[c] = static_cast<uchar>(sumC[c] / sumW * 255.0f);
                part.BlendPixel(x, row, z, rate, color);
            } else {
                BlendPixelWithoutColor(part, x, row, z, rate);
            }
        }
    }
}

// Draws shape on the whole canvas of part where its box overlaps it (a part without colour rows
// is drawn without a colour).
template <class Shape>
void DrawShape(FZPart& part, const Shape& shape, int antialias, uchar alpha, const uchar* rgb)
{
    int width, height;
    part.GetSize(width, height);
    if (!part.GetRateRows() || !part.GetZRows() || width <= 0 || height <= 0) return;
    if (!part.GetColorRows()) rgb = nullptr;
    int x0, x1, y0, y1;
    if (!ShapeBox(shape, width, height, x0, x1, y0, y1)) return;
    DrawShapeRows(part, 0, shape, x0, x1, y0, y1, antialias, alpha, rgb);
}
