// FZEffectOutlineExtract: keeps only a band along a part's outline, between the shape grown by
// the outer width and the shape shrunk by the inner width (both in grow/shrink passes); heights
// stay. A plain parameter record; the caller grows the canvas by the outer width first.
#pragma once

class FZPart;

class FZEffectOutlineExtract {
public:
    FZEffectOutlineExtract();

    // Negative widths become 0.
    void Set(int newInner, int newOuter);
    void Get(int& outInner, int& outOuter) const;
    // The Z image's outline band operation; its code.
    int Apply(FZPart& part);

    int inner;
    int outer;
};
