// CDlgStripe: the stripe page of the colouring remote (dialog 1007), shown inside the remote's
// group box.
// The page slot is in place with its template; its controls and the values they write into the
// record come with the page itself. Until then the record keeps its own defaults and only receives
// the palette's colours from the remote.
#pragma once

#include "CRemoteDialog.h"

class FZEffectStripe;

class CDlgStripe : public CRemotePage {
public:
    explicit CDlgStripe(CWnd* parent = nullptr);
    ~CDlgStripe() override;

    // Writes the page's values into the record; the page has none yet.
    void GetEffect(FZEffectStripe& record);
};
