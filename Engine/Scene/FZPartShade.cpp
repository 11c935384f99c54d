// Preparation and shading of one part: Lambert diffuse plus ambient per light, a Blinn-style
// highlight (optionally anisotropic and rainbow-tinted) smoothed where it changes abruptly. The
// shaded colours go into the part's shaded image, the raw highlight strengths into its highlight
// rows for the glare pass.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <new>

#include "FDib.h"
#include "FZLight.h"
#include "FZLightList.h"
#include "FZPart.h"
#include "FZViewpoint.h"
#include "RenderThreads.h"
#include "SurfaceOptics.h"

namespace {

inline bool SameNormal(const FPackedNormal& a, const FPackedNormal& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

inline bool SameColour(const uchar* a, const uchar* b)
{
    return a[0] == b[0] && a[1] == b[1] && a[2] == b[2];
}

// A byte from a value in 0..1, clamped first (a value that is not above 0 gives 0).
inline uchar ToByte(float v)
{
    if (!(v > 0.0f)) return 0;
    if (v > 1.0f) v = 1.0f;
    return static_cast<uchar>(v * 255.0f);
}

inline float ByteToUnit(uchar c) { return static_cast<float>(c / 255.0); }

// DotPackedNormals, inlined: the shading loops take several per pixel and light. Same
// arithmetic (64-bit integer sum, scaled in double, rounded to float), so the same bits.
inline float Dot(const FPackedNormal& a, const FPackedNormal& b)
{
    const int64_t sum = static_cast<int64_t>(a.x) * b.x + static_cast<int64_t>(a.y) * b.y +
                        static_cast<int64_t>(a.z) * b.z;
    return static_cast<float>(static_cast<double>(sum) * 1.111111111111111e-9);
}

// H = normalise(L + V), turned round so that it points back towards the light and the eye.
inline FPackedNormal HalfVector(const FPackedNormal& light, const FPackedNormal& view)
{
    FPackedNormal h = light;
    h.AddAndNormalize(view);
    h.x = static_cast<int16_t>(-h.x);
    h.y = static_cast<int16_t>(-h.y);
    h.z = static_cast<int16_t>(-h.z);
    return h;
}

// One light as the shading loops see it. A parallel light is the same at every point, so its
// colour, direction and half vector are taken once per call; the others are asked per point.
struct LightTerm {
    const FZLight* light;
    bool constant;
    bool known;  // parallel or point: other types light nothing and make no highlight
    float rgb[3];
    FPackedNormal dir;
    FPackedNormal half;

    void At(float x, float y, float z, float out[3], FPackedNormal& outDir) const
    {
        if (constant) {
            out[0] = rgb[0];
            out[1] = rgb[1];
            out[2] = rgb[2];
            outDir = dir;
            return;
        }
        outDir = FPackedNormal{0, 0, -30000};
        light->LightAt(x, y, z, out, outDir);
    }
    FPackedNormal HalfAt(float x, float y, float z, const FPackedNormal& view) const
    {
        if (constant) return half;
        FPackedNormal d;
        DirectionAt(x, y, z, d);
        return HalfVector(d, view);
    }
    void DirectionAt(float x, float y, float z, FPackedNormal& outDir) const
    {
        if (constant) {
            outDir = dir;
            return;
        }
        float unused[3];
        outDir = FPackedNormal{0, 0, -30000};
        light->LightAt(x, y, z, unused, outDir);
    }
};

// What the highlight of one call depends on besides the point: taken once per call.
struct SpecularSetup {
    float strength;                  // specular; 0 or less: no highlight
    double exponent;                 // 1000 x spread^3, never negative
    float scale;                     // specular x 4
    double cutoff;                   // cosines below it give a highlight of exactly 0
    const FZAnisotropy* anisotropy;  // null for the isotropic highlight
    float centre[2];                 // the groove pattern's centre, local

    explicit SpecularSetup(const FZPart& part)
    {
        const FZAttributeEx& a = part.attribute;
        strength = a.specular;
        const float e = 1000.0f * (a.spread * a.spread * a.spread);
        // A negative spread (only from a damaged file) would raise small cosines to infinity.
        exponent = e > 0.0f ? static_cast<double>(e) : 0.0;
        scale = strength * 4.0f;
        // Below this cosine pow(d, exponent) x scale is under a third of the smallest float, so
        // the highlight rounds to exactly 0 and the power need not be taken. Most of a glossy
        // surface lies there.
        cutoff = 0.0;
        if (exponent > 0.0 && scale > 0.0f)
            cutoff = std::exp(
                (-150.0 * std::log(2.0) - std::log(static_cast<double>(scale)) - 1.0) / exponent);
        anisotropy = a.anisotropic ? &a.anisotropy : nullptr;
        centre[0] = centre[1] = 0.0f;
        if (anisotropy) {
            const double l = part.contentLeft + 0.5, t = part.contentTop + 0.5;
            centre[0] = static_cast<float>(l + static_cast<double>(a.anisotropy.center[0]) *
                                                   (part.contentRight - l));
            centre[1] = static_cast<float>(t + static_cast<double>(a.anisotropy.center[1]) *
                                                   (part.contentBottom - t));
        }
    }

    // The highlight strength at local (x, y, z) for the normal and the half vector.
    float At(float x, float y, float z, const FPackedNormal& normal,
             const FPackedNormal& half) const
    {
        if (!(strength > 0.0f)) return 0.0f;
        float d;
        if (!anisotropy) {
            d = Dot(half, normal);
        } else {
            const float pos[3] = {x, y, z};
            FPackedNormal facets[2];
            anisotropy->GetFacetNormals(pos, normal, centre, facets);
            d = std::max(0.0f, std::max(Dot(half, facets[0]), Dot(half, facets[1])));
        }
        if (!(d > 0.0f) || d < cutoff) return 0.0f;
        return static_cast<float>(std::pow(static_cast<double>(d), exponent) * scale);
    }
};

// The highlight of pixel (x, y) averaged over n x n sub-samples, each with its own averaged
// normal and each clamped to 1 first so that one hot sample cannot dominate.
float SmoothSpecularAt(const FZImage& image, const SpecularSetup& setup, int x, int y, int n,
                       float size, const FPackedNormal& half)
{
    if (n <= 0) return 0.0f;
    const float step = static_cast<float>(1.0 / n);
    const float weight = static_cast<float>(1.0 / (static_cast<double>(n) * n));
    const float z = image.GetZRows()[y][x];
    float sum = 0.0f;
    for (int a = 0; a < n; ++a) {
        const float sy = static_cast<float>(y + (a + 0.5) * step);
        for (int b = 0; b < n; ++b) {
            const float sx = static_cast<float>(x + (b + 0.5) * step);
            FPackedNormal normal;
            image.AverageNormal(sx, sy, size, normal);
            sum += std::min(1.0f, setup.At(sx, sy, z, normal, half));
        }
    }
    return sum * weight;
}

// The sub-samples of SmoothSpecularAt for n x n samples (n up to 3), with their averaged normals
// taken once, so that every light of a pixel reuses them.
struct SubSamples {
    int n = 0;
    float weight = 0.0f;
    float z = 0.0f;
    float sx[3] = {0.0f, 0.0f, 0.0f};
    float sy[3] = {0.0f, 0.0f, 0.0f};
    FPackedNormal normal[9];  // sub-sample (a, b) at a * n + b

    void Take(const FZImage& image, int x, int y, int count, float size)
    {
        n = count;
        const float step = static_cast<float>(1.0 / n);
        weight = static_cast<float>(1.0 / (static_cast<double>(n) * n));
        z = image.GetZRows()[y][x];
        for (int a = 0; a < n; ++a) sy[a] = static_cast<float>(y + (a + 0.5) * step);
        for (int b = 0; b < n; ++b) sx[b] = static_cast<float>(x + (b + 0.5) * step);
        image.AverageNormalGrid(sx, n, sy, n, size, normal);
    }
    // The same sum, in the same order, as SmoothSpecularAt.
    float Specular(const SpecularSetup& setup, const FPackedNormal& half) const
    {
        float sum = 0.0f;
        for (int a = 0; a < n; ++a)
            for (int b = 0; b < n; ++b)
                sum += std::min(1.0f, setup.At(sx[b], sy[a], z, normal[a * n + b], half));
        return sum * weight;
    }
};

}  // namespace

void FZPart::GetSpecular(float x, float y, float z, const FPackedNormal& normal,
                         const FPackedNormal& light, const FPackedNormal& view, float& out) const
{
    out = 0.0f;
    if (!(attribute.specular > 0.0f)) return;
    const SpecularSetup setup(*this);
    out = setup.At(x, y, z, normal, HalfVector(light, view));
}

void FZPart::GetSmoothSpecular(int x, int y, int n, float size, const FPackedNormal& light,
                               const FPackedNormal& view, float& out) const
{
    out = 0.0f;
    int w, h;
    image.GetSize(w, h);
    if (n <= 0 || x < 0 || y < 0 || x >= w || y >= h || !image.GetZRows()) return;
    const SpecularSetup setup(*this);
    out = SmoothSpecularAt(image, setup, x, y, n, size, HalfVector(light, view));
}

void FZPart::GetDiffuseAmbient(const FPackedNormal& normal, const FPackedNormal& light,
                               const float rgb[3], float out[3]) const
{
    const float c = -Dot(light, normal);
    const float diffuse = attribute.diffuse;
    const bool lit = c > 0.0f && diffuse > 0.0f;
    const float k = diffuse * c;
    for (int i = 0; i < 3; ++i) out[i] = (lit ? rgb[i] * k : 0.0f) + attribute.ambient;
}

int FZPart::Prepare()
{
    int w, h;
    image.GetSize(w, h);
    return PrepareInRect(FRect{0, 0, w - 1, h - 1});
}

int FZPart::Shade(const FZViewpoint& view, const FZLightList& lights)
{
    return Shade(view, lights.items, lights.count);
}

int FZPart::Shade(const FZViewpoint& view, const FZLight* const* lights, int lightCount)
{
    int w, h;
    image.GetSize(w, h);
    if (w <= 0 || h <= 0 || !image.GetRateRows() || !image.GetZRows()) return -11;
    if (!image.GetNormalRows()) {
        const int code = Prepare();
        if (code != 0) return code;
    }
    if (!lights || lightCount < 0) lightCount = 0;

    FPackedNormal viewDir;
    view.GetDirection(viewDir);
    const FZAttributeEx& a = attribute;
    float highlight[3];
    FRgb{a.highlightColor[0], a.highlightColor[1], a.highlightColor[2]}.GetFloats(highlight);

    // A shaded image of another size is stale (its canvas changed): start again.
    if (shadedImage && (shadedImage->GetWidth() != w || shadedImage->GetHeight() != h ||
                        shadedImage->GetBytesPerPixel() != 3 || !shadedImage->GetData()))
        DropShading();
    if (!shadedImage) {
        std::unique_ptr<FDib> made(new (std::nothrow) FDib);
        if (!made || made->Create(w, h, 3, 0) != 0) return -2;
        shadedImage = std::move(made);
    }
    const bool specular = a.specular > 0.0f;
    if (specular && !highlightRows && AllocateHighlightRows() != 0) return -2;

    std::unique_ptr<LightTerm[]> terms;
    int n = 0;
    if (lightCount > 0) {
        terms.reset(new (std::nothrow) LightTerm[static_cast<size_t>(lightCount)]);
        if (!terms) return -2;
        for (int k = 0; k < lightCount; ++k) {
            const FZLight* light = lights[k];
            if (!light) continue;
            LightTerm& t = terms[n++];
            t.light = light;
            t.known = light->GetType() == FZLight::kParallel || light->GetType() == FZLight::kPoint;
            t.constant = light->GetType() != FZLight::kPoint;
            t.rgb[0] = t.rgb[1] = t.rgb[2] = 0.0f;
            t.dir = FPackedNormal{0, 0, -30000};
            if (t.constant) light->LightAt(0.0f, 0.0f, 0.0f, t.rgb, t.dir);
            t.half = HalfVector(t.dir, viewDir);
        }
    }

    int left, top;
    image.GetPos(left, top);
    const float baseZ = image.GetBaseZ();
    uchar** rates = image.GetRateRows();
    float** heights = image.GetZRows();
    uchar* pixels = shadedImage->GetData();
    const size_t stride = static_cast<size_t>(shadedImage->GetStride());
    const bool ownColours = colorBind != 0 && colorRows;
    const float diffuse = a.diffuse;
    const float ambient = a.ambient;
    float surface[3];
    FRgb{a.color[0], a.color[1], a.color[2]}.GetFloats(surface);

    // With parallel lights only, a pixel's diffuse shading depends on nothing but its normal and
    // its colour, and without anisotropy its highlight on nothing but its normal: a pixel whose
    // inputs equal its left neighbour's gets the neighbour's result (flat areas are long runs).
    bool constantLights = true;
    for (int k = 0; k < n; ++k) constantLights = constantLights && terms[k].constant;
    const bool reuse = constantLights && GetRenderShortcuts() != 0;
    const int threads = RenderThreadsFor(static_cast<long long>(w) * h);

    // Diffuse and ambient; rows are independent.
#pragma omp parallel for schedule(dynamic, 4) num_threads(threads) if (threads > 1)
    for (int i = 0; i < h; ++i) {
        const uchar* rate = rates[i];
        const float* z = heights[i];
        const FPackedNormal* normals = image.GetNormalPtr(0, i);
        const uchar* colours = ownColours ? colorRows[i] : nullptr;
        uchar* out = pixels + stride * static_cast<size_t>(i);
        const float sy = static_cast<float>(top + i) + 0.5f;
        int previous = -1;
        for (int j = 0; j < w; ++j) {
            if (!rate[j]) continue;
            const FPackedNormal& normal = normals[j];
            uchar* p = out + 3 * j;
            if (reuse && previous >= 0 && SameNormal(normals[previous], normal) &&
                (!colours || SameColour(colours + 3 * previous, colours + 3 * j))) {
                const uchar* q = out + 3 * previous;
                p[0] = q[0];
                p[1] = q[1];
                p[2] = q[2];
                previous = j;
                continue;
            }
            previous = j;
            const float sx = static_cast<float>(left + j) + 0.5f, sz = z[j] + baseZ;
            float acc[3] = {0.0f, 0.0f, 0.0f};
            for (int k = 0; k < n; ++k) {
                float rgb[3];
                FPackedNormal dir;
                terms[k].At(sx, sy, sz, rgb, dir);
                const float c = -Dot(dir, normal);
                const bool lit = c > 0.0f && diffuse > 0.0f;
                const float f = c * diffuse;
                for (int ch = 0; ch < 3; ++ch) acc[ch] += (lit ? rgb[ch] * f : 0.0f) + ambient;
            }
            float colour[3];
            if (colours) {
                for (int ch = 0; ch < 3; ++ch) colour[ch] = ByteToUnit(colours[3 * j + ch]);
            } else {
                for (int ch = 0; ch < 3; ++ch) colour[ch] = surface[ch];
            }
            p[2] = ToByte(std::min(1.0f, colour[0] * acc[0]));
            p[1] = ToByte(std::min(1.0f, colour[1] * acc[1]));
            p[0] = ToByte(std::min(1.0f, colour[2] * acc[2]));
        }
    }
    if (!specular) return 0;

    const SpecularSetup setup(*this);
    float** strengths = highlightRows.get();
    const bool reuseHighlight = reuse && !setup.anisotropy;
    // The raw highlight of every pixel, kept for the glare pass.
#pragma omp parallel for schedule(dynamic, 4) num_threads(threads) if (threads > 1)
    for (int i = 0; i < h; ++i) {
        const uchar* rate = rates[i];
        const float* z = heights[i];
        const FPackedNormal* normals = image.GetNormalPtr(0, i);
        float* out = strengths[i];
        const float sy = static_cast<float>(top + i) + 0.5f, ly = static_cast<float>(i) + 0.5f;
        int previous = -1;
        for (int j = 0; j < w; ++j) {
            if (!rate[j]) {
                out[j] = -1.0f;
                continue;
            }
            if (reuseHighlight && previous >= 0 && SameNormal(normals[previous], normals[j])) {
                out[j] = out[previous];
                previous = j;
                continue;
            }
            previous = j;
            const float sx = static_cast<float>(left + j) + 0.5f, sz = z[j] + baseZ;
            const float lx = static_cast<float>(j) + 0.5f;
            float sum = 0.0f;
            for (int k = 0; k < n; ++k) {
                if (!terms[k].known) continue;
                sum += setup.At(lx, ly, z[j], normals[j], terms[k].HalfAt(sx, sy, sz, viewDir));
            }
            out[j] = sum;
        }
    }

    // Highlights into the colours, supersampled where they change abruptly.
    const float smoothSize = a.smoothSize;
    const bool rainbow = a.rainbowHighlight != 0;
    const float index = a.refraction > 0.0f ? a.refraction : 1.0f;
    // Each row reads the finished strengths around it and writes only its own pixels.
#pragma omp parallel num_threads(threads) if (threads > 1)
    {
        // Per column of the row, whether the rows above and below hold its strength: a pixel's
        // neighbourhood is then of one strength when its three columns are and its two neighbours
        // in the row equal it (== is transitive where it holds, and fails for NaN as the full test
        // does).
        std::unique_ptr<uchar[]> columnsEqual(
            reuse ? new (std::nothrow) uchar[static_cast<size_t>(w)] : nullptr);
#pragma omp for schedule(dynamic, 4)
        for (int i = 0; i < h; ++i) {
            const uchar* rate = rates[i];
            const float* z = heights[i];
            const FPackedNormal* normals = image.GetNormalPtr(0, i);
            uchar* out = pixels + stride * static_cast<size_t>(i);
            const float sy = static_cast<float>(top + i) + 0.5f;
            const int i0 = std::max(0, i - 1), i1 = std::min(h - 1, i + 1);
            uchar* same = columnsEqual.get();
            if (same) {
                const float* above = strengths[i0];
                const float* here = strengths[i];
                const float* below = strengths[i1];
                for (int j = 0; j < w; ++j)
                    same[j] = static_cast<uchar>((above[j] == here[j]) & (below[j] == here[j]));
            }
            // The previous pixel that took the plain highlight: its colour before and after.
            // Without the rainbow's normal the result depends on nothing else but the strength.
            bool known = false;
            float knownStrength = 0.0f;
            uchar knownIn[3] = {0, 0, 0}, knownOut[3] = {0, 0, 0};
            for (int j = 0; j < w; ++j) {
                if (!rate[j]) continue;
                const float own = strengths[i][j];
                float hl = std::min(1.0f, own);
                const int j0 = std::max(0, j - 1), j1 = std::min(w - 1, j + 1);
                // A neighbourhood of one strength is never abrupt.
                bool uniform = reuse;
                if (same) {
                    const float* here = strengths[i];
                    uniform = same[j0] && same[j] && same[j1] && here[j0] == own && here[j1] == own;
                } else {
                    for (int ii = i0; ii <= i1 && uniform; ++ii)
                        for (int jj = j0; jj <= j1; ++jj)
                            uniform = uniform && strengths[ii][jj] == own;
                }
                uchar* p = out + 3 * j;
                if (uniform && !rainbow && known && own == knownStrength && p[0] == knownIn[0] &&
                    p[1] == knownIn[1] && p[2] == knownIn[2]) {
                    p[0] = knownOut[0];
                    p[1] = knownOut[1];
                    p[2] = knownOut[2];
                    continue;
                }
                bool abrupt = false;
                for (int ii = i0; ii <= i1 && !abrupt && !uniform; ++ii)
                    for (int jj = j0; jj <= j1; ++jj) {
                        const float other = strengths[ii][jj];
                        if (other >= 0.0f &&
                            std::fabs(static_cast<double>(hl) -
                                      static_cast<double>(std::min(1.0f, other))) > 0.1) {
                            abrupt = true;
                            break;
                        }
                    }
                const float sx = static_cast<float>(left + j) + 0.5f, sz = z[j] + baseZ;
                if (abrupt) {
                    float sum = 0.0f;
                    SubSamples samples;
                    for (int k = 0; k < n; ++k) {
                        if (!terms[k].known) continue;
                        if (samples.n == 0) samples.Take(image, j, i, 3, smoothSize);
                        sum += samples.Specular(setup, terms[k].HalfAt(sx, sy, sz, viewDir));
                    }
                    hl = std::min(1.0f, sum);
                }
                if (!(hl > 0.0f)) continue;
                float tint[3] = {highlight[0], highlight[1], highlight[2]};
                if (rainbow && n > 0) {
                    FPackedNormal first;
                    terms[0].DirectionAt(sx, sy, sz, first);
                    float factors[3];
                    GetRainbowFactors(a.rainbowInterval, index, normals[j], first, factors);
                    for (int ch = 0; ch < 3; ++ch) tint[ch] *= factors[ch];
                }
                const uchar in[3] = {p[0], p[1], p[2]};
                p[2] = ToByte(std::min(1.0f, ByteToUnit(p[2]) + hl * tint[0]));
                p[1] = ToByte(std::min(1.0f, ByteToUnit(p[1]) + hl * tint[1]));
                p[0] = ToByte(std::min(1.0f, ByteToUnit(p[0]) + hl * tint[2]));
                if (!abrupt) {
                    known = true;
                    knownStrength = own;
                    std::copy(in, in + 3, knownIn);
                    std::copy(p, p + 3, knownOut);
                }
            }
        }
    }
    return 0;
}
