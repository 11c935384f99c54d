// The desktop's programs that the program starts (the opener of files and web addresses) come from
// the system's own folders, never from the search path: an empty or relative entry there would run a
// program of that name from whatever folder is current.
#pragma once

#include <string>
#include <vector>

// The folders searched, in order (tests put a folder of their own here).
extern std::vector<std::string> systemProgramFolders;

// The full path of the first executable file called name in those folders; empty when none is.
std::string SystemProgram(const char* name);
