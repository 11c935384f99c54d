// GetVectorAngle: the engine's direction-to-degrees helper, measured counter-clockwise from +x in
// [0, 360). It converts with the engine's pi (3.141759), so results are slightly off true degrees
// in the same way everywhere the engine turns directions into angles.
#pragma once

// 0 and the direction of (x, y) in degrees; -4 for (0, 0), degrees untouched.
int GetVectorAngle(float x, float y, float* degrees);
