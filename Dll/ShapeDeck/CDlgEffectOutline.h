// CDlgEffectOutline: the "輪郭ﾎﾞｶｼ" page (dialog 7006): blur width, inner and outer
// sides, and the distribution of the blur's strength (even, or toward one side) of an
// FZEffectOutlineBokashi.
#pragma once

#include "CEffectPage.h"

class __attribute__((visibility("default"))) CDlgEffectOutline : public CEffectPage {
public:
    CDlgEffectOutline();
    ~CDlgEffectOutline() override;

    void GetEffect(FZEffectOutlineBokashi& record) override;

protected:
    BOOL OnInitDialog() override;
};
