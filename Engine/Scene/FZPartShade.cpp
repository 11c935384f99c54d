// Preparation and shading of one part: Lambert diffuse plus ambient per light, a Blinn-style
// highlight (optionally anisotropic and rainbow-tinted) smoothed where it changes abruptly. The
// shaded colours go into the part's shaded image, the raw highlight strengths into its highlight
// rows for the glare pass.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <new>

#include "ClampedInt.h"
#include "FDib.h"
#include "FZLight.h"
#include "FZLightList.h"
#include "FZPart.h"
#include "FZPartShading.h"
#include "FZViewpoint.h"
#include "RenderRows.h"
#include "FZRowWork.h"
#include "SurfaceOptics.h"

namespace {

// The shading's loops, by the pixel of a row: passing over it (a pixel that takes its
// neighbour's result, or none, costs no more); the light of one light (and its ambient) and the
// raw highlight strength of one light, where they are worked out; laying a highlight into the
// colours, and supersampling it where it changes abruptly. Measured with
// bench/PictureStretchBench's shading of a sheet and of a part as large as it, on 2000 x 2000
// and 8192 x 8192: passing over a row reads and writes some twenty bytes a pixel, which the
// threads that share the rows wait for together.
constexpr double kRowNsPerPixel = 5.0;
constexpr double kLightNsPerPixel = 18.0;
constexpr double kStrengthNsPerPixel = 18.0;
constexpr double kHighlightNsPerPixel = 18.0;
constexpr double kAbruptNsPerPixel = 150.0;
// The shaded picture and the highlight rows made anew count as fresh tables.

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

FZPart::KeptShading::KeptShading() = default;
FZPart::KeptShading::~KeptShading() = default;
FZPart::KeptShading::KeptShading(KeptShading&&) noexcept = default;
FZPart::KeptShading& FZPart::KeptShading::operator=(KeptShading&&) noexcept = default;

void FZPart::TakeShading(KeptShading& kept)
{
    kept = KeptShading{};
    kept.held = true;
    image.GetSize(kept.width, kept.height);
    kept.shadedImage = std::move(shadedImage);
    kept.highlightRows = std::move(highlightRows);
    kept.highlightData = std::move(highlightData);
}

int FZPart::PutShading(KeptShading& kept)
{
    int w = 0, h = 0;
    image.GetSize(w, h);
    if (!kept.held || kept.width != w || kept.height != h) return -11;
    shadedImage = std::move(kept.shadedImage);
    highlightRows = std::move(kept.highlightRows);
    highlightData = std::move(kept.highlightData);
    kept = KeptShading{};
    return 0;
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

struct FZPart::Shading::State {
    FZPart* part = nullptr;
    int w = 0, h = 0;
    FPackedNormal viewDir{0, 0, 0};
    float highlight[3] = {0.0f, 0.0f, 0.0f};
    bool specular = false;
    std::unique_ptr<LightTerm[]> terms;
    int n = 0;
    int left = 0, top = 0;
    float baseZ = 0.0f;
    uchar** rates = nullptr;
    float** heights = nullptr;
    uchar** colorRows = nullptr;
    uchar* pixels = nullptr;
    size_t stride = 0;
    bool ownColours = false;
    float diffuse = 0.0f, ambient = 0.0f;
    float surface[3] = {0.0f, 0.0f, 0.0f};
    bool reuse = false;
    std::unique_ptr<SpecularSetup> setup;
    float** strengths = nullptr;
    bool reuseHighlight = false;
    float smoothSize = 0.0f;
    bool rainbow = false;
    float index = 1.0f;
    int rainbowInterval = 0;
};

FZPart::Shading::Shading() = default;
FZPart::Shading::~Shading() = default;
FZPart::Shading::Shading(Shading&&) noexcept = default;
FZPart::Shading& FZPart::Shading::operator=(Shading&&) noexcept = default;

int FZPart::Shading::Rows() const { return state ? state->h : 0; }
int FZPart::Shading::Columns() const { return state ? state->w : 0; }
bool FZPart::Shading::HasHighlight() const { return state && state->specular; }

double FZPart::Shading::LightRowWork() const
{
    if (!state) return 0.0;
    return static_cast<double>(state->w) * kRowNsPerPixel * (state->specular ? 2.0 : 1.0);
}

double FZPart::Shading::HighlightRowWork() const
{
    if (!state || !state->specular) return 0.0;
    return static_cast<double>(state->w) * kRowNsPerPixel;
}

int FZPart::Shading::Begin(FZPart& part, const FZViewpoint& view, const FZLight* const* lights,
                           int lightCount)
{
    state.reset();
    FZImage& image = part.image;
    int w, h;
    image.GetSize(w, h);
    if (w <= 0 || h <= 0 || !image.GetRateRows() || !image.GetZRows()) return -11;
    if (!image.GetNormalRows()) {
        const int code = part.Prepare();
        if (code != 0) return code;
    }
    if (!lights || lightCount < 0) lightCount = 0;
    std::unique_ptr<State> made(new (std::nothrow) State);
    if (!made) return -2;
    State& st = *made;
    st.part = &part;
    st.w = w;
    st.h = h;

    view.GetDirection(st.viewDir);
    const FZAttributeEx& a = part.attribute;
    FRgb{a.highlightColor[0], a.highlightColor[1], a.highlightColor[2]}.GetFloats(st.highlight);

    // A shaded image of another size is stale (its canvas changed): start again.
    FDib* shaded = part.shadedImage.get();
    if (shaded && (shaded->GetWidth() != w || shaded->GetHeight() != h ||
                   shaded->GetBytesPerPixel() != 3 || !shaded->GetData()))
        part.DropShading();
    // Made anew, the shaded picture and the highlight rows count their own making.
    if (!part.shadedImage) {
        std::unique_ptr<FDib> image24(new (std::nothrow) FDib);
        if (!image24) return -2;
        const int code = image24->Create(w, h, 3, 0);
        if (code != 0) return code;
        part.shadedImage = std::move(image24);
    }
    st.specular = a.specular > 0.0f;
    if (st.specular && !part.highlightRows) {
        const int code = part.AllocateHighlightRows();
        if (code != 0) return code;
    }

    if (lightCount > 0) {
        st.terms.reset(new (std::nothrow) LightTerm[static_cast<size_t>(lightCount)]);
        if (!st.terms) return -2;
        for (int k = 0; k < lightCount; ++k) {
            const FZLight* light = lights[k];
            if (!light) continue;
            LightTerm& t = st.terms[st.n++];
            t.light = light;
            t.known = light->GetType() == FZLight::kParallel || light->GetType() == FZLight::kPoint;
            t.constant = light->GetType() != FZLight::kPoint;
            t.rgb[0] = t.rgb[1] = t.rgb[2] = 0.0f;
            t.dir = FPackedNormal{0, 0, -30000};
            if (t.constant) light->LightAt(0.0f, 0.0f, 0.0f, t.rgb, t.dir);
            t.half = HalfVector(t.dir, st.viewDir);
        }
    }

    image.GetPos(st.left, st.top);
    st.baseZ = image.GetBaseZ();
    st.rates = image.GetRateRows();
    st.heights = image.GetZRows();
    st.colorRows = part.colorRows.get();
    st.pixels = part.shadedImage->GetData();
    st.stride = static_cast<size_t>(part.shadedImage->GetStride());
    st.ownColours = part.colorBind != 0 && part.colorRows;
    st.diffuse = a.diffuse;
    st.ambient = a.ambient;
    FRgb{a.color[0], a.color[1], a.color[2]}.GetFloats(st.surface);

    // With parallel lights only, a pixel's diffuse shading depends on nothing but its normal and
    // its colour, and without anisotropy its highlight on nothing but its normal: a pixel whose
    // inputs equal its left neighbour's gets the neighbour's result (flat areas are long runs).
    bool constantLights = true;
    for (int k = 0; k < st.n; ++k) constantLights = constantLights && st.terms[k].constant;
    st.reuse = constantLights && GetRenderShortcuts() != 0;

    st.setup.reset(new (std::nothrow) SpecularSetup(part));
    if (!st.setup) return -2;
    st.strengths = part.highlightRows.get();
    st.reuseHighlight = st.reuse && !st.setup->anisotropy;
    st.smoothSize = a.smoothSize;
    st.rainbow = a.rainbowHighlight != 0;
    st.index = a.refraction > 0.0f ? a.refraction : 1.0f;
    // The interval is taken whole; a file may hold any finite value, far beyond an int.
    st.rainbowInterval = ClampedInt(a.rainbowInterval);
    state = std::move(made);
    return 0;
}

uint64_t FZPart::Shading::LightRow(int i)
{
    const State& st = *state;
    const FZImage& image = st.part->image;
    const int w = st.w;
    const int left = st.left, top = st.top;
    const float baseZ = st.baseZ;
    const LightTerm* terms = st.terms.get();
    const int n = st.n;
    const bool reuse = st.reuse;
    const float diffuse = st.diffuse, ambient = st.ambient;
    const float* surface = st.surface;
    const uchar* rate = st.rates[i];
    const float* z = st.heights[i];
    const FPackedNormal* normals = image.GetNormalPtr(0, i);
    const uchar* colours = st.ownColours ? st.colorRows[i] : nullptr;
    uchar* out = st.pixels + st.stride * static_cast<size_t>(i);
    const float sy = static_cast<float>(top + i) + 0.5f;
    int previous = -1;
    uint64_t worked = 0;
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
        ++worked;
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
    return static_cast<uint64_t>(static_cast<double>(worked) * std::max(1, n) * kLightNsPerPixel);
}

uint64_t FZPart::Shading::StrengthRow(int i)
{
    const State& st = *state;
    const FZImage& image = st.part->image;
    const int w = st.w;
    const int left = st.left, top = st.top;
    const float baseZ = st.baseZ;
    const LightTerm* terms = st.terms.get();
    const int n = st.n;
    const SpecularSetup& setup = *st.setup;
    const bool reuseHighlight = st.reuseHighlight;
    const FPackedNormal viewDir = st.viewDir;
    const uchar* rate = st.rates[i];
    const float* z = st.heights[i];
    const FPackedNormal* normals = image.GetNormalPtr(0, i);
    float* out = st.strengths[i];
    const float sy = static_cast<float>(top + i) + 0.5f, ly = static_cast<float>(i) + 0.5f;
    int previous = -1;
    uint64_t worked = 0;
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
        ++worked;
        const float sx = static_cast<float>(left + j) + 0.5f, sz = z[j] + baseZ;
        const float lx = static_cast<float>(j) + 0.5f;
        float sum = 0.0f;
        for (int k = 0; k < n; ++k) {
            if (!terms[k].known) continue;
            sum += setup.At(lx, ly, z[j], normals[j], terms[k].HalfAt(sx, sy, sz, viewDir));
        }
        out[j] = sum;
    }
    return static_cast<uint64_t>(static_cast<double>(worked) * std::max(1, n) *
                                 kStrengthNsPerPixel);
}

uint64_t FZPart::Shading::HighlightRow(int i, uchar* scratch)
{
    const State& st = *state;
    const FZImage& image = st.part->image;
    const int w = st.w, h = st.h;
    const int left = st.left, top = st.top;
    const float baseZ = st.baseZ;
    const LightTerm* terms = st.terms.get();
    const int n = st.n;
    const SpecularSetup& setup = *st.setup;
    const bool reuse = st.reuse;
    const FPackedNormal viewDir = st.viewDir;
    float** strengths = st.strengths;
    const float smoothSize = st.smoothSize;
    const bool rainbow = st.rainbow;
    const float index = st.index;
    const float* highlight = st.highlight;
    uchar* const scratchRow = reuse ? scratch : nullptr;
    const uchar* rate = st.rates[i];
    const float* z = st.heights[i];
    const FPackedNormal* normals = image.GetNormalPtr(0, i);
    uchar* out = st.pixels + st.stride * static_cast<size_t>(i);
    const float sy = static_cast<float>(top + i) + 0.5f;
    const int i0 = std::max(0, i - 1), i1 = std::min(h - 1, i + 1);
    uchar* same = scratchRow;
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
    uint64_t worked = 0, supersampled = 0;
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
        ++worked;
        if (abrupt) {
            ++supersampled;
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
            GetRainbowFactors(st.rainbowInterval, index, normals[j], first, factors);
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
    return static_cast<uint64_t>(static_cast<double>(worked) * kHighlightNsPerPixel +
                                 static_cast<double>(supersampled) * kAbruptNsPerPixel);
}

int FZPart::Shade(const FZViewpoint& view, const FZLight* const* lights, int lightCount)
try {
    Shading shading;
    const int begun = shading.Begin(*this, view, lights, lightCount);
    if (begun != 0) return begun;
    const int w = shading.Columns(), h = shading.Rows();
    const bool specular = shading.HasHighlight();
    const int threads =
        std::min(kMostRenderThreads, RenderThreadsFor(static_cast<long long>(w) * h));
    // Stopped, the shaded image is part new, part old: the caller shades the part again or puts
    // back the shading it kept.
    FZRowWork work(1.0, static_cast<long long>(w) * h);
    const uint64_t lightRow = static_cast<uint64_t>(shading.LightRowWork());
    const uint64_t highlightRow = static_cast<uint64_t>(shading.HighlightRowWork());
    // A row's light and its highlight strength read only the part's heights and normals.
    ForEachIndex(0, h - 1, RowLot(w), threads, [&](int64_t i, int) {
        if (!work.Count(lightRow)) return;
        uint64_t worked = shading.LightRow(static_cast<int>(i));
        if (specular) worked += shading.StrengthRow(static_cast<int>(i));
        work.Count(worked);
    });
    if (!specular || work.Stopped()) return work.Code();
    // Each row reads the finished strengths around it and writes only its own pixels, with a
    // scratch row per thread.
    const size_t scratchWidth = static_cast<size_t>(w > 0 ? w : 1);
    std::unique_ptr<uchar[]> scratch(new (std::nothrow)
                                         uchar[scratchWidth * static_cast<size_t>(threads)]);
    ForEachIndex(0, h - 1, RowLot(w), threads, [&](int64_t i, int me) {
        if (!work.Count(highlightRow)) return;
        work.Count(shading.HighlightRow(
            static_cast<int>(i),
            scratch ? scratch.get() + scratchWidth * static_cast<size_t>(me) : nullptr));
    });
    return work.Code();
} catch (const std::bad_alloc&) {
    // An allocation inside one of its parallel loops failed, on whichever thread.
    return -2;
}
