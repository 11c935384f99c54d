// Menus as plain item lists, turned into toolkit menus only when shown, so that update handlers can
// check and grey items before every showing and tests can read and answer menus headless.
#include "CMenu.h"

#include "CWnd.h"
#include "CommonDialogHooks.h"
#include "MenuInternal.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPointer>

#include <algorithm>
#include <map>
#include <memory>
#include <new>
#include <unordered_map>
#include <unordered_set>

namespace {

// The registry of menus that exist. A handle is just the MenuData pointer, so membership here is
// what tells a valid handle from a stale or foreign one.
std::unordered_set<MenuData*>& LiveMenus()
{
    static std::unordered_set<MenuData*> menus;
    return menus;
}

// Holds the pointer and length of each table, not a copy, so a registered table must stay in
// memory as long as it may be loaded.
std::map<UINT, std::pair<const MENUITEMTEMPLATE*, size_t>>& MenuTemplates()
{
    static std::map<UINT, std::pair<const MENUITEMTEMPLATE*, size_t>> templates;
    return templates;
}

PopupMenuHook& PopupHook()
{
    static PopupMenuHook hook;
    return hook;
}

// Every menu is born here and enters the live set at once; without that MenuOf would refuse its
// handle. Returns null when memory runs out, which becomes a null handle.
MenuData* NewMenu(bool bar)
{
    MenuData* m = new (std::nothrow) MenuData;
    if (!m) return nullptr;
    m->bar = bar;
    LiveMenus().insert(m);
    return m;
}

// Frees the submenus before the menu itself. The live test looks only at the pointer's value, so a
// submenu that was appended twice is freed at its first item and skipped at the second.
void FreeTree(MenuData* m)
{
    if (!m || !LiveMenus().count(m)) return;
    for (MenuItemData& item : m->items) FreeTree(item.popup);
    LiveMenus().erase(m);
    delete m;
}

// Frees a menu with its submenus; a menu that holds it as a submenu loses that item, so that no
// menu refers to a freed one.
void FreeMenu(MenuData* m)
{
    if (!m || !LiveMenus().count(m)) return;
    for (MenuData* other : LiveMenus())
        std::erase_if(other->items, [m](const MenuItemData& i) { return i.popup == m; });
    // Comes after the loop because FreeTree erases from the very set the loop walks.
    FreeTree(m);
}

// The item named by command (searched through submenus) or by position.
MenuItemData* FindItem(MenuData* m, UINT item, UINT flags)
{
    if (!m) return nullptr;
    // A position counts in this menu alone and may name a separator or a submenu. A command search
    // goes depth first, takes the first match and never returns a submenu item itself. The result
    // points into the items vector, so appending to that menu makes it invalid.
    if (flags & MF_BYPOSITION) return item < m->items.size() ? &m->items[item] : nullptr;
    for (MenuItemData& i : m->items) {
        if (i.popup) {
            if (MenuItemData* found = FindItem(i.popup, item, flags)) return found;
        } else if (!(i.flags & MF_SEPARATOR) && i.id == item) {
            return &i;
        }
    }
    return nullptr;
}

// Adds one item at the end, or fails and leaves the menu as it was. An appended popup belongs to
// this menu from then on: FreeTree releases it along with the parent.
bool Append(MenuData* m, UINT flags, uintptr_t idOrPopup, const char* text)
{
    if (!m) return false;
    MenuItemData item;
    // Only state and kind bits are stored; MF_END, for one, is dropped and never shows up in
    // GetMenuState.
    item.flags = flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_POPUP | MF_SEPARATOR);
    if (flags & MF_POPUP) {
        // For a popup the number is a handle, which must name a live menu.
        MenuData* popup = MenuOf(reinterpret_cast<HMENU>(idOrPopup));
        if (!popup) return false;
        item.popup = popup;
    } else if (!(flags & MF_SEPARATOR)) {
        item.id = UINT(idOrPopup);
    }
    if (text && !(flags & MF_SEPARATOR)) item.text = text;
    m->items.push_back(std::move(item));
    return true;
}

