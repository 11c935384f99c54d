// FPackedNormal: the stored form of a unit direction, three 16-bit integers each holding the
// component times 30000 truncated toward zero. Every Z image keeps one per pixel and every light
// keeps its direction in one; the operations here combine, measure and refract them. Every
// operation that writes one normalises first and turns a zero vector into (0, 0, 1).
#pragma once

#include <cstdint>

struct FPackedNormal {
    int16_t x;
    int16_t y;
    int16_t z;

    // this = normalised (this + other), summed as integers.
    void AddAndNormalize(const FPackedNormal& other);
    // this = the normalised integer cross product a × b.
    void SetCross(const FPackedNormal& a, const FPackedNormal& b);
    // asin(z) as a fraction of a right angle (with the engine's pi, so straight up is 0.9999471).
    float GetElevation() const;
    // The heading of (x, y) as a fraction of a full turn, counterclockwise from +x; 0 when the
    // normal points straight up or down.
    float GetAzimuth() const;
    // The direction of dir refracted at a surface with the given normal, index being the index
    // of the medium entered relative to the one left. 0 with this unchanged on total internal
    // reflection, else 1.
    int SetRefracted(const FPackedNormal& dir, const FPackedNormal& normal, float index);
};

static_assert(sizeof(FPackedNormal) == 6, "packed normals are stored as three int16");

// One component packed: c × 30000 (in double) truncated toward zero.
int16_t PackNormalComponent(float c);
// One component read back: n / 30000 (in double) rounded to float.
float UnpackNormalComponent(int n);

// Stores the direction (x, y, z) packed, normalising it first; a zero vector becomes (0, 0, 1).
void PackNormal(float x, float y, float z, FPackedNormal& out);

// Integer dot product times 1.111111111111111e-9 (1/30000²): the cosine between two unit normals.
float DotPackedNormals(const FPackedNormal& a, const FPackedNormal& b);
float DotPackedNormals(const short a[3], const short b[3]);

// Scales to unit length; when x² + y² + z² is not positive the result is (0, 0, 1).
void NormalizeComponents(float& x, float& y, float& z);
void NormalizeArray3(float v[3]);
