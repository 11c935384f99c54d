/*
 * Sets up either straight or concentric grooves in an FZEffectSuji. The choice between 直線 and 同心円
 * decides which setter GetEffectSuji calls, and so which sliders count; the others are ignored.
 * OnInitDialog starts with straight horizontal lines and also tells the angle field how to fold
 * typed angles into its range.
 */
#include "CDlgEffectSuji.h"

#include "CSpinButtonCtrl.h"
#include "FZEffectSuji.h"
#include "PageTemplate.h"
#include "ShapeDeckIds.h"

namespace {

using namespace page_template;

// WS_GROUP splits the radio buttons into two independent sets: 直線 with 同心円, and 横, 縦 and 角度指定.
// Without the flag on the 方向 box and on 横, checking a direction would clear the groove type.
constexpr DialogItem kItems[] = {
    {DialogItemKind::Button, IDC_SUJI_STRAIGHT, "直線", 4, 2, 40, 10, kRadio | WS_GROUP},
    {DialogItemKind::Button, IDC_SUJI_CONCENTRIC, "同心円", 4, 62, 44, 10, kRadio},
    {DialogItemKind::Button, -1, "方向", 12, 14, 178, 26, kGroup | WS_GROUP},
    {DialogItemKind::Button, IDC_SUJI_HORIZONTAL, "横", 18, 25, 24, 10, kRadio | WS_GROUP},
    {DialogItemKind::Button, IDC_SUJI_VERTICAL, "縦", 46, 25, 24, 10, kRadio},
    {DialogItemKind::Button, IDC_SUJI_ANGLE_SET, "角度指定", 74, 25, 46, 10, kRadio},
    {DialogItemKind::Edit, IDC_SUJI_ANGLE, "", 122, 25, 30, 12, kSpinEdit | WS_GROUP},
    {DialogItemKind::UpDown, IDC_SUJI_ANGLE_SPIN, "", 152, 25, 10, 12, kSpin},
    {DialogItemKind::Static, -1, "度", 166, 27, 12, 8, kLabel},
    {DialogItemKind::Static, -1, "深さ", 14, 46, 30, 8, kLabel},
    {DialogItemKind::ScrollBar, IDC_SUJI_STRAIGHT_DEPTH, "", 46, 44, 120, 10, kBar},
    {DialogItemKind::Static, -1, "深さ", 14, 76, 30, 8, kLabel},
    {DialogItemKind::ScrollBar, IDC_SUJI_CONCENTRIC_DEPTH, "", 46, 74, 120, 10, kBar},
    {DialogItemKind::Static, -1, "間隔", 14, 90, 30, 8, kLabel},
    {DialogItemKind::ScrollBar, IDC_SUJI_CONCENTRIC_SPACING, "", 46, 88, 120, 10, kBar},
};

KORVEL_PAGE_TEMPLATE(IDD_EFFECT_SUJI, 196, 100, kItems);

CDlgEffectSuji g_page;
const EffectPageRegistration g_slot(IDD_EFFECT_SUJI, &g_page);

}  // namespace

CDlgEffectSuji::CDlgEffectSuji() : CEffectPage(IDD_EFFECT_SUJI) {}

BOOL CDlgEffectSuji::OnInitDialog()
{
    CEffectPage::OnInitDialog();
    // One button is checked in each of the two radio sets.
    CheckDlgButton(IDC_SUJI_STRAIGHT, BST_CHECKED);
    CheckDlgButton(IDC_SUJI_HORIZONTAL, BST_CHECKED);
    InitSpin(IDC_SUJI_ANGLE_SPIN, 1, 180, 10);
    // A line's direction turns by 180 degrees: a typed angle beyond the field's 1 .. 180 is the
    // same line's angle within it (-30 is 150, 200 is 20), not the nearer end. 0, like an empty
    // field, which reads 0, is 180: the same 横 lines, in the field's range.
    if (auto* spin = dynamic_cast<CSpinButtonCtrl*>(GetDlgItem(IDC_SUJI_ANGLE_SPIN))) {
        spin->SetTypedRange(1, 180);
        spin->SetTypedTurn(180);
    }
    InitSlider(IDC_SUJI_STRAIGHT_DEPTH, 0, 32, 16);
    InitSlider(IDC_SUJI_CONCENTRIC_DEPTH, 0, 32, 6);
    InitSlider(IDC_SUJI_CONCENTRIC_SPACING, 0, 10, 2);
    return TRUE;
}

void CDlgEffectSuji::GetEffectSuji(FZEffectSuji& effect)
{
    if (On(IDC_SUJI_STRAIGHT)) {
        // 横 needs no test of its own: 0 stands unless one of the other two directions is checked.
        // The typed angle is read only for 角度指定.
        float angle = 0.0f;
        if (On(IDC_SUJI_VERTICAL)) angle = 90.0f;
        if (On(IDC_SUJI_ANGLE_SET)) angle = static_cast<float>(Val(IDC_SUJI_ANGLE));
        // Depth runs from 0 to 0.2 over the slider's 32 steps; the starting 16 gives 16 * 0.03125
        // * 0.2 = 0.1.
        effect.SetStraight(angle, 1.0f,
                           static_cast<float>(Pos(IDC_SUJI_STRAIGHT_DEPTH) * 0.03125 * 0.2));
    } else if (On(IDC_SUJI_CONCENTRIC)) {
        // Spacing runs from 0 to 5 in halves, starting at 1. Depth reaches only 0.1 here, half the
        // straight maximum, and its starting 6 gives 0.01875.
        effect.SetConcentric(static_cast<float>(Pos(IDC_SUJI_CONCENTRIC_SPACING) * 0.5),
                             static_cast<float>(Pos(IDC_SUJI_CONCENTRIC_DEPTH) * 0.03125 * 0.1));
    }
}
