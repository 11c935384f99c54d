/*
 * Describes a dialog of five radio buttons and gives CMenuPage the table that turns the checked
 * one into an effect page id. Template and table are constant data; the class passes them on and
 * adds no behaviour of its own.
 */
#include "CDlgMenuSurface.h"

#include "DialogTemplate.h"
#include "ShapeDeckIds.h"

namespace {

constexpr DWORD kRadio = BS_AUTORADIOBUTTON | WS_TABSTOP;

constexpr DialogItem kItems[] = {
    {DialogItemKind::Button, IDC_MENUSURFACE_COLOR2Z, "ﾏｯﾋﾟﾝｸﾞ", 2, 1, 32, 10, kRadio | WS_GROUP},
    {DialogItemKind::Button, IDC_MENUSURFACE_ZARAZARA, "ざらざら", 36, 1, 32, 10, kRadio},
    {DialogItemKind::Button, IDC_MENUSURFACE_SUJI, "ﾍｱﾗｲﾝ", 70, 1, 32, 10, kRadio},
    {DialogItemKind::Button, IDC_MENUSURFACE_HOLE, "穴", 2, 11, 32, 10, kRadio},
    {DialogItemKind::Button, IDC_MENUSURFACE_DEKOBOKO, "凸凹", 36, 11, 32, 10, kRadio},
};

constexpr DialogTemplate kTemplate[] = {
    {static_cast<int>(IDD_MENU_SURFACE), nullptr, 102, 22, WS_CHILD, "ＭＳ Ｐゴシック", 9, kItems,
     static_cast<int>(sizeof(kItems) / sizeof(kItems[0]))},
};

const DialogTemplateRegistration g_template(kTemplate, 1);

// The button ids must match those in kItems, because CMenuPage looks a click up by id and ignores
// an id it does not find.
constexpr MenuEntry kEntries[] = {
    {IDC_MENUSURFACE_COLOR2Z, IDD_EFFECT_COLOR2Z},
    {IDC_MENUSURFACE_ZARAZARA, IDD_EFFECT_ZARAZARA},
    {IDC_MENUSURFACE_SUJI, IDD_EFFECT_SUJI},
    {IDC_MENUSURFACE_HOLE, IDD_EFFECT_HOLE},
    {IDC_MENUSURFACE_DEKOBOKO, IDD_EFFECT_DEKOBOKO},
};

}  // namespace

CDlgMenuSurface::CDlgMenuSurface()
    : CMenuPage(IDD_MENU_SURFACE, kEntries,
                static_cast<int>(sizeof(kEntries) / sizeof(kEntries[0])), IDC_MENUSURFACE_COLOR2Z)
{
}

CDlgMenuSurface::~CDlgMenuSurface() = default;
