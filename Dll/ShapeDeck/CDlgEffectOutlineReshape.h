// CDlgEffectOutlineReshape: the "輪郭加工" page (dialog 7007): four operations on the
// outline (fatten, thin, roughen, round), one chosen by radio button; the chosen one is the page's
// mode and picks the request key.
#pragma once

#include "CEffectPage.h"

class __attribute__((visibility("default"))) CDlgEffectOutlineReshape : public CEffectPage {
public:
    CDlgEffectOutlineReshape();
    ~CDlgEffectOutlineReshape() override;

    // 4 丸める, 3 ｷﾞｻﾞｷﾞｻﾞ, 2 痩せさせる, 1 太らせる, 0 none checked.
    int GetMode() override;
    void GetEffectOutlineFatten(int& width) override;
    void GetEffectOutlineThin(int& width) override;
    void GetEffectOutlineJag(int& size, float& strength) override;
    void GetEffect(FZEffectOutlineRound& record) override;

protected:
    BOOL OnInitDialog() override;
};
