/*
 * Lays out the tile page and turns the state of its controls into the tile settings of an effect
 * record. A static object registers the layout table, and OnInitDialog gives the created controls
 * their ranges and starting values. Apart from the joint colour the page keeps no copy of its
 * settings: GetEffect reads the controls afresh at every call. The joint colour lives in
 * m_jointColor, which the colour dialog changes and which the swatch button and GetEffect read.
 */
#include "CDlgCheck.h"

#include "CButton.h"
#include "CColorDialog.h"
#include "CScrollBar.h"
#include "CSpinButtonCtrl.h"
#include "DialogTemplate.h"
#include "FColorSwatch.h"
#include "FZEffectTile.h"
#include "FZTileShape.h"
#include "OwnerDrawFocus.h"
#include "PageBar.h"
#include "TintDeckIds.h"

#include <algorithm>

BEGIN_MESSAGE_MAP(CDlgCheck, CRemotePage)
ON_WM_HSCROLL()
ON_WM_DRAWITEM()
ON_BN_CLICKED(IDC_TILE_JOINT_COLOR, &CDlgCheck::OnButtonJointColor)
END_MESSAGE_MAP()

namespace {

constexpr DWORD kRadio = BS_AUTORADIOBUTTON | WS_TABSTOP;
constexpr DWORD kBar = SBS_HORZ | WS_TABSTOP;
// UDS_AUTOBUDDY attaches the arrows to the control created just before them, so in kItems an
// UpDown row has to follow its Edit row directly. UDS_SETBUDDYINT makes the arrows write their
// position into that field.
constexpr DWORD kSpin = UDS_AUTOBUDDY | UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS;
constexpr DWORD kEdit = ES_AUTOHSCROLL | WS_TABSTOP;

// The shape buttons and the colouring buttons are two radio groups: each group starts at its
// first button and ends at the next control that starts a group.
constexpr DialogItem kItems[] = {
    {DialogItemKind::Static, -1, "ﾌﾞﾛｯｸ ｻｲｽﾞ", 2, 2, 42, 10, SS_LEFT},
    {DialogItemKind::Edit, IDC_TILE_BLOCK, "", 44, 0, 28, 12, kEdit | ES_CENTER | WS_GROUP},
    {DialogItemKind::UpDown, IDC_TILE_BLOCK_SPIN, "Spin1", 72, 0, 10, 12, kSpin},
    {DialogItemKind::Static, -1, "継ぎ目の幅", 84, 2, 34, 10, SS_LEFT},
    {DialogItemKind::Edit, IDC_TILE_JOINT, "", 118, 0, 28, 12, kEdit | ES_CENTER},
    {DialogItemKind::UpDown, IDC_TILE_JOINT_SPIN, "", 146, 0, 9, 12, kSpin},
    {DialogItemKind::Static, -1, "回転角", 2, 15, 42, 10, SS_LEFT},
    {DialogItemKind::Edit, IDC_TILE_ANGLE, "", 44, 13, 28, 12, kEdit | ES_CENTER},
    {DialogItemKind::UpDown, IDC_TILE_ANGLE_SPIN, "", 72, 13, 10, 12, kSpin},
    {DialogItemKind::Static, IDC_TILE_JOINT_COLOR_LABEL, "継ぎ目の色", 84, 15, 34, 10, SS_LEFT},
    {DialogItemKind::Button, IDC_TILE_JOINT_COLOR, "色", 118, 13, 37, 12,
     BS_OWNERDRAW | WS_TABSTOP},
    {DialogItemKind::Button, -1, "ﾀｲﾙの形状", 0, 25, 155, 41, BS_GROUPBOX},
    {DialogItemKind::Button, IDC_TILE_SQUARE, "正方形", 3, 36, 44, 9, kRadio | WS_GROUP},
    {DialogItemKind::Button, IDC_TILE_BRICK, "ﾚﾝｶﾞ", 50, 36, 38, 9, kRadio},
    {DialogItemKind::Button, IDC_TILE_CIRCLE, "円", 92, 36, 40, 9, kRadio},
    {DialogItemKind::Button, IDC_TILE_TRIANGLE, "3角形", 3, 45, 44, 9, kRadio},
    {DialogItemKind::Button, IDC_TILE_HEXAGON, "6角形", 50, 45, 40, 9, kRadio},
    {DialogItemKind::Static, -1, "縦/横", 4, 55, 24, 10, SS_LEFT | WS_GROUP},
    {DialogItemKind::ScrollBar, IDC_TILE_BRICK_RATIO, "", 28, 54, 48, 10, kBar},
    {DialogItemKind::Static, IDC_TILE_CHAMFER_LABEL, "角取り", 80, 55, 26, 10, SS_LEFT},
    {DialogItemKind::ScrollBar, IDC_TILE_CHAMFER, "", 106, 54, 46, 10, kBar},
    {DialogItemKind::Button, IDC_TILE_ROUND_CORNERS, "角を丸める", 92, 45, 60, 9,
     BS_AUTOCHECKBOX | WS_TABSTOP},
    {DialogItemKind::Button, -1, "ﾀｲﾙの色付け", 0, 66, 155, 50, BS_GROUPBOX},
    {DialogItemKind::Button, IDC_TILE_MODE_ALTERNATE, "2色を交互に配置", 3, 77, 74, 9,
     kRadio | WS_GROUP},
    {DialogItemKind::Button, IDC_TILE_MODE_PART, "ﾊﾟｰﾂの元の色", 80, 77, 74, 9, kRadio},
    {DialogItemKind::Button, IDC_TILE_MODE_RANDOM, "全色をﾗﾝﾀﾞﾑに配置", 3, 86, 100, 9, kRadio},
    {DialogItemKind::Button, IDC_TILE_MODE_BLEND, "2色の中間色", 3, 95, 74, 9, kRadio},
    {DialogItemKind::Button, IDC_TILE_MODE_CHANNELS, "2色の中間色", 80, 95, 74, 9, kRadio},
    {DialogItemKind::Static, -1, "(RGB独立)", 92, 104, 50, 10, SS_LEFT | WS_GROUP},
    {DialogItemKind::Button, IDC_TILE_TRANSPARENT_JOINT, "透明な継ぎ目", 92, 45, 60, 9,
     BS_AUTOCHECKBOX | WS_TABSTOP | WS_GROUP | WS_NOTVISIBLE},
};

constexpr DialogTemplate kTemplate[] = {
    {static_cast<int>(IDD_CHECK), nullptr, 155, 116, WS_CHILD, "ＭＳ Ｐゴシック", 9, kItems,
     static_cast<int>(sizeof(kItems) / sizeof(kItems[0]))},
};

const DialogTemplateRegistration g_template(kTemplate, 1);

int ScrollPos(const CWnd* page, int id)
{
    auto* bar = static_cast<CScrollBar*>(page->GetDlgItem(id));
    return bar ? bar->GetScrollPos() : 0;
}

// The range goes in first because the position is held to the range in force; the bar is painted
// once, with both values in place.
void SetScroll(CWnd* page, int id, int minPos, int maxPos, int pos)
{
    if (auto* bar = static_cast<CScrollBar*>(page->GetDlgItem(id))) {
        bar->SetScrollRange(minPos, maxPos, FALSE);
        bar->SetScrollPos(pos, TRUE);
    }
}

// The range precedes the position here too. Because of UDS_SETBUDDYINT, setting the position also
// puts the starting number into the edit field.
void SetSpin(CWnd* page, int id, int lower, int upper, int pos)
{
    if (auto* spin = static_cast<CSpinButtonCtrl*>(page->GetDlgItem(id))) {
        spin->SetRange32(lower, upper);
        spin->SetPos32(pos);
    }
}

bool Checked(const CWnd* page, int id) { return page->IsDlgButtonChecked(id) == BST_CHECKED; }

// A field's number held to the range of its arrows, as the user sees it once the field is left.
float SignedField(const CWnd* page, int id) { return static_cast<float>(GetSpinFieldInt(page, id)); }

}  // namespace