// Builds the items of one (sub)menu from the table starting at index; returns false on a table
// that ends before its menus do.
bool BuildFromTable(MenuData* m, const MENUITEMTEMPLATE* items, size_t count, size_t& index)
{
    while (index < count) {
        const MENUITEMTEMPLATE& line = items[index++];
        // On a popup line the end flag closes the menu holding that line, not the submenu, so it
        // is kept until the submenu has been read.
        const bool last = line.flags & MF_END;
        if (line.flags & MF_POPUP) {
            MenuData* popup = NewMenu(false);
            if (!popup) return false;
            if (!Append(m, line.flags, reinterpret_cast<uintptr_t>(HandleOfMenu(popup)), line.text)) {
                // The popup hangs in no menu yet, so freeing the root would miss it. Once
                // appended, it is released with the root, and the failure below needs no cleanup.
                FreeMenu(popup);
                return false;
            }
            if (!BuildFromTable(popup, items, count, index)) return false;
        } else if (!Append(m, line.flags, line.id, line.text)) {
            return false;
        }
        if (last) return true;
    }
    // The outermost menu may end with the table.
    return true;
}

// Lists the tree in display order, each submenu followed by its items one level deeper: File 0,
// Open 1, Exit 1, Help 0. Submenus get id 0, and greyed and disabled merge into one flag.
void Record(MenuData* m, int depth, std::vector<PopupMenuItemRecord>& out)
{
    for (const MenuItemData& i : m->items) {
        out.push_back(PopupMenuItemRecord{depth, i.popup ? 0u : i.id, i.text,
                                          (i.flags & MF_SEPARATOR) != 0, i.popup != nullptr,
                                          (i.flags & MF_CHECKED) != 0,
                                          (i.flags & (MF_GRAYED | MF_DISABLED)) != 0});
        if (i.popup) Record(i.popup, depth + 1, out);
    }
}

// A greyed submenu hides everything below it, as the user couldn't open it. An id that occurs
// twice counts as enabled if one of its items can be reached.
bool IsEnabledCommand(MenuData* m, UINT id)
{
    for (const MenuItemData& i : m->items) {
        if (i.flags & (MF_GRAYED | MF_DISABLED)) continue;
        if (i.popup) {
            if (IsEnabledCommand(i.popup, id)) return true;
        } else if (!(i.flags & MF_SEPARATOR) && i.id == id) {
            return true;
        }
    }
    return false;
}

}  // namespace

MenuData* MenuOf(HMENU menu)
{
    // The pointer serves as a lookup key and is not followed before it is found, so null and freed
    // handles give null.
    MenuData* m = reinterpret_cast<MenuData*>(menu);
    return LiveMenus().count(m) ? m : nullptr;
}

HMENU HandleOfMenu(MenuData* menu) { return reinterpret_cast<HMENU>(menu); }

void FillToolkitMenu(QMenu* menu, MenuData* data,
                     const std::function<void(QMenu*, MenuData*)>& aboutToShow)
{
    // Clearing first lets the same toolkit menu be filled again after the data has changed.
    menu->clear();
    for (const MenuItemData& i : data->items) {
        if (i.flags & MF_SEPARATOR) {
            menu->addSeparator();
            continue;
        }
        const QString text = QString::fromUtf8(i.text.c_str());
        const bool enabled = !(i.flags & (MF_GRAYED | MF_DISABLED));
        if (i.popup) {
            QMenu* sub = menu->addMenu(text);
            sub->setEnabled(enabled);
            MenuData* subData = i.popup;
            // The callback runs just before the submenu opens, when it can still change the data
            // and fill the submenu anew. The connection ends with sub, but the lambda holds a raw
            // MenuData pointer, so the data must live as long as the submenu can open.
            if (aboutToShow)
                QObject::connect(sub, &QMenu::aboutToShow, sub,
                                 [sub, subData, aboutToShow] { aboutToShow(sub, subData); });
            FillToolkitMenu(sub, subData, aboutToShow);
            continue;
        }
        QAction* action = menu->addAction(text);
        // RunPopup reads the picked command back from this data.
        action->setData(QVariant::fromValue<uint>(i.id));
        action->setEnabled(enabled);
        // setChecked has no effect on an action that isn't checkable, hence the order.
        if (i.flags & MF_CHECKED) {
            action->setCheckable(true);
            action->setChecked(true);
        }
    }
}

void SetPopupMenuHook(PopupMenuHook hook) { PopupHook() = std::move(hook); }

void RegisterMenuTemplate(UINT id, const MENUITEMTEMPLATE* items, size_t count)
{
    // Registering an id again replaces its table.
    MenuTemplates()[id] = {items, count};
}

HMENU CreateMenu() { return HandleOfMenu(NewMenu(true)); }

