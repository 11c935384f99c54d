#include "FZEffectBeads.h"

#include <algorithm>
#include <cstdint>
#include <memory>

#include "FAllocate.h"
#include "FRandom.h"
#include "FRect.h"
#include "FShapeEllipse.h"
#include "FZPart.h"
#include "WorkBudget.h"

namespace {
// What the loops of the effect cost, in nanoseconds of one processor: a pixel of the part's
// canvas weighed against its neighbours (its distance from the edge and the part's copy count
// themselves) and a sample of a bead drawn (3 x 3 a pixel of its box). The sample picture of
// the page is the effect's only user, on small parts; the figures are those of the like loops
// of the distance field and the dot patterns.
constexpr double kScanNsPerPixel = 4.0;
constexpr double kDrawNsPerSample = 5.0;
}  // namespace

static_assert(sizeof(FZEffectBeads) == 16, "the beads record is four 4-byte fields");

FZEffectBeads::FZEffectBeads() : minRadius(3.0f), density(1.0f), sameHeight(0), height(3.0f) {}

void FZEffectBeads::Set(float newMinRadius, float newDensity, int newSameHeight, float newHeight)
{
    // Written so that NaN also takes the floor.
    minRadius = newMinRadius >= 1.0f ? newMinRadius : 1.0f;
    density = newDensity >= 0.1f ? newDensity : 0.1f;
    sameHeight = newSameHeight;
    height = newHeight >= 0.0f ? newHeight : 0.0f;
}

int FZEffectBeads::Apply(FZPart& part)
{
    FRandom random;
    FRect box{65536, 65536, -1, -1};
    if (!part.GetImage().GetBoundingRect(box)) return 0;

    int w, h;
    part.GetSize(w, h);
    const size_t count = static_cast<size_t>(w) * static_cast<size_t>(h);

    // Everything that can run out of memory happens before the part is cleared, so that a
    // failure hands the part back exactly as it came.
    std::unique_ptr<float[]> block = NewTableForOverwrite<float>(count);
    std::unique_ptr<float*[]> rows = NewTableForOverwrite<float*>(static_cast<size_t>(h));
    if (!block || !rows) return -2;
    // The field's table is fresh memory that the field writes first; the field counts its own
    // work.
    if (!CountFreshTable(count * sizeof(float))) return kWorkBoundCode;
    for (int y = 0; y < h; ++y) rows[y] = block.get() + static_cast<size_t>(y) * w;
    const int maxDistance = static_cast<int>(std::min<int64_t>(int64_t(w) + h, INT32_MAX));
    const int field = part.GetImage().DistanceField(1, rows.get(), maxDistance);
    if (field == kWorkBoundCode) return field;
    if (field != 0) return -2;
    FZPart source;
    const int copied = source.Copy(part);
    if (copied != 0) return copied;

    part.ClearAll();
    uchar** rates = source.GetRateRows();
    float** heights = source.GetZRows();
    FShapeDome ball;
    for (int y = 0; y < h; ++y) {
        if (!CountWork(static_cast<uint64_t>(w), kScanNsPerPixel)) return kWorkBoundCode;
        for (int x = 0; x < w; ++x) {
            const float d = rows[y][x];
            if (!(d >= minRadius) || rates[y][x] < 64) continue;
            if (random.GetFloat(0.0f, 1.0f) > density) continue;
            int higher = 0;
            for (int yy = std::max(0, y - 1); yy <= std::min(h - 1, y + 1); ++yy)
                for (int xx = std::max(0, x - 1); xx <= std::min(w - 1, x + 1); ++xx)
                    higher += rows[yy][xx] > d;
            if (higher > 2) continue;
            ball.SetEllipse(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f,
                            heights[y][x], d, d, sameHeight ? height : d);
            // A bead as wide as its distance from the edge: the beads of a thick part cover
            // its area many times over. The rasteriser visits the box with 3 x 3 samples.
            float x0, y0, x1, y1;
            ball.GetBounds(&x0, &y0, &x1, &y1);
            if (!CountWork(9 * BoxPixels(w, h, x0, y0, x1, y1), kDrawNsPerSample))
                return kWorkBoundCode;
            part.DrawDome(ball, 1, 255, nullptr);
        }
    }
    return 0;
}
