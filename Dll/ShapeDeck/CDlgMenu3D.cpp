/*
 * Describes a menu of ten radio buttons, two of them hidden, and the effect page that belongs to
 * each, while CMenuPage supplies the behaviour. The template is registered during static
 * initialisation, and the constructor hands the base class the table of pairs together with the 膨張
 * button's id.
 */
#include "CDlgMenu3D.h"

#include "DialogTemplate.h"
#include "ShapeDeckIds.h"

namespace {

constexpr DWORD kRadio = BS_AUTORADIOBUTTON | WS_TABSTOP;

// "芋虫" and "ﾎﾟｯﾌﾟｱｯﾌﾟ" exist hidden: no user action selects their pages.

constexpr DialogItem kItems[] = {
    {DialogItemKind::Button, IDC_MENU3D_BALOON, "膨張", 2, 2, 45, 10, kRadio | WS_GROUP},
    {DialogItemKind::Button, IDC_MENU3D_CONVEX, "ｽﾛｰﾌﾟ", 49, 2, 45, 10, kRadio},
    {DialogItemKind::Button, IDC_MENU3D_METABALL, "ﾒﾀﾎﾞｰﾙ", 96, 2, 45, 10, kRadio},
    {DialogItemKind::Button, IDC_MENU3D_FIT_CURVE, "曲げる", 2, 12, 45, 10, kRadio},
    {DialogItemKind::Button, IDC_MENU3D_TWIST, "ねじる", 49, 12, 45, 10, kRadio},
    {DialogItemKind::Button, IDC_MENU3D_OUTLINE3D, "立体縁取り", 96, 12, 45, 10, kRadio},
    {DialogItemKind::Button, IDC_MENU3D_PUT_ON, "載せる", 2, 22, 45, 10, kRadio},
    {DialogItemKind::Button, IDC_MENU3D_CUT, "平面でｶｯﾄ", 49, 22, 45, 10, kRadio},
    {DialogItemKind::Button, IDC_MENU3D_BEADS, "芋虫", 96, 22, 45, 10, kRadio | WS_NOTVISIBLE},
    {DialogItemKind::Button, IDC_MENU3D_PROJECTION, "ﾎﾟｯﾌﾟｱｯﾌﾟ", 96, 22, 45, 10,
     kRadio | WS_NOTVISIBLE},
};

// The buttons sit in three rows of three, 10 units high from y = 2, so they end at 32 within the
// height of 33. The two hidden ones share the last cell, and showing both would make them overlap.
constexpr DialogTemplate kTemplate[] = {
    {static_cast<int>(IDD_MENU_3D), nullptr, 141, 33, WS_CHILD, "ＭＳ Ｐゴシック", 9, kItems,
     static_cast<int>(sizeof(kItems) / sizeof(kItems[0]))},
};

const DialogTemplateRegistration g_template(kTemplate, 1);

// The hidden buttons keep their entries, so their ids still lead to a page. Being constexpr, the
// table is ready before any constructor runs, even for a menu object defined in another source
// file.
constexpr MenuEntry kEntries[] = {
    {IDC_MENU3D_BALOON, IDD_EFFECT_BALOON},     {IDC_MENU3D_CONVEX, IDD_EFFECT_CONVEX},
    {IDC_MENU3D_METABALL, IDD_EFFECT_METABALL}, {IDC_MENU3D_FIT_CURVE, IDD_EFFECT_FIT_CURVE},
    {IDC_MENU3D_TWIST, IDD_EFFECT_TWIST},       {IDC_MENU3D_OUTLINE3D, IDD_EFFECT_OUTLINE3D},
    {IDC_MENU3D_PUT_ON, IDD_EFFECT_PUT_ON},     {IDC_MENU3D_CUT, IDD_EFFECT_CUT},
    {IDC_MENU3D_BEADS, IDD_EFFECT_BEADS},       {IDC_MENU3D_PROJECTION, IDD_EFFECT_PROJECTION},
};

}  // namespace

CDlgMenu3D::CDlgMenu3D()
    : CMenuPage(IDD_MENU_3D, kEntries, static_cast<int>(sizeof(kEntries) / sizeof(kEntries[0])),
                IDC_MENU3D_BALOON)
{
}

CDlgMenu3D::~CDlgMenu3D() = default;
