/*
 * Turns the controls of the gradation page into the fields of an FZEffectGradation record and
 * back, and greys out the number fields that the chosen type does not use. One table pairs the
 * type buttons with type numbers; reading the type, showing a record and enabling fields go by it.
 * OnInitDialog gives the bars and arrows their ranges before it shows a default record through
 * SetEffect, since positions are set within those ranges. From then on the controls themselves
 * hold the values: GetEffect reads them when called, and PreTranslateMessage derives the enabled
 * states from them again as messages arrive.
 */
#include "CDlgGradation.h"

#include "CButton.h"
#include "CScrollBar.h"
#include "CSpinButtonCtrl.h"
#include "DllMessages.h"
#include "FZEffectGradation.h"
#include "PageBar.h"
#include "TintDeckIds.h"

BEGIN_MESSAGE_MAP(CDlgGradation, CRemotePage)
ON_WM_HSCROLL()
ON_BN_CLICKED(IDC_GRAD_FOUR_CORNERS, &CDlgGradation::OnRadio4Corner)
ON_WM_PAINT()
ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace {

// Pairs a button with its type number. The numbers have gaps and follow no order in the table, so
// a button's place there says nothing about its type.
struct TypeButton {
    int id;
    int type;
};

// The examination order of the type buttons: a later checked button overrides an earlier one.
constexpr TypeButton kTypeOrder[] = {
    {IDC_GRAD_HORIZONTAL, 0},     {IDC_GRAD_VERTICAL, 1},          {IDC_GRAD_CONTOUR, 101},
    {IDC_GRAD_CIRCLE, 4},         {IDC_GRAD_ELLIPSE, 5},           {IDC_GRAD_RECTANGLE, 6},
    {IDC_GRAD_FOUR_CORNERS, 7},   {IDC_GRAD_OUTLINE, 3},           {IDC_GRAD_SWIRL, 8},
    {IDC_GRAD_SLOPE_X, 104},      {IDC_GRAD_SLOPE_Y, 105},         {IDC_GRAD_SLOPE, 106},
    {IDC_GRAD_SLOPE_AROUND, 107}, {IDC_GRAD_SLOPE_VARIATION, 108},
};

int ScrollPos(const CWnd* page, int id)
{
    auto* bar = static_cast<CScrollBar*>(page->GetDlgItem(id));
    return bar ? bar->GetScrollPos() : 0;
}

// The range goes in first and unpainted, so that the position is judged against the new limits and
// the bar is redrawn once, by the second call.
void SetScroll(CWnd* page, int id, int minPos, int maxPos, int pos)
{
    if (auto* bar = static_cast<CScrollBar*>(page->GetDlgItem(id))) {
        bar->SetScrollRange(minPos, maxPos, FALSE);
        bar->SetScrollPos(pos, TRUE);
    }
}

// The limits pass through short, so they must fit 16 bits.
void SetSpin(CWnd* page, int id, int lower, int upper, int pos)
{
    if (auto* spin = static_cast<CSpinButtonCtrl*>(page->GetDlgItem(id))) {
        spin->SetRange(static_cast<short>(lower), static_cast<short>(upper));
        spin->SetPos(pos);
    }
}

}  // namespace

CDlgGradation::CDlgGradation(CWnd* parent) : CRemotePage(IDD_GRADATION, parent) {}

CDlgGradation::~CDlgGradation() = default;

void CDlgGradation::DoDataExchange(CDataExchange* dx) { CDialog::DoDataExchange(dx); }

BOOL CDlgGradation::OnInitDialog()
{
    CRemotePage::OnInitDialog();
    // The 64 steps stand for a mix of 0 to 1 and the bias steps for halves, -5 to 5. GetEffect and
    // SetEffect carry the matching factors, so a new range needs a change in both.
    SetScroll(this, IDC_GRAD_MIX, 0, 64, 0);
    SetScroll(this, IDC_GRAD_BIAS, -10, 10, 0);
    SetSpin(this, IDC_GRAD_ANGLE_SPIN, -180, 180, 0);
    SetSpin(this, IDC_GRAD_REPEAT_SPIN, 1, 50, 1);
    SetSpin(this, IDC_GRAD_SWIRL_TURNS_SPIN, -30, 30, 1);
    FZEffectGradation defaults;
    defaults.SetSpan(1.0f);
    // This moves the mix bar from the 0 set above to position 32 (0.5 * 64).
    defaults.SetMix(0.5f);
    defaults.SetType(0);
    SetEffect(defaults);
    UpdateEnabledStates();
    return TRUE;
}

// Gives 0 when there is no window or no button is checked, which is also the number of the
// horizontal type; a caller cannot tell these cases apart.
int CDlgGradation::GetType() const
{
    int type = 0;
    if (!GetWidget()) return type;
    for (const TypeButton& each : kTypeOrder)
        if (IsDlgButtonChecked(each.id) == BST_CHECKED) type = each.type;
    return type;
}

void CDlgGradation::GetEffect(FZEffectGradation& record)
{
    if (!GetWidget()) return;
    record.SetType(GetType());
    // The factor is 1/64, so position 48 gives 0.75.
    record.SetMix(static_cast<float>(ScrollPos(this, IDC_GRAD_MIX)) * 0.015625f);
    record.SetBias(static_cast<float>(ScrollPos(this, IDC_GRAD_BIAS)) * 0.5f);
    // Every number is held to its arrows' range: a repeat count far beyond it kept the program
    // busy for minutes, a swirl of millions of turns gives noise.
    record.SetAngle(static_cast<float>(GetSpinFieldInt(this, IDC_GRAD_ANGLE)));
    record.SetRepeat(GetSpinFieldInt(this, IDC_GRAD_REPEAT));
    record.SetSwirlTurns(GetSpinFieldInt(this, IDC_GRAD_SWIRL_TURNS));
    record.SetHueInterpolation(IsDlgButtonChecked(IDC_GRAD_HUE_INTERPOLATION) == BST_CHECKED ? 1
                                                                                             : 0);
}

