#include "FZEffectMotionBlur.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "CountedRows.h"
#include "FMatrix2D.h"
#include "FMetaballField.h"
#include "FRect.h"
#include "FZPart.h"
#include "FZRowWork.h"
#include "FZStraightSmear.h"
#include "LayPixel.h"
#include "RenderRows.h"
#include "WorkBudget.h"
#include "WorkMemory.h"

namespace {

constexpr double kEnginePi = 3.141759;

// The number of copies for a ratio x >= 0: its whole part, plus one for a fraction of at least
// 0.01. -1 when x is not a number or the count does not fit an int.
int64_t CopyCount(float x)
{
    if (!(x >= 0.0f) || !(x < 2147483000.0f)) return -1;
    int64_t n = static_cast<int64_t>(x);
    if (x - static_cast<float>(n) >= 0.01f) ++n;
    return n;
}

// Truncation toward zero for rectangle edges; values beyond any canvas (or not numbers) are held
// at a size that a canvas resize refuses instead of overflowing.
int TruncEdge(float v)
{
    const float limit = 1073741824.0f;
    if (!(v == v)) return 0;
    if (v >= limit) return 1073741824;
    if (v <= -limit) return -1073741824;
    return static_cast<int>(v);
}

// The part holds a copy and two resampling canvases at once besides itself.
bool FitsTurnBudget(const FZPart& part)
{
    int w, h;
    part.GetSize(w, h);
    const uint64_t pixels =
        static_cast<uint64_t>(w < 0 ? 0 : w) * static_cast<uint64_t>(h < 0 ? 0 : h);
    const uint64_t perPart = pixels * (1u + sizeof(float) + 3u);
    return FitsWorkMemory(perPart * 3u);
}

// A deep copy (it counts itself) that also gets colour rows when the source has none, since
// resampling writes colours: 0, -2 or kWorkBoundCode.
int CopyPartWithColors(const FZPart& source, FZPart& copy)
{
    const int copied = copy.Copy(source);
    if (copied != 0) return copied;
    return copy.GetColorRows() ? 0 : copy.AllocateColorRows();
}

// What a pixel of a part's coverage, height and colour costs copied between two tables in use.
constexpr double kPutBackNsPerPixel = (1.0 + sizeof(float) + 3.0) * kCopyNsPerByte;

// dst's pixels (coverage, heights, colours) become src's; both have the same canvas. Allocates
// nothing, so it also puts a part back after a failure: whole, a counted band of rows at a time,
// counted until the count answers false (after a stop too, like every other put-back).
void CopyPixels(const FZPart& src, FZPart& dst)
{
    int w, h;
    src.GetSize(w, h);
    uchar** srcRates = src.GetRateRows();
    float** srcZ = src.GetZRows();
    uchar** srcColours = src.GetColorRows();
    uchar** dstRates = dst.GetRateRows();
    float** dstZ = dst.GetZRows();
    uchar** dstColours = dst.GetColorRows();
    ForCountedRows(
        0, h - 1, w, kPutBackNsPerPixel,
        [&](int y0, int y1) {
            for (int y = y0; y <= y1; ++y) {
                std::memcpy(dstRates[y], srcRates[y], static_cast<size_t>(w));
                std::memcpy(dstZ[y], srcZ[y], sizeof(float) * static_cast<size_t>(w));
                if (srcColours && dstColours)
                    std::memcpy(dstColours[y], srcColours[y], static_cast<size_t>(w) * 3u);
            }
        },
        true);
}

// A pixel of the canvas copied and scaled for a turned copy, and laid over the stack; a sample of
// the turn (2 x 2 a pixel), on one thread, the rows of which the render threads share.
constexpr double kScaledCopyNsPerPixel = 1.5;
constexpr double kLayNsPerPixel = 4.0;
constexpr double kTurnSampleNs = 22.0;

// The copies a turn of angle stacks at stepAngle apart: at least one (an angle of 0 over a step of
// 0 is still one unturned copy); -1 for settings that ask for more than can be counted.
int64_t TurnCount(float angle, float stepAngle)
{
    int64_t count = CopyCount(std::fabs(angle / stepAngle));
    if (angle == 0.0f) count = 1;
    if (count < 0) return -1;
    return count < 1 ? 1 : count;
}

// The whole of a turned stack of count copies on a canvas of w x h, in weighed units: every copy
// scaled, sampled and laid over the whole canvas. The copies of the part and the smoothing count
// themselves besides.
uint64_t TurnWork(long long w, long long h, int64_t count)
{
    const long long pixels = std::max(w, 0LL) * std::max(h, 0LL);
    const int turnThreads = FZRowWork::SharingThreads(pixels);
    const double perCopy =
        static_cast<double>(pixels) *
        (kScaledCopyNsPerPixel + (kLayNsPerPixel + 4.0 * kTurnSampleNs) / turnThreads);
    return static_cast<uint64_t>(std::min(perCopy * static_cast<double>(count), 9e18));
}

// The coverage scaled as the image scales it: trunc(rate x factor) held to 0..255.
inline uchar ScaledRate(uchar rate, float factor)
{
    const float v = static_cast<float>(rate) * factor;
    if (!(v > 0.0f)) return 0;
    if (v >= 255.0f) return 255;
    return static_cast<uchar>(static_cast<int>(v));
}

// Setter clamps; a value that is not a number takes the lower bound.
float AtLeastZero(float v) { return v >= 0.0f ? v : 0.0f; }
float UnitRange(float v) { return v >= 0.0f ? (v <= 1.0f ? v : 1.0f) : 0.0f; }

void BoxCentre(const FRect& b, float& cx, float& cy)
{
    cx = static_cast<float>(b.left + b.right + 1) * 0.5f;
    cy = static_cast<float>(b.top + b.bottom + 1) * 0.5f;
}

}  // namespace

