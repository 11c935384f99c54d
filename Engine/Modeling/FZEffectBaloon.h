// FZEffectBaloon: the inflate effect, a plain parameter record. Apply pushes every covered pixel
// of a part up by a pressure term while a surface-tension term pulls it toward its covered
// neighbours, over a number of relaxation passes; coverage and colours are left as they are.
// The modeling remote control fills the record through Set and SetColorMask; it owns nothing.
#pragma once

class FZPart;

class FZEffectBaloon {
public:
    FZEffectBaloon();

    // Stored unchecked; passes 0 or less asks Apply for the automatic count.
    void Set(float newPressure, float newTension, int newPasses);
    void Get(float& outPressure, float& outTension, int& outPasses) const;
    void SetColorMask(int mask) { colorMask = mask; }
    // gridSize below 1 becomes 1.
    void SetRandom(float amount, int gridSize);
    void GetRandom(float& amount, int& gridSize) const;

    // 0; -11 for a part without height rows; -2 when work memory runs out; or the code of a failed
    // distance field or smoothing; kWorkBoundCode when the work is stopped (WorkCount.h), counted
    // before each stretch of the work. On those failures no height changes, except a stop during
    // the passes, which leaves the heights of the passes done.
    int Apply(FZPart& part);

    float pressure;
    float tension;
    int passes;
    int colorMask;
    float weightLeft;
    float weightRight;
    float weightUp;
    float weightDown;
    float randomAmount;
    int randomGridSize;
};
