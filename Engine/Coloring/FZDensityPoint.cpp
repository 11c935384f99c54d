/*
 * Fits the weight parabola to its two ends; s must not be 0, as the curvature divides by its
 * square.
 */
#include "FZDensityPoint.h"

void FZDensityPoint::Set(float w, float s, const FColor& c)
{
    weight = w;
    radius = s;
    color = c;
    floorWeight = static_cast<float>(static_cast<double>(w) / 100.0);
    curvature = (w - floorWeight) / (s * s);
}
