// FPerspectiveCamera: the view of the perspective effect and of its preview. Setup turns and
// scales the scene about the target, M = translate(-target) scale rotateZ rotateX rotateY
// translate(target) in call order, and keeps M, its inverse, the turned eye and target, the unit
// view direction and the view plane through the target. A plain value record.
#pragma once

#include "FMatrix3D.h"
#include "FPoint3D.h"
#include "FVector3D.h"

class FPerspectiveCamera {
public:
    FPerspectiveCamera();

    // a, b and c turn about x, y and z in degrees; scale scales all three axes.
    void Setup(const FPoint3D& eyePoint, const FPoint3D& targetPoint, float a, float b, float c,
               float scale);
    // out = the inverse of M applied to the point where the ray from the eye through p meets the
    // view plane. 1 when p lies in front of the eye; 0 when it lies at or behind the eye (out
    // is then what the formula gives and may be infinite or not a number).
    int Project(const FPoint3D& p, FPoint3D& out) const;
    // The hit point of Project without the inverse; the same result.
    int IntersectPlane(const FPoint3D& p, FPoint3D& out) const;
    // The point of the line from the eye through p at height z.
    void PointAtZ(float z, const FPoint3D& p, FPoint3D& out) const;
    // planeA x + planeB y + planeC z + planeD.
    float PlaneValue(const FPoint3D& p) const;
    void Transform(const FPoint3D& p, FPoint3D& out) const;
    void GetEye(FPoint3D& out) const;
    void GetTarget(FPoint3D& out) const;
    void GetDirection(FNormalizedVector3D& out) const { out = direction; }
    void GetMatrix(FMatrix3D& out) const { out = transform; }
    void GetInverseMatrix(FMatrix3D& out) const { out = inverse; }

    FMatrix3D transform;
    FMatrix3D inverse;
    FNormalizedVector3D direction;
    float eye[3];
    float target[3];
    float planeA;
    float planeB;
    float planeC;
    float planeD;
};
