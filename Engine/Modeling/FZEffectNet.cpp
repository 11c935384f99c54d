#include "FZEffectNet.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>

#include "FMetaballField.h"
#include "FPolyline.h"
#include "FRect.h"
#include "FZStampCanvas.h"
#include "WorkBudget.h"
#include "WorkMemory.h"

namespace {

// What the loops of the effect cost, in nanoseconds of one processor, measured with
// bench/ExtremeRequestBench. A pixel of the grown canvas traced for its contours.
constexpr double kCanvasNsPerPixel = 6.0;
// A pixel of the square a ball's height and colour are sampled from.
constexpr double kSampleNsPerPixel = 20.0;
// A step of a net line or of a contour, besides its ball's sample and stamp.
constexpr double kStepNs = 4.0;

}  // namespace

FZEffectNet::FZEffectNet()
    : pattern(14),
      netOn(1),
      outlineOn(1),
      pitch(20.0f),
      lineWidth(3.3333333f),
      outlineWidth(5.0f),
      height(0.5f)
{
}

FZEffectNet::~FZEffectNet() { canvas.Release(); }

void FZEffectNet::SetPitch(float value) { pitch = value < 1.0f ? 1.0f : value; }

void FZEffectNet::SetLineWidth(float value) { lineWidth = value < 1.0f ? 1.0f : value; }

void FZEffectNet::SetOutlineWidth(float value) { outlineWidth = value < 1.0f ? 1.0f : value; }

void FZEffectNet::SetHeight(float value) { height = value < 0.0f ? 0.0f : value; }

int FZEffectNet::GrownMargin() const
{
    if (!netOn && !outlineOn) return 0;
    const float b = netOn ? lineWidth * 0.5f : 0.0f;
    const float c = outlineOn ? outlineWidth * 0.5f : 0.0f;
    const double grown = std::clamp(static_cast<double>(std::max(b, c) + 1.0f), -1e8, 1e8);
    return static_cast<int>(grown) + 4;
}

void FZEffectNet::GetGrownSize(const FZPart& part, long long& w, long long& h) const
{
    GrownCanvasSize(part, GrownMargin(), w, h);
}

bool FZEffectNet::WeighWork(const FZPart& part) const
{
    return GrownCanvasWithinBound(part, GrownMargin(), kCanvasNsPerPixel);
}

int FZEffectNet::Apply(FZPart& part, int& left, int& right, int& top, int& bottom)
{
    left = right = top = bottom = 0;
    if (!netOn && !outlineOn) return 0;

    const int margin = GrownMargin();
    if (!WeighWork(part)) return kWorkBoundCode;
    if (margin > 0) {
        // The margins tell the caller how the canvas changed: nothing, when it was refused.
        const int r = part.ResizeCanvas(margin, margin, margin, margin);
        if (r != 0) return r;
        left = right = top = bottom = margin;
    }

    target = &part;
    // The pointer serves the drawing calls of this Apply only; it must not outlive the part.
    struct ForgetTarget {
        FZPart*& ref;
        ~ForgetTarget() { ref = nullptr; }
    } forget{target};
    // The part made anew beside it is the largest allocation: refuse before any work when it
    // would not fit.
    {
        int w, h;
        part.GetSize(w, h);
        if (!FitsWorkMemory(FZStampBands::WorkBytes(w, h, 4))) return -2;
    }
    // Samples taken on or just outside the outline must still find a height and a colour (the
    // copy and the spreading count themselves).
    sample = part;
    int r = sample.SpreadOutward();
    if (r != 0) return r;
    canvas.Begin(part, 4);

    if (outlineOn) {
        // The tracing counts its own work.
        r = part.BuildContours();
        if (r != 0) return r;
        const int count = part.GetContourCount();
        std::unique_ptr<FPolyline[]> contours;
        if (count > 0) {
            if (!FitsWorkMemory(static_cast<uint64_t>(count) * sizeof(FPolyline))) return -2;
            contours.reset(new (std::nothrow) FPolyline[static_cast<size_t>(count)]);
            if (!contours) {
                part.FreeContours();
                return -2;
            }
            for (int i = 0; i < count; ++i) part.GetContour(i, contours[i]);
        }
        part.FreeContours();
        r = DrawContours(count, contours.get());
        if (r != 0) return r;
    }
    if (netOn && DrawNet() != 0) return kWorkBoundCode;

    r = canvas.End(part);
    if (r != 0) return r;
    // The crop counts itself.
    int l, rt, t, bt;
    r = part.FitCanvasGetMargins(1, l, rt, t, bt);
    if (r != 0) return r;
    left += l;
    right += rt;
    top += t;
    bottom += bt;
    return 0;
}

