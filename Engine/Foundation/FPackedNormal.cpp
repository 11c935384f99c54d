#include "FPackedNormal.h"

#include <cmath>

#include "FMatrix3D.h"

namespace {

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

}  // namespace

void NormalizeArray3(float v[3])
{
    NormalizeComponents(v[0], v[1], v[2]);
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

void FPackedNormal::Transform(const FMatrix3D& m)
{
    FNormalizedVector3D v;
    v.SetXYZ(UnpackNormalComponent(x), UnpackNormalComponent(y), UnpackNormalComponent(z));
    FNormalizedVector3D turned;
    m.TransformDirection(turned, v);
    x = PackNormalComponent(turned.x);
    y = PackNormalComponent(turned.y);
    z = PackNormalComponent(turned.z);
}

void GetPackedRotationBetween(const FPackedNormal& from, const FPackedNormal& to, FMatrix3D& out)
{
    FVector3D a;
    a.SetXYZ(UnpackNormalComponent(from.x), UnpackNormalComponent(from.y),
             UnpackNormalComponent(from.z));
    FVector3D b;
    b.SetXYZ(UnpackNormalComponent(to.x), UnpackNormalComponent(to.y),
             UnpackNormalComponent(to.z));
    if (out.SetRotationBetween(a, b) < 0) out.SetIdentity();
}

void FPackedNormal::GetConeDirections(int count, float angle, FPackedNormal* out) const
{
    if (count <= 0 || out == nullptr) return;
    if (count == 1) {
        out[0] = *this;
        return;
    }
    // The cone is laid out around -z and then turned onto this direction. For a direction
    // straight up there is no single turn between the two; a half turn about x serves, where
    // the identity would leave the cone pointing the wrong way.
    FVector3D down;
    down.SetXYZ(0.0f, 0.0f, -1.0f);
    FVector3D axis;
    axis.SetXYZ(UnpackNormalComponent(x), UnpackNormalComponent(y), UnpackNormalComponent(z));
    FMatrix3D turn;
    if (turn.SetRotationBetween(down, axis) < 0) turn.SetRotationXSinCos(0.0f, -1.0f);
    const float t = static_cast<float>(std::tan(angle * 3.141759 / 180.0));
    for (int i = 0; i < count; ++i) {
        const float phi = static_cast<float>(static_cast<double>(i) * 360.0 / count * 3.141759 /
                                              180.0);
        const float u = static_cast<float>(std::cos(static_cast<double>(phi))) * t;
        const float v = static_cast<float>(std::sin(static_cast<double>(phi))) * t;
        PackNormal(u, v, -1.0f, out[i]);
        out[i].Transform(turn);
    }
}
