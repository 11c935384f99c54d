// FZEffectBend: the bend effect, a plain parameter record. Apply bends a part down on both sides
// of an axis line through the canvas centre along a parabola, optionally keeping the surface
// length along the bend so that the part narrows (then sampled 3 x 3). The work values of the
// last Apply stay in the record: the axis, the largest distance D and the parabola
// z(d) = -(coefA d^2 + coefB d). The record owns nothing between calls.
#pragma once

class FZPart;

class FZEffectBend {
public:
    FZEffectBend();

    // tilt is clamped to 0..90 and strength to 0..1; the others are stored.
    void Set(int newKeepArcLength, float newAxisAngle, float newTilt, float newStrength);

    // 0, or -2 when work memory runs out (part unchanged); kWorkBoundCode when the work is stopped
    // (WorkCount.h), counted before each stretch (the part then half made). A part without covered
    // pixels off the axis ends empty.
    int Apply(FZPart& part);

    // The parabola's length from 0 to x over chords of 0.2; 0 for x of 0 or less.
    float ArcLengthTo(float x) const;
    static float Distance(float x0, float y0, float x1, float y1);
    // The perpendicular distance of (x, y) from the axis line.
    float DistanceToAxis(float x, float y) const;
    // The foot of (x, y) on the axis line.
    void ProjectOnAxis(float x, float y, float& px, float& py) const;
    // 1 with z = -(coefA d^2 + coefB d), or 0 when d lies beyond maxDistance.
    int HeightAt(float d, float& z) const;
    // Narrows maxDistance and steepens coefA so that the curve keeps the length of the old
    // maxDistance.
    void NormalizeArcLength();

    float axisAngle;
    float tilt;
    float strength;
    int keepArcLength;
    float centreX;
    float centreY;
    float cosAxis;
    float sinAxis;
    float maxDistance;
    float coefA;
    float coefB;

private:
    float Offset(float d) const { return -(coefA * d * d + coefB * d); }
    // The length from 0 to x over chords of step, the last chord ending at x once a chord end
    // reaches x - stop.
    float ArcLength(float x, float step, float stop) const;
};
