/*
 * Evaluates two optical formulas on cosines of packed normals. Both flip a sign so that light
 * running against the outward normal counts as positive. The rainbow factors let that cosine go
 * negative, while the reflectance clamps it at 0.
 */
#include "SurfaceOptics.h"

#include <algorithm>
#include <cmath>

void GetRainbowFactors(float interval, float index, const FPackedNormal& a, const FPackedNormal& b,
                       float out[3])
{
    if (index <= 0.0f) index = 1.0f;
    const float phase = -DotPackedNormals(b, a) * ((index + index) * interval);
    static const float kWavelengths[3] = {620.0f, 530.0f, 485.0f};
    for (int k = 0; k < 3; ++k) {
        // The added half turn makes zero phase dark: phase 0 gives theta near pi and factor 0,
        // phase 310 at 620 a whole turn and factor 1.
        const float t = static_cast<float>(static_cast<double>(phase / kWavelengths[k]) + 0.5);
        const float f = t - std::trunc(t);
        const float theta = static_cast<float>(static_cast<double>(f) * 6.283518);
        const float c = static_cast<float>(std::cos(static_cast<double>(theta)));
        const float s = static_cast<float>(std::sin(static_cast<double>(theta)));
        out[k] = ((c + 1.0f) * (c + 1.0f) + (-s) * (-s)) * 0.25f;
    }
}

float GetFresnelReflectance(float index, FPackedNormal normal, FPackedNormal dir)
{
    const FPackedNormal inward{static_cast<int16_t>(-normal.x), static_cast<int16_t>(-normal.y),
                               static_cast<int16_t>(-normal.z)};
    const double c = std::max(0.0f, DotPackedNormals(inward, dir));
    // Head-on at index 1.5: c = 1, q = 2.25, g = 1.5, a = 1, b = 0.2, result 0.04.
    const double q = c * c + static_cast<double>(index) * index - 1.0;
    // Total internal reflection (and an index that is not a number) reflect everything.
    if (!(q >= 0.0)) return 1.0f;
    const double g = std::sqrt(q);
    // Index 1 at grazing incidence leaves g and c both 0, and b would divide by zero.
    if (g + c == 0.0 || (g - c) * c + 1.0 == 0.0) return 0.0f;
    const double a = ((g + c) * c - 1.0) / ((g - c) * c + 1.0);
    const double b = (g - c) / (g + c);
    return static_cast<float>((a * a + 1.0) * (0.5 * b * b));
}
