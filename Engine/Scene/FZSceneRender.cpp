// The compositor: lays every visible part over what lies below it, from the base sheet upwards,
// runs the sheet light passes right after the sheet and the glare at the end. A rectangle renders
// to the same bytes as the whole sheet does there: the passes are anchored to the sheet, the
// glare reads the picture before glare kept from earlier renders, and a transparent part, whose
// refraction looks below it as far as its samples reach, makes the layers below it render over
// that reach into a scratch copy of which only the rectangle is kept. Rows go side by side on
// the render threads, each row taking in turn every layer up to the next transparent one.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "CountedRows.h"
#include "FAllocate.h"
#include "FDib.h"
#include "FZPart.h"
#include "FZRowWork.h"
#include "FZScene.h"
#include "RenderRows.h"
#include "RowStages.h"

namespace {

// The compositor's loops, by the pixel of a row: the backdrop, a plain layer, and what a
// transparent or reflecting layer adds to it; keeping and putting back a picture's rectangle.
constexpr double kFillNsPerPixel = 1.0;
constexpr double kLayerNsPerPixel = 5.0;
constexpr double kGlassNsPerPixel = 30.0;
constexpr double kMirrorNsPerPixel = 130.0;
constexpr double kKeepNsPerPixel = 0.5;
// Tracing where a transparent part's refraction reads the layers below, by its pixel.
constexpr double kFootprintNsPerPixel = 30.0;
// Taking the coverage back out of a covered pixel's colour, by the pixel of the sheet (most
// pixels are fully covered or not at all and only read).
constexpr double kUncoverNsPerPixel = 1.0;
// The first touch of the caller's coverage table, by its pixel.
double CoverageNsPerPixel(int w, int h)
{
    return sizeof(float) * FreshNsPerByte(GridBytes(w, h, sizeof(float)));
}
// A picture the compositor makes anew (the rendered picture, its work and scratch copies)
// counts as a fresh table.

struct ByteFractions {
    float v[256];
    ByteFractions()
    {
        for (int i = 0; i < 256; ++i) v[i] = static_cast<float>(i / 255.0);
    }
};
const ByteFractions kUnit;

uchar UnitToByte(float v);

// The byte a fully covered opaque pixel of shaded byte b becomes: trunc(min(1, b / 255) x 255).
struct OpaqueBytes {
    uchar v[256];
    OpaqueBytes()
    {
        for (int i = 0; i < 256; ++i) v[i] = UnitToByte(kUnit.v[i]);
    }
};

// The fixed view direction of the compositor: straight down.
const FPackedNormal kView{0, 0, -30000};
const FPackedNormal kFlat{0, 0, 30000};

bool Meet(const FRect& a, const FRect& b, FRect& out)
{
    out.left = std::max(a.left, b.left);
    out.top = std::max(a.top, b.top);
    out.right = std::min(a.right, b.right);
    out.bottom = std::min(a.bottom, b.bottom);
    return out.left <= out.right && out.top <= out.bottom;
}

// Cells of up to this many rows are found with the compositor's rows; taller ones would make
// its pieces of work too few.
constexpr int kCellsWithRows = 16;

uchar* Row(FDib& dib, int y)
{
    return dib.GetData() + static_cast<size_t>(y) * static_cast<size_t>(dib.GetStride());
}
const uchar* Row(const FDib& dib, int y)
{
    return dib.GetData() + static_cast<size_t>(y) * static_cast<size_t>(dib.GetStride());
}

// trunc(min(1, v) x 255) for v >= 0; NaN and negative values give 0.
uchar UnitToByte(float v)
{
    if (!(v > 0.0f)) return 0;
    if (v >= 1.0f) return 255;
    return static_cast<uchar>(static_cast<int>(v * 255.0f));
}

const OpaqueBytes kOpaque;

uchar ColorByte(float v)
{
    const float scaled = v * 255.0f;
    if (!(scaled > 0.0f)) return 0;
    if (scaled >= 255.0f) return 255;
    return static_cast<uchar>(static_cast<int>(scaled));
}

// A 24-bit picture of the given size, or null.
// A picture of the sheet's size, zeroed; its making counts itself as fresh memory.
std::unique_ptr<FDib> NewPicture(int w, int h, int& status)
{
    std::unique_ptr<FDib> dib(new (std::nothrow) FDib);
    if (!dib) {
        status = -2;
        return nullptr;
    }
    status = dib->Create(w, h, 3, 0);
    if (status != 0) return nullptr;
    return dib;
}

bool IsPicture(const FDib& dib, int w, int h)
{
    return dib.GetData() && dib.GetBytesPerPixel() == 3 && dib.GetWidth() >= w &&
           dib.GetHeight() >= h;
}

// Float rows over the sheet, owned.
struct Plane {
    std::unique_ptr<float[]> data;
    std::unique_ptr<float*[]> rows;
    // 0, -2, or the bound's code when the count stopped the zeroing (a band at a time).
    int Allocate(int w, int h)
    {
        const size_t n = static_cast<size_t>(w) * static_cast<size_t>(h);
        data = NewTable<float>(n > 0 ? n : 1);
        rows.reset(new (std::nothrow) float*[h > 0 ? static_cast<size_t>(h) : 1]);
        if (!data || !rows) return MemoryOrBoundCode();
        for (int y = 0; y < h; ++y) rows[y] = data.get() + static_cast<size_t>(y) * w;
        return 0;
    }
};

// The part's shaded colour and transmission with everything that does not depend on the pixel
// worked out once per part.
struct ShadedSource {
    const FDib* shaded = nullptr;
    int shadedWidth = 0;
    int shadedHeight = 0;
    float t = 0.0f;
    float incidence = 0.0f;
    bool attenuate = false;
    float A = 1.0f;
    float lowest = 0.0f;
    float tint[3] = {0.0f, 0.0f, 0.0f};

    void Set(const FZPart& part, int w, int h)
    {
        const FDib* image = part.GetShadedImage();
        shaded = image && image->GetData() && image->GetBytesPerPixel() == 3 ? image : nullptr;
        shadedWidth = shaded ? std::min(w, shaded->GetWidth()) : 0;
        shadedHeight = shaded ? std::min(h, shaded->GetHeight()) : 0;
        const FZAttributeEx& a = part.attribute;
        t = a.transparency;
        incidence = a.incidenceDependency;
        const float range = part.highestZ - part.lowestZ;
        attenuate = a.attenuation > 0.0f && range > 0.0f;
        if (attenuate) {
            const float inverse = 1.0f / range;
            A = static_cast<float>(
                std::pow(static_cast<double>(1.0f - a.attenuation), static_cast<double>(inverse)));
            if (!(A >= 0.0001f)) A = 0.0001f;
        }
        lowest = part.lowestZ;
        for (int c = 0; c < 3; ++c) tint[c] = kUnit.v[a.color[c]];
    }