HMENU CreatePopupMenu() { return HandleOfMenu(NewMenu(false)); }

BOOL DestroyMenu(HMENU menu)
{
    MenuData* m = MenuOf(menu);
    if (!m) return FALSE;
    FreeMenu(m);
    return TRUE;
}

BOOL IsMenu(HMENU menu) { return MenuOf(menu) ? TRUE : FALSE; }

BOOL AppendMenuA(HMENU menu, UINT flags, uintptr_t idOrPopup, LPCSTR text)
{
    return Append(MenuOf(menu), flags, idOrPopup, text) ? TRUE : FALSE;
}

// The flags carry both the way to search and the new state, so leaving out MF_CHECKED removes the
// mark. Returns the old mark, or all ones when no item is found.
DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags)
{
    MenuItemData* i = FindItem(MenuOf(menu), item, flags);
    if (!i) return 0xFFFFFFFFu;
    const DWORD previous = i->flags & MF_CHECKED;
    i->flags = (i->flags & ~MF_CHECKED) | (flags & MF_CHECKED);
    return previous;
}

// Replaces both bits together: flags with neither of them enable the item. Returns the old bits,
// or all ones when no item is found.
UINT EnableMenuItem(HMENU menu, UINT item, UINT flags)
{
    MenuItemData* i = FindItem(MenuOf(menu), item, flags);
    if (!i) return 0xFFFFFFFFu;
    const UINT previous = i->flags & (MF_GRAYED | MF_DISABLED);
    i->flags = (i->flags & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
    return previous;
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags)
{
    const MenuItemData* i = FindItem(MenuOf(menu), item, flags);
    return i ? i->flags : 0xFFFFFFFFu;
}

int GetMenuItemCount(HMENU menu)
{
    const MenuData* m = MenuOf(menu);
    return m ? int(m->items.size()) : -1;
}

// A separator gives 0, while a submenu and a bad position both give all ones.
UINT GetMenuItemID(HMENU menu, int position)
{
    const MenuData* m = MenuOf(menu);
    if (!m || position < 0 || size_t(position) >= m->items.size()) return 0xFFFFFFFFu;
    const MenuItemData& i = m->items[size_t(position)];
    if (i.popup) return 0xFFFFFFFFu;
    return (i.flags & MF_SEPARATOR) ? 0 : i.id;
}

HMENU GetSubMenu(HMENU menu, int position)
{
    const MenuData* m = MenuOf(menu);
    if (!m || position < 0 || size_t(position) >= m->items.size()) return nullptr;
    return HandleOfMenu(m->items[size_t(position)].popup);
}

namespace {

// The command picked in the menu at the screen point, 0 when dismissed.
UINT RunPopup(MenuData* m, UINT flags, int x, int y, HWND owner)
{
    // With a hook set no toolkit menu is built: the hook gets the items as a record and answers
    // with a command. An answer the user could not have picked, because it is greyed or absent,
    // counts as dismissal.
    if (PopupHook()) {
        PopupMenuRecord record{owner, x, y, flags, {}};
        Record(m, 0, record.items);
        const UINT picked = PopupHook()(record);
        return picked != 0 && IsEnabledCommand(m, picked) ? picked : 0;
    }
    CWnd* wnd = CWnd::FromHandle(owner);
    // On the heap and guarded: the owner may go while the menu runs its own loop, and takes its
    // children along.
    QPointer<QMenu> menu = new QMenu(wnd && wnd->GetWidget() ? wnd->GetWidget() : nullptr);
    FillToolkitMenu(menu, m, nullptr);
    QPoint at(x, y);
    // The size is known only once the menu is filled. For x 300 and width 120, right alignment
    // starts the menu at 180 and centring at 240.
    const QSize size = menu->sizeHint();
    if (flags & TPM_RIGHTALIGN)
        at.rx() -= size.width();
    else if (flags & TPM_CENTERALIGN)
        at.rx() -= size.width() / 2;
    QAction* chosen = menu->exec(at);
    // When the owner took the menu along, the chosen action went with it, so the guard is tested
    // before the action is read. The delete below then gets null and does nothing.
    const UINT picked = menu && chosen ? chosen->data().toUInt() : 0;
    delete menu.data();
    return picked;
}

}  // namespace

// With TPM_RETURNCMD the result is the command itself, 0 when dismissed, and nothing is posted.
// Otherwise it tells only whether something was picked.
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*)
{
    MenuData* m = MenuOf(menu);
    if (!m) return FALSE;
    const UINT picked = RunPopup(m, flags, x, y, owner);
    if (flags & TPM_RETURNCMD) return BOOL(picked);
    if (picked == 0) return FALSE;
    // As the window system does: the pick reaches the owner later, as a posted WM_COMMAND.
    if (owner) ::PostMessage(owner, WM_COMMAND, MAKEWPARAM(picked, 0), 0);
    return TRUE;
}

