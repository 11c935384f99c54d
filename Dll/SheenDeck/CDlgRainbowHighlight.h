// CDlgRainbowHighlight: the dialog "虹色光沢" with one bar for the stripe interval of the rainbow
// highlight, from wide (100) to narrow (5000) along a square law.
#pragma once

#include "CTextureDialog.h"

class __attribute__((visibility("default"))) CDlgRainbowHighlight : public CTextureDialog {
public:
    explicit CDlgRainbowHighlight(CWnd* parent = nullptr);
    ~CDlgRainbowHighlight() override;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
    void OnPaint();
    void OnButtonShapeNext();
    void OnButtonShapePrevious();

    DECLARE_MESSAGE_MAP()
};
