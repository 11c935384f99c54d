// FZEffectConvex: the slope effect, a plain parameter record. It samples a profile curve once
// per whole pixel of distance into its own table; Apply then either adds the profile to the
// heights inside the part by distance from the outline (mode 0) or grows the part outward step
// by step into a skirt whose heights fall along the profile (any other mode). Before a skirt the
// caller grows the canvas by GetWidth pixels on every side. The record owns its table.
#pragma once

#include <memory>

class FProfileCurve;
class FZPart;

class FZEffectConvex {
public:
    FZEffectConvex();
    ~FZEffectConvex();
    FZEffectConvex(const FZEffectConvex&) = delete;
    FZEffectConvex& operator=(const FZEffectConvex&) = delete;

    // width = the whole part of the curve's last distance, table[i] = the curve at i for
    // i = 0 .. width. 0; -4 for an empty curve or a last distance of 0 or less (or not finite);
    // -2 when memory runs out or the table would not fit in the work budget. On failure the
    // record is unchanged.
    int SetProfile(const FProfileCurve& curve);
    // The table becomes a copy of count values, width = count - 1. 0; -4 for count 0 or less
    // or missing values; -2 (record unchanged).
    int SetTable(int count, const float* values);
    void SetMode(int value) { mode = value; }
    void SetColorMask(int value) { colorMask = value; }
    int GetMode() const { return mode; }
    int GetWidth() const { return width; }

    // 0; -4 for a width of 0 or less; -8 without a table; -11 for a part without height or coverage
    // rows; -2 when work memory runs out (part unchanged); or the distance field's code;
    // kWorkBoundCode when the work is stopped (WorkCount.h; counted before each stretch, the part
    // is then half done). Coverage and colours stay in mode 0; in the skirt mode uncovered heights
    // become 0 and grown pixels keep the colours the canvas held there.
    int Apply(FZPart& part);

    int mode;
    int width;
    std::unique_ptr<float[]> table;
    int tableCount;
    int colorMask;

private:
    int ApplyInside(FZPart& part);
    int ApplySkirt(FZPart& part);
};
