// CDlgTypeTube: the tube page of the frame dialog (template 3001). It keeps its own tube block,
// shows it when its window is made and stores its controls back into it when the window goes;
// the frame dialog asks it to fill a fresh block when it reads the chosen type. Every edit is told
// to the frame dialog with WM_FROM_SUBDIALOG.
#pragma once

#include "CDialog.h"
#include "FZFrameTube.h"

class __attribute__((visibility("default"))) CDlgTypeTube : public CDialog {
public:
    explicit CDlgTypeTube(CWnd* parent = nullptr);
    ~CDlgTypeTube() override;

    // Fills tube from the controls (from the page's own block while it has no window). The
    // block's rotation keeps its value.
    void GetFrameTube(FZFrameTube& tube) const;
    const FZFrameTube& GetOwnTube() const { return m_tube; }

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    BOOL OnInitDialog() override;
    void OnDestroy();
    void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
    void OnEdited();

    DECLARE_MESSAGE_MAP()

private:
    // The enabled states PreTranslateMessage keeps: the inner rows from 3 rows on, the wave
    // controls unless the outline is straight.
    void UpdateControlStates();

    FZFrameTube m_tube;
};
