// CDlgEffectTwist: the "ねじる" page (dialog 7039): the twist angles at the left
// end, the centre and the right end of an FZEffectTwist, with a reset to 0.
#pragma once

#include "CEffectPage.h"

class __attribute__((visibility("default"))) CDlgEffectTwist : public CEffectPage {
public:
    CDlgEffectTwist();
    ~CDlgEffectTwist() override;

    void GetEffect(FZEffectTwist& record) override;

protected:
    BOOL OnInitDialog() override;
    void OnButtonReset();

    DECLARE_MESSAGE_MAP()
};
