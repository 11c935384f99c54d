// Small scenes built by hand for the scene tests: parts whose shaded colours, transmission maps
// and normals are set directly, so that the compositor's and the passes' formulas give the
// expected bytes without going through shading.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

#include "FDib.h"
#include "FZPart.h"
#include "FZScene.h"

namespace scenekit {

// Gives the part a shaded image of one colour (R, G, B) over its whole canvas and flat normals.
inline void ShadeFlat(FZPart& part, int r, int g, int b)
{
    int w, h;
    part.GetSize(w, h);
    part.shadedImage = std::make_unique<FDib>();
    part.shadedImage->Create(w, h, 3, 0);
    part.shadedImage->Fill(static_cast<uchar>(r), static_cast<uchar>(g), static_cast<uchar>(b));
    FZImage& image = part.GetImage();
    if (!image.GetNormalRows()) image.AllocateNormals();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) *image.GetNormalPtr(x, y) = FPackedNormal{0, 0, 30000};
}

// Sets a transmission map of one value covering the part's canvas (local position 0, 0).
inline void SetMap(FZPart& part, float value)
{
    int w, h;
    part.GetSize(w, h);
    part.AllocateTransmissionMap(0, 0, w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) part.mapRows[y][x] = value;
    part.shadowMapOutOfDate = 0;
}

// A scene of w x h whose sheet is shaded flat in (r, g, b); the default light is kept.
inline void FlatSheetScene(FZScene& scene, int w, int h, int r = 255, int g = 255, int b = 255)
{
    const float white[3] = {1.0f, 1.0f, 1.0f};
    scene.CreateWithSheet(w, h, white);
    ShadeFlat(*scene.GetPart(0), r, g, b);
}

// Appends a flat part of the given rate, shaded in (r, g, b); returns its index.
inline int AddFlatPart(FZScene& scene, int left, int top, int w, int h, int rate, int r, int g,
                       int b)
{
    const int index = scene.AddEmptyPart(left, top, w, h);
    FZPart& part = *scene.GetPart(index);
    part.GetImage().FillRateValue(rate);
    part.SetColorBind(0);
    ShadeFlat(part, r, g, b);
    return index;
}

inline void Pixel(const FDib& dib, int x, int y, int& r, int& g, int& b)
{
    uchar pr, pg, pb;
    dib.GetPixel(x, y, &pr, &pg, &pb);
    r = pr;
    g = pg;
    b = pb;
}

}  // namespace scenekit

namespace scenekit {

// Appends a dome-shaped part: a disc of the given radius centred at sheet point (cx, cy) whose
// height rises as a spherical cap to top; the rim pixels get partial coverage. The part is
// prepared (normals) but not shaded. Returns its index.
inline int AddDomePart(FZScene& scene, float cx, float cy, float radius, float top,
                       const uint8_t rgb[3])
{
    const int size = static_cast<int>(radius * 2.0f) + 4;
    const int left = static_cast<int>(cx - radius) - 2, bottom = static_cast<int>(cy - radius) - 2;
    const int index = scene.AddEmptyPart(left, bottom, size, size);
    FZPart& part = *scene.GetPart(index);
    part.SetColorBind(0);
    FZAttributeEx a = part.attribute;
    a.color[0] = rgb[0];
    a.color[1] = rgb[1];
    a.color[2] = rgb[2];
    part.SetAttribute(a);
    uchar** rates = part.GetRateRows();
    float** zs = part.GetZRows();
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float dx = static_cast<float>(left + x) + 0.5f - cx;
            const float dy = static_cast<float>(bottom + y) + 0.5f - cy;
            const float d = std::sqrt(dx * dx + dy * dy);
            const float edge = radius - d + 0.5f;
            if (edge <= 0.0f) {
                rates[y][x] = 0;
                zs[y][x] = 0.0f;
                continue;
            }
            rates[y][x] = static_cast<uchar>(edge >= 1.0f ? 255 : static_cast<int>(edge * 255.0f));
            const float q = std::min(1.0f, d / radius);
            zs[y][x] = top * std::sqrt(std::max(0.0f, 1.0f - q * q));
        }
    part.Prepare();
    return index;
}

}  // namespace scenekit
