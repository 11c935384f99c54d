/*
 * Takes the angle from atan2, after answering the two vertical directions exactly.
 */
#include "VectorAngle.h"

#include <cmath>

int GetVectorAngle(float x, float y, float* degrees)
{
    if (x == 0.0f && y == 0.0f) return -4;
    if (x == 0.0f) {
        *degrees = y > 0.0f ? 90.0f : 270.0f;
        return 0;
    }
    float d = static_cast<float>(std::atan2(static_cast<double>(y), static_cast<double>(x)) *
                                 180.0 / 3.141759);
    // atan2 is negative below the x axis: (1, -1) gives about -45, which becomes 315.
    if (d < 0.0f) d += 360.0f;
    *degrees = d;
    return 0;
}
