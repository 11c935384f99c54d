// CDlgImageMapping: the image-mapping page of the colouring remote (dialog 1004), shown inside the
// remote's group box. The page slot is in place with its template; its controls and the values
// they write into the mapping record come with the page itself.
#pragma once

#include "CRemoteDialog.h"

class FZMapping;

class CDlgImageMapping : public CRemotePage {
public:
    explicit CDlgImageMapping(CWnd* parent = nullptr);
    ~CDlgImageMapping() override;

    // Writes the page's values into the record and the two stretch factors; the page has none yet.
    void GetMapping(FZMapping& record, float& stretchX, float& stretchY);
};
