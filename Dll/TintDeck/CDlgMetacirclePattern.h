// CDlgMetacirclePattern: the density-pattern page of the colouring remote (dialog 1006), shown
// inside the remote's group box. Its type list, number fields, bars, border colour button, fading
// radios and check boxes hold the pattern's settings; the remote has the page write them into the
// host's record (GetEffect) and then adds the palette's colours and, for the picture types, the
// picture. The page keeps its controls' enabled states in step with the chosen type and tells the
// remote whether the palette or the image-source panel belongs beside it. Unlike the other pages it
// leaves the Space key to its own controls.
#pragma once

#include "CDialog.h"

class CScrollBar;
class FZEffectDensityPattern;

class CDlgMetacirclePattern : public CDialog {
public:
    explicit CDlgMetacirclePattern(CWnd* parent = nullptr);
    ~CDlgMetacirclePattern() override;

    // Type, reference points, isoline width, rays, picture size, border colour, width and fading,
    // roughness, swirl, jaggy removal and inversion; with "ﾗﾝﾀﾞﾑな設定" checked, new random
    // settings are drawn into the controls first.
    void GetEffect(FZEffectDensityPattern& record);
    // The type value of the selected list entry; 0 for none or an unknown text.
    int GetPatternType() const;
    // Draws random settings into the controls; the picture types only while the image-source
    // panel holds a picture.
    void RandomizeSettings();
    // Paints the border colour button in the border colour, without caption.
    void PaintColorSwatch();

    BOOL PreTranslateMessage(MSG* msg) override;

    // The type value a list text stands for (0 when unknown).
    static int PatternTypeOf(const char* text);

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnButtonColor();
    void OnDrawItem(int id, LPDRAWITEMSTRUCT drawItem);
    void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
    void OnSelchangePatternType();

    DECLARE_MESSAGE_MAP()

private:
    // Enables each group of controls by the selected type.
    void UpdateEnabledStates();

    unsigned char m_borderColor[3] = {0, 0, 0};
};
