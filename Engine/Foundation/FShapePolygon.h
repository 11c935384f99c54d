// Regular-polygon primitive shapes: FShapePolygon (n vertices on a circle of radius R, the first
// at startAngle degrees), FShapeStar (a polygon with notches between its vertices) and the solids
// FShapePolygonCone (a pyramid) and FShapeStarCone over them. GetRatio gives a point's distance
// from the centre as a fraction of the outline's distance in that direction; the cones take
// their height from it. A polygon with no vertices is empty.
#pragma once

#include "FShapeBounds.h"

#include <cstdint>

class FShapePolygon : public FShapeBounds {
public:
    float cx, cy;
    float R;           // circumradius
    int32_t n;         // number of vertices
    float startAngle;  // degrees

    FShapePolygon();

    void Set(float x, float y, float radius, int corners, float startDegrees);
    void Move(float x, float y);
    void Scale(float k);

    int Contains(float x, float y) const;
    // 1 with ratio = D/L (0 at the centre, 1 on the outline) when the point is inside, else 0.
    int GetRatio(float x, float y, float* ratio) const;

    // The box of the vertices; empty (min 1e10, max -1e10) without vertices.
    void UpdateBounds();

protected:
    // Steps shared by polygon and star: 1 with the distance D, the outline distance L in that
    // direction, the angle phi within the sector and the sector width s; 2 for the centre
    // itself; 0 outside the circumcircle or without vertices.
    int Measure(float x, float y, float* d, float* l, float* phi, float* s) const;
};

class FShapeStar : public FShapePolygon {
public:
    float innerRatio;  // depth of the notches; at most 0.99

    FShapeStar();

    void SetInnerRatio(float r);
    int Contains(float x, float y) const;
    int GetRatio(float x, float y, float* ratio) const;
};

class FShapeStarCone : public FShapeStar {
public:
    float z0;
    float height;

    FShapeStarCone();

    void Set(float x, float y, float baseZ, float radius, float h, int corners, float startDegrees);
    void Move(float x, float y, float baseZ);
    void Scale(float k);
    int GetZ(float x, float y, float* z) const;
};

class FShapePolygonCone : public FShapePolygon {
public:
    float z0;
    float height;

    FShapePolygonCone();

    void Set(float x, float y, float baseZ, float radius, float h, int corners, float startDegrees);
    void Move(float x, float y, float baseZ);
    void Scale(float k);
    int GetZ(float x, float y, float* z) const;
};
