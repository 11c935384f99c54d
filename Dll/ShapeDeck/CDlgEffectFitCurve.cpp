/*
 * Lets the user choose the direction, strength, length keeping and crease of a bend. The angle
 * field alone holds the direction: the two shortcut buttons just write a number into it, and
 * GetEffect reads it back together with the other controls. Nothing is stored in the page object,
 * so a value typed after a shortcut simply replaces it.
 */
#include "CDlgEffectFitCurve.h"

#include "FZEffectBend.h"
#include "PageTemplate.h"
#include "ShapeDeckIds.h"

BEGIN_MESSAGE_MAP(CDlgEffectFitCurve, CEffectPage)
ON_BN_CLICKED(IDC_FITCURVE_HORIZONTAL, &CDlgEffectFitCurve::OnButtonHorizontal)
ON_BN_CLICKED(IDC_FITCURVE_VERTICAL, &CDlgEffectFitCurve::OnButtonVertical)
END_MESSAGE_MAP()

namespace {

using namespace page_template;

// The three invisible radio buttons form a group of their own, ended by WS_GROUP on the strength
// slider; GetEffect does not read them.
constexpr DialogItem kItems[] = {
    {DialogItemKind::Button, -1, "曲げる方向", 4, 2, 120, 30, kGroup},
    {DialogItemKind::Edit, IDC_FITCURVE_ANGLE, "", 10, 14, 32, 12, kSpinEdit | WS_GROUP},
    {DialogItemKind::UpDown, IDC_FITCURVE_ANGLE_SPIN, "", 42, 14, 10, 12, kSpin},
    {DialogItemKind::Static, -1, "度", 54, 16, 12, 8, kLabel},
    {DialogItemKind::Button, IDC_FITCURVE_HORIZONTAL, "横", 70, 13, 22, 14, kButton},
    {DialogItemKind::Button, IDC_FITCURVE_VERTICAL, "縦", 96, 13, 22, 14, kButton},
    {DialogItemKind::Button, IDC_FITCURVE_HORIZONTAL_RADIO, "横", 130, 4, 30, 10,
     kRadio | WS_GROUP | WS_NOTVISIBLE},
    {DialogItemKind::Button, IDC_FITCURVE_VERTICAL_RADIO, "縦", 130, 14, 30, 10,
     kRadio | WS_NOTVISIBLE},
    {DialogItemKind::Button, IDC_FITCURVE_ANGLE_SIDE, "角度指定", 130, 24, 40, 10,
     kRadio | WS_NOTVISIBLE},
    {DialogItemKind::Static, -1, "強さ", 4, 40, 40, 8, kLabel},
    {DialogItemKind::ScrollBar, IDC_FITCURVE_STRENGTH, "", 46, 38, 120, 10, kBar | WS_GROUP},
    {DialogItemKind::Button, IDC_FITCURVE_KEEP_LENGTH, "曲面に沿って収縮する", 4, 56, 120, 10,
     kCheck},
    {DialogItemKind::Button, IDC_FITCURVE_CREASE, "折り目を付ける", 4, 70, 120, 10, kCheck},
};
KORVEL_PAGE_TEMPLATE(IDD_EFFECT_FIT_CURVE, 180, 84, kItems);

CDlgEffectFitCurve g_page;
const EffectPageRegistration g_slot(IDD_EFFECT_FIT_CURVE, &g_page);

}  // namespace

CDlgEffectFitCurve::CDlgEffectFitCurve() : CEffectPage(IDD_EFFECT_FIT_CURVE) {}

CDlgEffectFitCurve::~CDlgEffectFitCurve() = default;

BOOL CDlgEffectFitCurve::OnInitDialog()
{
    CEffectPage::OnInitDialog();
    // Starts at 90, the same direction that the "縦" button sets.
    InitSpin(IDC_FITCURVE_ANGLE_SPIN, -180, 180, 90);
    InitSlider(IDC_FITCURVE_STRENGTH, 0, 10, 5);
    CheckDlgButton(IDC_FITCURVE_VERTICAL_RADIO, BST_CHECKED);
    return TRUE;
}

// Writes the field as a signed number, as its range goes down to -180.
void CDlgEffectFitCurve::OnButtonHorizontal() { SetDlgItemInt(IDC_FITCURVE_ANGLE, 0, TRUE); }

void CDlgEffectFitCurve::OnButtonVertical() { SetDlgItemInt(IDC_FITCURVE_ANGLE, 90, TRUE); }

// The default direction 90 becomes an axis of 180, and "横" (0) becomes 90. The sum is not wrapped,
// so the field's range of -180 .. 180 arrives as -90 .. 270. The crease is a fixed 45 or none, and
// the middle slider position 5 gives a strength of 0.5.
void CDlgEffectFitCurve::GetEffect(FZEffectBend& record)
{
    // The record's axis runs across the bend: the direction turned by a right angle.
    record.Set(On(IDC_FITCURVE_KEEP_LENGTH), static_cast<float>(Val(IDC_FITCURVE_ANGLE)) + 90.0f,
               On(IDC_FITCURVE_CREASE) ? 45.0f : 0.0f,
               static_cast<float>(Pos(IDC_FITCURVE_STRENGTH)) / 10.0f);
}
