// FZEffectOutlineBokashi: softens a part's coverage at its outline by blur passes that may lower
// it (inward), raise it also on uncovered pixels (outward), or both, with a neighbour weight
// interpolated between four corner values of the covered area. A plain parameter record; the
// caller grows the canvas by the width first when the outer flag is set.
#pragma once

class FZPart;

class FZEffectOutlineBokashi {
public:
    FZEffectOutlineBokashi();

    // Stored without checks; weights in the order first row left, first row right, last row
    // left, last row right.
    void Set(int newWidth, int newInner, int newOuter, float w1, float w2, float w3, float w4);
    void Get(int& outWidth, int& outInner, int& outOuter, float& w1, float& w2, float& w3,
             float& w4) const;
    void SetWidthAndSides(int newWidth, int newInner, int newOuter);
    void GetWidthAndSides(int& outWidth, int& outInner, int& outOuter) const;
    // The Z image's coverage blur; its code (-11 without coverage rows, -2 out of memory).
    int Apply(FZPart& part);

    int width;
    int inner;
    int outer;
    float weightFirstLeft;
    float weightFirstRight;
    float weightLastLeft;
    float weightLastRight;
};
