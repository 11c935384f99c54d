// The program's own files (its executable and libraries) put into a test's program folder. A hard
// link where the folder lies on the same file system as the build, a copy where it does not: the
// tests start the program from dozens of folders, and copies of its libraries in each took
// gigabytes of disk. The name is removed first, so that nothing is ever written through a link
// into the build's own file; neither the tests nor the program write the files they place.
#pragma once

#include <filesystem>

inline void PlaceProgramFile(const std::filesystem::path& from, const std::filesystem::path& to)
{
    std::filesystem::remove(to);
    std::error_code linkFailed;
    std::filesystem::create_hard_link(from, to, linkFailed);
    if (linkFailed) std::filesystem::copy_file(from, to);
}
