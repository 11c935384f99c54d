/*
 * Serves two effects from one page: colour mapped to relief, or colour mapped to transparency.
 * GetMode tells which of the two is chosen, and each has its own GetEffect overload that reads its
 * part of the controls. Four radio buttons pick the transparency rule, and their click handlers
 * keep the slider's label in step with what its value means for that rule. The key colour lives in
 * m_color, shared by the colour button, the draw handler and the transparency overload.
 */
#include "CDlgEffectColor2Z.h"

#include "CButton.h"
#include "FRgb.h"
#include "FZEffectColor2Rate.h"
#include "FZEffectColor2Z.h"
#include "OwnerDrawFocus.h"
#include "PageColor.h"
#include "PageTemplate.h"
#include "ShapeDeckIds.h"

namespace {

using namespace page_template;

// WS_GROUP splits the radio buttons into two independent sets: the scale label closes the pair
// that picks the mapping, and the slider label closes the four transparency rules.
constexpr DialogItem kItems[] = {
    {DialogItemKind::Button, IDC_COLOR2Z_TO_Z, "凸凹ﾏｯﾋﾟﾝｸﾞ", 4, 2, 80, 10, kRadio | WS_GROUP},
    {DialogItemKind::Button, IDC_COLOR2Z_TO_RATE, "透過率ﾏｯﾋﾟﾝｸﾞ", 4, 38, 80, 10, kRadio},
    {DialogItemKind::Static, -1, "ｽｹｰﾙ", 14, 16, 30, 8, kLabel | WS_GROUP},
    {DialogItemKind::ScrollBar, IDC_COLOR2Z_SCALE, "", 46, 14, 120, 10, kBar},
    {DialogItemKind::Button, IDC_COLOR2Z_COLOR_DIFFERENCE, "色差", 14, 26, 40, 10,
     kCheck | WS_NOTVISIBLE},
    {DialogItemKind::Button, IDC_COLOR2Z_BRIGHT_LESS, "透過率： 明色 < 暗色", 14, 50, 88, 10,
     kRadio | WS_GROUP},
    {DialogItemKind::Button, IDC_COLOR2Z_BRIGHT_MORE, "透過率： 明色 > 暗色", 14, 61, 88, 10,
     kRadio},
    {DialogItemKind::Button, IDC_COLOR2Z_KEY_COLOR, "指定色を透過", 104, 50, 62, 10, kRadio},
    {DialogItemKind::Button, IDC_COLOR2Z_NOT_KEY_COLOR, "指定色以外を透過", 104, 61, 76, 10,
     kRadio},
    {DialogItemKind::Static, IDC_COLOR2Z_MAX_RATE_LABEL, "最大透過率", 14, 77, 48, 8,
     kLabel | WS_GROUP},
    {DialogItemKind::ScrollBar, IDC_COLOR2Z_MAX_RATE, "", 64, 75, 100, 10, kBar},
    {DialogItemKind::Button, IDC_COLOR2Z_COLOR, "色", 14, 87, 40, 12, (BS_OWNERDRAW | WS_TABSTOP)},
};

KORVEL_PAGE_TEMPLATE(IDD_EFFECT_COLOR2Z, 196, 100, kItems);

CDlgEffectColor2Z g_page;
const EffectPageRegistration g_slot(IDD_EFFECT_COLOR2Z, &g_page);

}  // namespace

BEGIN_MESSAGE_MAP(CDlgEffectColor2Z, CEffectPage)
ON_WM_DRAWITEM()
ON_BN_CLICKED(IDC_COLOR2Z_BRIGHT_LESS, &CDlgEffectColor2Z::OnStrongestLabel)
ON_BN_CLICKED(IDC_COLOR2Z_BRIGHT_MORE, &CDlgEffectColor2Z::OnStrongestLabel)
ON_BN_CLICKED(IDC_COLOR2Z_KEY_COLOR, &CDlgEffectColor2Z::OnStrengthLabel)
ON_BN_CLICKED(IDC_COLOR2Z_NOT_KEY_COLOR, &CDlgEffectColor2Z::OnStrengthLabel)
ON_BN_CLICKED(IDC_COLOR2Z_COLOR, &CDlgEffectColor2Z::OnButtonColor)
END_MESSAGE_MAP()

