// Elliptic primitive shapes: FShapeEllipse (a footprint that may be turned by an angle) and the
// height-field solids standing on it, FShapeDome (half ellipsoid), FShapeCone and FShapeFrustum
// (a cone cut flat). Plain records: the caller sets one, then the primitive rasteriser asks for
// its bounds and for GetZ at sample points (1 with the height inside the solid, 0 outside).
// A zero radius gives an empty footprint.
#pragma once

#include "FShapeBounds.h"

#include "FPoint3D.h"

class FShapeEllipse : public FShapeBounds {
public:
    float cx, cy;
    float angle;  // degrees
    float rx, ry;
    float sinA, cosA;

    FShapeEllipse();

    void SetCircle(float x, float y, float r);
    void SetEllipse(float x, float y, float radiusX, float radiusY);
    void SetRotatedEllipse(float x, float y, float radiusX, float radiusY, float degrees);
    void Move(float x, float y);
    void Scale(float k);

    float GetXMin() const { return xmin; }
    float GetXMax() const { return xmax; }
    float GetYMin() const { return ymin; }
    float GetYMax() const { return ymax; }
    void GetXRange(float* min, float* max) const;
    void GetYRange(float* min, float* max) const;
    int Contains(float x, float y) const;
    // (x, y) relative to the centre, turned back by the angle.
    void ToLocal(float x, float y, float* u, float* v) const;
    // The span of the unturned ellipse on row y: 1 with x0..x1, or 0 when the row misses it.
    int GetXRangeAtY(float y, float* x0, float* x1) const;

    // The box of the turned bounding rectangle (wider than the turned ellipse itself).
    void UpdateBounds();

protected:
    int InsideBox(float x, float y) const;
};

class FShapeDome : public FShapeEllipse {
public:
    float z0;      // height of the rim
    float height;  // the centre stands at z0 + height

    FShapeDome();

    void SetCircle(float x, float y, float baseZ, float r, float h);
    void SetEllipse(float x, float y, float baseZ, float radiusX, float radiusY, float h);
    void SetRotatedEllipse(float x, float y, float baseZ, float radiusX, float radiusY, float h,
                           float degrees);
    // A half sphere: a circle whose height is its radius.
    void SetSphere(float x, float y, float baseZ, float r);
    void Move(float x, float y, float baseZ);

    int GetZ(float x, float y, float* z) const;
    // The dome standing on the plane through (cx, cy, 0) with the given normal; 0 when the
    // normal lies in the sheet plane.
    int GetZOnPlane(const FPoint3D& normal, float x, float y, float* z) const;
    float GetZ0() const { return z0; }
};

class FShapeCone : public FShapeEllipse {
public:
    float z0;
    float height;

    FShapeCone();

    void SetCircle(float x, float y, float baseZ, float r, float h);
    void SetEllipse(float x, float y, float baseZ, float radiusX, float radiusY, float h);
    void Move(float x, float y, float baseZ);
    // Radii and height grow together; z0 stays.
    void Scale(float k);

    int GetZ(float x, float y, float* z) const;

protected:
    // 1 with the squared elliptic distance from the centre (the angle not applied) when the
    // point lies in the box and the ellipse.
    int GetRadialDistance(float x, float y, float* q) const;
};

class FShapeFrustum : public FShapeCone {
public:
    float ratio;  // height of the cut as a fraction of the cone's height

    FShapeFrustum();

    void SetCircle(float x, float y, float baseZ, float r, float h, float cutRatio);
    void SetEllipse(float x, float y, float baseZ, float radiusX, float radiusY, float h,
                    float cutRatio);

    int GetZ(float x, float y, float* z) const;
};
