/*
 * Builds the plane cut page and turns its controls into depth, direction and tilt. The depth is
 * decimal text, which a whole-number up-down cannot step, so OnNotify intercepts its arrows and
 * rewrites the text through SteppedDecimal. The grid buttons map to angles by their position in a
 * run of consecutive ids, which GridDirection and the icon loading both rely on. GetEffectCut
 * reads the controls afresh on each call and stores nothing.
 */
#include "DlgEffectCut.h"

#include "CButton.h"
#include "CSpinButtonCtrl.h"
#include "PageTemplate.h"
#include "ShapeDeckIds.h"
#include "WinMessages.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

using namespace page_template;

// Places a button by its cell: column 2, row 1 lands at x 172, y 29.
#define KORVEL_GRID_BUTTON(id, column, row, style)                                    \
    {                                                                                 \
        DialogItemKind::Button, id, "", 128 + 22 * (column), 11 + 18 * (row), 20, 17, \
            kPushRadio | BS_ICON | (style)                                            \
    }

// UDS_AUTOBUDDY ties an up-down to the control just before it, so the depth's up-down must
// directly follow its edit. It has no UDS_SETBUDDYINT, which would overwrite the decimal text with
// a whole number.
constexpr DialogItem kItems[] = {
    {DialogItemKind::Static, -1, "ｶｯﾄの深さ", 4, 8, 54, 8, kLabel},
    {DialogItemKind::Edit, IDC_CUT_DEPTH, "", 60, 6, 34, 12, kSpinEdit | WS_GROUP},
    {DialogItemKind::UpDown, IDC_CUT_DEPTH_SPIN, "", 94, 6, 10, 12,
     UDS_AUTOBUDDY | UDS_ALIGNRIGHT | UDS_ARROWKEYS},
    {DialogItemKind::Static, -1, "傾斜角", 4, 26, 54, 8, kLabel},
    {DialogItemKind::Edit, IDC_CUT_ANGLE, "", 60, 24, 34, 12, kSpinEdit},
    {DialogItemKind::UpDown, IDC_CUT_ANGLE_SPIN, "", 94, 24, 10, 12, kSpin},
    {DialogItemKind::Button, -1, "傾斜方向", 122, 0, 78, 68, kGroup},
    KORVEL_GRID_BUTTON(7027, 0, 0, WS_GROUP),
    KORVEL_GRID_BUTTON(7028, 1, 0, 0),
    KORVEL_GRID_BUTTON(7029, 2, 0, 0),
    KORVEL_GRID_BUTTON(7030, 0, 1, 0),
    KORVEL_GRID_BUTTON(IDC_CUT_LEVEL, 1, 1, 0),
    KORVEL_GRID_BUTTON(7032, 2, 1, 0),
    KORVEL_GRID_BUTTON(7033, 0, 2, 0),
    KORVEL_GRID_BUTTON(7034, 1, 2, 0),
    KORVEL_GRID_BUTTON(IDC_CUT_GRID_LAST, 2, 2, 0),
};
#undef KORVEL_GRID_BUTTON
KORVEL_PAGE_TEMPLATE(IDD_EFFECT_CUT, 204, 70, kItems);

// Declared before its slot, so that at unload the slot is cleared before the page is destroyed.
DlgEffectCut g_page;
const EffectPageRegistration g_slot(IDD_EFFECT_CUT, &g_page);

}  // namespace

int GridDirection(int id)
{
    // Indexed by distance from the first grid id: the top left button gives 135, the bottom right
    // 315. The range test below keeps other ids from reading outside the array.
    const int directions[9] = {135, 90, 45, 180, -1, 0, 225, 270, 315};
    if (id < IDC_CUT_GRID_FIRST || id > IDC_CUT_GRID_LAST) return -1;
    return directions[id - IDC_CUT_GRID_FIRST];
}

// With a range of 0..50, "0.5" stepped by 1 gives "1.5", "12abc" gives "13", "49.75" gives "50",
// and "0.5" stepped by -1 gives "0".
std::string SteppedDecimal(const char* text, int delta, int lo, int hi)
{
    constexpr int kMaxChars = 32;  // as the fill routine reads it
    double value = 0.0;
    int decimals = 0;
    float parsed = 0.0f;
    if (text && ParseDecimal(text, kMaxChars, parsed)) {
        // In double, from the text's own digits, so that 0.1 steps to 1.1 and not to 1.0999999.
        const std::string head(text, strnlen(text, kMaxChars));
        char* end = nullptr;
        value = std::strtod(head.c_str(), &end);
        // Just the part strtod consumed, so that digits in trailing text do not count as decimals.
        const std::string number(head.c_str(), static_cast<size_t>(end - head.c_str()));
        const size_t point = number.find('.');
        // At most six decimals are kept; further digits are rounded away when the result is
        // printed.
        if (point != std::string::npos)
            while (point + 1 + decimals < number.size() && decimals < 6 &&
                   std::isdigit(static_cast<unsigned char>(number[point + 1 + decimals])))
                ++decimals;
    }
    value += delta;
    char out[64];
    // A value that lands exactly on a bound also takes the whole form: "1.0" stepped by -1 becomes
    // "0", not "0.0".
    if (!(value > lo))
        std::snprintf(out, sizeof out, "%d", lo);
    else if (!(value < hi))
        std::snprintf(out, sizeof out, "%d", hi);
    else
        std::snprintf(out, sizeof out, "%.*f", decimals, value);
    return out;
}

