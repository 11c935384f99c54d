// CDlgEffectNet: the 金網 page (dialog 7047): mesh lines and outline lines with their widths, the
// pitch, the thickness, and the direction of the lines chosen with six picture buttons; the page
// keeps the chosen pattern.
#pragma once

#include "CEffectPage.h"

class FZEffectNet;

class __attribute__((visibility("default"))) CDlgEffectNet : public CEffectPage {
public:
    CDlgEffectNet();
    void GetEffect(FZEffectNet& effect) override;
    int GetPattern() const { return m_pattern; }

protected:
    BOOL OnInitDialog() override;
    void OnDrawItem(int id, LPDRAWITEMSTRUCT item);
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    DECLARE_MESSAGE_MAP()

private:
    void PaintPatternButton(int id);

    int m_pattern = 0;
};
