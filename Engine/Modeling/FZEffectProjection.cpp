#include "FZEffectProjection.h"

#include <algorithm>
#include <cmath>

#include "CountedRows.h"
#include "FRect.h"
#include "FZPart.h"
#include "FZRowWork.h"
#include "WorkBudget.h"

namespace {

// Affected rectangles stay within this distance of the canvas origin, so that their area fits an
// int and the caller's size limits refuse them rather than overflow.
constexpr double kRectLimit = 16384.0;

inline int ClampedTrunc(double v)
{
    return static_cast<int>(std::clamp(v, -kRectLimit, kRectLimit));
}

// Stamps beyond this count would take hours and could not come from a canvas-sized offset.
constexpr double kMaxSteps = 1 << 20;

// The stamps an offset takes: five a pixel of its longer side; -1 beyond reach (or for an offset
// that is not a number).
int StepCount(float offsetX, float offsetY)
{
    const double span = std::trunc(std::max(std::fabs(offsetX), std::fabs(offsetY)) + 1.0f);
    if (!(span * 5.0 <= kMaxSteps)) return -1;
    return static_cast<int>(span) * 5;
}

// A pixel of the canvas: the stamp's coverage made whole (its heights' clearing counts itself).
constexpr double kStampNsPerPixel = 1.6;
// A pixel of a step over the whole canvas, on one thread: the heights raised, and the stamp's
// footprint there sampled and laid on the result where it is higher. The rows of a step are shared
// among the render threads.
constexpr double kStepNsPerPixel = 38.0;

// The steps and the stamp on a canvas of w x h, in weighed units: the whole weighed before
// anything is copied.
uint64_t StepsWork(long long w, long long h, int steps)
{
    const long long pixels = std::max(w, 0LL) * std::max(h, 0LL);
    const int threads = std::max(FZRowWork::SharingThreads(pixels), 1);
    const double stepsNs =
        static_cast<double>(pixels) * std::max(steps, 0) * kStepNsPerPixel / threads;
    const double stampNs = static_cast<double>(pixels) * kStampNsPerPixel;
    return static_cast<uint64_t>(std::min(stepsNs + stampNs, 9e18));
}

}  // namespace

FZEffectProjection::FZEffectProjection()
    : dx(0.0f), dy(5.0f), dz(10.0f), endScale(0.7f), smoothPasses(1)
{
}

FZEffectProjection::~FZEffectProjection() {}

void FZEffectProjection::Set(float newDx, float newDy, float newDz, float newEndScale)
{
    dx = newDx;
    dy = newDy;
    dz = newDz;
    endScale = newEndScale > 0.001f ? newEndScale : 0.001f;
}

int FZEffectProjection::GetAffectedRect(FZPart& part, FRect& out)
{
    FRect box;
    if (!part.GetImage().GetBoundingRect(box)) return 0;
    if (!std::isfinite(dx) || !std::isfinite(dy) || !std::isfinite(endScale)) return 0;
    const float cx =
        (static_cast<float>(box.left) + 0.5f + static_cast<float>(box.right) + 0.5f) * 0.5f + dx;
    const float cy =
        (static_cast<float>(box.top) + 0.5f + static_cast<float>(box.bottom) + 0.5f) * 0.5f + dy;
    const float hx = static_cast<float>(box.right - box.left + 1) * 0.5f * endScale;
    const float hy = static_cast<float>(box.bottom - box.top + 1) * 0.5f * endScale;
    const FRect end{ClampedTrunc(cx - hx - 0.5f), ClampedTrunc(cy - hy - 0.5f),
                    ClampedTrunc(cx + hx + 0.5f), ClampedTrunc(cy + hy + 0.5f)};
    box.Union(end);
    out = FRect{ClampedTrunc(box.left), ClampedTrunc(box.top), ClampedTrunc(box.right),
                ClampedTrunc(box.bottom)};
    return 1;
}

int FZEffectProjection::Apply(FZPart& part)
{
    return Extrude(part, dz, dx, dy, endScale, smoothPasses);
}

bool FZEffectProjection::WeighWork(const FZPart& part, long long width, long long height) const
{
    FRect box;
    const int steps = StepCount(dx, dy);
    if (steps < 0 || !std::isfinite(dz) || !std::isfinite(endScale) || !(endScale > 0.0f) ||
        !part.GetRateRows() || !part.GetZRows() || !part.GetImage().GetBoundingRect(box))
        return WorkWithinBound(0, 1.0);
    return WorkWithinBound(StepsWork(width, height, steps), 1.0);
}

int FZEffectProjection::Extrude(FZPart& part, float height, float offsetX, float offsetY,
                                float scale, int passes)
{
    if (!std::isfinite(height) || !std::isfinite(offsetX) || !std::isfinite(offsetY) ||
        !std::isfinite(scale) || !(scale > 0.0f))
        return -4;
    FRect box;
    if (!part.GetRateRows() || !part.GetZRows() || !part.GetImage().GetBoundingRect(box)) return 0;
    const int steps = StepCount(offsetX, offsetY);
    if (steps < 0) return -4;
    const float scaleStep = static_cast<float>(std::pow(scale, 1.0f / static_cast<float>(steps)));
    const float stepZ = height / static_cast<float>(steps);
    const float stepX = offsetX / static_cast<float>(steps);
    const float stepY = offsetY / static_cast<float>(steps);
    const int cx = (box.left + box.right) / 2;
    const int cy = (box.top + box.bottom) / 2;

    // The stamp and the result are built beside the part, which takes the result only when
    // everything, the smoothing included, has succeeded.
    int w, h;
    part.GetSize(w, h);
    const uint64_t bytes = AddBytes(AddBytes(PartCopyBytes(part), PartCopyBytes(part)),
                                    GridBytes(w, h, sizeof(float)));  // the smoothing's copy
    if (!FitsWorkBudget(bytes)) return -2;
    // The steps are counted together with the stamp before anything is copied, so that a
    // pop-up beyond the bound is refused at once; the program is given its turn between two
    // steps, each one a resampling of the whole canvas that cannot be split.
    // The copies (their normal tables zeroed for work) count themselves.
    if (!CountKnownWork(StepsWork(w, h, steps), 1.0)) return kWorkBoundCode;
    FZPart stamp, work;
    int copied = stamp.CopyForWork(part);
    if (copied == 0) copied = work.CopyForWork(part);
    if (copied != 0) return copied;
    stamp.GetImage().ClearZ();
    stamp.GetImage().ThresholdRate(0.5f);

    float s = scaleStep;
    float ox = static_cast<float>(cx), oy = static_cast<float>(cy);
    for (int i = 0; i < steps; ++i) {
        if (!PollWork()) return kWorkBoundCode;
        work.GetImage().AddZWhereCovered(stepZ);
        work.ResampleScaledMax(stamp, ox - static_cast<float>(cx) * s,
                               oy - static_cast<float>(cy) * s, s, 1.0f, 1.0f, 1);
        s *= scaleStep;
        ox += stepX;
        oy += stepY;
    }

    if (passes > 0) {
        float lo, hi;
        if (work.GetImage().GetZRange(lo, hi) == 0) {
            static const float kKernel[9] = {1, 1, 1, 1, 4, 1, 1, 1, 1};
            const int code = work.GetImage().SmoothZWeighted(passes, 0, kKernel, lo - 0.00001f,
                                                             hi - 0.00001f, 0, 0);
            if (code != 0) return code;
        }
    }
    AdoptPartPixels(part, work);
    return 0;
}
