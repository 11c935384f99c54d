// CDlgShadow: the shadow page of the scene remote (dialog 6002): density and softness bars, the
// shadow colour and the distance of the parts above the sheet. Only the colour is kept in the
// object; the other values live in the controls and are read when the host asks.
#pragma once

#include "CRemoteDialog.h"
#include "FColorSwatch.h"
#include "FZShadow.h"

class __attribute__((visibility("default"))) CDlgShadow : public CRemotePage {
public:
    CDlgShadow();
    ~CDlgShadow() override;

    // Density, softness and colour into the record; its type and mode stay.
    void GetShadow(FZShadowEx& shadow) const;
    void SetShadow(const FZShadowEx& shadow);
    // The distance box as a whole number, at least 1.
    void GetPartBaseZ(float& z) const;
    void SetPartBaseZ(float z);

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
    void OnDrawItem(int id, LPDRAWITEMSTRUCT item);
    void OnButtonColor();

    DECLARE_MESSAGE_MAP()

private:
    void PaintColorButton();

    float m_color[3] = {0.0f, 0.0f, 0.0f};
};
