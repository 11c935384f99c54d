/*
 * Carries a glare record into the page's controls with SetGlare and reads it back out with
 * GetGlare. OnInitDialog gives the bars and up-downs their ranges first and then loads a fresh
 * record, because SetSpin fits values to the range the control reports. Scrolling and typing only
 * change the controls, so a new value reaches a record at the next GetGlare. The colour takes
 * another path: OnButtonColor edits m_color, and OnDrawItem paints the swatch from it.
 */
#include "CDlgGlare.h"

#include <algorithm>

#include "CButton.h"
#include "CScrollBar.h"
#include "CSpinButtonCtrl.h"
#include "OwnerDrawFocus.h"
#include "SliderPosition.h"
#include "StageColor.h"
#include "StageIds.h"

BEGIN_MESSAGE_MAP(CDlgGlare, CRemotePage)
ON_WM_HSCROLL()
ON_WM_DRAWITEM()
ON_BN_CLICKED(IDC_GLARE_COLOR, &CDlgGlare::OnButtonColor)
ON_BN_CLICKED(IDC_GLARE_NONE, &CDlgGlare::EnableStarControls)
ON_BN_CLICKED(IDC_GLARE_CIRCLE, &CDlgGlare::EnableStarControls)
ON_BN_CLICKED(IDC_GLARE_STAR, &CDlgGlare::EnableStarControls)
ON_BN_CLICKED(IDC_GLARE_BLOW, &CDlgGlare::EnableStarControls)
END_MESSAGE_MAP()

namespace {

// The up-down ranges of size, interval and corners; typed numbers outside them are held to them
// when read, so that a stray digit cannot ask the glare pass for an enormous kernel.
constexpr int kSizeMin = 5, kSizeMax = 200;
constexpr int kIntervalMin = 1, kIntervalMax = 100;
constexpr int kCornersMin = 2, kCornersMax = 40;

}  // namespace

CDlgGlare::CDlgGlare() : CRemotePage(IDD_SCENE_GLARE) {}

CDlgGlare::~CDlgGlare() = default;

void CDlgGlare::DoDataExchange(CDataExchange* dx) { CDialog::DoDataExchange(dx); }

BOOL CDlgGlare::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Both bars count tenths: position 7 stands for 0.7, so the range 0 to 10 covers 0.0 to 1.0.
    // The factor 10 in SetGlare and GetGlare must change together with this range.
    for (int id : {IDC_GLARE_SENSITIVITY, IDC_GLARE_BRIGHTNESS})
        if (auto* bar = dynamic_cast<CScrollBar*>(GetDlgItem(id)))
            bar->SetScrollRange(0, 10, FALSE);
    // The corner width counts twentieths, so this bar has 20 steps for the same 0.0 to 1.0.
    if (auto* bar = dynamic_cast<CScrollBar*>(GetDlgItem(IDC_GLARE_CORNER_WIDTH)))
        bar->SetScrollRange(0, 20, FALSE);
    if (auto* spin = dynamic_cast<CSpinButtonCtrl*>(GetDlgItem(IDC_GLARE_SIZE_SPIN)))
        spin->SetRange32(kSizeMin, kSizeMax);
    if (auto* spin = dynamic_cast<CSpinButtonCtrl*>(GetDlgItem(IDC_GLARE_INTERVAL_SPIN)))
        spin->SetRange32(kIntervalMin, kIntervalMax);
    if (auto* spin = dynamic_cast<CSpinButtonCtrl*>(GetDlgItem(IDC_GLARE_CORNERS_SPIN)))
        spin->SetRange32(kCornersMin, kCornersMax);
    // Comes after the ranges are set, since SetSpin would otherwise clamp the fresh record to
    // whatever range the up-downs had before.
    SetGlare(FZGlare());
    return TRUE;
}

void CDlgGlare::SetSpin(int spinId, int value)
{
    auto* spin = dynamic_cast<CSpinButtonCtrl*>(GetDlgItem(spinId));
    if (!spin) return;
    int low = 0;
    int high = 0;
    spin->GetRange(low, high);
    // std::clamp is undefined when its lower bound exceeds the upper, and an up-down control may
    // be given a reversed range, hence the min and max. With the size range 5 to 200, a value of
    // 500 is shown as 200.
    spin->SetPos32(std::clamp(value, std::min(low, high), std::max(low, high)));
}

