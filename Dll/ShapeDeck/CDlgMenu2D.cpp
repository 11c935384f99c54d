/*
 * Describes a menu of six radio buttons and the effect page each one opens, and leaves the
 * behaviour to CMenuPage. The dialog template is registered during static initialisation, and the
 * constructor passes the button table to the base class.
 */
#include "CDlgMenu2D.h"

#include "DialogTemplate.h"
#include "ShapeDeckIds.h"

namespace {

constexpr DWORD kRadio = BS_AUTORADIOBUTTON | WS_TABSTOP;

// Only the first button has WS_GROUP, so all six form one set in which checking one clears the
// rest.
constexpr DialogItem kItems[] = {
    {DialogItemKind::Button, IDC_MENU2D_OUTLINE_RESHAPE, "輪郭加工", 2, 2, 52, 11,
     kRadio | WS_GROUP},
    {DialogItemKind::Button, IDC_MENU2D_OUTLINE_EXTRACT, "縁取り", 56, 2, 52, 11, kRadio},
    {DialogItemKind::Button, IDC_MENU2D_OUTLINE, "輪郭ﾎﾞｶｼ", 2, 14, 52, 11, kRadio},
    {DialogItemKind::Button, IDC_MENU2D_AFFIN, "拡大/回転", 56, 14, 52, 11, kRadio},
    {DialogItemKind::Button, IDC_MENU2D_PERSPECTIVE, "ﾊﾟｰｽ", 2, 26, 52, 11, kRadio},
    {DialogItemKind::Button, IDC_MENU2D_MOTION_BLUR, "ﾓｰｼｮﾝﾌﾞﾛｰ", 56, 26, 52, 11, kRadio},
};

constexpr DialogTemplate kTemplate[] = {
    {static_cast<int>(IDD_MENU_2D), nullptr, 109, 39, WS_CHILD, "ＭＳ Ｐゴシック", 9, kItems,
     static_cast<int>(sizeof(kItems) / sizeof(kItems[0]))},
};

const DialogTemplateRegistration g_template(kTemplate, 1);

// Pairs by id, not by position. A new button needs a line both here and in kItems; the count
// follows from the array size.
constexpr MenuEntry kEntries[] = {
    {IDC_MENU2D_OUTLINE_RESHAPE, IDD_EFFECT_OUTLINE_RESHAPE},
    {IDC_MENU2D_OUTLINE_EXTRACT, IDD_EFFECT_OUTLINE_EXTRACT},
    {IDC_MENU2D_OUTLINE, IDD_EFFECT_OUTLINE},
    {IDC_MENU2D_AFFIN, IDD_EFFECT_AFFIN},
    {IDC_MENU2D_PERSPECTIVE, IDD_EFFECT_PERSPECTIVE},
    {IDC_MENU2D_MOTION_BLUR, IDD_EFFECT_MOTION_BLUR},
};

}  // namespace

CDlgMenu2D::CDlgMenu2D()
    : CMenuPage(IDD_MENU_2D, kEntries, static_cast<int>(sizeof(kEntries) / sizeof(kEntries[0])),
                IDC_MENU2D_OUTLINE_RESHAPE)
{
}

CDlgMenu2D::~CDlgMenu2D() = default;
