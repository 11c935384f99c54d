// CDlgEffectBar: the 棒 page (dialog 7022): direction, width and spacing of the bars, rounded tips
// and splitting into dashes, whose length is offered only while "分割" is checked.
#pragma once

#include "CEffectPage.h"

class FZEffectBar;

class __attribute__((visibility("default"))) CDlgEffectBar : public CEffectPage {
public:
    CDlgEffectBar();
    void GetEffect(FZEffectBar& effect) override;
    // 4 同心円, 3 ﾗﾝﾀﾞﾑ, 2 横+縦, 1 縦, else 0 (横).
    int GetDirection() const;

protected:
    BOOL OnInitDialog() override;
    void UpdateControlStates() override;
    void OnRuleChanged();

    DECLARE_MESSAGE_MAP()
};
