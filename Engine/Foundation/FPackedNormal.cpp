#include "FPackedNormal.h"

#include <cmath>

namespace {

constexpr double kPackScale = 30000.0;
constexpr double kDotScale = 1.111111111111111e-9;
// 2/pi and 1/(2 pi) with the engine's pi, 3.141759.
constexpr double kElevationScale = 0.6365860653220059;
constexpr double kAzimuthScale = 0.15914651633050148;
constexpr float kTwoPi = 6.283518f;

double ClampUnit(double c)
{
    if (c > 1.0) return 1.0;
    if (c < -1.0) return -1.0;
    return c;
}

float Dot(int ax, int ay, int az, int bx, int by, int bz)
{
    // In 64 bits: components read from files may lie outside ±30000, and their products must
    // not overflow. For real unit normals the sum fits 32 bits and is the same.
    const int64_t sum = static_cast<int64_t>(ax) * bx + static_cast<int64_t>(ay) * by +
                        static_cast<int64_t>(az) * bz;
    return static_cast<float>(static_cast<double>(sum) * kDotScale);
}

}  // namespace

int16_t PackNormalComponent(float c)
{
    const double p = static_cast<double>(c) * kPackScale;
    // Unit components never leave ±30000; the clamp only keeps a broken value from turning
    // into an undefined conversion.
    if (!(p > -32768.0)) return p != p ? 0 : INT16_MIN;
    if (p > 32767.0) return INT16_MAX;
    return static_cast<int16_t>(static_cast<int>(p));
}

float UnpackNormalComponent(int n)
{
    return static_cast<float>(n / kPackScale);
}

void NormalizeComponents(float& x, float& y, float& z)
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

void NormalizeArray3(float v[3])
{
    NormalizeComponents(v[0], v[1], v[2]);
}

void PackNormal(float x, float y, float z, FPackedNormal& out)
{
    NormalizeComponents(x, y, z);
    out.x = PackNormalComponent(x);
    out.y = PackNormalComponent(y);
    out.z = PackNormalComponent(z);
}

float DotPackedNormals(const FPackedNormal& a, const FPackedNormal& b)
{
    return Dot(a.x, a.y, a.z, b.x, b.y, b.z);
}

float DotPackedNormals(const short a[3], const short b[3])
{
    return Dot(a[0], a[1], a[2], b[0], b[1], b[2]);
}

void FPackedNormal::AddAndNormalize(const FPackedNormal& other)
{
    PackNormal(static_cast<float>(x + other.x), static_cast<float>(y + other.y),
               static_cast<float>(z + other.z), *this);
}

void FPackedNormal::SetCross(const FPackedNormal& a, const FPackedNormal& b)
{
    const int64_t cx = static_cast<int64_t>(a.y) * b.z - static_cast<int64_t>(a.z) * b.y;
    const int64_t cy = static_cast<int64_t>(a.z) * b.x - static_cast<int64_t>(a.x) * b.z;
    const int64_t cz = static_cast<int64_t>(a.x) * b.y - static_cast<int64_t>(a.y) * b.x;
    PackNormal(static_cast<float>(cx), static_cast<float>(cy), static_cast<float>(cz), *this);
}

float FPackedNormal::GetElevation() const
{
    // A stored z beyond ±30000 (a damaged file) would make asin undefined.
    const double s = ClampUnit(static_cast<double>(UnpackNormalComponent(z)));
    return static_cast<float>(std::asin(s) * kElevationScale);
}

float FPackedNormal::GetAzimuth() const
{
    const float u = UnpackNormalComponent(x);
    const float v = UnpackNormalComponent(y);
    const float sum = u * u + v * v;
    if (sum == 0.0f) return 0.0f;
    const float r = static_cast<float>(std::sqrt(static_cast<double>(sum)));
    // u·u can round below u², which would put the cosine just past 1.
    float a = static_cast<float>(std::acos(ClampUnit(static_cast<double>(u / r))));
    if (v < 0.0f) a = kTwoPi - a;
    return static_cast<float>(a * kAzimuthScale);
}

int FPackedNormal::SetRefracted(const FPackedNormal& dir, const FPackedNormal& normal,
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
