// FVector3D: a direction or offset of sheet space in three floats, with three virtual setters so
// that FNormalizedVector3D, which keeps itself at unit length after every set, can stand in for it.
// Both are small value objects owned by whoever declares them; the free functions below add,
// multiply and measure angles between them.
#pragma once

#include "FPoint3D.h"

class FVector3D {
public:
    float x;
    float y;
    float z;

    FVector3D() : x(0.0f), y(0.0f), z(0.0f) {}
    FVector3D(const FVector3D& other) : x(other.x), y(other.y), z(other.z) {}
    FVector3D& operator=(const FVector3D& other);

    // The three setters are the only virtual operations; they keep this slot order.
    virtual void SetFromPoints(const FPoint3D& from, const FPoint3D& to);
    virtual void SetFromPoint(const FPoint3D& p);
    virtual void SetXYZ(float vx, float vy, float vz);

    void Get(float* vx, float* vy, float* vz) const;
    float GetLength() const;
    // The following do not normalise, also on an FNormalizedVector3D.
    void SetZero();
    void Negate();
    void SetCross(const FVector3D& a, const FVector3D& b);
    // A quarter turn of v's projection on the plane of axes i and j: sense 1 turns clockwise,
    // any other sense counterclockwise. The remaining component is 0.
    void SetPerpendicularInPlane(const FVector3D& v, int sense, int i, int j);

    // 0, 1 or 2 for the component of largest magnitude; ties go to the lower axis.
    int GetDominantAxis() const;
    // The two axes other than the dominant one, in cyclic order.
    void GetPlaneAxes(int* i, int* j) const;
    static void GetPlaneAxesOf(int axis, int* i, int* j);
    // Which side of this direction (projected on axes i, j) p lies when seen from q: 1 when
    // this[i]·d[j] − this[j]·d[i] < 0 with d = p − q, 2 when it is positive, 0 on the line.
    int GetSideInPlane(const FPoint3D& p, const FPoint3D& q, int i, int j) const;

    // Component by index; 0 is x, 1 is y and every other index z, so no index reads outside.
    float At(int i) const { return i == 0 ? x : (i == 1 ? y : z); }
    float& At(int i) { return i == 0 ? x : (i == 1 ? y : z); }
};

class FNormalizedVector3D : public FVector3D {
public:
    FNormalizedVector3D() {}
    FNormalizedVector3D(const FNormalizedVector3D& other) : FVector3D(other) {}
    FNormalizedVector3D& operator=(const FNormalizedVector3D& other);

    void SetFromPoints(const FPoint3D& from, const FPoint3D& to) override;
    void SetFromPoint(const FPoint3D& p) override;
    void SetXYZ(float vx, float vy, float vz) override;

    void SetFromVector(const FVector3D& v);
    // Divides by the length floored at 1e-10: a zero vector stays zero, and a vector shorter
    // than 1e-10 grows by 1e10 rather than to unit length.
    void Normalize();
};

FVector3D operator+(const FVector3D& a, const FVector3D& b);
float DotProduct(const FVector3D& a, const FVector3D& b);
// Radians in [0, pi] (the library's pi); 0 when either vector is shorter than 1e-10.
float GetAngleBetween(const FVector3D& a, const FVector3D& b);
// The signed angle from a to b after both are projected on the plane of axes i and j; negative
// when the turn from a to b is clockwise in that plane.
float GetAngleInPlane(const FVector3D& a, const FVector3D& b, int i, int j);
