// FZDensityPoint: one reference point of the density pattern: a position on the part's canvas
// (possibly outside it), a random depth, and the weight curve u(d) = k (d - S)² + w / 100 by which
// it pulls the blended centre and colour of a sample at 3-D distance d. A plain record; the
// pattern keeps an array of them while it runs.
#pragma once

#include "FColor.h"

struct FZDensityPoint {
    float x = 0.0f, y = 0.0f;   // column, row
    float z = 0.0f;             // random depth
    float radius = 1.0f;        // S
    float weight = 1.0f;        // w, at distance 0
    float floorWeight = 0.01f;  // w / 100, at distance S
    FColor color;
    float curvature = 0.0f;  // (w - w / 100) / S²

    // Weight, radius and colour; the floor weight and curvature follow from them.
    void Set(float w, float s, const FColor& c);
    // The point's weight for a sample at distance d.
    float WeightAt(float d) const { return curvature * (d - radius) * (d - radius) + floorWeight; }
};
