// What the help command reads of the desktop before it starts the opener: whether any program may
// open a web page there. Each case lays out a small desktop of its own in a fresh folder: desktop
// entries, lists of default programs, mailcap files and browsers in the program folders.
#include "SystemPrograms.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Lays out a throwaway desktop under root, so that MayOpenPages answers from the files a case
// wrote and not from the machine's own programs. Empty names the places and makes their folders;
// Write and Program then fill them, with paths relative to root. The members are public because
// the cases' lambdas call them through a PageViewersTest reference, which protected access from a
// TEST_F subclass would not allow.
class PageViewersTest : public testing::Test {
public:
    void SetUp() override
    {
        // The process id keeps test processes running at the same time out of each other's folder.
        // One left behind under a reused id is cleared before use.
        root = fs::temp_directory_path() / ("korvel-page-viewers-" + std::to_string(getpid()));
        fs::remove_all(root);
        fs::create_directories(root);
    }
    void TearDown() override { fs::remove_all(root); }

    // An empty desktop: every kind of place there, nothing in it.
    PageViewerPlaces Empty() const
    {
        PageViewerPlaces places;
        // The "missing" folder and mailcap are named but never made, so each case also checks that
        // absent places are passed over. data/applications stands in both folder lists: its
        // .desktop files are read as entries and its defaults.list as a list.
        places.entryFolders = {(root / "data/applications").string(), (root / "missing/applications").string()};
        places.listFolders = {(root / "config").string(), (root / "data/applications").string()};
        places.mailcapFiles = {(root / "mailcap").string(), (root / "missing.mailcap").string()};
        places.programFolders = {(root / "bin").string()};
        for (const char* folder : {"data/applications", "config", "bin"}) fs::create_directories(root / folder);
        return places;
    }

    void Write(const std::string& file, const std::string& text) const
    {
        // Parents are made on demand, so a case may name a subfolder such as kde, or a folder
        // outside the places, such as elsewhere.
        fs::create_directories((root / file).parent_path());
        // The stream is a temporary, closed at the end of this statement, so the text is on disk
        // before anything reads it.
        std::ofstream(root / file) << text;
    }

    void Program(const std::string& file, fs::perms perms = fs::perms::owner_all) const
    {
        Write(file, "#!/bin/sh\n");
        // Set after writing, since a file with owner_read alone could not be opened for writing.
        // The call replaces the whole mode, so owner_read leaves no execute bit.
        fs::permissions(root / file, perms);
    }

    fs::path root;
};