DlgEffectCut::DlgEffectCut() : CEffectPage(IDD_EFFECT_CUT) {}

DlgEffectCut::~DlgEffectCut() = default;

BOOL DlgEffectCut::OnInitDialog()
{
    CEffectPage::OnInitDialog();
    // The depth is a decimal text: its up-down keeps a range but does not write whole numbers.
    if (auto* spin = dynamic_cast<CSpinButtonCtrl*>(GetDlgItem(IDC_CUT_DEPTH_SPIN)))
        spin->SetRange32(0, 50);
    SetDlgItemText(IDC_CUT_DEPTH, "0.5");
    InitSpin(IDC_CUT_ANGLE_SPIN, 0, 45, 10);
    // The icons must be numbered in the same row by row order as the buttons. A missing icon
    // leaves its button without one and does not stop the rest.
    for (int id = IDC_CUT_GRID_FIRST; id <= IDC_CUT_GRID_LAST; ++id)
        if (auto* button = dynamic_cast<CButton*>(GetDlgItem(id)))
            if (HICON icon = LoadIconResource(IDI_ARROW_FIRST + (id - IDC_CUT_GRID_FIRST)))
                button->SetIcon(icon);
    CheckDlgButton(IDC_CUT_LEVEL, BST_CHECKED);
    return TRUE;
}

BOOL DlgEffectCut::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    // Taken before the base class sees it, so steps stored with SetSpinStep do not apply to the
    // depth.
    if (header && header->code == UDN_DELTAPOS && header->idFrom == IDC_CUT_DEPTH_SPIN) {
        // The up-down counts whole numbers only; the depth may be a decimal, so the page steps the
        // text itself and refuses the up-down's own step.
        const int delta = reinterpret_cast<NMUPDOWN*>(lParam)->iDelta;
        int lo = 0, hi = 50;
        if (auto* spin = dynamic_cast<CSpinButtonCtrl*>(GetDlgItem(IDC_CUT_DEPTH_SPIN))) spin->GetRange(lo, hi);
        char text[64] = "";
        GetDlgItemText(IDC_CUT_DEPTH, text, sizeof(text));
        // An up-down may have a lower end above its upper one, so the two are put in order first.
        SetDlgItemText(IDC_CUT_DEPTH, SteppedDecimal(text, delta, std::min(lo, hi), std::max(lo, hi)).c_str());
        if (result) *result = 1;
        return TRUE;
    }
    return CEffectPage::OnNotify(wParam, lParam, result);
}

void DlgEffectCut::GetEffectCut(float& depth, float& direction, float& tilt)
{
    // Set first, so that unreadable depth text or a grid without a checked arrow still gives
    // defined results.
    depth = 0.0f;
    direction = 0.0f;
    tilt = 0.0f;
    char text[64] = "";
    GetDlgItemText(IDC_CUT_DEPTH, text, sizeof(text));
    float typed = 0.0f;
    if (ParseDecimal(text, 32, typed)) depth = typed;
    // A typed depth is held to the range its arrows step through, as a whole number field is.
    if (const CSpinButtonCtrl* spin = GetBuddySpin(this, IDC_CUT_DEPTH)) {
        int lo = 0, hi = 0;
        spin->GetRange(lo, hi);
        depth = std::clamp(depth, static_cast<float>(std::min(lo, hi)),
                           static_cast<float>(std::max(lo, hi)));
    }
    // The angle is handed over negated: 10 in the field becomes a tilt of -10. With the top middle
    // arrow checked, the direction is 90.
    tilt = -static_cast<float>(Val(IDC_CUT_ANGLE));
    for (int id = IDC_CUT_GRID_FIRST; id <= IDC_CUT_GRID_LAST; ++id)
        if (On(id) && GridDirection(id) >= 0) direction = static_cast<float>(GridDirection(id));
    // The centre button has no direction, so the loop leaves 0, which would read as a tilt to the
    // right. Clearing the tilt too makes the cut level whatever angle is typed.
    if (On(IDC_CUT_LEVEL)) {
        direction = 0.0f;
        tilt = 0.0f;
    }
}
