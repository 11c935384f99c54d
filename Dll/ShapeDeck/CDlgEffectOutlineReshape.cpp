/*
 * Builds one page that serves four outline operations. GetMode tells which radio button is
 * checked, and each operation has its own getter that reads only its own fields. The getters do
 * not look at the mode, so the caller has to ask for it and then call the getter that matches.
 */
#include "CDlgEffectOutlineReshape.h"

#include "FZEffectOutlineRound.h"
#include "PageTemplate.h"
#include "ShapeDeckIds.h"

namespace {

using namespace page_template;

// The radio buttons come first and in a row, the first with WS_GROUP, so that they form one group
// although each stands above its own fields on the page.
constexpr DialogItem kItems[] = {
    {DialogItemKind::Button, IDC_RESHAPE_FATTEN, "太らせる", 4, 4, 60, 10, kRadio | WS_GROUP},
    {DialogItemKind::Button, IDC_RESHAPE_THIN, "痩せさせる", 104, 4, 60, 10, kRadio},
    {DialogItemKind::Button, IDC_RESHAPE_JAG, "ｷﾞｻﾞｷﾞｻﾞ", 4, 36, 60, 10, kRadio},
    {DialogItemKind::Button, IDC_RESHAPE_ROUND, "丸める", 104, 36, 60, 10, kRadio},
    {DialogItemKind::Static, -1, "幅", 14, 19, 20, 8, kLabel},
    {DialogItemKind::Edit, IDC_RESHAPE_FATTEN_WIDTH, "", 36, 17, 30, 11, kSpinEdit | WS_GROUP},
    {DialogItemKind::UpDown, IDC_RESHAPE_FATTEN_SPIN, "", 66, 17, 10, 11, kSpin},
    {DialogItemKind::Static, -1, "幅", 114, 19, 20, 8, kLabel},
    {DialogItemKind::Edit, IDC_RESHAPE_THIN_WIDTH, "", 136, 17, 30, 11, kSpinEdit},
    {DialogItemKind::UpDown, IDC_RESHAPE_THIN_SPIN, "", 166, 17, 10, 11, kSpin},
    {DialogItemKind::Static, -1, "ｻｲｽﾞ", 14, 51, 20, 8, kLabel},
    {DialogItemKind::Edit, IDC_RESHAPE_JAG_SIZE, "", 36, 49, 30, 11, kSpinEdit},
    {DialogItemKind::UpDown, IDC_RESHAPE_JAG_SPIN, "", 66, 49, 10, 11, kSpin},
    {DialogItemKind::Static, -1, "強さ", 14, 65, 20, 8, kLabel},
    {DialogItemKind::ScrollBar, IDC_RESHAPE_JAG_STRENGTH, "", 36, 63, 60, 10, kBar},
    {DialogItemKind::Static, -1, "丸み", 114, 51, 20, 8, kLabel},
    {DialogItemKind::Edit, IDC_RESHAPE_ROUND_COUNT, "", 136, 49, 30, 11, kSpinEdit},
    {DialogItemKind::UpDown, IDC_RESHAPE_ROUND_SPIN, "", 166, 49, 10, 11, kSpin},
};
KORVEL_PAGE_TEMPLATE(IDD_EFFECT_OUTLINE_RESHAPE, 190, 80, kItems);

CDlgEffectOutlineReshape g_page;
const EffectPageRegistration g_slot(IDD_EFFECT_OUTLINE_RESHAPE, &g_page);

}  // namespace

CDlgEffectOutlineReshape::CDlgEffectOutlineReshape() : CEffectPage(IDD_EFFECT_OUTLINE_RESHAPE) {}

CDlgEffectOutlineReshape::~CDlgEffectOutlineReshape() = default;

BOOL CDlgEffectOutlineReshape::OnInitDialog()
{
    CEffectPage::OnInitDialog();
    CheckDlgButton(IDC_RESHAPE_FATTEN, BST_CHECKED);
    InitSpin(IDC_RESHAPE_FATTEN_SPIN, 1, 50, 1);
    InitSpin(IDC_RESHAPE_THIN_SPIN, 1, 50, 1);
    InitSpin(IDC_RESHAPE_JAG_SPIN, 1, 50, 1);
    // Nine positions, 0 to 8; the start at 4 is a strength of 0.5.
    InitSlider(IDC_RESHAPE_JAG_STRENGTH, 0, 8, 4);
    InitSpin(IDC_RESHAPE_ROUND_SPIN, 1, 30, 5);
    return TRUE;
}

// Returns the number of the first checked button, tested from 4 down to 1. One button is checked
// at the start, so 0 is left for the case where none is.
int CDlgEffectOutlineReshape::GetMode()
{
    if (On(IDC_RESHAPE_ROUND)) return 4;
    if (On(IDC_RESHAPE_JAG)) return 3;
    if (On(IDC_RESHAPE_THIN)) return 2;
    if (On(IDC_RESHAPE_FATTEN)) return 1;
    return 0;
}

void CDlgEffectOutlineReshape::GetEffectOutlineFatten(int& width)
{
    width = Val(IDC_RESHAPE_FATTEN_WIDTH);
}

void CDlgEffectOutlineReshape::GetEffectOutlineThin(int& width)
{
    width = Val(IDC_RESHAPE_THIN_WIDTH);
}

void CDlgEffectOutlineReshape::GetEffectOutlineJag(int& size, float& strength)
{
    size = Val(IDC_RESHAPE_JAG_SIZE);
    // Turns the position into eighths: 0 gives 0, 4 gives 0.5 and 8 gives 1.
    strength = static_cast<float>(Pos(IDC_RESHAPE_JAG_STRENGTH)) * 0.125f;
}

// Serves the rounding operation only; the other three return their values through reference
// parameters.
void CDlgEffectOutlineReshape::GetEffect(FZEffectOutlineRound& record)
{
    record.SetCount(Val(IDC_RESHAPE_ROUND_COUNT));
}