void CDlgGlare::SetGlare(const FZGlare& glare)
{
    // CheckDlgButton changes just the button it is given, so both groups are cleared first;
    // otherwise the previous type or mode would stay checked beside the new one.
    for (int id : {IDC_GLARE_NONE, IDC_GLARE_CIRCLE, IDC_GLARE_STAR, IDC_GLARE_BLOW, IDC_GLARE_AUTO,
                   IDC_GLARE_SINGLE, IDC_GLARE_RAINBOW})
        CheckDlgButton(id, BST_UNCHECKED);
    int type = 0;
    int size = 0;
    float rotation = 0.0f;
    int corners = 0;
    float cornerWidth = 0.0f;
    glare.GetShape(type, size, rotation, corners, cornerWidth);
    // The index in this table is the type number, and GetGlare uses the same order to turn a
    // button back into a type. A type outside 0 to 3 leaves all four unchecked.
    const int typeButtons[] = {IDC_GLARE_NONE, IDC_GLARE_CIRCLE, IDC_GLARE_STAR, IDC_GLARE_BLOW};
    if (type >= 0 && type <= 3) CheckDlgButton(typeButtons[type], BST_CHECKED);
    SetSpin(IDC_GLARE_SIZE_SPIN, size);
    SetSpin(IDC_GLARE_INTERVAL_SPIN, glare.GetInterval());
    // Bars hold whole steps, so a value finer than a tenth does not survive a round trip through
    // the page; 0.5 becomes position 5 and reads back as 0.5.
    SetSliderPosition(this, IDC_GLARE_SENSITIVITY, SaturatingInt(10.0 * glare.GetSensitivity()));
    SetSliderPosition(this, IDC_GLARE_BRIGHTNESS, SaturatingInt(10.0 * glare.GetBrightness()));
    switch (glare.GetColorMode()) {
        case FZGlare::kColorAuto:
            CheckDlgButton(IDC_GLARE_AUTO, BST_CHECKED);
            break;
        case FZGlare::kColorSingle:
            CheckDlgButton(IDC_GLARE_SINGLE, BST_CHECKED);
            break;
        case FZGlare::kColorRainbow:
            CheckDlgButton(IDC_GLARE_RAINBOW, BST_CHECKED);
            break;
        default:
            break;
    }
    SetSpin(IDC_GLARE_CORNERS_SPIN, corners);
    SetSliderPosition(this, IDC_GLARE_CORNER_WIDTH, SaturatingInt(20.0 * cornerWidth));
    glare.GetColor(m_color);
    if (CWnd* button = GetDlgItem(IDC_GLARE_COLOR)) button->Invalidate(TRUE);
    // Checking a button from code sends no click notification, so the star controls have to be
    // refreshed here.
    EnableStarControls();
}

void CDlgGlare::GetGlare(FZGlare& glare) const
{
    glare.SetInterval(GetSpinFieldInt(this, IDC_GLARE_INTERVAL));
    glare.SetBrightness(static_cast<float>(GetSliderPosition(this, IDC_GLARE_BRIGHTNESS)) / 10.0f);
    glare.SetSensitivity(static_cast<float>(GetSliderPosition(this, IDC_GLARE_SENSITIVITY)) /
                         10.0f);
    // With no mode button checked (a pushed mode outside the table) the caller's mode stays.
    if (IsDlgButtonChecked(IDC_GLARE_RAINBOW))
        glare.SetColorMode(FZGlare::kColorRainbow);
    else if (IsDlgButtonChecked(IDC_GLARE_SINGLE))
        glare.SetColorMode(FZGlare::kColorSingle);
    else if (IsDlgButtonChecked(IDC_GLARE_AUTO))
        glare.SetColorMode(FZGlare::kColorAuto);
    glare.SetColor(m_color);
    // Type 0 is also the answer when no type button is checked.
    int type = 0;
    const int typeButtons[] = {IDC_GLARE_NONE, IDC_GLARE_CIRCLE, IDC_GLARE_STAR, IDC_GLARE_BLOW};
    for (int t = 0; t < 4; ++t)
        if (IsDlgButtonChecked(typeButtons[t])) type = t;
    // The page has no rotation control: a fresh record's rotation goes with every read.
    int freshType = 0;
    int freshSize = 0;
    float rotation = 0.0f;
    int freshCorners = 0;
    float freshWidth = 0.0f;
    // GetShape hands out all five shape values together; of these, just the rotation is used
    // below.
    FZGlare().GetShape(freshType, freshSize, rotation, freshCorners, freshWidth);
    glare.SetShape(type, GetSpinFieldInt(this, IDC_GLARE_SIZE), rotation,
                   GetSpinFieldInt(this, IDC_GLARE_CORNERS),
                   static_cast<float>(GetSliderPosition(this, IDC_GLARE_CORNER_WIDTH)) / 20.0f);
}

// Reads the star button itself instead of taking an argument, so it can be run from any place and
// repeated without harm.
void CDlgGlare::EnableStarControls()
{
    const BOOL star = IsDlgButtonChecked(IDC_GLARE_STAR) ? TRUE : FALSE;
    for (int id : {IDC_GLARE_CORNERS_LABEL, IDC_GLARE_CORNERS, IDC_GLARE_CORNERS_SPIN,
                   IDC_GLARE_CORNER_WIDTH, IDC_GLARE_CORNER_WIDTH_LABEL})
        if (CWnd* control = GetDlgItem(id)) control->EnableWindow(star);
}

BOOL CDlgGlare::PreTranslateMessage(MSG* msg)
{
    EnableStarControls();
    return CRemotePage::PreTranslateMessage(msg);
}

void CDlgGlare::OnHScroll(UINT code, UINT pos, CScrollBar* bar)
{
    // No record is touched here: GetGlare reads the bar's position later. bar is null when the
    // message comes from a window's own scroll bar.
    if (bar) bar->SetScrollPos(ScrolledPosition(bar, code, pos), TRUE);
}

void CDlgGlare::OnDrawItem(int id, LPDRAWITEMSTRUCT item)
{
    if (id != IDC_GLARE_COLOR) return;
    PaintColorSwatch(GetDlgItem(id), m_color, "色");
    // Drawn after the swatch so that the colour does not cover the focus mark.
    DrawButtonFocus(item);
}

void CDlgGlare::OnButtonColor()
{
    if (ChooseColor(this, m_color))
        if (CWnd* button = GetDlgItem(IDC_GLARE_COLOR)) button->Invalidate(TRUE);
}
