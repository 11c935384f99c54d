// CDlgEffectDekoboko: the 凸凹 page (dialog 7045): cell size, bumpiness and smoothing of the
// source. Unlike the other pages it lets Space reach its focused control.
#pragma once

#include "CEffectPage.h"

class FZEffectNamerakaAndDekoboko;

class __attribute__((visibility("default"))) CDlgEffectDekoboko : public CEffectPage {
public:
    CDlgEffectDekoboko();
    void GetEffect(FZEffectNamerakaAndDekoboko& effect) override;

protected:
    BOOL OnInitDialog() override;
};
