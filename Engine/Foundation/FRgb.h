// FRgb: a colour as three bytes r, g, b (0..255), as stored in part colour rasters, surface
// attributes and most effect records. A plain aggregate without constructor logic, so arrays of it
// can be laid over raw r, g, b bytes. Its arithmetic goes through floats 0..1 and clamps.
#pragma once

#include "FColor.h"

struct FRgb {
    unsigned char r;
    unsigned char g;
    unsigned char b;

    void Add(const FRgb& other);
    void Add(const FColor& colour);
    // The mean of count r, g, b triples; nothing happens without a triple.
    void SetMean(int count, const unsigned char* triples);
    int Differs(const FRgb& other, int threshold) const;
    int Equals(const FRgb& other) const;
    void SetMix(const FRgb& a, const FRgb& b, float wa, float wb);
    // out = (r, g, b) / 255, each divided in double and rounded to float.
    void GetFloats(float out[3]) const;
};

// The colour of a packed 0xBBGGRR value, red in the low byte.
inline FRgb RgbFromPacked(unsigned int rgb)
{
    return FRgb{static_cast<unsigned char>(rgb & 0xFF),
                static_cast<unsigned char>((rgb >> 8) & 0xFF),
                static_cast<unsigned char>((rgb >> 16) & 0xFF)};
}
