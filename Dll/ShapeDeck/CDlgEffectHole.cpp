/*
 * Collects the hole settings and passes them to the effect record. OnInitDialog sets the ranges
 * and defaults, and GetEffect translates the current control values in three calls on the record,
 * without keeping anything in the page.
 */
#include "CDlgEffectHole.h"

#include "FZEffectHole.h"
#include "PageTemplate.h"
#include "ShapeDeckIds.h"

namespace {

using namespace page_template;

constexpr DialogItem kItems[] = {
    {DialogItemKind::Static, -1, "ｻｲｽﾞ", 4, 6, 30, 8, kLabel},
    {DialogItemKind::Edit, IDC_HOLE_SIZE, "", 36, 4, 30, 12, kSpinEdit | WS_GROUP},
    {DialogItemKind::UpDown, IDC_HOLE_SIZE_SPIN, "", 66, 4, 10, 12, kSpin},
    {DialogItemKind::Static, -1, "深さ", 4, 24, 30, 8, kLabel},
    {DialogItemKind::ScrollBar, IDC_HOLE_DEPTH, "", 36, 22, 130, 10, kBar | WS_GROUP},
    {DialogItemKind::Static, -1, "密度", 4, 40, 30, 8, kLabel},
    {DialogItemKind::ScrollBar, IDC_HOLE_DENSITY, "", 36, 38, 130, 10, kBar},
    {DialogItemKind::Button, IDC_HOLE_THROUGH, "貫通する", 4, 56, 60, 10, kCheck | WS_GROUP},
    {DialogItemKind::Button, IDC_HOLE_OUTLINE_ONLY, "輪郭のみ", 4, 70, 60, 10, kCheck},
};

KORVEL_PAGE_TEMPLATE(IDD_EFFECT_HOLE, 196, 84, kItems);

CDlgEffectHole g_page;
const EffectPageRegistration g_slot(IDD_EFFECT_HOLE, &g_page);

}  // namespace

CDlgEffectHole::CDlgEffectHole() : CEffectPage(IDD_EFFECT_HOLE) {}

BOOL CDlgEffectHole::OnInitDialog()
{
    CEffectPage::OnInitDialog();
    InitSpin(IDC_HOLE_SIZE_SPIN, 1, 32, 2);
    InitSlider(IDC_HOLE_DEPTH, 0, 10, 2);
    // Density has 32 steps where depth has 10; GetEffect passes both as fractions, so a range can
    // change without touching the record.
    InitSlider(IDC_HOLE_DENSITY, 0, 32, 4);
    return TRUE;
}

void CDlgEffectHole::GetEffect(FZEffectHole& effect)
{
    const float s = static_cast<float>(Val(IDC_HOLE_SIZE));
    // One size becomes a lower and an upper bound around it: 2 gives about 1.33 and 3, so the
    // upper is 2.25 times the lower. The last argument is 0.7 for through-holes and 0 otherwise.
    effect.Set(s / 1.5f, s * 1.5f, Fraction(IDC_HOLE_DEPTH), On(IDC_HOLE_THROUGH) ? 0.7f : 0.0f);
    effect.SetDensity(Fraction(IDC_HOLE_DENSITY));
    effect.SetOutlineOnly(On(IDC_HOLE_OUTLINE_ONLY));
}
