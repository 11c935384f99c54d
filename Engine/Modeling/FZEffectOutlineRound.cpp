#include "FZEffectOutlineRound.h"

#include "CountedRows.h"
#include "FZImage.h"
#include "FZPart.h"
#include "WorkCount.h"

FZEffectOutlineRound::FZEffectOutlineRound() : count(2) {}

int FZEffectOutlineRound::Apply(FZPart& part)
{
    if (count <= 0) return -4;
    FZImage& image = part.GetImage();
    // Both passes run on a copy, so that a failure of the second leaves no half-opened outline;
    // the copy and the passes count their own work.
    FZImage work;
    int r = work.CopyCounted(image);
    if (r != 0) return r;
    r = work.Shrink(count);
    if (r != 0) return r;
    r = work.Grow(count);
    if (r != 0) return r;
    image.Swap(work);
    return 0;
}
