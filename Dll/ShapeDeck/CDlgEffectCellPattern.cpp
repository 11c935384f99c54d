/*
 * Sets up a paving pattern: the layout of the stones, their shape and the joints between them.
 * Start-up fills two combo boxes whose entry order is a contract with GetEffect, which turns the
 * selected index into the effect's layout and profile numbers. The joint colour has no control
 * that stores it: the colour button changes m_color, the draw handler shows it, and GetEffect
 * passes it on. The static page is registered for its dialog.
 */
#include "CDlgEffectCellPattern.h"

#include <initializer_list>

#include "CComboBox.h"
#include "FColor.h"
#include "FZEffectCellPattern.h"
#include "OwnerDrawFocus.h"
#include "PageColor.h"
#include "PageTemplate.h"
#include "ShapeDeckIds.h"

namespace {

using namespace page_template;

// 球, 円錐, 円錐台, 輪(輪郭), 輪(同心円), 球(窪み), 球(穴あき) in the combo box's order.
constexpr int kProfiles[] = {1, 2, 4, 10, 8, 6, 7};

constexpr DialogItem kItems[] = {
    {DialogItemKind::Static, -1, "並べ方", 4, 6, 30, 8, kLabel},
    {DialogItemKind::ComboBox, IDC_CELL_LAYOUT, "", 36, 4, 70, 80, kList | WS_VSCROLL | WS_GROUP},
    {DialogItemKind::Static, -1, "間隔", 112, 6, 22, 8, kLabel},
    {DialogItemKind::Edit, IDC_CELL_SPACING, "", 136, 4, 28, 12, kSpinEdit | WS_GROUP},
    {DialogItemKind::UpDown, IDC_CELL_SPACING_SPIN, "", 164, 4, 10, 12, kSpin},
    {DialogItemKind::Static, -1, "位置の乱れ", 4, 22, 44, 8, kLabel},
    {DialogItemKind::ScrollBar, IDC_CELL_POSITION_JITTER, "", 50, 20, 60, 10, kBar | WS_GROUP},
    {DialogItemKind::Button, IDC_CELL_SMOOTH, "凸凹を滑らかに", 114, 20, 80, 10, kCheck | WS_GROUP},
    {DialogItemKind::Button, IDC_CELL_SHOW_PER_PATTERN, "模様単位で表示", 114, 32, 80, 10, kCheck},
    {DialogItemKind::Button, -1, "敷石", 4, 42, 110, 56, kGroup},
    {DialogItemKind::Static, -1, "形状", 10, 54, 30, 8, kLabel},
    {DialogItemKind::ComboBox, IDC_CELL_SHAPE, "", 42, 52, 66, 80, kList | WS_VSCROLL | WS_GROUP},
    {DialogItemKind::Static, -1, "厚さ", 10, 70, 30, 8, kLabel},
    {DialogItemKind::ScrollBar, IDC_CELL_THICKNESS, "", 42, 68, 66, 10, kBar | WS_GROUP},
    {DialogItemKind::Static, -1, "色の乱れ", 10, 84, 32, 8, kLabel},
    {DialogItemKind::ScrollBar, IDC_CELL_COLOR_JITTER, "", 42, 82, 66, 10, kBar},
    {DialogItemKind::Button, IDC_CELL_INVERT_THICKNESS, "厚さ反転", 60, 54, 46, 10,
     kCheck | WS_GROUP | WS_NOTVISIBLE},
    {DialogItemKind::Button, -1, "継ぎ目", 118, 42, 76, 56, kGroup},
    {DialogItemKind::Button, IDC_CELL_JOINT_SHOW, "表示", 124, 53, 40, 10, kCheck | WS_GROUP},
    {DialogItemKind::Static, -1, "幅", 124, 68, 12, 8, kLabel},
    {DialogItemKind::ScrollBar, IDC_CELL_JOINT_WIDTH, "", 138, 66, 52, 10, kBar | WS_GROUP},
    {DialogItemKind::Button, IDC_CELL_JOINT_COLOR, "色", 124, 80, 40, 14,
     (BS_OWNERDRAW | WS_TABSTOP) | WS_GROUP},
};

KORVEL_PAGE_TEMPLATE(IDD_EFFECT_CELL_PATTERN, 196, 100, kItems);

CDlgEffectCellPattern g_page;
const EffectPageRegistration g_slot(IDD_EFFECT_CELL_PATTERN, &g_page);

// Replaces the list's entries and selects the first, so a selection exists before GetEffect asks
// for one. Does nothing when the id is not a combo box.
void FillList(CWnd& page, int id, std::initializer_list<const char*> items)
{
    auto* list = dynamic_cast<CComboBox*>(page.GetDlgItem(id));
    if (!list) return;
    // Without this, filling the same list a second time would double its entries and shift the
    // meaning of the indexes.
    list->ResetContent();
    for (const char* item : items) list->AddString(item);
    list->SetCurSel(0);
}

}  // namespace

