// CDlgCheck: the tile page of the colouring remote (dialog 1002), shown inside the remote's
// group box.
// The page slot is in place with its template; its controls and the values they write into the
// record come with the page itself. Until then the record keeps its own defaults and only receives
// the palette's colours from the remote.
#pragma once

#include "CRemoteDialog.h"

class FZEffectTile;

class CDlgCheck : public CRemotePage {
public:
    explicit CDlgCheck(CWnd* parent = nullptr);
    ~CDlgCheck() override;

    // Writes the page's values into the record; the page has none yet.
    void GetEffect(FZEffectTile& record);
};
