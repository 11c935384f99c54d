// FZFrameTube: the settings of the tube frame, a band of one or more parallel rows of a cross-
// section profile along the sheet edges, whose edges may zigzag, wave or swell in arcs, and
// whose outer corners may be rounded. Part of FZCreateFrame; owns its cross-section, which
// Generate rebuilds on every call, so a record can be generated any number of times.
#pragma once

#include "FZFrameSection.h"

class FZPart;

class FZFrameTube {
public:
    FZFrameTube();

    FZFrameSection& GetSection() { return section; }
    const FZFrameSection& GetSection() const { return section; }
    int GetOutline() const { return outline; }
    void SetOutline(int value) { outline = value; }
    float GetCornerRound() const { return cornerRound; }
    // 0 or less becomes 0.
    void SetCornerRound(float value) { cornerRound = value <= 0.0f ? 0.0f : value; }
    void GetRows(int& outRows, int& outInnerRowType) const;
    // Stored as given; the generator works with at least one row.
    void SetRows(int newRows, int newInnerRowType);
    void GetWave(float& outWavelength, float& outAmplitude) const;
    void SetWave(float newWavelength, float newAmplitude);
    float GetRotation() const { return rotation; }
    void SetRotation(float degrees) { rotation = degrees; }

    // The profile height at position d across a band of width a (0 at the inner edge), at phase
    // p (0..1) along the edge; false where the tube has no surface. Uses the section as built.
    bool HeightAt(float a, float d, float p, float& h);
    // Draws the tube into the empty part (the sheet's size). 0 (also for a band of 0, which
    // draws nothing); -2 when the cross-section does not fit in memory.
    int Generate(FZPart& part, int band, int n);

private:
    FZFrameSection section;
    int outline = 0;
    float cornerRound = 0.0f;
    int rows = 1;
    int innerRowType = 0;
    float wavelength = 2.0f;
    float amplitude = 0.3f;
    float rotation = 0.0f;
};
