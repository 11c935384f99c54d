// The desktop's opener of pages as a test sets it, each part for one scope: the system's folders
// searched for the opener, whether the desktop may have a program for a web page, and how the
// opener is started. An opener still watched when a scope ends is let go.
#pragma once

#include "PageOpener.h"
#include "SystemPrograms.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

// A stand-in for the desktop's opener in folder, as an executable script with body.
inline void WriteOpener(const std::filesystem::path& folder, const std::string& body)
{
    namespace fs = std::filesystem;
    fs::create_directories(folder);
    std::ofstream(folder / "xdg-open") << "#!/bin/sh\n" << body;
    fs::permissions(folder / "xdg-open", fs::perms::owner_all);
}

// The system's folders as the opener is searched in them.
class ProgramFoldersScope {
public:
    explicit ProgramFoldersScope(std::vector<std::string> folders) : saved_(systemProgramFolders)
    {
        systemProgramFolders = std::move(folders);
    }
    ~ProgramFoldersScope() { systemProgramFolders = saved_; }
    ProgramFoldersScope(const ProgramFoldersScope&) = delete;
    ProgramFoldersScope& operator=(const ProgramFoldersScope&) = delete;

private:
    std::vector<std::string> saved_;
};

// Whether the desktop may have a program for a web page.
class PageViewerScope {
public:
    explicit PageViewerScope(bool may) : saved_(desktopMayOpenPages)
    {
        desktopMayOpenPages = may ? +[] { return true; } : +[] { return false; };
    }
    explicit PageViewerScope(bool (*may)()) : saved_(desktopMayOpenPages)
    {
        desktopMayOpenPages = may;
    }
    ~PageViewerScope() { desktopMayOpenPages = saved_; }
    PageViewerScope(const PageViewerScope&) = delete;
    PageViewerScope& operator=(const PageViewerScope&) = delete;

private:
    bool (*saved_)();
};

// How the opener is started.
class PageLauncherScope {
public:
    using Launcher = HANDLE (*)(const char*, int, HWND);
    explicit PageLauncherScope(Launcher launch) : saved_(launchPageOpener)
    {
        launchPageOpener = launch;
    }
    ~PageLauncherScope()
    {
        StopWatchingPageOpener();
        launchPageOpener = saved_;
    }
    PageLauncherScope(const PageLauncherScope&) = delete;
    PageLauncherScope& operator=(const PageLauncherScope&) = delete;

private:
    Launcher saved_;
};

// A desktop whose opener a test stands in for: an opener in folder (which the scope writes) on a
// desktop that may have a program for a web page, started as launch says.
class StandInPageOpener {
public:
    StandInPageOpener(const std::filesystem::path& folder, PageLauncherScope::Launcher launch)
        : folders_((WriteOpener(folder, "exit 0\n"), std::vector<std::string>{folder.string()})),
          viewer_(true),
          launcher_(launch)
    {
    }

private:
    ProgramFoldersScope folders_;
    PageViewerScope viewer_;
    PageLauncherScope launcher_;
};
