// CDlgEffectColor2Z: the ﾏｯﾋﾟﾝｸﾞ page (dialog 7020). Its mode chooses between turning the part's
// colours into heights (凸凹ﾏｯﾋﾟﾝｸﾞ, key "color->z") and into transparency (透過率ﾏｯﾋﾟﾝｸﾞ,
// "color->rate"); it keeps the key colour of the transparency modes.
#pragma once

#include "CEffectPage.h"

class FZEffectColor2Z;
class FZEffectColor2Rate;

class __attribute__((visibility("default"))) CDlgEffectColor2Z : public CEffectPage {
public:
    CDlgEffectColor2Z();

    // 1 while 透過率ﾏｯﾋﾟﾝｸﾞ is checked, else 0.
    int GetMode() override;
    void GetEffect(FZEffectColor2Z& effect) override;
    void GetEffect(FZEffectColor2Rate& effect) override;

protected:
    BOOL OnInitDialog() override;
    void OnDrawItem(int id, LPDRAWITEMSTRUCT item);
    void OnStrongestLabel();
    void OnStrengthLabel();
    void OnButtonColor();

    DECLARE_MESSAGE_MAP()

private:
    unsigned char m_color[3] = {0, 0, 0};
};
