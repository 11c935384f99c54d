// The primitive rasteriser of FZPart: one generic drawing routine over the shape type, with the
// thin named members the callers use.

#include <algorithm>
#include <cmath>

#include "FShapeBar.h"
#include "FShapeEllipse.h"
#include "FShapePlaneBox.h"
#include "FShapePolygon.h"
#include "FShapeRing.h"
#include "FShapeRoundedDisc.h"
#include "FZPart.h"
#include "ShapeSample.h"

namespace {

// The part's "over" write (BlendPixel) without the colour: the samples drawn without a colour
// must leave the colour rows as they are, which the part's own write does not offer. An empty
// pixel takes the sample, an empty sample changes nothing, otherwise the two are blended by
// coverage and the higher surface takes the share in which both overlap.
void BlendPixelWithoutColor(FZPart& part, int x, int y, float z, uchar rate)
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

template <class Shape>
void DrawShape(FZPart& part, const Shape& shape, int antialias, uchar alpha, const uchar* rgb)
{
    int width, height;
    part.GetSize(width, height);
    uchar** rates = part.GetRateRows();
    float** heights = part.GetZRows();
    if (!rates || !heights || width <= 0 || height <= 0) return;
    uchar** colors = part.GetColorRows();
    if (!colors) rgb = nullptr;

    int x0, x1, y0, y1;
    if (!ShapeBox(shape, width, height, x0, x1, y0, y1)) return;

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
        for (int x = x0; x <= x1; ++x) {
            const uchar r = rates[y][x];
            const float pixelZ = heights[y][x];
            const float covered = ByteFraction(r);
            const float coveredWeight = ByteFraction(std::max(r, alpha));
            float pixelColor[3] = {0.0f, 0.0f, 0.0f};
            if (rgb)
                for (int k = 0; k < 3; ++k) pixelColor[k] = ByteFraction(colors[y][3 * x + k]);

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
            uchar color[3];
            if (rgb)
                for (int c = 0; c < 3; ++c) color[c] = static_cast<uchar>(sumC[c] / sumW * 255.0f);
            if (rgb)
                part.BlendPixel(x, y, z, rate, color);
            else
                BlendPixelWithoutColor(part, x, y, z, rate);
        }
    }
}

}  // namespace

void FZPart::DrawDome(const FShapeDome& shape, int antialias, uchar alpha, const uchar* rgb)
{
    DrawShape(*this, shape, antialias, alpha, rgb);
}

void FZPart::DrawCone(const FShapeCone& shape, int antialias, uchar alpha, const uchar* rgb)
{
    DrawShape(*this, shape, antialias, alpha, rgb);
}

void FZPart::DrawTruncatedCone(const FShapeFrustum& shape, int antialias, uchar alpha,
                               const uchar* rgb)
{
    DrawShape(*this, shape, antialias, alpha, rgb);
}

void FZPart::DrawBar(const FShapeBar& shape, int antialias, uchar alpha, const uchar* rgb)
{
    DrawShape(*this, shape, antialias, alpha, rgb);
}

void FZPart::DrawRing(const FShapeRing& shape, int antialias, uchar alpha, const uchar* rgb)
{
    DrawShape(*this, shape, antialias, alpha, rgb);
}

void FZPart::DrawRoundedDisc(const FShapeRoundedDisc& shape, int antialias, uchar alpha,
                             const uchar* rgb)
{
    DrawShape(*this, shape, antialias, alpha, rgb);
}

void FZPart::DrawPyramid(const FShapePolygonCone& shape, int antialias, uchar alpha,
                         const uchar* rgb)
{
    DrawShape(*this, shape, antialias, alpha, rgb);
}

void FZPart::DrawStar(const FShapeStarCone& shape, int antialias, uchar alpha, const uchar* rgb)
{
    DrawShape(*this, shape, antialias, alpha, rgb);
}

void FZPart::DrawPlaneBox(const FShapePlaneBox& shape, int antialias, uchar alpha, const uchar* rgb)
{
    DrawShape(*this, shape, antialias, alpha, rgb);
}
