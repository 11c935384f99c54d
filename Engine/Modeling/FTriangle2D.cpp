/*
 * Keeps a triangle's corners together with bounds, area and winding derived from them, and
 * classifies points against it. Set refreshes the derived values; after a direct change to the
 * corners, UpdateBounds and UpdateArea must be called again, as Locate trusts the stored bounds.
 */
#include "FTriangle2D.h"

#include <cmath>

void FTriangle2D::Set(const float px[3], const float py[3])
{
    for (int i = 0; i < 3; ++i) {
        x[i] = px[i];
        y[i] = py[i];
    }
    UpdateBounds();
    UpdateArea();
}

void FTriangle2D::UpdateBounds()
{
    xmin = xmax = x[0];
    ymin = ymax = y[0];
    for (int i = 1; i < 3; ++i) {
        if (x[i] < xmin) xmin = x[i];
        if (x[i] > xmax) xmax = x[i];
        if (y[i] < ymin) ymin = y[i];
        if (y[i] > ymax) ymax = y[i];
    }
}

void FTriangle2D::UpdateArea()
{
    // Sums the signed trapezoids between each edge and the x axis. Corners (0, 0), (4, 0), (0, 3)
    // give -6: area 6 and clockwise 1, which is clockwise with y pointing down.
    const float s = (y[0] + y[1]) * (x[1] - x[0]) / 2 + (x[2] - x[1]) * (y[1] + y[2]) / 2 +
                    (y[0] + y[2]) * (x[0] - x[2]) / 2;
    area = std::fabs(s);
    clockwise = s < 0 ? 1 : 0;
}

void FTriangle2D::GetXY(float px[3], float py[3]) const
{
    for (int i = 0; i < 3; ++i) {
        px[i] = x[i];
        py[i] = y[i];
    }
}

void FTriangle2D::GetBounds(float& outXmin, float& outXmax, float& outYmin, float& outYmax) const
{
    outXmin = xmin;
    outXmax = xmax;
    outYmin = ymin;
    outYmax = ymax;
}

int FTriangle2D::Locate(float px, float py) const
{
    if (px < xmin || px > xmax || py < ymin || py > ymax) return 3;
    // Corners go first, since a corner also gives a zero cross product and would be reported as an
    // edge.
    for (int i = 0; i < 3; ++i)
        if (x[i] == px && y[i] == py) return 0;
    int positive = 0, negative = 0;
    for (int i = 0; i < 3; ++i) {
        const int j = (i + 1) % 3;
        const float ax = x[i] - px, ay = y[i] - py;
        const float bx = x[j] - px, by = y[j] - py;
        const float cross = ax * by - ay * bx;
        if (cross == 0) return 1;
        if (cross < 0)
            ++negative;
        else
            ++positive;
    }
    // Equal signs mean the point lies on the same side of the three edges, whichever way the
    // triangle winds.
    return (negative == 3 || positive == 3) ? 2 : 3;
}
