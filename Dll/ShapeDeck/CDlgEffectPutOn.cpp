/*
 * Puts a single smoothness slider on a page and registers one module-level page object under the
 * dialog's id. OnInitDialog gives the slider the range 0 to 10, starting at 1, and GetEffect hands
 * its position to the record as a fraction.
 */
#include "CDlgEffectPutOn.h"

#include "FZEffectPutOn.h"
#include "PageTemplate.h"
#include "ShapeDeckIds.h"

namespace {

using namespace page_template;

constexpr DialogItem kItems[] = {
    {DialogItemKind::Static, -1, "滑らかさ", 4, 8, 50, 8, kLabel},
    {DialogItemKind::ScrollBar, IDC_PUTON_SMOOTHNESS, "", 56, 6, 120, 10, kBar | WS_GROUP},
};
KORVEL_PAGE_TEMPLATE(IDD_EFFECT_PUT_ON, 186, 24, kItems);

CDlgEffectPutOn g_page;
const EffectPageRegistration g_slot(IDD_EFFECT_PUT_ON, &g_page);

}  // namespace

CDlgEffectPutOn::CDlgEffectPutOn() : CEffectPage(IDD_EFFECT_PUT_ON, false) {}

CDlgEffectPutOn::~CDlgEffectPutOn() = default;

BOOL CDlgEffectPutOn::OnInitDialog()
{
    CEffectPage::OnInitDialog();
    InitSlider(IDC_PUTON_SMOOTHNESS, 0, 10, 1);
    return TRUE;
}

void CDlgEffectPutOn::GetEffect(FZEffectPutOn& record)
{
    record.SetSmoothness(Fraction(IDC_PUTON_SMOOTHNESS));
}
