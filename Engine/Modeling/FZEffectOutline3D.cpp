#include "FZEffectOutline3D.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <new>

#include "FPolyline.h"
#include "FZCoverageMeasure.h"
#include "FZRowWork.h"
#include "FZStampCanvas.h"
#include "VectorAngle.h"
#include "WorkBudget.h"
#include "WorkMemory.h"

namespace {

// What the loops of the effect cost, in nanoseconds of one processor, measured with
// bench/ExtremeRequestBench (its grown canvas's passes: FZStampBands::GrownCanvasNs).
// A pixel of the square a dot's height and colour are sampled from.
constexpr double kSampleNsPerPixel = 20.0;
// A step of a contour or of a dash, besides its dot's sample and stamp.
constexpr double kStepNs = 4.0;
// The turns, in degrees, at which a dot is weighed.
constexpr int kDotTurnStep = 5;

// The points of a contour of that length resampled every step pixels, about.
uint64_t PointsAlong(double length, double step)
{
    if (!(step > 0.0)) step = 1.0;
    return static_cast<uint64_t>(std::clamp(length / step, 0.0, 1e15)) + 2;
}

// Truncation toward zero of a margin computed from settings that may be huge.
inline int TruncMargin(double v)
{
    if (std::isnan(v)) return 0;
    return static_cast<int>(std::clamp(v, -1e8, 1e8));
}

// The polylines of a contour list or of a dash split, allocated only when they fit the budget.
std::unique_ptr<FPolyline[]> AllocatePolylines(int n)
{
    if (n <= 0) return nullptr;
    if (!FitsWorkMemory(static_cast<uint64_t>(n) * sizeof(FPolyline))) return nullptr;
    return std::unique_ptr<FPolyline[]>(new (std::nothrow) FPolyline[static_cast<size_t>(n)]);
}

// The most the effect holds at once besides the part, on its canvas grown by margin: the grown
// canvas made beside the part; then the copy the dots are sampled from, held to the end, and
// beside it in turn the spreading's copies of it, the outline's copy of the part with the
// coverage grid it is traced on and the growing's copy of its coverage, and the part made anew
// with its bands (FZStampBands::WorkBytes).
uint64_t PeakWorkBytes(const FZPart& part, int margin)
{
    long long grownWidth, grownHeight;
    GrownCanvasSize(part, margin, grownWidth, grownHeight);
    if (grownWidth > INT_MAX || grownHeight > INT_MAX) return UINT64_MAX;
    const int w = static_cast<int>(grownWidth), h = static_cast<int>(grownHeight);
    const uint64_t canvas = CanvasBytes(w, h);
    const uint64_t spreading = GridBytes(w, h, 1 + sizeof(float) + 3);
    const uint64_t tracing = AddBytes(canvas, GridBytes(w, h, sizeof(float) + 1));
    const uint64_t stamping = FZStampBands::WorkBytes(w, h, 3);
    return AddBytes(AddBytes(canvas, canvas), std::max({spreading, tracing, stamping}));
}

// One dot by kind on surface (the bands, or their weigher).
template <class Surface>
void StampDot(Surface& surface, int kind, float x, float y, float z, float radius,
              float heightFactor, float dotAspect, float rotation, float direction, int points,
              const FRgb& colour)
{
    const uchar rgb[3] = {colour.r, colour.g, colour.b};
    const float r = radius;
    const float h = heightFactor;
    switch (kind) {
        case 2:
            surface.StampDome(x, y, z, r, r * dotAspect, std::max(r, r * dotAspect) * h,
                              rotation + direction, rgb);
            break;
        case 3:
            surface.StampCone(x, y, z, r, r, r * h, rgb);
            break;
        // A cone three times as high cut at a third puts its flat top at r x h.
        case 4:
            surface.StampTruncatedCone(x, y, z, r, r, 3.0f * r * h, 0.33333334f, rgb);
            break;
        case 5:
            surface.StampRing(x, y, z, r, r / 2.0f, r / 4.0f * h, rgb);
            break;
        case 6:
            surface.StampRoundedDisc(x, y, z, r, r * h, rgb);
            break;
        case 13:
            surface.StampPyramid(x, y, z, r, r * h, 4, direction, rgb);
            break;
        case 22:
            surface.StampStar(x, y, z, r, r * h, points, direction, rgb);
            break;
        case 31:
            surface.StampBar(x, y, z, r, direction, rgb);
            break;
        default:
            break;
    }
}

}  // namespace

