/*
 * Does colour arithmetic channel by channel: ToUnit lifts a byte to 0..1, the sum, mean or mix is
 * formed in floating point, and ToByte clamps the result and stores it as a byte again.
 * Comparisons stay on the bytes themselves.
 */
#include "FRgb.h"

#include <cstdlib>

namespace {

inline float ToUnit(unsigned char c) { return static_cast<float>(c / 255.0); }

// Clamps to 0..1 (a value that is not above 0, NaN included, becomes 0) and truncates to a byte.
inline unsigned char ToByte(float f)
{
    if (!(f > 0.0f)) f = 0.0f;
    if (f > 1.0f) f = 1.0f;
    return static_cast<unsigned char>(f * 255.0f);
}

}  // namespace

void FRgb::Add(const FRgb& other)
{
    // Saturates instead of wrapping: 200 + 100 ends at 255, where byte arithmetic would give 44.
    r = ToByte(ToUnit(r) + ToUnit(other.r));
    g = ToByte(ToUnit(g) + ToUnit(other.g));
    b = ToByte(ToUnit(b) + ToUnit(other.b));
}

void FRgb::Add(const FColor& colour)
{
    r = ToByte(ToUnit(r) + colour.r);
    g = ToByte(ToUnit(g) + colour.g);
    b = ToByte(ToUnit(b) + colour.b);
}

void FRgb::SetMean(int count, const unsigned char* triples)
{
    if (count < 1 || !triples) return;
    // Summed in double so that the mean of equal colours gives the same bytes back.
    double sum[3] = {0.0, 0.0, 0.0};
    for (int i = 0; i < count; ++i)
        for (int c = 0; c < 3; ++c) sum[c] += ToUnit(triples[3 * i + c]);
    r = ToByte(static_cast<float>(sum[0] / count));
    g = ToByte(static_cast<float>(sum[1] / count));
    b = ToByte(static_cast<float>(sum[2] / count));
}

int FRgb::Differs(const FRgb& other, int threshold) const
{
    // One channel reaching the threshold is enough, and equality counts: with threshold 10 a
    // difference of 10 reports 1. A threshold of 0 or less reports 1 even for equal colours.
    return (std::abs(r - other.r) >= threshold || std::abs(g - other.g) >= threshold ||
            std::abs(b - other.b) >= threshold)
               ? 1
               : 0;
}

int FRgb::Equals(const FRgb& other) const
{
    return (r == other.r && g == other.g && b == other.b) ? 1 : 0;
}

// The weights are used as given, not scaled to a sum of 1, so two weights of 1 act like Add. The
// target may also be a or b2, since each channel is read before it is written and not needed
// afterwards.
void FRgb::SetMix(const FRgb& a, const FRgb& b2, float wa, float wb)
{
    r = ToByte(ToUnit(a.r) * wa + ToUnit(b2.r) * wb);
    g = ToByte(ToUnit(a.g) * wa + ToUnit(b2.g) * wb);
    b = ToByte(ToUnit(a.b) * wa + ToUnit(b2.b) * wb);
}

void FRgb::GetFloats(float out[3]) const
{
    out[0] = ToUnit(r);
    out[1] = ToUnit(g);
    out[2] = ToUnit(b);
}
