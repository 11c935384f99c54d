// CDlgEffectOutlineExtract: the "縁取り" page (dialog 7040): the inner and outer width of
// an FZEffectOutlineExtract.
#pragma once

#include "CEffectPage.h"

class __attribute__((visibility("default"))) CDlgEffectOutlineExtract : public CEffectPage {
public:
    CDlgEffectOutlineExtract();
    ~CDlgEffectOutlineExtract() override;

    void GetEffect(FZEffectOutlineExtract& record) override;

protected:
    BOOL OnInitDialog() override;
};
