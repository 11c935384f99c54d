// The part's rasteriser weighs each sample of a shape against the pixel under it; the stamp bands
// draw the same shapes on bands of a finer surface and must give the very same bytes, so both
// take the rule from here.
#pragma once

typedef unsigned char uchar;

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
