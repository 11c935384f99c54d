/*
 * Scales and turns a part from four inputs: two percent fields, an angle and a direction. One
 * static page object is registered for its dialog; start-up fills the controls, and GetEffect
 * turns their values into an FZEffectAffin on request. While the same-scale box is checked, a
 * change in one scale field goes through Link to the other field's up-down, which changes that
 * field and brings a second notification. The shared flag m_linking stops that echo, and start-up
 * and reset also raise it while they set both fields themselves.
 */
#include "CDlgEffectAffin.h"

#include "CButton.h"
#include "FZEffectAffin.h"
#include "PageTemplate.h"
#include "ShapeDeckIds.h"

BEGIN_MESSAGE_MAP(CDlgEffectAffin, CEffectPage)
ON_EN_CHANGE(IDC_AFFIN_X, &CDlgEffectAffin::OnChangeX)
ON_EN_CHANGE(IDC_AFFIN_Y, &CDlgEffectAffin::OnChangeY)
ON_BN_CLICKED(IDC_AFFIN_SAME_SCALE, &CDlgEffectAffin::OnCheckSameScale)
ON_BN_CLICKED(IDC_AFFIN_RESET, &CDlgEffectAffin::OnButtonReset)
END_MESSAGE_MAP()

namespace {

using namespace page_template;

constexpr DialogItem kItems[] = {
    {DialogItemKind::Static, -1, "拡大率", 4, 4, 40, 8, kLabel},
    {DialogItemKind::Static, -1, "X （横方向）", 10, 16, 50, 8, kLabel},
    {DialogItemKind::Edit, IDC_AFFIN_X, "", 62, 14, 32, 12, kSpinEdit | WS_GROUP},
    {DialogItemKind::UpDown, IDC_AFFIN_X_SPIN, "", 94, 14, 10, 12, kSpin},
    {DialogItemKind::Static, -1, "%", 106, 16, 10, 8, kLabel},
    {DialogItemKind::Static, -1, "Y （縦方向）", 10, 32, 50, 8, kLabel},
    {DialogItemKind::Edit, IDC_AFFIN_Y, "", 62, 30, 32, 12, kSpinEdit},
    {DialogItemKind::UpDown, IDC_AFFIN_Y_SPIN, "", 94, 30, 10, 12, kSpin},
    {DialogItemKind::Static, -1, "%", 106, 32, 10, 8, kLabel},
    {DialogItemKind::Button, IDC_AFFIN_SAME_SCALE, "全方向とも同倍率", 10, 46, 90, 10, kCheck},
    {DialogItemKind::Static, -1, "回転角", 4, 64, 34, 8, kLabel},
    {DialogItemKind::Edit, IDC_AFFIN_ANGLE, "", 40, 62, 32, 12, kSpinEdit},
    {DialogItemKind::UpDown, IDC_AFFIN_ANGLE_SPIN, "", 72, 62, 10, 12, kSpin},
    {DialogItemKind::Static, -1, "度", 84, 64, 12, 8, kLabel},
    {DialogItemKind::Button, IDC_AFFIN_COUNTER_CLOCKWISE, "反時計回り", 100, 60, 50, 17,
     kPushRadio | BS_ICON | WS_GROUP},
    {DialogItemKind::Button, IDC_AFFIN_CLOCKWISE, "時計回り", 152, 60, 44, 17,
     kPushRadio | BS_ICON},
    {DialogItemKind::Button, IDC_AFFIN_RESET, "ﾘｾｯﾄ", 150, 4, 40, 14, kButton | WS_GROUP},
    {DialogItemKind::Button, IDC_AFFIN_45, "45度", 150, 24, 20, 14, kButton | WS_NOTVISIBLE},
    {DialogItemKind::Button, IDC_AFFIN_90, "90度", 172, 24, 20, 14, kButton | WS_NOTVISIBLE},
};
KORVEL_PAGE_TEMPLATE(IDD_EFFECT_AFFIN, 196, 82, kItems);

CDlgEffectAffin g_page;
// Must stay below g_page: objects in one source file are constructed in order of definition, so
// the slot gets the address of a finished page.
const EffectPageRegistration g_slot(IDD_EFFECT_AFFIN, &g_page);

}  // namespace

