// CDlgColorSlider: the colour slider "色ｽﾗｲﾀﾞｰ" (dialog 1012), a small modal dialog that edits one
// palette colour live with a red, a green and a blue bar. The palette opens it on the colour last
// right-clicked; every move reaches the palette at once (WM_PALLETE_SETCOLOR), so there is nothing
// to undo when it closes. Its spin chooses another colour of the palette.
#pragma once

#include "CDialog.h"

class CScrollBar;

class CDlgColorSlider : public CDialog {
public:
    explicit CDlgColorSlider(CWnd* palette);
    ~CDlgColorSlider() override;

    // Keeps the colour index and count and reads that colour from the palette.
    void SetTarget(int index, int count);
    // Fills the preview box with the colour.
    void DrawPreview();

    int GetIndex() const { return m_index; }
    const unsigned char* GetRgb() const { return m_rgb; }

    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
    void OnChangeIndex();

    DECLARE_MESSAGE_MAP()

private:
    // Reads colour m_index from the palette; false when the palette has no such colour.
    bool ReadColor();
    void ShowColorOnBars();

    CWnd* m_palette = nullptr;
    int m_index = 0;
    int m_count = 0;
    unsigned char m_rgb[3] = {0, 0, 0};
};
