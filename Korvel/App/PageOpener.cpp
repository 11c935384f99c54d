#include "PageOpener.h"

#include "BusyMode.h"
#include "CWinApp.h"
#include "CWnd.h"
#include "SystemPrograms.h"
#include "WinProcess.h"
#include "WinTimer.h"
#include "WindowHelpers.h"

HANDLE (*launchPageOpener)(const char*, int, HWND) = &LaunchProcessToWatch;
bool (*desktopMayOpenPages)() = [] { return MayOpenPages(PageViewerPlacesOfEnvironment()); };

namespace {

// The opener watched now: its process, what to say when it fails and to whom. The watch belongs
// to no window, so that it outlives the box that asked (the about box may be closed first).
struct Watch {
    HANDLE process = nullptr;
    UINT_PTR timer = 0;
    int ticks = 0;
    HWND owner = nullptr;
    std::string notOpened;
};
Watch g_watch;

void OnTick(HWND, UINT, UINT_PTR, DWORD)
{
    DWORD code = 0;
    if (!g_watch.process || !GetExitCodeProcess(g_watch.process, &code)) {
        StopWatchingPageOpener();
        return;
    }
    if (code == STILL_ACTIVE && ++g_watch.ticks < kPageOpenerPolls) return;
    const HWND owner = g_watch.owner;
    const std::string text = g_watch.notOpened;
    StopWatchingPageOpener();
    if (code != STILL_ACTIVE && code != 0)
        ReportPageNotOpened(IsWindow(owner) ? CWnd::FromHandle(owner) : nullptr, text);
}

}  // namespace

void ReportPageNotOpened(CWnd* owner, const std::string& notOpened)
{
    // The window that asked may have gone meanwhile: the main window owns the box then.
    CWnd* shown = owner && IsWindow(owner->GetSafeHwnd()) ? owner : AfxGetMainWnd();
    if (shown && IsWindow(shown->GetSafeHwnd()))
        shown->MessageBox(notOpened.c_str(), nullptr, MB_OK | MB_ICONWARNING);
    else
        MessageBoxA(nullptr, notOpened.c_str(), nullptr, MB_OK | MB_ICONWARNING);
}

void StopWatchingPageOpener()
{
    if (g_watch.timer) KillTimer(nullptr, g_watch.timer);
    if (g_watch.process) CloseHandle(g_watch.process);
    g_watch = Watch{};
}

HANDLE WatchedPageOpener() { return g_watch.process; }

void OpenPage(CWnd* owner, const std::string& address, int showCmd, const std::string& notOpened)
{
    StopWatchingPageOpener();
    const std::string opener = SystemProgram("xdg-open");
    bool openable = !opener.empty();
    if (openable) {
        // A desktop known to have no program for a web page hears so at once, not once the
        // opener has looked for one for seconds. Its programs are looked up under the busy
        // mode's rules: keys typed meanwhile act on nothing, and never answer the box.
        BeginBusyMode();
        openable = desktopMayOpenPages();
        EndBusyMode();
    }
    if (!openable) {
        ReportPageNotOpened(owner, notOpened);
        return;
    }
    const HWND ownerHandle = owner ? owner->GetSafeHwnd() : nullptr;
    const std::string command = "\"" + opener + "\" \"" + address + "\"";
    // A failure to start is shown by the launcher. The opener itself ends with a failing status
    // when the desktop has nothing to open the page with, and says so only on its standard error:
    // it is watched for a while, so that the user hears of it.
    HANDLE process = launchPageOpener(command.c_str(), showCmd, ownerHandle);
    if (!process) return;
    DWORD code = 0;
    if (!GetExitCodeProcess(process, &code)) {
        CloseHandle(process);
        return;
    }
    g_watch.process = process;
    g_watch.owner = ownerHandle;
    g_watch.notOpened = notOpened;
    g_watch.timer = SetTimer(nullptr, 0, kPageOpenerPollMs, &OnTick);
    if (!g_watch.timer) StopWatchingPageOpener();
}
