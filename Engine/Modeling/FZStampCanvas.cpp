#include "FZStampCanvas.h"

#include <cmath>
#include <new>

#include "FMetaballField.h"
#include "FShapeBar.h"
#include "FShapeEllipse.h"
#include "FShapePolygon.h"
#include "FShapeRing.h"
#include "FShapeRoundedDisc.h"
#include "FZPart.h"
#include "WorkBudget.h"

namespace {

// What the loops of the canvas cost, in nanoseconds of one processor, measured with
// bench/ExtremeRequestBench. A pixel of the part copied in or out, and a pixel of the work part
// enlarged: both into memory touched for the first time, which on a large part costs more than
// the copying; a pixel of the work part cleared or reduced.
constexpr double kCopyNsPerPixel = 10.0;
constexpr double kEnlargeNsPerPixel = 18.0;
constexpr double kClearNsPerPixel = 0.7;
constexpr double kReduceNsPerPixel = 5.0;
// A pixel of a stamp's bounding box on the work part, by the shape the rasteriser draws there;
// a pixel of a carving's box.
constexpr double kDomeNsPerPixel = 32.0;
constexpr double kConeNsPerPixel = 32.0;
constexpr double kFrustumNsPerPixel = 36.0;
constexpr double kRingNsPerPixel = 36.0;
constexpr double kDiscNsPerPixel = 36.0;
constexpr double kPyramidNsPerPixel = 50.0;
constexpr double kStarNsPerPixel = 65.0;
constexpr double kBarNsPerPixel = 40.0;
constexpr double kCarveNsPerPixel = 30.0;
// A stamp besides its pixels: its shape made ready and the rasteriser set up.
constexpr double kStampNs = 350.0;

constexpr int kDefaultFactor = 3;
// Rate, height and colour bytes of one pixel; the normals are not carried by a copy.
constexpr uint64_t kBytesPerPixel = 1 + 4 + 3;

// The work count of drawing shape on the work part: the pixels of its bounding box, which the
// rasteriser visits. false once the work is stopped: the stamp is not drawn.
template <class Shape>
bool CountStamp(const FZPart& work, const Shape& shape, double nsPerPixel)
{
    float x0, y0, x1, y1;
    shape.GetBounds(&x0, &y0, &x1, &y1);
    int w, h;
    work.GetSize(w, h);
    const uint64_t fixed = static_cast<uint64_t>(std::ceil(kStampNs / nsPerPixel));
    return CountWork(BoxPixels(w, h, x0, y0, x1 + 0.1, y1 + 0.1) + fixed, nsPerPixel);
}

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
    if (WorkBytes(w, h, factor) > FMetaballField::GetMemoryBudget()) return -2;
    const uint64_t f2 = static_cast<uint64_t>(factor) * static_cast<uint64_t>(factor);
    if (!CountGrid(w, h, 1, kCopyNsPerPixel) ||
        (factor > 1 && !CountGrid(w, h, f2, kEnlargeNsPerPixel)))
        return kWorkBoundCode;
    std::unique_ptr<FZPart> fresh(new (std::nothrow) FZPart);
    if (!fresh) return -2;
    *fresh = part;
    int fw, fh;
    fresh->GetSize(fw, fh);
    // The copy reports no status; a copy that came out smaller ran out of memory.
    if (fw != w || fh != h || (part.GetRateRows() && !fresh->GetRateRows())) return -2;
    const int r = fresh->Enlarge(factor);
    if (r != 0) return r;
    work = std::move(fresh);
    return 0;
}

void FZStampCanvas::Clear()
{
    if (!work) return;
    int w, h;
    work->GetSize(w, h);
    // Stopped, the work part is left as it is: nothing more is drawn on it.
    if (!CountGrid(w, h, 1, kClearNsPerPixel)) return;
    work->ClearAll();
}

