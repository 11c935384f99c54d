// FZLight: one light of the scene, parallel (a direction) or point (a position), with intensity
// and colour. Part shading asks it for the light arriving at a point. The scene keeps a list of
// them; documents store each as a 44-byte record.
#pragma once

#include "FPackedNormal.h"

class FByteReader;
class FByteWriter;

class FZLight {
public:
    static constexpr int kParallel = 1;
    static constexpr int kPoint = 2;
    static constexpr int kRecordSize = 44;

    // Every field zero, the type and the set flag too: a light is filled by SetParallel,
    // SetPoint or Read, and the fields its kind leaves alone (a parallel light's position, a
    // point light's direction) are written to documents as zeros, never as whatever the memory
    // held.
    FZLight() {}

    void SetParallel(float intensity, float dir[3], const float rgb[3]);
    void SetPoint(float intensity, const float pos[3], const float rgb[3]);
    void SetIntensity(float intensity) { m_intensity = intensity; }
    void SetPosition(const float pos[3]);
    void SetDirection(float dir[3]);
    void SetColor(const float rgb[3]);

    int GetType() const { return m_type; }
    float GetIntensity() const { return m_intensity; }
    void GetPosition(float out[3]) const;
    void GetDirection(float out[3]) const;
    const FPackedNormal& GetPackedDirection() const { return m_direction; }
    void GetColor(float out[3]) const;
    int IsSet() const { return m_set; }

    // The light arriving at (x, y, z): its colour times the falloff in rgb, and the direction in
    // which it travels there in dir (not written for an unknown type).
    void LightAt(float x, float y, float z, float rgb[3], FPackedNormal& dir) const;

    // The 44-byte record of documents, field by field: type, intensity, position, direction with
    // two bytes of padding, colour, set flag. Read fills the light only when all 44 bytes came.
    int Write(FByteWriter& out) const;
    int Read(FByteReader& in);

private:
    int m_type = 0;
    float m_intensity = 0.0f;
    float m_position[3] = {0.0f, 0.0f, 0.0f};
    FPackedNormal m_direction = {0, 0, 0};
    float m_color[3] = {0.0f, 0.0f, 0.0f};
    int m_set = 0;
};
