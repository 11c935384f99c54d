// CDlgEffectPutOn: the "載せる" page (dialog 7042): the smoothness of an
// FZEffectPutOn. Space is not forwarded here: it reaches the focused control.
#pragma once

#include "CEffectPage.h"

class __attribute__((visibility("default"))) CDlgEffectPutOn : public CEffectPage {
public:
    CDlgEffectPutOn();
    ~CDlgEffectPutOn() override;

    void GetEffect(FZEffectPutOn& record) override;

protected:
    BOOL OnInitDialog() override;
};
