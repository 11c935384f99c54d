// CDlgEffectAffin: the "拡大/回転" page (dialog 7021): horizontal and vertical scale in percent,
// optionally linked ("全方向とも同倍率"), and a turn angle either way, for an FZEffectAffin.
#pragma once

#include "CEffectPage.h"

class __attribute__((visibility("default"))) CDlgEffectAffin : public CEffectPage {
public:
    CDlgEffectAffin();
    ~CDlgEffectAffin() override;

    void GetEffect(FZEffectAffin& record) override;

protected:
    BOOL OnInitDialog() override;
    void OnChangeX();
    void OnChangeY();
    void OnCheckSameScale();
    void OnButtonReset();

    DECLARE_MESSAGE_MAP()

private:
    // Copies the value of one scale field into the other through the other's up-down; a copy
    // in progress does not copy back.
    void Link(int fromEdit, int toSpin);

    bool m_linking = false;
};
