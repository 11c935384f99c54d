/*
 * Feeds the balloon effect from two sliders and a check box. The static page is registered for its
 * dialog, start-up sets the slider ranges, and GetEffect merges the positions into the caller's
 * record.
 */
#include "CDlgEffectBaloon.h"

#include "FZEffectBaloon.h"
#include "PageTemplate.h"
#include "ShapeDeckIds.h"

namespace {

using namespace page_template;

constexpr DialogItem kItems[] = {
    {DialogItemKind::Static, -1, "強さ", 4, 8, 50, 8, kLabel},
    {DialogItemKind::ScrollBar, IDC_BALOON_PRESSURE, "", 56, 6, 120, 10, kBar | WS_GROUP},
    {DialogItemKind::Static, -1, "処理範囲", 4, 26, 50, 8, kLabel},
    {DialogItemKind::ScrollBar, IDC_BALOON_PASSES, "", 56, 24, 120, 10, kBar},
    {DialogItemKind::Button, IDC_BALOON_COLOR_MASK, "色でﾏｽｸする", 4, 44, 90, 10, kCheck},
};
KORVEL_PAGE_TEMPLATE(IDD_EFFECT_BALOON, 190, 60, kItems);

CDlgEffectBaloon g_page;
const EffectPageRegistration g_slot(IDD_EFFECT_BALOON, &g_page);

}  // namespace

CDlgEffectBaloon::CDlgEffectBaloon() : CEffectPage(IDD_EFFECT_BALOON) {}

CDlgEffectBaloon::~CDlgEffectBaloon() = default;

BOOL CDlgEffectBaloon::OnInitDialog()
{
    CEffectPage::OnInitDialog();
    InitSlider(IDC_BALOON_PRESSURE, 0, 10, 5);
    InitSlider(IDC_BALOON_PASSES, 0, 2, 1);
    return TRUE;
}

void CDlgEffectBaloon::GetEffect(FZEffectBaloon& record)
{
    float pressure = 0.0f;
    float tension = 0.0f;
    int passes = 0;
    // Read first because Set takes all three values together: the page has no control for tension,
    // so the record's own value has to be handed back.
    record.Get(pressure, tension, passes);
    // Positions 0 to 10 become 0.0 to 1.0; the start position 5 gives 0.5.
    pressure = static_cast<float>(Pos(IDC_BALOON_PRESSURE)) / 10.0f;
    // Position 2 asks the effect for its automatic count.
    const int byPosition[] = {1, 5, 0};
    const int range = Pos(IDC_BALOON_PASSES);
    // The start position 1 gives 5. A position outside the table is treated like position 2.
    passes = (range >= 0 && range <= 2) ? byPosition[range] : 0;
    record.Set(pressure, tension, passes);
    record.SetColorMask(On(IDC_BALOON_COLOR_MASK));
}
