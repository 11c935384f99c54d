#include "FZStampCanvas.h"

#include <cmath>
#include <new>

#include "FMetaballField.h"
#include "FZPart.h"
#include "ShapeSample.h"
#include "WorkCount.h"
#include "WorkMemory.h"

namespace {

// A pixel of a carving's box, in nanoseconds of one processor (measured with
// bench/ExtremeRequestBench).
constexpr double kCarveNsPerPixel = 30.0;

constexpr int kDefaultFactor = 3;
// Rate, height and colour bytes of one pixel; the normals are not carried by a copy.
constexpr uint64_t kBytesPerPixel = 1 + 4 + 3;

}  // namespace

FZStampCanvas::FZStampCanvas() : factor(kDefaultFactor) {}

FZStampCanvas::~FZStampCanvas() { Release(); }

uint64_t FZStampCanvas::WorkBytes(int width, int height, int f)
{
    if (width <= 0 || height <= 0) return 0;
    const uint64_t f2 = static_cast<uint64_t>(f) * static_cast<uint64_t>(f);
    return static_cast<uint64_t>(width) * static_cast<uint64_t>(height) * (f2 + 1) * kBytesPerPixel;
}

int FZStampCanvas::Begin(const FZPart& part) { return BeginScaled(part, kDefaultFactor); }

int FZStampCanvas::BeginScaled(const FZPart& part, int newFactor)
{
    Release();
    factor = newFactor <= 0 ? 1 : newFactor;
    int w, h;
    part.GetSize(w, h);
    // A huge part at a large factor must fail with a status, never by the system killing us.
    if (!FitsWorkMemory(WorkBytes(w, h, factor))) return -2;
    std::unique_ptr<FZPart> fresh(new (std::nothrow) FZPart);
    if (!fresh) return -2;
    int code = fresh->Copy(part);
    if (code == 0) code = fresh->Enlarge(factor);
    if (code != 0) return code;
    work = std::move(fresh);
    return 0;
}

void FZStampCanvas::Clear()
{
    if (work) work->ClearAll();
}

int FZStampCanvas::End(FZPart& part)
{
    if (!work) return -11;
    if (factor > 1) {
        const int code = work->Reduce(factor);
        if (code != 0) return code;
    }
    return part.Copy(*work);
}

void FZStampCanvas::Release()
{
    work.reset();
    factor = kDefaultFactor;
}

bool FZStampCanvas::CountCarve(float x, float y, float radius) const
{
    int w, h;
    work->GetSize(w, h);
    return CountWork(BoxPixels(w, h, x - radius, y - radius, x + radius, y + radius),
                     kCarveNsPerPixel);
}

void FZStampCanvas::CarveCone(float x, float y, float top, float radius, float depth, int fine)
{
    if (!work) return;
    const float f = static_cast<float>(factor);
    if (!CountCarve(f * x, f * y, f * radius)) return;
    work->CarveCone(f * x, f * y, top, f * radius, depth, fine);
}

void FZStampCanvas::CarveSphere(float x, float y, float top, float radius, float depth)
{
    if (!work) return;
    const float f = static_cast<float>(factor);
    if (!CountCarve(f * x, f * y, f * radius)) return;
    work->CarveSphere(f * x, f * y, top, f * radius, depth);
}

void FZStampCanvas::Take(FZStamp& stamp)
{
    if (!work) return;
    int w, h;
    work->GetSize(w, h);
    WithShape(stamp, [&](const auto& shape) {
        // The pixels of the shape's bounding box, which the rasteriser visits, and the stamp
        // besides them; past the bound the stamp is not drawn.
        float x0, y0, x1, y1;
        shape.GetBounds(&x0, &y0, &x1, &y1);
        const double pixelNs = stamp.PixelNs();
        const uint64_t fixed = static_cast<uint64_t>(std::ceil(FZStamp::kStampNs / pixelNs));
        if (!CountWork(BoxPixels(w, h, x0, y0, x1 + 0.1, y1 + 0.1) + fixed, pixelNs)) return;
        DrawShape(*work, shape, 0, 255, stamp.Colour());
    });
}
