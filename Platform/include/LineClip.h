// Clipping a line segment to a rectangle in double precision, for drawing where coordinates can be
// huge or not numbers: the part left is short and in range before it becomes pixels.
#pragma once

// Clips the segment (x0, y0)-(x1, y1) to [left, right] x [top, bottom] (Liang-Barsky); false when
// nothing of it lies inside or a coordinate is not finite. An end that lies inside is left exactly
// as given, not computed again from the other.
bool ClipSegment(double& x0, double& y0, double& x1, double& y1, double left, double top,
                 double right, double bottom);
