/*
 * Builds the page for a solid outline and turns its controls into an FZEffectOutline3D. The line
 * type steers everything: it decides which controls are enabled, which gap the field shows and
 * which of the record's setters GetEffect calls. OnSelectType swaps the gap through file-level
 * variables, which OnInitDialog resets, so they last only as long as one showing of the page.
 */
#include "CDlgEffectOutline3D.h"

#include <algorithm>
#include <cstring>

#include "CComboBox.h"
#include "FZEffectOutline3D.h"
#include "PageTemplate.h"
#include "ShapeDeckIds.h"

BEGIN_MESSAGE_MAP(CDlgEffectOutline3D, CEffectPage)
ON_CBN_SELCHANGE(IDC_OUTLINE3D_TYPE, &CDlgEffectOutline3D::OnSelectType)
END_MESSAGE_MAP()

namespace {

using namespace page_template;

// Labels that are greyed together with their field have an id of their own; those with -1 are
// never addressed.
constexpr DialogItem kItems[] = {
    {DialogItemKind::Static, -1, "ﾀｲﾌﾟ", 4, 4, 34, 8, kLabel},
    {DialogItemKind::ComboBox, IDC_OUTLINE3D_TYPE, "", 40, 2, 60, 80, kList | WS_GROUP},
    {DialogItemKind::Static, -1, "幅", 110, 4, 26, 8, kLabel},
    {DialogItemKind::Edit, IDC_OUTLINE3D_WIDTH, "", 140, 2, 30, 11, kSpinEdit},
    {DialogItemKind::UpDown, IDC_OUTLINE3D_WIDTH_SPIN, "", 170, 2, 10, 11, kSpin},
    {DialogItemKind::Static, -1, "輪郭からの距離", 4, 18, 64, 8, kLabel},
    {DialogItemKind::Edit, IDC_OUTLINE3D_OFFSET, "", 70, 16, 28, 11, kSpinEdit},
    {DialogItemKind::UpDown, IDC_OUTLINE3D_OFFSET_SPIN, "", 98, 16, 10, 11, kSpin},
    {DialogItemKind::Button, IDC_OUTLINE3D_INSIDE, "内側", 114, 17, 36, 10, kRadio | WS_GROUP},
    {DialogItemKind::Button, IDC_OUTLINE3D_OUTSIDE, "外側", 154, 17, 36, 10, kRadio},
    {DialogItemKind::Static, -1, "厚さ", 4, 32, 34, 8, kLabel},
    {DialogItemKind::ScrollBar, IDC_OUTLINE3D_THICKNESS, "", 40, 30, 150, 10, kBar | WS_GROUP},
    {DialogItemKind::Static, IDC_OUTLINE3D_GAP_LABEL, "間隔", 4, 46, 34, 8, kLabel},
    {DialogItemKind::Edit, IDC_OUTLINE3D_GAP, "", 40, 44, 30, 11, kSpinEdit},
    {DialogItemKind::UpDown, IDC_OUTLINE3D_GAP_SPIN, "", 70, 44, 10, 11, kSpin},
    {DialogItemKind::Static, IDC_OUTLINE3D_RATIO_LABEL, "実線部の割合", 84, 46, 54, 8, kLabel},
    {DialogItemKind::ScrollBar, IDC_OUTLINE3D_RATIO, "", 140, 44, 60, 10, kBar},
    {DialogItemKind::Static, IDC_OUTLINE3D_DOT_SHAPE_LABEL, "点形状", 4, 60, 34, 8, kLabel},
    {DialogItemKind::ComboBox, IDC_OUTLINE3D_DOT_SHAPE, "", 40, 58, 56, 80, kList},
    {DialogItemKind::Static, IDC_OUTLINE3D_DOT_SIZE_LABEL, "点ｻｲｽﾞ", 104, 60, 34, 8, kLabel},
    {DialogItemKind::ComboBox, IDC_OUTLINE3D_DOT_SIZE, "", 140, 58, 56, 80, kList},
    {DialogItemKind::Button, IDC_OUTLINE3D_STRAIGHT, "直線", 4, 76, 44, 10, kCheck},
    {DialogItemKind::Button, IDC_OUTLINE3D_OUTER_ONLY, "外側の輪郭のみ", 60, 76, 90, 10, kCheck},
};
KORVEL_PAGE_TEMPLATE(IDD_EFFECT_OUTLINE3D, 204, 90, kItems);

CDlgEffectOutline3D g_page;
const EffectPageRegistration g_slot(IDD_EFFECT_OUTLINE3D, &g_page);

// The position plus 1 is the type number given to the record, and OnSelectType compares the same
// texts. Reordering or rewording an entry therefore means changing those places too.
const char* const kTypes[] = {"実線", "点線", "破線", "一点鎖線"};
const char* const kDotShapes[] = {"球", "円錐", "円錐台", "輪", "四角錐", "星", "楕円球"};
// Runs parallel to kDotSizeValues: the selected index picks the factor there.
const char* const kDotSizes[] = {"等倍", "1.2倍", "1.5倍", "2.0倍"};
constexpr float kDotSizeValues[] = {1.0f, 1.2f, 1.5f, 2.0f};

// The remembered gaps and the type they were left with.
int g_dotGap = 10;
// Shared by 破線 and 一点鎖線, so switching between these two keeps the gap.
int g_dashGap = 30;
// Holds the list text of the type chosen last, which during OnSelectType is still the type being
// left.
char g_lastType[32] = "実線";

// Empties the box first, so a second call does not double the entries, and selects the first one.
// The count must not exceed the length of the array.
void Fill(CComboBox* box, const char* const* texts, int count)
{
    if (!box) return;
    box->ResetContent();
    for (int i = 0; i < count; ++i) box->AddString(texts[i]);
    box->SetCurSel(0);
}

}  // namespace

