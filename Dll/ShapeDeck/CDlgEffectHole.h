// CDlgEffectHole: the 穴 page (dialog 7038): hole size, depth, density, through-holes and holes
// along the outline only.
#pragma once

#include "CEffectPage.h"

class FZEffectHole;

class __attribute__((visibility("default"))) CDlgEffectHole : public CEffectPage {
public:
    CDlgEffectHole();
    void GetEffect(FZEffectHole& effect) override;

protected:
    BOOL OnInitDialog() override;
};
