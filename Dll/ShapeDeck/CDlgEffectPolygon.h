// CDlgEffectPolygon: the ﾎﾟﾘｺﾞﾝ化 page (dialog 7075): polygon size, refining near the outline and
// the boundary line between the polygons, with its width and its colour, which the page keeps.
#pragma once

#include "CEffectPage.h"

class FZEffectPolygon;

class __attribute__((visibility("default"))) CDlgEffectPolygon : public CEffectPage {
public:
    CDlgEffectPolygon();
    void GetEffect(FZEffectPolygon& effect) override;

protected:
    BOOL OnInitDialog() override;
    void OnDrawItem(int id, LPDRAWITEMSTRUCT item);
    void OnButtonColor();

    DECLARE_MESSAGE_MAP()

private:
    unsigned char m_color[3] = {0, 0, 0};
};
