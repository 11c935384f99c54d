/*
 * Collects the shape, size, spacing, jitter and layout of a dot pattern and writes them to an
 * FZEffectSphereBlock. The combo box index is translated to the record's kind through kKinds, so
 * the list strings, that table and kSquare have to agree in order. A change of layout or shape
 * runs through OnRuleChanged to UpdateControlStates, which enables only the controls that apply;
 * GetEffect reads the values separately when the record is wanted.
 */
#include "CDlgEffectSphereBlock.h"

#include <algorithm>
#include <initializer_list>

#include "CComboBox.h"
#include "FZEffectSphereBlock.h"
#include "PageTemplate.h"
#include "ShapeDeckIds.h"

namespace {

using namespace page_template;

// 球, 正方形, 輪, 星, 円錐, ３角錐, ６角錐 in the combo box's order.
constexpr int kKinds[] = {1, 4, 3, 25, 2, 13, 16};
// A combo box index, not a record kind: the square is entry 1 of the list, and its kind is
// kKinds[1] = 4.
constexpr int kSquare = 1;

constexpr DialogItem kItems[] = {
    {DialogItemKind::Static, -1, "形状", 4, 6, 24, 8, kLabel},
    {DialogItemKind::ComboBox, IDC_SPHERE_SHAPE, "", 30, 4, 60, 80, kList | WS_VSCROLL | WS_GROUP},
    {DialogItemKind::Static, -1, "ｻｲｽﾞ", 4, 22, 24, 8, kLabel},
    {DialogItemKind::Edit, IDC_SPHERE_SIZE, "", 30, 20, 28, 12, kSpinEdit | WS_GROUP},
    {DialogItemKind::UpDown, IDC_SPHERE_SIZE_SPIN, "", 58, 20, 10, 12, kSpin},
    {DialogItemKind::Static, -1, "間隔", 4, 38, 24, 8, kLabel},
    {DialogItemKind::Edit, IDC_SPHERE_SPACING, "", 30, 36, 28, 12, kSpinEdit | WS_GROUP},
    {DialogItemKind::UpDown, IDC_SPHERE_SPACING_SPIN, "", 58, 36, 10, 12, kSpin},
    {DialogItemKind::Static, -1, "ｻｲｽﾞの乱れ", 4, 54, 46, 8, kLabel},
    {DialogItemKind::ScrollBar, IDC_SPHERE_SIZE_JITTER, "", 52, 52, 60, 10, kBar | WS_GROUP},
    {DialogItemKind::Static, -1, "位置の乱れ", 4, 68, 46, 8, kLabel},
    {DialogItemKind::ScrollBar, IDC_SPHERE_POSITION_JITTER, "", 52, 66, 60, 10, kBar},
    {DialogItemKind::Static, IDC_SPHERE_HEIGHT_LABEL, "高さ", 4, 82, 46, 8, kLabel},
    {DialogItemKind::ScrollBar, IDC_SPHERE_HEIGHT, "", 52, 80, 60, 10, kBar},
    {DialogItemKind::Button, -1, "並べ方", 120, 2, 72, 46, kGroup},
    {DialogItemKind::Button, IDC_SPHERE_GRID, "縦横", 126, 12, 40, 10, kRadio | WS_GROUP},
    {DialogItemKind::Button, IDC_SPHERE_OFFSET_ROWS, "斜め", 126, 23, 40, 10, kRadio},
    {DialogItemKind::Button, IDC_SPHERE_OUTLINE, "輪郭", 126, 34, 40, 10, kRadio},
    {DialogItemKind::Button, IDC_SPHERE_AUTO_SIZE, "ｻｲｽﾞの自動調整", 120, 52, 74, 10,
     kCheck | WS_GROUP},
    {DialogItemKind::Button, IDC_SPHERE_KEEP_SOURCE, "元のﾊﾟｰﾂを残す", 120, 66, 74, 10, kCheck},
    {DialogItemKind::Button, IDC_SPHERE_CLIP, "元のﾊﾟｰﾂでｸﾘｯﾋﾟﾝｸﾞ", 120, 78, 74, 18, kCheck},
};

KORVEL_PAGE_TEMPLATE(IDD_EFFECT_SPHERE_BLOCK, 196, 100, kItems);

CDlgEffectSphereBlock g_page;
const EffectPageRegistration g_slot(IDD_EFFECT_SPHERE_BLOCK, &g_page);

// Replaces the whole list, so filling it again adds no duplicates, and selects the first entry so
// that a shape is chosen from the start. Does nothing if the id is no combo box.
void FillList(CWnd& page, int id, std::initializer_list<const char*> items)
{
    auto* list = dynamic_cast<CComboBox*>(page.GetDlgItem(id));
    if (!list) return;
    list->ResetContent();
    for (const char* item : items) list->AddString(item);
    list->SetCurSel(0);
}

}  // namespace

