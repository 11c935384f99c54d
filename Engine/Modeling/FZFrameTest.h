// FZFrameTest: the test frame, a single rope of wavy-circle section along the left sheet edge
// that tapers from the full band at the top to nothing at the bottom; it has no settings.
#pragma once

class FZPart;

class FZFrameTest {
public:
    FZFrameTest() {}

    // Draws the rope into the empty part (the sheet's size). 0; -4 when band is 0 or less;
    // -2 when the cross-section does not fit in memory.
    int Generate(FZPart& part, int band, int n);
};