CDlgEffectOutline3D::CDlgEffectOutline3D() : CEffectPage(IDD_EFFECT_OUTLINE3D) {}

CDlgEffectOutline3D::~CDlgEffectOutline3D() = default;

BOOL CDlgEffectOutline3D::OnInitDialog()
{
    CEffectPage::OnInitDialog();
    Fill(dynamic_cast<CComboBox*>(GetDlgItem(IDC_OUTLINE3D_TYPE)), kTypes, 4);
    Fill(dynamic_cast<CComboBox*>(GetDlgItem(IDC_OUTLINE3D_DOT_SHAPE)), kDotShapes, 7);
    Fill(dynamic_cast<CComboBox*>(GetDlgItem(IDC_OUTLINE3D_DOT_SIZE)), kDotSizes, 4);
    InitSpin(IDC_OUTLINE3D_WIDTH_SPIN, 1, 50, 5);
    InitSpin(IDC_OUTLINE3D_OFFSET_SPIN, 0, 50, 0);
    InitSpin(IDC_OUTLINE3D_GAP_SPIN, 1, 100, 30);
    InitSlider(IDC_OUTLINE3D_THICKNESS, 0, 10, 10);
    InitSlider(IDC_OUTLINE3D_RATIO, 0, 10, 4);
    CheckDlgButton(IDC_OUTLINE3D_INSIDE, BST_CHECKED);
    // A fresh page shows 実線, so the memory starts over with it.
    g_dotGap = 10;
    g_dashGap = 30;
    std::strcpy(g_lastType, "実線");
    // Comes after the lists are filled, because it reads the selected type from the box.
    UpdateControlStates();
    return TRUE;
}

void CDlgEffectOutline3D::UpdateControlStates()
{
    auto* box = dynamic_cast<CComboBox*>(GetDlgItem(IDC_OUTLINE3D_TYPE));
    // The list counts from 0 and the types from 1: 1 solid, 2 dotted, 3 dashed, 4 dash-dot.
    // Without the box the page is treated as solid.
    const int type = box ? box->GetCurSel() + 1 : 1;
    // Type 4 has both dots and dashes, so it counts in both tests.
    const bool dotted = type == 2 || type == 4;
    const bool dashed = type == 3 || type == 4;
    EnableControl(IDC_OUTLINE3D_DOT_SHAPE_LABEL, dotted);
    EnableControl(IDC_OUTLINE3D_DOT_SHAPE, dotted);
    EnableControl(IDC_OUTLINE3D_DOT_SIZE_LABEL, type == 4);
    EnableControl(IDC_OUTLINE3D_DOT_SIZE, type == 4);
    for (int id : {IDC_OUTLINE3D_GAP_LABEL, IDC_OUTLINE3D_GAP, IDC_OUTLINE3D_GAP_SPIN})
        EnableControl(id, type != 1);
    for (int id : {IDC_OUTLINE3D_RATIO_LABEL, IDC_OUTLINE3D_RATIO, IDC_OUTLINE3D_STRAIGHT})
        EnableControl(id, dashed);
}

