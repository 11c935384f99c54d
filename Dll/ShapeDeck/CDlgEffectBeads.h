// CDlgEffectBeads: the 芋虫 page (dialog 7037): the smallest ball, whether all balls take one
// height, and how densely the ridge is strung with balls.
#pragma once

#include "CEffectPage.h"

class FZEffectBeads;

class __attribute__((visibility("default"))) CDlgEffectBeads : public CEffectPage {
public:
    CDlgEffectBeads();
    void GetEffect(FZEffectBeads& effect) override;

protected:
    BOOL OnInitDialog() override;
};
