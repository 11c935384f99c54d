// The part's light-transmission map (what the shadow pass darkens the sheet with) and the
// per-pixel transmission that compositing reads.
#include <algorithm>
#include <cmath>
#include <new>

#include "CountedRows.h"
#include "FDib.h"
#include "FFloatImage.h"
#include "FZLight.h"
#include "FZPart.h"
#include "FZRowWork.h"
#include "FZShadow.h"
#include "RenderRows.h"

namespace {

// The shadow map's loops: a pixel's transmission, and one tap of the blur's kernel (a pass along
// the rows and one along the columns) on one thread, measured with bench/PictureStretchBench.
constexpr double kMapNsPerPixel = 25.0;
constexpr double kBlurNsPerTap = 0.6;

// How strongly light is kept per unit of depth: light through the whole height range keeps
// 1 - attenuation of its strength. Floored so that an absorbing part still passes a trace, and
// so that an attenuation above 1 (a negative base, NaN from pow) cannot poison the map.
float AttenuationBase(float attenuation, float range)
{
    const float exponent = 1.0f / range;
    float base = static_cast<float>(
        std::pow(static_cast<double>(1.0f - attenuation), static_cast<double>(exponent)));
    if (!(base >= 0.0001f)) base = 0.0001f;
    return base;
}

float NormalZ(const FZImage& image, int x, int y)
{
    // A part that was never prepared has no normals: it is taken as facing straight up.
    const int16_t* row = image.GetNormalRow(y);
    return row ? UnpackNormalComponent(row[3 * x + 2]) : 1.0f;
}

}  // namespace

int FZPart::BuildShadowMap(const FZShadowEx& shadow, const FZLight& light)
try {
    if (!shadowMapOutOfDate) return 0;
    FRect box;
    if (!image.GetBoundingRect(box)) {
        FreeShadowMap();
        return 0;
    }
    const int mode = shadow.GetMode();
    // A negative softness (possible only from a document) would shrink the map below the content.
    int radius = shadow.GetBlurRadius();
    if (radius < 0) radius = 0;

    float rgb[3];
    FPackedNormal dir{0, 0, 0};
    light.LightAt(0.0f, 0.0f, 0.0f, rgb, dir);
    // A light parallel to the sheet throws no shadow onto it.
    if (UnpackNormalComponent(dir.z) == 0.0f) return 0;

    // Other modes cannot be chosen in the program; their map covers the same area and blocks
    // nothing.
    const int left = box.left - radius, top = box.top - radius;
    const int width = box.right - box.left + 1 + 2 * radius;
    const int height = box.bottom - box.top + 1 + 2 * radius;
    // Stopped, the map stays out of date and is made again at the next render. A map made anew
    // is zeroed as it is made (which counts itself); one kept from before is cleared.
    if (!mapRows || mapWidth != width || mapHeight != height) {
        const int code = AllocateTransmissionMap(left, top, width, height);
        if (code != 0) return code;
    } else if (!CountedFillValues(mapData.get(), 0.0f, GridBytes(width, height, 1),
                                  kFillNsPerByte)) {
        return kWorkBoundCode;
    }
    mapLeft = left;
    mapTop = top;
    if (mode != 0) {
        shadowMapOutOfDate = 0;
        return 0;
    }

    const float t = attribute.transparency;
    const float dependency = attribute.incidenceDependency;
    const float attenuation = attribute.attenuation;
    const float range = highestZ - lowestZ;
    const bool attenuates = attenuation > 0.0f && range > 0.0f;
    const float base = attenuates ? AttenuationBase(attenuation, range) : 1.0f;
    uchar** rates = image.GetRateRows();
    float** heights = image.GetZRows();
    const int threads = RenderThreadsFor(static_cast<long long>(box.right - box.left + 1) *
                                         (box.bottom - box.top + 1));
    FZRowWork work(kMapNsPerPixel, static_cast<long long>(box.right - box.left + 1) *
                                       (box.bottom - box.top + 1));
    ForEachIndex(
        box.top, box.bottom, RowLot(box.right - box.left + 1), threads, [&](int64_t at, int) {
            if (!work.Count(static_cast<uint64_t>(box.right - box.left + 1))) return;
            const int y = static_cast<int>(at);
            const uchar* rate = rates[y];
            const float* z = heights[y];
            float* out = mapRows[y - top] - left;
            for (int x = box.left; x <= box.right; ++x) {
                if (!rate[x]) continue;
                float o = t;
                if (o > 0.0f && dependency > 0.0f) {
                    const float nz = NormalZ(image, x, y);
                    o = dependency * o * nz + (1.0f - dependency) * o;
                }
                if (o > 0.0f && attenuates) {
                    const float dz = z[x] - lowestZ;
                    if (dz > 0.0f)
                        o = static_cast<float>(
                            std::pow(static_cast<double>(base), static_cast<double>(dz)) * o);
                }
                out[x] = static_cast<float>((1.0 - static_cast<double>(o)) * rate[x] / 255.0);
            }
        });
    if (work.Stopped()) return work.Code();
    if (radius > 0) {
        // The blur's cost grows with its kernel: it counts its rows by their taps as it goes.
        FFloatImage blur(width, height, mapRows.get());
        blur.CountTaps(kBlurNsPerTap);
        const int code = blur.KernelBlur(2 * radius + 1, 1, 3);
        if (code != 0) return code;
    }
    shadowMapOutOfDate = 0;
    return 0;
} catch (const std::bad_alloc&) {
    // An allocation inside one of its parallel loops failed, on whichever thread.
    return -2;
}

