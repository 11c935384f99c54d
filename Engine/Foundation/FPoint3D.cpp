/*
 * Copies, compares and measures points, and builds the segment operations on those. A segment's
 * length comes from the point distance, its direction from that length, and extending it from that
 * direction. No length or direction is stored, so the coordinates can be changed directly between
 * calls.
 */
#include "FPoint3D.h"

#include <cmath>

FPoint3D& FPoint3D::operator=(const FPoint3D& other)
{
    x = other.x;
    y = other.y;
    z = other.z;
    return *this;
}

void FPoint3D::Set(float px, float py, float pz)
{
    x = px;
    y = py;
    z = pz;
}

void FPoint3D::Copy(const FPoint3D& other)
{
    *this = other;
}

void FPoint3D::CopyTo(FPoint3D& out) const
{
    out = *this;
}

void FPoint3D::Get(float* px, float* py, float* pz) const
{
    *px = x;
    *py = y;
    *pz = z;
}

void FPoint3D::Offset(float dx, float dy, float dz)
{
    x += dx;
    y += dy;
    z += dz;
}

// The test is exact, without a tolerance: -0 counts as zero, 1e-30 does not.
int FPoint3D::IsZero() const
{
    return (x == 0.0f && y == 0.0f && z == 0.0f) ? 1 : 0;
}

float FPoint3D::GetSquaredDistance(const FPoint3D& a, const FPoint3D& b)
{
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    const float dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz;
}

float FPoint3D::GetDistance(const FPoint3D& a, const FPoint3D& b)
{
    return static_cast<float>(std::sqrt(static_cast<double>(GetSquaredDistance(a, b))));
}

int FPoint3D::IsEqual(const FPoint3D& a, const FPoint3D& b)
{
    return (a.x == b.x && a.y == b.y && a.z == b.z) ? 1 : 0;
}

// With i = 0 and j = 1 this compares x and y only, so points at different heights can match.
int FPoint3D::IsEqualAt(const FPoint3D& a, const FPoint3D& b, int i, int j)
{
    return (a.At(i) == b.At(i) && a.At(j) == b.At(j)) ? 1 : 0;
}

void FSegment3D::Set(float x0, float y0, float z0, float x1, float y1, float z1)
{
    start.Set(x0, y0, z0);
    end.Set(x1, y1, z1);
}

void FSegment3D::SetStart(float px, float py, float pz)
{
    start.Set(px, py, pz);
}

void FSegment3D::SetEnd(float px, float py, float pz)
{
    end.Set(px, py, pz);
}

void FSegment3D::GetStart(float* px, float* py, float* pz) const
{
    start.Get(px, py, pz);
}

void FSegment3D::GetEnd(float* px, float* py, float* pz) const
{
    end.Get(px, py, pz);
}

// outStart is written before end is read, so it must not refer to this segment's own end.
void FSegment3D::GetPoints(FPoint3D& outStart, FPoint3D& outEnd) const
{
    outStart = start;
    outEnd = end;
}

float FSegment3D::GetDX() const
{
    return end.x - start.x;
}

float FSegment3D::GetDY() const
{
    return end.y - start.y;
}

float FSegment3D::GetDZ() const
{
    return end.z - start.z;
}

float FSegment3D::GetLength() const
{
    return FPoint3D::GetDistance(start, end);
}

void FSegment3D::GetDirection(float* ux, float* uy, float* uz) const
{
    const float length = GetLength();
    // Leaving here also keeps a zero length out of the divisions below.
    if (static_cast<double>(length) < 1e-5) {
        *ux = *uy = *uz = 0.0f;
        return;
    }
    *ux = GetDX() / length;
    *uy = GetDY() / length;
    *uz = GetDZ() / length;
}

void FSegment3D::Extend(float before, float after)
{
    // A point-like segment has no direction to move along.
    if (static_cast<double>(GetLength()) < 1e-5) return;
    float ux, uy, uz;
    // The direction is taken once, before either end moves. From (0, 0, 0) to (10, 0, 0), before 2
    // and after 3 give x from -2 to 13.
    GetDirection(&ux, &uy, &uz);
    start.x -= ux * before;
    start.y -= uy * before;
    start.z -= uz * before;
    end.x += ux * after;
    end.y += uy * after;
    end.z += uz * after;
}

void FSegment3D::Swap()
{
    // The copy keeps the old start, which the next assignment overwrites.
    const FPoint3D first = start;
    start = end;
    end = first;
}
