/*
 * Gathers the smallest radius, the height and the density for the beads effect. The static page is
 * registered for its dialog; start-up gives each control its range, and GetEffect reads them all
 * and hands them over in a single Set call.
 */
#include "CDlgEffectBeads.h"

#include "FZEffectBeads.h"
#include "PageTemplate.h"
#include "ShapeDeckIds.h"

namespace {

using namespace page_template;

constexpr DialogItem kItems[] = {
    {DialogItemKind::Static, -1, "最小半径", 4, 6, 36, 8, kLabel},
    {DialogItemKind::Edit, IDC_BEADS_MIN_RADIUS, "", 42, 4, 28, 12, kSpinEdit | WS_GROUP},
    {DialogItemKind::UpDown, IDC_BEADS_MIN_RADIUS_SPIN, "", 70, 4, 10, 12, kSpin},
    {DialogItemKind::Button, IDC_BEADS_SAME_HEIGHT, "同じ高さ", 4, 22, 48, 10, kCheck | WS_GROUP},
    {DialogItemKind::Edit, IDC_BEADS_HEIGHT, "", 54, 21, 28, 12, kSpinEdit | WS_GROUP},
    {DialogItemKind::UpDown, IDC_BEADS_HEIGHT_SPIN, "", 82, 21, 10, 12, kSpin},
    {DialogItemKind::Static, -1, "密度", 4, 40, 36, 8, kLabel},
    {DialogItemKind::ScrollBar, IDC_BEADS_DENSITY, "", 42, 38, 120, 10, kBar | WS_GROUP},
};

KORVEL_PAGE_TEMPLATE(IDD_EFFECT_BEADS, 196, 56, kItems);

CDlgEffectBeads g_page;
const EffectPageRegistration g_slot(IDD_EFFECT_BEADS, &g_page);

}  // namespace

CDlgEffectBeads::CDlgEffectBeads() : CEffectPage(IDD_EFFECT_BEADS) {}

BOOL CDlgEffectBeads::OnInitDialog()
{
    CEffectPage::OnInitDialog();
    InitSpin(IDC_BEADS_MIN_RADIUS_SPIN, 1, 20, 3);
    InitSpin(IDC_BEADS_HEIGHT_SPIN, 0, 20, 3);
    // The range begins at 1, not 0, so the lowest density the slider offers is 0.1 and the start
    // position 10 gives 1.0.
    InitSlider(IDC_BEADS_DENSITY, 1, 10, 10);
    return TRUE;
}

void CDlgEffectBeads::GetEffect(FZEffectBeads& effect)
{
    // Radius and height go over as whole numbers turned to float. The height is passed even when
    // the same-height box is unchecked, with the box's state beside it.
    effect.Set(static_cast<float>(Val(IDC_BEADS_MIN_RADIUS)),
               static_cast<float>(Pos(IDC_BEADS_DENSITY) * 0.1), On(IDC_BEADS_SAME_HEIGHT),
               static_cast<float>(Val(IDC_BEADS_HEIGHT)));
}