    // rgb of local pixel x on shaded row srcRow; returns the transmission.
    float Pixel(const uchar* srcRow, int x, float z, const FPackedNormal& n, float rgb[3]) const
    {
        if (!srcRow || x >= shadedWidth) {
            rgb[0] = rgb[1] = rgb[2] = 0.0f;
            return 0.0f;
        }
        const uchar* p = srcRow + static_cast<size_t>(x) * 3u;
        rgb[0] = kUnit.v[p[2]];
        rgb[1] = kUnit.v[p[1]];
        rgb[2] = kUnit.v[p[0]];
        float K = t;
        if (!(t > 0.0f)) return K;
        if (incidence > 0.0f) {
            const float nz = UnpackNormalComponent(n.z);
            K = t * incidence * nz + (1.0f - incidence) * t;
        }
        const float s = K;
        if (!(s > 0.0f) || !attenuate) return K;
        const float dz = z - lowest;
        if (!(dz > 0.0f)) return K;
        K = static_cast<float>(std::pow(static_cast<double>(A), static_cast<double>(dz)) * s);
        const float absorbed = std::max(0.0f, s - K);
        for (int c = 0; c < 3; ++c) rgb[c] = std::min(1.0f, rgb[c] + absorbed * tint[c]);
        return K;
    }
};

// Where the view ray through sheet pixel (x, y), local (c, r), of a transparent part at height
// z + h reaches the layers below: false when it never does (the backdrop shows there), else the
// centre (px, py) of the pixel-sized sample, held to a little beyond the sheet, where every sample
// is the backdrop.
inline bool RefractedSample(int x, int y, int c, int r, int pL, int pT, float z, float h,
                            const FPackedNormal& N, float n, bool thin, float thickness, int W,
                            int H, float& px, float& py)
{
    FPackedNormal R = kView;
    bool reached = R.SetRefracted(kView, N, n) != 0;
    const float rx = UnpackNormalComponent(R.x);
    const float ry = UnpackNormalComponent(R.y);
    const float rz = UnpackNormalComponent(R.z);
    // A ray running level with the sheet never reaches it.
    if (rz == 0.0f) reached = false;
    if (!reached) return false;
    if (!thin) {
        const float t = std::min(0.0f, -(z + h)) / rz;
        px = static_cast<float>(x) + 0.5f + rx * t;
        py = static_cast<float>(y) + 0.5f + ry * t;
    } else {
        const float L = thickness / std::fabs(rz);
        const bool inside = z < L;
        const float g = inside ? -z : -L;
        float ex = static_cast<float>(c) + 0.5f + (g / rz) * rx;
        float ey = static_cast<float>(r) + 0.5f + (g / rz) * ry;
        if (inside) {
            // From the exit point, z + g + h above the sheet, along R.
            const float drop = (z + g + h) / -rz;
            ex += rx * drop;
            ey += ry * drop;
        }
        px = static_cast<float>(pL) + ex;
        py = static_cast<float>(pT) + ey;
    }
    // Beyond one pixel off the sheet every sample is the backdrop.
    px = px > -2.0f ? std::min(px, static_cast<float>(W) + 2.0f) : -2.0f;
    py = py > -2.0f ? std::min(py, static_cast<float>(H) + 2.0f) : -2.0f;
    return true;
}

// The pixels of the layers below that the refraction of the part's covered pixels inside area
// reads: the bounding box of every sample's footprint as the compositor clips it to the sheet.
// False when no sample reaches the layers below. With samples, every covered pixel's sample is
// kept there too, two floats per pixel of the part inside area row by row, NaN where the ray
// never reaches the layers below; traced tells whether they were written. With reach as well,
// the first and last row that each of those rows reads are kept there (first > last for none).
bool RefractionFootprint(const FZPart& part, float h, int W, int H, const FRect& area, FRect& out,
                         float* samples, int* reach, bool& traced)
{
    traced = false;
    const FZAttributeEx& attr = part.attribute;
    const float n = attr.refraction < 0.01f ? 1.0f : attr.refraction;
    const bool thin = attr.thinGlass != 0;
    const float thickness = attr.thickness;
    int pL, pT, pW, pH;
    part.GetPos(pL, pT);
    part.GetSize(pW, pH);
    uchar** rates = part.GetRateRows();
    float** zs = part.GetZRows();
    int16_t** normals = part.GetImage().GetNormalRows();
    FRect o;
    if (!rates || !zs || pW <= 0 || pH <= 0 ||
        !Meet(area, FRect{pL, pT, pL + pW - 1, pT + pH - 1}, o))
        return false;
    traced = samples != nullptr;
    const size_t span = static_cast<size_t>(o.right - o.left + 1);
    // Each thread widens a box of its own.
    struct Box {
        int left, top, right, bottom;
    };
    Box boxes[kMostRenderThreads];
    for (Box& box : boxes) box = Box{W, H, -1, -1};
    const int threads =
        RenderThreadsFor(static_cast<long long>(o.right - o.left + 1) * (o.bottom - o.top + 1));
    // Stopped, the rows left are not traced: the compositing that follows stops too.
    FZRowWork work(kFootprintNsPerPixel,
                   static_cast<long long>(o.right - o.left + 1) * (o.bottom - o.top + 1));
    ForEachIndex(o.top, o.bottom, RowLot(o.right - o.left + 1), threads, [&](int64_t at, int me) {
        if (!work.Count(static_cast<uint64_t>(o.right - o.left + 1))) return;
        const int y = static_cast<int>(at);
        int left = W, top = H, right = -1, bottom = -1;
        const int r = y - pT;
        const uchar* rateRow = rates[r];
        const float* zRow = zs[r];
        const FPackedNormal* normalRow =
            normals ? reinterpret_cast<const FPackedNormal*>(normals[r]) : nullptr;
        float* kept = samples ? samples + static_cast<size_t>(y - o.top) * span * 2u : nullptr;
        int rowTop = H, rowBottom = -1;
        for (int x = o.left; x <= o.right; ++x) {
            const int c = x - pL;
            if (!rateRow[c]) continue;
            float px = 0.0f, py = 0.0f;
            const bool reached =
                RefractedSample(x, y, c, r, pL, pT, zRow[c], h, normalRow ? normalRow[c] : kFlat,
                                n, thin, thickness, W, H, px, py);
            if (kept) {
                float* k = kept + static_cast<size_t>(x - o.left) * 2u;
                k[0] = reached ? px : std::numeric_limits<float>::quiet_NaN();
                k[1] = py;
            }
            if (!reached) continue;
            const int c0 = std::max(0, static_cast<int>(px - 0.5f));
            const int c1 = std::min(static_cast<int>(px + 0.5f), W - 1);
            const int r0 = std::max(0, static_cast<int>(py - 0.5f));
            const int r1 = std::min(static_cast<int>(py + 0.5f), H - 1);
            if (c0 > c1 || r0 > r1) continue;
            left = std::min(left, c0);
            right = std::max(right, c1);
            top = std::min(top, r0);
            bottom = std::max(bottom, r1);
            rowTop = std::min(rowTop, r0);
            rowBottom = std::max(rowBottom, r1);
        }
        if (kept && reach) {
            reach[static_cast<size_t>(y - o.top) * 2u] = rowTop;
            reach[static_cast<size_t>(y - o.top) * 2u + 1u] = rowBottom;
        }
        Box& box = boxes[me];
        box = Box{std::min(box.left, left), std::min(box.top, top), std::max(box.right, right),
                  std::max(box.bottom, bottom)};
    });
    int left = W, top = H, right = -1, bottom = -1;
    for (const Box& box : boxes) {
        left = std::min(left, box.left);
        top = std::min(top, box.top);
        right = std::max(right, box.right);
        bottom = std::max(bottom, box.bottom);
    }
    if (left > right || top > bottom) return false;
    out = FRect{left, top, right, bottom};
    return true;
}

}  // namespace

int FZScene::Render() { return RenderRect(FRect{0, 0, width - 1, height - 1}); }

