// CDlgEffectCellPattern: the 敷石模様 page (dialog 7043): layout and size of the paving stones,
// their profile, thickness and colour jitter, and the joints between them with their own colour,
// which the page keeps.
#pragma once

#include "CEffectPage.h"

class FZEffectCellPattern;

class __attribute__((visibility("default"))) CDlgEffectCellPattern : public CEffectPage {
public:
    CDlgEffectCellPattern();
    void GetEffect(FZEffectCellPattern& effect) override;

protected:
    BOOL OnInitDialog() override;
    void OnDrawItem(int id, LPDRAWITEMSTRUCT item);
    void OnButtonColor();

    DECLARE_MESSAGE_MAP()

private:
    unsigned char m_color[3] = {0, 0, 0};
};
