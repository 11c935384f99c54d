// FMetaball: one ball of the metaball effect: a centre, a colour (0..1 per channel) and a radius
// with its square and inverse kept beside it. Its field is ((radius - d) / radius)^2 within the
// radius, 1 at the centre and 0 at the rim. A plain value record; the field owns its balls.
#pragma once

#include <cmath>

class FMetaball {
public:
    float x = 0.0f, y = 0.0f, z = 0.0f;
    float r = 0.0f, g = 0.0f, b = 0.0f;
    float radius = 0.0001f;
    float radiusSquared = 0.0001f * 0.0001f;
    float inverseRadius = 10000.0f;

    // A radius below 0.0001 becomes 0.0001.
    void Set(float px, float py, float pz, float newRadius, float red, float green, float blue);
    void GetPosition(float& px, float& py, float& pz) const;
    void GetColor(float& red, float& green, float& blue) const;

    float FieldAt(float px, float py, float pz) const
    {
        const float dx = px - x, dy = py - y, dz = pz - z;
        return FieldAtSquaredDistance(dx * dx + dy * dy + dz * dz);
    }
    float FieldAtSquaredDistance(float d2) const
    {
        if (d2 > radiusSquared) return 0.0f;
        const float t = (radius - std::sqrt(d2)) * inverseRadius;
        return t * t;
    }
    // No range test.
    float FieldAtDistance(float d) const;
    // d = (1 - sqrt(f)) * radius; always 1.
    int DistanceForField(float f, float& d) const;
    int ContainsXY(float px, float py) const;
    // The chord of the disc on the line y; 0 when the line misses it.
    int XRangeAtY(float py, float& x0, float& x1) const;
    void GetBounds(float& minX, float& maxX, float& minY, float& maxY) const;
    // The sphere's z interval above (px, py); 0 outside the disc.
    int ZRange(float px, float py, float& z0, float& z1) const;
    // As ZRange with z0 the centre's height.
    int UpperZRange(float px, float py, float& z0, float& z1) const;
    // The z interval above (px, py) in which this ball alone reaches field f; 0 when it never
    // does there.
    int IsoZRange(float px, float py, float f, float& z0, float& z1) const;
    // From the inner iso-surface (or the lower sphere where the line misses it) to the upper
    // sphere; 0 outside the disc.
    int ShellZRange(float px, float py, float f, float& z0, float& z1) const;

private:
    float SquaredDistanceXY(float px, float py) const
    {
        const float dx = px - x, dy = py - y;
        return dx * dx + dy * dy;
    }
};
