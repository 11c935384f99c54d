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

protected:
    BOOL OnInitDialog() override;
};
