// DlgEffectCut: the "平面でｶｯﾄ" page (dialog 7008). No record: its fill routine gives the cut's
// depth, the direction of the plane's tilt (a 3 x 3 grid of arrow buttons, the centre "水平")
// and the tilt angle.
#pragma once

#include "CEffectPage.h"

class __attribute__((visibility("default"))) DlgEffectCut : public CEffectPage {
public:
    DlgEffectCut();
    ~DlgEffectCut() override;

    void GetEffectCut(float& depth, float& direction, float& tilt) override;

protected:
    BOOL OnInitDialog() override;
};

// The direction (degrees, counter-clockwise from the right) of the grid button id, 7027..7035 row
// by row from the top left; -1 for the centre and for any other id.
int GridDirection(int id);
