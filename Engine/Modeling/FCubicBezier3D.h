// FCubicBezier3D: a cubic Bezier curve of sheet space given by its four control points. The
// profile curve samples it for its wave segments; it owns nothing and is copied bytewise.
#pragma once

#include "FPoint3D.h"

class FCubicBezier3D {
public:
    FCubicBezier3D();

    void Set(const FPoint3D& p0, const FPoint3D& p1, const FPoint3D& p2, const FPoint3D& p3);
    // out = (1 - t)^3 P0 + 3 (1 - t)^2 t P1 + 3 (1 - t) t^2 P2 + t^3 P3, per coordinate.
    void Evaluate(float t, FPoint3D& out) const;

    FPoint3D P0;
    FPoint3D P1;
    FPoint3D P2;
    FPoint3D P3;
};
