// FMatrix3D: the 4 × 4 matrix of sheet space, row-major, for row vectors (x, y, z, 1) with the
// translation in the last row, plus a type tag (identity, translation, axis rotation, scale,
// general) that every writer keeps true and the transforms and the inverse use as fast paths.
// Translate, Scale, RotateX/Y/Z and PostMultiply append their transform, so a chain of calls
// applies the transforms in call order. It turns directions (normals, light and view rays) and
// builds the perspective camera.
#pragma once

#include <cstdint>

#include "FPoint3D.h"
#include "FVector3D.h"

class FMatrix3D {
public:
    enum : int16_t {
        kIdentity = 0,
        kTranslation = 1,
        kAxisRotation = 2,
        kScale = 3,
        kGeneral = 4,
    };

    float m[16];
    int16_t type;

    // Tagged general. The elements are meant to be set before use; they start as the identity
    // so that a forgotten set gives a harmless matrix rather than noise.
    FMatrix3D();
    FMatrix3D(const FMatrix3D& other) = default;
    FMatrix3D& operator=(const FMatrix3D& other);

    void SetElements(const float elements[16]);
    void GetElements(float out[16]) const;
    void GetTransposedElements(float out[16]) const;

    int IsIdentity() const;
    // The setters return the type they leave.
    int SetIdentity();
    int SetTranslation(const FVector3D& t);
    int SetScale(float sx, float sy, float sz);
    // A positive angle turns counterclockwise when the axis points at the viewer (engine pi).
    int SetRotationX(float degrees);
    int SetRotationY(float degrees);
    int SetRotationZ(float degrees);
    int SetRotationXSinCos(float sine, float cosine);
    int SetRotationYSinCos(float sine, float cosine);
    int SetRotationZSinCos(float sine, float cosine);
    // Rotation about the line through centre with direction axis (taken as unit length).
    void SetRotationAboutAxis(const FPoint3D& centre, const FNormalizedVector3D& axis, float sine,
                              float cosine);
    void SetRotationAboutAxisDegrees(const FPoint3D& centre, const FNormalizedVector3D& axis,
                                     float degrees);
    // The rotation turning from's direction into to's: 0, or -1 with this untouched when they
    // point in opposite directions. Parallel vectors and zero vectors give the identity.
    int SetRotationBetween(const FVector3D& from, const FVector3D& to);
    // Turns by a about x, then by b about y, then by c − b about the turned y axis.
    void SetComposedRotationXY(float a, float b, float c);
    void SetComposedRotation(float a, float b, float c, const FNormalizedVector3D& axis1,
                             const FNormalizedVector3D& axis2);

    void PostMultiply(const FMatrix3D& n);
    void Translate(const FVector3D& t);
    void Scale(float sx, float sy, float sz);
    void RotateX(float degrees);
    void RotateY(float degrees);
    void RotateZ(float degrees);

    // out may be in.
    FPoint3D& TransformPoint(FPoint3D& out, const FPoint3D& in) const;
    // The point transform of in (translation row included), normalised; the identity copies in
    // as it is. out may be in.
    FNormalizedVector3D& TransformDirection(FNormalizedVector3D& out,
                                            const FNormalizedVector3D& in) const;

    // 1 with out = the inverse, or 0 for a singular matrix. Elimination runs without row
    // exchanges, so a zero on the diagonal fails even for an invertible matrix; out then keeps
    // its elements and is tagged general. A scale with a zero factor fails with out untouched.
    int GetInverse(FMatrix3D& out) const;
    // out = the transpose of the inverse; a singular matrix leaves out untouched.
    void GetInverseTranspose(FMatrix3D& out) const;

    // Rate of change of an output coordinate per unit of an input coordinate.
    float GetDxDx() const;
    float GetDxDy() const;
    float GetDxDz() const;
    float GetDyDx() const;
    float GetDyDy() const;
    float GetDyDz() const;
    float GetDzDx() const;
    float GetDzDy() const;
    float GetDzDz() const;
    // outIndex and inAxis are 0, 1 or 2 (x, y, z); any other index gives 0.
    float GetDerivative(int outIndex, int inAxis) const;

private:
    // this = copy of this × n.
    void Append(const FMatrix3D& n);
};

void CopyMatrix3D(FMatrix3D& dst, const FMatrix3D& src);
// out = a × b (a applied first). Identity × identity stays identity and translation × translation
// stays a translation; every other product is tagged general. out may be a or b.
void MultiplyMatrix3D(FMatrix3D& out, const FMatrix3D& a, const FMatrix3D& b);

double Determinant2x2(double a, double b, double c, double d);
double Determinant3x3(double a, double b, double c, double d, double e, double f, double g,
                      double h, double i);
double Determinant4x4(const FMatrix3D& matrix);
