#include "FZEffectAffin.h"

#include <algorithm>
#include <cstdint>

#include "FMatrix2D.h"
#include "FRect.h"
#include "FZPart.h"
#include "FZRowWork.h"
#include "WorkBudget.h"

namespace {

constexpr int kRectLimit = 16384;

inline float AtLeastTenth(float v) { return v >= 0.1f ? v : 0.1f; }

// Every pixel of the canvas takes subSamples x subSamples samples, each the area of a pixel of the
// part about a point, on one thread; the rows are shared among the render threads.
constexpr double kSampleNs = 55.0;

// The resampling's whole on a canvas of w x h, in weighed units.
uint64_t ResampleWork(long long w, long long h, int subSamples)
{
    const uint64_t n = static_cast<uint64_t>(std::clamp(subSamples, 1, 10));
    const long long pixels = std::max(w, 0LL) * std::max(h, 0LL);
    const int threads = std::max(FZRowWork::SharingThreads(pixels), 1);
    const double ns = static_cast<double>(pixels) * static_cast<double>(n * n) * kSampleNs / threads;
    return static_cast<uint64_t>(std::min(ns, 9e18));
}

}  // namespace

FZEffectAffin::FZEffectAffin()
    : angle(0.0f), scaleX(1.0f), scaleY(1.0f), scaleZ(1.0f), subSamples(4)
{
}

void FZEffectAffin::SetScale(float x, float y, float z)
{
    scaleX = AtLeastTenth(x);
    scaleY = AtLeastTenth(y);
    scaleZ = AtLeastTenth(z);
}

int FZEffectAffin::GetAffectedRect(FZPart& part, FRect& out)
{
    FMatrix2D m;
    if (!part.BuildCentredTransform(angle, scaleX, scaleY, m)) return 0;
    FRect r;
    if (!part.GetTransformedBounds(m, r)) return 0;
    // Like every affected rectangle, kept where its area fits an int.
    out = FRect{std::clamp(r.left, -kRectLimit, kRectLimit),
                std::clamp(r.top, -kRectLimit, kRectLimit),
                std::clamp(r.right, -kRectLimit, kRectLimit),
                std::clamp(r.bottom, -kRectLimit, kRectLimit)};
    return 1;
}

int FZEffectAffin::Apply(FZPart& part)
{
    FMatrix2D m;
    if (!part.GetRateRows() || !part.BuildCentredTransform(angle, scaleX, scaleY, m)) return -11;
    // The resampling builds its result on a second canvas beside the part.
    if (!FitsWorkBudget(PartCopyBytes(part))) return -2;
    // The resampling is counted whole before it runs, so that one past the bound is refused at
    // once; it gives the program its turn between its rows.
    int w = 0, h = 0;
    part.GetSize(w, h);
    if (!CountKnownWork(ResampleWork(w, h, subSamples), 1.0)) return kWorkBoundCode;
    return part.ResampleByMatrix(m, scaleZ, subSamples);
}

bool FZEffectAffin::WeighWork(const FZPart&, long long width, long long height) const
{
    return WorkWithinBound(ResampleWork(width, height, subSamples), 1.0);
}
