/*
 * Setters that clamp what they store, and the rule that picks the caption colour from the stored
 * channels.
 */
#include "FColorSwatch.h"

#include <utility>

namespace {

inline float Clamp01(float v)
{
    // Written as a negated test so that NaN, which fails every comparison, also becomes 0.
    if (!(v > 0.0f)) return 0.0f;
    return v > 1.0f ? 1.0f : v;
}

inline int ToByte(float f) { return static_cast<int>(Clamp01(f) * 255.0f); }

}  // namespace

void FColorSwatch::SetColor(const FColor& colour)
{
    r = Clamp01(colour.r);
    g = Clamp01(colour.g);
    b = Clamp01(colour.b);
}

void FColorSwatch::GetColor(FColor& out) const { out.Set(r, g, b); }

void FColorSwatch::SetFontSize(int size) { fontSize = size > 0 ? size : 1; }

void FColorSwatch::SetCaption(CString text) { caption = std::move(text); }

int FColorSwatch::IsCaptionWhite() const { return ToByte(r) + ToByte(g) + ToByte(b) < 360 ? 1 : 0; }
