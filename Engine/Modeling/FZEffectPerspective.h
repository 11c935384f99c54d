// FZEffectPerspective: the perspective effect, a plain parameter record. Apply re-renders the
// part's height field as seen by a camera looking down on the centre of its covered box, turned
// about it and scaled, with the eye nearer for a stronger perspective; 3 x 3 samples per pixel.
// GetAffectedRect reports beforehand the rectangle the result covers, to which the caller grows
// the canvas. The record owns nothing.
#pragma once

struct FRect;
class FZPart;
class FPerspectiveCamera;

class FZEffectPerspective {
public:
    FZEffectPerspective();

    // strength is clamped to 0.001..1; the others are stored.
    void Set(float newAngleX, float newAngleY, float newAngleZ, float newScale, float newStrength);

    // The camera for the part's covered box; nothing for a part without covered pixels.
    void BuildCamera(const FZPart& part, FPerspectiveCamera& camera) const;
    // 1 with out = the box of the covered box's corners seen through the camera (each edge
    // within +/-16384; the whole range when a corner lies at or behind the eye); 0 with out
    // unchanged for a part without covered pixels.
    int GetProjectedRect(const FZPart& part, const FPerspectiveCamera& camera, FRect& out) const;
    // The projected rectangle inflated by 2 (edges within +/-16384): 1, or 0 with out unchanged.
    int GetAffectedRect(FZPart& part, FRect& out);
    // 0; -11 for a part without covered pixels or without height, coverage or colour rows; -2 when
    // work memory runs out. On failure the part is unchanged; kWorkBoundCode when the work is
    // stopped (WorkCount.h), counted before each band of rows (the part then half made).
    int Apply(FZPart& part);

    float angleX;
    float angleY;
    float angleZ;
    float scale;
    float strength;
};