BEGIN_MESSAGE_MAP(CDlgEffectSphereBlock, CEffectPage)
ON_BN_CLICKED(IDC_SPHERE_GRID, &CDlgEffectSphereBlock::OnRuleChanged)
ON_BN_CLICKED(IDC_SPHERE_OFFSET_ROWS, &CDlgEffectSphereBlock::OnRuleChanged)
ON_BN_CLICKED(IDC_SPHERE_OUTLINE, &CDlgEffectSphereBlock::OnRuleChanged)
ON_CBN_SELCHANGE(IDC_SPHERE_SHAPE, &CDlgEffectSphereBlock::OnRuleChanged)
END_MESSAGE_MAP()

CDlgEffectSphereBlock::CDlgEffectSphereBlock() : CEffectPage(IDD_EFFECT_SPHERE_BLOCK) {}

BOOL CDlgEffectSphereBlock::OnInitDialog()
{
    CEffectPage::OnInitDialog();
    InitSpin(IDC_SPHERE_SIZE_SPIN, 1, 50, 8);
    InitSpin(IDC_SPHERE_SPACING_SPIN, 1, 50, 8);
    InitSlider(IDC_SPHERE_SIZE_JITTER, 0, 10, 0);
    InitSlider(IDC_SPHERE_POSITION_JITTER, 0, 10, 0);
    InitSlider(IDC_SPHERE_HEIGHT, 0, 10, 10);
    CheckDlgButton(IDC_SPHERE_OFFSET_ROWS, BST_CHECKED);
    FillList(*this, IDC_SPHERE_SHAPE, {"球", "正方形", "輪", "星", "円錐", "３角錐", "６角錐"});
    // Runs last because it reads the layout buttons and the list selection set above.
    UpdateControlStates();
    return TRUE;
}

// Maps the selected index to a kind, for example 3 (星) to 25. A missing combo box, no selection (a
// negative index) or an index past the table gives the first kind, 1.
int CDlgEffectSphereBlock::GetKind() const
{
    auto* combo = dynamic_cast<CComboBox*>(GetDlgItem(IDC_SPHERE_SHAPE));
    const int index = combo ? combo->GetCurSel() : 0;
    return index >= 0 && index < static_cast<int>(sizeof(kKinds) / sizeof(kKinds[0]))
               ? kKinds[index]
               : kKinds[0];
}

void CDlgEffectSphereBlock::GetEffect(FZEffectSphereBlock& effect)
{
    // Size and spacing are kept at 1 or more, whatever the edit fields yield, so an entry that
    // reads as 0 counts as 1.
    const int size = std::max(Val(IDC_SPHERE_SIZE), 1);
    const int spacing = std::max(Val(IDC_SPHERE_SPACING), 1);
    // The height slider's 0 to 10 becomes 0 to 1. It is passed for the square too, although its
    // slider is disabled then. The 縦横 layout has no flag of its own: it is what remains when both
    // the offset rows and the outline are off.
    effect.Set(GetKind(), static_cast<float>(size),
               static_cast<float>(Pos(IDC_SPHERE_HEIGHT)) / 10.0f, static_cast<float>(spacing),
               On(IDC_SPHERE_OFFSET_ROWS), 0.75f, On(IDC_SPHERE_KEEP_SOURCE), On(IDC_SPHERE_CLIP));
    effect.SetJitter(Fraction(IDC_SPHERE_SIZE_JITTER), Fraction(IDC_SPHERE_POSITION_JITTER));
    effect.SetAutoSize(On(IDC_SPHERE_AUTO_SIZE));
    effect.SetOutline(On(IDC_SPHERE_OUTLINE));
}

// Only changes what the user can operate: values and ticks of disabled controls stay, and return
// to use when the layout or shape changes back. Without a combo box the height stays enabled.
void CDlgEffectSphereBlock::UpdateControlStates()
{
    if (CWnd* autoSize = GetDlgItem(IDC_SPHERE_AUTO_SIZE))
        autoSize->EnableWindow(!On(IDC_SPHERE_OUTLINE));
    auto* combo = dynamic_cast<CComboBox*>(GetDlgItem(IDC_SPHERE_SHAPE));
    // Compares the list index, so it needs changing if 正方形 moves within the list.
    const bool height = !combo || combo->GetCurSel() != kSquare;
    for (int id : {IDC_SPHERE_HEIGHT_LABEL, IDC_SPHERE_HEIGHT})
        if (CWnd* control = GetDlgItem(id)) control->EnableWindow(height);
}

void CDlgEffectSphereBlock::OnRuleChanged() { UpdateControlStates(); }
