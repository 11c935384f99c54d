#include "FEditArea.h"

#include "FZPart.h"
#include "FZScene.h"

#include <algorithm>
#include <climits>

namespace {

// A value computed in 64 bits, held to the int range: growths come from effect parameters, and a
// huge one must reach the resize as "too large" rather than wrap into a crop.
int Saturate(long long v)
{
    return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX));
}

// The canvas change of one side with f free pixels and an expected growth g.
int SideChange(long long freePixels, long long growth)
{
    if (growth < 0) growth = 0;
    // The free pixels left after the operation (the current ones when it does not grow).
    const long long remaining = std::min(freePixels, freePixels - growth);
    if (remaining <= 0) return Saturate(5 - remaining);
    if (remaining > 5) return Saturate(1 - remaining);
    return 0;
}

// The growth toward target per side beyond the content; false when nothing is covered.
bool GrowthToward(const FZPart& part, const FRect& target, int& left, int& right, int& top,
                  int& bottom)
{
    left = right = top = bottom = 0;
    FRect content = FEditArea::kEmptyRect;
    if (!part.GetImage().GetBoundingRect(content)) return false;
    left = Saturate(static_cast<long long>(content.left) - target.left);
    right = Saturate(static_cast<long long>(target.right) - content.right);
    top = Saturate(static_cast<long long>(content.top) - target.top);
    bottom = Saturate(static_cast<long long>(target.bottom) - content.bottom);
    return true;
}

}  // namespace

void AdjustCanvasMargins(const FZPart& part, int& left, int& right, int& top, int& bottom)
{
    FRect content = FEditArea::kEmptyRect;
    if (!part.GetImage().GetBoundingRect(content)) {
        left = right = top = bottom = 0;
        return;
    }
    int width = 0, height = 0;
    part.GetImage().GetSize(width, height);
    left = SideChange(content.left, left);
    right = SideChange(static_cast<long long>(width) - 1 - content.right, right);
    top = SideChange(content.top, top);
    bottom = SideChange(static_cast<long long>(height) - 1 - content.bottom, bottom);
}

void MarginsForRect(const FZPart& part, const FRect& target, int& left, int& right, int& top,
                    int& bottom)
{
    if (GrowthToward(part, target, left, right, top, bottom))
        AdjustCanvasMargins(part, left, right, top, bottom);
}

int FEditArea::NoteOldRect(const FZScene& scene, int index)
{
    const int code = scene.GetPartUpdateRect(index, oldRect);
    hasOldRect = 1;
    return code;
}

int FEditArea::GrowToRect(FZPart& part, const FRect& target, FZPart* kept)
{
    left = right = top = bottom = 0;
    MarginsForRect(part, target, left, right, top, bottom);
    return part.ResizeCanvasKeeping(left, right, top, bottom, 0, kept);
}

int FEditArea::GrowBy(FZPart& part, int l, int r, int t, int b, FZPart* kept)
{
    left = l;
    right = r;
    top = t;
    bottom = b;
    AdjustCanvasMargins(part, left, right, top, bottom);
    return part.ResizeCanvasKeeping(left, right, top, bottom, 0, kept);
}

int FEditArea::FitToContent(FZPart& part)
{
    int l = 0, r = 0, t = 0, b = 0;
    const int code = part.FitCanvasGetMargins(1, l, r, t, b);
    if (code == 0) AddMargins(l, r, t, b);
    return code;
}

void FEditArea::AddMargins(int l, int r, int t, int b)
{
    left = Saturate(static_cast<long long>(left) + l);
    right = Saturate(static_cast<long long>(right) + r);
    top = Saturate(static_cast<long long>(top) + t);
    bottom = Saturate(static_cast<long long>(bottom) + b);
}

void FEditArea::GetMargins(int& l, int& r, int& t, int& b) const
{
    l = left;
    r = right;
    t = top;
    b = bottom;
}

void FEditArea::GetUpdateRect(const FZScene& scene, int index, FRect& out) const
{
    out = kEmptyRect;
    scene.GetPartUpdateRect(index, out);
    if (hasOldRect) out.Union(oldRect);
}