int FZScene::RenderRect(const FRect& rect)
{
    FRect r;
    if (width <= 0 || height <= 0 || !Meet(rect, FRect{0, 0, width - 1, height - 1}, r)) return -4;
    if (!renderedImage) {
        int status = 0;
        renderedImage = NewPicture(width, height, status);
        if (!renderedImage) return status;
    }
    return CompositeKeeping(r);
}

int FZScene::CompositeKeeping(const FRect& r)
{
    // A render stopped half way would leave the picture part new, part old: the rectangle is
    // kept first and put back then, so that the window shows the last picture whole.
    const size_t span = static_cast<size_t>(r.right - r.left + 1) * 3u;
    const size_t rows = static_cast<size_t>(r.bottom - r.top + 1);
    if (!CountGrid(r.right - r.left + 1, r.bottom - r.top + 1, 1, kKeepNsPerPixel))
        return kWorkBoundCode;
    std::unique_ptr<uchar[]> kept(new (std::nothrow) uchar[span * rows]);
    FDib& picture = *renderedImage;
    auto rowAt = [&picture, &r](int y) {
        return picture.GetData() +
               static_cast<size_t>(y) * static_cast<size_t>(picture.GetStride()) +
               static_cast<size_t>(r.left) * 3u;
    };
    if (kept)
        ForEachRow(r.top, r.bottom, r.right - r.left + 1, [&](int y) {
            std::memcpy(kept.get() + span * static_cast<size_t>(y - r.top), rowAt(y), span);
        });
    const int code = Composite(r, picture, 0, nullptr);
    if (code == kWorkBoundCode && kept) {
        ForEachRow(r.top, r.bottom, r.right - r.left + 1, [&](int y) {
            std::memcpy(rowAt(y), kept.get() + span * static_cast<size_t>(y - r.top), span);
        });
        // What the glare keeps of the picture is part new too: the next render finds it again.
        glareStateValid = 0;
    }
    // A whole sheet's copy is as large as the picture: freed at once, it held every command that
    // renders the sheet anew for a stretch of its own.
    FreeCounted(kept, span * rows);
    return code;
}

std::unique_ptr<FDib> FZScene::TakeRenderedImage()
{
    glareStateValid = 0;
    return std::move(renderedImage);
}

void FZScene::PutRenderedImage(std::unique_ptr<FDib> picture)
{
    glareStateValid = 0;
    if (picture && !IsPicture(*picture, width, height)) picture.reset();
    renderedImage = std::move(picture);
}

int FZScene::RenderPart(int index)
{
    const FZPart* part = GetPart(index);
    if (!part) return -11;
    FRect r;
    part->GetRect(r);
    return RenderRect(r);
}

int FZScene::CompositeRect(const FRect& rect)
{
    if (!renderedImage) return -11;
    FRect r;
    if (width <= 0 || height <= 0 || !Meet(rect, FRect{0, 0, width - 1, height - 1}, r)) return -4;
    return CompositeKeeping(r);
}

int FZScene::RenderWithAlpha(FDib& out, float** alpha)
{
    if (!alpha) return -4;
    const int created = out.Create(width, height, 3, 0);
    if (created != 0) return created;
    const int done = Composite(FRect{0, 0, width - 1, height - 1}, out, 1, alpha);
    if (done != 0) return done;
    const bool whole =
        ForCountedRows(0, height - 1, width, kUncoverNsPerPixel, [&](int y0, int y1) {
            for (int y = y0; y <= y1; ++y) {
                uchar* p = Row(out, y);
                const float* a = alpha[y];
                for (int x = 0; x < width; ++x, p += 3) {
                    if (!(a[x] > 0.0f && a[x] < 1.0f)) continue;
                    const float f = static_cast<float>(1.0 / a[x]);
                    for (int c = 0; c < 3; ++c) {
                        const float v = std::min(255.0f, static_cast<float>(p[c]) * f);
                        p[c] = static_cast<uchar>(static_cast<int>(v));
                    }
                }
            }
        });
    return whole ? 0 : kWorkBoundCode;
}

int FZScene::EnsureGlareBuffers()
{
    if (!glareRows) {
        // Zeroed as fresh memory, counted band by band.
        std::unique_ptr<float[]> data = NewTable<float>(static_cast<size_t>(width) * height);
        std::unique_ptr<float*[]> rows(new (std::nothrow) float*[static_cast<size_t>(height)]);
        if (!data || !rows) return MemoryOrBoundCode();
        for (int y = 0; y < height; ++y) rows[y] = data.get() + static_cast<size_t>(y) * width;
        glareData = std::move(data);
        glareRows = std::move(rows);
        glareStateValid = 0;
    }
    int status = 0;
    if (!glareImage) {
        glareImage = NewPicture(width, height, status);
        if (!glareImage) return status;
    }
    if (!glareBase) {
        glareBase = NewPicture(width, height, status);
        if (!glareBase) return status;
        glareStateValid = 0;
    }
    return 0;
}

int FZScene::FindGlarePart() const
{
    if (!partList || partList->count < 2) return -1;
    for (int j = 1; j < partList->count; ++j) {
        const FZPart* part = partList->items[j];
        if (part->GetVisible() && part->attribute.specular > 0.0f) return j;
    }
    return -1;
}

namespace {

// Adds the glare picture onto out inside r, each channel saturating at 255.
void AddGlareImage(const FDib& glareImage, const FRect& r, FDib& out)
{
    ForEachRow(r.top, r.bottom, r.right - r.left + 1,
               [&](int y) { FZGlare::AddRow(glareImage, y, r.left, r.right, out); });
}

}  // namespace

int FZScene::ApplyGlare(const FRect& rect, FDib& out)
try {
    if (glare.GetType() == 0) return 0;
    if (!glareRows || !glareImage) return -2;
    const int applied = glare.Apply(width, height, glareRows.get(), out, rect, *glareImage);
    if (applied != 0) return applied;
    FRect r;
    if (!Meet(
            rect,
            FRect{0, 0, std::min(width, out.GetWidth()) - 1, std::min(height, out.GetHeight()) - 1},
            r))
        return 0;
    AddGlareImage(*glareImage, r, out);
    return 0;
} catch (const std::bad_alloc&) {
    // An allocation inside one of its parallel loops failed, on whichever thread.
    return -2;
}

