/*
 * Takes three twist angles, for the left end, the centre and the right end, and writes them to an
 * FZEffectTwist. Each angle is an edit field with its own spin button: set-up and reset go through
 * the spins, while GetEffect reads the edit fields. One module-level page object is registered
 * under the dialog's id.
 */
#include "CDlgEffectTwist.h"

#include "FZEffectTwist.h"
#include "PageTemplate.h"
#include "ShapeDeckIds.h"

BEGIN_MESSAGE_MAP(CDlgEffectTwist, CEffectPage)
ON_BN_CLICKED(IDC_TWIST_RESET, &CDlgEffectTwist::OnButtonReset)
END_MESSAGE_MAP()

namespace {

using namespace page_template;

constexpr DialogItem kItems[] = {
    {DialogItemKind::Button, -1, "ねじり角", 4, 2, 170, 34, kGroup},
    {DialogItemKind::Static, -1, "左端", 10, 12, 30, 8, kLabel},
    {DialogItemKind::Edit, IDC_TWIST_LEFT, "", 10, 20, 36, 12, kSpinEdit | WS_GROUP},
    {DialogItemKind::UpDown, IDC_TWIST_LEFT_SPIN, "", 46, 20, 10, 12, kSpin},
    {DialogItemKind::Static, -1, "中央", 64, 12, 30, 8, kLabel},
    {DialogItemKind::Edit, IDC_TWIST_CENTRE, "", 64, 20, 36, 12, kSpinEdit},
    {DialogItemKind::UpDown, IDC_TWIST_CENTRE_SPIN, "", 100, 20, 10, 12, kSpin},
    {DialogItemKind::Static, -1, "右端", 118, 12, 30, 8, kLabel},
    {DialogItemKind::Edit, IDC_TWIST_RIGHT, "", 118, 20, 36, 12, kSpinEdit},
    {DialogItemKind::UpDown, IDC_TWIST_RIGHT_SPIN, "", 154, 20, 10, 12, kSpin},
    {DialogItemKind::Button, IDC_TWIST_RESET, "ﾘｾｯﾄ", 130, 42, 44, 14, kButton},
};
KORVEL_PAGE_TEMPLATE(IDD_EFFECT_TWIST, 180, 60, kItems);

CDlgEffectTwist g_page;
const EffectPageRegistration g_slot(IDD_EFFECT_TWIST, &g_page);

}  // namespace

CDlgEffectTwist::CDlgEffectTwist() : CEffectPage(IDD_EFFECT_TWIST) {}

CDlgEffectTwist::~CDlgEffectTwist() = default;

BOOL CDlgEffectTwist::OnInitDialog()
{
    CEffectPage::OnInitDialog();
    // The starting angles run evenly from -45 through 0 to 45, so a fresh page already twists the
    // part; up to two full turns are allowed either way.
    InitSpin(IDC_TWIST_LEFT_SPIN, -720, 720, -45);
    InitSpin(IDC_TWIST_CENTRE_SPIN, -720, 720, 0);
    InitSpin(IDC_TWIST_RIGHT_SPIN, -720, 720, 45);
    // The step is set once the ranges are in place, and applies to all three fields alike.
    for (int spin : {IDC_TWIST_LEFT_SPIN, IDC_TWIST_CENTRE_SPIN, IDC_TWIST_RIGHT_SPIN})
        SetSpinStep(spin, 5);
    return TRUE;
}

// Sets all three angles to 0, which is no twist, and not back to the -45, 0 and 45 the page opens
// with.
void CDlgEffectTwist::OnButtonReset()
{
    for (int spin : {IDC_TWIST_LEFT_SPIN, IDC_TWIST_CENTRE_SPIN, IDC_TWIST_RIGHT_SPIN})
        SetSpinPos(spin, 0);
}

void CDlgEffectTwist::GetEffect(FZEffectTwist& record)
{
    record.Set(0, static_cast<float>(Val(IDC_TWIST_LEFT)),
               static_cast<float>(Val(IDC_TWIST_CENTRE)), static_cast<float>(Val(IDC_TWIST_RIGHT)));
}
