// CDlgEffectZarazara: the ざらざら page (dialog 7003): roughness, grain size, direction of the
// grain and whether the colours mask the effect.
#pragma once

#include "CEffectPage.h"

class FZEffectZarazara;

class __attribute__((visibility("default"))) CDlgEffectZarazara : public CEffectPage {
public:
    CDlgEffectZarazara();
    void GetEffect(FZEffectZarazara& effect) override;

protected:
    BOOL OnInitDialog() override;
};
