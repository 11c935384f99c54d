#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "CWnd.h"
#include "WinProcess.h"
#include "WindowHelpers.h"

namespace {

// Lowers a coordinate so that the far edge stays within the screen, after raising it to 0. In
// 64 bits: a position read from a settings file may be anything an int holds.
long long KeepOnScreen(int position, long long extent, int screen)
{
    long long placed = position < 0 ? 0 : position;
    if (placed + extent > screen) placed = static_cast<long long>(screen) - extent;
    return placed;
}

LONG ToLong(long long v)
{
    return static_cast<LONG>(std::clamp<long long>(v, INT32_MIN, INT32_MAX));
}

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
    const long long width = static_cast<long long>(current.right) - current.left;
    const long long height = static_cast<long long>(current.bottom) - current.top;
    const long long x = KeepOnScreen(left, width, GetSystemMetrics(SM_CXSCREEN));
    const long long y = KeepOnScreen(top, height, GetSystemMetrics(SM_CYSCREEN));
    *out = RECT{ToLong(x), ToLong(y), ToLong(x + width), ToLong(y + height)};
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