FZEffectOutline3D::FZEffectOutline3D()
    : lineType(2),
      width(10.0f),
      offset(0.0f),
      thickness(1.0f),
      outerContours(1),
      innerContours(1),
      dotGap(15.0f),
      dashGap(50.0f),
      dashRatio(0.4f),
      dashStraight(0.0f),
      dashDotGap(50.0f),
      dashDotRatio(0.4f),
      dotSize(1.5f),
      dashDotStraight(0.0f),
      dotKind(2),
      aspect(1.0f),
      dotRotation(0.0f),
      points(5)
{
}

FZEffectOutline3D::~FZEffectOutline3D() { canvas.Release(); }

void FZEffectOutline3D::Set(int type, float newWidth, float newOffset, float newThickness,
                            int outer, int inner)
{
    lineType = type;
    width = newWidth < 0.5f ? 0.5f : newWidth;
    offset = newOffset;
    thickness = newThickness < 0.0f ? 0.0f : newThickness;
    outerContours = outer;
    innerContours = inner;
}

void FZEffectOutline3D::SetDotGap(float gap) { dotGap = gap < 1.0f ? 1.0f : gap; }

void FZEffectOutline3D::SetDashed(float gap, float ratio, int straight)
{
    dashGap = gap < 1.0f ? 1.0f : gap;
    dashRatio = ratio < 0.0f ? 0.0f : ratio;
    dashStraight = static_cast<float>(straight);
}

void FZEffectOutline3D::SetDashDot(float gap, float ratio, float newDotSize, int straight)
{
    dashDotGap = gap < 1.0f ? 1.0f : gap;
    dashDotRatio = ratio < 0.0f ? 0.0f : ratio;
    dotSize = newDotSize < 0.1f ? 0.1f : newDotSize;
    dashDotStraight = static_cast<float>(straight);
}

void FZEffectOutline3D::SetDotShape(int kind, int newPoints, float newAspect, float rotation)
{
    dotKind = kind;
    points = newPoints < 3 ? 3 : newPoints;
    aspect = newAspect < 0.05f ? 0.05f : newAspect;
    dotRotation = rotation;
}

int FZEffectOutline3D::GrownMargin() const
{
    return TruncMargin(static_cast<double>(width * std::max(1.0f, dotSize) * 0.5f + offset + 1.0f)) +
           4;
}

void FZEffectOutline3D::GetGrownSize(const FZPart& part, long long& w, long long& h) const
{
    GrownCanvasSize(part, GrownMargin(), w, h);
}