CDlgCheck::CDlgCheck(CWnd* parent) : CRemotePage(IDD_CHECK, parent) {}

CDlgCheck::~CDlgCheck() = default;

void CDlgCheck::DoDataExchange(CDataExchange* dx) { CDialog::DoDataExchange(dx); }

BOOL CDlgCheck::OnInitDialog()
{
    CRemotePage::OnInitDialog();
    CheckDlgButton(IDC_TILE_SQUARE, BST_CHECKED);
    SetSpin(this, IDC_TILE_BLOCK_SPIN, 1, 256, 10);
    // GetEffect divides this bar by 20, so its range stands for a height of 0.05 to 1 times the
    // width, and the starting 10 for one half.
    SetScroll(this, IDC_TILE_BRICK_RATIO, 1, 20, 10);
    SetScroll(this, IDC_TILE_CHAMFER, 0, 10, 0);
    SetSpin(this, IDC_TILE_ANGLE_SPIN, -90, 90, 0);
    SetSpin(this, IDC_TILE_JOINT_SPIN, 0, 64, 1);
    m_jointColor[0] = m_jointColor[1] = m_jointColor[2] = 255;
    CheckDlgButton(IDC_TILE_MODE_ALTERNATE, BST_CHECKED);
    UpdateJointColorState();
    return TRUE;
}

