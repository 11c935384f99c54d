// Hooks through which headless tests see and answer the common dialogs and popup menus: while a
// hook is set, the dialog or menu is not shown; the hook gets a record of what would have been
// shown and gives the user's answer.
#pragma once

#include "WinDef.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

struct FileDialogRecord {
    HWND owner;
    bool open;                // an open dialog, else a save dialog
    std::string title;        // as shown ("開く" or "名前を付けて保存" when none was given)
    std::string filter;       // the "|"-separated filter text as given
    std::string defaultExt;   // without the dot; empty when none
    std::string initialDir;
    std::string fileName;     // the name the dialog starts with
    DWORD flags;
};

// The name typed or picked (relative names are taken in the initial directory), or nothing for
// Cancel. The dialog then applies its rules (default extension, must exist, overwrite prompt).
using FileDialogHook = std::function<std::optional<std::string>(const FileDialogRecord&)>;
void SetFileDialogHook(FileDialogHook hook);

struct ColorDialogRecord {
    HWND owner;
    COLORREF initial;
    DWORD flags;
    bool fullOpen;  // the custom-colour part is open from the start
};

// The colour chosen, or nothing for Cancel.
using ColorDialogHook = std::function<std::optional<COLORREF>(const ColorDialogRecord&)>;
void SetColorDialogHook(ColorDialogHook hook);

struct PopupMenuItemRecord {
    int depth;  // 0 for the tracked menu's own items, 1 inside its submenus, ...
    UINT id;    // 0 for separators and submenus
    std::string text;
    bool separator;
    bool popup;
    bool checked;
    bool grayed;
};

struct PopupMenuRecord {
    HWND owner;
    int x, y;  // screen point
    UINT flags;
    std::vector<PopupMenuItemRecord> items;  // in menu order, submenus right after their item
};

// The command id picked, or 0 when the menu is dismissed. An id that is not an enabled command
// item of the menu counts as dismissed, as a person cannot pick it.
using PopupMenuHook = std::function<UINT(const PopupMenuRecord&)>;
void SetPopupMenuHook(PopupMenuHook hook);
