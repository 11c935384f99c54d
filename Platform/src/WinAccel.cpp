/*
 * Keeps accelerator tables by id and turns a key-down message into the WM_COMMAND bound to it.
 * RegisterAcceleratorTable fills a shared map, LoadAcceleratorsA hands out the address of an entry
 * as its handle, and the translating step looks that handle up again before it reads a table. A
 * table has to be registered before it can be loaded.
 */
#include "WinAccel.h"

#include "CWnd.h"
#include "WinInput.h"

#include <map>
#include <vector>

namespace {

struct Table {
    std::vector<ACCEL> entries;
};

std::map<UINT, Table>& Tables()
{
    // Map nodes stay where they are as others are added, so an address given out as a handle keeps
    // its meaning.
    static std::map<UINT, Table> tables;
    return tables;
}

}  // namespace

void RegisterAcceleratorTable(UINT id, const ACCEL* entries, size_t count)
{
    Table& t = Tables()[id];
    t.entries.assign(entries, entries + (entries ? count : 0));
}

HACCEL LoadAcceleratorsA(void*, UINT id)
{
    const auto it = Tables().find(id);
    return it == Tables().end() ? nullptr : reinterpret_cast<HACCEL>(&it->second);
}

UINT FindAcceleratorCommand(HACCEL table, const MSG* msg)
{
    if (!table || !msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) return 0;
    // Only tables handed out by LoadAcceleratorsA are read.
    const Table* t = nullptr;
    for (const auto& [id, registered] : Tables())
        if (reinterpret_cast<HACCEL>(const_cast<Table*>(&registered)) == table) t = &registered;
    if (!t) return 0;
    BYTE held = 0;
    if (GetKeyState(VK_SHIFT) < 0) held |= FSHIFT;
    if (GetKeyState(VK_CONTROL) < 0) held |= FCONTROL;
    if (GetKeyState(VK_MENU) < 0) held |= FALT;
    // Modifiers must match exactly: with Ctrl and Shift both held, an entry for Ctrl alone is
    // passed over.
    for (const ACCEL& a : t->entries)
        if ((a.fVirt & FVIRTKEY) && a.key == msg->wParam && (a.fVirt & (FSHIFT | FCONTROL | FALT)) == held)
            return a.cmd;
    return 0;
}

int TranslateAcceleratorA(HWND window, HACCEL table, MSG* msg)
{
    const UINT command = FindAcceleratorCommand(table, msg);
    if (!command) return 0;
    ::SendMessage(window, WM_COMMAND, MAKEWPARAM(command, 1), 0);
    return 1;
}
