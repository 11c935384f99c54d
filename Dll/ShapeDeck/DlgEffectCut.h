// DlgEffectCut: the "平面でｶｯﾄ" page (dialog 7008). No record: its fill routine gives the cut's
// depth, the direction of the plane's tilt (a 3 x 3 grid of arrow buttons, the centre "水平")
// and the tilt angle.
#pragma once

#include "CEffectPage.h"

#include <string>

class __attribute__((visibility("default"))) DlgEffectCut : public CEffectPage {
public:
    DlgEffectCut();
    ~DlgEffectCut() override;

    void GetEffectCut(float& depth, float& direction, float& tilt) override;

protected:
    BOOL OnInitDialog() override;
    // The depth's arrows step its decimal text.
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
};

// The depth's text after one arrow step of delta whole units: the number it starts with (0 for text
// that is not a number) plus delta, held to lo..hi; the digits after the point are kept, a value
// held at a bound is written whole.
std::string SteppedDecimal(const char* text, int delta, int lo, int hi);

// The direction (degrees, counter-clockwise from the right) of the grid button id, 7027..7035 row
// by row from the top left; -1 for the centre and for any other id.
int GridDirection(int id);
