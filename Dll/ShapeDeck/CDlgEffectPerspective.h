// CDlgEffectPerspective: the "ﾊﾟｰｽ" page (dialog 7023): the turn about x (the vertical slider
// beside the preview), about y (the slider below it) and about z, the scale and the strength of
// the perspective of an FZEffectPerspective, with a preview in frame 7007 of a reference rectangle
// seen through the same camera.
#pragma once

#include "CEffectPage.h"

class __attribute__((visibility("default"))) CDlgEffectPerspective : public CEffectPage {
public:
    CDlgEffectPerspective();
    ~CDlgEffectPerspective() override;

    void GetEffect(FZEffectPerspective& record) override;
    void DrawPreview();

protected:
    BOOL OnInitDialog() override;
    void OnSliderMoved(int barId) override;
    void OnButtonReset();
    void OnPaint();

    DECLARE_MESSAGE_MAP()
};
