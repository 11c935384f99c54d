#include "FZEffectStripe.h"

#include <cstring>
#include <new>

#include "FAllocate.h"

FZEffectStripe::FZEffectStripe()
{
    static const unsigned char kOrange[3] = {255, 128, 0};
    SetColors(1, kOrange);
}

FZEffectStripe::~FZEffectStripe() = default;

FZEffectStripe& FZEffectStripe::operator=(const FZEffectStripe& other)
{
    if (this == &other) return *this;
    interval = other.interval;
    widthRatio = other.widthRatio;
    direction = other.direction;
    transparency = other.transparency;
    crossingBrightness = other.crossingBrightness;
    profile = other.profile;
    usePartColor = other.usePartColor;
    std::memcpy(backgroundColor, other.backgroundColor, 3);
    drape = other.drape;
    if (other.colorCount > 0) SetColors(other.colorCount, other.colors.get());
    return *this;
}

int FZEffectStripe::SetColors(int count, const unsigned char* rgb)
{
    if (count < 1 || !rgb) return -4;
    // Allocated before anything changes: running out of memory keeps the colours the record had.
    std::unique_ptr<unsigned char[]> fresh =
        NewTableForOverwrite<unsigned char>(static_cast<size_t>(count) * 3);
    if (!fresh) return -2;
    std::memcpy(fresh.get(), rgb, static_cast<size_t>(count) * 3);
    colors = std::move(fresh);
    colorCount = count;
    return 0;
}

void FZEffectStripe::GetColors(int* count, unsigned char* rgb) const
{
    if (count) *count = colorCount;
    if (rgb && colorCount > 0) std::memcpy(rgb, colors.get(), static_cast<size_t>(colorCount) * 3);
}

void FZEffectStripe::SetBackgroundColor(const unsigned char rgb[3])
{
    if (rgb) std::memcpy(backgroundColor, rgb, 3);
}

void FZEffectStripe::GetBackgroundColor(unsigned char rgb[3]) const
{
    if (rgb) std::memcpy(rgb, backgroundColor, 3);
}
