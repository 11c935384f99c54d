/*
 * Sets up a motion blur that is either straight, with a length and one of eight directions, or
 * rotating, with an angle and a sense of turn. Both sets of controls exist all the time in the
 * same area of the page, and UpdateControlStates shows the set of the checked type. OnInitDialog
 * has to check a type before it calls that method. GetEffect follows the same radio buttons, so
 * hidden controls keep their values but do not reach the record.
 */
#include "CDlgEffectMotionBlur.h"

#include "CButton.h"
#include "DlgEffectCut.h"
#include "FZEffectMotionBlur.h"
#include "PageTemplate.h"
#include "ShapeDeckIds.h"

#include <algorithm>

BEGIN_MESSAGE_MAP(CDlgEffectMotionBlur, CEffectPage)
ON_BN_CLICKED(IDC_MOTION_STRAIGHT, &CDlgEffectMotionBlur::OnType)
ON_BN_CLICKED(IDC_MOTION_ROTATE, &CDlgEffectMotionBlur::OnType)
END_MESSAGE_MAP()

namespace {

using namespace page_template;

constexpr int kMostSmoothingPasses = 10;

// A radio button that looks like a push button and shows an icon; OnInitDialog supplies the icons.
constexpr DWORD kArrow = kPushRadio | BS_ICON;

// Places a direction button in a grid of 22 by 18 units: column 2, row 1 lies at 112 + 44 = 156,
// 12 + 18 = 30. The middle cell stays empty, so the ids used skip 7031.
#define KORVEL_DIRECTION(id, column, row, style)                                      \
    {                                                                                 \
        DialogItemKind::Button, id, "", 112 + 22 * (column), 12 + 18 * (row), 20, 17, \
            kArrow | (style)                                                          \
    }

// The length and angle rows overlap on purpose, as do the turn buttons and the direction grid.
// WS_GROUP on the first button of the type, turn and direction sets keeps their selections
// independent.
constexpr DialogItem kItems[] = {
    {DialogItemKind::Button, -1, "ﾀｲﾌﾟ", 4, 0, 98, 24, kGroup},
    {DialogItemKind::Button, IDC_MOTION_STRAIGHT, "直進", 10, 11, 40, 10, kRadio | WS_GROUP},
    {DialogItemKind::Button, IDC_MOTION_ROTATE, "回転", 54, 11, 40, 10, kRadio},
    {DialogItemKind::Static, IDC_MOTION_LENGTH_LABEL, "長さ", 4, 30, 30, 8, kLabel},
    {DialogItemKind::ScrollBar, IDC_MOTION_LENGTH, "", 36, 28, 66, 10, kBar | WS_GROUP},
    {DialogItemKind::Static, IDC_MOTION_ANGLE_LABEL, "回転角", 4, 30, 30, 8, kLabel},
    {DialogItemKind::Edit, IDC_MOTION_ANGLE, "", 36, 28, 30, 12, kSpinEdit},
    {DialogItemKind::UpDown, IDC_MOTION_ANGLE_SPIN, "", 66, 28, 10, 12, kSpin},
    {DialogItemKind::Static, IDC_MOTION_ANGLE_UNIT, "度", 78, 30, 12, 8, kLabel},
    {DialogItemKind::Button, IDC_MOTION_COUNTER_CLOCKWISE, "反時計回り", 112, 12, 60, 17,
     kArrow | WS_GROUP},
    {DialogItemKind::Button, IDC_MOTION_CLOCKWISE, "時計回り", 112, 32, 60, 17, kArrow},
    {DialogItemKind::Button, IDC_MOTION_DIRECTION_GROUP, "方向", 106, 0, 76, 68, kGroup},
    KORVEL_DIRECTION(7027, 0, 0, WS_GROUP),
    KORVEL_DIRECTION(7028, 1, 0, 0),
    KORVEL_DIRECTION(7029, 2, 0, 0),
    KORVEL_DIRECTION(7030, 0, 1, 0),
    KORVEL_DIRECTION(7032, 2, 1, 0),
    KORVEL_DIRECTION(7033, 0, 2, 0),
    KORVEL_DIRECTION(7034, 1, 2, 0),
    KORVEL_DIRECTION(IDC_MOTION_DIRECTION_LAST, 2, 2, 0),
    {DialogItemKind::Static, -1, "ｽﾃｯﾌﾟ幅", 4, 48, 40, 8, kLabel},
    {DialogItemKind::Edit, IDC_MOTION_STEP, "", 52, 46, 30, 12, kSpinEdit | WS_GROUP},
    {DialogItemKind::UpDown, IDC_MOTION_STEP_SPIN, "", 82, 46, 10, 12, kSpin},
    {DialogItemKind::Static, -1, "ｽﾑｰｼﾞﾝｸﾞ", 4, 64, 40, 8, kLabel},
    {DialogItemKind::Edit, IDC_MOTION_SMOOTHING, "", 52, 62, 30, 12, kSpinEdit},
    {DialogItemKind::UpDown, IDC_MOTION_SMOOTHING_SPIN, "", 82, 62, 10, 12, kSpin},
    {DialogItemKind::Static, -1, "回数", 94, 64, 12, 8, kLabel},
    {DialogItemKind::Button, IDC_MOTION_CONSTANT_HEIGHT, "高さ一定", 4, 80, 60, 10, kCheck},
};
#undef KORVEL_DIRECTION
KORVEL_PAGE_TEMPLATE(IDD_EFFECT_MOTION_BLUR, 190, 94, kItems);

CDlgEffectMotionBlur g_page;
const EffectPageRegistration g_slot(IDD_EFFECT_MOTION_BLUR, &g_page);

}  // namespace

