#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "CWnd.h"
#include "WinProcess.h"
#include "WindowHelpers.h"

namespace {

// The failure message has a 200-byte budget; a longer command line is cut at a character
// boundary and marked with "...".
std::string FailureMessage(const char* commandLine)
{
    static const char kPrefix[] = "プロセスを作れませんでした。: ";
    const size_t budget = 199;
    std::string command = commandLine ? commandLine : "";
    const size_t room = budget - (sizeof(kPrefix) - 1);
    if (command.size() > room) {
        size_t cut = room - 3;
        // Back up over UTF-8 continuation bytes so no character is split.
        while (cut > 0 && (static_cast<unsigned char>(command[cut]) & 0xC0) == 0x80) --cut;
        command = command.substr(0, cut) + "...";
    }
    return kPrefix + command;
}

}  // namespace

void PlaceWindowRect(CWnd* window, int top, int left, RECT* out)
{
    if (!window || !out) return;
    RECT current;
    window->GetWindowRect(&current);
    const LONG width = current.right - current.left;
    const LONG height = current.bottom - current.top;
    // A position read from a settings file may be anything an int holds; half of that range is
    // still far beyond every screen, and leaves room for the window's size.
    const LONG x = std::clamp<LONG>(left, INT32_MIN / 2, INT32_MAX / 2);
    const LONG y = std::clamp<LONG>(top, INT32_MIN / 2, INT32_MAX / 2);
    *out = KeepOnScreen(RECT{x, y, x + width, y + height});
}

HANDLE LaunchProcess(const char* commandLine, int showCmd, HWND owner)
{
    HANDLE process = LaunchProcessToWatch(commandLine, showCmd, owner);
    if (!process) return nullptr;
    CloseHandle(process);
    // The closed handle's value only marks success.
    return process;
}

HANDLE LaunchProcessToWatch(const char* commandLine, int showCmd, HWND owner)
{
    // CreateProcessA may write into its command line, so it gets a copy; the copy is as long as
    // needed, because a cut-off command line could name a different program or file.
    std::string buffer = commandLine ? commandLine : "";

    STARTUPINFOA startup;
    std::memset(&startup, 0, sizeof(startup));
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = static_cast<WORD>(showCmd);
    PROCESS_INFORMATION process;
    std::memset(&process, 0, sizeof(process));

    if (!CreateProcessA(nullptr, buffer.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
        if (owner) MessageBoxA(owner, FailureMessage(commandLine).c_str(), "", MB_OK);
        return nullptr;
    }
    CloseHandle(process.hThread);
    WaitForInputIdle(process.hProcess, 1000);
    return process.hProcess;
}
