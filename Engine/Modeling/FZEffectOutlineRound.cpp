#include "FZEffectOutlineRound.h"

#include "FZImage.h"
#include "FZPart.h"
#include "WorkBudget.h"

namespace {
// What one counted unit of this file's loops takes, in nanoseconds of one processor.
constexpr double kWorkNsPerUnit = 8.0;
}  // namespace

FZEffectOutlineRound::FZEffectOutlineRound() : count(2) {}

int FZEffectOutlineRound::Apply(FZPart& part)
{
    if (count <= 0) return -4;
    if (!CountPasses(part, 2 * static_cast<uint64_t>(count), kWorkNsPerUnit)) return kWorkBoundCode;
    FZImage& image = part.GetImage();
    // Both passes run on a copy, so that a failure of the second leaves no half-opened outline.
    FZImage work(image);
    int w, h, cw, ch;
    image.GetSize(w, h);
    work.GetSize(cw, ch);
    if (cw != w || ch != h || (image.GetRateRows() && !work.GetRateRows())) return -2;
    int r = work.Shrink(count);
    if (r != 0) return r;
    r = work.Grow(count);
    if (r != 0) return r;
    image.Swap(work);
    return 0;
}
