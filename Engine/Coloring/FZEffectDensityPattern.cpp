#include "FZEffectDensityPattern.h"

#include <cmath>
#include <new>

#include "FAllocate.h"
#include "FDib.h"

FZEffectDensityPattern::FZEffectDensityPattern() = default;

FZEffectDensityPattern::~FZEffectDensityPattern() { Free(); }

void FZEffectDensityPattern::Free()
{
    colors.reset();
    image.reset();
    colorCount = 0;
    pointCount = 0;
}

int FZEffectDensityPattern::SetColors(int count, const unsigned char* rgb)
{
    if (count < 1 || !rgb) return -4;
    std::unique_ptr<FColor[]> floats = NewTable<FColor>(static_cast<size_t>(count));
    if (!floats) return -2;
    for (int i = 0; i < count; ++i)
        floats[i].Set(static_cast<float>(rgb[3 * i] / 255.0),
                      static_cast<float>(rgb[3 * i + 1] / 255.0),
                      static_cast<float>(rgb[3 * i + 2] / 255.0));
    return SetColorsFloat(count, floats.get());
}

int FZEffectDensityPattern::SetColorsFloat(int count, const FColor* colours)
{
    if (count < 1 || !colours) return -4;
    std::unique_ptr<FColor[]> fresh = NewTable<FColor>(static_cast<size_t>(count));
    if (!fresh) return -2;
    for (int i = 0; i < count; ++i) fresh[i] = colours[i];
    colors = std::move(fresh);
    colorCount = count;
    return 0;
}

void FZEffectDensityPattern::GetColors(int& count, FColor* out) const
{
    count = colorCount;
    if (out)
        for (int i = 0; i < colorCount; ++i) out[i] = colors[i];
}

int FZEffectDensityPattern::SetImage(const FDib& picture)
{
    image.reset();
    std::unique_ptr<FDib> copy(NewObject<FDib>());
    if (!copy) return -2;
    *copy = picture;
    const int rc = copy->ConvertTo24Bit();
    image = std::move(copy);
    return rc;
}

void FZEffectDensityPattern::SetBorderWidth(float value)
{
    if (std::isnan(value)) value = 0.0f;
    borderWidth = value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value);
}
