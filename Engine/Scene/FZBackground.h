// FZBackground: the background of the oldest documents (black, sky over ground, or a blend by
// elevation). The document reader reads it and discards it; the scene's background is
// FZBackgroundEx.
#pragma once

#include "FPackedNormal.h"
#include "FZRay.h"

class FByteReader;

class FZBackground {
public:
    static constexpr int kRecordSize = 28;

    FZBackground() {}

    int GetType() const { return m_type; }
    void SetType(int type) { m_type = type; }
    void GetSkyColor(float out[3]) const;
    void SetSkyColor(const float rgb[3]);
    void GetGroundColor(float out[3]) const;
    void SetGroundColor(const float rgb[3]);
    // Adds per channel, then caps at 1 (no lower bound).
    void AddSkyColor(const float rgb[3]);
    void AddGroundColor(const float rgb[3]);

    void ColorForDirection(const FPackedNormal& dir, float out[3]) const;
    void ColorForRay(const FZRay& ray, float out[3]) const;

    // Type, sky colour, ground colour; nothing changes unless all 28 bytes came (-6 otherwise).
    int Read(FByteReader& in);

private:
    int m_type = 1;
    float m_sky[3] = {0.2f, 0.6f, 1.0f};
    float m_ground[3] = {0.0f, 0.0f, 0.0f};
};