CDlgEffectColor2Z::CDlgEffectColor2Z() : CEffectPage(IDD_EFFECT_COLOR2Z) {}

BOOL CDlgEffectColor2Z::OnInitDialog()
{
    CEffectPage::OnInitDialog();
    CheckDlgButton(IDC_COLOR2Z_TO_Z, BST_CHECKED);
    InitSlider(IDC_COLOR2Z_SCALE, 0, 100, 10);
    // The template's label text already fits this rule, so start-up need not set it.
    CheckDlgButton(IDC_COLOR2Z_BRIGHT_LESS, BST_CHECKED);
    InitSlider(IDC_COLOR2Z_MAX_RATE, 0, 100, 100);
    return TRUE;
}

// Gives 0, the relief mapping, also when neither button is checked.
int CDlgEffectColor2Z::GetMode() { return On(IDC_COLOR2Z_TO_RATE) ? 1 : 0; }

void CDlgEffectColor2Z::GetEffect(FZEffectColor2Z& effect)
{
    // A fraction of 0.1 becomes a scale of 1.0.
    effect.SetScale(Fraction(IDC_COLOR2Z_SCALE) * 10.0f);
    effect.SetMode(On(IDC_COLOR2Z_COLOR_DIFFERENCE));
}

void CDlgEffectColor2Z::GetEffect(FZEffectColor2Rate& effect)
{
    // Starts at 0 for the first rule, which therefore has no test of its own; 0 also stands when
    // no button is checked.
    int mode = 0;
    if (On(IDC_COLOR2Z_BRIGHT_MORE)) mode = 1;
    if (On(IDC_COLOR2Z_KEY_COLOR)) mode = 2;
    if (On(IDC_COLOR2Z_NOT_KEY_COLOR)) mode = 3;
    effect.SetMode(mode);
    FRgb key;
    key.r = m_color[0];
    key.g = m_color[1];
    key.b = m_color[2];
    // Set in every mode, although only modes 2 and 3 are labelled as using a chosen colour.
    effect.SetKeyColor(key);
    const float v = static_cast<float>(Pos(IDC_COLOR2Z_MAX_RATE)) / 100.0f;
    // In the two brightness modes the slider is the upper end of a range from 0, so position 80
    // gives 0 to 0.8. In the two key colour modes it is a single strength of 0.8. Just one setter
    // is called, so the other setting is not touched here.
    if (mode <= 1)
        effect.SetRange(0.0f, v);
    else
        effect.SetStrength(v);
}

void CDlgEffectColor2Z::OnDrawItem(int id, LPDRAWITEMSTRUCT item)
{
    if (id != IDC_COLOR2Z_COLOR) return;
    // The fill goes before the focus mark, which it would otherwise cover.
    PaintSolidColor(GetDlgItem(IDC_COLOR2Z_COLOR), m_color);
    DrawButtonFocus(item);
}

// For modes 0 and 1, where GetEffect uses the slider as a maximum.
void CDlgEffectColor2Z::OnStrongestLabel()
{
    SetDlgItemText(IDC_COLOR2Z_MAX_RATE_LABEL, "最大透過率");
}

// For modes 2 and 3, where the slider is one rate and the word for maximum is dropped.
void CDlgEffectColor2Z::OnStrengthLabel() { SetDlgItemText(IDC_COLOR2Z_MAX_RATE_LABEL, "透過率"); }

void CDlgEffectColor2Z::OnButtonColor()
{
    // Repaints only after a confirmed choice; the effect gets the new colour at the next GetEffect
    // call.
    if (ChoosePageColor(this, m_color)) PaintSolidColor(GetDlgItem(IDC_COLOR2Z_COLOR), m_color);
}
