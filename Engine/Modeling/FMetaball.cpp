/*
 * Evaluates one ball's quadratic falloff and intersects its sphere with rows and vertical lines.
 * Set derives the square and the inverse of the radius once, and the queries rely on both agreeing
 * with it. The range methods subtract a squared distance from a squared radius: a negative rest is
 * a miss, otherwise its root is the half length around the centre.
 */
#include "FMetaball.h"

#include <cmath>

void FMetaball::Set(float px, float py, float pz, float newRadius, float red, float green,
                    float blue)
{
    x = px;
    y = py;
    z = pz;
    r = red;
    g = green;
    b = blue;
    // Written so that NaN also ends at the floor.
    radius = newRadius >= 0.0001f ? newRadius : 0.0001f;
    radiusSquared = radius * radius;
    // The floor on the radius keeps this quotient finite.
    inverseRadius = 1.0f / radius;
}

void FMetaball::GetPosition(float& px, float& py, float& pz) const
{
    px = x;
    py = y;
    pz = z;
}

void FMetaball::GetColor(float& red, float& green, float& blue) const
{
    red = r;
    green = g;
    blue = b;
}

float FMetaball::FieldAtDistance(float d) const
{
    // Past the rim t turns negative and its square grows again, so d must not exceed the radius.
    const float t = (radius - d) * inverseRadius;
    return t * t;
}

int FMetaball::DistanceForField(float f, float& d) const
{
    d = (1.0f - std::sqrt(f)) * radius;
    return 1;
}

int FMetaball::ContainsXY(float px, float py) const
{
    return SquaredDistanceXY(px, py) <= radiusSquared ? 1 : 0;
}

int FMetaball::XRangeAtY(float py, float& x0, float& x1) const
{
    const float dy = py - y;
    const float rest = radiusSquared - dy * dy;
    if (rest < 0.0f) return 0;
    const float m = std::sqrt(rest);
    x0 = x - m;
    x1 = x + m;
    return 1;
}

void FMetaball::GetBounds(float& minX, float& maxX, float& minY, float& maxY) const
{
    minX = x - radius;
    maxX = x + radius;
    minY = y - radius;
    maxY = y + radius;
}

int FMetaball::ZRange(float px, float py, float& z0, float& z1) const
{
    const float rest = radiusSquared - SquaredDistanceXY(px, py);
    if (rest < 0.0f) return 0;
    const float m = std::sqrt(rest);
    z0 = z - m;
    z1 = z + m;
    return 1;
}

int FMetaball::UpperZRange(float px, float py, float& z0, float& z1) const
{
    if (!ZRange(px, py, z0, z1)) return 0;
    z0 = z;
    return 1;
}

int FMetaball::IsoZRange(float px, float py, float f, float& z0, float& z1) const
{
    // Field f lies on a smaller concentric sphere: f 0.25 and radius 2 give s = 1.
    const float s = (1.0f - std::sqrt(f)) * radius;
    const float rest = s * s - SquaredDistanceXY(px, py);
    if (rest < 0.0f) return 0;
    const float m = std::sqrt(rest);
    z0 = z - m;
    z1 = z + m;
    return 1;
}

int FMetaball::ShellZRange(float px, float py, float f, float& z0, float& z1) const
{
    const float d2 = SquaredDistanceXY(px, py);
    const float outer = radiusSquared - d2;
    if (outer < 0.0f) return 0;
    z1 = z + std::sqrt(outer);
    const float s = (1.0f - std::sqrt(f)) * radius;
    const float inner = s * s - d2;
    // Over the centre, radius 2 and f 0.25 give the range z + 1 to z + 2.
    z0 = inner >= 0.0f ? z + std::sqrt(inner) : z - std::sqrt(outer);
    return 1;
}