// A menu that was appended to another one must be detached from its wrapper first; otherwise this
// destroys it and its item vanishes from the parent.
CMenu::~CMenu()
{
    if (m_hMenu) ::DestroyMenu(m_hMenu);
}

BOOL CMenu::CreateMenu() { return m_hMenu ? FALSE : Attach(::CreateMenu()); }

BOOL CMenu::CreatePopupMenu() { return m_hMenu ? FALSE : Attach(::CreatePopupMenu()); }

BOOL CMenu::LoadMenu(UINT id)
{
    const auto it = MenuTemplates().find(id);
    if (it == MenuTemplates().end()) return FALSE;
    return LoadMenuIndirect(it->second.first, it->second.second);
}

BOOL CMenu::LoadMenuIndirect(const MENUITEMTEMPLATE* items, size_t count)
{
    // Tested before anything is built, so the Attach at the end can't refuse and leave a menu
    // without an owner.
    if (m_hMenu || !items) return FALSE;
    MenuData* m = NewMenu(true);
    if (!m) return FALSE;
    size_t index = 0;
    if (!BuildFromTable(m, items, count, index)) {
        FreeMenu(m);
        return FALSE;
    }
    return Attach(HandleOfMenu(m));
}

// The handle is dropped even if the menu is already gone, for example freed with its parent; the
// result is then FALSE and the wrapper can be used again.
BOOL CMenu::DestroyMenu()
{
    if (!m_hMenu) return FALSE;
    const BOOL ok = ::DestroyMenu(m_hMenu);
    m_hMenu = nullptr;
    return ok;
}

BOOL CMenu::Attach(HMENU menu)
{
    // A wrapper holds one menu at a time and takes only live ones. Taking over a second would lose
    // the first, so it must be detached or destroyed before.
    if (m_hMenu || !MenuOf(menu)) return FALSE;
    m_hMenu = menu;
    return TRUE;
}

HMENU CMenu::Detach()
{
    HMENU h = m_hMenu;
    m_hMenu = nullptr;
    return h;
}

// Returns one shared wrapper per menu, the same pointer as long as the menu lives. The map owns
// it, so callers must not delete it or keep it beyond the menu.
CMenu* CMenu::FromHandle(HMENU menu)
{
    // The wrappers never destroy the menus they stand for.
    struct Detaching {
        void operator()(CMenu* wrapper) const
        {
            wrapper->Detach();
            delete wrapper;
        }
    };
    static std::unordered_map<HMENU, std::unique_ptr<CMenu, Detaching>> wrappers;
    if (!MenuOf(menu)) return nullptr;
    // Wrappers of freed menus go first, so that a new menu at a reused address can't get an old
    // wrapper that may no longer match.
    for (auto it = wrappers.begin(); it != wrappers.end();)
        it = MenuOf(it->first) ? std::next(it) : wrappers.erase(it);
    auto& slot = wrappers[menu];
    if (!slot) {
        slot.reset(new CMenu);
        slot->m_hMenu = menu;
    }
    return slot.get();
}

BOOL CMenu::AppendMenu(UINT flags, uintptr_t idOrPopup, LPCSTR text)
{
    return ::AppendMenuA(m_hMenu, flags, idOrPopup, text);
}

int CMenu::GetMenuString(UINT item, CString& text, UINT flags) const
{
    // A submenu's own text is found by position only, since a command search steps into it. A
    // missing item gives empty text and length 0.
    const MenuItemData* i = FindItem(MenuOf(m_hMenu), item, flags);
    text = i ? i->text.c_str() : "";
    return text.GetLength();
}

// An item without a submenu gives a null handle, and so a null wrapper.
CMenu* CMenu::GetSubMenu(int position) const { return FromHandle(::GetSubMenu(m_hMenu, position)); }

BOOL CMenu::TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, const RECT* rect)
{
    return ::TrackPopupMenu(m_hMenu, flags, x, y, 0, owner ? owner->GetSafeHwnd() : nullptr, rect);
}
