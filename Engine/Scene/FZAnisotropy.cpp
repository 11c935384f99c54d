#include "FZAnisotropy.h"

#include <array>
#include <cmath>

#include "FByteReader.h"
#include "FByteWriter.h"
#include "FMatrix3D.h"
#include "FRandom.h"
#include "FVector3D.h"

namespace {

// The newest texture record layout this engine reads and the one it writes.
constexpr int kCurrentVersion = 10;

bool HasCentreBlock(int32_t type) { return type >= 1 && type <= 3; }

constexpr int kJitterCount = 120;
constexpr float kTwoPi = 6.283518f;
constexpr float kHalfPi = 1.5708795f;
constexpr float kPi = 3.141759f;

// Filled on first use, once per process (a function-local static is built thread-safely). The
// handle reseeds the shared generator from the clock, so the grooves differ from run to run.
const std::array<float, kJitterCount>& JitterTable()
{
    static const std::array<float, kJitterCount> table = [] {
        std::array<float, kJitterCount> t{};
        FRandom random;
        for (int k = 0; k < kJitterCount; ++k)
            t[k] = (k % 2 == 0) ? random.GetFloat(0.0f, 1.0f) : random.GetFloat(-1.0f, 0.0f);
        return t;
    }();
    return table;
}

float Cos(float v) { return static_cast<float>(std::cos(static_cast<double>(v))); }
float Sin(float v) { return static_cast<float>(std::sin(static_cast<double>(v))); }

// Brings v into [0, period) the way repeated adding of the period does; values so far below 0
// that adding would take too long (or never finish) are wrapped with fmod instead.
float WrapUp(float v, float period)
{
    if (!(v < 0.0f)) return v;
    if (v > -period * 4096.0f) {
        while (v < 0.0f) v += period;
        return v;
    }
    float w = static_cast<float>(std::fmod(static_cast<double>(v), static_cast<double>(period)));
    if (w < 0.0f) w += period;
    return w >= period ? 0.0f : w;
}

// Linear interpolation in the jitter table at groove coordinate g.
float JitterAt(float g, float grooveWidth)
{
    float u = g / grooveWidth;
    // A groove width of 0 or a coordinate out of all proportion carries no groove position.
    if (!std::isfinite(u)) return 0.0f;
    u = WrapUp(u, static_cast<float>(kJitterCount));
    const std::array<float, kJitterCount>& table = JitterTable();
    const float k = std::trunc(u);
    // k mod 120 without converting a huge k to int.
    const float kMod = static_cast<float>(std::fmod(static_cast<double>(k), kJitterCount));
    float p = kMod + (u - k) - 0.5f;
    int first, second;
    if (p < 0.0f) {
        p += 1.0f;
        first = kJitterCount - 1;
        second = 0;
    } else {
        int i = static_cast<int>(p);
        if (i > kJitterCount - 1) i = kJitterCount - 1;
        first = i;
        second = (i + 1) % kJitterCount;
        p -= static_cast<float>(i);
    }
    return table[first] + (table[second] - table[first]) * p;
}

}  // namespace

FZAnisotropy::FZAnisotropy()
    : type(kTypeConcentric),
      strength(0.15f),
      center{0.5f, 0.5f, 0.0f},
      direction{0, 0, 30000},
      amplitude(0.1f),
      waveCount(4),
      spiralRotation(0.01f),
      wavePeriod(30.0f),
      grooveDepth(0.0f),
      angle(0.0f),
      grooveWidth(1.0f)
{
}

bool FZAnisotropy::IsSane() const
{
    for (float f : {strength, center[0], center[1], center[2], amplitude, spiralRotation,
                    wavePeriod, grooveDepth, angle, grooveWidth})
        if (!std::isfinite(f)) return false;
    return true;
}

int FZAnisotropy::Read(FByteReader& in, int version)
{
    if (version > kCurrentVersion) return -9;
    if (version < 4) return -8;  // older records have no anisotropy block
    FZAnisotropy r(*this);
    int rc = in.ReadI32(r.type);
    if (rc == 0 && HasCentreBlock(r.type)) {
        rc = in.ReadFloat(r.strength);
        for (int i = 0; rc == 0 && i < 3; ++i) rc = in.ReadFloat(r.center[i]);
        if (rc == 0) rc = in.ReadI16(r.direction.x);
        if (rc == 0) rc = in.ReadI16(r.direction.y);
        if (rc == 0) rc = in.ReadI16(r.direction.z);
        if (rc == 0 && r.type == kTypeWavyConcentric) {
            rc = in.ReadI32(r.waveCount);
            if (rc == 0) rc = in.ReadFloat(r.amplitude);
        }
        if (rc == 0 && r.type == kTypeSpiral) rc = in.ReadFloat(r.spiralRotation);
    }
    if (rc == 0 && version >= 10) rc = in.ReadFloat(r.grooveDepth);
    if (rc != 0) return rc;
    if (!r.IsSane()) return -8;
    // The wavy pattern divides a full turn by the wave count.
    if (r.waveCount < 1) r.waveCount = 1;
    *this = r;
    return 0;
}

