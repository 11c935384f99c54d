// CDlgEffectSphereBlock: the ﾄﾞｯﾄﾊﾟﾀｰﾝ page (dialog 7019): dot shape, size, spacing, height,
// jitter, layout and the handling of the former part. "ｻｲｽﾞの自動調整" is offered only off the
// outline layout and "高さ" only for shapes that have one.
#pragma once

#include "CEffectPage.h"

class FZEffectSphereBlock;

class __attribute__((visibility("default"))) CDlgEffectSphereBlock : public CEffectPage {
public:
    CDlgEffectSphereBlock();
    void GetEffect(FZEffectSphereBlock& effect) override;
    // The record's kind for the shape chosen in the combo box.
    int GetKind() const;

protected:
    BOOL OnInitDialog() override;
    void UpdateControlStates() override;
    void OnRuleChanged();

    DECLARE_MESSAGE_MAP()
};
