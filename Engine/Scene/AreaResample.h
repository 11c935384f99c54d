// The part's resampling takes a pixel from the source pixels under its box. The bands that make a
// part from a finer surface, and the stacks that lay resampled copies, must give the very bytes
// the part's own resampling gives: the rule and its byte conversions live here for all of them.
#pragma once

#include <algorithm>

typedef unsigned char uchar;

namespace resampling {

// A byte as the resampling reads it: value / 255, divided in double.
inline float ByteToUnit(uchar c) { return static_cast<float>(c / 255.0); }

// trunc(value) held to 0..255, for coverage sums that rounding (or a rate scale above 1) may
// push past a byte; NaN gives 0.
inline uchar ClampByte(float value)
{
    if (!(value > 0.0f)) return 0;
    if (value >= 255.0f) return 255;
    return static_cast<uchar>(value);
}

// trunc(value x 255) of a value held to 0..1; NaN gives 0.
inline uchar UnitToByte(float value)
{
    if (!(value > 0.0f)) return 0;
    if (value >= 1.0f) return 255;
    return static_cast<uchar>(value * 255.0f);
}

// The pixel whose box on the source is [xlo, xhi) x [ylo, yhi), over the source's columns
// colFirst..colLast and rows rowFirst..rowLast (source row v is row v - rowOffset of the rows
// given; colours may be null). Each source pixel weighs its overlap with the box times its
// coverage times rateScale; the pixel takes the weight over the box's area as its coverage, the
// weighed mean height times zScale and the weighed mean colour. false, the outputs untouched,
// where nothing weighs.
inline bool AreaPixel(const uchar* const* rates, const float* const* heights,
                      const uchar* const* colours, int rowOffset, int rowFirst, int rowLast,
                      int colFirst, int colLast, float xlo, float xhi, float ylo, float yhi,
                      float rateScale, float zScale, uchar& rate, float& z, uchar rgb[3])
{
    float sumI = 0.0f, sumZ = 0.0f;
    float sumRgb[3] = {0.0f, 0.0f, 0.0f};
    for (int v = rowFirst; v <= rowLast; ++v) {
        const float oy =
            std::min(yhi, static_cast<float>(v + 1)) - std::max(ylo, static_cast<float>(v));
        if (!(oy > 0.0f)) continue;
        const uchar* rateRow = rates[v - rowOffset];
        const float* zRow = heights[v - rowOffset];
        const uchar* colourRow = colours ? colours[v - rowOffset] : nullptr;
        for (int u = colFirst; u <= colLast; ++u) {
            const float wgt = ByteToUnit(rateRow[u]) * rateScale;
            if (!(wgt > 0.0f)) continue;
            const float ox =
                std::min(xhi, static_cast<float>(u + 1)) - std::max(xlo, static_cast<float>(u));
            if (!(ox > 0.0f)) continue;
            const float I = ox * oy * wgt;
            sumI += I;
            sumZ += I * zScale * zRow[u];
            if (colourRow)
                for (int c = 0; c < 3; ++c) sumRgb[c] += I * ByteToUnit(colourRow[3 * u + c]);
        }
    }
    if (!(sumI > 0.0f)) return false;
    rate = ClampByte(sumI / ((xhi - xlo) * (yhi - ylo)) * 255.0f);
    z = sumZ / sumI;
    for (int c = 0; c < 3; ++c) rgb[c] = UnitToByte(std::min(1.0f, sumRgb[c] / sumI));
    return true;
}

}  // namespace resampling
