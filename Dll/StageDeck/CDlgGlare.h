// CDlgGlare: the glare page of the scene remote (dialog 6004). Only the glare colour lives in the
// object; type, size, interval, sensitivity, brightness, colour mode and the star's corners live
// in the controls and are read when the host asks. The star controls are enabled only while the
// star type is checked.
#pragma once

#include "CRemoteDialog.h"
#include "FZGlare.h"

class __attribute__((visibility("default"))) CDlgGlare : public CRemotePage {
public:
    CDlgGlare();
    ~CDlgGlare() override;

    void GetGlare(FZGlare& glare) const;
    void SetGlare(const FZGlare& glare);

    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
    void OnDrawItem(int id, LPDRAWITEMSTRUCT item);
    void OnButtonColor();

    DECLARE_MESSAGE_MAP()

    // Also run when a type button is clicked, so the state never lags one message behind.
    void EnableStarControls();

private:
    void SetSpin(int spinId, int value);

    float m_color[3] = {1.0f, 1.0f, 1.0f};
};
