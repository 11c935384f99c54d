/*
 * Collects the settings of the bar effect: a direction from five radio buttons, width and spacing,
 * tip shape and an optional split into pieces. The static page is registered for its dialog;
 * start-up sets the defaults and then calls UpdateControlStates, which a click on the split box
 * calls again. GetEffect reads the controls afresh at each call, so the page keeps no copy of the
 * settings.
 */
#include "CDlgEffectBar.h"

#include <algorithm>

#include "FZEffectBar.h"
#include "PageTemplate.h"
#include "ShapeDeckIds.h"

namespace {

using namespace page_template;

// The five direction buttons form one radio group: it opens with WS_GROUP on the first and closes
// at the width label, the next item with that style. A button inserted between them joins the
// group.
constexpr DialogItem kItems[] = {
    {DialogItemKind::Button, -1, "方向", 4, 2, 74, 68, kGroup},
    {DialogItemKind::Button, IDC_BAR_HORIZONTAL, "横", 10, 12, 24, 10, kRadio | WS_GROUP},
    {DialogItemKind::Button, IDC_BAR_VERTICAL, "縦", 10, 23, 24, 10, kRadio},
    {DialogItemKind::Button, IDC_BAR_BOTH, "横+縦", 10, 34, 40, 10, kRadio},
    {DialogItemKind::Button, IDC_BAR_RANDOM, "ﾗﾝﾀﾞﾑ", 10, 45, 40, 10, kRadio},
    {DialogItemKind::Button, IDC_BAR_CONCENTRIC, "同心円", 10, 56, 40, 10, kRadio},
    {DialogItemKind::Static, -1, "幅", 86, 6, 24, 8, kLabel | WS_GROUP},
    {DialogItemKind::Edit, IDC_BAR_WIDTH, "", 112, 4, 28, 12, kSpinEdit | WS_GROUP},
    {DialogItemKind::UpDown, IDC_BAR_WIDTH_SPIN, "", 140, 4, 10, 12, kSpin},
    {DialogItemKind::Static, -1, "間隔", 86, 22, 24, 8, kLabel},
    {DialogItemKind::Edit, IDC_BAR_SPACING, "", 112, 20, 28, 12, kSpinEdit | WS_GROUP},
    {DialogItemKind::UpDown, IDC_BAR_SPACING_SPIN, "", 140, 20, 10, 12, kSpin},
    {DialogItemKind::Button, IDC_BAR_ROUND_TIPS, "先端を丸める", 86, 38, 70, 10, kCheck | WS_GROUP},
    {DialogItemKind::Button, IDC_BAR_SPLIT, "分割", 86, 52, 40, 10, kCheck},
    {DialogItemKind::Static, IDC_BAR_LENGTH_LABEL, "長さ： 幅の", 96, 66, 46, 8, kLabel},
    {DialogItemKind::Edit, IDC_BAR_LENGTH, "", 142, 64, 24, 12, kSpinEdit | WS_GROUP},
    {DialogItemKind::UpDown, IDC_BAR_LENGTH_SPIN, "", 166, 64, 10, 12, kSpin},
    {DialogItemKind::Static, IDC_BAR_LENGTH_UNIT, "倍", 178, 66, 12, 8, kLabel},
    {DialogItemKind::Button, IDC_BAR_KEEP_SOURCE, "元のﾊﾟｰﾂを残す", 4, 74, 80, 10,
     kCheck | WS_GROUP | WS_NOTVISIBLE},
    {DialogItemKind::Button, IDC_BAR_CLIP, "元のﾊﾟｰﾂでｸﾘｯﾋﾟﾝｸﾞ", 4, 86, 100, 10,
     kCheck | WS_NOTVISIBLE},
};

KORVEL_PAGE_TEMPLATE(IDD_EFFECT_BAR, 196, 100, kItems);

CDlgEffectBar g_page;
const EffectPageRegistration g_slot(IDD_EFFECT_BAR, &g_page);

}  // namespace

BEGIN_MESSAGE_MAP(CDlgEffectBar, CEffectPage)
ON_BN_CLICKED(IDC_BAR_SPLIT, &CDlgEffectBar::OnRuleChanged)
END_MESSAGE_MAP()

CDlgEffectBar::CDlgEffectBar() : CEffectPage(IDD_EFFECT_BAR) {}

BOOL CDlgEffectBar::OnInitDialog()
{
    CEffectPage::OnInitDialog();
    CheckDlgButton(IDC_BAR_HORIZONTAL, BST_CHECKED);
    InitSpin(IDC_BAR_WIDTH_SPIN, 1, 50, 6);
    InitSpin(IDC_BAR_SPACING_SPIN, 1, 50, 6);
    CheckDlgButton(IDC_BAR_ROUND_TIPS, BST_CHECKED);
    InitSpin(IDC_BAR_LENGTH_SPIN, 1, 5, 1);
    // Needed at the end of start-up because the split box begins unchecked: the length controls
    // must be disabled before the first click.
    UpdateControlStates();
    return TRUE;
}

int CDlgEffectBar::GetDirection() const
{
    // Asked from the last button to the first; the final 0 also covers a page on which no button
    // is checked.
    if (On(IDC_BAR_CONCENTRIC)) return 4;
    if (On(IDC_BAR_RANDOM)) return 3;
    if (On(IDC_BAR_BOTH)) return 2;
    if (On(IDC_BAR_VERTICAL)) return 1;
    return 0;
}

void CDlgEffectBar::GetEffect(FZEffectBar& effect)
{
    // Keeps width and spacing at 1 or more: a value of 0 is passed on as 1.
    const int width = std::max(Val(IDC_BAR_WIDTH), 1);
    const int spacing = std::max(Val(IDC_BAR_SPACING), 1);
    // The last two flags come from check boxes that the template hides and start-up leaves
    // unchecked.
    effect.Set(GetDirection(), static_cast<float>(width), static_cast<float>(spacing),
               On(IDC_BAR_KEEP_SOURCE), On(IDC_BAR_CLIP));
    effect.SetRoundTips(On(IDC_BAR_ROUND_TIPS));
    // The length is a multiple of the bar width, as the labels around the field say, and is passed
    // even when splitting is off. The last argument depends on the tips: 0.5 when rounded, 0.25
    // otherwise.
    effect.SetSplit(On(IDC_BAR_SPLIT), static_cast<float>(Val(IDC_BAR_LENGTH)),
                    On(IDC_BAR_ROUND_TIPS) ? 0.5f : 0.25f);
}

void CDlgEffectBar::UpdateControlStates()
{
    const BOOL split = On(IDC_BAR_SPLIT);
    // The field, its up-down and both labels switch together, so the whole phrase greys out; an
    // absent control is skipped.
    for (int id : {IDC_BAR_LENGTH_LABEL, IDC_BAR_LENGTH_UNIT, IDC_BAR_LENGTH, IDC_BAR_LENGTH_SPIN})
        if (CWnd* control = GetDlgItem(id)) control->EnableWindow(split);
}

void CDlgEffectBar::OnRuleChanged() { UpdateControlStates(); }
