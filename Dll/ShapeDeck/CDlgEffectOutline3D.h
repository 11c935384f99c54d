// CDlgEffectOutline3D: the "立体縁取り" page (dialog 7046): line type, width, distance from the
// outline, thickness and the type's gap, ratio, dot shape and size of an FZEffectOutline3D. The
// dotted and the dash gap are remembered apart, so switching 点線 -> 破線 -> 点線 gives the dotted
// gap back.
#pragma once

#include "CEffectPage.h"

class __attribute__((visibility("default"))) CDlgEffectOutline3D : public CEffectPage {
public:
    CDlgEffectOutline3D();
    ~CDlgEffectOutline3D() override;

    void GetEffect(FZEffectOutline3D& record) override;

protected:
    BOOL OnInitDialog() override;
    void UpdateControlStates() override;
    void OnSelectType();

    DECLARE_MESSAGE_MAP()
};
