// Opening a page in the desktop's browser (the manual, the product's home page). The desktop's
// opener comes from the system's folders and is started directly, never through a shell, with the
// address as its one argument. However the page fails to open, a box says so in the caller's
// words: at once where there is no opener or the desktop is known to have no program for a web
// page (the opener would only look for one a few seconds and fail), or once the opener, watched
// from the window system's loop for a while, ends failing. The window goes on meanwhile.
#pragma once

#include "WinDef.h"

#include <string>

class CWnd;

// Opens address (a file or web address, one word of the command line) with the desktop's opener,
// shown as showCmd asks. notOpened: the box's text when it cannot be opened; the box is owned by
// owner while owner is there, else by the program's main window. A page opened while an earlier
// opener is still watched takes its place: only the last is reported.
void OpenPage(CWnd* owner, const std::string& address, int showCmd, const std::string& notOpened);

// The box of OpenPage, for a caller that finds itself that its page cannot be opened.
void ReportPageNotOpened(CWnd* owner, const std::string& notOpened);

// Stops watching the opener (at the program's end): nothing more is reported.
void StopWatchingPageOpener();

// The opener watched now, null when none.
HANDLE WatchedPageOpener();

// How the opener is started (tests replace it): the started process's handle, which is watched
// and released, or null (the failure shown by the launcher).
extern HANDLE (*launchPageOpener)(const char* commandLine, int showCmd, HWND owner);
// Whether the desktop may have a program that opens a web page (tests replace it).
extern bool (*desktopMayOpenPages)();

// The opener is looked at every kPageOpenerPollMs, kPageOpenerPolls times at most: one that still
// runs then has found a browser.
constexpr UINT kPageOpenerPollMs = 100;
constexpr int kPageOpenerPolls = 300;
