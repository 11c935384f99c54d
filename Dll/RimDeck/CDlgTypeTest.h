// CDlgTypeTest: the empty page of the test frame (template 3005): a static text and nothing the
// frame dialog reads.
#pragma once

#include "CDialog.h"

class __attribute__((visibility("default"))) CDlgTypeTest : public CDialog {
public:
    explicit CDlgTypeTest(CWnd* parent = nullptr);
    ~CDlgTypeTest() override;

protected:
    void DoDataExchange(CDataExchange* dx) override;
};