int FZEffectNet::DrawContours(int count, FPolyline* contours)
{
    if (!contours) return 0;
    const float radius = outlineWidth * 0.5f;
    const uint64_t sampled = SampleSquarePixels(radius * 0.5f);
    for (int i = 0; i < count; ++i) {
        // A ball a pixel along the contour: its steps counted before the contour is resampled,
        // and each ball's sample before it is taken, as a net line's are (a wide outline's
        // sample square is large, and a contour's samples together took seconds); each ball's
        // stamp counts its own.
        const double length = contours[i].GetLength();
        const uint64_t balls = static_cast<uint64_t>(std::max(0.0, std::min(length, 1e15))) + 2;
        if (!CountWork(balls, kStepNs)) return kWorkBoundCode;
        FPolyline path(contours[i]);
        if (path.GetCount() != contours[i].GetCount()) return -2;
        const int r = path.Resample(1.0f);
        if (r != 0) return r;
        for (int k = 0; k < path.GetCount(); ++k) {
            if (!CountWork(sampled, kSampleNsPerPixel)) return kWorkBoundCode;
            float x, y, z;
            path.GetPoint(k, x, y);
            FRgb colour;
            SampleAt(x, y, radius * 0.5f, colour, z);
            // The rim balls are hemispheres whatever the height setting.
            StampBall(x, y, z, radius, 1.0f, colour);
            if (WorkPastBound()) return kWorkBoundCode;
        }
    }
    return 0;
}

int FZEffectNet::DrawNet()
{
    if (!target) return 0;
    FRect box;
    if (!target->GetImage().GetBoundingRect(box)) return 0;
    const float x0 = static_cast<float>(box.left);
    const float y0 = static_cast<float>(box.top);
    const float x1 = static_cast<float>(box.right + 1);
    const float y1 = static_cast<float>(box.bottom + 1);

    const float p = pitch;
    const float s = static_cast<float>(static_cast<double>(p) * std::sqrt(2.0));
    const float k = static_cast<float>(1.0 / std::sqrt(2.0));
    const float e = static_cast<float>(0.001 * static_cast<double>(k));

    const bool horizontal = pattern == 0 || pattern == 13;
    const bool vertical = pattern == 1 || pattern == 13;
    const bool rising = pattern == 11 || pattern == 14;
    const bool falling = pattern == 12 || pattern == 14;

    if (horizontal)
        for (float y = y0 + p * 0.5f; y <= y1; y += p)
            DrawNetLine(x0 + 0.001f, y, 1.0f, 0.0f, x0, y0, x1, y1);
    if (vertical)
        for (float x = x0 + p * 0.5f; x <= x1; x += p)
            DrawNetLine(x, y0 + 0.001f, 0.0f, 1.0f, x0, y0, x1, y1);
    if (rising) {
        for (float v = y0; v <= y1; v += s) DrawNetLine(x0 + e, v + e, k, k, x0, y0, x1, y1);
        for (float u = x0 + s; u <= x1; u += s) DrawNetLine(u + e, y0 + e, k, k, x0, y0, x1, y1);
    }
    if (falling) {
        for (float v = y1; v >= y0; v -= s) DrawNetLine(x0 + e, v - e, k, -k, x0, y0, x1, y1);
        for (float u = x0 + s; u <= x1; u += s) DrawNetLine(u + e, y1 - e, k, -k, x0, y0, x1, y1);
    }
    // A line ends at its first stamp once the work is stopped, and every later line at once.
    return WorkPastBound() ? kWorkBoundCode : 0;
}

void FZEffectNet::DrawNetLine(float x, float y, float dx, float dy, float x0, float y0, float x1,
                              float y1)
{
    if (!target || x < x0) return;
    int w, h;
    target->GetSize(w, h);
    uchar** rates = target->GetRateRows();
    if (!rates) return;
    const float radius = lineWidth * 0.5f;
    // The steps of the line across the box, counted before it is walked; each ball's sample is
    // counted before it is taken, and its stamp by the canvas.
    {
        const double dxAbs = std::fabs(dx), dyAbs = std::fabs(dy);
        double steps = 2.0 + std::max(x1 - x0, y1 - y0);
        if (dxAbs > 0.0) steps = std::min(steps, (x1 - x0) / dxAbs + 2.0);
        if (dyAbs > 0.0) steps = std::min(steps, (y1 - y0) / dyAbs + 2.0);
        if (!CountWork(static_cast<uint64_t>(std::max(steps, 0.0)), kStepNs)) return;
    }
    const uint64_t sampled = SampleSquarePixels(radius * 0.5f);
    for (;;) {
        if (y < y0 || x > x1 || y > y1) break;
        const int px = static_cast<int>(x), py = static_cast<int>(y);
        // Only well covered pixels carry a dome of their own.
        if (px >= 0 && py >= 0 && px < w && py < h && rates[py][px] >= 128) {
            if (!CountWork(sampled, kSampleNsPerPixel)) return;
            float z;
            FRgb colour;
            SampleAt(x, y, radius * 0.5f, colour, z);
            StampBall(x, y, z, radius, height, colour);
            if (WorkPastBound()) return;
        }
        x += dx;
        y += dy;
        if (x < x0) break;
    }
}

void FZEffectNet::StampBall(float x, float y, float z, float radius, float heightFactor,
                            const FRgb& colour)
{
    const uchar rgb[3] = {colour.r, colour.g, colour.b};
    canvas.StampDome(x, y, z, radius, radius, radius * heightFactor, 0.0f, rgb);
}

void FZEffectNet::SampleAt(float x, float y, float size, FRgb& out, float& z) const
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