int FZScene::Composite(const FRect& rect, FDib& out, int alphaMode, float** alpha)
try {
    FRect r;
    if (width <= 0 || height <= 0 || !Meet(rect, FRect{0, 0, width - 1, height - 1}, r)) return -4;
    if (!IsPicture(out, width, height)) return -4;
    if (alphaMode && !alpha) return -4;
    if (!partList) return -11;
    const FRect sheet{0, 0, width - 1, height - 1};

    int status = 0;
    if (!workImage) {
        workImage = NewPicture(width, height, status);
        if (!workImage) return status;
    }
    const bool glareOn = glare.GetType() != 0;
    if (glareOn) {
        status = EnsureGlareBuffers();
        if (status != 0) return status;
    }

    // A transparent part shows the layers below it displaced by its refraction, so each layer is
    // rendered over what the layers above it read of it: the rectangle, grown under every
    // transparent part by the footprints of its samples there (which add up where transparent
    // parts lie over one another); region, what the lowest layer needs, is the largest. A glare
    // whose surroundings are not known yet needs the whole sheet.
    FRect region = r;
    std::unique_ptr<FRect[]> layers;
    std::unique_ptr<RefractionTrace[]> traces;
    const bool allOfIt =
        r.left == 0 && r.top == 0 && r.right == width - 1 && r.bottom == height - 1;
    if (allOfIt || alphaMode || (glareOn && !glareStateValid)) {
        region = sheet;
    } else {
        const int count = partList->count > 0 ? partList->count : 1;
        layers.reset(new (std::nothrow) FRect[count]);
        traces.reset(new (std::nothrow) RefractionTrace[count]);
        if (!layers || !traces) return -2;
        if (sampleBufferCount < count) {
            std::unique_ptr<SampleBuffer[]> grown(new (std::nothrow) SampleBuffer[count]);
            if (grown) {
                for (int b = 0; b < sampleBufferCount; ++b) grown[b] = std::move(sampleBuffers[b]);
                sampleBuffers = std::move(grown);
                sampleBufferCount = count;
            }
        }
        for (int b = partList->count - 1; b >= 0; --b) {
            layers[b] = region;
            const FZPart* part = partList->items[b];
            if (!part->GetVisible() || !(part->attribute.transparency > 0.0f)) continue;
            // Room for the samples of the part's pixels inside region; without it the
            // compositor traces them again.
            float* keep = nullptr;
            int* reach = nullptr;
            int pL, pT, pW, pH;
            part->GetPos(pL, pT);
            part->GetSize(pW, pH);
            FRect o;
            if (b < sampleBufferCount && pW > 0 && pH > 0 &&
                Meet(region, FRect{pL, pT, pL + pW - 1, pT + pH - 1}, o)) {
                const size_t need = static_cast<size_t>(o.right - o.left + 1) *
                                    static_cast<size_t>(o.bottom - o.top + 1) * 2u;
                SampleBuffer& buffer = sampleBuffers[b];
                if (buffer.capacity < need) {
                    buffer.data.reset(new (std::nothrow) float[need]);
                    buffer.capacity = buffer.data ? need : 0;
                }
                keep = buffer.data.get();
                const size_t rows = static_cast<size_t>(o.bottom - o.top + 1) * 2u;
                if (keep && buffer.reachCapacity < rows) {
                    buffer.reach.reset(new (std::nothrow) int[rows]);
                    buffer.reachCapacity = buffer.reach ? rows : 0;
                }
                reach = keep ? buffer.reach.get() : nullptr;
            }
            FRect reads;
            bool traced = false;
            const bool reaches = RefractionFootprint(*part, b == 0 ? sheetBaseZ : partBaseZ,
                                                     width, height, region, reads, keep, reach,
                                                     traced);
            if (reaches) region.Union(reads);
            if (traced) {
                traces[b].samples = keep;
                traces[b].reach = reach;
                if (reaches) traces[b].reads = reads;
            }
        }
    }
    const bool whole = region.left == r.left && region.top == r.top && region.right == r.right &&
                       region.bottom == r.bottom;

    // Outside the rectangle the picture keeps its bytes: the grown region is rendered into a
    // scratch picture kept between renders, and only the rectangle is copied out.
    FDib* target = &out;
    if (!whole) {
        if (!scratchImage || !IsPicture(*scratchImage, width, height)) {
                scratchImage = NewPicture(width, height, status);
            if (!scratchImage) return status;
        }
        target = scratchImage.get();
    }

    // What leaves the scratch picture, and (off the rectangle only the layers below a
    // transparent part were rendered) what the glare may read of it: only what is known to be
    // right. Both are copied with the last rows when the compositor can.
    RowCopy copies[2];
    int copyCount = 0;
    if (!whole) copies[copyCount++] = RowCopy{&out, r, false};
    if (glareOn && !alphaMode) copies[copyCount++] = RowCopy{glareBase.get(), layers ? r : region, false};
    // The glare's cells are found with the compositor's last rows where it can.
    FZGlare::Pass cells;
    int glareStatus = 0;
    if (glareOn && !alphaMode && FindGlarePart() >= 0)
        glareStatus =
            glare.Begin(width, height, glareRows.get(), *glareBase, r, *glareImage, true, cells);
    const bool fuse = glareStatus == 0 && cells.Active() && cells.CellHeight() <= kCellsWithRows;
    status = CompositeRegion(region, *target, alphaMode, alpha, layers.get(), traces.get(),
                             copies, copyCount, fuse ? &cells : nullptr, &out);
    if (!whole && !copies[0].done) CopyPictureRect(*target, out, r);
    if (status != 0) return status;

    if (!glareOn) {
        glareStateValid = 0;
        return 0;
    }
    if (alphaMode) return 0;
    if (!copies[copyCount - 1].done) CopyPictureRect(*target, *glareBase, copies[copyCount - 1].rect);
    glareStateValid = 1;
    if (FindGlarePart() < 0) return 0;
    if (glareStatus != 0) return glareStatus;
    // The glare is added to the picture band by band as it is stamped.
    return glare.Finish(cells, &out);
} catch (const std::bad_alloc&) {
    // An allocation inside one of its parallel loops failed, on whichever thread.
    return -2;
}

int FZScene::CompositeRegion(const FRect& rect, FDib& out, int alphaMode, float** alpha,
                             const FRect* layers, const RefractionTrace* traces, RowCopy* copies,
                             int copyCount, FZGlare::Pass* cells, FDib* glareOnto)