// Saves the gap under the type being left, then shows the one remembered for the new type. With a
// dotted gap of 12, a change to 破線 stores 12 and shows 30; changing back stores 30 and shows 12
// again. 実線 has no gap of its own, so leaving it stores nothing and entering it leaves the field
// as it is.
void CDlgEffectOutline3D::OnSelectType()
{
    auto* box = dynamic_cast<CComboBox*>(GetDlgItem(IDC_OUTLINE3D_TYPE));
    if (!box) return;
    CString text;
    box->GetLBText(box->GetCurSel(), text);
    // Must be read before the field is overwritten further down, and stored before g_lastType
    // takes the new text.
    const int gap = std::max(Val(IDC_OUTLINE3D_GAP), 1);
    if (std::strcmp(g_lastType, "点線") == 0) g_dotGap = gap;
    if (std::strcmp(g_lastType, "破線") == 0 || std::strcmp(g_lastType, "一点鎖線") == 0)
        g_dashGap = gap;
    std::strncpy(g_lastType, text.GetString(), sizeof(g_lastType) - 1);
    // strncpy writes no terminator when the text fills the space it is given.
    g_lastType[sizeof(g_lastType) - 1] = '\0';
    if (std::strcmp(g_lastType, "破線") == 0 || std::strcmp(g_lastType, "一点鎖線") == 0)
        SetDlgItemInt(IDC_OUTLINE3D_GAP, static_cast<UINT>(g_dashGap), TRUE);
    else if (std::strcmp(g_lastType, "点線") == 0)
        SetDlgItemInt(IDC_OUTLINE3D_GAP, static_cast<UINT>(g_dotGap), TRUE);
    UpdateControlStates();
}

// Passes the values common to all types first, then those of the chosen type, then the dot shape.
void CDlgEffectOutline3D::GetEffect(FZEffectOutline3D& record)
{
    auto* typeBox = dynamic_cast<CComboBox*>(GetDlgItem(IDC_OUTLINE3D_TYPE));
    // Without the box the type is 0 here, so none of the type's own setters below is called.
    const int type = typeBox ? typeBox->GetCurSel() + 1 : 0;
    const float width = std::max(static_cast<float>(Val(IDC_OUTLINE3D_WIDTH)), 1.0f);
    float offset = std::max(static_cast<float>(Val(IDC_OUTLINE3D_OFFSET)), 0.0f);
    // The side is carried by the sign: a distance of 3 is passed as -3 for inside and as 3 for
    // outside.
    if (On(IDC_OUTLINE3D_INSIDE)) offset = -offset;
    const float thickness = Fraction(IDC_OUTLINE3D_THICKNESS);
    // The last argument is the check box reversed: checked passes 0.
    record.Set(type, width, offset, thickness, 1, On(IDC_OUTLINE3D_OUTER_ONLY) ? 0 : 1);

    const float ratio = Fraction(IDC_OUTLINE3D_RATIO);
    auto* sizeBox = dynamic_cast<CComboBox*>(GetDlgItem(IDC_OUTLINE3D_DOT_SIZE));
    const int sizeIndex = sizeBox ? sizeBox->GetCurSel() : 0;
    // The check also catches the -1 that GetCurSel returns when nothing is selected; the factor is
    // then 1.
    const float dotSize = (sizeIndex >= 0 && sizeIndex < 4) ? kDotSizeValues[sizeIndex] : 1.0f;
    const float gap = std::max(static_cast<float>(Val(IDC_OUTLINE3D_GAP)), 1.0f);
    const int straight = On(IDC_OUTLINE3D_STRAIGHT);
    // At most one of these three calls runs; a solid line gets none of them.
    if (type == 2) record.SetDotGap(gap);
    if (type == 3) record.SetDashed(gap, ratio, straight);
    if (type == 4) record.SetDashDot(gap, ratio, dotSize, straight);

    auto* shapeBox = dynamic_cast<CComboBox*>(GetDlgItem(IDC_OUTLINE3D_DOT_SHAPE));
    CString shape;
    if (shapeBox && shapeBox->GetCurSel() >= 0) shapeBox->GetLBText(shapeBox->GetCurSel(), shape);
    // The shape is matched by its text, not by its position in the list. 球, 楕円球 and an empty
    // selection keep kind 2, and the ellipsoid differs from the ball only in its aspect of 0.4. 星,
    // for example, gives kind 22 with 5 sides and aspect 1.
    int kind = 2;
    if (shape == "星")
        kind = 22;
    else if (shape == "輪")
        kind = 5;
    else if (shape == "四角錐")
        kind = 13;
    else if (shape == "円錐台")
        kind = 4;
    else if (shape == "円錐")
        kind = 3;
    const int sides = shape == "四角錐" ? 4 : 5;
    const float aspect = shape == "楕円球" ? 0.4f : 1.0f;
    // Called for every line type, even when the shape list is greyed.
    record.SetDotShape(kind, sides, aspect, 0.0f);
}
