#include "SegmentClip.h"

#include <cmath>

#include "Gdi.h"

void DrawClippedLine(CDC& dc, double x0, double y0, double x1, double y1, int w, int h)
{
    if (!ClipSegment(x0, y0, x1, y1, -1.0, -1.0, static_cast<double>(w) + 1.0,
                     static_cast<double>(h) + 1.0))
        return;
    // Inside the clip rectangle every coordinate fits an int comfortably.
    dc.MoveTo(static_cast<int>(std::lround(x0)), static_cast<int>(std::lround(y0)));
    dc.LineTo(static_cast<int>(std::lround(x1)), static_cast<int>(std::lround(y1)));
}
