// Programs planted under the names that the desktop's openers and the toolkit's libraries start by
// name, for the tests that check none of them ever runs: each stand-in, when run, leaves a file
// "ran-NAME" in a folder of the test's choosing.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// The programs a desktop's opener starts by name to do its work.
inline const std::vector<std::string> kOpenerHelpers = {
    "gio",       "which",    "dbus-send", "xdg-mime",  "kde-open",
    "kde-open5", "exo-open", "mimeopen",  "gvfs-open", "xdg-open"};

// The mark the stand-in for name leaves in marks when it runs.
inline std::filesystem::path RunMark(const std::filesystem::path& marks, const std::string& name)
{
    return marks / ("ran-" + name);
}

// Plants an executable stand-in for each name in folder; each leaves its mark in marks.
inline void PlantPrograms(const std::filesystem::path& folder,
                          const std::vector<std::string>& names, const std::filesystem::path& marks)
{
    for (const std::string& name : names) {
        const std::filesystem::path planted = folder / name;
        std::ofstream(planted) << "#!/bin/sh\ntouch \"" << RunMark(marks, name).string() << "\"\n";
        std::filesystem::permissions(planted, std::filesystem::perms::owner_all);
    }
}

// The names among names whose stand-in left its mark in marks.
inline std::vector<std::string> ProgramsThatRan(const std::filesystem::path& marks,
                                                const std::vector<std::string>& names)
{
    std::vector<std::string> ran;
    for (const std::string& name : names)
        if (std::filesystem::exists(RunMark(marks, name))) ran.push_back(name);
    return ran;
}
