/*
 * Derives the shadow-map blur radius from softness and copies the shadow settings to and from a
 * byte stream, where Write and Read must keep the same field order.
 */
#include "FZShadow.h"

#include "FByteReader.h"
#include "FByteWriter.h"

int FZShadow::GetBlurRadius() const
{
    // The added 0.1 keeps a product just under a whole number from truncating one too low: 11.9999
    // becomes 12.0999, then 12.
    const double r = static_cast<double>(m_softness * 40.0f) + 0.1;
    // A softness read from a damaged file may be huge or not a number; the conversion must stay
    // defined.
    if (!(r > -1.0e9)) return r != r ? 0 : -1000000000;
    if (r > 1.0e9) return 1000000000;
    return static_cast<int>(r);
}

void FZShadowEx::GetColor(float out[3]) const
{
    for (int i = 0; i < 3; ++i) out[i] = m_color[i];
}

void FZShadowEx::SetColor(const float rgb[3])
{
    for (int i = 0; i < 3; ++i) m_color[i] = rgb[i];
}

int FZShadowEx::Write(FByteWriter& out) const
{
    out.WriteI32(m_type);
    out.WriteI32(m_mode);
    out.WriteFloat(m_density);
    out.WriteFloat(m_softness);
    for (float c : m_color) out.WriteFloat(c);
    return out.Status();
}

int FZShadowEx::Read(FByteReader& in, int)
{
    // Fields land in a local copy, and the first nonzero result skips the remaining reads.
    FZShadowEx s;
    int r = in.ReadI32(s.m_type);
    if (r == 0) r = in.ReadI32(s.m_mode);
    if (r == 0) r = in.ReadFloat(s.m_density);
    if (r == 0) r = in.ReadFloat(s.m_softness);
    for (int i = 0; i < 3 && r == 0; ++i) r = in.ReadFloat(s.m_color[i]);
    if (r != 0) return r;
    *this = s;
    return 0;
}
