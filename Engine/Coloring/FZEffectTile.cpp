#include "FZEffectTile.h"

#include <cmath>
#include <cstring>
#include <new>

#include "FAllocate.h"

FZEffectTile::FZEffectTile() = default;

FZEffectTile::~FZEffectTile() { Clear(); }

void FZEffectTile::Clear()
{
    colors.reset();
    colorCount = 0;
}

int FZEffectTile::SetColors(int count, const unsigned char* rgb)
{
    if (count < 0 || (count > 0 && !rgb)) return -4;
    // The new array is allocated before anything changes, so running out of memory keeps the
    // colours the record had.
    std::unique_ptr<unsigned char[]> fresh;
    if (count > 0) {
        fresh = NewTableForOverwrite<unsigned char>(static_cast<size_t>(count) * 3);
        if (!fresh) return -2;
        std::memcpy(fresh.get(), rgb, static_cast<size_t>(count) * 3);
    }
    colors = std::move(fresh);
    colorCount = count;
    return 0;
}

void FZEffectTile::GetColors(int* count, unsigned char* rgb) const
{
    if (count) *count = colorCount;
    if (rgb && colorCount > 0) std::memcpy(rgb, colors.get(), static_cast<size_t>(colorCount) * 3);
}

void FZEffectTile::SetBlockSize(float w, float h)
{
    blockWidth = w > 0.0f ? w : 1.0f;
    blockHeight = h > 0.0f ? h : 1.0f;
}

void FZEffectTile::SetCorner(int rounded, float value)
{
    roundCorner = rounded;
    chamfer = value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value);
    if (std::isnan(value)) chamfer = 0.0f;
}

void FZEffectTile::SetJointColor(const unsigned char rgb[3])
{
    if (rgb) std::memcpy(jointColor, rgb, 3);
}

void FZEffectTile::GetBlockSize(float* w, float* h) const
{
    if (w) *w = blockWidth;
    if (h) *h = blockHeight;
}

void FZEffectTile::GetJointColor(unsigned char rgb[3]) const
{
    if (rgb) std::memcpy(rgb, jointColor, 3);
}