try {
    const bool glareOn = glare.GetType() != 0;
    const uchar backdropByte[3] = {ColorByte(backdrop[0]), ColorByte(backdrop[1]),
                                   ColorByte(backdrop[2])};
    const int shadowType = shadow.GetType();
    const int backgroundType = background.GetType();
    const float distance = background.GetDistance();
    if (backgroundType != 0 && distance > 0.0f) {
        const float diagonal = static_cast<float>(
            std::sqrt(static_cast<double>(width) * width + static_cast<double>(height) * height));
        background.SetDome(static_cast<float>(width) * 0.5f, static_cast<float>(height) * 0.5f,
                           0.0f, diagonal * distance);
    }

    // The brightness the glare reads is summed over every layer, so only where every layer is
    // rendered: the top layer's rectangle.
    const FRect bright = layers && partList->count > 0 ? layers[partList->count - 1] : rect;
    const bool clipBright = layers != nullptr;
    // Row y of the backdrop and of the cleared brightness (inside the backdrop's rows).
    auto clearBrightRow = [&](int y) {
        if (glareOn && y >= bright.top && y <= bright.bottom)
            std::fill(glareRows[y] + bright.left, glareRows[y] + bright.right + 1, 0.0f);
    };
    auto fillSpan = [&](int y, int x0, int x1) {
        x0 = std::max(x0, rect.left);
        x1 = std::min(x1, rect.right);
        if (x0 > x1) return;
        if (alphaMode)
            out.FillSpan(y, x0, x1, 0, 0, 0);
        else
            out.FillSpan(y, x0, x1, backdropByte[0], backdropByte[1], backdropByte[2]);
    };
    auto fillRow = [&](int y) {
        clearBrightRow(y);
        fillSpan(y, rect.left, rect.right);
    };
    Plane before;
    std::unique_ptr<FDib> sheetCopy;
    if (alphaMode) {
        // The caller's coverage is a table it has just made: its first touch, a band at a time.
        if (!ForCountedRows(0, height - 1, width, CoverageNsPerPixel(width, height),
                            [&](int y0, int y1) {
                                for (int y = y0; y <= y1; ++y) std::fill_n(alpha[y], width, 0.0f);
                            }))
            return kWorkBoundCode;
        const int made = before.Allocate(width, height);
        if (made != 0) return made;
        int status = 0;
        sheetCopy = NewPicture(width, height, status);
        if (!sheetCopy) return status;
    }

    FDib& work = *workImage;
    const int W = width, H = height;
    const int count = partList->count;

    // What every layer needs, worked out before any row is composited.
    struct Layer {
        bool meets = false;
        bool transparent = false;
        bool reflect = false;
        FRect o;          // the pixels composited
        FRect beneath;    // what its refraction reads of the layers below
        float h = 0.0f;
        float n = 1.0f;
        ShadedSource source;
        const float* traced = nullptr;
        size_t tracedSpan = 0;
        int pL = 0, pT = 0;
        uchar** rates = nullptr;
        float** zs = nullptr;
        int16_t** normals = nullptr;
        float** highlights = nullptr;
        double ns = 0.0;  // what a pixel of its rows takes
    };
    std::unique_ptr<Layer[]> setups(new (std::nothrow) Layer[count > 0 ? count : 1]);
    if (!setups) return -2;
    bool anyReflection = false;
    for (int b = 0; b < count; ++b) {
        const FZPart& part = *partList->items[b];
        Layer& L = setups[b];
        if (!part.GetVisible()) continue;
        const FZAttributeEx& attr = part.attribute;
        int pL, pT, pW, pH;
        part.GetPos(pL, pT);
        part.GetSize(pW, pH);
        // This layer's own rectangle, and the one its refraction reads of the layers below.
        const FRect& mine = layers ? layers[b] : rect;
        L.beneath = layers && b > 0 ? layers[b - 1] : rect;
        L.meets = pW > 0 && pH > 0 && Meet(mine, FRect{pL, pT, pL + pW - 1, pT + pH - 1}, L.o);
        if (!L.meets) continue;
        L.h = b == 0 ? sheetBaseZ : partBaseZ;
        L.reflect = attr.reflection > 0.0f && backgroundType != 0;
        L.transparent = attr.transparency > 0.0f;
        L.n = attr.refraction < 0.01f ? 1.0f : attr.refraction;
        L.ns = kLayerNsPerPixel + (L.transparent ? kGlassNsPerPixel : 0.0) +
               (L.reflect ? kMirrorNsPerPixel : 0.0);
        L.source.Set(part, pW, pH);
        // The footprint pass traced this layer's samples over the same pixels.
        L.traced = traces && L.transparent ? traces[b].samples : nullptr;
        L.tracedSpan = static_cast<size_t>(L.o.right - L.o.left + 1);
        L.pL = pL;
        L.pT = pT;
        L.rates = part.GetRateRows();
        L.zs = part.GetZRows();
        L.normals = part.GetImage().GetNormalRows();
        L.highlights = part.GetHighlightRows();
        anyReflection = anyReflection || L.reflect;
    }
    if (anyReflection) {
        // The dome builds its colour tables on first use: build them here, before the rows ask
        // for them side by side.
        FZRay probe{};
        float unused[3];
        background.ColorForRay(probe, unused);
    }

    // One row of layer b: writes only the layer's own pixels of the row, and reads the layers
    // below from the copy taken before the layer when it is transparent.
    auto layerRow = [&](int b, int y, int xa, int xb) {
        const Layer& L = setups[b];
        const FRect& o = L.o;
        if (y < o.top || y > o.bottom) return;
        const int x0 = std::max(o.left, xa), x1 = std::min(o.right, xb);
        if (x0 > x1) return;
        const FZPart& part = *partList->items[b];
        const FZAttributeEx& attr = part.attribute;
        const ShadedSource& source = L.source;
        const bool reflect = L.reflect, transparent = L.transparent;
        const bool thin = attr.thinGlass != 0;
        const float thickness = attr.thickness;
        const float specular = attr.specular;
        const float h = L.h, n = L.n;
        const bool plain = !reflect && !transparent;
        float** highlights = L.highlights;
        const int pL = L.pL, pT = L.pT;
        uchar** rates = L.rates;
        float** zs = L.zs;
        int16_t** normals = L.normals;

        const int r = y - pT;
        const uchar* rateRow = rates[r];
        const float* zRow = zs[r];
        const FPackedNormal* normalRow =
            normals ? reinterpret_cast<const FPackedNormal*>(normals[r]) : nullptr;
        const uchar* shadedRow = r < source.shadedHeight ? Row(*source.shaded, r) : nullptr;
        const bool brightRow = y >= bright.top && y <= bright.bottom;
        const float* highlightRow = highlights && brightRow ? highlights[r] : nullptr;
        uchar* dst = Row(out, y) + static_cast<size_t>(x0) * 3u;
        const uchar* below = transparent ? Row(work, y) + static_cast<size_t>(x0) * 3u : dst;
        // What the row's pixels share, held in locals: the byte stores below may alias anything
        // reached through the captures, which would otherwise be read again for every pixel.
        float* const alphaRow = b > 0 && alphaMode ? alpha[y] : nullptr;
        // The brightness the glare reads, summed over the columns where every layer is rendered.
        float* const sumRow = b > 0 && glareOn && highlightRow ? glareRows[y] : nullptr;
        const int sumLeft = clipBright ? bright.left : std::numeric_limits<int>::min();
        const int sumRight = clipBright ? bright.right : std::numeric_limits<int>::max();
        const bool fast = plain && shadedRow;
        const int shadedWidth = source.shadedWidth;
        const float t = source.t;
        for (int x = x0; x <= x1; ++x, dst += 3, below += 3) {
            const int c = x - pL;
            const uchar rate = rateRow[c];
            if (!rate) continue;
            if (rate == 255 && fast && c < shadedWidth) {
                // Fully covered and neither reflecting nor transparent: the pixel is its shaded
                // colour, and the transmission is the transparency.
                const uchar* p = shadedRow + static_cast<size_t>(c) * 3u;
                dst[0] = kOpaque.v[p[0]];
                dst[1] = kOpaque.v[p[1]];
                dst[2] = kOpaque.v[p[2]];
                if (alphaRow) {
                    float& a = alphaRow[x];
                    if (a < 1.0f) a = std::min(1.0f, a + (1.0f - a) * 1.0f);
                }
                if (sumRow && x >= sumLeft && x <= sumRight) {
                    float& sum = sumRow[x];
                    sum = (t * 1.0f + (1.0f - 1.0f)) * sum +
                          (specular > 0.0f ? 1.0f * highlightRow[c] : 0.0f);
                }
                continue;
            }
            const float w = kUnit.v[rate];
            const float z = zRow[c];
            const FPackedNormal& N = normalRow ? normalRow[c] : kFlat;
            float S[3];
            const float K = source.Pixel(shadedRow, c, z, N, S);
            if (reflect) {
                FZRay ray;
                ray.x = static_cast<float>(x) + 0.5f;
                ray.y = static_cast<float>(y) + 0.5f;
                ray.z = z + h;
                ray.direction = N;
                ray.intensity = attr.reflection * std::max(0.0f, -DotPackedNormals(kView, N));
                float dome[3] = {0.0f, 0.0f, 0.0f};
                background.ColorForRay(ray, dome);
                for (int k = 0; k < 3; ++k) S[k] += dome[k];
            }
            for (int k = 0; k < 3; ++k) S[k] = S[k] * w;

            float T[3] = {0.0f, 0.0f, 0.0f};
            if (transparent) {
                float px, py;
                bool reached;
                if (L.traced) {
                    const float* k =
                        L.traced + (static_cast<size_t>(y - o.top) * L.tracedSpan +
                                    static_cast<size_t>(x - o.left)) *
                                       2u;
                    px = k[0];
                    py = k[1];
                    reached = !std::isnan(px);
                } else {
                    reached = RefractedSample(x, y, c, r, pL, pT, z, h, N, n, thin, thickness, W,
                                              H, px, py);
                }
                if (!reached) {
                    for (int k = 0; k < 3; ++k) T[k] = backdrop[k];
                } else {
                    const int c0 = std::max(0, static_cast<int>(px - 0.5f));
                    const int c1 = std::min(static_cast<int>(px + 0.5f), W - 1);
                    const int r0 = std::max(0, static_cast<int>(py - 0.5f));
                    const int r1 = std::min(static_cast<int>(py + 0.5f), H - 1);
                    float sum = 0.0f, acc[3] = {0.0f, 0.0f, 0.0f};
                    for (int row = r0; row <= r1; ++row) {
                        const float oy = std::min(py + 0.5f, static_cast<float>(row + 1)) -
                                         std::max(py - 0.5f, static_cast<float>(row));
                        if (!(oy > 0.0f)) continue;
                        const uchar* wr = Row(work, row);
                        for (int col = c0; col <= c1; ++col) {
                            const float ox = std::min(px + 0.5f, static_cast<float>(col + 1)) -
                                             std::max(px - 0.5f, static_cast<float>(col));
                            if (!(ox > 0.0f)) continue;
                            const float weight = ox * oy;
                            const uchar* wp = wr + static_cast<size_t>(col) * 3u;
                            float v[3] = {static_cast<float>(wp[2]), static_cast<float>(wp[1]),
                                          static_cast<float>(wp[0])};
                            if (alphaMode) {
                                const float keep = 1.0f - before.rows[row][col];
                                const uchar* sp =
                                    Row(*sheetCopy, row) + static_cast<size_t>(col) * 3u;
                                v[0] += keep * static_cast<float>(sp[2]);
                                v[1] += keep * static_cast<float>(sp[1]);
                                v[2] += keep * static_cast<float>(sp[0]);
                            }
                            for (int k = 0; k < 3; ++k) acc[k] += weight * v[k];
                            sum += weight;
                        }
                    }
                    for (int k = 0; k < 3; ++k) {
                        const float bd = static_cast<float>(backdropByte[k]);
                        const float sample = sum > 0.0f ? acc[k] + (1.0f - sum) * bd : bd;
                        T[k] = sample / 255.0f;
                    }
                }
                for (int k = 0; k < 3; ++k) T[k] = T[k] * w * K;
            }

            const float keep = 1.0f - w;
            const float U[3] = {keep == 0.0f ? 0.0f : kUnit.v[below[2]] * keep,
                                keep == 0.0f ? 0.0f : kUnit.v[below[1]] * keep,
                                keep == 0.0f ? 0.0f : kUnit.v[below[0]] * keep};
            dst[2] = UnitToByte(S[0] + T[0] + U[0]);
            dst[1] = UnitToByte(S[1] + T[1] + U[1]);
            dst[0] = UnitToByte(S[2] + T[2] + U[2]);

            if (alphaRow) {
                float& a = alphaRow[x];
                const float p = transparent ? before.rows[y][x] : a;
                if (p < 1.0f) a = std::min(1.0f, a + (1.0f - p) * w);
            }
            if (sumRow && x >= sumLeft && x <= sumRight) {
                float& sum = sumRow[x];
                sum = (K * w + (1.0f - w)) * sum + (specular > 0.0f ? w * highlightRow[c] : 0.0f);
            }
        }
    };

    // Every pixel reads only itself of the layers below, except under a transparent layer,
    // whose refraction reads the copy taken once every layer below it is finished. So the
    // layers run in runs, each starting at the sheet or at a transparent layer: every row of a
    // run takes all its layers in turn, rows side by side. The sheet's shadows join the sheet's
    // run (they too read only the pixel itself); the glow, the edge light and the coverage's
    // handling of the sheet need the whole sheet finished first, so they end the sheet's run.
    const bool sheetVisible = count > 0 && partList->items[0]->GetVisible();
    bool glows = edgeLight.GetIntensity() > 0.0f;
    for (int b = 1; b < count && !glows; ++b) glows = partList->items[b]->attribute.emission > 0.0f;
    const bool sheetAlone = alphaMode || glows;
    ShadowPass shadows;
    if (sheetVisible && shadowType != 0 && !sheetAlone) {
        const FRect& mine = layers ? layers[0] : rect;
        const int s = SetUpShadows(mine, out, alphaMode, alpha, shadows);
        if (s != 0) return s;
    }
    // The backdrop goes down with the sheet's rows, unless the picture is copied before the
    // sheet (a transparent sheet) or the coverage starts over the whole sheet.
    const bool fillWithSheet = !alphaMode && !(count > 0 && setups[0].meets && setups[0].transparent);
    if (!fillWithSheet) ForEachRow(rect.top, rect.bottom, rect.right - rect.left + 1, fillRow);
    auto copyRow = [&](const RowCopy& c, int y) {
        if (!c.to || y < c.rect.top || y > c.rect.bottom || c.rect.left > c.rect.right) return;
        std::memcpy(Row(*c.to, y) + static_cast<size_t>(c.rect.left) * 3u,
                    Row(out, y) + static_cast<size_t>(c.rect.left) * 3u,
                    static_cast<size_t>(c.rect.right - c.rect.left + 1) * 3u);
    };
    if (count == 0 && fillWithSheet)
        ForEachRow(rect.top, rect.bottom, rect.right - rect.left + 1, fillRow);

    // A run of layers, first to last, and everything made with its rows.
    struct Run {
        int first = 0, last = -1;
        FRect rows{0, 0, -1, -1};  // the rows any layer of the run (or what goes with it) touches
        bool anyRows = false;
        bool withShadows = false, withFill = false, final = false, passesFollow = false;
        bool withCells = false;
        RowCopy toWork;
    };
    auto planRun = [&](int first) {
        Run run;
        run.first = first;
        int last = first;
        if (!(first == 0 && sheetAlone))
            while (last + 1 < count && !(setups[last + 1].meets && setups[last + 1].transparent))
                ++last;
        run.last = last;
        run.passesFollow = first == 0 && sheetVisible && sheetAlone;
        auto add = [&run](const FRect& r) {
            if (r.left > r.right || r.top > r.bottom) return;
            if (!run.anyRows) {
                run.rows = r;
                run.anyRows = true;
            } else {
                run.rows.Union(r);
            }
        };
        for (int b = first; b <= last; ++b)
            if (setups[b].meets) add(setups[b].o);
        run.withShadows = first == 0 && !shadows.casters.empty();
        if (run.withShadows) add(shadows.area);
        run.withFill = first == 0 && fillWithSheet;
        if (run.withFill) add(rect);
        // After the last run nothing changes the picture, unless that run is the sheet's and
        // its passes follow.
        run.final = last == count - 1 && !run.passesFollow;
        if (run.final)
            for (int k = 0; k < copyCount; ++k) add(copies[k].rect);
        // The copy the next run's transparent layer reads is taken with this run's rows, as each
        // is finished, unless the sheet's passes still follow or this run reads the copy itself.
        const bool readsWork = setups[first].meets && setups[first].transparent;
        if (last + 1 < count && setups[last + 1].meets && setups[last + 1].transparent &&
            !alphaMode && !run.passesFollow && !readsWork) {
            run.toWork = RowCopy{&work, setups[last + 1].beneath, false};
            add(run.toWork.rect);
        }
        // With the last run, the glare's cells are found a row of cells at a time, as soon as
        // the picture rows under them are final and on the thread that just made them.
        run.withCells = run.final && cells;
        if (run.withCells) {
            const int64_t end = cells->FirstRow() + cells->CellRows() * cells->CellHeight() - 1;
            add(FRect{rect.left, cells->FirstRow(), rect.right,
                      static_cast<int>(std::min<int64_t>(end, H - 1))});
        }
        return run;
    };
    // In the sheet's run a pixel that a layer above covers fully and plainly takes that layer's
    // colour whatever lies below, so the backdrop, the sheet and its shadows are laid only
    // around such pixels (the brightness the glare reads is still cleared everywhere: the sheet
    // adds nothing to it). So is a pixel that a layer of the next run covers, when the next run
    // starts at a transparent layer and the pixel lies neither under that layer nor where its
    // refraction reads (known only from a traced footprint: glass, below). openSpans gives the
    // spans of row y left to lay, in order.
    int glass = -1;
    const bool hide = GetRenderShortcuts() != 0;
    auto cut = [](std::vector<std::pair<int, int>>& spans, int from, int to) {
        for (size_t k = 0; k < spans.size(); ++k) {
            auto& open = spans[k];
            if (open.second < from || open.first > to) continue;
            if (open.first >= from && open.second <= to) {
                spans.erase(spans.begin() + static_cast<std::ptrdiff_t>(k));
                --k;
            } else if (open.first < from && open.second > to) {
                const std::pair<int, int> after(to + 1, open.second);
                open.second = from - 1;
                spans.insert(spans.begin() + static_cast<std::ptrdiff_t>(k) + 1, after);
                ++k;
            } else if (open.first < from) {
                open.second = from - 1;
            } else {
                open.first = to + 1;
            }
        }
    };
    auto openSpans = [&](const Run& run, int y, std::vector<std::pair<int, int>>& spans) {
        spans.clear();
        spans.emplace_back(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
        // The columns of row y that the glass reads or lies over.
        int keep[2][2] = {{1, 0}, {1, 0}};
        if (glass > 0) {
            const Layer& G = setups[glass];
            const FRect& reads = traces[glass].reads;
            if (y >= G.o.top && y <= G.o.bottom) {
                keep[0][0] = G.o.left;
                keep[0][1] = G.o.right;
            }
            if (y >= reads.top && y <= reads.bottom) {
                keep[1][0] = reads.left;
                keep[1][1] = reads.right;
            }
        }
        const int lastCovering = glass > 0 ? count - 1 : run.last;
        for (int b = std::max(1, run.first); b <= lastCovering; ++b) {
            const Layer& L = setups[b];
            if (!L.meets || L.reflect || L.transparent || y < L.o.top || y > L.o.bottom) continue;
            const int r = y - L.pT;
            if (!L.source.shaded || r >= L.source.shadedHeight) continue;
            const uchar* rateRow = L.rates[r];
            const int x1 = std::min(L.o.right, L.pL + L.source.shadedWidth - 1);
            for (int x = L.o.left; x <= x1;) {
                if (rateRow[x - L.pL] != 255) {
                    ++x;
                    continue;
                }
                const int from = x;
                while (x <= x1 && rateRow[x - L.pL] == 255) ++x;
                if (b <= run.last) {
                    cut(spans, from, x - 1);
                    continue;
                }
                // A layer of the next run: only outside what the glass keeps.
                for (int a = from, z = x - 1; a <= z;) {
                    bool kept = false;
                    for (const auto& k : keep)
                        if (k[0] <= k[1] && a >= k[0] && a <= k[1]) {
                            a = k[1] + 1;
                            kept = true;
                        }
                    if (kept) continue;
                    int end = z;
                    for (const auto& k : keep)
                        if (k[0] <= k[1] && k[0] > a) end = std::min(end, k[0] - 1);
                    cut(spans, a, end);
                    a = end + 1;
                }
            }
        }
    };
    // Each row is counted as it is begun; once the work is to stop, the rows left are left.
    FZRowWork rowWork(1.0, static_cast<long long>(rect.right - rect.left + 1) *
                               (rect.bottom - rect.top + 1));
    auto rowOfRun = [&](const Run& run, int y) {
        double ns = 0.0;
        if (run.withFill && y >= rect.top && y <= rect.bottom)
            ns += kFillNsPerPixel * (rect.right - rect.left + 1);
        for (int b = run.first; b <= run.last; ++b) {
            const Layer& L = setups[b];
            if (L.meets && y >= L.o.top && y <= L.o.bottom) ns += L.ns * (L.o.right - L.o.left + 1);
        }
        if (!rowWork.Count(static_cast<uint64_t>(ns))) return;
        const bool sheetRun = run.first == 0 && !alphaMode && hide;
        // The spans of the sheet's run only: no other run lays the backdrop or the sheet. A local,
        // not a thread_local: the engine lives in dialog libraries that are unloaded again, and a
        // thread's storage of an unloaded library is left dangling.
        std::vector<std::pair<int, int>> spans;
        if (sheetRun)
            openSpans(run, y, spans);
        else if (run.first == 0)
            spans.assign(1, {std::numeric_limits<int>::min(), std::numeric_limits<int>::max()});
        if (run.withFill && y >= rect.top && y <= rect.bottom) {
            clearBrightRow(y);
            for (const auto& open : spans) fillSpan(y, open.first, open.second);
        }
        for (int b = run.first; b <= run.last; ++b) {
            if (b > 0) {
                if (setups[b].meets)
                    layerRow(b, y, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
                continue;
            }
            for (const auto& open : spans) {
                if (setups[0].meets) layerRow(0, y, open.first, open.second);
                if (run.withShadows) ShadowRow(shadows, y, out, alpha, open.first, open.second);
            }
        }
        for (int k = 0; run.final && k < copyCount; ++k) copyRow(copies[k], y);
        copyRow(run.toWork, y);
    };

    // Two runs at most, the second starting at a transparent layer whose samples say which rows
    // each of its rows reads: both runs go in one parallel loop, each piece of the second
    // starting as soon as the rows it reads of the first are made.
    std::vector<Run> chain;
    bool together = !alphaMode && !sheetAlone && count > 0;
    for (int first = 0; together && first < count;) {
        try {
            chain.push_back(planRun(first));
        } catch (...) {
            return -2;
        }
        const int b = chain.back().first;
        if (b > 0 && !(setups[b].traced && traces[b].reach)) together = false;
        first = chain.back().last + 1;
    }
    if (together && (chain.size() > 2 || (count > 0 && setups[0].meets && setups[0].transparent)))
        together = false;
    if (together) {
        long long pixels = 0;
        for (const Run& run : chain)
            if (run.anyRows)
                pixels += static_cast<long long>(run.rows.right - run.rows.left + 1) *
                          (run.rows.bottom - run.rows.top + 1);
        const int threads = RenderThreadsFor(pixels);
        std::vector<RowStage> stages;
        const Run& last = chain.back();
        const Run* before = chain.size() > 1 && chain.front().anyRows ? &chain.front() : nullptr;
        // The sheet's run also leaves out what the next run covers away from the glass.
        if (chain.size() > 1) glass = chain.back().first;
        // A run's rows in pieces of two: piece i is rows y0 to y1.
        auto pieceRows = [](const Run& run, int64_t i, int& y0, int& y1) {
            y0 = run.rows.top + static_cast<int>(i) * 2;
            y1 = std::min(run.rows.bottom, y0 + 1);
        };
        auto piecesStage = [&](const Run& run) {
            RowStage stage;
            stage.count =
                run.anyRows ? (static_cast<int64_t>(run.rows.bottom) - run.rows.top) / 2 + 1 : 0;
            stage.run = [&, run = &run](int64_t i) {
                int y0, y1;
                pieceRows(*run, i, y0, y1);
                for (int y = y0; y <= y1; ++y) rowOfRun(*run, y);
            };
            return stage;
        };
        try {
            if (before) stages.push_back(piecesStage(*before));
            const size_t own = stages.size();
            if (last.anyRows && last.withCells) {
                // Nothing has been made yet when the pass cannot be set up.
                const int added = glare.AddStages(*cells, last.rows.top, last.rows.bottom,
                                                  [&](int y) { rowOfRun(last, y); }, glareOnto,
                                                  threads, stages);
                if (added != 0) return added;
            } else if (last.anyRows) {
                stages.push_back(piecesStage(last));
            }
            if (before && stages.size() > own) {
                // A piece of the last run needs its own rows of the first, and the rows that
                // the transparent layer's samples there read.
                const FRect glassRect = setups[last.first].o;
                const int* reach = traces[last.first].reach;
                const bool glarePieces = last.withCells;
                stages[own].needs = [&, before, glassRect, reach, glarePieces](
                                        int64_t i, int64_t& first, int64_t& lastPiece) {
                    int y0, y1;
                    if (glarePieces)
                        FZGlare::PieceRows(*cells, i, y0, y1);
                    else
                        pieceRows(last, i, y0, y1);
                    int top = y0, bottom = y1;
                    for (int y = std::max(y0, glassRect.top); y <= std::min(y1, glassRect.bottom);
                         ++y) {
                        const int* rowsRead = reach + static_cast<size_t>(y - glassRect.top) * 2u;
                        if (rowsRead[0] > rowsRead[1]) continue;
                        top = std::min(top, rowsRead[0]);
                        bottom = std::max(bottom, rowsRead[1]);
                    }
                    top = std::max(top, before->rows.top);
                    bottom = std::min(bottom, before->rows.bottom);
                    first = (static_cast<int64_t>(top) - before->rows.top) / 2;
                    lastPiece = top > bottom ? first - 1
                                             : (static_cast<int64_t>(bottom) - before->rows.top) / 2;
                };
            }
        } catch (...) {
            return -2;
        }
        const int ran = RunRowStages(stages, threads);
        if (ran != 0) return ran;
        // Its code stays with the pass, for the caller's Finish.
        if (last.anyRows && last.withCells) glare.EndStages(*cells);
        if (rowWork.Stopped()) return rowWork.Code();
        if (last.final)
            for (int k = 0; k < copyCount; ++k) copies[k].done = true;
        return 0;
    }

    bool workReady = false;
    for (int first = 0; first < count;) {
        const Run run = planRun(first);
        if (setups[first].meets && setups[first].transparent) {
            if (!workReady) CopyPictureRect(out, work, setups[first].beneath);
            if (alphaMode &&
                !ForCountedRows(0, H - 1, W, kCopyNsPerByte * sizeof(float), [&](int y0, int y1) {
                    for (int y = y0; y <= y1; ++y) std::copy_n(alpha[y], W, before.rows[y]);
                }))
                return kWorkBoundCode;
        }
        auto rows = [&](int y) { rowOfRun(run, y); };
        if (run.anyRows && run.withCells) {
            // The glare finds each row of cells as soon as its rows are made, and stamps and adds
            // each band once the rows of cells reaching it are found; its code stays with the
            // pass, for the caller's Finish.
            glare.SumAndStamp(*cells, run.rows.top, run.rows.bottom,
                              run.rows.right - run.rows.left + 1, rows, glareOnto);
        } else if (run.anyRows) {
            ForEachRow(run.rows.top, run.rows.bottom, run.rows.right - run.rows.left + 1, rows);
        }
        if (rowWork.Stopped()) return rowWork.Code();
        if (run.final)
            for (int k = 0; k < copyCount; ++k) copies[k].done = true;
        workReady = run.toWork.to != nullptr;

        if (run.passesFollow) {
            const FRect& mine = layers ? layers[0] : rect;
            if (alphaMode) {
                CopyPictureRect(out, *sheetCopy, rect);
                ForEachRow(rect.top, rect.bottom, rect.right - rect.left + 1,
                           [&](int y) { out.FillSpan(y, rect.left, rect.right, 0, 0, 0); });
            }
            if (shadowType != 0) {
                const int s = RenderShadows(mine, out, alphaMode, alpha);
                if (s != 0) return s;
            }
            if (!alphaMode) {
                int s = RenderGlow(mine, out);
                if (s != 0) return s;
                s = RenderEdgeLight(mine, out);
                if (s != 0) return s;
            }
        }
        first = run.last + 1;
    }
    return 0;
} catch (const std::bad_alloc&) {
    // An allocation inside one of its parallel loops failed, on whichever thread.
    return -2;
}

int FZScene::GetPartUpdateRect(int index, FRect& out) const
{
    const FZPart* part = GetPart(index);
    if (!part) return -11;
    FRect r0;
    part->GetRect(r0);
    out = r0;
    FRect glow;
    if (part->GetGlowRect(glow)) {
        int pL, pT;
        part->GetPos(pL, pT);
        glow.Offset(pL, pT);
        // The halo is splatted from cell centres up to a pixel off the content and then blurred
        // with a reach of five pixels.
        glow.Inflate(8);
        out.Union(glow);
    }
    float dx, dy, dz;
    const FZPart* sheet = GetPart(0);
    if (shadow.GetType() != 0 && shadow.GetDensity() > 0.0f && sheet && sheet->GetVisible() &&
        GetShadowDirection(dx, dy, dz)) {
        // The offset of the shadow pass, which never lifts a part below the sheet.
        const float e = -std::max(0.0f, partBaseZ - sheetBaseZ);
        const float sx = e * dx / dz, sy = e * dy / dz;
        const int m = shadow.GetBlurRadius();
        // Sums formed in double and rounded to float, held where an int can take them.
        auto f = [](double v) {
            return std::clamp(static_cast<double>(static_cast<float>(v)), -1e9, 1e9);
        };
        // The pass truncates map positions toward zero, which lets a shadow reach one pixel
        // further left and down than its geometry: floor and one pixel more on those sides.
        FRect cast{static_cast<int>(std::floor(f(out.left + 0.5 + sx) - 0.501)) - m - 1,
                   static_cast<int>(std::floor(f(out.top + 0.5 + sy) - 0.501)) - m - 1,
                   static_cast<int>(f(out.right + 0.5 + sx) + 0.501) + m,
                   static_cast<int>(f(out.bottom + 0.5 + sy) + 0.501) + m};
        out.Union(cast);
    }
    if (glare.GetType() != 0) {
        // A glare cell reaching into the part may put its stamp's centre up to a cell off it.
        FRect grown = r0;
        grown.Inflate(glare.GetSize() / 2 + 1 + std::max(1, glare.GetInterval()));
        out.Union(grown);
    }
    // The edge light is shaded by every part on its way from the sheet's edges, so a change
    // anywhere may change it anywhere.
    if (edgeLight.GetIntensity() > 0.0f) out.Union(FRect{0, 0, width - 1, height - 1});
    return 0;
}

int FZScene::SaveImage(const char* path) const
{
    if (!renderedImage) return -11;
    return renderedImage->SaveBmp(path);
}
