// CDlgEffectSuji: the ﾍｱﾗｲﾝ page (dialog 7009): straight grooves at a fixed or typed angle, or
// concentric ones, each with its own depth.
#pragma once

#include "CEffectPage.h"

class FZEffectSuji;

class __attribute__((visibility("default"))) CDlgEffectSuji : public CEffectPage {
public:
    CDlgEffectSuji();
    // Sets nothing while neither 直線 nor 同心円 is checked.
    void GetEffectSuji(FZEffectSuji& effect) override;
    // The 角度指定 text as an angle: a decimal integer of up to 16 characters, folded into 0..180
    // once (plus 180 when negative, minus 180 above 180).
    static float TypedAngle(const char* text);

protected:
    BOOL OnInitDialog() override;
};
