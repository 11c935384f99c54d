/*
 * Places a half-round bar and answers how high its surface is over a point. The setters and moves
 * end in UpdateBounds, which enforces the minimum sizes and refreshes the box and the sine and
 * cosine. GetZ relies on that state: it rejects points outside the box, converts the rest to
 * distances along and across the bar, and takes the height from the circular cross-section. Code
 * that writes the fields directly has to call UpdateBounds before asking for a height.
 */
#include "FShapeBar.h"

#include <cmath>

namespace {

constexpr float kMinimumSize = 0.1f;

float AtLeastMinimum(float v)
{
    return v < kMinimumSize ? kMinimumSize : v;
}

void SinCos(float degrees, float* s, float* c)
{
    const double radians = degrees * 3.141759 / 180.0;
    *s = static_cast<float>(std::sin(radians));
    *c = static_cast<float>(std::cos(radians));
}

}  // namespace

FShapeBar::FShapeBar()
    : x(0), y(0), z0(0), radius(0.5f), length(1.0f), orientation(0), angle(0), sinA(0), cosA(1)
{
    UpdateBounds();
}

void FShapeBar::Set(float px, float py, float baseZ, float r, float len, int orient)
{
    SetWithAngle(px, py, baseZ, r, len, orient, orient == 1 ? 90.0f : 0.0f);
}

void FShapeBar::SetWithAngle(float px, float py, float baseZ, float r, float len, int orient,
                             float degrees)
{
    x = px;
    y = py;
    z0 = baseZ;
    radius = r;
    length = len;
    orientation = static_cast<float>(orient);
    angle = degrees;
    UpdateBounds();
}

void FShapeBar::SetCentred(float cx, float cy, float baseZ, float r, float len, int orient,
                           float degrees)
{
    // The angle has to be settled before the sine and cosine are taken, because they also decide
    // where the start point goes.
    if (orient == 0) degrees = 0.0f;
    if (orient == 1) degrees = 90.0f;
    float s, c;
    SinCos(degrees, &s, &c);
    const float half = len * 0.5f;
    // Steps back half a length from the centre: centre (10, 5), length 6 and orientation 0 start
    // the bar at (7, 5).
    SetWithAngle(cx - half * c, cy - half * s, baseZ, r, len, orient, degrees);
}

void FShapeBar::MoveXY(float px, float py)
{
    Move(px, py, z0);
}

void FShapeBar::Move(float px, float py, float baseZ)
{
    x = px;
    y = py;
    z0 = baseZ;
    UpdateBounds();
}

void FShapeBar::UpdateBounds()
{
    radius = AtLeastMinimum(radius);
    length = AtLeastMinimum(length);
    // Kept for every orientation so that ToLocal can always turn by the angle.
    SinCos(angle, &sinA, &cosA);
    if (orientation == 0.0f) {
        xmin = x;
        xmax = x + length;
        ymin = y - radius;
        ymax = y + radius;
        return;
    }
    if (orientation == 1.0f) {
        xmin = x - radius;
        xmax = x + radius;
        ymin = y;
        ymax = y + length;
        return;
    }
    // The corners are given as (along, across) and turned about the start point; the box around
    // them encloses the angled bar.
    const float corners[4][2] = {{length, radius}, {0.0f, radius}, {0.0f, -radius},
                                 {length, -radius}};
    for (int i = 0; i < 4; ++i) {
        const float along = corners[i][0], across = corners[i][1];
        const float cx = x + cosA * along - sinA * across;
        const float cy = y + sinA * along + cosA * across;
        // The first corner overwrites the old box, which would otherwise keep the extent of an
        // earlier position.
        if (i == 0 || cx < xmin) xmin = cx;
        if (i == 0 || cx > xmax) xmax = cx;
        if (i == 0 || cy < ymin) ymin = cy;
        if (i == 0 || cy > ymax) ymax = cy;
    }
}

// Undoes the turn made in UpdateBounds. It goes by the angle alone and does not look at
// orientation.
void FShapeBar::ToLocal(float px, float py, float* along, float* across) const
{
    const float u = px - x;
    const float v = py - y;
    if (angle != 0.0f) {
        *along = cosA * u + sinA * v;
        *across = cosA * v - sinA * u;
    } else {
        *along = u;
        *across = v;
    }
}

int FShapeBar::GetZ(float px, float py, float* z) const
{
    if (px < xmin || px > xmax || py < ymin || py > ymax) return 0;
    const float u = px - x;
    const float v = py - y;
    float along, across;
    // Any orientation other than 0 and 1 is an angled bar, as its bounds are.
    if (IsAngled() && angle != 0.0f) {
        ToLocal(px, py, &along, &across);
    } else if (orientation == 1.0f) {
        // Turning by 90 degrees would give -u, but the sign is lost when across is squared below.
        along = v;
        across = u;
    } else {
        along = u;
        across = v;
    }
    if (along < 0.0f || along > length) return 0;
    // Squared height of the half circle: radius 5 at 3 across leaves 25 - 9 = 16, a height of 4
    // above z0. A negative value lies beyond the side and must not reach the square root.
    const float k = radius * radius - across * across;
    if (k < 0.0f) return 0;
    *z = static_cast<float>(std::sqrt(static_cast<double>(k)) + z0);
    return 1;
}
