/*
 * Turns a scene about a target point and projects points onto the plane through that target,
 * square to the line of sight. Setup has to run first: it builds the matrix and its inverse, then
 * derives the eye, target, direction and plane from the turned points. The intersection code
 * measures from the turned eye, so its input points must be in turned space too, which is what
 * Transform produces. Project finishes by carrying the hit back through the inverse.
 */
#include "FPerspectiveCamera.h"

#include <cmath>

// With the plane terms at 0, IntersectPlane finds along = 0 and returns 0 until Setup has run.
FPerspectiveCamera::FPerspectiveCamera()
    : eye{0.0f, 0.0f, 0.0f},
      target{0.0f, 0.0f, 0.0f},
      planeA(0.0f),
      planeB(0.0f),
      planeC(0.0f),
      planeD(0.0f)
{
}

void FPerspectiveCamera::Setup(const FPoint3D& eyePoint, const FPoint3D& targetPoint, float a,
                               float b, float c, float scale)
{
    transform.SetIdentity();
    FVector3D toOrigin;
    toOrigin.SetXYZ(-targetPoint.x, -targetPoint.y, -targetPoint.z);
    transform.Translate(toOrigin);
    transform.Scale(scale, scale, scale);
    transform.RotateZ(c);
    transform.RotateX(a);
    transform.RotateY(b);
    FVector3D back;
    back.SetXYZ(targetPoint.x, targetPoint.y, targetPoint.z);
    transform.Translate(back);
    // The inverse is composed from the inverse steps in reverse order: elimination without row
    // exchanges would fail on a quarter turn, whose diagonal holds zeros.
    inverse.SetIdentity();
    inverse.Translate(toOrigin);
    inverse.RotateY(-b);
    inverse.RotateX(-a);
    inverse.RotateZ(-c);
    // A scale of 0 cannot be inverted; 1 is used instead so that the inverse stays finite.
    const float unscale = scale != 0.0f ? 1.0f / scale : 1.0f;
    inverse.Scale(unscale, unscale, unscale);
    inverse.Translate(back);

    FPoint3D e, t;
    transform.TransformPoint(e, eyePoint);
    transform.TransformPoint(t, targetPoint);
    eye[0] = e.x;
    eye[1] = e.y;
    eye[2] = e.z;
    target[0] = t.x;
    target[1] = t.y;
    target[2] = t.z;
    direction.SetFromPoints(e, t);
    planeA = direction.x;
    planeB = direction.y;
    planeC = direction.z;
    // Chosen so that PlaneValue is 0 at the turned target.
    planeD = -(planeA * t.x + planeB * t.y + planeC * t.z);
}

int FPerspectiveCamera::IntersectPlane(const FPoint3D& p, FPoint3D& out) const
{
    const float vx = p.x - eye[0], vy = p.y - eye[1], vz = p.z - eye[2];
    const float along = planeA * vx + planeB * vy + planeC * vz;
    // The share of the way from the eye to p at which the plane is met. With the eye at (0, 0,
    // -10), the plane z = 0 facing +z and p = (2, 0, 10), along is 20, t is 10 / 20 = 0.5 and the
    // hit is (1, 0, 0).
    const float t = -(planeA * eye[0] + planeB * eye[1] + planeC * eye[2] + planeD) / along;
    out.x = eye[0] + vx * t;
    out.y = eye[1] + vy * t;
    out.z = eye[2] + vz * t;
    // At or behind the eye the ray never reaches the plane in front of it.
    return along > 0.0f && std::isfinite(out.x) && std::isfinite(out.y) && std::isfinite(out.z)
               ? 1
               : 0;
}

int FPerspectiveCamera::Project(const FPoint3D& p, FPoint3D& out) const
{
    FPoint3D hit;
    const int inFront = IntersectPlane(p, hit);
    inverse.TransformPoint(out, hit);
    return inFront && std::isfinite(out.x) && std::isfinite(out.y) && std::isfinite(out.z) ? 1
                                                                                          : 0;
}

void FPerspectiveCamera::PointAtZ(float z, const FPoint3D& p, FPoint3D& out) const
{
    float den = p.z - eye[2];
    // Keeps the division finite when p is level with the eye.
    if (den == 0.0f) den = 0.00001f;
    const float a = (z - eye[2]) / den;
    out.x = eye[0] + (p.x - eye[0]) * a;
    out.y = eye[1] + (p.y - eye[1]) * a;
    out.z = eye[2] + (p.z - eye[2]) * a;
}

// Negative on the eye's side of the plane and positive beyond it, since the normal points from eye
// to target.
float FPerspectiveCamera::PlaneValue(const FPoint3D& p) const
{
    return planeA * p.x + planeB * p.y + planeC * p.z + planeD;
}

void FPerspectiveCamera::Transform(const FPoint3D& p, FPoint3D& out) const
{
    transform.TransformPoint(out, p);
}

void FPerspectiveCamera::GetEye(FPoint3D& out) const { out.Set(eye[0], eye[1], eye[2]); }

void FPerspectiveCamera::GetTarget(FPoint3D& out) const
{
    out.Set(target[0], target[1], target[2]);
}
