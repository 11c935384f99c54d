// FPlane: a plane z = -(a x + b y + d) / c of a part's local space, as the bump and cell-pattern
// effects fit one to the surface around each cell. A plain record copied bytewise; the default
// is the plane z = 0.
#pragma once

#include "FPoint3D.h"

struct FPlane {
    float a;
    float b;
    float c;
    float d;

    FPlane() : a(0.0f), b(0.0f), c(1.0f), d(0.0f) {}

    // 1 with z = the plane's height above (x, y); 0 with z unchanged for a vertical plane (c 0).
    int ZAt(float x, float y, float& z) const;
    // The plane through p with normal n (normalised here). A normal without length, or one that
    // is not a number, leaves the plane as it was.
    void SetFromPointNormal(const FPoint3D& p, const FPoint3D& n);
};