FZEffectOutline3D::Whole FZEffectOutline3D::Weigh(const FZPart& part) const
{
    Whole whole;
    const int margin = GrownMargin();
    long long grownWidth, grownHeight;
    GrownCanvasSize(part, margin, grownWidth, grownHeight);
    // The grown canvas copied, spread, traced and cropped, and made anew from the finer surface.
    constexpr int kFactor = 3;
    int weighed = 1;
    whole.ns = FZStampBands::GrownCanvasNs(grownWidth, grownHeight, kFactor, weighed);
    FZCoverageMeasure measure;
    if (!measure.Measure(part, false)) return whole;
    // The contours' length: the border's, counted along the pixels' sides (never shorter), and
    // moved by the offset, which lengthens each piece's outline and shortens each hole's by
    // 2 pi times the distance as it grows (the other way as it shrinks): the larger taken.
    const double length =
        static_cast<double>(measure.edges) +
        2.0 * 3.14159265358979 * std::fabs(static_cast<double>(offset)) *
            std::fabs(static_cast<double>(measure.pieces));

    // One stamp of each kind at the grown canvas's middle: what it costs kept and drawn.
    const int gw = static_cast<int>(std::min<long long>(grownWidth, INT32_MAX));
    const int gh = static_cast<int>(std::min<long long>(grownHeight, INT32_MAX));
    FZStampWeigher weigher(gw, gh, kFactor);
    const FRgb black{0, 0, 0};
    const float cx = gw * 0.5f, cy = gh * 0.5f;
    auto stampNs = [&](auto&& stamp, float sampled) {
        weigher.Clear();
        stamp();
        return static_cast<double>(SampleSquarePixels(sampled)) * kSampleNsPerPixel +
               weigher.KeepNs() + weigher.DrawNs() / weighed;
    };
    const float radius = width / 2.0f;
    const double dome = stampNs(
        [&] {
            const uchar rgb[3] = {0, 0, 0};
            weigher.StampDome(cx, cy, 0.0f, radius, radius, radius * thickness, 0.0f, rgb);
        },
        width / 4.0f);
    // A dot is turned along the line by the line's direction there, which can be any: its box,
    // and what it costs, is the largest over the turns (every few degrees round the circle; a
    // dot long and thin costs several times more turned across the rows than along them).
    auto dot = [&](float r) {
        double most = 0.0;
        for (int degrees = 0; degrees < 360; degrees += kDotTurnStep) {
            const float turn = static_cast<float>(degrees);
            auto stamp = [&] {
                StampDot(weigher, dotKind, cx, cy, 0.0f, r, thickness, aspect, dotRotation, turn,
                         points, black);
            };
            most = std::max(most, stampNs(stamp, r / 2.0f));
        }
        return most;
    };
    // As the line types lay their stamps: a dome a pixel along a solid line; a dot every gap;
    // the dashes a share of the way each, a dome a pixel and one at either end, split off their
    // pieces in a few walks along it, and between them a dot as large as the dot size makes it.
    const double used = std::clamp(
        static_cast<double>(lineType == 3 ? dashRatio : dashDotRatio), 0.01, 0.99);
    const double gap = std::max(1.0, static_cast<double>(lineType == 3 ? dashGap : dashDotGap));
    switch (lineType) {
        case 1:
            whole.stamps = length;
            whole.ns += length * (kStepNs + dome);
            break;
        case 2: {
            const double dots = length / std::max(1.0f, dotGap);
            whole.stamps = dots;
            whole.ns += length * kStepNs + dots * dot(radius);
            break;
        }
        case 3:
        case 4: {
            const double pieces = length / gap, domes = used * length + 2.0 * pieces;
            whole.stamps = domes;
            whole.ns += 10.0 * length * kStepNs + domes * (kStepNs + dome);
            if (lineType == 4) {
                whole.stamps += pieces;
                whole.ns += pieces * dot(radius * dotSize);
            }
            break;
        }
        default:
            break;
    }
    return whole;
}

uint64_t FZEffectOutline3D::WholeWork(const FZPart& part) const
{
    return static_cast<uint64_t>(std::min(Weigh(part).ns, 9e18));
}

bool FZEffectOutline3D::WeighWork(const FZPart& part) const
{
    return WorkWithinBound(WholeWork(part), 1.0);
}

uint64_t FZEffectOutline3D::BytesOf(const FZPart& part, const Whole& whole) const
{
    return AddBytes(PeakWorkBytes(part, GrownMargin()),
                    static_cast<uint64_t>(std::min(whole.stamps * sizeof(FZStamp), 9e18)));
}

uint64_t FZEffectOutline3D::WorkBytes(const FZPart& part) const { return BytesOf(part, Weigh(part)); }

int FZEffectOutline3D::Apply(FZPart& part, int& left, int& right, int& top, int& bottom)
{
    left = right = top = bottom = 0;
    const int margin = GrownMargin();
    const Whole whole = Weigh(part);
    if (!WorkWithinBound(static_cast<uint64_t>(std::min(whole.ns, 9e18)), 1.0))
        return kWorkBoundCode;
    // Weighed whole before the canvas grows, with the list of the stamps: a request the memory
    // cannot hold is refused with the part as it was.
    if (!FitsWorkMemory(BytesOf(part, whole))) return -2;
    if (margin > 0) {
        // The margins tell the caller how the canvas changed: nothing, when it was refused.
        const int r = part.ResizeCanvas(margin, margin, margin, margin);
        if (r != 0) return r;
        left = right = top = bottom = margin;
    }

    // Samples taken on or just outside the outline must still find a height and a colour (the
    // copy and the spreading count themselves).
    sample = part;
    int r = sample.SpreadOutward();
    if (r != 0) return r;
    canvas.Begin(part, 3);

    int count = 0;
    std::unique_ptr<FPolyline[]> contours;
    {
        FZPart outline(part);
        if (offset != 0.0f) {
            // The growth and shrinking passes count themselves.
            const int k = TruncMargin(2.0 * static_cast<double>(offset));
            if (k > 0)
                r = outline.GetImage().Grow(k);
            else if (k < 0)
                r = outline.GetImage().Shrink(-k);
            else
                r = offset > 0.0f ? outline.GetImage().Grow(1) : outline.GetImage().Shrink(1);
            if (r != 0) return r;
        }
        // The tracing counts its own work.
        r = outline.BuildContours();
        if (r != 0) return r;
        count = outline.GetContourCount();
        if (count > 0) {
            contours = AllocatePolylines(count);
            if (!contours) return -2;
            for (int i = 0; i < count; ++i) outline.GetContour(i, contours[i]);
        }
        outline.FreeContours();
    }

    r = DrawContours(count, contours.get());
    if (r != 0) return r;

    r = canvas.End(part);
    if (r != 0) return r;
    // The crop counts itself.
    int l, rt, t, b;
    r = part.FitCanvasGetMargins(1, l, rt, t, b);
    if (r != 0) return r;
    left += l;
    right += rt;
    top += t;
    bottom += b;
    return 0;
}

