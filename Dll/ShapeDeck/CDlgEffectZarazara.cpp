/*
 * Reads roughness, grain size, grain direction and the colour mask option from the page into an
 * FZEffectZarazara. The values stay in the controls until GetEffect scales and bounds them and
 * passes each to its own setter.
 */
#include "CDlgEffectZarazara.h"

#include "FZEffectZarazara.h"
#include "PageTemplate.h"
#include "ShapeDeckIds.h"

namespace {

using namespace page_template;

constexpr DialogItem kItems[] = {
    {DialogItemKind::Static, -1, "荒さ", 4, 6, 30, 8, kLabel},
    {DialogItemKind::ScrollBar, IDC_ZARAZARA_AMPLITUDE, "", 36, 4, 130, 10, kBar | WS_GROUP},
    {DialogItemKind::Static, -1, "ｻｲｽﾞ", 4, 24, 30, 8, kLabel},
    {DialogItemKind::Edit, IDC_ZARAZARA_GRAIN, "", 36, 22, 30, 12, kSpinEdit | WS_GROUP},
    {DialogItemKind::UpDown, IDC_ZARAZARA_GRAIN_SPIN, "", 66, 22, 10, 12, kSpin},
    {DialogItemKind::Button, -1, "ﾀｲﾌﾟ", 4, 40, 120, 26, kGroup},
    {DialogItemKind::Button, IDC_ZARAZARA_NORMAL, "ﾉｰﾏﾙ", 10, 51, 34, 10, kRadio | WS_GROUP},
    {DialogItemKind::Button, IDC_ZARAZARA_HORIZONTAL, "横方向", 46, 51, 36, 10, kRadio},
    {DialogItemKind::Button, IDC_ZARAZARA_VERTICAL, "縦方向", 84, 51, 36, 10, kRadio},
    {DialogItemKind::Button, IDC_ZARAZARA_COLOR_MASK, "色でﾏｽｸする", 4, 72, 70, 10,
     kCheck | WS_GROUP},
};

KORVEL_PAGE_TEMPLATE(IDD_EFFECT_ZARAZARA, 196, 86, kItems);

CDlgEffectZarazara g_page;
const EffectPageRegistration g_slot(IDD_EFFECT_ZARAZARA, &g_page);

}  // namespace

CDlgEffectZarazara::CDlgEffectZarazara() : CEffectPage(IDD_EFFECT_ZARAZARA) {}

BOOL CDlgEffectZarazara::OnInitDialog()
{
    CEffectPage::OnInitDialog();
    InitSlider(IDC_ZARAZARA_AMPLITUDE, 0, 16, 8);
    InitSpin(IDC_ZARAZARA_GRAIN_SPIN, 1, 9, 1);
    // Starts the type group with one button checked, matching the pattern 0 that GetEffect falls
    // back to.
    CheckDlgButton(IDC_ZARAZARA_NORMAL, BST_CHECKED);
    return TRUE;
}

void CDlgEffectZarazara::GetEffect(FZEffectZarazara& effect)
{
    // The slider's 0 to 16 becomes 0 to 0.4: the starting 8 gives 8 * 0.0625 * 0.4 = 0.2.
    effect.SetAmplitude(static_cast<float>(Pos(IDC_ZARAZARA_AMPLITUDE) * 0.0625 * 0.4));
    const int grain = Val(IDC_ZARAZARA_GRAIN);
    // Only the lower bound is enforced here, so a field that reads as 0 gives grain 1.
    effect.SetGrain(grain < 1 ? 1 : grain);
    // ﾉｰﾏﾙ is the default 0 and is not tested; the other two buttons replace it with 1 or 2.
    int pattern = 0;
    if (On(IDC_ZARAZARA_HORIZONTAL)) pattern = 1;
    if (On(IDC_ZARAZARA_VERTICAL)) pattern = 2;
    effect.SetPattern(pattern);
    effect.SetBrightnessWeight(On(IDC_ZARAZARA_COLOR_MASK));
}
