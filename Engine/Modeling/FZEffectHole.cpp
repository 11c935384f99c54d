#include "FZEffectHole.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "FRandom.h"
#include "FRect.h"
#include "FZPart.h"
#include "WorkBudget.h"

namespace {
// What the loops of the effect cost, in nanoseconds of one processor, measured with
// bench/ExtremeRequestBench: a hole placed, a pixel of a hole's box carved (4 x 4 samples) or
// punched through, and one looked at for the outline.
constexpr double kHoleNs = 250.0;
constexpr double kCarveNsPerPixel = 17.0;
constexpr double kPunchNsPerPixel = 30.0;
constexpr double kEdgeNsPerPixel = 8.0;
// On a canvas too large for the processor's caches (its heights and coverage a large table), the
// holes' scattered reads and writes miss them: a hole and its carving take this many times as
// long.
constexpr double kFarCanvasFactor = 2.8;

double FarCanvasFactor(int w, int h)
{
    return GridBytes(w, h, sizeof(float) + 1) >= kLargeTableBytes ? kFarCanvasFactor : 1.0;
}
}  // namespace

namespace {

inline float Clamp01(float v) { return v >= 0.0f ? (v <= 1.0f ? v : 1.0f) : 0.0f; }

// More holes than this many per pixel of the covered box dig nothing further that a pixel could
// show; the cap also keeps the count of tiny diameters within an int.
constexpr double kMaxHolesPerPixel = 16.0;

}  // namespace

FZEffectHole::FZEffectHole()
    : minDiameter(0.0f),
      maxDiameter(1.0f),
      depth(0.5f),
      density(0.5f),
      through(0.5f),
      outlineOnly(0),
      shape(1)
{
}

void FZEffectHole::Set(float newMinDiameter, float newMaxDiameter, float newDepth,
                       float newThrough)
{
    minDiameter = newMinDiameter >= 0.0f ? newMinDiameter : 0.0f;
    maxDiameter = newMaxDiameter >= minDiameter ? newMaxDiameter : minDiameter;
    depth = Clamp01(newDepth);
    through = Clamp01(newThrough);
}

void FZEffectHole::SetDensity(float value) { density = Clamp01(value); }

void FZEffectHole::Dig(FZPart& part, float cx, float cy, float top, float radius, float holeDepth)
{
    int w, h;
    part.GetSize(w, h);
    if (!CountWork(BoxPixels(w, h, cx - radius, cy - radius, cx + radius, cy + radius),
                   kCarveNsPerPixel * FarCanvasFactor(w, h)))
        return;
    if (shape == 0)
        part.CarveSphere(cx, cy, top, radius, holeDepth);
    else if (shape == 1)
        part.CarveDimple(cx, cy, top, radius, holeDepth);
}

int FZEffectHole::Apply(FZPart& part)
{
    if (!part.GetRateRows() || !part.GetZRows()) return -11;
    FRect box;
    if (!part.GetImage().GetBoundingRect(box)) return 0;
    const float mean = (minDiameter + maxDiameter) * 0.5f;
    if (!(mean > 0.0f) || !std::isfinite(mean)) return -4;

    // The heights and coverage before the first hole, for the whole operation.
    int w, h;
    part.GetSize(w, h);
    if (!FitsWorkBudget(GridBytes(w, h, sizeof(float) + 1))) return -2;
    // The copy counts itself.
    FZImage before;
    const int copied = before.CopyCounted(part.GetImage());
    if (copied != 0) return copied;
    float** beforeZ = before.GetZRows();

    FRandom random;
    const double boxWidth = box.right - box.left + 1, boxHeight = box.bottom - box.top + 1;
    double wanted = boxWidth * boxHeight / (static_cast<double>(mean) * mean) * density;
    wanted = std::min({wanted, boxWidth * boxHeight * kMaxHolesPerPixel,
                       static_cast<double>(INT_MAX)});
    const int count = wanted > 0.0 ? static_cast<int>(wanted) : 0;

    FWorkTally placed(kHoleNs * FarCanvasFactor(w, h));
    for (int i = 0; i < count; ++i) {
        if (!placed.Add(1)) return kWorkBoundCode;
        const float x = random.GetFloat(static_cast<float>(box.left),
                                        static_cast<float>(box.right + 1));
        const float y = random.GetFloat(static_cast<float>(box.top),
                                        static_cast<float>(box.bottom + 1));
        const int px = static_cast<int>(x), py = static_cast<int>(y);
        if (px < 0 || py < 0 || px >= w || py >= h) continue;
        const float top = beforeZ[py][px];
        const float r = random.GetFloat(minDiameter, maxDiameter) * 0.5f;
        if (outlineOnly) {
            bool touches = false;
            const int c0 = std::max(box.left, static_cast<int>(std::floor(x - r - 1.0f)));
            const int c1 = std::min(box.right, static_cast<int>(std::ceil(x + r + 1.0f)));
            const int r0 = std::max(box.top, static_cast<int>(std::floor(y - r - 1.0f)));
            const int r1 = std::min(box.bottom, static_cast<int>(std::ceil(y + r + 1.0f)));
            if (r0 <= r1 && c0 <= c1 &&
                !CountWork(static_cast<uint64_t>(r1 - r0 + 1) * static_cast<uint64_t>(c1 - c0 + 1),
                           kEdgeNsPerPixel))
                return kWorkBoundCode;
            for (int yy = r0; yy <= r1 && !touches; ++yy)
                for (int xx = c0; xx <= c1 && !touches; ++xx) {
                    const float dx = static_cast<float>(xx) + 0.5f - x;
                    const float dy = static_cast<float>(yy) + 0.5f - y;
                    if (dx * dx + dy * dy <= r * r && before.IsEdge(xx, yy)) touches = true;
                }
            if (!touches) continue;
        }
        Dig(part, x, y, top, r, r * depth);
        if (WorkPastBound()) return kWorkBoundCode;
        if (through > 0.0f) {
            const float t = through * r;
            if (!CountWork(BoxPixels(w, h, x - t, y - t, x + t, y + t), kPunchNsPerPixel))
                return kWorkBoundCode;
            part.PunchHole(x, y, t);
        }
    }
    return 0;
}
