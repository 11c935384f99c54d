/*
 * Provides vector arithmetic, projections on coordinate planes and angles between vectors. The
 * in-plane methods take two axis indices i and j, whose order sets the positive turning sense;
 * GetPlaneAxes supplies a matching pair from the dominant axis. The normalized variant runs the
 * plain setter first and then Normalize. Operations that write components directly skip that step,
 * so a caller who needs unit length afterwards must call Normalize.
 */
#include "FVector3D.h"

#include <cmath>

namespace {

float SquareRoot(float v)
{
    return static_cast<float>(std::sqrt(static_cast<double>(v)));
}

}  // namespace

FVector3D& FVector3D::operator=(const FVector3D& other)
{
    if (&other != this) {
        x = other.x;
        y = other.y;
        z = other.z;
    }
    return *this;
}

void FVector3D::SetFromPoints(const FPoint3D& from, const FPoint3D& to)
{
    x = to.x - from.x;
    y = to.y - from.y;
    z = to.z - from.z;
}

void FVector3D::SetFromPoint(const FPoint3D& p)
{
    x = p.x;
    y = p.y;
    z = p.z;
}

void FVector3D::SetXYZ(float vx, float vy, float vz)
{
    x = vx;
    y = vy;
    z = vz;
}

void FVector3D::Get(float* vx, float* vy, float* vz) const
{
    *vx = x;
    *vy = y;
    *vz = z;
}

float FVector3D::GetLength() const
{
    return SquareRoot(x * x + y * y + z * z);
}

void FVector3D::SetZero()
{
    x = y = z = 0.0f;
}

void FVector3D::Negate()
{
    x = -x;
    y = -y;
    z = -z;
}

void FVector3D::SetCross(const FVector3D& a, const FVector3D& b)
{
    // Formed before storing so that a or b may be this vector.
    const float cx = a.y * b.z - a.z * b.y;
    const float cy = a.z * b.x - a.x * b.z;
    const float cz = a.x * b.y - a.y * b.x;
    x = cx;
    y = cy;
    z = cz;
}

void FVector3D::SetPerpendicularInPlane(const FVector3D& v, int sense, int i, int j)
{
    // Both components are read before SetZero, so v may be this vector. For (3, 4), sense 1 gives
    // (4, -3) and any other sense (-4, 3).
    const float vi = v.At(i);
    const float vj = v.At(j);
    SetZero();
    if (sense == 1) {
        At(i) = vj;
        At(j) = -vi;
    } else {
        At(i) = -vj;
        At(j) = vi;
    }
}

// For a plane's normal, this is the axis to drop when projecting: the other two keep the
// projection from collapsing to a line. The strict comparisons settle ties, so (2, 2, 1) and the
// zero vector both give 0.
int FVector3D::GetDominantAxis() const
{
    const float ax = std::fabs(x);
    const float ay = std::fabs(y);
    const float az = std::fabs(z);
    if (az > (ax > ay ? ax : ay)) return 2;
    if (ay > ax) return 1;
    return 0;
}

void FVector3D::GetPlaneAxes(int* i, int* j) const
{
    GetPlaneAxesOf(GetDominantAxis(), i, j);
}

// The cyclic order makes axis i cross axis j point along the positive dropped axis, so turning
// senses agree for all three choices. Any axis other than 0 or 1 is treated as 2.
void FVector3D::GetPlaneAxesOf(int axis, int* i, int* j)
{
    if (axis == 0) {
        *i = 1;
        *j = 2;
    } else if (axis == 1) {
        *i = 2;
        *j = 0;
    } else {
        *i = 0;
        *j = 1;
    }
}

int FVector3D::GetSideInPlane(const FPoint3D& p, const FPoint3D& q, int i, int j) const
{
    const float di = p.At(i) - q.At(i);
    const float dj = p.At(j) - q.At(j);
    // The in-plane cross product of this direction and the offset from q to p. For direction (1,
    // 0) and offset (0, 1) it is 1, so a point on the counterclockwise side gives 2.
    const float s = At(i) * dj - At(j) * di;
    if (s < 0.0f) return 1;
    if (s > 0.0f) return 2;
    return 0;
}

// Copies the components as they stand without normalising again, so a source that has lost unit
// length passes that on.
FNormalizedVector3D& FNormalizedVector3D::operator=(const FNormalizedVector3D& other)
{
    FVector3D::operator=(other);
    return *this;
}

void FNormalizedVector3D::SetFromPoints(const FPoint3D& from, const FPoint3D& to)
{
    FVector3D::SetFromPoints(from, to);
    Normalize();
}

void FNormalizedVector3D::SetFromPoint(const FPoint3D& p)
{
    FVector3D::SetFromPoint(p);
    Normalize();
}

void FNormalizedVector3D::SetXYZ(float vx, float vy, float vz)
{
    FVector3D::SetXYZ(vx, vy, vz);
    Normalize();
}

void FNormalizedVector3D::SetFromVector(const FVector3D& v)
{
    x = v.x;
    y = v.y;
    z = v.z;
    Normalize();
}

void FNormalizedVector3D::Normalize()
{
    double length = GetLength();
    // The floor keeps the division finite for a zero vector.
    if (length < 1e-10) length = 1e-10;
    const float factor = static_cast<float>(1.0 / length);
    x *= factor;
    y *= factor;
    z *= factor;
}

FVector3D operator+(const FVector3D& a, const FVector3D& b)
{
    FVector3D sum;
    sum.x = a.x + b.x;
    sum.y = a.y + b.y;
    sum.z = a.z + b.z;
    return sum;
}

float DotProduct(const FVector3D& a, const FVector3D& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

float GetAngleBetween(const FVector3D& a, const FVector3D& b)
{
    const float la = a.GetLength();
    const float lb = b.GetLength();
    // A vector this short has no usable direction, and the division below could give NaN.
    if (static_cast<double>(la) < 1e-10 || static_cast<double>(lb) < 1e-10) return 0.0f;
    float c = DotProduct(a, b) / (la * lb);
    // Rounding can carry the cosine of (anti)parallel vectors just past 1.
    if (c > 1.0f) c = 1.0f;
    if (c < -1.0f) c = -1.0f;
    return static_cast<float>(std::acos(static_cast<double>(c)));
}

float GetAngleInPlane(const FVector3D& a, const FVector3D& b, int i, int j)
{
    // The new vectors start at zero, so copying only components i and j performs the projection.
    FVector3D pa;
    FVector3D pb;
    pa.At(i) = a.At(i);
    pa.At(j) = a.At(j);
    pb.At(i) = b.At(i);
    pb.At(j) = b.At(j);
    const float angle = GetAngleBetween(pa, pb);
    // GetAngleBetween has no sign, so the in-plane cross product supplies it: from (1, 0) to (0,
    // -1) it is -1 and the result is -pi/2. Swapping i and j flips the sign; exactly opposite
    // projections have a zero product and stay positive.
    return (a.At(i) * b.At(j) - a.At(j) * b.At(i) < 0.0f) ? -angle : angle;
}
