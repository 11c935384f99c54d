/*
 * Models one piece of a rounded bar, either straight or a circular arc, whose cross-section is a
 * half circle standing on a base height. SetStraight or SetArc fixes the shape and its bounding
 * box, and SampleColor then takes one base height and one colour from the source at the piece's
 * middle. HeightAt rejects points by the box before measuring their distance to the centre line,
 * so the box must enclose the whole piece.
 */
#include "FZBarSegment.h"

#include <algorithm>
#include <cmath>

#include "FRect.h"
#include "FZPart.h"
#include "VectorAngle.h"

namespace {

constexpr float kPi = 3.141759f;

inline float Radians(float degrees) { return degrees * kPi / 180.0f; }

// Clamping first keeps the value within int range, where the conversion is defined.
inline int TruncBound(float v)
{
    return static_cast<int>(std::clamp(static_cast<double>(v), -1e9, 1e9));
}

}  // namespace

FZBarSegment::FZBarSegment() : z(0.0f) {}

void FZBarSegment::SetStraight(int newOrientation, const float p0[2], const float p1[2],
                               float newWidth)
{
    type = 1;
    x0 = p0[0];
    y0 = p0[1];
    x1 = p1[0];
    y1 = p1[1];
    width = newWidth;
    orientation = newOrientation;
    const float hw = width / 2.0f;
    // An orientation of -1 asks for it to be worked out: 1 for upright, 0 for level, and still -1
    // for a slanted piece. A slanted piece found this way differs in both x and y, which the
    // divisions by length and slope depend on.
    if (orientation == -1) {
        if (std::fabs(x1 - x0) < 0.01f)
            orientation = 1;
        else if (std::fabs(y1 - y0) < 0.01f)
            orientation = 0;
    }
    if (orientation == 0) {
        xmin = std::min(x0, x1) - 0.01f;
        xmax = std::max(x0, x1) + 0.01f;
        ymin = y0 - hw;
        ymax = y1 + hw;
    } else if (orientation == 1) {
        xmin = x0 - hw;
        xmax = x1 + hw;
        ymin = std::min(y0, y1) - 0.01f;
        ymax = std::max(y0, y1) + 0.01f;
    } else {
        const float dx = x1 - x0, dy = y1 - y0;
        const float len = std::sqrt(dx * dx + dy * dy);
        // The half width laid square to the piece. From (0, 0) to (30, 40) with width 10, the
        // length is 50 and the offset is (4, -3), so x spans -4 to 34 and y spans -3 to 43 before
        // the margin.
        const float nx = dy / len * hw, ny = -dx / len * hw;
        xmin = std::min({x0 + nx, x0 - nx, x1 + nx, x1 - nx});
        xmax = std::max({x0 + nx, x0 - nx, x1 + nx, x1 - nx});
        ymin = std::min({y0 + ny, y0 - ny, y1 + ny, y1 - ny});
        ymax = std::max({y0 + ny, y0 - ny, y1 + ny, y1 - ny});
    }
    xmin -= 0.01f;
    ymin -= 0.01f;
    xmax += 0.01f;
    ymax += 0.01f;
}

void FZBarSegment::SetArc(const float centre[2], float newRadius, float newStartAngle,
                          float newEndAngle, float newWidth)
{
    type = 2;
    cx = centre[0];
    cy = centre[1];
    radius = newRadius;
    startAngle = newStartAngle;
    endAngle = newEndAngle;
    width = newWidth;
    const float a0 = Radians(startAngle), a1 = Radians(endAngle);
    x0 = cx + radius * std::cos(a0);
    y0 = cy + radius * std::sin(a0);
    x1 = cx + radius * std::cos(a1);
    y1 = cy + radius * std::sin(a1);

    // Inverted limits, so that the first point taken sets all four.
    xmin = ymin = 1e30f;
    xmax = ymax = -1e30f;
    auto take = [&](float angleDegrees, float r) {
        const float a = Radians(angleDegrees);
        const float px = cx + r * std::cos(a), py = cy + r * std::sin(a);
        xmin = std::min(xmin, px);
        xmax = std::max(xmax, px);
        ymin = std::min(ymin, py);
        ymax = std::max(ymax, py);
    };
    const float inner = radius - width / 2.0f, outer = radius + width / 2.0f;
    take(startAngle, inner);
    take(startAngle, outer);
    take(endAngle, inner);
    take(endAngle, outer);
    const float span = endAngle - startAngle;
    // About one chord per 5 degrees. The lower limit of 1 keeps the divisions by m valid, and the
    // upper one bounds the loop.
    const int m = static_cast<int>(std::clamp(span / 5.0f + 1.0f, 1.0f, 1e6f));
    // The chords of an m-gon drawn at this radius enclose the outer circle between them.
    const float reach = (width / 2.0f + radius) / std::cos(Radians(span / m / 2.0f));
    // For radius 50, width 10 and 0 to 90 degrees, m is 19 and reach is 55 / cos(2.37 degrees),
    // about 55.05, just outside the outer edge at 55.
    for (int j = 0; j <= m; ++j) take(startAngle + span * j / m, reach);
    xmin -= 0.1f;
    ymin -= 0.1f;
    xmax += 0.1f;
    ymax += 0.1f;
}

