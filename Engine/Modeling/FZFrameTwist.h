// FZFrameTwist: the settings of the twist frame, a rope of twisted cross-section run around the
// sheet: along each edge the section turns as it advances, a whole number of repeats per edge,
// and the corners are rounded. Part of FZCreateFrame.
#pragma once

class FZPart;

class FZFrameTwist {
public:
    FZFrameTwist();

    int GetShape() const { return shape; }
    // Only 4 (ellipse), 9 (wavy circle), 10 (rounded square) and 11 (two circles) are taken;
    // any other value leaves the shape as it is.
    void SetShape(int value);
    float GetWavelength() const { return wavelength; }
    // 0 or less becomes 1.
    void SetWavelength(float value) { wavelength = value <= 0.0f ? 1.0f : value; }
    float GetCornerRound() const { return cornerRound; }
    // 0 or less becomes 0.
    void SetCornerRound(float value) { cornerRound = value <= 0.0f ? 0.0f : value; }

    // Draws the rope into the empty part (the sheet's size). 0 (also for a band of 0, which
    // draws nothing); -2 when the cross-section or the work rows do not fit in memory, before
    // anything is drawn.
    int Generate(FZPart& part, int band, int n);

private:
    int shape = 10;
    float wavelength = 2.0f;
    float cornerRound = 1.0f;
};