float** FZPart::GetShadowMap(int& left, int& top, int& width, int& height) const
{
    left = mapLeft;
    top = mapTop;
    width = mapWidth;
    height = mapHeight;
    return mapRows.get();
}

void FZPart::GetShadedPixel(int x, int y, float rgb[3], float& transmission) const
{
    rgb[0] = rgb[1] = rgb[2] = 0.0f;
    transmission = 0.0f;
    const FDib* shaded = shadedImage.get();
    if (!shaded || !shaded->GetData() || x < 0 || y < 0 || x >= shaded->GetWidth() ||
        y >= shaded->GetHeight())
        return;
    const uchar* p = shaded->GetData() + static_cast<size_t>(shaded->GetStride()) * y + 3 * x;
    rgb[0] = static_cast<float>(p[2] / 255.0);
    rgb[1] = static_cast<float>(p[1] / 255.0);
    rgb[2] = static_cast<float>(p[0] / 255.0);

    const float t = attribute.transparency;
    transmission = t;
    if (!(t > 0.0f)) return;
    const float dependency = attribute.incidenceDependency;
    int w, h;
    image.GetSize(w, h);
    const bool inside = x < w && y < h && image.GetZRows();
    if (dependency > 0.0f) {
        const float nz = inside ? NormalZ(image, x, y) : 1.0f;
        transmission = t * dependency * nz + (1.0f - dependency) * t;
    }
    const float s = transmission;
    if (!(s > 0.0f)) return;
    const float attenuation = attribute.attenuation;
    const float range = highestZ - lowestZ;
    if (!(attenuation > 0.0f && range > 0.0f) || !inside) return;
    const float dz = image.GetZRows()[y][x] - lowestZ;
    if (!(dz > 0.0f)) return;
    const float base = AttenuationBase(attenuation, range);
    transmission =
        static_cast<float>(std::pow(static_cast<double>(base), static_cast<double>(dz)) * s);
    float colour[3];
    FRgb{attribute.color[0], attribute.color[1], attribute.color[2]}.GetFloats(colour);
    const float absorbed = std::max(0.0f, s - transmission);
    for (int c = 0; c < 3; ++c) rgb[c] = std::min(1.0f, rgb[c] + absorbed * colour[c]);
}