CDlgEffectAffin::CDlgEffectAffin() : CEffectPage(IDD_EFFECT_AFFIN) {}

CDlgEffectAffin::~CDlgEffectAffin() = default;

BOOL CDlgEffectAffin::OnInitDialog()
{
    CEffectPage::OnInitDialog();
    m_linking = true;
    InitSpin(IDC_AFFIN_X_SPIN, 20, 500, 100);
    InitSpin(IDC_AFFIN_Y_SPIN, 20, 500, 100);
    m_linking = false;
    SetSpinStep(IDC_AFFIN_X_SPIN, 5);
    SetSpinStep(IDC_AFFIN_Y_SPIN, 5);
    InitSpin(IDC_AFFIN_ANGLE_SPIN, 0, 180, 0);
    // Checked only after both fields hold 100, so linking starts from equal values.
    CheckDlgButton(IDC_AFFIN_SAME_SCALE, BST_CHECKED);
    CheckDlgButton(IDC_AFFIN_COUNTER_CLOCKWISE, BST_CHECKED);
    // The cast gives null when the control is absent or of another class; then, or when the icon
    // fails to load, the button is left as the template made it.
    if (auto* button = dynamic_cast<CButton*>(GetDlgItem(IDC_AFFIN_COUNTER_CLOCKWISE)))
        if (HICON icon = LoadIconResource(IDI_TURN_COUNTER_CLOCKWISE)) button->SetIcon(icon);
    if (auto* button = dynamic_cast<CButton*>(GetDlgItem(IDC_AFFIN_CLOCKWISE)))
        if (HICON icon = LoadIconResource(IDI_TURN_CLOCKWISE)) button->SetIcon(icon);
    return TRUE;
}

void CDlgEffectAffin::Link(int fromEdit, int toSpin)
{
    // With the box checked, typing 150 in X sets Y's up-down to 150; the notification from Y finds
    // m_linking true and ends here.
    if (m_linking || !On(IDC_AFFIN_SAME_SCALE)) return;
    m_linking = true;
    SetSpinPos(toSpin, Val(fromEdit));
    m_linking = false;
}

void CDlgEffectAffin::OnChangeX() { Link(IDC_AFFIN_X, IDC_AFFIN_Y_SPIN); }

void CDlgEffectAffin::OnChangeY() { Link(IDC_AFFIN_Y, IDC_AFFIN_X_SPIN); }

// X leads when the box is checked: X 150 and Y 80 become 150 and 150. Unchecking also arrives
// here, but Link then returns and both values stay.
void CDlgEffectAffin::OnCheckSameScale() { Link(IDC_AFFIN_X, IDC_AFFIN_Y_SPIN); }

void CDlgEffectAffin::OnButtonReset()
{
    // Both fields are written here, so no copying is wanted. The angle is outside the linked pair
    // and needs no flag. The check box and the turn direction keep their state.
    m_linking = true;
    SetSpinPos(IDC_AFFIN_X_SPIN, 100);
    SetSpinPos(IDC_AFFIN_Y_SPIN, 100);
    m_linking = false;
    SetSpinPos(IDC_AFFIN_ANGLE_SPIN, 0);
}

void CDlgEffectAffin::GetEffect(FZEffectAffin& record)
{
    float angle = static_cast<float>(Val(IDC_AFFIN_ANGLE));
    // Counter-clockwise is positive: 30 with the clockwise button down is passed as -30.
    if (On(IDC_AFFIN_CLOCKWISE)) angle = -angle;
    record.SetAngle(angle);
    // Percent becomes a factor, so 150 gives 1.5; the third factor is fixed at 1.
    record.SetScale(static_cast<float>(Val(IDC_AFFIN_X) * 0.01),
                    static_cast<float>(Val(IDC_AFFIN_Y) * 0.01), 1.0f);
}
