// CDlgEffectFitCurve: the "曲げる" page (dialog 7010): the bending direction in
// degrees (with "横" and "縦" shortcuts), strength, keep-length and crease of an FZEffectBend.
#pragma once

#include "CEffectPage.h"

class __attribute__((visibility("default"))) CDlgEffectFitCurve : public CEffectPage {
public:
    CDlgEffectFitCurve();
    ~CDlgEffectFitCurve() override;

    void GetEffect(FZEffectBend& record) override;

protected:
    BOOL OnInitDialog() override;
    void OnButtonHorizontal();
    void OnButtonVertical();

    DECLARE_MESSAGE_MAP()
};
