// CDlgCombineParts: the modeless tool window "合成" that chooses how two parts are combined
// (method, smoothing passes, whether the sources are kept) and starts or cancels the view's picking
// of the two parts with WM_COMBINE_PARTS. The view creates it hidden once, when it opens, and the
// window lives until the program ends, keeping its settings; closing it only hides it.
#pragma once

#include "CDialog.h"

class CDlgCombineParts : public CDialog {
public:
    explicit CDlgCombineParts(CWnd* parent);
    ~CDlgCombineParts() override;

    // Creates the window from the stored template with the stored parent (hidden).
    BOOL Create();
    // The settings when the combine runs: method (1 join, 2 insert, 3 stack, 4 engrave, 5 cut
    // out), smoothing passes (0 or more), remove sources (1) or keep them (0).
    void GetCombineSettings(int& method, int& passes, int& removeSources) const;
    // The start button's caption back to "合成".
    void ResetCombineButton();

    BOOL PreTranslateMessage(MSG* msg) override;
    BOOL OnInitDialog() override;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override;
    void OnCancel() override;
    void OnCombine();
    void OnCloseButton();
    void OnClose();
    void OnMethod();
    // The passes controls serve every method but cut out.
    void UpdatePassControls();

    DECLARE_MESSAGE_MAP()

private:
    CWnd* parentWindow;
    UINT templateId;
};