CDlgEffectMotionBlur::CDlgEffectMotionBlur() : CEffectPage(IDD_EFFECT_MOTION_BLUR) {}

CDlgEffectMotionBlur::~CDlgEffectMotionBlur() = default;

BOOL CDlgEffectMotionBlur::OnInitDialog()
{
    CEffectPage::OnInitDialog();
    CheckDlgButton(IDC_MOTION_STRAIGHT, BST_CHECKED);
    InitSlider(IDC_MOTION_LENGTH, 0, 10, 5);
    CheckDlgButton(IDC_MOTION_DIRECTION_LAST, BST_CHECKED);
    InitSpin(IDC_MOTION_ANGLE_SPIN, 0, 180, 30);
    // The arrows move the angle by 5 degrees at a time.
    SetSpinStep(IDC_MOTION_ANGLE_SPIN, 5);
    CheckDlgButton(IDC_MOTION_COUNTER_CLOCKWISE, BST_CHECKED);
    InitSpin(IDC_MOTION_STEP_SPIN, 1, 10, 5);
    InitSpin(IDC_MOTION_SMOOTHING_SPIN, 0, kMostSmoothingPasses, 1);
    // Icon resources run parallel to the button ids, so the id's offset picks the icon. For an id
    // without a button the cast yields null and the step is skipped, as it is when an icon cannot
    // be loaded.
    for (int id = IDC_MOTION_DIRECTION_FIRST; id <= IDC_MOTION_DIRECTION_LAST; ++id)
        if (auto* button = dynamic_cast<CButton*>(GetDlgItem(id)))
            if (HICON icon = LoadIconResource(IDI_ARROW_FIRST + (id - IDC_MOTION_DIRECTION_FIRST)))
                button->SetIcon(icon);
    if (auto* button = dynamic_cast<CButton*>(GetDlgItem(IDC_MOTION_COUNTER_CLOCKWISE)))
        if (HICON icon = LoadIconResource(IDI_TURN_COUNTER_CLOCKWISE)) button->SetIcon(icon);
    if (auto* button = dynamic_cast<CButton*>(GetDlgItem(IDC_MOTION_CLOCKWISE)))
        if (HICON icon = LoadIconResource(IDI_TURN_CLOCKWISE)) button->SetIcon(icon);
    // Comes last, once "直進" is checked; until then the overlapping controls of both types are
    // visible.
    UpdateControlStates();
    return TRUE;
}

void CDlgEffectMotionBlur::UpdateControlStates()
{
    const bool straight = On(IDC_MOTION_STRAIGHT) != 0;
    ShowControl(IDC_MOTION_LENGTH_LABEL, straight);
    ShowControl(IDC_MOTION_LENGTH, straight);
    ShowControl(IDC_MOTION_DIRECTION_GROUP, straight);
    // Passes over IDC_CUT_LEVEL, which no row of this page's template uses.
    for (int id = IDC_MOTION_DIRECTION_FIRST; id <= IDC_MOTION_DIRECTION_LAST; ++id)
        if (id != IDC_CUT_LEVEL) ShowControl(id, straight);
    for (int id : {IDC_MOTION_ANGLE_LABEL, IDC_MOTION_ANGLE, IDC_MOTION_ANGLE_SPIN,
                   IDC_MOTION_ANGLE_UNIT, IDC_MOTION_COUNTER_CLOCKWISE, IDC_MOTION_CLOCKWISE})
        ShowControl(id, !straight);
}

void CDlgEffectMotionBlur::OnType() { UpdateControlStates(); }

void CDlgEffectMotionBlur::GetEffect(FZEffectMotionBlur& record)
{
    // A constant height ends the blur at factor 1, otherwise at 0; both types use it.
    const float endHeight = On(IDC_MOTION_CONSTANT_HEIGHT) ? 1.0f : 0.0f;
    // If neither type is checked, the record keeps its movement, but step and smoothing are still
    // set below.
    if (On(IDC_MOTION_STRAIGHT)) {
        // Stays 0 when no arrow is pressed. A negative GridDirection means that the id stands for
        // no direction, so it is not taken.
        float direction = 0.0f;
        for (int id = IDC_MOTION_DIRECTION_FIRST; id <= IDC_MOTION_DIRECTION_LAST; ++id)
            if (On(id) && GridDirection(id) >= 0) direction = static_cast<float>(GridDirection(id));
        record.SetDirectional(Fraction(IDC_MOTION_LENGTH), direction, endHeight, 0.0f);
    } else if (On(IDC_MOTION_ROTATE)) {
        float angle = static_cast<float>(Val(IDC_MOTION_ANGLE));
        // Counter-clockwise is the positive sense: 30 degrees clockwise is passed as -30.
        if (On(IDC_MOTION_CLOCKWISE)) angle = -angle;
        record.SetRotational(angle, endHeight, 0.0f);
    }
    record.SetStep(static_cast<float>(Val(IDC_MOTION_STEP)));
    // Held to the arrows' 0 .. 10 as every field is: each smoothing pass costs a pass over the
    // whole part, and a count far beyond the arrows' reach would keep the program busy for hours.
    record.SetSmoothing(Val(IDC_MOTION_SMOOTHING));
}
