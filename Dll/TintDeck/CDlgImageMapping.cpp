/*
 * Lays out the image-mapping page from a table in code and carries its settings into an FZMapping
 * record. OnInitDialog sets the ranges, the starting values and the enabled states that belong to
 * a checked repeat box. After that the click handlers keep the states in step, because repeat
 * decides whether seamless or fit can be chosen, and the two together decide whether a scale
 * applies. GetMapping reads the controls at the moment of the call, so it needs the window to
 * exist.
 */
#include "CDlgImageMapping.h"

#include <algorithm>
#include <climits>

#include "CButton.h"
#include "CScrollBar.h"
#include "CSpinButtonCtrl.h"
#include "DialogTemplate.h"
#include "FZMapping.h"
#include "PageBar.h"
#include "TintDeckIds.h"

BEGIN_MESSAGE_MAP(CDlgImageMapping, CRemotePage)
ON_BN_CLICKED(IDC_MAP_REPEAT, &CDlgImageMapping::OnCheckRepeat)
ON_BN_CLICKED(IDC_MAP_FIT, &CDlgImageMapping::OnCheckFit)
ON_EN_CHANGE(IDC_MAP_SCALE, &CDlgImageMapping::OnChangeScale)
ON_NOTIFY(UDN_DELTAPOS, IDC_MAP_SCALE_SPIN, &CDlgImageMapping::OnDeltaposScaleSpin)
ON_WM_HSCROLL()
END_MESSAGE_MAP()

namespace {

// UDS_AUTOBUDDY ties an up-down control to the control created just before it, so in kItems the
// arrows must directly follow their edit. UDS_SETBUDDYINT then makes the arrows write their number
// into that edit.
constexpr DWORD kSpin = UDS_AUTOBUDDY | UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS;
constexpr DWORD kEdit = ES_AUTOHSCROLL | WS_TABSTOP;
constexpr DWORD kCheck = BS_AUTOCHECKBOX | WS_TABSTOP;

constexpr DialogItem kItems[] = {
    {DialogItemKind::Static, -1, "ｽｹｰﾙ", 2, 4, 18, 10, SS_LEFT},
    {DialogItemKind::Edit, IDC_MAP_SCALE, "", 20, 2, 32, 12, kEdit | ES_CENTER},
    {DialogItemKind::UpDown, IDC_MAP_SCALE_SPIN, "", 42, 2, 10, 12, kSpin},
    {DialogItemKind::Static, -1, "%", 53, 4, 8, 10, SS_LEFT},
    {DialogItemKind::Static, -1, "回転角", 63, 4, 25, 10, SS_LEFT},
    {DialogItemKind::Edit, IDC_MAP_ANGLE, "", 88, 2, 28, 12, kEdit | ES_CENTER},
    {DialogItemKind::UpDown, IDC_MAP_ANGLE_SPIN, "", 106, 2, 10, 12, kSpin},
    {DialogItemKind::Static, -1, "度", 118, 4, 8, 10, SS_LEFT},
    {DialogItemKind::Button, IDC_MAP_REPEAT, "繰り返し", 2, 17, 46, 10, kCheck | WS_GROUP},
    {DialogItemKind::Button, IDC_MAP_SEAMLESS, "継ぎ目なし", 52, 17, 56, 10, kCheck},
    {DialogItemKind::Button, IDC_MAP_FIT, "全体にﾌｨｯﾄ", 2, 30, 58, 10, kCheck},
    {DialogItemKind::Static, -1, "伸張率", 61, 31, 24, 10, SS_LEFT},
    {DialogItemKind::ScrollBar, IDC_MAP_STRETCH, "", 86, 30, 39, 10, SBS_HORZ | WS_TABSTOP},
};

constexpr DialogTemplate kTemplate = {static_cast<int>(IDD_IMAGE_MAPPING),
                                      nullptr,
                                      127,
                                      44,
                                      WS_CHILD,
                                      "ＭＳ Ｐゴシック",
                                      9,
                                      kItems,
                                      static_cast<int>(sizeof(kItems) / sizeof(kItems[0]))};

// Built during static initialisation, when kTemplate is already in place as a compile-time
// constant.
const DialogTemplateRegistration g_template(&kTemplate, 1);

// Tied to the factor 0.03125, which is 1/32, in GetMapping: change both together or the full bar
// no longer gives 1.
constexpr int kStretchSteps = 32;

void SetSpin(CWnd* page, int id, int lower, int upper, int pos)
{
    if (auto* spin = static_cast<CSpinButtonCtrl*>(page->GetDlgItem(id))) {
        // The cast to short limits what can be passed here to 16 bits, which is why the wider
        // range for typed angles is set by a separate call.
        spin->SetRange(static_cast<short>(lower), static_cast<short>(upper));
        spin->SetPos(pos);
    }
}

bool Checked(const CWnd* page, int id) { return page->IsDlgButtonChecked(id) == BST_CHECKED; }

void Enable(CWnd* page, int id, BOOL enable)
{
    if (CWnd* control = page->GetDlgItem(id)) control->EnableWindow(enable);
}

}  // namespace

CDlgImageMapping::CDlgImageMapping(CWnd* parent) : CRemotePage(IDD_IMAGE_MAPPING, parent) {}

CDlgImageMapping::~CDlgImageMapping() = default;

void CDlgImageMapping::DoDataExchange(CDataExchange* dx) { CDialog::DoDataExchange(dx); }