// Returns 1 with the surface height, or 0 with outZ untouched. Straight pieces end flat: a point
// past either end is off the piece even when it is within half a width of it.
int FZBarSegment::HeightAt(float x, float y, float& outZ) const
{
    if (x < xmin || x > xmax || y < ymin || y > ymax) return 0;
    const float hw = width / 2.0f;
    if (type == 1) {
        float d;
        if (orientation == 0) {
            if (x < std::min(x0, x1) || x > std::max(x0, x1)) return 0;
            d = std::fabs(y - y0);
        } else if (orientation == 1) {
            if (y < std::min(y0, y1) || y > std::max(y0, y1)) return 0;
            d = std::fabs(x - x0);
        } else {
            const float r = (y1 - y0) / (x1 - x0);
            // The foot of the perpendicular from the point to the centre line. On the line from
            // (0, 0) to (10, 10), r is 1 and the point (4, 6) gives fx = 10 / 2 = 5 and fy = 5, so
            // d is about 1.41.
            const float fx = (y - y0 + r * x0 + x / r) / (r + 1.0f / r);
            const float fy = (fx - x0) * r + y0;
            if (fx < std::min(x0, x1) || fx > std::max(x0, x1)) return 0;
            if (fy < std::min(y0, y1) || fy > std::max(y0, y1)) return 0;
            d = std::sqrt((x - fx) * (x - fx) + (y - fy) * (y - fy));
        }
        if (d > hw) return 0;
        // The half circle's height at distance d: with width 10 and d = 3 it is 4 above the base.
        // The test above keeps the root's argument from going negative.
        outZ = std::sqrt(hw * hw - d * d) + z;
        return 1;
    }
    if (type == 2) {
        const float dx = x - cx, dy = y - cy;
        const float d = std::fabs(std::sqrt(dx * dx + dy * dy) - radius);
        if (d > hw) return 0;
        float a = 0.0f;
        GetVectorAngle(dx, dy, &a);
        // The angle is also tried one turn up and one turn down, because the arc's range may cross
        // 0. For an arc from -30 to 30, an angle of 350 matches as -10.
        const bool inside = (a >= startAngle && a <= endAngle) ||
                            (a + 360.0f >= startAngle && a + 360.0f <= endAngle) ||
                            (a - 360.0f >= startAngle && a - 360.0f <= endAngle) ||
                            (startAngle <= 0.0f && 0.0f <= endAngle &&
                             ((a >= 0.0f && a <= endAngle) || (a >= startAngle && a <= 0.0f)));
        if (!inside) return 0;
        outZ = std::sqrt(width * width / 4.0f - d * d) + z;
        return 1;
    }
    // No other kind of piece is ever built.
    return 0;
}

float FZBarSegment::GetLength() const
{
    if (type == 1) return std::sqrt((x1 - x0) * (x1 - x0) + (y1 - y0) * (y1 - y0));
    // Measured along the centre line: 90 degrees at radius 50 is about 78.5.
    if (type == 2) return (endAngle - startAngle) * radius * kPi / 180.0f;
    return 0.0f;
}

int FZBarSegment::IsFullCircle() const
{
    return type == 2 && std::fabs((endAngle - startAngle) - 360.0f) < 0.5f ? 1 : 0;
}

// Brings the end angle into the range above 0 up to 360 and keeps the span, so the start may
// become negative. Outside the full-circle case both angles move by the same whole turns, so the
// end points and box from SetArc still hold.
void FZBarSegment::NormalizeAngles()
{
    if (type != 2) return;
    if (IsFullCircle()) {
        startAngle = 0.0f;
        endAngle = 360.0f;
        return;
    }
    const float span = endAngle - startAngle;
    if (!std::isfinite(endAngle)) return;
    // Taking the ceiling less one leaves an exact multiple at 360 rather than 0: 720 gives 1 turn
    // and 360, 750 gives 2 turns and 30, and -30 gives -1 turn and 330.
    const float turns = std::ceil(endAngle / 360.0f) - 1.0f;
    endAngle -= turns * 360.0f;
    // These two steps catch an end angle that rounding left just outside the range.
    if (endAngle <= 0.0f) endAngle += 360.0f;
    if (endAngle > 360.0f) endAngle -= 360.0f;
    startAngle = endAngle - span;
}

void FZBarSegment::GetMiddle(float& x, float& y) const
{
    if (type == 2) {
        // The mean angle gives a point on the arc itself, not on the chord between its ends.
        const float a = Radians((startAngle + endAngle) / 2.0f);
        x = cx + radius * std::cos(a);
        y = cy + radius * std::sin(a);
    } else {
        x = (x0 + x1) / 2.0f;
        y = (y0 + y1) / 2.0f;
    }
}

void FZBarSegment::SampleColor(FZPart& source)
{
    float mx, my;
    GetMiddle(mx, my);
    uchar rate;
    float sz, scx, scy;
    uchar colour[3];
    source.SampleSquare(mx, my, 3.0f, rate, sz, colour, scx, scy);
    // With a rate of 0 the sampled values are ignored, and the piece gets base height 0 and white.
    if (rate != 0) {
        z = sz;
        rgb[0] = colour[0];
        rgb[1] = colour[1];
        rgb[2] = colour[2];
    } else {
        z = 0.0f;
        rgb[0] = rgb[1] = rgb[2] = 255;
    }
}

void FZBarSegment::GetBounds(float& outXmin, float& outYmin, float& outXmax, float& outYmax) const
{
    outXmin = xmin;
    outYmin = ymin;
    outXmax = xmax;
    outYmax = ymax;
}

void FZBarSegment::GetBoundsRect(FRect& out) const
{
    out.left = TruncBound(xmin);
    out.top = TruncBound(ymin);
    // The extra 0.1 before truncation can carry the right and bottom edges over to the next whole
    // pixel.
    out.right = TruncBound(xmax + 0.1f);
    out.bottom = TruncBound(ymax + 0.1f);
}

// The position is ignored because the whole piece has the single colour set by SampleColor.
void FZBarSegment::GetColor(int, int, uchar out[3]) const
{
    out[0] = rgb[0];
    out[1] = rgb[1];
    out[2] = rgb[2];
}
