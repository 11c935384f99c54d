// CKorvelDoc: the document object that the document template requires. It holds nothing: the view
// owns the scene and reads and writes document files itself.
#pragma once

#include "CDocument.h"

class CKorvelDoc : public CDocument {
    DECLARE_DYNCREATE(CKorvelDoc)

public:
    BOOL OnNewDocument() override;
    void Serialize(CArchive& archive) override;
};