FZEffectMotionBlur::FZEffectMotionBlur()
    : type(0),
      length(1.0f),
      direction(315.0f),
      angle(30.0f),
      endHeight(1.0f),
      fade(0.0f),
      step(1.0f),
      smoothing(0)
{
}

FZEffectMotionBlur::~FZEffectMotionBlur() = default;

void FZEffectMotionBlur::SetDirectional(float newLength, float newDirection, float newEndHeight,
                                        float newFade)
{
    type = 0;
    length = AtLeastZero(newLength);
    direction = newDirection;
    endHeight = AtLeastZero(newEndHeight);
    fade = UnitRange(newFade);
}

void FZEffectMotionBlur::SetRotational(float newAngle, float newEndHeight, float newFade)
{
    type = 1;
    angle = newAngle;
    endHeight = AtLeastZero(newEndHeight);
    fade = UnitRange(newFade);
}

void FZEffectMotionBlur::SetStep(float pixels) { step = pixels >= 0.5f ? pixels : 0.5f; }

void FZEffectMotionBlur::SetSmoothing(int passes) { smoothing = passes >= 0 ? passes : 0; }

int FZEffectMotionBlur::GetOffset(const FZPart& part, float& dx, float& dy)
{
    FRect b;
    if (!part.GetImage().GetBoundingRect(b)) return 0;
    float cx, cy;
    BoxCentre(b, cx, cy);
    const double theta = static_cast<double>(direction) * kEnginePi / 180.0;
    const float u = static_cast<float>(std::cos(theta));
    const float v = static_cast<float>(std::sin(theta));
    // The four lines of the box's outline, each through a corner along an edge.
    const float px[4] = {static_cast<float>(b.left), static_cast<float>(b.right + 1),
                         static_cast<float>(b.right + 1), static_cast<float>(b.left)};
    const float py[4] = {static_cast<float>(b.top), static_cast<float>(b.top),
                         static_cast<float>(b.bottom + 1), static_cast<float>(b.bottom + 1)};
    const float ex[4] = {1.0f, 0.0f, -1.0f, 0.0f};
    const float ey[4] = {0.0f, 1.0f, 0.0f, -1.0f};
    float reach = 1e10f;
    for (int i = 0; i < 4; ++i) {
        const float denominator = ey[i] * u - ex[i] * v;
        if (std::fabs(denominator) < 1e-6f) continue;
        const float w = (ey[i] * (px[i] - cx) - ex[i] * (py[i] - cy)) / denominator;
        if (!(w > 0.0f)) continue;
        if (w < reach) reach = w;
    }
    dx = reach * length * u;
    dy = reach * length * v;
    return 1;
}

float FZEffectMotionBlur::GetStepAngle(const FZPart& part) const
{
    FRect b;
    if (!part.GetImage().GetBoundingRect(b)) return 0.0f;
    const float hx = static_cast<float>(b.right - b.left) / 2.0f;
    const float hy = static_cast<float>(b.bottom - b.top) / 2.0f;
    const float r = std::sqrt(hx * hx + hy * hy);
    return static_cast<float>(step / (r > 1.0f ? r : 1.0f) * 180.0f / kEnginePi);
}

bool FZEffectMotionBlur::WeighWork(const FZPart& part, long long width, long long height) const
{
    if (type != 1) return WorkWithinBound(0, 1.0);
    FRect b;
    if (!part.GetImage().GetBoundingRect(b)) return WorkWithinBound(0, 1.0);
    const int64_t count = TurnCount(angle, GetStepAngle(part));
    return WorkWithinBound(count < 0 ? 0 : TurnWork(width, height, count), 1.0);
}

