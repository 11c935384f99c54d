// FShapeRing: a ring-shaped solid between two circles, its cross-section a half ellipse whose
// top (on the middle circle) stands height above z0 and whose edges on both circles lie at z0.
// A plain record asked for bounds, containment and GetZ by the primitive rasteriser. A ring
// whose inner radius is not below its outer one is empty.
#pragma once

#include "FShapeBounds.h"

class FShapeRing : public FShapeBounds {
public:
    float cx, cy;
    float z0;
    float outerR, innerR;
    float height;

    FShapeRing();

    void Set(float x, float y, float baseZ, float outer, float inner, float h);
    void MoveXY(float x, float y);
    void Move(float x, float y, float baseZ);
    // Both radii and the height grow together.
    void Scale(float k);

    int Contains(float x, float y) const;
    int GetZ(float x, float y, float* z) const;

    void UpdateBounds();
};
