#include "SegmentClip.h"

#include <cmath>

#include "Gdi.h"

bool ClipSegment(double& x0, double& y0, double& x1, double& y1, double left, double top,
                 double right, double bottom)
{
    if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1))
        return false;
    const double dx = x1 - x0;
    const double dy = y1 - y0;
    double t0 = 0.0;
    double t1 = 1.0;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x0 - left, right - x0, y0 - top, bottom - y0};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0.0) {
            if (q[i] < 0.0) return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0.0) {
            if (t > t1) return false;
            if (t > t0) t0 = t;
        } else {
            if (t < t0) return false;
            if (t < t1) t1 = t;
        }
    }
    const double ax = x0 + t0 * dx;
    const double ay = y0 + t0 * dy;
    x1 = x0 + t1 * dx;
    y1 = y0 + t1 * dy;
    x0 = ax;
    y0 = ay;
    return true;
}

void DrawClippedLine(CDC& dc, double x0, double y0, double x1, double y1, int w, int h)
{
    if (!ClipSegment(x0, y0, x1, y1, -1.0, -1.0, static_cast<double>(w) + 1.0,
                     static_cast<double>(h) + 1.0))
        return;
    // Inside the clip rectangle every coordinate fits an int comfortably.
    dc.MoveTo(static_cast<int>(std::lround(x0)), static_cast<int>(std::lround(y0)));
    dc.LineTo(static_cast<int>(std::lround(x1)), static_cast<int>(std::lround(y1)));
}
