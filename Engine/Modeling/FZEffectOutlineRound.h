// FZEffectOutlineRound: rounds a part's outline by a morphological opening of its coverage:
// shrinking by count passes removes details and corners narrower than about that distance, and
// growing by the same count restores the width of what survived. A plain parameter record; the
// caller grows the canvas by the count first.
#pragma once

class FZPart;

class FZEffectOutlineRound {
public:
    FZEffectOutlineRound();

    // Stored without check; Apply refuses 0 or less.
    void SetCount(int newCount) { count = newCount; }
    void GetCount(int& out) const { out = count; }
    // 0; -4 for a count of 0 or less; the first failing pass's code. On failure the part is
    // unchanged.
    int Apply(FZPart& part);

    int count;
};
