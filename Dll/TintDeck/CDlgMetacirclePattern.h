// CDlgMetacirclePattern: the density-pattern page of the colouring remote (dialog 1006), shown
// inside the remote's group box.
// The page slot is in place with its template; its controls and the values they write into the
// record come with the page itself. Until then the record keeps its own defaults and only receives
// the palette's colours from the remote.
#pragma once

#include "CDialog.h"

class FZEffectDensityPattern;

class CDlgMetacirclePattern : public CDialog {
public:
    explicit CDlgMetacirclePattern(CWnd* parent = nullptr);
    ~CDlgMetacirclePattern() override;

    // Writes the page's values into the record; the page has none yet.
    void GetEffect(FZEffectDensityPattern& record);
    // The pattern type the page has chosen: until the page has its type list, the record's own
    // default type.
    int GetType() const;
};
