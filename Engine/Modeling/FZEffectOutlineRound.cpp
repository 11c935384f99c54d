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
    int w, h, cw, ch;
    image.GetSize(w, h);
    // The copy (coverage and height) is a fresh table; the passes count their own work.
    if (!CountFreshTable(GridBytes(w, h, 5))) return kWorkBoundCode;
    // Both passes run on a copy, so that a failure of the second leaves no half-opened outline.
    FZImage work(image);
    work.GetSize(cw, ch);
    if (cw != w || ch != h || (image.GetRateRows() && !work.GetRateRows())) return -2;
    int r = work.Shrink(count);
    if (r != 0) return r;
    r = work.Grow(count);
    if (r != 0) return r;
    image.Swap(work);
    return 0;
}
