// Window and process helpers shared by the program and the dialog libraries: PlaceWindowRect keeps
// a window's rectangle on the screen when its stored position is restored, and LaunchProcess
// starts a program from a command line (opening the manual). Both are defined in Engine/Ui.
#pragma once

#include "WinDef.h"

class CWnd;

// out = the window's current rectangle (its outer frame) moved to (left, top) and then onto the
// screen that holds its centre there, or else the nearest screen (KeepOnScreen): lowered so that
// its far edges stay on that screen, then raised so that its top and left do too, so a window
// larger than the screen keeps its title bar on it. The size is kept and the window is not moved.
void PlaceWindowRect(CWnd* window, int top, int left, RECT* out);

// Starts the command line as a new process, without a shell: the first word names the program and
// the words after it are its arguments (double quotes group words). Returns a non-null mark on
// success; on failure shows a message box owned by owner (none when owner is null), returns null.
HANDLE LaunchProcess(const char* commandLine, int showCmd, HWND owner);

// As LaunchProcess, but on success returns the process's handle, for GetExitCodeProcess; the
// caller releases it with CloseHandle.
HANDLE LaunchProcessToWatch(const char* commandLine, int showCmd, HWND owner);
