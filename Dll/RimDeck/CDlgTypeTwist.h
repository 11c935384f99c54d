// CDlgTypeTwist: the twist page of the frame dialog (template 3004). It keeps its own twist block
// from one opening of the frame dialog to the next, whichever type the dialog closes with.
#pragma once

#include "CDialog.h"
#include "FZFrameTwist.h"

class __attribute__((visibility("default"))) CDlgTypeTwist : public CDialog {
public:
    explicit CDlgTypeTwist(CWnd* parent = nullptr);
    ~CDlgTypeTwist() override;

    // Fills twist from the controls (from the page's own block while it has no window).
    void GetFrameTwist(FZFrameTwist& twist) const;
    // Shows twist in the controls; nothing in the program calls it.
    void SetFrameTwist(const FZFrameTwist& twist);
    const FZFrameTwist& GetOwnTwist() const { return m_twist; }

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnDestroy();
    void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
    void OnEdited();

    DECLARE_MESSAGE_MAP()

private:
    FZFrameTwist m_twist;
};
