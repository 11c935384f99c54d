// CDlgColorPallete: the palette of the colouring remote (dialog 1003), a page inside the remote's
// lower frame. It holds one to seven colours shown as numbered swatches, edits them with the
// colour dialog (left click) or the colour slider (right click), fills them with random presets,
// a rainbow or an interpolation between the first and the last, reverses or rotates their order,
// and keeps the registered colour sets. The remote reads the colours it hands to the effect
// records through GetColorCount and GetColor.
#pragma once

#include <memory>

#include "CDialog.h"
#include "ColorSetList.h"

class CDlgColorPallete : public CDialog {
public:
    explicit CDlgColorPallete(CWnd* parent = nullptr);
    ~CDlgColorPallete() override;

    // The count shown in the count box.
    int GetColorCount() const;
    // Colour index as it goes to an effect record (jittered when the hidden "揺らぎ" is ticked).
    void GetColor(int index, unsigned char& red, unsigned char& green, unsigned char& blue) const;
    // Sets the spin position, which the spin keeps within its range, and so the count.
    void SetColorCount(int n);
    // The allowed count range of the page in use: min 0 hides the palette; min == max fixes the
    // count and hides the spin. Refills the set box.
    void SetColorRange(int min, int max);
    // Lists the sets whose count lies within the range and selects item select (the last item
    // when select is beyond it, item 0 when it is negative).
    void UpdateColorSetList(int select);
    // Moves a set equal to the current colours to the front, or inserts it there; at 64 sets it
    // says so and changes nothing.
    void RegisterColorSet();
    void RegisterColorSet(const ColorSetEntry& entry);
    void RemoveColorSet(int index);
    ColorSetList* GetColorSets() { return m_sets.get(); }
    static int GetMaxColorSets() { return ColorSetList::kMaxSets; }
    static int GetMaxColorCount() { return ColorSetList::kMaxColors; }

    // Repaints the swatch of colour index.
    void DrawColorButton(int index);
    // The colour dialog on colour index.
    void EditColor(int index);
    // The preset menu at a screen point.
    void ShowRandomMenu(POINT at);
    void ShowInterpolationMenu(POINT at);

    int GetCurrentColor() const { return m_current; }
    int GetRandomType() const { return m_randomType; }
    int GetInterpolationMode() const { return m_interpolationMode; }
    int GetHueDirection() const { return m_hueDirection; }

    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnDrawItem(int id, LPDRAWITEMSTRUCT drawItem);
    void OnTimer(UINT_PTR id);
    void OnChangeCount();
    void OnSwatch(UINT id);
    void OnButtonRotateLeft();
    void OnButtonRotateRight();
    void OnButtonReverse();
    void OnButtonRainbow();
    void OnButtonInterpolate();
    void OnButtonInterpolateMenu();
    void OnButtonRandom();
    void OnButtonRandomMenu();
    void OnButtonRegister();
    void OnButtonRemove();
    void OnSelectColorSet();
    LRESULT OnPalleteSetColor(WPARAM index, LPARAM rgb);
    LRESULT OnPalleteGetColor(WPARAM index, LPARAM);

    DECLARE_MESSAGE_MAP()

private:
    void RepaintSwatches(int from, int to);
    void SetCurrent(int index);
    void DrawColorSetItem(LPDRAWITEMSTRUCT drawItem);
    // A right-button release or context request at a screen point.
    void OnContextMenu(POINT at);
    void RandomColor(int index);

    unsigned char m_colors[7][3] = {};
    int m_current = 0;
    std::unique_ptr<ColorSetList> m_sets;
    int m_randomType = 0;
    int m_interpolationMode = 101;
    int m_hueDirection = 0;
    int m_sliderColor = 0;  // the colour the running slider timer opens on
};
