// FShapeBar: a half cylinder lying in the sheet plane, with flat ends: it starts at (x, y) and
// runs for length along +x (orientation 0), +y (orientation 1) or the given angle (orientation
// 10), its cross-section a half circle of the given radius standing on z0. Radius and length are
// never below 0.1. A plain record asked for bounds and GetZ by the primitive rasteriser.
#pragma once

#include "FShapeBounds.h"

class FShapeBar : public FShapeBounds {
public:
    float x, y;  // start point
    float z0;
    float radius;       // half width
    float length;
    float orientation;  // 0 horizontal, 1 vertical, 10 any angle
    float angle;        // degrees
    float sinA, cosA;

    FShapeBar();

    // The angle becomes 90 for orientation 1 and 0 otherwise.
    void Set(float px, float py, float baseZ, float r, float len, int orient);
    void SetWithAngle(float px, float py, float baseZ, float r, float len, int orient,
                      float degrees);
    // The bar centred on (cx, cy); orientation 0 and 1 override the angle.
    void SetCentred(float cx, float cy, float baseZ, float r, float len, int orient,
                    float degrees);
    void MoveXY(float px, float py);
    void Move(float px, float py, float baseZ);

    int GetZ(float px, float py, float* z) const;
    // Distance along the bar from its start and across it.
    void ToLocal(float px, float py, float* along, float* across) const;

    void UpdateBounds();

private:
    int IsAngled() const { return orientation != 0.0f && orientation != 1.0f; }
};