int FZEffectOutline3D::DrawContours(int count, FPolyline* contours)
{
    if (!contours) return 0;
    for (int i = 0; i < count; ++i) {
        FPolyline& c = contours[i];
        const int clockwise = c.IsClockwise();
        if ((clockwise == 1 && !outerContours) || (clockwise == 0 && !innerContours)) continue;
        int r = 0;
        switch (lineType) {
            case 1:
                r = StampTube(c, width, thickness, 0);
                break;
            case 2:
                r = DrawDots(c);
                break;
            case 3:
                r = DrawDashes(c);
                break;
            case 4:
                r = DrawDashDots(c);
                break;
            default:
                break;
        }
        if (r != 0) return r;
    }
    return 0;
}

int FZEffectOutline3D::DrawTube(FPolyline& contour)
{
    return StampTube(contour, width, thickness, 0);
}

int FZEffectOutline3D::StampTube(FPolyline& line, float lineWidth, float lineThickness,
                                 int singleColour)
{
    // A dome a pixel along the line: its steps and samples, counted before the line is resampled
    // (each dome's stamp counts its own).
    const uint64_t domes = PointsAlong(line.GetLength(), 1.0);
    if (!CountWork(domes, kStepNs) ||
        !CountWork(domes * SampleSquarePixels(lineWidth / 4.0f), kSampleNsPerPixel))
        return kWorkBoundCode;
    FPolyline path(line);
    if (path.GetCount() != line.GetCount()) return -2;
    int r = path.Resample(1.0f);
    if (r != 0) return r;

    FRgb one{0, 0, 0};
    if (singleColour) {
        float mx, my, unusedZ;
        line.GetPointAtLength(line.GetLength() * 0.5f, &mx, &my);
        SampleAt(mx, my, lineWidth / 4.0f, one, unusedZ);
    }
    const float radius = lineWidth / 2.0f;
    for (int i = 0; i < path.GetCount(); ++i) {
        float x, y, z;
        path.GetPoint(i, x, y);
        FRgb colour;
        SampleAt(x, y, radius / 2.0f, colour, z);
        if (singleColour) colour = one;
        const uchar rgb[3] = {colour.r, colour.g, colour.b};
        canvas.StampDome(x, y, z, radius, radius, radius * lineThickness, 0.0f, rgb);
        if (WorkPastBound()) return kWorkBoundCode;
    }
    return 0;
}

int FZEffectOutline3D::DrawDots(FPolyline& contour)
{
    const uint64_t dots = PointsAlong(contour.GetLength(), dotGap);
    if (!CountWork(PointsAlong(contour.GetLength(), 1.0), kStepNs) ||
        !CountWork(dots * SampleSquarePixels(width / 4.0f), kSampleNsPerPixel))
        return kWorkBoundCode;
    FPolyline path(contour);
    if (path.GetCount() != contour.GetCount()) return -2;
    const int r = path.Resample(dotGap);
    if (r != 0) return r;
    const int m = path.GetCount();
    const float radius = width / 2.0f;
    for (int i = 0; i < m; ++i) {
        float px, py, x, y, nx, ny;
        path.GetPoint(i == 0 ? m - 1 : i - 1, px, py);
        path.GetPoint(i, x, y);
        path.GetPoint(i + 1 < m ? i + 1 : 0, nx, ny);
        const float direction = DotAngle(px, py, x, y, nx, ny);
        FRgb colour;
        float z;
        SampleAt(x, y, radius / 2.0f, colour, z);
        DrawDot(dotKind, x, y, z, radius, thickness, aspect, dotRotation, direction, colour);
        if (WorkPastBound()) return kWorkBoundCode;
    }
    return 0;
}

