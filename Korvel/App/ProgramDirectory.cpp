/*
 * Keeps one process-wide override of the program's folder; while it is empty, the executable's own
 * folder answers.
 */
#include "ProgramDirectory.h"

#include "SysApi.h"

namespace {

std::string& Override()
{
    static std::string directory;
    return directory;
}

}  // namespace

std::string ProgramDirectory()
{
    return Override().empty() ? GetExecutableDirectory() : Override();
}

void SetProgramDirectory(const std::string& directory) { Override() = directory; }
