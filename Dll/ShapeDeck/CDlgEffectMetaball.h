// CDlgEffectMetaball: the "ﾒﾀﾎﾞｰﾙ" page (dialog 7041): size and spacing, fusion, colour mix, the
// two jitters and the smooth outline, copied into an FZEffectMetaball by its fill routine.
#pragma once

#include "CEffectPage.h"

class __attribute__((visibility("default"))) CDlgEffectMetaball : public CEffectPage {
public:
    CDlgEffectMetaball();
    ~CDlgEffectMetaball() override;

    void GetEffect(FZEffectMetaball& record) override;

protected:
    BOOL OnInitDialog() override;
};
