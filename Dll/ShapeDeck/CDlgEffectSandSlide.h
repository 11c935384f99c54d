// CDlgEffectSandSlide: the 砂山 page (dialog 7004): the grain and the directions in which sand
// slides, as eight toggles around an empty centre, with 逆流 turning the flow inward. The toggles
// become the 3 x 3 slide kernel of the record.
#pragma once

#include "CEffectPage.h"

class FZEffectSandSlide;

class __attribute__((visibility("default"))) CDlgEffectSandSlide : public CEffectPage {
public:
    CDlgEffectSandSlide();
    void GetEffect(FZEffectSandSlide& effect) override;
    // The kernel the toggles make (entry x + 3y, x from the left, y from the bottom).
    void GetKernel(float kernel[9]) const;

protected:
    BOOL OnInitDialog() override;
    void OnButtonAll();
    void OnButtonClear();
    void OnReverse();

    DECLARE_MESSAGE_MAP()

private:
    void SetIcons();
};
