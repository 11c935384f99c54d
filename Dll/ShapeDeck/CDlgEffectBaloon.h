// CDlgEffectBaloon: the "膨張" page (dialog 7001): strength, processing range and
// the colour mask of an FZEffectBaloon.
#pragma once

#include "CEffectPage.h"

class __attribute__((visibility("default"))) CDlgEffectBaloon : public CEffectPage {
public:
    CDlgEffectBaloon();
    ~CDlgEffectBaloon() override;

    void GetEffect(FZEffectBaloon& record) override;

protected:
    BOOL OnInitDialog() override;
};
