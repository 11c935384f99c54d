// CDlgTransparency: the dialog "透明度": how transparency depends on the angle of incidence and
// how transmitted light is attenuated (thin glass and its thickness are kept on hidden controls).
#pragma once

#include "CTextureDialog.h"

class __attribute__((visibility("default"))) CDlgTransparency : public CTextureDialog {
public:
    explicit CDlgTransparency(CWnd* parent = nullptr);
    ~CDlgTransparency() override;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
    void OnVScroll(UINT code, UINT pos, CScrollBar* bar);
    void OnCheckThinGlass();
    void OnPaint();
    void OnButtonShapeNext();
    void OnButtonShapePrevious();

    DECLARE_MESSAGE_MAP()
};
