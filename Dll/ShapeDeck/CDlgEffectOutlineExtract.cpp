/*
 * Builds a page with two width fields and hands their values to an FZEffectOutlineExtract in a
 * single call, keeping nothing between calls.
 */
#include "CDlgEffectOutlineExtract.h"

#include "FZEffectOutlineExtract.h"
#include "PageTemplate.h"
#include "ShapeDeckIds.h"

namespace {

using namespace page_template;

constexpr DialogItem kItems[] = {
    {DialogItemKind::Static, -1, "内側の幅", 4, 8, 50, 8, kLabel},
    {DialogItemKind::Edit, IDC_EXTRACT_INNER, "", 56, 6, 30, 12, kSpinEdit | WS_GROUP},
    {DialogItemKind::UpDown, IDC_EXTRACT_INNER_SPIN, "", 86, 6, 10, 12, kSpin},
    {DialogItemKind::Static, -1, "外側の幅", 4, 26, 50, 8, kLabel},
    {DialogItemKind::Edit, IDC_EXTRACT_OUTER, "", 56, 24, 30, 12, kSpinEdit},
    {DialogItemKind::UpDown, IDC_EXTRACT_OUTER_SPIN, "", 86, 24, 10, 12, kSpin},
};
KORVEL_PAGE_TEMPLATE(IDD_EFFECT_OUTLINE_EXTRACT, 120, 42, kItems);

// Must stand before the registration, which stores itself under the dialog id with this object's
// address.
CDlgEffectOutlineExtract g_page;
const EffectPageRegistration g_slot(IDD_EFFECT_OUTLINE_EXTRACT, &g_page);

}  // namespace

CDlgEffectOutlineExtract::CDlgEffectOutlineExtract() : CEffectPage(IDD_EFFECT_OUTLINE_EXTRACT) {}

CDlgEffectOutlineExtract::~CDlgEffectOutlineExtract() = default;

BOOL CDlgEffectOutlineExtract::OnInitDialog()
{
    CEffectPage::OnInitDialog();
    // Both widths may go down to 0, unlike a spin with a lower limit of 1, so either side can be
    // set to no width.
    InitSpin(IDC_EXTRACT_INNER_SPIN, 0, 50, 1);
    InitSpin(IDC_EXTRACT_OUTER_SPIN, 0, 50, 1);
    return TRUE;
}

void CDlgEffectOutlineExtract::GetEffect(FZEffectOutlineExtract& record)
{
    // The inner width goes first; both are integers, so swapped arguments would compile without a
    // warning.
    record.Set(Val(IDC_EXTRACT_INNER), Val(IDC_EXTRACT_OUTER));
}
