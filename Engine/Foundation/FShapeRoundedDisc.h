// FShapeRoundedDisc: a flat-topped disc of radius R whose rim is a quarter circle of radius edge,
// so the top stands edge above z0 and the rim falls to z0 at the outer circle. A plain record
// asked for bounds, containment and GetZ by the primitive rasteriser.
#pragma once

#include "FShapeBounds.h"

class FShapeRoundedDisc : public FShapeBounds {
public:
    float cx, cy;
    float z0;
    float R;
    float edge;

    FShapeRoundedDisc();

    void Set(float x, float y, float baseZ, float radius, float edgeRadius);
    void MoveXY(float x, float y);
    void Move(float x, float y, float baseZ);
    // Radius and rim grow together.
    void Scale(float k);

    int Contains(float x, float y) const;
    int GetZ(float x, float y, float* z) const;

    void UpdateBounds();

private:
    float GetDistance(float x, float y) const;
};
