// FZViewpoint: where the eye is and what it looks at, with the packed viewing direction kept up
// to date by every setter. The scene puts the eye above the sheet centre; documents store the
// record as 32 bytes.
#pragma once

#include "FPackedNormal.h"

class FByteReader;
class FByteWriter;

class FZViewpoint {
public:
    static constexpr int kRecordSize = 32;

    FZViewpoint() {}

    void SetEye(float x, float y, float z);
    void SetEyeArray(const float p[3]) { SetEye(p[0], p[1], p[2]); }
    void SetTarget(float x, float y, float z);
    void SetTargetArray(const float p[3]) { SetTarget(p[0], p[1], p[2]); }
    void GetEye(float& x, float& y, float& z) const;
    void GetTarget(float& x, float& y, float& z) const;
    void GetDirection(FPackedNormal& out) const { out = m_direction; }
    // normalise(point - eye), packed; the record is not changed.
    void GetDirectionTo(const float point[3], FPackedNormal& out) const;

    // Eye, target, direction with two bytes of padding. Read changes nothing unless all 32 bytes
    // came (-6 otherwise).
    int Write(FByteWriter& out) const;
    int Read(FByteReader& in);

private:
    void UpdateDirection();

    float m_eye[3] = {0.0f, 0.0f, 1000.0f};
    float m_target[3] = {0.0f, 0.0f, 0.0f};
    FPackedNormal m_direction{0, 0, -30000};
};
