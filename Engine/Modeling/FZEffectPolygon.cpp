#include "FZEffectPolygon.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <utility>

#include "FRandom.h"
#include "FRect.h"
#include "FStopwatch.h"
#include "FZLineBands.h"
#include "FZPart.h"
#include "WorkBudget.h"

namespace {
// What the loops of the effect cost, in nanoseconds of one processor, measured with
// bench/ExtremeRequestBench: a pixel of the part's canvas (kept aside, thresholded, cropped,
// grown and coloured, then cropped and grown again), a pixel of the enlarged work part (made in
// memory touched for the first time, and read back by the reduction), a pixel of a facet's box
// on it, and a facet besides its pixels.
constexpr double kCanvasNsPerPixel = 8.0;
constexpr double kWorkNsPerPixel = 14.0;
constexpr double kFacetNsPerPixel = 4.4;
constexpr double kFacetNs = 900.0;
}  // namespace

namespace {

unsigned int PackRgb(const uchar rgb[3])
{
    return static_cast<unsigned int>(rgb[0]) | (static_cast<unsigned int>(rgb[1]) << 8) |
           (static_cast<unsigned int>(rgb[2]) << 16);
}

// Bytes a part of w x h pixels holds at most: coverage, height, colour, normal and the derived
// rasters; counted generously so that the check errs towards refusing.
constexpr uint64_t kPartBytesPerPixel = 32;

// What the effect changes of a part, set aside at the start: the part goes on with copies of its
// image and colours, and a failure puts the originals back (its shading with them).
class KeptPixels {
public:
    // 0, or -2 when the copies cannot be had (the part is as it was).
    int Keep(FZPart& part)
    {
        if (kept.Copy(part) != 0) return -2;
        target = &part;
        Trade();
        colorBind = part.GetColorBind();
        part.GetContentRect(content);
        return 0;
    }
    // Puts the part back as it was when kept.
    void Restore()
    {
        if (!target) return;
        Trade();
        target->SetColorBind(colorBind);
        target->SetContentRect(content);
        target = nullptr;
    }

private:
    void Trade()
    {
        target->image.Swap(kept.image);
        std::swap(target->colorRows, kept.colorRows);
        std::swap(target->colorData, kept.colorData);
        std::swap(target->shadedImage, kept.shadedImage);
        std::swap(target->highlightRows, kept.highlightRows);
        std::swap(target->highlightData, kept.highlightData);
    }

    FZPart kept;
    FZPart* target = nullptr;
    int colorBind = 0;
    FRect content{0, 0, -1, -1};
};

}  // namespace

FZEffectPolygon::FZEffectPolygon() = default;
FZEffectPolygon::~FZEffectPolygon() = default;

void FZEffectPolygon::SetRefinePasses(int value)
{
    refinePasses = value < 0 ? 0 : (value > 10 ? 10 : value);
}

void FZEffectPolygon::SetEdgeLine(float width, const uchar rgb[3])
{
    edgeWidth = width;
    for (int c = 0; c < 3; ++c) edgeColor[c] = rgb[c];
}

void FZEffectPolygon::GetStageTimes(float& create, float& transform, float& paint) const
{
    create = createSeconds;
    transform = transformSeconds;
    paint = paintSeconds;
}

int FZEffectPolygon::Apply(FZPart& part, int& left, int& right, int& top, int& bottom)
{
    left = right = top = bottom = 0;
    // A pitch of 0 or less would lay grid rows forever: refuse before anything changes.
    if (gridSize < 1) return -4;
    FRandom random;
    int left0, top0, w0, h0;
    part.GetPos(left0, top0);
    part.GetSize(w0, h0);
    // The outputs follow the canvas changes.
    auto report = [&]() {
        int left1, top1, w1, h1;
        part.GetPos(left1, top1);
        part.GetSize(w1, h1);
        left = left0 - left1;
        right = (left1 + w1) - (left0 + w0);
        top = top0 - top1;
        bottom = (top1 + h1) - (top0 + h0);
    };

    {
        const int64_t grown =
            (int64_t(w0) + 2 * int64_t(gridSize)) * (int64_t(h0) + 2 * int64_t(gridSize));
        if (!CountWork(static_cast<uint64_t>(grown), kCanvasNsPerPixel)) return kWorkBoundCode;
    }
    KeptPixels before;
    if (before.Keep(part) != 0) return -2;
    const int rc = Rebuild(part, report);
    if (rc != 0) {
        before.Restore();
        left = right = top = bottom = 0;
    }
    return rc;
}

