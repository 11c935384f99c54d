// CDlgGradation: the gradation page of the colouring remote (dialog 1001), shown inside the
// remote's group box. Its twelve type buttons, mix and bias bars, angle, repeat and swirl-turn
// fields hold the gradation's values; the remote has the page write them into the host's record
// (GetEffect) and then adds the palette's colours. The page keeps its controls' enabled states in
// step with the chosen type and asks the remote for four colours when "4ｺｰﾅｰ" is chosen.
#pragma once

#include "CRemoteDialog.h"

class CScrollBar;
class FZEffectGradation;

class CDlgGradation : public CRemotePage {
public:
    explicit CDlgGradation(CWnd* parent = nullptr);
    ~CDlgGradation() override;

    // Type, mix, bias, angle, repeat, swirl turns and hue interpolation, in that order; span and
    // colours stay as the record has them.
    void GetEffect(FZEffectGradation& record);
    // Shows a record's values on the page.
    void SetEffect(const FZEffectGradation& record);
    // The type of the checked type button; a later button of the examination order overrides an
    // earlier one.
    int GetType() const;

    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
    void OnRadio4Corner();
    void OnPaint();
    void OnDestroy();

    DECLARE_MESSAGE_MAP()

private:
    // Enables the bias, angle, repeat and swirl-turn pairs by the checked type.
    void UpdateEnabledStates();
};
