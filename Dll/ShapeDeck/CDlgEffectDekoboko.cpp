/*
 * Offers the cell size, bumpiness and source smoothing, and copies them into the effect record on
 * request. OnInitDialog sets ranges and starting values; GetEffect reads the controls afresh and
 * keeps no copy, so the controls are the page's whole state.
 */
#include "CDlgEffectDekoboko.h"

#include "FZEffectNamerakaAndDekoboko.h"
#include "PageTemplate.h"
#include "ShapeDeckIds.h"

namespace {

using namespace page_template;

// The label of the hidden area-ratio slider.
constexpr int IDC_DEKOBOKO_AREA_LABEL = 7168;

// The area ratio's label and slider are created invisible. GetEffect still reads the slider, so
// the row has to stay.
constexpr DialogItem kItems[] = {
    {DialogItemKind::Static, -1, "ｻｲｽﾞ", 4, 6, 30, 8, kLabel},
    {DialogItemKind::Edit, IDC_DEKOBOKO_SIZE, "", 36, 4, 30, 12, kSpinEdit | WS_GROUP},
    {DialogItemKind::UpDown, IDC_DEKOBOKO_SIZE_SPIN, "", 66, 4, 10, 12, kSpin},
    {DialogItemKind::Static, -1, "凸凹度", 4, 24, 30, 8, kLabel},
    {DialogItemKind::ScrollBar, IDC_DEKOBOKO_BUMPINESS, "", 36, 22, 130, 10, kBar | WS_GROUP},
    {DialogItemKind::Static, IDC_DEKOBOKO_AREA_LABEL, "面積比", 4, 40, 30, 8,
     kLabel | WS_NOTVISIBLE},
    {DialogItemKind::ScrollBar, IDC_DEKOBOKO_AREA_RATIO, "", 36, 38, 130, 10, kBar | WS_NOTVISIBLE},
    {DialogItemKind::Button, IDC_DEKOBOKO_SMOOTH_SOURCE, "元のﾊﾟｰﾂを滑らかに", 4, 56, 100, 10,
     kCheck | WS_GROUP},
};

KORVEL_PAGE_TEMPLATE(IDD_EFFECT_DEKOBOKO, 196, 70, kItems);

CDlgEffectDekoboko g_page;
const EffectPageRegistration g_slot(IDD_EFFECT_DEKOBOKO, &g_page);

}  // namespace

// The false departs from the base's default and lets Space through to the focused control.
CDlgEffectDekoboko::CDlgEffectDekoboko() : CEffectPage(IDD_EFFECT_DEKOBOKO, false) {}

BOOL CDlgEffectDekoboko::OnInitDialog()
{
    CEffectPage::OnInitDialog();
    InitSpin(IDC_DEKOBOKO_SIZE_SPIN, 2, 50, 5);
    InitSlider(IDC_DEKOBOKO_BUMPINESS, 0, 10, 4);
    // The user cannot reach this slider, so its starting position, the top of its range, is what
    // the record gets.
    InitSlider(IDC_DEKOBOKO_AREA_RATIO, 0, 10, 10);
    return TRUE;
}

void CDlgEffectDekoboko::GetEffect(FZEffectNamerakaAndDekoboko& effect)
{
    // The bumpiness is halved: a slider fraction of 0.4 is passed on as 0.2.
    effect.Set(static_cast<float>(Val(IDC_DEKOBOKO_SIZE)), Fraction(IDC_DEKOBOKO_BUMPINESS) * 0.5f,
               Fraction(IDC_DEKOBOKO_AREA_RATIO), On(IDC_DEKOBOKO_SMOOTH_SOURCE));
}