int FZEffectOutline3D::DrawDashes(FPolyline& contour)
{
    return DrawBroken(contour, dashGap, dashRatio, dashStraight, 0);
}

int FZEffectOutline3D::DrawDashDots(FPolyline& contour)
{
    return DrawBroken(contour, dashDotGap, dashDotRatio, dashDotStraight, 1);
}

int FZEffectOutline3D::DrawBroken(FPolyline& contour, float gap, float ratio, float straight,
                                  int withDots)
{
    const int n = contour.GetPointCountForStep(gap);
    if (n <= 0) return 0;
    // The pieces are split off the contour and each dash from its piece: a few walks along it.
    if (!CountWork(10 * PointsAlong(contour.GetLength(), 1.0), kStepNs)) return kWorkBoundCode;
    std::unique_ptr<FPolyline[]> pieces = AllocatePolylines(n);
    if (!pieces) return -2;
    int r = contour.SplitEqual(n, pieces.get());
    if (r != 0) return r;
    // Dashes never vanish or swallow their gaps completely.
    const float used = std::clamp(ratio, 0.01f, 0.99f);
    for (int i = 0; i < n; ++i) {
        FPolyline dash, rest;
        r = pieces[i].SplitAtLength(used * pieces[i].GetLength(), dash, rest);
        if (r != 0) return r;
        if (straight != 0.0f)
            while (dash.GetCount() > 2) dash.RemovePoint(dash.GetCount() - 2);
        if (dash.GetCount() > 0) {
            r = StampTube(dash, width, thickness, 1);
            if (r != 0) return r;
        }
        if (!withDots || rest.GetCount() == 0) continue;
        float fx, fy, lx, ly, mx, my;
        rest.GetPoint(0, fx, fy);
        rest.GetPoint(rest.GetCount() - 1, lx, ly);
        rest.GetPointAtLength(rest.GetLength() * 0.5f, &mx, &my);
        const float direction = DotAngle(fx, fy, mx, my, lx, ly);
        const float radius = width / 2.0f * dotSize;
        if (!CountWork(SampleSquarePixels(radius / 2.0f), kSampleNsPerPixel)) return kWorkBoundCode;
        FRgb colour;
        float z;
        SampleAt(mx, my, radius / 2.0f, colour, z);
        DrawDot(dotKind, mx, my, z, radius, thickness, aspect, dotRotation, direction, colour);
        if (WorkPastBound()) return kWorkBoundCode;
    }
    return 0;
}

void FZEffectOutline3D::DrawDot(int kind, float x, float y, float z, float radius,
                                float heightFactor, float dotAspect, float rotation,
                                float direction, const FRgb& colour)
{
    StampDot(canvas, kind, x, y, z, radius, heightFactor, dotAspect, rotation, direction, points,
             colour);
}

void FZEffectOutline3D::DrawUprightDot(int kind, float x, float y, float z, float radius,
                                       float heightFactor, const FRgb& colour)
{
    DrawDot(kind, x, y, z, radius, heightFactor, 1.0f, 0.0f, 0.0f, colour);
}

void FZEffectOutline3D::SampleAt(float x, float y, float size, FRgb& out, float& z) const
{
    uchar rate;
    uchar rgb[3];
    float cx, cy;
    sample.SampleSquare(x, y, std::max(1.0f, size), rate, z, rgb, cx, cy);
    if (rate != 0) {
        out = FRgb{rgb[0], rgb[1], rgb[2]};
    } else {
        out = FRgb{0, 0, 0};
        z = 0.0f;
    }
}

float FZEffectOutline3D::DotAngle(float x0, float y0, float x1, float y1, float x2, float y2)
{
    float degrees = 0.0f;
    if (GetVectorAngle(x2 - x0, y2 - y0, &degrees) == 0) return degrees + 90.0f;
    if (GetVectorAngle(x1 - x0, y1 - y0, &degrees) == 0) return degrees;
    return 90.0f;
}
