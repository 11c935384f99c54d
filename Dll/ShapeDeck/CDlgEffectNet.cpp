/*
 * Describes the mesh page as a static control table, registers one page object under its dialog id
 * and turns the controls into an FZEffectNet. The chosen pattern is the one setting held outside
 * the controls: a click on a picture button stores it in m_pattern and repaints the whole row, and
 * GetEffect hands it on with the values read from the fields. The pictures are painted by
 * PaintPatternButton, both on a click and when Windows asks for an owner-drawn button.
 */
#include "CDlgEffectNet.h"

#include <algorithm>
#include <cstdio>

#include "CString.h"
#include "DirectionLines.h"
#include "FZEffectNet.h"
#include "Gdi.h"
#include "OwnerDrawFocus.h"
#include "PageTemplate.h"
#include "ShapeDeckIds.h"
#include "WinMessages.h"

namespace {

using namespace page_template;

// The patterns of buttons 1126 to 1131: horizontal, vertical, both, the two diagonals, both
// diagonals.
constexpr int kPatterns[6] = {0, 1, 13, 11, 12, 14};

// The six picture buttons need consecutive ids in the order of kPatterns, because a button's
// distance from IDC_NET_PATTERN_FIRST is its index in that array.
constexpr DialogItem kItems[] = {
    {DialogItemKind::Button, IDC_NET_NET_ON, "網線を作成", 4, 2, 60, 10, kCheck | WS_GROUP},
    {DialogItemKind::Static, IDC_NET_PITCH_LABEL, "間隔", 10, 16, 30, 8, kLabel},
    {DialogItemKind::Edit, IDC_NET_PITCH, "", 44, 14, 28, 12, kSpinEdit | WS_GROUP},
    {DialogItemKind::UpDown, IDC_NET_PITCH_SPIN, "", 72, 14, 10, 12, kSpin},
    {DialogItemKind::Static, -1, "網線の幅", 86, 16, 36, 8, kLabel},
    {DialogItemKind::Edit, IDC_NET_LINE_WIDTH, "", 124, 14, 28, 12, kSpinEdit | WS_GROUP},
    {DialogItemKind::UpDown, IDC_NET_LINE_WIDTH_SPIN, "", 152, 14, 10, 12, kSpin},
    {DialogItemKind::Button, -1, "方向", 4, 30, 132, 30, kGroup},
    {DialogItemKind::Button, 1126, "", 10, 41, 18, 16, (BS_OWNERDRAW | WS_TABSTOP) | WS_GROUP},
    {DialogItemKind::Button, 1127, "", 31, 41, 18, 16, (BS_OWNERDRAW | WS_TABSTOP)},
    {DialogItemKind::Button, 1128, "", 52, 41, 18, 16, (BS_OWNERDRAW | WS_TABSTOP)},
    {DialogItemKind::Button, 1129, "", 73, 41, 18, 16, (BS_OWNERDRAW | WS_TABSTOP)},
    {DialogItemKind::Button, 1130, "", 94, 41, 18, 16, (BS_OWNERDRAW | WS_TABSTOP)},
    {DialogItemKind::Button, 1131, "", 115, 41, 18, 16, (BS_OWNERDRAW | WS_TABSTOP)},
    {DialogItemKind::Button, IDC_NET_OUTLINE_ON, "輪郭線を作成", 4, 64, 70, 10, kCheck | WS_GROUP},
    {DialogItemKind::Static, -1, "輪郭線の幅＝網線の幅の", 10, 78, 96, 8, kLabel},
    {DialogItemKind::Edit, IDC_NET_OUTLINE_WIDTH, "", 108, 76, 28, 12, kText | WS_GROUP},
    {DialogItemKind::Static, -1, "倍", 138, 78, 12, 8, kLabel},
    {DialogItemKind::Static, -1, "厚さ", 4, 92, 30, 8, kLabel},
    {DialogItemKind::ScrollBar, IDC_NET_HEIGHT, "", 36, 90, 120, 10, kBar | WS_GROUP},
};

KORVEL_PAGE_TEMPLATE(IDD_EFFECT_NET, 196, 100, kItems);

// Defined before the registration that takes its address, so the page is constructed first.
CDlgEffectNet g_page;
const EffectPageRegistration g_slot(IDD_EFFECT_NET, &g_page);

// A decimal text field; text that is no finite number reads 0.
float DecimalOf(const CWnd& page, int id)
{
    CString text;
    page.GetDlgItemText(id, text);
    float value = 0.0f;
    return ParseDecimal(text.GetString(), 64, value) ? value : 0.0f;
}

}  // namespace

BEGIN_MESSAGE_MAP(CDlgEffectNet, CEffectPage)
ON_WM_DRAWITEM()
END_MESSAGE_MAP()

CDlgEffectNet::CDlgEffectNet() : CEffectPage(IDD_EFFECT_NET) {}

