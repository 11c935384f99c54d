// What the platform's sources know of a menu beyond its handle: its items, and the toolkit menu
// built from them when it is shown.
#pragma once

#include "CMenu.h"

#include <functional>
#include <string>
#include <vector>

class QMenu;
class QWidget;

struct MenuData;

struct MenuItemData {
    UINT flags = 0;  // MF_GRAYED, MF_DISABLED, MF_CHECKED, MF_POPUP, MF_SEPARATOR
    UINT id = 0;
    std::string text;
    MenuData* popup = nullptr;  // owned
};

struct MenuData {
    std::vector<MenuItemData> items;
    bool bar = false;
};

// The live menu of a handle, or null.
MenuData* MenuOf(HMENU menu);
HMENU HandleOfMenu(MenuData* menu);

// Fills a toolkit menu with the items of data (cleared first). Each command item's action carries
// its id as data; submenus are filled the same way and run aboutToShow before they open.
void FillToolkitMenu(QMenu* menu, MenuData* data, const std::function<void(QMenu*, MenuData*)>& aboutToShow);
