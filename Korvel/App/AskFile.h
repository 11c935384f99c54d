// The file dialogs of the program's commands start in the process's current directory.
#pragma once

#include "WinDef.h"

#include <string>

class CWnd;

// The current directory (empty when it cannot be read).
std::string CurrentDirectory();
// Runs a file dialog in the current directory: the chosen path, or empty for Cancel.
std::string AskFile(CWnd* owner, bool open, const char* ext, DWORD flags, const char* filter);
