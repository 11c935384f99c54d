// LayPixel: the part's laying of one pixel over another as the stacking effects use it
// (FZPart::BlendWith with the larger coverage, the larger height and the colours mixed by
// coverage), and the byte conversions of the part's resampling, for loops that lay pixels where
// they make them.
#pragma once

#include <algorithm>
#include <cstddef>

#include "AreaResample.h"

typedef unsigned char uchar;

namespace laying {

// A byte as the resampling and the laying read it.
struct ByteUnits {
    float v[256];
    ByteUnits()
    {
        for (int i = 0; i < 256; ++i) v[i] = static_cast<float>(i / 255.0);
    }
};
inline const ByteUnits kUnits;

// The resampling's coverage: trunc(value) held to 0..255.
inline uchar CoverageByte(float value) { return resampling::ClampByte(value); }

// The resampling's colour: trunc(value x 255) of a value held to 0..1.
inline uchar ResampledColourByte(float value) { return resampling::UnitToByte(value); }

// The laying's mixed colour: trunc(value x 255) of a value held to 0..1.
inline uchar MixedColourByte(float f)
{
    if (!(f > 0.0f)) return 0;
    if (f > 1.0f) f = 1.0f;
    return static_cast<uchar>(static_cast<int>(f * 255.0f));
}

// Lays a pixel of coverage inRate (above 0) over a pixel of the stack: an empty pixel takes it
// whole; otherwise the larger coverage and the larger height stay and the colours are mixed by
// the two coverages. The colours are given a channel at a time (stride apart); none when null.
inline void LayPixel(uchar& rate, float& z, uchar* colour, size_t stride, uchar inRate,
                     float inZ, const uchar* inColour, size_t inStride)
{
    const float g = kUnits.v[inRate];
    const float own = kUnits.v[rate];
    if (own == 0.0f) {
        rate = inRate;
        z = inZ;
        if (colour)
            for (int k = 0; k < 3; ++k) colour[k * stride] = inColour[k * inStride];
        return;
    }
    if (g > own) rate = inRate;
    z = std::max(z, inZ);
    if (colour)
        for (int k = 0; k < 3; ++k) {
            uchar& c = colour[k * stride];
            c = MixedColourByte((kUnits.v[inColour[k * inStride]] * g + kUnits.v[c] * own) /
                                (own + g));
        }
}

}  // namespace laying