int FZStampCanvas::End(FZPart& part)
{
    if (!work) return -11;
    if (factor > 1) {
        int w, h;
        work->GetSize(w, h);
        if (!CountGrid(w, h, 1, kReduceNsPerPixel)) return kWorkBoundCode;
        const int r = work->Reduce(factor);
        if (r != 0) return r;
    }
    int w, h;
    work->GetSize(w, h);
    if (!CountGrid(w, h, 1, kCopyNsPerPixel)) return kWorkBoundCode;
    part = *work;
    return 0;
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

void FZStampCanvas::StampDome(float x, float y, float z0, float rx, float ry, float height,
                              float angle, const uchar rgb[3])
{
    if (!work) return;
    const float f = static_cast<float>(factor);
    FShapeDome shape;
    shape.SetRotatedEllipse(f * x, f * y, z0, f * rx, f * ry, height, angle);
    if (!CountStamp(*work, shape, kDomeNsPerPixel)) return;
    work->DrawDome(shape, 0, 255, rgb);
}

void FZStampCanvas::StampCone(float x, float y, float z0, float rx, float ry, float height,
                              const uchar rgb[3])
{
    if (!work) return;
    const float f = static_cast<float>(factor);
    FShapeCone shape;
    shape.SetEllipse(f * x, f * y, z0, f * rx, f * ry, height);
    if (!CountStamp(*work, shape, kConeNsPerPixel)) return;
    work->DrawCone(shape, 0, 255, rgb);
}

void FZStampCanvas::StampTruncatedCone(float x, float y, float z0, float rx, float ry, float height,
                                       float ratio, const uchar rgb[3])
{
    if (!work) return;
    const float f = static_cast<float>(factor);
    FShapeFrustum shape;
    shape.SetEllipse(f * x, f * y, z0, f * rx, f * ry, height, ratio);
    if (!CountStamp(*work, shape, kFrustumNsPerPixel)) return;
    work->DrawTruncatedCone(shape, 0, 255, rgb);
}

void FZStampCanvas::StampRing(float x, float y, float z0, float outer, float inner, float height,
                              const uchar rgb[3])
{
    if (!work) return;
    const float f = static_cast<float>(factor);
    FShapeRing shape;
    shape.Set(f * x, f * y, z0, f * outer, f * inner, height);
    if (!CountStamp(*work, shape, kRingNsPerPixel)) return;
    work->DrawRing(shape, 0, 255, rgb);
}

void FZStampCanvas::StampRoundedDisc(float x, float y, float z0, float radius, float edge,
                                     const uchar rgb[3])
{
    if (!work) return;
    const float f = static_cast<float>(factor);
    FShapeRoundedDisc shape;
    shape.Set(f * x, f * y, z0, f * radius, f * edge * 0.5f);
    if (!CountStamp(*work, shape, kDiscNsPerPixel)) return;
    work->DrawRoundedDisc(shape, 0, 255, rgb);
}

void FZStampCanvas::StampPyramid(float x, float y, float z0, float radius, float height, int sides,
                                 float angle, const uchar rgb[3])
{
    if (!work) return;
    const float f = static_cast<float>(factor);
    FShapePolygonCone shape;
    shape.Set(f * x, f * y, z0, f * radius, height, sides, angle);
    if (!CountStamp(*work, shape, kPyramidNsPerPixel)) return;
    work->DrawPyramid(shape, 0, 255, rgb);
}

void FZStampCanvas::StampStar(float x, float y, float z0, float radius, float height, int points,
                              float angle, const uchar rgb[3])
{
    if (!work) return;
    const float f = static_cast<float>(factor);
    FShapeStarCone shape;
    shape.Set(f * x, f * y, z0, f * radius, height, points, angle);
    if (!CountStamp(*work, shape, kStarNsPerPixel)) return;
    work->DrawStar(shape, 0, 255, rgb);
}

void FZStampCanvas::StampBar(float x, float y, float z0, float radius, float angle,
                             const uchar rgb[3])
{
    if (!work) return;
    const float f = static_cast<float>(factor);
    FShapeBar shape;
    // Orientation 10 takes the angle as given.
    shape.SetCentred(f * x, f * y, z0, f * radius, f * radius, 10, angle);
    if (!CountStamp(*work, shape, kBarNsPerPixel)) return;
    work->DrawBar(shape, 0, 255, rgb);
}
