#include "SystemPrograms.h"

#include "WinProcess.h"

std::vector<std::string> systemProgramFolders = {"/usr/local/bin", "/usr/bin", "/bin"};

std::string SystemProgram(const char* name) { return name ? FindProgram(name, systemProgramFolders) : ""; }
