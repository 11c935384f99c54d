/*
 * Builds the polygon page and turns its controls into an FZEffectPolygon. The edge colour lives in
 * m_color, not in a control: the colour button shows it as a swatch, OnButtonColor lets the user
 * change it, and GetEffect passes it on with the edge width. The other settings are read from the
 * controls at the time of the call.
 */
#include "CDlgEffectPolygon.h"

#include <cstdio>

#include "CString.h"
#include "FZEffectPolygon.h"
#include "OwnerDrawFocus.h"
#include "PageColor.h"
#include "PageTemplate.h"
#include "ShapeDeckIds.h"

namespace {

using namespace page_template;

constexpr DialogItem kItems[] = {
    {DialogItemKind::Static, -1, "ﾎﾟﾘｺﾞﾝ", 4, 4, 34, 8, kLabel},
    {DialogItemKind::Static, -1, "ｻｲｽﾞ", 4, 13, 34, 8, kLabel},
    {DialogItemKind::Edit, IDC_POLYGON_GRID_SIZE, "", 40, 8, 30, 12, kSpinEdit | WS_GROUP},
    {DialogItemKind::UpDown, IDC_POLYGON_GRID_SIZE_SPIN, "", 70, 8, 10, 12, kSpin},
    {DialogItemKind::Button, IDC_POLYGON_REFINE, "輪郭付近を\n再分割する", 96, 4, 70, 20,
     kCheck | WS_GROUP},
    {DialogItemKind::Button, -1, "ﾎﾟﾘｺﾞﾝ 境界", 4, 28, 150, 44, kGroup},
    {DialogItemKind::Button, IDC_POLYGON_EDGE_NONE, "なし", 10, 40, 34, 10, kRadio | WS_GROUP},
    {DialogItemKind::Button, IDC_POLYGON_EDGE_LINE, "線", 10, 54, 24, 10, kRadio},
    {DialogItemKind::Static, -1, "幅", 40, 56, 12, 8, kLabel | WS_GROUP},
    {DialogItemKind::Edit, IDC_POLYGON_EDGE_WIDTH, "", 54, 54, 30, 12, kText | WS_GROUP},
    {DialogItemKind::Button, IDC_POLYGON_COLOR, "色", 92, 52, 40, 14,
     (BS_OWNERDRAW | WS_TABSTOP) | WS_GROUP},
    {DialogItemKind::Button, IDC_POLYGON_HIDDEN_HOLLOW, "くぼみ", 10, 76, 40, 10,
     kCheck | WS_NOTVISIBLE},
    {DialogItemKind::Edit, IDC_POLYGON_HIDDEN_WIDTH, "", 54, 74, 30, 12, kText | WS_NOTVISIBLE},
    {DialogItemKind::Edit, IDC_POLYGON_HIDDEN_DEPTH, "", 92, 74, 30, 12, kText | WS_NOTVISIBLE},
    {DialogItemKind::Button, IDC_POLYGON_HIDDEN_DEFORM, "ポリゴンを\n変形する", 130, 74, 60, 20,
     kCheck | WS_NOTVISIBLE},
};

KORVEL_PAGE_TEMPLATE(IDD_EFFECT_POLYGON, 196, 100, kItems);

// The registration below keeps this object's address, so it is defined first and lives as long as
// the library.
CDlgEffectPolygon g_page;
const EffectPageRegistration g_slot(IDD_EFFECT_POLYGON, &g_page);

// A decimal text field; text that is no finite number reads 0.
float DecimalOf(const CWnd& page, int id)
{
    CString text;
    page.GetDlgItemText(id, text);
    float value = 0.0f;
    return ParseDecimal(text.GetString(), 64, value) ? value : 0.0f;
}

}  // namespace

BEGIN_MESSAGE_MAP(CDlgEffectPolygon, CEffectPage)
ON_WM_DRAWITEM()
ON_BN_CLICKED(IDC_POLYGON_COLOR, &CDlgEffectPolygon::OnButtonColor)
END_MESSAGE_MAP()

CDlgEffectPolygon::CDlgEffectPolygon() : CEffectPage(IDD_EFFECT_POLYGON) {}

BOOL CDlgEffectPolygon::OnInitDialog()
{
    CEffectPage::OnInitDialog();
    InitSpin(IDC_POLYGON_GRID_SIZE_SPIN, 10, 200, 20);
    CheckDlgButton(IDC_POLYGON_EDGE_LINE, BST_CHECKED);
    char text[32];
    // Two decimals, so the field starts with the text "0.25"; DecimalOf parses it back in
    // GetEffect.
    std::snprintf(text, sizeof text, "%.2f", 0.25);
    SetDlgItemText(IDC_POLYGON_EDGE_WIDTH, text);
    return TRUE;
}

void CDlgEffectPolygon::GetEffect(FZEffectPolygon& effect)
{
    effect.SetGridSize(Val(IDC_POLYGON_GRID_SIZE));
    effect.SetRefinePasses(On(IDC_POLYGON_REFINE));
    // A fixed value, the same for every request and not read from a control.
    effect.SetDeform(1);
    // Two separate tests, so if neither button is checked the record keeps the edge mode it came
    // with.
    if (On(IDC_POLYGON_EDGE_NONE)) effect.SetEdgeMode(0);
    if (On(IDC_POLYGON_EDGE_LINE)) effect.SetEdgeMode(1);
    // Width and colour are passed in both modes, also when no edge is chosen. An empty width field
    // reads as 0.
    effect.SetEdgeLine(DecimalOf(*this, IDC_POLYGON_EDGE_WIDTH), m_color);
}

// Handles the colour button alone. The swatch is painted first, because it would otherwise cover
// the focus mark.
void CDlgEffectPolygon::OnDrawItem(int id, LPDRAWITEMSTRUCT item)
{
    if (id != IDC_POLYGON_COLOR) return;
    PaintColorSwatch(GetDlgItem(IDC_POLYGON_COLOR), m_color, "色");
    DrawButtonFocus(item);
}

void CDlgEffectPolygon::OnButtonColor()
{
    // The swatch is repainted at once when the chooser reports a choice; otherwise the button is
    // left as it is.
    if (ChoosePageColor(this, m_color))
        PaintColorSwatch(GetDlgItem(IDC_POLYGON_COLOR), m_color, "色");
}
