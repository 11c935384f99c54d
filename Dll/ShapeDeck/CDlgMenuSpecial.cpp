/*
 * Lays out six radio buttons in a dialog template and pairs each with the id of the effect page it
 * selects. The template is registered during static initialization, and the constructor hands the
 * pairs and the starting button to CMenuPage, which does the reporting at run time.
 */
#include "CDlgMenuSpecial.h"

#include "DialogTemplate.h"
#include "ShapeDeckIds.h"

namespace {

constexpr DWORD kRadio = BS_AUTORADIOBUTTON | WS_TABSTOP;

// WS_GROUP on the first button alone makes these one radio group, so checking a button clears the
// one checked before.
constexpr DialogItem kItems[] = {
    {DialogItemKind::Button, IDC_MENUSPECIAL_SAND_SLIDE, "砂山", 2, 2, 41, 10, kRadio | WS_GROUP},
    {DialogItemKind::Button, IDC_MENUSPECIAL_SPHERE_BLOCK, "ﾄﾞｯﾄﾊﾟﾀｰﾝ", 45, 2, 41, 10, kRadio},
    {DialogItemKind::Button, IDC_MENUSPECIAL_BAR, "棒", 88, 2, 41, 10, kRadio},
    {DialogItemKind::Button, IDC_MENUSPECIAL_CELL_PATTERN, "敷石模様", 2, 13, 41, 10, kRadio},
    {DialogItemKind::Button, IDC_MENUSPECIAL_NET, "金網", 45, 13, 41, 10, kRadio},
    {DialogItemKind::Button, IDC_MENUSPECIAL_POLYGON, "ﾎﾟﾘｺﾞﾝ化", 88, 13, 41, 10, kRadio},
};

constexpr DialogTemplate kTemplate[] = {
    {static_cast<int>(IDD_MENU_SPECIAL), nullptr, 129, 26, WS_CHILD, "ＭＳ Ｐゴシック", 9, kItems,
     static_cast<int>(sizeof(kItems) / sizeof(kItems[0]))},
};

const DialogTemplateRegistration g_template(kTemplate, 1);

// A button without an entry here could be checked but would report no page. CMenuPage keeps the
// bare pointer, so the table needs static storage.
constexpr MenuEntry kEntries[] = {
    {IDC_MENUSPECIAL_SAND_SLIDE, IDD_EFFECT_SAND_SLIDE},
    {IDC_MENUSPECIAL_SPHERE_BLOCK, IDD_EFFECT_SPHERE_BLOCK},
    {IDC_MENUSPECIAL_BAR, IDD_EFFECT_BAR},
    {IDC_MENUSPECIAL_CELL_PATTERN, IDD_EFFECT_CELL_PATTERN},
    {IDC_MENUSPECIAL_NET, IDD_EFFECT_NET},
    {IDC_MENUSPECIAL_POLYGON, IDD_EFFECT_POLYGON},
};

}  // namespace

CDlgMenuSpecial::CDlgMenuSpecial()
    : CMenuPage(IDD_MENU_SPECIAL, kEntries,
                static_cast<int>(sizeof(kEntries) / sizeof(kEntries[0])),
                IDC_MENUSPECIAL_SAND_SLIDE)
{
}

CDlgMenuSpecial::~CDlgMenuSpecial() = default;
