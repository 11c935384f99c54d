/*
 * Cuts a segment to a rectangle in place by narrowing the stretch t0 to t1 against each edge, and
 * leaves the ends untouched when it returns false.
 */
#include "LineClip.h"

#include <cmath>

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
        // Parallel to this edge: outside it nothing remains, on it the segment passes.
        if (p[i] == 0.0) {
            if (q[i] < 0.0) return false;
            continue;
        }
        const double t = q[i] / p[i];
        // Negative means the segment enters here: x from -10 to 10 with left 0 gives t = -10 / -20
        // = 0.5.
        if (p[i] < 0.0) {
            if (t > t1) return false;
            if (t > t0) t0 = t;
        } else {
            if (t < t0) return false;
            if (t < t1) t1 = t;
        }
    }
    // The far end first, from the near end as given.
    if (t1 < 1.0) {
        x1 = x0 + t1 * dx;
        y1 = y0 + t1 * dy;
    }
    if (t0 > 0.0) {
        x0 += t0 * dx;
        y0 += t0 * dy;
    }
    return true;
}
