// CDlgEffectProjection: the "ﾎﾟｯﾌﾟｱｯﾌﾟ" page (dialog 7011, its menu button hidden):
// the height and the end scale of an FZEffectProjection; the offsets are fixed.
#pragma once

#include "CEffectPage.h"

class __attribute__((visibility("default"))) CDlgEffectProjection : public CEffectPage {
public:
    CDlgEffectProjection();
    ~CDlgEffectProjection() override;

    void GetEffect(FZEffectProjection& record) override;

protected:
    BOOL OnInitDialog() override;
};
