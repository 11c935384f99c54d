// FZBarSegment: one piece of the bar effect to draw, a straight bar or an arc of a circle whose
// cross-section is a half disc of the bar width, with its bounding box, base height and colour.
// A plain record filled anew for every piece; angles are degrees from +x towards +y, converted
// with the engine's pi.
#pragma once

typedef unsigned char uchar;

struct FRect;
class FZPart;

class FZBarSegment {
public:
    FZBarSegment();

    // Type 1: orientation 0 horizontal, 1 vertical, -1 any other direction (turned into 0 or 1
    // when the ends lie within 0.01 of one row or column).
    void SetStraight(int newOrientation, const float p0[2], const float p1[2], float newWidth);
    // Type 2: the arc from startAngle to endAngle on the circle of the given radius.
    void SetArc(const float centre[2], float newRadius, float newStartAngle, float newEndAngle,
                float newWidth);
    // 1 with the surface height when (x, y) lies under the piece, else 0.
    int HeightAt(float x, float y, float& outZ) const;
    float GetLength() const;
    // 1 for an arc whose span differs from 360 degrees by less than 0.5.
    int IsFullCircle() const;
    // Arcs only: a full circle becomes 0..360, otherwise the end moves by whole turns into
    // (0, 360] and the start keeps the span.
    void NormalizeAngles();
    // rgb and z from the source at the piece's middle (a 3 x 3 square): white on height 0 where
    // nothing there is covered.
    void SampleColor(FZPart& source);
    void GetMiddle(float& x, float& y) const;
    void GetBounds(float& outXmin, float& outYmin, float& outXmax, float& outYmax) const;
    void GetBoundsRect(FRect& out) const;
    void GetColor(int, int, uchar out[3]) const;

    int type = 0;
    float z;
    int orientation = 0;
    float x0 = 0.0f, y0 = 0.0f, x1 = 0.0f, y1 = 0.0f;
    float radius = 0.0f;
    float startAngle = 0.0f, endAngle = 0.0f;
    float cx = 0.0f, cy = 0.0f;
    float width = 0.0f;
    float xmin = 0.0f, xmax = 0.0f, ymin = 0.0f, ymax = 0.0f;
    uchar rgb[3] = {0, 0, 0};
};
