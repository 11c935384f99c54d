// Surface optics shared by part shading and scene compositing: the thin-film rainbow factors that
// tint highlights, and the unpolarised Fresnel reflectance of a ray meeting a refracting surface.
// Plain functions of packed unit directions; they keep no state.
#pragma once

#include "FPackedNormal.h"

// The rainbow factors for the wavelengths 620, 530 and 485 (out[0] red, out[1] green, out[2]
// blue) of a film of that refractive index (1.0 when it is 0 or less) and phase interval, seen
// along the surface normal a under light travelling along b. Each is 1/2 (1 + cos θ) of the
// film's phase, so a film struck edge-on (a perpendicular to b) gives nothing.
void GetRainbowFactors(float interval, float index, const FPackedNormal& a, const FPackedNormal& b,
                       float out[3]);

// The share of a ray travelling along dir that a surface of the given refractive index and
// outward normal reflects. Where no ray can enter (an index below 1 at grazing incidence) all
// of it is reflected: 1.
float GetFresnelReflectance(float index, FPackedNormal normal, FPackedNormal dir);
