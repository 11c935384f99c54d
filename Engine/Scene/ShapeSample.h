// The part's rasteriser boxes a shape by its bounds and weighs each sample of it against the
// pixel under it; the stamp bands draw the same shapes on bands of a finer surface and must give
// the very same bytes, so both take the box and the rule from here.
#pragma once

#include <algorithm>
#include <cmath>

typedef unsigned char uchar;

inline float ByteFraction(int value) { return static_cast<float>(value / 255.0); }

// Truncation toward zero of a bound that may lie far outside any canvas (or be NaN, which draws
// nothing): kept within a range an int can hold.
inline int TruncBound(double v, bool& valid)
{
    if (std::isnan(v)) {
        valid = false;
        return 0;
    }
    v = std::clamp(v, -1e9, 1e9);
    return static_cast<int>(v);
}

// The pixels of a width x height surface that the rasteriser visits for a shape: its bounds'
// box, clipped. false when it visits none.
template <class Shape>
bool ShapeBox(const Shape& shape, int width, int height, int& x0, int& x1, int& y0, int& y1)
{
    float xmin, ymin, xmax, ymax;
    shape.GetBounds(&xmin, &ymin, &xmax, &ymax);
    bool valid = true;
    x0 = std::max(0, TruncBound(xmin, valid));
    x1 = TruncBound(xmax + 0.1, valid);
    if (x1 >= width) x1 = width - 1;
    y0 = std::max(0, TruncBound(ymin, valid));
    y1 = TruncBound(ymax + 0.1, valid);
    if (y1 >= height) y1 = height - 1;
    return valid && x0 <= x1 && y0 <= y1;
}

// One sample of a shape over a pixel of coverage r and height pixelZ: the shape alone on an empty
// pixel weighs alphaWeight; the shape over a covered pixel weighs coveredWeight and the higher of
// the two gives the height and the colour; the pixel alone weighs covered. false where neither is
// there: the sample adds nothing.
inline bool WeighShapeSample(bool on, float zs, const float* shapeColor, uchar r, float pixelZ,
                             const float* pixelColor, float alphaWeight, float coveredWeight,
                             float covered, float& hgt, float& w, const float*& k)
{
    if (on && r == 0) {
        hgt = zs;
        k = shapeColor;
        w = alphaWeight;
    } else if (on) {
        const bool shapeWins = zs >= pixelZ;
        hgt = shapeWins ? zs : pixelZ;
        k = shapeWins ? shapeColor : pixelColor;
        w = coveredWeight;
    } else if (r != 0) {
        hgt = pixelZ;
        k = pixelColor;
        w = covered;
    } else {
        return false;
    }
    return true;
}
