// FZEffectTile: the parameter record of the tile colouring: tile shape and size, row shift, joint
// width and colour, corner rounding or chamfer, angle, colour mode and the colour list. The
// colouring remote fills it through the setters (its tile page, then the palette's colours) and
// the host applies it to the selected part. It owns its colour array.
#pragma once

#include <memory>

class FZEffectTile {
public:
    // Square tiles of 10 x 10 pixels, no joint, black joint colour, mode 0, no colours.
    FZEffectTile();
    ~FZEffectTile();
    FZEffectTile(const FZEffectTile&) = delete;
    FZEffectTile& operator=(const FZEffectTile&) = delete;

    // Frees the colours; the count becomes 0.
    void Clear();
    // count RGB byte triples. 0; -2 when memory runs out, with the old colours kept; -4 for a
    // negative count or a missing array with a positive count.
    int SetColors(int count, const unsigned char* rgb);
    // Writes the count, then copies the triples into rgb (3 x count bytes) when rgb is given.
    void GetColors(int* count, unsigned char* rgb) const;

    void SetShape(int value) { shape = value; }
    // Each size of 0 or less becomes 1.
    void SetBlockSize(float w, float h);
    void SetRowShift(float value) { rowShift = value; }
    // A negative width becomes 0.
    void SetJointWidth(float value) { jointWidth = value < 0.0f ? 0.0f : value; }
    void SetTransparentJoint(int value) { transparentJoint = value; }
    // The chamfer is held to 0..1.
    void SetCorner(int rounded, float chamfer);
    void SetAngle(float degrees) { angle = degrees; }
    void SetColorMode(int value) { colorMode = value; }
    void SetJointColor(const unsigned char rgb[3]);

    int GetShape() const { return shape; }
    float GetAngle() const { return angle; }
    void GetBlockSize(float* w, float* h) const;
    float GetRowShift() const { return rowShift; }
    float GetJointWidth() const { return jointWidth; }
    int GetTransparentJoint() const { return transparentJoint; }
    int GetRoundCorner() const { return roundCorner; }
    float GetChamfer() const { return chamfer; }
    int GetColorMode() const { return colorMode; }
    int GetColorCount() const { return colorCount; }
    void GetJointColor(unsigned char rgb[3]) const;

private:
    int shape = 0;
    float blockWidth = 10.0f;
    float blockHeight = 10.0f;
    float rowShift = 0.0f;
    float jointWidth = 0.0f;
    int transparentJoint = 0;
    int roundCorner = 0;
    float chamfer = 0.0f;
    float angle = 0.0f;  // degrees
    int colorMode = 0;
    int colorCount = 0;
    std::unique_ptr<unsigned char[]> colors;  // colorCount RGB triples
    unsigned char jointColor[3] = {0, 0, 0};
};
