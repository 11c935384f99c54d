// Line drawing for the pages' previews where plot coordinates can be huge or not numbers (a typed
// width of 2000000000, an eye level with a corner): segments are clipped in double precision to
// the preview's rectangle before they become pixel coordinates, so the device context only ever
// sees short, in-range lines.
#pragma once

#include "LineClip.h"

class CDC;

// Draws the visible part of the segment with the device context's pen, clipped to a w x h
// preview (with a one-pixel margin).
void DrawClippedLine(CDC& dc, double x0, double y0, double x1, double y1, int w, int h);
