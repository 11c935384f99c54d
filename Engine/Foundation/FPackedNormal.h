// FPackedNormal: the stored form of a unit direction, three 16-bit integers each holding the
// component times 30000 truncated toward zero. Every Z image keeps one per pixel and every light
// keeps its direction in one; the operations here combine, measure and refract them. Every
// operation that writes one normalises first and turns a zero vector into (0, 0, 1).
#pragma once

#include <cmath>
#include <cstdint>

class FMatrix3D;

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
    // Turns this direction by the matrix (its translation row taken as zero by callers).
    void Transform(const FMatrix3D& m);
    // Writes count directions evenly spaced in azimuth on a cone of half-angle angle (degrees)
    // around this direction; out holds count entries. Nothing is written for count ≤ 0.
    void GetConeDirections(int count, float angle, FPackedNormal* out) const;
};

static_assert(sizeof(FPackedNormal) == 6, "packed normals are stored as three int16");

// The small operations below run once or more per pixel in shading and compositing, so they
// are defined here, where every caller can have them inline.
namespace packed_normal {
constexpr double kPackScale = 30000.0;
constexpr double kDotScale = 1.111111111111111e-9;
}  // namespace packed_normal

// One component packed: c × 30000 (in double) truncated toward zero.
inline int16_t PackNormalComponent(float c)
{
    const double p = static_cast<double>(c) * packed_normal::kPackScale;
    // Unit components never leave ±30000; the clamp only keeps a broken value from turning
    // into an undefined conversion.
    if (!(p > -32768.0)) return p != p ? 0 : INT16_MIN;
    if (p > 32767.0) return INT16_MAX;
    return static_cast<int16_t>(static_cast<int>(p));
}

// One component read back: n / 30000 (in double) rounded to float. For every 16-bit n the
// product with the reciprocal rounds to the same float (the tests check each one), and it costs
// a fraction of the division.
inline float UnpackNormalComponent(int n)
{
    if (n >= INT16_MIN && n <= INT16_MAX)
        return static_cast<float>(n * (1.0 / packed_normal::kPackScale));
    return static_cast<float>(n / packed_normal::kPackScale);
}

// Scales to unit length; when x² + y² + z² is not positive the result is (0, 0, 1).
inline void NormalizeComponents(float& x, float& y, float& z)
{
    const float sum = x * x + y * y + z * z;
    if (!(sum > 0.0f)) {
        x = 0.0f;
        y = 0.0f;
        z = 1.0f;
        return;
    }
    const float factor = 1.0f / static_cast<float>(std::sqrt(static_cast<double>(sum)));
    x *= factor;
    y *= factor;
    z *= factor;
}
void NormalizeArray3(float v[3]);

// Stores the direction (x, y, z) packed, normalising it first; a zero vector becomes (0, 0, 1).
inline void PackNormal(float x, float y, float z, FPackedNormal& out)
{
    NormalizeComponents(x, y, z);
    out.x = PackNormalComponent(x);
    out.y = PackNormalComponent(y);
    out.z = PackNormalComponent(z);
}

// Integer dot product times 1.111111111111111e-9 (1/30000²): the cosine between two unit normals.
// In 64 bits: components read from files may lie outside ±30000, and their products must not
// overflow. For real unit normals the sum fits 32 bits and is the same.
inline float DotPackedNormals(int ax, int ay, int az, int bx, int by, int bz)
{
    const int64_t sum = static_cast<int64_t>(ax) * bx + static_cast<int64_t>(ay) * by +
                        static_cast<int64_t>(az) * bz;
    return static_cast<float>(static_cast<double>(sum) * packed_normal::kDotScale);
}
inline float DotPackedNormals(const FPackedNormal& a, const FPackedNormal& b)
{
    return DotPackedNormals(a.x, a.y, a.z, b.x, b.y, b.z);
}
inline float DotPackedNormals(const short a[3], const short b[3])
{
    return DotPackedNormals(a[0], a[1], a[2], b[0], b[1], b[2]);
}

inline int FPackedNormal::SetRefracted(const FPackedNormal& dir, const FPackedNormal& normal,
                                       float index)
{
    const float c = -DotPackedNormals(dir, normal);
    const float eta2 = index * index;
    const float k = eta2 - 1.0f + c * c;
    if (static_cast<double>(k) < 1e-5) return 0;
    const float sin2 = 1.0f - c * c;
    if (static_cast<double>(sin2) < 1e-5) {
        *this = dir;
        return 1;
    }
    // Reaching here needs k ≥ 1e-5 and 1 − c² ≥ 1e-5, so eta² > 0 and h ≤ 1.
    const float h = k / eta2;
    const float s = static_cast<float>(std::sqrt(static_cast<double>((1.0f - h) / sin2)));
    const float g = s * c - static_cast<float>(std::sqrt(static_cast<double>(h)));
    const float dx = UnpackNormalComponent(dir.x), dy = UnpackNormalComponent(dir.y),
                dz = UnpackNormalComponent(dir.z);
    const float nx = UnpackNormalComponent(normal.x), ny = UnpackNormalComponent(normal.y),
                nz = UnpackNormalComponent(normal.z);
    PackNormal(s * dx + g * nx, s * dy + g * ny, s * dz + g * nz, *this);
    return 1;
}

// out = the rotation turning from into to; the identity when they are opposite.
void GetPackedRotationBetween(const FPackedNormal& from, const FPackedNormal& to, FMatrix3D& out);
