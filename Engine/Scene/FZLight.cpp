/*
 * Holds one light's settings, works out the light reaching a point, and moves the light to and
 * from a fixed binary record. The setters fix the kind and store a direction as three packed
 * 16-bit components, which LightAt returns as they are for a parallel light and computes per point
 * for a point light. Write and Read go through the fields in the same order, so a change to one
 * needs the same change in the other.
 */
#include "FZLight.h"

#include "FByteReader.h"
#include "FByteWriter.h"

#include <algorithm>
#include <cmath>

namespace {

// A NaN comes out as 0, because max keeps its first argument when the comparison fails.
float Clamp01(float v) { return std::min(1.0f, std::max(0.0f, v)); }

void PackDirection(float dir[3], FPackedNormal& out)
{
    // The caller's array is normalised in place.
    NormalizeArray3(dir);
    out.x = PackNormalComponent(dir[0]);
    out.y = PackNormalComponent(dir[1]);
    out.z = PackNormalComponent(dir[2]);
}

}  // namespace

void FZLight::SetParallel(float intensity, float dir[3], const float rgb[3])
{
    m_type = kParallel;
    m_intensity = Clamp01(intensity);
    PackDirection(dir, m_direction);
    SetColor(rgb);
    m_set = 1;
}

void FZLight::SetPoint(float intensity, const float pos[3], const float rgb[3])
{
    m_type = kPoint;
    m_intensity = Clamp01(intensity);
    SetPosition(pos);
    SetColor(rgb);
    m_set = 1;
}

void FZLight::SetPosition(const float pos[3])
{
    for (int i = 0; i < 3; ++i) m_position[i] = pos[i];
}

void FZLight::SetDirection(float dir[3]) { PackDirection(dir, m_direction); }

void FZLight::SetColor(const float rgb[3])
{
    for (int i = 0; i < 3; ++i) m_color[i] = rgb[i];
}

void FZLight::GetPosition(float out[3]) const
{
    for (int i = 0; i < 3; ++i) out[i] = m_position[i];
}

void FZLight::GetDirection(float out[3]) const
{
    out[0] = UnpackNormalComponent(m_direction.x);
    out[1] = UnpackNormalComponent(m_direction.y);
    out[2] = UnpackNormalComponent(m_direction.z);
}

void FZLight::GetColor(float out[3]) const
{
    for (int i = 0; i < 3; ++i) out[i] = m_color[i];
}

void FZLight::LightAt(float x, float y, float z, float rgb[3], FPackedNormal& dir) const
{
    float f;
    if (m_type == kParallel) {
        dir = m_direction;
        f = m_intensity;
    } else if (m_type == kPoint) {
        const float vx = x - m_position[0], vy = y - m_position[1], vz = z - m_position[2];
        const double e = static_cast<double>(vx) * vx + static_cast<double>(vy) * vy +
                         static_cast<double>(vz) * vz;
        if (e > 1e-10) {
            const float s = static_cast<float>(1.0 / std::sqrt(e));
            // s is one over the distance, so each product is a unit-vector component, and 30000
            // times it stays inside int16_t.
            dir.x = static_cast<int16_t>(s * vx * 30000.0f);
            dir.y = static_cast<int16_t>(s * vy * 30000.0f);
            dir.z = static_cast<int16_t>(s * vz * 30000.0f);
            // Inverse-square falloff without an upper clamp: at intensity 0.5, distance 100 gives
            // 0.5 and distance 50 gives 2.
            f = s * m_intensity * s * 10000.0f;
        } else {
            // At the light itself: straight down at full strength, never a division by zero.
            dir = FPackedNormal{0, 0, -30000};
            f = 1.0f;
        }
    } else {
        // Read accepts any type value, so an unknown one ends here and gives black.
        f = 0.0f;
    }
    for (int i = 0; i < 3; ++i) rgb[i] = f * m_color[i];
}

int FZLight::Write(FByteWriter& out) const
{
    out.WriteI32(m_type);
    out.WriteFloat(m_intensity);
    for (float p : m_position) out.WriteFloat(p);
    out.WriteI16(m_direction.x);
    out.WriteI16(m_direction.y);
    out.WriteI16(m_direction.z);
    // The fields so far take 26 bytes; these two start the colour at offset 28.
    out.WriteZeros(2);
    for (float c : m_color) out.WriteFloat(c);
    return out.WriteI32(m_set);
}

int FZLight::Read(FByteReader& in)
{
    // Filled aside: the first nonzero code stops the reading and leaves this light untouched.
    FZLight l;
    int r = in.ReadI32(l.m_type);
    if (r == 0) r = in.ReadFloat(l.m_intensity);
    for (int i = 0; i < 3 && r == 0; ++i) r = in.ReadFloat(l.m_position[i]);
    if (r == 0) r = in.ReadI16(l.m_direction.x);
    if (r == 0) r = in.ReadI16(l.m_direction.y);
    if (r == 0) r = in.ReadI16(l.m_direction.z);
    if (r == 0) r = in.Skip(2);
    for (int i = 0; i < 3 && r == 0; ++i) r = in.ReadFloat(l.m_color[i]);
    if (r == 0) r = in.ReadI32(l.m_set);
    if (r != 0) return r;
    *this = l;
    return 0;
}