int FZEffectMotionBlur::Apply(FZPart& part)
{
    FRect b;
    if (!part.GetImage().GetBoundingRect(b)) return -11;
    if (type == 0) {
        float dx, dy;
        if (!GetOffset(part, dx, dy)) return -11;
        return Directional(part, dx, dy, endHeight, fade, step, smoothing);
    }
    if (type == 1) return Rotational(part, angle, endHeight, fade, GetStepAngle(part), smoothing);
    return -4;
}

int FZEffectMotionBlur::Directional(FZPart& part, float dx, float dy, float endHeightValue,
                                    float fadeValue, float stepValue, int smoothingPasses)
{
    const float d =
        static_cast<float>(std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy));
    const int64_t count = CopyCount(d / stepValue);
    if (count < 0) return -4;
    if (count == 0) return 0;
    FRect b;
    if (!part.GetImage().GetBoundingRect(b)) return -11;
    FZStraightSmear stack(part, b);
    int r = stack.Place(count, dx, dy, endHeightValue, fadeValue);
    if (r != 0) return r;
    r = stack.Lay();
    if (r != 0) return r;
    if (smoothingPasses > 0) {
        // The passes count their own work.
        r = stack.SmoothHeights(smoothingPasses);
        if (r != 0) return r;
    }
    return stack.PutOnPart();
}

int FZEffectMotionBlur::Rotational(FZPart& part, float angleValue, float endHeightValue,
                                   float fadeValue, float stepAngle, int smoothingPasses)
{
    const int64_t count = TurnCount(angleValue, stepAngle);
    if (count < 0) return -4;
    FRect b;
    if (!part.GetImage().GetBoundingRect(b)) return -11;
    if (!FitsTurnBudget(part)) return -2;
    int w, h;
    part.GetSize(w, h);
    // The whole is known before anything is copied: past the bound it is refused at once, with
    // nothing counted (the same weighing as WeighWork's).
    if (!WorkWithinBound(TurnWork(w, h, count), 1.0)) return kWorkBoundCode;

    // The copies of the part and the stack's clearing, like the canvas each turn is made on,
    // count themselves; the copying and the laying go in bands, each counted before it runs.
    FZPart original;
    int code = CopyPartWithColors(part, original);
    if (code != 0) return code;
    FZPart copy;
    code = CopyPartWithColors(part, copy);
    if (code != 0) return code;
    part.ClearAll();
    const int turnThreads = FZRowWork::SharingThreads(static_cast<long long>(w) * h);
    auto layOver = [&](const FZPart& over) {
        uchar** rates = part.GetRateRows();
        float** heights = part.GetZRows();
        uchar** colours = part.GetColorRows();
        uchar** inRates = over.GetRateRows();
        float** inHeights = over.GetZRows();
        uchar** inColours = over.GetColorRows();
        const int64_t rows = CountedBandRows(w, kLayNsPerPixel / turnThreads);
        for (int y0 = 0; y0 < h; y0 += static_cast<int>(rows)) {
            const int y1 = static_cast<int>(std::min<int64_t>(h - 1, y0 + rows - 1));
            if (!CountSharedWork(static_cast<uint64_t>(y1 - y0 + 1) * w, kLayNsPerPixel,
                                 turnThreads))
                return false;
            ForEachRow(y0, y1, w, [&](int y) {
                for (int x = 0; x < w; ++x) {
                    const uchar in = inRates[y][x];
                    if (in == 0) continue;
                    laying::LayPixel(rates[y][x], heights[y][x],
                                     colours && inColours ? colours[y] + 3 * x : nullptr, 1, in,
                                     inHeights[y][x], inColours ? inColours[y] + 3 * x : nullptr,
                                     1);
                }
            });
        }
        return true;
    };
    const float n = static_cast<float>(count);
    for (int64_t k = 0; k < count; ++k) {
        const float f = static_cast<float>(k);
        const float turn = (n - f) * angleValue / n;
        // The part copied with its coverage and heights scaled, as a copy scaled whole.
        const float rateFactor = (f * (1.0f - fadeValue) + n * fadeValue) / n;
        const float zFactor = (f * (1.0f - endHeightValue) + n * endHeightValue) / n;
        if (!ForCountedRows(0, h - 1, w, kScaledCopyNsPerPixel, [&](int y0, int y1) {
                for (int y = y0; y <= y1; ++y) {
                    const uchar* rateIn = original.GetRateRows()[y];
                    const float* zIn = original.GetZRows()[y];
                    uchar* rateOut = copy.GetRateRows()[y];
                    float* zOut = copy.GetZRows()[y];
                    for (int x = 0; x < w; ++x) {
                        rateOut[x] = rateIn[x] ? ScaledRate(rateIn[x], rateFactor) : 0;
                        zOut[x] = rateIn[x] ? zIn[x] * zFactor : zIn[x];
                    }
                    std::memcpy(copy.GetColorRows()[y], original.GetColorRows()[y], 3u * w);
                }
            })) {
            CopyPixels(original, part);
            return kWorkBoundCode;
        }
        if (!CountSharedWork(GridBytes(w, h, 4), kTurnSampleNs, turnThreads)) {
            CopyPixels(original, part);
            return kWorkBoundCode;
        }
        if (turn != 0.0f) {
            FMatrix2D m;
            copy.BuildCentredTransform(turn, 1.0f, 1.0f, m);
            const int r = copy.ResampleByMatrix(m, 1.0f, 2);
            if (r != 0) {
                CopyPixels(original, part);
                return r;
            }
        }
        if (!layOver(copy)) {
            CopyPixels(original, part);
            return kWorkBoundCode;
        }
    }
    if (smoothingPasses > 0) {
        // The passes count their own work.
        const int r = part.GetImage().SmoothZ(smoothingPasses);
        if (r != 0) {
            CopyPixels(original, part);
            return r;
        }
    }
    if (!layOver(original)) {
        CopyPixels(original, part);
        return kWorkBoundCode;
    }
    return 0;
}

