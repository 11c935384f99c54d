// FColor: a colour as three floats r, g, b, nominally 0..1, as the scene records and the colour
// computations use it. A plain record copied bytewise; the record itself does not clamp.
// Conversions to bytes elsewhere truncate: byte = trunc(f × 255); a byte c becomes c / 255.
#pragma once

class FColor {
public:
    float r;
    float g;
    float b;

    FColor() : r(0.0f), g(0.0f), b(0.0f) {}

    void Set(float red, float green, float blue);
    void Get(float* red, float* green, float* blue) const;
    void Get(FColor& out) const;
    void CopyTo(FColor& out) const;
    void Copy(const FColor& src);
};