TEST_F(PageViewersTest, OnlyAProgramForWebPagesCounts)
{
    const struct {
        const char* what;
        // Gets the fixture to write files with and the places to change, as the named browser's
        // case does.
        std::function<void(PageViewersTest&, PageViewerPlaces&)> lay;
        bool may;
    } cases[] = {
        {"nothing at all", [](PageViewersTest&, PageViewerPlaces&) {}, false},
        {"an entry for pictures and plain text only",
         [](PageViewersTest& t, PageViewerPlaces&) {
             // text/htmlx begins with text/html, so a match on the start of a type instead of the
             // whole item would fail this case.
             t.Write("data/applications/viewer.desktop",
                     "[Desktop Entry]\nName=Viewer\nMimeType=image/png;text/plain;text/htmlx;\n");
         },
         false},
        {"an entry for web pages",
         [](PageViewersTest& t, PageViewerPlaces&) {
             t.Write("data/applications/browser.desktop",
                     "[Desktop Entry]\nName=Browser\nExec=browser %u\nMimeType=application/xhtml+xml;text/html;\n");
         },
         true},
        {"an entry for web pages in a subfolder, its type the last without a ';'",
         [](PageViewersTest& t, PageViewerPlaces&) {
             t.Write("data/applications/kde/browser.desktop", "[Desktop Entry]\nMimeType=text/plain;text/html\n");
         },
         true},
        {"an entry for web pages that is no desktop entry by its name",
         [](PageViewersTest& t, PageViewerPlaces&) {
             t.Write("data/applications/browser.txt", "MimeType=text/html;\n");
         },
         false},
        {"a default program named for web pages",
         [](PageViewersTest& t, PageViewerPlaces&) {
             // No browser.desktop exists here: being named in the list is enough.
             t.Write("config/mimeapps.list", "[Default Applications]\ntext/html=browser.desktop;\n");
         },
         true},
        {"the old list of defaults beside the entries",
         [](PageViewersTest& t, PageViewerPlaces&) {
             t.Write("data/applications/defaults.list", "[Default Applications]\ntext/html=browser.desktop\n");
         },
         true},
        {"a list that names nothing for web pages",
         [](PageViewersTest& t, PageViewerPlaces&) {
             // An empty value names no program, and the one given for image/png must not count for
             // web pages.
             t.Write("config/mimeapps.list", "[Default Applications]\ntext/html=\nimage/png=viewer.desktop;\n");
         },
         false},
        {"a mailcap entry for web pages",
         [](PageViewersTest& t, PageViewerPlaces&) { t.Write("mailcap", "# pages\n text/html; browser %s\n"); },
         true},
        {"a mailcap entry for every text",
         [](PageViewersTest& t, PageViewerPlaces&) { t.Write("mailcap", "text/*; less %s\n"); }, true},
        {"a mailcap without one",
         [](PageViewersTest& t, PageViewerPlaces&) { t.Write("mailcap", "image/png; viewer %s\n#text/html; x\n"); },
         false},
        {"a browser the opener tries by name",
         [](PageViewersTest& t, PageViewerPlaces&) { t.Program("bin/x-www-browser"); }, true},
        {"a text browser the opener tries by name",
         [](PageViewersTest& t, PageViewerPlaces&) { t.Program("bin/w3m"); }, true},
        {"a browser's name on a file that cannot run",
         [](PageViewersTest& t, PageViewerPlaces&) { t.Program("bin/firefox", fs::perms::owner_read); }, false},
        {"a browser in a folder the opener does not search",
         [](PageViewersTest& t, PageViewerPlaces&) { t.Program("elsewhere/firefox"); }, false},
        {"a browser the user named", [](PageViewersTest&, PageViewerPlaces& p) { p.namedBrowser = "mybrowser"; },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The wipe also takes the folders, so Empty has to make them again before lay runs.
        // Without it, an earlier case's browser entry would make later false cases answer true.
        fs::remove_all(root);
        PageViewerPlaces places = Empty();
        c.lay(*this, places);
        EXPECT_EQ(MayOpenPages(places), c.may);
    }
}

// The places come from the environment as the desktop's opener reads it: the data and config
// folders of the XDG variables (relative entries skipped), the user's folders under HOME when
// those are not set, the absolute folders of PATH, the named browser.
TEST_F(PageViewersTest, ThePlacesComeFromTheEnvironment)
{
    // Every variable changed below must be in this list, or its change would outlast the test in
    // this process.
    const char* names[] = {"HOME", "XDG_DATA_HOME", "XDG_DATA_DIRS", "XDG_CONFIG_HOME", "XDG_CONFIG_DIRS",
                           "MAILCAPS", "PATH", "BROWSER"};
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
    for (const char* name : names) {
        const char* value = std::getenv(name);
        // Copied at once, because a later setenv may invalidate getenv's pointer. nullopt keeps an
        // unset variable apart from an empty one.
        saved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
    }
    setenv("HOME", "/home/someone", 1);
    unsetenv("XDG_DATA_HOME");
    setenv("XDG_DATA_DIRS", "/opt/share:relative:/usr/share", 1);
    unsetenv("XDG_CONFIG_HOME");
    // Set but empty counts as unset: /etc/xdg is expected below.
    setenv("XDG_CONFIG_DIRS", "", 1);
    unsetenv("MAILCAPS");
    // Of the three entries, the empty one and the relative bin are dropped, which leaves /opt/bin.
    setenv("PATH", ":/opt/bin:bin", 1);
    setenv("BROWSER", "mybrowser", 1);
    const PageViewerPlaces places = PageViewerPlacesOfEnvironment();
    // Put back before the checks, as places has already been filled.
    for (const auto& [name, value] : saved)
        if (value)
            setenv(name.c_str(), value->c_str(), 1);
        else
            unsetenv(name.c_str());

    // The order is compared too: the user's folder first, then those of XDG_DATA_DIRS as listed,
    // each with /applications added.
    EXPECT_EQ(places.entryFolders, (std::vector<std::string>{"/home/someone/.local/share/applications",
                                                             "/opt/share/applications", "/usr/share/applications"}));
    // Config folders come before the data folders, which repeat entryFolders.
    EXPECT_EQ(places.listFolders,
              (std::vector<std::string>{"/home/someone/.config", "/etc/xdg", "/home/someone/.local/share/applications",
                                        "/opt/share/applications", "/usr/share/applications"}));
    // With MAILCAPS unset, these four are expected, the user's own first.
    EXPECT_EQ(places.mailcapFiles, (std::vector<std::string>{"/home/someone/.mailcap", "/etc/mailcap",
                                                             "/usr/etc/mailcap", "/usr/local/etc/mailcap"}));
    EXPECT_EQ(places.programFolders, std::vector<std::string>{"/opt/bin"});
    EXPECT_EQ(places.namedBrowser, "mybrowser");
}

}  // namespace
