// FPlane: the plane a·x + b·y + c·z + d = 0 read as a height field z = −(a·x + b·y + d)/c. The
// cell effects fit one per cell to the surface beneath it. A plain record copied bytewise.
#pragma once

#include "FPoint3D.h"

class FPlane {
public:
    FPlane() = default;

    // 0 when c = 0 (z unchanged); else z = −(b·y + a·x + d) / c and 1.
    int ZAt(float x, float y, float& z) const;
    // (a, b, c) = n / |n| and d = −(b·p.y + a·p.x + c·p.z); nothing when |n|² ≤ 0.
    void SetFromPointNormal(const FPoint3D& p, const FPoint3D& n);

    float a = 0;
    float b = 0;
    float c = 1;
    float d = 0;
};