// The page object is static and outlives its window, so the pattern is set back to the first one
// here along with the controls.
BOOL CDlgEffectNet::OnInitDialog()
{
    CEffectPage::OnInitDialog();
    CheckDlgButton(IDC_NET_NET_ON, BST_CHECKED);
    InitSpin(IDC_NET_PITCH_SPIN, 2, 100, 10);
    InitSpin(IDC_NET_LINE_WIDTH_SPIN, 1, 100, 2);
    CheckDlgButton(IDC_NET_OUTLINE_ON, BST_CHECKED);
    // A factor of the line width, not a width of its own.
    SetDlgItemText(IDC_NET_OUTLINE_WIDTH, "1.0");
    InitSlider(IDC_NET_HEIGHT, 0, 10, 10);
    m_pattern = kPatterns[0];
    return TRUE;
}

void CDlgEffectNet::GetEffect(FZEffectNet& effect)
{
    effect.SetPattern(m_pattern);
    // The spin's lower limit does not bind typed text, so a pitch below 2 is raised to 2 here.
    effect.SetPitch(static_cast<float>(std::max(Val(IDC_NET_PITCH), 2)));
    effect.SetHeight(Fraction(IDC_NET_HEIGHT));
    effect.SetNetOn(On(IDC_NET_NET_ON));
    effect.SetOutlineOn(On(IDC_NET_OUTLINE_ON));
    // Raised to at least 1 before use, as the outline width below is a multiple of it: width 4
    // with factor 1.5 gives 6, width 2 with factor 0.3 gives 0.6, which becomes 1.
    const float lineWidth = static_cast<float>(std::max(Val(IDC_NET_LINE_WIDTH), 1));
    effect.SetLineWidth(lineWidth);
    // Text that is no number gives the least width.
    float outlineWidth = DecimalOf(*this, IDC_NET_OUTLINE_WIDTH) * lineWidth;
    // Written as a negated test so that a NaN also ends up as 1; a plain "less than 1" would let
    // it through.
    if (!(outlineWidth >= 1.0f)) outlineWidth = 1.0f;
    effect.SetOutlineWidth(outlineWidth);
}

// Takes clicks on the picture buttons itself and leaves every other command to the base class. The
// third button, for example, has index 2 and so selects pattern 13.
BOOL CDlgEffectNet::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    if (HIWORD(wParam) == BN_CLICKED && id >= IDC_NET_PATTERN_FIRST && id <= IDC_NET_PATTERN_LAST) {
        m_pattern = kPatterns[id - IDC_NET_PATTERN_FIRST];
        // All six are repainted, since the previously chosen button must lose its black frame as
        // well.
        for (int k = IDC_NET_PATTERN_FIRST; k <= IDC_NET_PATTERN_LAST; ++k) PaintPatternButton(k);
        return TRUE;
    }
    return CEffectPage::OnCommand(wParam, lParam);
}

void CDlgEffectNet::OnDrawItem(int id, LPDRAWITEMSTRUCT item)
{
    // The range check also keeps the index into kPatterns valid inside PaintPatternButton.
    if (id < IDC_NET_PATTERN_FIRST || id > IDC_NET_PATTERN_LAST) return;
    PaintPatternButton(id);
    // Drawn after the picture, which would otherwise cover the focus mark.
    DrawButtonFocus(item);
}

// Draws straight onto the button's own device context, so it works outside a draw request too. The
// id must lie in the pattern range, as it is used as an array index unchecked.
void CDlgEffectNet::PaintPatternButton(int id)
{
    CWnd* button = GetDlgItem(id);
    if (!button) return;
    CDC* dc = button->GetDC();
    // Both early returns come before a device context is held; from here on the path must reach
    // ReleaseDC.
    if (!dc) return;
    RECT r;
    button->GetClientRect(&r);
    const int w = r.right - r.left, h = r.bottom - r.top;
    // The diagonals run through the thirds of the picture, as the horizontal and vertical lines do:
    // through the middles of the edges they made only short strokes across two corners.
    const int pattern = kPatterns[id - IDC_NET_PATTERN_FIRST];
    DirectionLines lines;
    lines.horizontal = pattern == 0 || pattern == 13;
    lines.vertical = pattern == 1 || pattern == 13;
    lines.rising = pattern == 11 || pattern == 14;
    lines.falling = pattern == 12 || pattern == 14;
    PaintDirectionLines(dc, r, lines, 2);

    // The frame: black around the chosen pattern, light grey around the others.
    const COLORREF frame =
        kPatterns[id - IDC_NET_PATTERN_FIRST] == m_pattern ? RGB(0, 0, 0) : RGB(220, 220, 220);
    // Four strips two pixels thick, laid over the ends of the lines. On a button 30 pixels wide
    // the right strip starts at 28.
    dc->FillSolidRect(0, 0, w, 2, frame);
    dc->FillSolidRect(0, h - 2, w, 2, frame);
    dc->FillSolidRect(0, 0, 2, h, frame);
    dc->FillSolidRect(w - 2, 0, 2, h, frame);
    button->ReleaseDC(dc);
}
