// FZRay: a ray handed to the background dome: where it starts (sheet coordinates, z up), the
// packed direction it travels in, and the intensity that scales the colour it returns.
#pragma once

#include "FPackedNormal.h"

struct FZRay {
    float x;
    float y;
    float z;
    FPackedNormal direction;
    float intensity;
};
