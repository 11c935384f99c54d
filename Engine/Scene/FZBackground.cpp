/*
 * Computes a background colour from the height of a direction, using a type, a sky colour and a
 * ground colour. ColorForRay handles the blend itself, hands the two-colour split to
 * ColorForDirection, and scales the result by the ray's intensity.
 */
#include "FZBackground.h"

#include "FByteReader.h"

#include <algorithm>
#include <cmath>

void FZBackground::GetSkyColor(float out[3]) const
{
    for (int i = 0; i < 3; ++i) out[i] = m_sky[i];
}

void FZBackground::SetSkyColor(const float rgb[3])
{
    for (int i = 0; i < 3; ++i) m_sky[i] = rgb[i];
}

void FZBackground::GetGroundColor(float out[3]) const
{
    for (int i = 0; i < 3; ++i) out[i] = m_ground[i];
}

void FZBackground::SetGroundColor(const float rgb[3])
{
    for (int i = 0; i < 3; ++i) m_ground[i] = rgb[i];
}

void FZBackground::AddSkyColor(const float rgb[3])
{
    // Only the sum is capped: 0.6 plus 0.7 gives 1.
    for (int i = 0; i < 3; ++i) m_sky[i] = std::min(1.0f, m_sky[i] + rgb[i]);
}

void FZBackground::AddGroundColor(const float rgb[3])
{
    for (int i = 0; i < 3; ++i) m_ground[i] = std::min(1.0f, m_ground[i] + rgb[i]);
}

void FZBackground::ColorForDirection(const FPackedNormal& dir, float out[3]) const
{
    if (m_type == 0) {
        out[0] = out[1] = out[2] = 0.0f;
    } else if (m_type == 1) {
        // The test is strict, so a direction exactly on the horizon takes the ground colour.
        const float* c = static_cast<float>(dir.z) / 30000.0f > 0.0f ? m_sky : m_ground;
        for (int i = 0; i < 3; ++i) out[i] = c[i];
    }
}

void FZBackground::ColorForRay(const FZRay& ray, float out[3]) const
{
    if (m_type == 0) {
        out[0] = out[1] = out[2] = 0.0f;
        return;
    }
    if (m_type == 1) {
        ColorForDirection(ray.direction, out);
    } else if (m_type == 2) {
        // 2/pi with the engine's pi.
        const float e = static_cast<float>(
            std::asin(static_cast<double>(static_cast<float>(ray.direction.z) / 30000.0f)) *
            0.6365860653220059);
        // The weight follows the angle, not the height: z = 15000 is 0.5, whose arcsine is 30
        // degrees, so e is about 0.333 and the colour is one third sky and two thirds ground.
        for (int i = 0; i < 3; ++i)
            out[i] = e > 0.0f ? e * m_sky[i] + (1.0f - e) * m_ground[i] : m_ground[i];
    }
    for (int i = 0; i < 3; ++i) out[i] *= ray.intensity;
}

int FZBackground::Read(FByteReader& in)
{
    // Reading into a local keeps this object unchanged when the bytes run out midway.
    FZBackground b;
    int r = in.ReadI32(b.m_type);
    for (int i = 0; i < 3 && r == 0; ++i) r = in.ReadFloat(b.m_sky[i]);
    for (int i = 0; i < 3 && r == 0; ++i) r = in.ReadFloat(b.m_ground[i]);
    if (r != 0) return r;
    *this = b;
    return 0;
}
