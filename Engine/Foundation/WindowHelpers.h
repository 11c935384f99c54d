// Window and process helpers shared by the program and the dialog libraries: PlaceWindowRect keeps
// a window's rectangle on the screen when its stored position is restored, and LaunchProcess
// starts a program from a command line (opening the manual). Both are defined in Engine/Ui.
#pragma once

#include "WinDef.h"

class CWnd;

// out = the window's current rectangle moved to (left, top), each raised to 0 and then lowered so
// that the far edges stay on the screen; the size is kept and the window is not moved.
void PlaceWindowRect(CWnd* window, int top, int left, RECT* out);

// Starts the command line as a new process, without a shell: the first word names the program and
// the words after it are its arguments (double quotes group words). Returns a non-null mark on
// success; on failure shows a message box owned by owner (none when owner is null), returns null.
HANDLE LaunchProcess(const char* commandLine, int showCmd, HWND owner);

// As LaunchProcess, but on success returns the process's handle, for GetExitCodeProcess; the
// caller releases it with CloseHandle.
HANDLE LaunchProcessToWatch(const char* commandLine, int showCmd, HWND owner);
