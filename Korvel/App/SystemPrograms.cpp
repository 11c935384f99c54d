/*
 * Looks up system programs in a fixed list of folders and judges whether the desktop has some
 * program for a web page. That judgement takes two steps: the environment is first turned into
 * lists of places, then MayOpenPages searches those places and stops at the first sign of a
 * viewer. The search reads only the places it is given plus the files in them, so a caller can
 * pass places of its own. Files that are absent or unreadable count as naming nothing.
 */
#include "SystemPrograms.h"

#include "WinProcess.h"

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

std::vector<std::string> systemProgramFolders = {"/usr/local/bin", "/usr/bin", "/bin"};

// A null name gives the empty string, which OpenPage takes as no opener found.
std::string SystemProgram(const char* name) { return name ? FindProgram(name, systemProgramFolders) : ""; }

namespace {

// The browsers the desktop's opener tries by name when the desktop names no program for a page.
constexpr const char* kBrowsers[] = {
    "x-www-browser", "www-browser", "firefox", "firefox-esr", "iceweasel", "seamonkey", "mozilla", "epiphany",
    "konqueror", "chromium", "chromium-browser", "google-chrome", "links2", "elinks", "links", "lynx", "w3m",
};

// The type of a web page, as desktop entries and the lists name it.
constexpr const char* kPageType = "text/html";

std::string Environment(const char* name)
{
    const char* value = std::getenv(name);
    // An unset variable reads as an empty one; building a string from the null pointer would be
    // undefined.
    return value ? value : "";
}

// The absolute folders of a colon-separated list; fallback when it names none.
std::vector<std::string> Folders(const std::string& list, const std::string& fallback)
{
    std::vector<std::string> out;
    std::stringstream in(list);
    std::string folder;
    while (std::getline(in, folder, ':'))
        if (!folder.empty() && folder[0] == '/') out.push_back(folder);
    // Relative and empty pieces do not count, so "bin::lib" also leads to the fallback. The second
    // call passes an empty fallback, which ends the recursion after one level.
    if (out.empty() && !fallback.empty() && fallback != list) return Folders(fallback, "");
    return out;
}

// Whether a line "Key=a;b;c" (the key's name given with its '=') lists type.
bool ListsType(const std::string& line, const std::string& key)
{
    if (line.compare(0, key.size(), key) != 0) return false;
    std::stringstream values(line.substr(key.size()));
    std::string value;
    // Trailing blanks and the carriage return of a CRLF file are cut first, so "text/html\r" still
    // equals the type.
    while (std::getline(values, value, ';')) {
        while (!value.empty() && (value.back() == ' ' || value.back() == '\r')) value.pop_back();
        if (value == kPageType) return true;
    }
    return false;
}

// A desktop entry that takes a web page: its MimeType line lists the type.
bool EntryTakesPages(const std::filesystem::path& file)
{
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line))
        if (ListsType(line, "MimeType=")) return true;
    return false;
}

// A list of default programs that names one for a web page ("text/html=program.desktop;").
bool ListNamesPageProgram(const std::filesystem::path& file)
{
    std::ifstream in(file);
    std::string line;
    const std::string key = std::string(kPageType) + "=";
    while (std::getline(in, line)) {
        if (line.compare(0, key.size(), key) != 0) continue;
        // The key alone is not enough: "text/html=;" names no program and the search goes on,
        // while "text/html=a.desktop" has a character that counts at index 10.
        for (size_t i = key.size(); i < line.size(); ++i)
            if (line[i] != ' ' && line[i] != ';' && line[i] != '\r') return true;
    }
    return false;
}

