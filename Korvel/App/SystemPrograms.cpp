#include "SystemPrograms.h"

#include <sys/stat.h>
#include <unistd.h>

std::vector<std::string> systemProgramFolders = {"/usr/local/bin", "/usr/bin", "/bin"};

std::string SystemProgram(const char* name)
{
    if (!name || !*name) return "";
    for (const std::string& folder : systemProgramFolders) {
        // Only absolute folders: a relative one means the current folder again.
        if (folder.empty() || folder[0] != '/') continue;
        const std::string path = folder + "/" + name;
        struct stat info;
        if (stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), X_OK) == 0)
            return path;
    }
    return "";
}