BEGIN_MESSAGE_MAP(CDlgEffectCellPattern, CEffectPage)
ON_WM_DRAWITEM()
ON_BN_CLICKED(IDC_CELL_JOINT_COLOR, &CDlgEffectCellPattern::OnButtonColor)
END_MESSAGE_MAP()

CDlgEffectCellPattern::CDlgEffectCellPattern() : CEffectPage(IDD_EFFECT_CELL_PATTERN) {}

BOOL CDlgEffectCellPattern::OnInitDialog()
{
    CEffectPage::OnInitDialog();
    // The order counts: GetEffect uses index plus 1 as the layout number.
    FillList(*this, IDC_CELL_LAYOUT, {"方形状", "方形状(斜め)", "蜂の巣状", "同心円状"});
    InitSpin(IDC_CELL_SPACING_SPIN, 4, 50, 15);
    InitSlider(IDC_CELL_POSITION_JITTER, 0, 10, 2);
    CheckDlgButton(IDC_CELL_SMOOTH, BST_CHECKED);
    // Entries run parallel to kProfiles; a change of order or number here needs the same change
    // there, and in the bound of 7 in GetEffect.
    FillList(*this, IDC_CELL_SHAPE,
             {"球", "円錐", "円錐台", "輪(輪郭)", "輪(同心円)", "球(窪み)", "球(穴あき)"});
    InitSlider(IDC_CELL_THICKNESS, 0, 10, 2);
    InitSlider(IDC_CELL_COLOR_JITTER, 0, 10, 3);
    CheckDlgButton(IDC_CELL_JOINT_SHOW, BST_CHECKED);
    InitSlider(IDC_CELL_JOINT_WIDTH, 0, 20, 2);
    return TRUE;
}

void CDlgEffectCellPattern::GetEffect(FZEffectCellPattern& effect)
{
    // Gives 0 for an absent combo box, but -1 when nothing is selected, so each result is checked
    // against its range before use.
    auto selected = [this](int id) {
        auto* combo = dynamic_cast<CComboBox*>(GetDlgItem(id));
        return combo ? combo->GetCurSel() : 0;
    };
    const int layoutIndex = selected(IDC_CELL_LAYOUT);
    // The third entry, index 2, gives layout 3; an index of -1 falls back to layout 1.
    const int layout = layoutIndex >= 0 && layoutIndex < 4 ? layoutIndex + 1 : 1;
    // Held to the arrows' 4 .. 50, though the fill routine once took typed spacings down to 2:
    // the pattern's time grows with the number of cells, and a spacing of 2 would keep the
    // program busy four times as long as the arrows' 4, many minutes on a large part.
    const int spacing = Val(IDC_CELL_SPACING);
    effect.Set(layout, static_cast<float>(spacing), Fraction(IDC_CELL_POSITION_JITTER));
    effect.SetSmooth(On(IDC_CELL_SMOOTH));
    effect.SetShowPerPattern(On(IDC_CELL_SHOW_PER_PATTERN));
    const int shapeIndex = selected(IDC_CELL_SHAPE);
    // Profile numbers do not follow the list order, hence the table: index 3 gives 10, index 4
    // gives 8. An index outside the table takes the first profile.
    const int profile = shapeIndex >= 0 && shapeIndex < 7 ? kProfiles[shapeIndex] : kProfiles[0];
    effect.SetShape(profile, Fraction(IDC_CELL_THICKNESS), On(IDC_CELL_INVERT_THICKNESS),
                    Fraction(IDC_CELL_COLOR_JITTER));
    // Each slider step adds 0.02: the start position 2 gives 0.04 and the top position 20 gives
    // 0.4.
    float width = static_cast<float>(Pos(IDC_CELL_JOINT_WIDTH)) * 2.0f / 100.0f;
    // Beyond the slider's present range; it would first act at position 48, where 0.96 becomes
    // 0.95.
    if (width > 0.95f) width = 0.95f;
    FColor joint;
    // Bytes 0 to 255 become 0.0 to 1.0; the float divisor avoids an integer division, which would
    // turn every value below 255 into 0.
    joint.Set(m_color[0] / 255.0f, m_color[1] / 255.0f, m_color[2] / 255.0f);
    // Width and colour are passed even with the joint box unchecked; only the last argument drops
    // to 0.
    effect.SetJoint(width, joint, On(IDC_CELL_JOINT_SHOW) ? 1.0f : 0.0f);
}

void CDlgEffectCellPattern::OnDrawItem(int id, LPDRAWITEMSTRUCT item)
{
    if (id != IDC_CELL_JOINT_COLOR) return;
    // The swatch comes first because it would otherwise paint over the focus mark.
    PaintColorSwatch(GetDlgItem(IDC_CELL_JOINT_COLOR), m_color, "色");
    DrawButtonFocus(item);
}

void CDlgEffectCellPattern::OnButtonColor()
{
    // Painted at once, so the new colour shows without waiting for the next draw request; when the
    // choice returns false the swatch is left alone.
    if (ChoosePageColor(this, m_color))
        PaintColorSwatch(GetDlgItem(IDC_CELL_JOINT_COLOR), m_color, "色");
}