int FZAnisotropy::Write(FByteWriter& out, int /*version*/) const
{
    out.WriteI32(type);
    if (HasCentreBlock(type)) {
        out.WriteFloat(strength);
        for (float c : center) out.WriteFloat(c);
        out.WriteI16(direction.x);
        out.WriteI16(direction.y);
        out.WriteI16(direction.z);
        if (type == kTypeWavyConcentric) {
            out.WriteI32(waveCount);
            out.WriteFloat(amplitude);
        }
        if (type == kTypeSpiral) out.WriteFloat(spiralRotation);
    }
    out.WriteFloat(grooveDepth);
    return out.Status();
}

int FZAnisotropy::Read(FILE* file, int version)
{
    if (!file) return -4;
    FByteReader in(file);
    return Read(in, version);
}

int FZAnisotropy::Write(FILE* file, int version) const
{
    if (!file) return -4;
    FByteWriter out(file);
    return Write(out, version);
}

int FZAnisotropy::ReadImage(FByteReader& in)
{
    FZAnisotropy r(*this);
    int rc = in.ReadI32(r.type);
    if (rc == 0) rc = in.ReadFloat(r.strength);
    for (int i = 0; rc == 0 && i < 3; ++i) rc = in.ReadFloat(r.center[i]);
    if (rc == 0) rc = in.ReadI16(r.direction.x);
    if (rc == 0) rc = in.ReadI16(r.direction.y);
    if (rc == 0) rc = in.ReadI16(r.direction.z);
    if (rc == 0) rc = in.Skip(2);
    if (rc == 0) rc = in.ReadFloat(r.amplitude);
    if (rc == 0) rc = in.ReadI32(r.waveCount);
    if (rc == 0) rc = in.ReadFloat(r.spiralRotation);
    if (rc == 0) rc = in.ReadFloat(r.wavePeriod);
    if (rc == 0) rc = in.ReadFloat(r.grooveDepth);
    if (rc == 0) rc = in.ReadFloat(r.angle);
    if (rc == 0) rc = in.ReadFloat(r.grooveWidth);
    if (rc != 0) return rc;
    if (!r.IsSane()) return -8;
    if (r.waveCount < 1) r.waveCount = 1;
    *this = r;
    return 0;
}

int FZAnisotropy::WriteImage(FByteWriter& out) const
{
    out.WriteI32(type);
    out.WriteFloat(strength);
    for (float c : center) out.WriteFloat(c);
    out.WriteI16(direction.x);
    out.WriteI16(direction.y);
    out.WriteI16(direction.z);
    out.WriteZeros(2);
    out.WriteFloat(amplitude);
    out.WriteI32(waveCount);
    out.WriteFloat(spiralRotation);
    out.WriteFloat(wavePeriod);
    out.WriteFloat(grooveDepth);
    out.WriteFloat(angle);
    out.WriteFloat(grooveWidth);
    return out.Status();
}

float FZAnisotropy::GetJitter(int k)
{
    if (k < 0 || k >= kJitterCount) return 0.0f;
    return JitterTable()[k];
}

float FZAnisotropy::GrooveCoordinate(float dx, float dy, float r, const float pos[3]) const
{
    switch (type) {
        case kTypeConcentric:
        case kTypeWavyConcentric:
        case kTypeSpiral:
            return r;
        case kTypeStraight: {
            if (r == 0.0f) return 0.0f;
            const float c = -angle * kPi / 180.0f;
            return std::fabs(dy * Cos(c) + dx * Sin(c));
        }
        case kTypeWave: {
            // Without a positive wavelength there is no wave to measure from.
            if (!(wavePeriod > 0.0f)) return 0.0f;
            const float step = wavePeriod * 0.005f;
            const float b = Cos((kTwoPi / wavePeriod) * pos[0] + 0.78543975f) * step;
            float y = pos[1];
            if (!(y > b)) {
                if (!(step > 0.0f)) return 0.0f;
                // Rows lie above the wave but for the lowest few; far below it, jump instead of
                // stepping so that a stray position cannot hold the shading up.
                if (b - y < step * 4096.0f) {
                    while (!(y > b)) y += step;
                } else {
                    y += (std::floor((b - y) / step) + 1.0f) * step;
                }
            }
            return y - b;
        }
        default:
            return 0.0f;
    }
}

