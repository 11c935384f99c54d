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

// Where the desktop keeps what opens a web page (the manual, an HTML file) for the opener: the
// folders of its desktop entries (each ".../applications"), the folders of its lists of default
// programs (mimeapps.list, defaults.list), its mailcap files, the folders the opener's search
// path names, and the browser the user named (BROWSER).
struct PageViewerPlaces {
    std::vector<std::string> entryFolders;
    std::vector<std::string> listFolders;
    std::vector<std::string> mailcapFiles;
    std::vector<std::string> programFolders;
    std::string namedBrowser;
};

// The places of this process's environment: XDG_DATA_HOME and XDG_DATA_DIRS, XDG_CONFIG_HOME and
// XDG_CONFIG_DIRS (with their defaults under HOME, /usr/local/share:/usr/share and /etc/xdg), the
// user's and the system's mailcap files, the absolute folders of PATH, and BROWSER.
PageViewerPlaces PageViewerPlacesOfEnvironment();

// Whether some program may open a web page there: a desktop entry that takes text/html, a default
// program named for it, a mailcap entry for it, a browser the opener tries by name in one of the
// program folders, or a browser the user named. False means it is known that nothing will: the
// opener would only look a while and fail.
bool MayOpenPages(const PageViewerPlaces& places);
