// FShapePlaneBox: an axis-aligned rectangle of the sheet plane carrying a plane through
// (cx, cy, z): flat at z for the default normal (0, 0, 1), tilted by another normal. A plain
// record asked for bounds, row spans, containment and GetZ by the primitive rasteriser. A normal
// lying in the sheet plane (c = 0) gives no heights.
#pragma once

#include "FShapeBounds.h"

#include "FPoint3D.h"

class FShapePlaneBox : public FShapeBounds {
public:
    float cx, cy;
    float z;
    float width, height;
    float a, b, c, d;  // the plane a·x + b·y + c·z + d = 0

    FShapePlaneBox();

    void Set(float x, float y, float pz, float w, float h);
    void SetSquare(float x, float y, float pz, float size);
    // (a, b, c) = normal as given (not normalised); the plane still passes through (cx, cy, z).
    void SetNormal(const FPoint3D& normal);
    void MoveXY(float x, float y);
    void Move(float x, float y, float pz);
    void Scale(float k);

    void GetXRange(float* min, float* max) const;
    void GetYRange(float* min, float* max) const;
    int Contains(float x, float y) const;
    int GetXRangeAtY(float y, float* x0, float* x1) const;
    int GetZ(float x, float y, float* outZ) const;

    void UpdateBounds();
    void UpdatePlane();
};
