// FZAttribute: the base of a part's surface texture (diffuse, highlight strength and spread,
// ambient, transparency, refraction, surface and highlight colour, reflection). It owns nothing and
// copies by value; FZAttributeEx extends it, and its 36-byte stored image opens every texture record.
#pragma once

#include <cstdint>
#include <cstdio>

class FByteReader;
class FByteWriter;

class FZAttribute {
public:
    // Size of the stored image of the base record.
    static constexpr int kImageSize = 36;

    float diffuse;           // diffuse reflectance
    float specular;          // highlight strength; 0 or less turns the highlight off
    float spread;            // highlight sharpness: the exponent is 1000 * spread^3
    float ambient;           // ambient reflectance, added once per light
    float transparency;      // 0 opaque
    float refraction;        // refractive index; also scales the rainbow phase
    uint8_t color[3];        // R, G, B of the surface when the part's colour bind is 0
    uint8_t highlightColor[3];  // R, G, B of the specular highlight
    float reflection;        // share of the background dome colour reflected

    FZAttribute();
    FZAttribute(const FZAttribute&) = default;
    FZAttribute& operator=(const FZAttribute&) = default;

    // Adds delta's seven reflectance values to this record's, then clamps all but refraction to
    // [0, 1] and refraction to at least 0. Colours are left alone.
    void AddClamped(const FZAttribute& delta);
    // Scales diffuse, specular, ambient, transparency and reflection together so that their sum
    // does not exceed limit (ScaleDownToSum) or reaches target (ScaleUpToSum). A sum of 0 or less
    // carries no proportions to keep, so it is left as it is.
    void ScaleDownToSum(float limit);
    void ScaleUpToSum(float target);
    // Makes the surface show its colour as it is under one light: ambient only.
    void SetUnlit();

    // The 36-byte image (the version is not used by the base record). Reading fills this record
    // only when all 36 bytes are there and every value is a finite number; otherwise it returns
    // -6 (short) or -8 (not a number) and the record is as it was. Writing returns 0, -7 or -2.
    int Read(FByteReader& in, int version);
    int Write(FByteWriter& out, int version) const;
    int Read(FILE* file, int version);
    int Write(FILE* file, int version) const;
};

static_assert(sizeof(FZAttribute) == FZAttribute::kImageSize, "FZAttribute keeps its 36-byte layout");