void CDlgCheck::GetEffect(FZEffectTile& record)
{
    // Without a window there are no controls to read, and the record keeps the values it came
    // with.
    if (!GetWidget()) return;
    const bool brick = Checked(this, IDC_TILE_BRICK);
    // Bricks have no shape number of their own: they go out as shape 0, like squares, and differ
    // by their own height and the row shift of 0.5.
    int shape = 0;
    if (Checked(this, IDC_TILE_HEXAGON))
        shape = 3;
    else if (Checked(this, IDC_TILE_TRIANGLE))
        shape = 2;
    else if (Checked(this, IDC_TILE_CIRCLE))
        shape = 1;

    const float joint = SignedField(this, IDC_TILE_JOINT);
    const int transparent = Checked(this, IDC_TILE_TRANSPARENT_JOINT) ? 1 : 0;

    // A block is as high as it is wide unless its shape asks for another height. Triangles and
    // hexagons need the joint for theirs, so the joint is read before this point.
    float width = SignedField(this, IDC_TILE_BLOCK);
    float height = width;
    if (shape == 2)
        height = FZTileShape::GetTriangleHeight(width, joint);
    else if (shape == 3)
        height = FZTileShape::GetHexagonHeight(width, joint);
    // With a width of 10 and the bar at 10, a brick is 10 / 20 * 10 = 5 high. The division is done
    // in float; in integers a position below 20 would give 0.
    if (brick) height = static_cast<float>(ScrollPos(this, IDC_TILE_BRICK_RATIO)) / 20.0f * width;

    const int rounded = Checked(this, IDC_TILE_ROUND_CORNERS) ? 1 : 0;
    const float chamfer = static_cast<float>(ScrollPos(this, IDC_TILE_CHAMFER)) / 10.0f;
    const float rowShift = brick ? 0.5f : 0.0f;
    const float angle = SignedField(this, IDC_TILE_ANGLE);

    // The first checked button of this order gives the mode.
    static constexpr struct {
        int id;
        int mode;
    } kModes[] = {{IDC_TILE_MODE_ALTERNATE, FZEffectTile::kAlternate},
                  {IDC_TILE_MODE_RANDOM, FZEffectTile::kRandomColor},
                  {IDC_TILE_MODE_CHANNELS, FZEffectTile::kRandomPerChannel},
                  {IDC_TILE_MODE_BLEND, FZEffectTile::kRandomBlend},
                  {IDC_TILE_MODE_PART, FZEffectTile::kPartColor}};
    int mode = FZEffectTile::kAlternate;
    for (const auto& each : kModes)
        if (Checked(this, each.id)) {
            mode = each.mode;
            break;
        }

    record.SetShape(shape);
    record.SetJointWidth(joint);
    record.SetBlockSize(width, height);
    record.SetCorner(rounded, chamfer);
    record.SetTransparentJoint(transparent);
    record.SetRowShift(rowShift);
    record.SetAngle(angle);
    record.SetColorMode(mode);
    record.SetJointColor(m_jointColor);
}

// A scroll bar control does not move its own thumb; its parent has to set the new position.
// Without this step the thumb would spring back and GetEffect would go on reading the old
// position.
void CDlgCheck::OnHScroll(UINT code, UINT pos, CScrollBar* bar)
{
    StepPageBar(bar, code, pos);
}

// The dialog opens on the present colour, and leaving it by anything but OK keeps that colour.
// After a choice the button is repainted at once.
void CDlgCheck::OnButtonJointColor()
{
    CColorDialog dialog(RGB(m_jointColor[0], m_jointColor[1], m_jointColor[2]), CC_FULLOPEN, this);
    if (dialog.DoModal() != IDOK) return;
    const COLORREF chosen = dialog.GetColor();
    m_jointColor[0] = GetRValue(chosen);
    m_jointColor[1] = GetGValue(chosen);
    m_jointColor[2] = GetBValue(chosen);
    DrawJointColor();
}

// The system paints nothing on an owner-drawn button. The focus mark comes after the colour, which
// would otherwise cover it.
void CDlgCheck::OnDrawItem(int id, LPDRAWITEMSTRUCT item)
{
    if (id != IDC_TILE_JOINT_COLOR) return;
    DrawJointColor();
    DrawButtonFocus(item);
}

void CDlgCheck::DrawJointColor()
{
    FColorSwatch::PaintBytes(GetDlgItem(IDC_TILE_JOINT_COLOR), m_jointColor);
}

// Runs for nearly every message, so a control is touched only if its state differs from the wanted
// one.
void CDlgCheck::UpdateJointColorState()
{
    const BOOL enable = Checked(this, IDC_TILE_TRANSPARENT_JOINT) ? FALSE : TRUE;
    for (int id : {IDC_TILE_JOINT_COLOR_LABEL, IDC_TILE_JOINT_COLOR})
        if (CWnd* control = GetDlgItem(id))
            if (control->IsWindowEnabled() != enable) control->EnableWindow(enable);
}

// Brings the colour controls in line with the transparent joint box before the message goes on.
// The box has not yet changed when its own click comes by, so the effect shows with a later
// message. A pressed space bar skips the update.
BOOL CDlgCheck::PreTranslateMessage(MSG* msg)
{
    if (msg && msg->message == WM_KEYDOWN && msg->wParam == VK_SPACE)
        return CRemotePage::PreTranslateMessage(msg);
    if (GetWidget()) UpdateJointColorState();
    return CRemotePage::PreTranslateMessage(msg);
}