void FZAnisotropy::GetFacetNormals(const float pos[3], const FPackedNormal& normal,
                                   const float centre[2], FPackedNormal out[2]) const
{
    JitterTable();
    const float s = strength;
    if (!(static_cast<double>(s) > 1e-6)) {
        out[0] = normal;
        out[1] = normal;
        return;
    }

    const float dx = pos[0] - centre[0];
    const float dy = pos[1] - centre[1];
    const float r = static_cast<float>(std::sqrt(static_cast<double>(dx * dx + dy * dy)));
    auto angleOf = [&]() -> float {
        if (dx == 0.0f) return dy >= 0.0f ? kHalfPi : 4.7126385f;
        float a = static_cast<float>(std::atan2(static_cast<double>(dy), static_cast<double>(dx)));
        if (a < 0.0f) a += kTwoPi;
        return a;
    };

    float tx = 0.0f, ty = 0.0f;
    switch (type) {
        case kTypeConcentric:
            tx = dx;
            ty = dy;
            break;
        case kTypeWavyConcentric: {
            const float a = angleOf();
            const float period = kTwoPi / static_cast<float>(waveCount < 1 ? 1 : waveCount);
            const float u = r * period;
            const float q = (a - std::trunc(a / period) * period) / period;
            const float w = Cos(q * kTwoPi) * u * amplitude * kTwoPi;
            const float theta = a - kHalfPi;
            tx = Cos(theta) * w + Sin(theta) * u;
            ty = Sin(theta) * w - Cos(theta) * u;
            break;
        }
        case kTypeSpiral: {
            const float theta = r * spiralRotation + angleOf() - kHalfPi;
            tx = Cos(theta);
            ty = Sin(theta);
            break;
        }
        case kTypeStraight:
            if (r > 0.0f) {
                const float b = (angle + 90.0f) * kPi / 180.0f;
                tx = Cos(b);
                ty = Sin(b);
            }
            break;
        case kTypeWave:
            // Across the wavy lines y = cos(k x + pi/4) * step: the curve's normal (-y', 1),
            // whose slope amplitude k * step is 2 pi * 0.005 whatever the wavelength.
            tx = (wavePeriod > 0.0f)
                     ? Sin((kTwoPi / wavePeriod) * pos[0] + 0.78543975f) * (kTwoPi * 0.005f)
                     : 0.0f;
            ty = 1.0f;
            break;
        case kTypeDiagonal:
            if (dy > dx)
                ty = 1.0f;
            else
                tx = 1.0f;
            break;
        case kTypeAlongNormal:
        case kTypeAcrossNormal: {
            const float nx = UnpackNormalComponent(normal.x);
            const float ny = UnpackNormalComponent(normal.y);
            tx = type == kTypeAlongNormal ? -ny : nx;
            ty = type == kTypeAlongNormal ? nx : ny;
            const float lengthSquared = tx * tx + ty * ty;
            if (lengthSquared > 0.0f) {
                const float length =
                    static_cast<float>(std::sqrt(static_cast<double>(lengthSquared)));
                tx /= length;
                ty /= length;
            }
            break;
        }
        default:
            out[0] = normal;
            out[1] = normal;
            return;
    }

    float sPrime = s;
    const float d = grooveDepth;
    if (d > 0.0f) {
        const float g = GrooveCoordinate(dx, dy, r, pos);
        const float j = JitterAt(g, grooveWidth);
        float increment;
        if (type == kTypeStraight) {
            const float c = -angle * kPi / 180.0f;
            float v = (dx * Cos(c) - dy * Sin(c)) / 40.0f + j;
            v = std::isfinite(v) ? WrapUp(v, 1.0f) : 0.0f;
            const float f = v - std::trunc(v);
            const float m = f < 0.5f ? j * (1.0f - f) : j * f;
            increment = 2.0f * (s * 0.25f * d * m * grooveWidth);
        } else {
            increment = s * 0.25f * d * j * grooveWidth;
        }
        sPrime = s + increment;
        if (!(sPrime > 0.0f)) sPrime = 0.0f;
    }
    if (!(sPrime >= 1e-6f)) sPrime = 1e-6f;

    const double length = std::sqrt(static_cast<double>(tx) * tx + static_cast<double>(ty) * ty);
    const float h = static_cast<float>(length / sPrime);
    const float facets[2][3] = {{tx, ty, h}, {-tx, -ty, h}};

    if (normal.z == 30000) {
        for (int i = 0; i < 2; ++i) {
            float x = facets[i][0], y = facets[i][1], z = facets[i][2];
            NormalizeComponents(x, y, z);
            out[i].x = PackNormalComponent(x);
            out[i].y = PackNormalComponent(y);
            out[i].z = PackNormalComponent(z);
        }
        return;
    }

    FVector3D up;
    up.SetXYZ(0.0f, 0.0f, 1.0f);
    FVector3D to;
    to.SetXYZ(UnpackNormalComponent(normal.x), UnpackNormalComponent(normal.y),
              UnpackNormalComponent(normal.z));
    FMatrix3D rotation;
    if (rotation.SetRotationBetween(up, to) != 0) rotation.SetIdentity();
    for (int i = 0; i < 2; ++i) {
        FNormalizedVector3D facet;
        facet.SetXYZ(facets[i][0], facets[i][1], facets[i][2]);
        FNormalizedVector3D turned;
        rotation.TransformDirection(turned, facet);
        out[i].x = PackNormalComponent(turned.x);
        out[i].y = PackNormalComponent(turned.y);
        out[i].z = PackNormalComponent(turned.z);
    }
}