BOOL CDlgImageMapping::OnInitDialog()
{
    CRemotePage::OnInitDialog();
    SetSpin(this, IDC_MAP_SCALE_SPIN, 1, 500, 100);
    // Setting an edit's text raises EN_CHANGE, so OnChangeScale may run already at this point. It
    // clears the fit box, which starts out cleared anyway.
    SetDlgItemInt(IDC_MAP_SCALE, 100, TRUE);
    SetSpin(this, IDC_MAP_ANGLE_SPIN, -360, 360, 0);
    // The arrows reach -360 .. 360; a typed angle beyond passes on as typed (the mapping turns the
    // picture by it, 400 as 40), a number beyond the int as the int's nearer end.
    if (auto* spin = dynamic_cast<CSpinButtonCtrl*>(GetDlgItem(IDC_MAP_ANGLE_SPIN)))
        spin->SetTypedRange(INT_MIN, INT_MAX);
    SetDlgItemInt(IDC_MAP_ANGLE, 0, TRUE);
    CheckDlgButton(IDC_MAP_REPEAT, BST_CHECKED);
    CheckDlgButton(IDC_MAP_SEAMLESS, BST_UNCHECKED);
    CheckDlgButton(IDC_MAP_FIT, BST_UNCHECKED);
    // Set by hand, because CheckDlgButton sends no click and OnCheckRepeat does not run. The three
    // states must equal what that handler gives for a checked repeat box.
    Enable(this, IDC_MAP_SEAMLESS, TRUE);
    Enable(this, IDC_MAP_FIT, FALSE);
    EnableScale(TRUE);
    if (auto* bar = static_cast<CScrollBar*>(GetDlgItem(IDC_MAP_STRETCH))) {
        bar->SetScrollRange(0, kStretchSteps, FALSE);
        bar->SetScrollPos(0, TRUE);
    }
    return TRUE;
}

// Without a window it returns with the record and both floats untouched, so the caller should give
// the floats a value first. A scale field of 150 gives 1.5, and the stretch bar at 8 gives 0.25 in
// both floats.
void CDlgImageMapping::GetMapping(FZMapping& record, float& stretchX, float& stretchY)
{
    if (!GetWidget()) return;
    // A typed scale is held to the 1 .. 500 % its arrows reach; a typed angle passes on whole.
    record.SetScale(static_cast<float>(GetSpinFieldInt(this, IDC_MAP_SCALE) * 0.01));
    record.SetAngle(static_cast<float>(GetSpinFieldInt(this, IDC_MAP_ANGLE)));
    // Disabled boxes count as they stand: the record itself uses seamless only with repeat and
    // fit only without it.
    record.SetRepeat(Checked(this, IDC_MAP_REPEAT) ? 1 : 0);
    record.SetSeamless(Checked(this, IDC_MAP_SEAMLESS) ? 1 : 0);
    record.SetFit(Checked(this, IDC_MAP_FIT) ? 1 : 0);
    // The page has no control for smoothing; it is switched on with each call.
    record.SetSmoothing(1);
    const auto* bar = static_cast<CScrollBar*>(GetDlgItem(IDC_MAP_STRETCH));
    const float stretch = static_cast<float>(bar ? bar->GetScrollPos() : 0) * 0.03125f;
    // One bar serves both directions, so the two stretches come out equal.
    stretchX = stretch;
    stretchY = stretch;
}

// Field and arrows change together; arrows left enabled could still alter a greyed field.
void CDlgImageMapping::EnableScale(BOOL enable)
{
    Enable(this, IDC_MAP_SCALE, enable);
    Enable(this, IDC_MAP_SCALE_SPIN, enable);
}

// Seamless belongs to tiles and fit to a single picture, so one is enabled as the other is
// disabled. The checks themselves stay: with fit still checked, clearing repeat enables the fit
// box and greys the scale at once.
void CDlgImageMapping::OnCheckRepeat()
{
    const bool repeat = Checked(this, IDC_MAP_REPEAT);
    Enable(this, IDC_MAP_SEAMLESS, repeat ? TRUE : FALSE);
    Enable(this, IDC_MAP_FIT, repeat ? FALSE : TRUE);
    // Tiles always have a scale; a single picture has one only while it is not fitted.
    EnableScale(repeat || !Checked(this, IDC_MAP_FIT) ? TRUE : FALSE);
}

// Repeat need not be looked at here, since the fit box can be clicked only while repeat is off.
void CDlgImageMapping::OnCheckFit() { EnableScale(Checked(this, IDC_MAP_FIT) ? FALSE : TRUE); }

// A scale typed or stepped is a scale chosen: the picture is then no longer fitted.
void CDlgImageMapping::OnChangeScale() { CheckDlgButton(IDC_MAP_FIT, BST_UNCHECKED); }

// Overrides the step the control proposes, so a click at 100 leads to 105 or 95 and a long press
// does not speed up. The result 0 lets the change go ahead.
void CDlgImageMapping::OnDeltaposScaleSpin(NMHDR* header, LRESULT* result)
{
    auto* change = reinterpret_cast<NMUPDOWN*>(header);
    change->iDelta = change->iDelta > 0 ? 5 : -5;
    *result = 0;
}

void CDlgImageMapping::OnHScroll(UINT code, UINT pos, CScrollBar* bar)
{
    // The bar is null when the scroll message does not come from a scroll bar control.
    if (!bar || bar->GetDlgCtrlID() != IDC_MAP_STRETCH) return;
    StepPageBar(bar, code, pos);
}
