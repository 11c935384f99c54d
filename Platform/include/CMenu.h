// CMenu: menus built from C++ tables or item by item: command items with texts (an accelerator
// hint after a tab), separators and submenus, each item checked or not and enabled or greyed.
// A menu bar is a menu whose items are submenus; a popup menu is tracked at a screen point and,
// with TPM_RETURNCMD, returns the command picked (0 when dismissed). Handles are opaque; a menu
// handle stays valid until the menu, or the menu holding it, is destroyed.
#pragma once

#include "CString.h"
#include "WinDef.h"

#include <cstddef>
#include <cstdint>

class CWnd;

struct HMENU__;
typedef HMENU__* HMENU;

constexpr UINT MF_STRING = 0x0000;
constexpr UINT MF_ENABLED = 0x0000;
constexpr UINT MF_UNCHECKED = 0x0000;
constexpr UINT MF_BYCOMMAND = 0x0000;
constexpr UINT MF_GRAYED = 0x0001;
constexpr UINT MF_DISABLED = 0x0002;
constexpr UINT MF_CHECKED = 0x0008;
constexpr UINT MF_POPUP = 0x0010;
constexpr UINT MF_END = 0x0080;
constexpr UINT MF_BYPOSITION = 0x0400;
constexpr UINT MF_SEPARATOR = 0x0800;

constexpr UINT TPM_LEFTBUTTON = 0x0000;
constexpr UINT TPM_LEFTALIGN = 0x0000;
constexpr UINT TPM_TOPALIGN = 0x0000;
constexpr UINT TPM_RIGHTBUTTON = 0x0002;
constexpr UINT TPM_CENTERALIGN = 0x0004;
constexpr UINT TPM_RIGHTALIGN = 0x0008;
constexpr UINT TPM_NONOTIFY = 0x0080;
constexpr UINT TPM_RETURNCMD = 0x0100;

// One line of a menu table. A line with MF_POPUP opens a submenu whose items follow; a line with
// MF_END is the last of its (sub)menu. MF_SEPARATOR lines have no text.
struct MENUITEMTEMPLATE {
    UINT flags;
    UINT id;
    const char* text;
};

// Registers the table of menu resource id, so that CMenu::LoadMenu (id) finds it. The table must
// outlive every load.
void RegisterMenuTemplate(UINT id, const MENUITEMTEMPLATE* items, size_t count);

HMENU CreateMenu();
HMENU CreatePopupMenu();
// Destroys the menu and every submenu it holds.
BOOL DestroyMenu(HMENU menu);
BOOL IsMenu(HMENU menu);
// idOrPopup is the command id, or with MF_POPUP the submenu's handle (the menu takes it over).
BOOL AppendMenuA(HMENU menu, UINT flags, uintptr_t idOrPopup, LPCSTR text);
// The previous MF_CHECKED or MF_UNCHECKED, or 0xFFFFFFFF when there is no such item. By command
// the submenus are searched too.
DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags);
// The previous MF_ENABLED, MF_GRAYED or MF_DISABLED, or 0xFFFFFFFF when there is no such item.
UINT EnableMenuItem(HMENU menu, UINT item, UINT flags);
// MF_CHECKED, MF_GRAYED, MF_DISABLED, MF_SEPARATOR and MF_POPUP bits, or 0xFFFFFFFF.
UINT GetMenuState(HMENU menu, UINT item, UINT flags);
int GetMenuItemCount(HMENU menu);
// The command id at a position; 0xFFFFFFFF for a submenu or no item, 0 for a separator.
UINT GetMenuItemID(HMENU menu, int position);
HMENU GetSubMenu(HMENU menu, int position);
// Tracks the popup menu at a screen point. With TPM_RETURNCMD returns the command picked, 0 when
// dismissed; otherwise the command goes to the owner window as WM_COMMAND and the result is
// nonzero when one was picked.
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner,
                    const RECT* rect);

class CMenu {
public:
    CMenu() = default;
    virtual ~CMenu();
    CMenu(const CMenu&) = delete;
    CMenu& operator=(const CMenu&) = delete;

    BOOL CreateMenu();
    BOOL CreatePopupMenu();
    // Builds the menu of a registered table.
    BOOL LoadMenu(UINT id);
    // Builds the menu from a table given in place.
    BOOL LoadMenuIndirect(const MENUITEMTEMPLATE* items, size_t count);
    BOOL DestroyMenu();
    BOOL Attach(HMENU menu);
    HMENU Detach();
    HMENU GetSafeHmenu() const { return m_hMenu; }
    operator HMENU() const { return m_hMenu; }
    // A wrapper that lives as long as the handle; the menu stays owned by whoever owns it.
    static CMenu* FromHandle(HMENU menu);

    BOOL AppendMenu(UINT flags, uintptr_t idOrPopup = 0, LPCSTR text = nullptr);
    UINT CheckMenuItem(UINT item, UINT flags) { return UINT(::CheckMenuItem(m_hMenu, item, flags)); }
    UINT EnableMenuItem(UINT item, UINT flags) { return ::EnableMenuItem(m_hMenu, item, flags); }
    UINT GetMenuState(UINT item, UINT flags) const { return ::GetMenuState(m_hMenu, item, flags); }
    int GetMenuItemCount() const { return ::GetMenuItemCount(m_hMenu); }
    UINT GetMenuItemID(int position) const { return ::GetMenuItemID(m_hMenu, position); }
    int GetMenuString(UINT item, CString& text, UINT flags) const;
    CMenu* GetSubMenu(int position) const;
    BOOL TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, const RECT* rect = nullptr);

    HMENU m_hMenu = nullptr;
};
