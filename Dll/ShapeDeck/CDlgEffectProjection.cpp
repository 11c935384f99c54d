/*
 * Builds the page for the height and end scale of an FZEffectProjection and registers one
 * module-level page object under the dialog's id while the module's statics are set up.
 * OnInitDialog gives the controls their starting values, and GetEffect later turns them into the
 * record.
 */
#include "CDlgEffectProjection.h"

#include <algorithm>

#include "FZEffectProjection.h"
#include "PageTemplate.h"
#include "ShapeDeckIds.h"

namespace {

using namespace page_template;

constexpr DialogItem kItems[] = {
    {DialogItemKind::Static, -1, "高さ", 4, 8, 30, 8, kLabel},
    {DialogItemKind::Edit, IDC_PROJECTION_HEIGHT, "", 36, 6, 32, 12, kSpinEdit | WS_GROUP},
    {DialogItemKind::UpDown, IDC_PROJECTION_HEIGHT_SPIN, "", 68, 6, 10, 12, kSpin},
    {DialogItemKind::Static, -1, "ｽｹｰﾙ", 4, 26, 30, 8, kLabel},
    {DialogItemKind::Edit, IDC_PROJECTION_SCALE, "1.0", 36, 24, 42, 12, kText},
};
KORVEL_PAGE_TEMPLATE(IDD_EFFECT_PROJECTION, 120, 42, kItems);

CDlgEffectProjection g_page;
const EffectPageRegistration g_slot(IDD_EFFECT_PROJECTION, &g_page);

}  // namespace

CDlgEffectProjection::CDlgEffectProjection() : CEffectPage(IDD_EFFECT_PROJECTION) {}

CDlgEffectProjection::~CDlgEffectProjection() = default;

BOOL CDlgEffectProjection::OnInitDialog()
{
    CEffectPage::OnInitDialog();
    InitSpin(IDC_PROJECTION_HEIGHT_SPIN, 1, 100, 10);
    SetDlgItemText(IDC_PROJECTION_SCALE, "1.0");
    return TRUE;
}

void CDlgEffectProjection::GetEffect(FZEffectProjection& record)
{
    char text[64] = "";
    GetDlgItemText(IDC_PROJECTION_SCALE, text, sizeof(text));
    // Text that is no finite number gives 1.
    float scale = 1.0f;
    // The second assignment matters because a failed parse may leave something else in scale.
    // Negative numbers do parse and are then raised to 0, so "-2" gives 0 while "abc" gives 1.
    if (!ParseDecimal(text, 32, scale)) scale = 1.0f;
    scale = std::max(scale, 0.0f);
    record.Set(-2.0f, -20.0f, static_cast<float>(Val(IDC_PROJECTION_HEIGHT)), scale);
}
