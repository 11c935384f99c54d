// FProfileCurve: the cross-section of a slope, a polyline of (distance, height) points with
// ascending distances, and FProfileSegment, one section from which the modeling remote control
// builds it (straight line, convex or concave arc, S-curve, cubic Bezier wave). The curve owns
// its two arrays; the convex effect samples it once per whole pixel of distance.
#pragma once

#include <memory>

struct FProfileSegment {
    int type;  // 0 straight, 1 convex arc, 2 concave arc, 3 S-curve, 4 cubic Bezier
    float x0, y0;
    float x1, y1;
    float step;  // x step of the inner points (types 1 to 3), parameter step (type 4)
    float c1x, c1y, c2x, c2y;  // the Bezier's inner control points (type 4)
};
static_assert(sizeof(FProfileSegment) == 40, "the segment record is 40 bytes");

class FProfileCurve {
public:
    FProfileCurve();
    ~FProfileCurve();
    FProfileCurve(const FProfileCurve&) = delete;
    FProfileCurve& operator=(const FProfileCurve&) = delete;

    // Rebuilds the points from count segments: the first segment's start, then per segment its
    // inner points and its end point. 0; -11 for no segment; -4 for an unknown type, a step of
    // 0 or less (or not a number) on a curved segment, or coordinates that are not finite; -2
    // when memory runs out or the points would not fit in the work budget. On failure the
    // curve is unchanged.
    int BuildFromSegments(int count, const FProfileSegment* segments);
    // 0; -11 for count 0 or less (or missing arrays); -2 (curve unchanged).
    int SetPoints(int count, const float* xs, const float* ys);
    // The height at distance x: clamped to the end points outside the curve, linear between
    // points; 0 for an empty curve.
    float ValueAt(float x) const;
    int GetCount() const { return count; }
    // Nothing for an index outside the curve.
    void GetPoint(int i, float& outX, float& outY) const;
    // The smallest and largest height (1e10 and -1e10 for an empty curve).
    void GetYRange(float& min, float& max) const;
    void Translate(float dx, float dy);
    void NegateY();
    void Clear();

    int count;
    std::unique_ptr<float[]> x;
    std::unique_ptr<float[]> y;
};
