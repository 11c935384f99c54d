/*
 * Holds the arithmetic on a surface's reflectance values and the reading and writing of their
 * stored image. Sums are clamped value by value, while the two scaling methods multiply five of
 * the values by one factor to keep their proportions. Reading fills a copy that replaces the
 * record only once every byte has arrived and every float is finite.
 */
#include "FZAttribute.h"

#include <cmath>

#include "FByteReader.h"
#include "FByteWriter.h"

namespace {

float Clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }

}  // namespace

FZAttribute::FZAttribute()
    : diffuse(0.8f),
      specular(0.5f),
      spread(1.0f),
      ambient(0.3f),
      transparency(0.0f),
      refraction(1.0f),
      color{255, 255, 255},
      highlightColor{255, 255, 255},
      reflection(0.0f)
{
}

void FZAttribute::AddClamped(const FZAttribute& delta)
{
    diffuse = Clamp01(diffuse + delta.diffuse);
    specular = Clamp01(specular + delta.specular);
    spread = Clamp01(spread + delta.spread);
    ambient = Clamp01(ambient + delta.ambient);
    transparency = Clamp01(transparency + delta.transparency);
    reflection = Clamp01(reflection + delta.reflection);
    // An index may pass 1, so only the lower end is held: 1.0 plus 0.5 gives 1.5.
    refraction = refraction + delta.refraction;
    if (refraction < 0.0f) refraction = 0.0f;
}

// The default values sum to 0.8 + 0.5 + 0.3 = 1.6; with a limit of 1 the factor is 0.625, giving
// diffuse 0.5, specular 0.3125 and ambient 0.1875. Spread and refraction are not part of the sum
// and stay.
void FZAttribute::ScaleDownToSum(float limit)
{
    float s = diffuse + specular + ambient + transparency + reflection;
    // s == 0 with a negative limit would divide by zero and turn every value into NaN.
    if (!(s > 0.0f) || !(s > limit)) return;
    float k = limit / s;
    diffuse *= k;
    specular *= k;
    ambient *= k;
    transparency *= k;
    reflection *= k;
}

// Nothing is clamped afterwards: the defaults raised to 2.4 take a factor of 1.5, which puts
// diffuse at 1.2.
void FZAttribute::ScaleUpToSum(float target)
{
    float s = diffuse + specular + ambient + transparency + reflection;
    // All five at 0 have no proportions to scale up; target / 0 would make them NaN.
    if (!(s > 0.0f) || !(s < target)) return;
    float k = target / s;
    diffuse *= k;
    specular *= k;
    ambient *= k;
    transparency *= k;
    reflection *= k;
}

void FZAttribute::SetUnlit()
{
    diffuse = 0.0f;
    specular = 0.0f;
    ambient = 1.0f;
    transparency = 0.0f;
    reflection = 0.0f;
}

int FZAttribute::Read(FByteReader& in, int /*version*/)
{
    FZAttribute r(*this);
    int rc = 0;
    // The array order is the stored order. Reflection is left out because it comes after the
    // colours and padding, at offset 24 + 6 + 2 = 32.
    float* floats[] = {&r.diffuse, &r.specular, &r.spread, &r.ambient, &r.transparency,
                       &r.refraction};
    for (float* f : floats)
        if ((rc = in.ReadFloat(*f)) != 0) return rc;
    if ((rc = in.ReadBytes(r.color, 3)) != 0) return rc;
    if ((rc = in.ReadBytes(r.highlightColor, 3)) != 0) return rc;
    if ((rc = in.Skip(2)) != 0) return rc;  // padding
    if ((rc = in.ReadFloat(r.reflection)) != 0) return rc;
    // Only finiteness is tested, so values outside 0 to 1 are accepted as stored.
    for (float f : {r.diffuse, r.specular, r.spread, r.ambient, r.transparency, r.refraction,
                    r.reflection})
        if (!std::isfinite(f)) return -8;
    *this = r;
    return 0;
}

int FZAttribute::Write(FByteWriter& out, int /*version*/) const
{
    out.WriteFloat(diffuse);
    out.WriteFloat(specular);
    out.WriteFloat(spread);
    out.WriteFloat(ambient);
    out.WriteFloat(transparency);
    out.WriteFloat(refraction);
    out.WriteBytes(color, 3);
    out.WriteBytes(highlightColor, 3);
    out.WriteZeros(2);  // padding
    out.WriteFloat(reflection);
    return out.Status();
}

int FZAttribute::Read(FILE* file, int version)
{
    if (!file) return -4;
    FByteReader in(file);
    return Read(in, version);
}

int FZAttribute::Write(FILE* file, int version) const
{
    if (!file) return -4;
    FByteWriter out(file);
    return Write(out, version);
}