// A mailcap file with an entry for web pages (or for every text).
bool MailcapTakesPages(const std::string& file)
{
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        size_t at = line.find_first_not_of(" \t");
        if (at == std::string::npos || line[at] == '#') continue;
        // Without a semicolon the count becomes huge and substr stops at the line's end. "
        // Text/HTML ; lynx %s" gives "Text/HTML ", which is then trimmed and lowered to
        // "text/html".
        const std::string type = line.substr(at, line.find(';', at) - at);
        std::string trimmed = type.substr(0, type.find_last_not_of(" \t") + 1);
        for (char& c : trimmed) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (trimmed == kPageType || trimmed == "text/*" || trimmed == "text") return true;
    }
    return false;
}

}  // namespace

PageViewerPlaces PageViewerPlacesOfEnvironment()
{
    PageViewerPlaces places;
    const std::string home = Environment("HOME");
    std::string dataHome = Environment("XDG_DATA_HOME");
    // A relative value is ignored like an unset one. Without HOME the folder stays empty and is
    // left out below, rather than becoming a path at the root.
    if (dataHome.empty() || dataHome[0] != '/') dataHome = home.empty() ? "" : home + "/.local/share";
    std::string configHome = Environment("XDG_CONFIG_HOME");
    if (configHome.empty() || configHome[0] != '/') configHome = home.empty() ? "" : home + "/.config";
    std::vector<std::string> data;
    if (!dataHome.empty()) data.push_back(dataHome);
    for (const std::string& d : Folders(Environment("XDG_DATA_DIRS"), "/usr/local/share:/usr/share")) data.push_back(d);
    for (const std::string& d : data) places.entryFolders.push_back(d + "/applications");
    if (!configHome.empty()) places.listFolders.push_back(configHome);
    for (const std::string& d : Folders(Environment("XDG_CONFIG_DIRS"), "/etc/xdg")) places.listFolders.push_back(d);
    // Lists of default programs may also lie beside the desktop entries, so those folders are
    // searched for both.
    for (const std::string& d : places.entryFolders) places.listFolders.push_back(d);
    const std::string mailcaps = Environment("MAILCAPS");
    // MAILCAPS replaces the usual files instead of adding to them.
    if (!mailcaps.empty()) {
        std::stringstream in(mailcaps);
        std::string file;
        while (std::getline(in, file, ':'))
            if (!file.empty()) places.mailcapFiles.push_back(file);
    } else {
        if (!home.empty()) places.mailcapFiles.push_back(home + "/.mailcap");
        for (const char* file : {"/etc/mailcap", "/usr/etc/mailcap", "/usr/local/etc/mailcap"})
            places.mailcapFiles.push_back(file);
    }
    const std::string path = Environment("PATH");
    places.programFolders = Folders(SafeSearchPath(path.empty() ? nullptr : path.c_str()), "");
    places.namedBrowser = Environment("BROWSER");
    return places;
}

// Any one sign is enough, so the order affects only how soon the answer comes; the walk through
// whole folder trees is left to the end.
bool MayOpenPages(const PageViewerPlaces& places)
{
    namespace fs = std::filesystem;
    // A value of only blanks and colons names no browser. Any other is taken at its word, without
    // looking the program up.
    if (places.namedBrowser.find_first_not_of(" :") != std::string::npos) return true;
    for (const char* browser : kBrowsers)
        if (!FindProgram(browser, places.programFolders).empty()) return true;
    for (const std::string& file : places.mailcapFiles)
        if (MailcapTakesPages(file)) return true;
    // With an error code passed in, a missing file or folder gives false or an ended iterator
    // instead of an exception.
    std::error_code error;
    for (const std::string& folder : places.listFolders)
        for (const char* name : {"mimeapps.list", "defaults.list"})
            if (fs::is_regular_file(fs::path(folder) / name, error) && ListNamesPageProgram(fs::path(folder) / name))
                return true;
    for (const std::string& folder : places.entryFolders) {
        fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, error);
        for (; !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
            const fs::path& file = it->path();
            // The extension is tested first, so that other files are never opened.
            if (file.extension() == ".desktop" && it->is_regular_file(error) && EntryTakesPages(file)) return true;
        }
        error.clear();
    }
    return false;
}
