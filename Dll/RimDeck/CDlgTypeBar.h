// CDlgTypeBar: the bar page of the frame dialog (template 3003). It keeps two sets of bar values,
// one for the vertical and one for the horizontal bars, and shows one set at a time; with "same
// parameters" every edit goes into both. The sets are read from the controls after every edit, so
// the frame dialog fills its bar block from the stored sets, not from the controls.
#pragma once

#include "CDialog.h"
#include "FZFrameBar.h"

class __attribute__((visibility("default"))) CDlgTypeBar : public CDialog {
public:
    struct BarSet {
        int margin = 10;
        int type = 0;
        int width = 15;
        int count = 1;
        int waistCount = 0;
        float waistDepth = 0.25f;
        int tipKind = 0;
        float tipLength = 1.0f;
    };

    explicit CDlgTypeBar(CWnd* parent = nullptr);
    ~CDlgTypeBar() override;

    // Fills bar from the stored sets and front order through the block's setters.
    void GetFrameBar(FZFrameBar& bar) const;
    // Loads both sets and the front order from bar, then shows them; nothing in the program calls
    // it.
    void SetFrameBar(const FZFrameBar& bar);
    // Shows the set being edited; nothing in the program calls it.
    void ShowStoredSets();

    const BarSet& GetVerticalSet() const { return m_vertical; }
    const BarSet& GetHorizontalSet() const { return m_horizontal; }
    int GetFrontOrder() const { return m_frontOrder; }
    int GetSameParameters() const { return m_sameParameters; }

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    BOOL OnInitDialog() override;
    void OnDestroy();
    void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
    void OnCheckSame();
    void OnRadioVertical();
    void OnRadioHorizontal();
    void OnEdited();

    DECLARE_MESSAGE_MAP()

private:
    void ShowSet(const BarSet& set);
    void ReadSet(BarSet& set);
    void ReadAll();
    // The enabled state PreTranslateMessage keeps: the set choice only without same parameters.
    void UpdateControlStates();

    int m_initialised = 0;
    int m_updating = 0;
    int m_frontOrder = 0;
    BarSet m_vertical;
    BarSet m_horizontal;
    int m_sameParameters = 1;
    int m_editingHorizontal = 0;
};
