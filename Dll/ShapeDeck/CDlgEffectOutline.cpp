/*
 * Builds the page for blurring an outline and turns its controls into one call of
 * FZEffectOutlineBokashi::Set. The page keeps no state of its own: OnInitDialog sets the starting
 * values, and GetEffect reads the controls afresh and translates the chosen direction button into
 * four weights.
 */
#include "CDlgEffectOutline.h"

#include "CButton.h"
#include "FZEffectOutlineBokashi.h"
#include "PageTemplate.h"
#include "ShapeDeckIds.h"

namespace {

using namespace page_template;

// BS_ICON makes the button show the icon set in OnInitDialog instead of its caption.
constexpr DWORD kArrow = kPushRadio | BS_ICON;

constexpr DialogItem kItems[] = {
    {DialogItemKind::Static, -1, "ぼかし幅", 4, 8, 40, 8, kLabel},
    {DialogItemKind::Edit, IDC_BOKASHI_WIDTH, "", 46, 6, 30, 12, kSpinEdit | WS_GROUP},
    {DialogItemKind::UpDown, IDC_BOKASHI_WIDTH_SPIN, "", 76, 6, 10, 12, kSpin},
    {DialogItemKind::Button, IDC_BOKASHI_INNER, "内側をぼかす", 4, 26, 70, 10, kCheck},
    {DialogItemKind::Button, IDC_BOKASHI_OUTER, "外側をぼかす", 4, 40, 70, 10, kCheck},
    {DialogItemKind::Button, -1, "ぼかし強度の分布", 100, 0, 84, 66, kGroup},
    {DialogItemKind::Button, IDC_BOKASHI_UP, "上", 132, 11, 20, 17, kArrow | WS_GROUP},
    {DialogItemKind::Button, IDC_BOKASHI_LEFT, "左", 110, 29, 20, 17, kArrow},
    {DialogItemKind::Button, IDC_BOKASHI_EVEN, "均等", 132, 29, 20, 17, kPushRadio},
    {DialogItemKind::Button, IDC_BOKASHI_RIGHT, "右", 154, 29, 20, 17, kArrow},
    {DialogItemKind::Button, IDC_BOKASHI_DOWN, "下", 132, 47, 20, 17, kArrow},
};
KORVEL_PAGE_TEMPLATE(IDD_EFFECT_OUTLINE, 190, 70, kItems);

CDlgEffectOutline g_page;
const EffectPageRegistration g_slot(IDD_EFFECT_OUTLINE, &g_page);

}  // namespace

CDlgEffectOutline::CDlgEffectOutline() : CEffectPage(IDD_EFFECT_OUTLINE) {}

CDlgEffectOutline::~CDlgEffectOutline() = default;

BOOL CDlgEffectOutline::OnInitDialog()
{
    CEffectPage::OnInitDialog();
    InitSpin(IDC_BOKASHI_WIDTH_SPIN, 1, 50, 1);
    CheckDlgButton(IDC_BOKASHI_INNER, BST_CHECKED);
    CheckDlgButton(IDC_BOKASHI_OUTER, BST_CHECKED);
    CheckDlgButton(IDC_BOKASHI_EVEN, BST_CHECKED);
    // Arrows from the grid's icons: up, left, right, down.
    const struct {
        int button;
        int icon;
    } arrows[] = {{IDC_BOKASHI_UP, IDI_ARROW_FIRST + 1},
                  {IDC_BOKASHI_LEFT, IDI_ARROW_FIRST + 3},
                  {IDC_BOKASHI_RIGHT, IDI_ARROW_FIRST + 5},
                  {IDC_BOKASHI_DOWN, IDI_ARROW_FIRST + 7}};
    // A control that is missing or no CButton, or an icon that fails to load, is passed over and
    // the rest still get theirs.
    for (const auto& each : arrows)
        if (auto* button = dynamic_cast<CButton*>(GetDlgItem(each.button)))
            if (HICON icon = LoadIconResource(each.icon)) button->SetIcon(icon);
    return TRUE;
}

void CDlgEffectOutline::GetEffect(FZEffectOutlineBokashi& record)
{
    const bool L = On(IDC_BOKASHI_LEFT) != 0;
    const bool R = On(IDC_BOKASHI_RIGHT) != 0;
    const bool U = On(IDC_BOKASHI_UP) != 0;
    const bool D = On(IDC_BOKASHI_DOWN) != 0;
    // Each direction sets two of the four weights to 0: up clears w1 and w2, down w3 and w4, left
    // w2 and w4, right w1 and w3. The even button is not read, because with no direction checked
    // all four stay 1.
    const float w1 = (R || U) ? 0.0f : 1.0f;
    const float w2 = (L || U) ? 0.0f : 1.0f;
    const float w3 = (R || D) ? 0.0f : 1.0f;
    const float w4 = (L || D) ? 0.0f : 1.0f;
    record.Set(Val(IDC_BOKASHI_WIDTH), On(IDC_BOKASHI_INNER), On(IDC_BOKASHI_OUTER), w1, w2, w3,
               w4);
}