int FZEffectPolygon::Rebuild(FZPart& part, const std::function<void()>& report)
{
    FStopwatch watch;
    part.GetImage().ThresholdRate(0.5f);
    int rc = part.FitCanvas(0);
    report();
    if (rc != 0) return rc;
    rc = part.ResizeCanvas(gridSize, gridSize, gridSize, gridSize);
    report();
    if (rc != 0) return rc;
    if (part.GetColorBind() == 0) part.FillColorFromAttribute();
    part.SetColorBind(1);

    watch.Start();
    // The grid alone keeps only the coverage that its corners reach: the strokes of a text
    // thinner than the pitch fell between them and the letters were lost but for a few
    // fragments. Where the mesh would keep less than nearly all of the part, the outline is
    // subdivided further, as the refining passes do.
    int passes = 0;
    rc = mesh.BuildKeepingCoverage(part, gridSize, refinePasses, kKeptShare, passes);
    if (rc != 0) return rc;
    createSeconds = watch.GetSeconds();

    watch.Start();
    if (deform != 0) {
        rc = mesh.Relax(part, relaxIterations);
        if (rc != 0) return rc;
    }
    transformSeconds = watch.GetSeconds();

    watch.Start();
    rc = Render(part);
    paintSeconds = watch.GetSeconds();
    if (rc != 0) return rc;

    rc = part.FitCanvas(0);
    report();
    if (rc != 0) return rc;
    rc = part.ResizeCanvas(2, 2, 2, 2);
    report();
    return rc;
}

int FZEffectPolygon::Render(FZPart& part)
{
    const int s = superSample;
    mesh.MarkDrawable(part);
    int x0, y0, w, h;
    part.GetPos(x0, y0);
    part.GetSize(w, h);
    const uint64_t pixels = static_cast<uint64_t>(w) * s * static_cast<uint64_t>(h) * s;
    // The lines' rasters are taken only when the edges are drawn.
    const uint64_t lineBytes = edgeMode == 1 ? FZLineBands::WorkBytes(pixels) : 0;
    if (pixels * kPartBytesPerPixel + lineBytes > FZPolygonMesh::GetMemoryBudget()) return -2;
    // The enlarged canvas is made and the reduction reads it once.
    if (!CountWork(pixels, kWorkNsPerPixel)) return kWorkBoundCode;
    FZPart work;
    int rc = work.Create(x0, y0, w * s, h * s, part.GetImage().GetBaseZ());
    if (rc != 0) return rc;

    // Each facet is counted before it is drawn: its box on the enlarged canvas.
    for (int i = 0; i < mesh.GetTriangleCount(); ++i) {
        FZMeshTriangle t;
        mesh.GetTriangle(t, i);
        if (!t.alive) continue;
        uchar rgb[3];
        FPoint3D v[3];
        mesh.GetTrianglePoints(i, rgb, v[0], v[1], v[2]);
        for (FPoint3D& p : v) p.Set(p.x * s, p.y * s, p.z * s);
        const double left = std::min({v[0].x, v[1].x, v[2].x});
        const double right = std::max({v[0].x, v[1].x, v[2].x});
        const double top = std::min({v[0].y, v[1].y, v[2].y});
        const double bottom = std::max({v[0].y, v[1].y, v[2].y});
        if (!CountWork(1, kFacetNs) ||
            !CountWork(BoxPixels(w * s, h * s, left, top, right, bottom), kFacetNsPerPixel))
            return kWorkBoundCode;
        work.DrawTriangle(v, PackRgb(rgb));
    }

    if (edgeMode == 1) {
        // Each edge is a row of soft discs 0.2 pixel apart, twice as wide along the outline;
        // the bands are painted once each, with the bytes the discs one by one would leave.
        FZLineBands bands;
        for (int i = 0; i < mesh.GetEdgeCount(); ++i) {
            FZMeshEdge e;
            mesh.GetEdge(e, i);
            float ex[2], ey[2], ez[2];
            mesh.GetEdgeEnds(i, ex, ey, ez);
            const float ax = ex[0] * s, ay = ey[0] * s;
            const float dx = ex[1] * s - ax, dy = ey[1] * s - ay;
            const float length = std::sqrt(dx * dx + dy * dy);
            float radius = edgeWidth * 0.5f * s;
            if (e.useCount == 1) radius *= 2;
            rc = bands.Add(ax, ay, dx, dy, length, radius);
            if (rc != 0) return rc;
        }
        rc = bands.Paint(work, PackRgb(edgeColor));
        if (rc != 0) return rc;
    }

    part.ClearAll();
    const float inv = 1.0f / s;
    return part.ResampleScaled(work, 0.0f, 0.0f, inv, inv, 1.0f);
}