int FZEffectMotionBlur::GetAffectedRect(FZPart& part, FRect& out)
{
    FRect b;
    if (!part.GetImage().GetBoundingRect(b)) return 0;
    float cx, cy;
    BoxCentre(b, cx, cy);
    FRect e = b;
    if (type == 0) {
        float dx = 0.0f, dy = 0.0f;
        GetOffset(part, dx, dy);
        const float hw = static_cast<float>(b.right - b.left + 1) * 0.5f;
        const float hh = static_cast<float>(b.bottom - b.top + 1) * 0.5f;
        e.left = TruncEdge(dx + cx - hw - 0.5f);
        e.top = TruncEdge(dy + cy - hh - 0.5f);
        e.right = TruncEdge(dx + cx + hw + 0.5f);
        e.bottom = TruncEdge(dy + cy + hh + 0.5f);
    } else if (type == 1) {
        int64_t count = TurnCount(angle, GetStepAngle(part));
        if (count < 1) count = 1;
        const float xs[4] = {static_cast<float>(b.left), static_cast<float>(b.right + 1),
                             static_cast<float>(b.right + 1), static_cast<float>(b.left)};
        const float ys[4] = {static_cast<float>(b.top), static_cast<float>(b.top),
                             static_cast<float>(b.bottom + 1), static_cast<float>(b.bottom + 1)};
        float minX = 1e10f, minY = 1e10f, maxX = -1e10f, maxY = -1e10f;
        // The corners of every copy, while they are few enough to be turned one by one at once;
        // beyond that, the arcs the corners sweep (the whole circle for a turn of a full circle
        // or more), traced at as many points from the start and grown by the most an arc bulges
        // past the chord between two of them, so that the rectangle holds every copy and takes
        // a moment however fine the step.
        constexpr int64_t kMostCopiesTurned = 1024;
        const bool traced = count > kMostCopiesTurned;
        const float swept = traced && std::fabs(angle) >= 360.0f ? 360.0f : angle;
        const int64_t first = traced ? 0 : 1;
        const int64_t last = traced ? kMostCopiesTurned : count;
        const float n = static_cast<float>(last);
        float reach = 0.0f;
        for (int c = 0; c < 4; ++c) reach = std::max(reach, std::hypot(xs[c] - cx, ys[c] - cy));
        for (int c = 0; c < 4; ++c) {
            for (int64_t i = first; i <= last; ++i) {
                FMatrix2D m;
                m.Translate(-cx, -cy);
                m.Rotate(static_cast<float>(i) * swept / n);
                m.Translate(cx, cy);
                float tx, ty;
                m.Transform(xs[c], ys[c], &tx, &ty);
                if (tx < minX) minX = tx;
                if (tx > maxX) maxX = tx;
                if (ty < minY) minY = ty;
                if (ty > maxY) maxY = ty;
            }
        }
        if (traced && minX <= maxX && minY <= maxY) {
            const double between =
                std::fabs(static_cast<double>(swept)) / static_cast<double>(n) * kEnginePi / 180.0;
            const float bulge =
                static_cast<float>(static_cast<double>(reach) * between * between / 8.0) + 1.0f;
            minX -= bulge;
            minY -= bulge;
            maxX += bulge;
            maxY += bulge;
        }
        // An angle that is not a number turns no corner anywhere: the box alone.
        if (minX <= maxX && minY <= maxY) {
            e.left = TruncEdge(minX - 0.5f);
            e.top = TruncEdge(minY - 0.5f);
            e.right = TruncEdge(maxX + 0.5f);
            e.bottom = TruncEdge(maxY + 0.5f);
        }
    }
    out = b;
    out.Union(e);
    out.Inflate(1);
    return 1;
}
