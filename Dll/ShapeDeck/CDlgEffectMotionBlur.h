// CDlgEffectMotionBlur: the "ﾓｰｼｮﾝﾌﾞﾛｰ" page (dialog 7017): a straight blur (length and one of
// eight directions) or a turning one (angle and way), with step, smoothing and constant height,
// for an FZEffectMotionBlur. Only the controls of the chosen type are shown.
#pragma once

#include "CEffectPage.h"

class __attribute__((visibility("default"))) CDlgEffectMotionBlur : public CEffectPage {
public:
    CDlgEffectMotionBlur();
    ~CDlgEffectMotionBlur() override;

    void GetEffect(FZEffectMotionBlur& record) override;

protected:
    BOOL OnInitDialog() override;
    void UpdateControlStates() override;
    void OnType();

    DECLARE_MESSAGE_MAP()
};