void CDlgGradation::SetEffect(const FZEffectGradation& record)
{
    if (!GetWidget()) return;
    const int type = record.GetType();
    // The buttons are set one by one from the table. A type that the table lacks leaves them
    // unchecked, and GetType then reads 0.
    for (const TypeButton& each : kTypeOrder)
        CheckDlgButton(each.id, each.type == type ? BST_CHECKED : BST_UNCHECKED);
    if (auto* mix = static_cast<CScrollBar*>(GetDlgItem(IDC_GRAD_MIX)))
        mix->SetScrollPos(static_cast<int>(record.GetMix() * 64.0), TRUE);
    // The cast drops fractions towards zero: a bias of 1.3 becomes 2.6 and lands on position 2,
    // which GetEffect reads back as 1.0.
    if (auto* bias = static_cast<CScrollBar*>(GetDlgItem(IDC_GRAD_BIAS)))
        bias->SetScrollPos(static_cast<int>(record.GetBias() * 2.0f), TRUE);
    // Going through int keeps the sign bits in the UINT, and TRUE has them shown as a signed
    // number, so -45 appears as -45.
    SetDlgItemInt(IDC_GRAD_ANGLE, static_cast<UINT>(static_cast<int>(record.GetAngle())), TRUE);
    SetDlgItemInt(IDC_GRAD_REPEAT, static_cast<UINT>(record.GetRepeat()), TRUE);
    SetDlgItemInt(IDC_GRAD_SWIRL_TURNS,
                  static_cast<UINT>(static_cast<int>((record.GetSwirl() + 10.0f) / 360.0f)), TRUE);
    CheckDlgButton(IDC_GRAD_HUE_INTERPOLATION,
                   record.GetHueInterpolation() ? BST_CHECKED : BST_UNCHECKED);
}

// The mix and bias bars share this handler; the moved position stays in the bar until GetEffect
// reads it.
void CDlgGradation::OnHScroll(UINT code, UINT pos, CScrollBar* bar)
{
    StepPageBar(bar, code, pos);
}

void CDlgGradation::OnRadio4Corner()
{
    // The page is a child of a frame control, so the remote is two parents up.
    CWnd* frame = GetParent();
    CWnd* remote = frame ? frame->GetParent() : nullptr;
    if (remote) remote->SendMessage(WM_OPERATE_COLOR_PANEL, 0, 4);
}

void CDlgGradation::OnPaint() {}

void CDlgGradation::OnDestroy() { CRemotePage::OnDestroy(); }

void CDlgGradation::UpdateEnabledStates()
{
    // Bias, angle, repeat, swirl turns; the first row whose types include the checked one wins.
    struct Row {
        // A row with fewer than four types repeats one of them, because a spare place left at zero
        // would match type 0.
        int types[4];
        bool enable[4];
    };
    static constexpr Row kRows[] = {
        {{3, 4, 101, 6}, {true, false, true, false}},
        {{7, 7, 7, 7}, {false, false, false, false}},
        {{8, 8, 8, 8}, {false, true, true, true}},
        {{104, 105, 104, 105}, {true, false, true, false}},
        {{107, 107, 107, 107}, {false, true, true, false}},
        {{106, 106, 106, 106}, {true, false, true, false}},
    };
    // Used for the types that no row names: 0, 1, 5 and 108.
    static constexpr bool kOther[4] = {true, true, true, false};
    const int type = GetType();
    const bool* enable = kOther;
    for (const Row& row : kRows) {
        bool match = false;
        for (int t : row.types) match = match || t == type;
        if (match) {
            enable = row.enable;
            break;
        }
    }
    // The order must be that of the enable columns. Type 8, for example, takes the third row: bias
    // off, angle, repeat and swirl turns on.
    const int pairs[4][2] = {{IDC_GRAD_BIAS_LABEL, IDC_GRAD_BIAS},
                             {IDC_GRAD_ANGLE_LABEL, IDC_GRAD_ANGLE},
                             {IDC_GRAD_REPEAT_LABEL, IDC_GRAD_REPEAT},
                             {IDC_GRAD_SWIRL_TURNS_LABEL, IDC_GRAD_SWIRL_TURNS}};
    for (int i = 0; i < 4; ++i)
        for (int id : pairs[i])
            if (CWnd* control = GetDlgItem(id)) {
                const BOOL want = enable[i] ? TRUE : FALSE;
                // This runs for nearly every message the page sees, so a control is touched only
                // when its state really changes; otherwise it would be repainted over and over.
                if (control->IsWindowEnabled() != want) control->EnableWindow(want);
            }
}

// The states are refreshed before the message is handled, so a click that changes the type shows
// its effect on the fields with a later message. A space key press is passed on without a refresh.
BOOL CDlgGradation::PreTranslateMessage(MSG* msg)
{
    if (msg && msg->message == WM_KEYDOWN && msg->wParam == VK_SPACE)
        return CRemotePage::PreTranslateMessage(msg);
    UpdateEnabledStates();
    return CRemotePage::PreTranslateMessage(msg);
}
