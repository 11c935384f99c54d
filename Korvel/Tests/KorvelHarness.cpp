/*
 * Gives each test the program in a scratch folder and removes it afterwards. SetUp lays down the
 * folder, the scripted SheetDeck entry points and the status recorder, then calls Start unless the
 * fixture defers that; TearDown closes the window and takes these away. The hooks are plain
 * function pointers without an object, so they work on static members, which SetUp empties before
 * the program starts.
 */
#include "KorvelHarness.h"

#include "ProgramFiles.h"

#include "DeckLibraries.h"
#include "Gdi.h"
#include "PlatformHooks.h"
#include "ProgramDirectory.h"
#include "WinFiles.h"
#include "BuildPaths.h"

#include <QTest>
#include <QWidget>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

std::vector<std::string> KorvelHarness::statuses;
std::deque<SheetDeckRun> KorvelHarness::sheetRuns;
int KorvelHarness::sheetDeckRuns = 0;

namespace {

// Carries the size from ScriptedDoModal to ScriptedGetSize. A cancel for want of a queued run
// leaves it at the run before.
SheetDeckRun lastRun{IDCANCEL, 320, 240};

int ScriptedDoModal()
{
    // Counted before the queue is checked, so a run cancelled on an empty queue counts too.
    ++KorvelHarness::sheetDeckRuns;
    if (KorvelHarness::sheetRuns.empty()) return IDCANCEL;
    lastRun = KorvelHarness::sheetRuns.front();
    KorvelHarness::sheetRuns.pop_front();
    return lastRun.result;
}

void ScriptedGetSize(int& width, int& height)
{
    width = lastRun.width;
    height = lastRun.height;
}

void RecordStatus(const char* text) { KorvelHarness::statuses.emplace_back(text); }

}  // namespace

void KorvelHarness::SetUp()
{
    char pattern[] = "/tmp/korvel-test-XXXXXX";
    // mkdtemp writes the folder's name over the X's, hence the writable array.
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    char current[4096];
    if (GetCurrentDirectoryA(sizeof current, current) > 0) previousDirectory = current;
    SetCurrentDirectoryA(dir.c_str());
    SetProgramDirectory(dir);
    // The libraries keep their settings beside the executable: that is this folder too, so that
    // what one test leaves there never decides how the next one starts.
    SetExecutablePathOverride((dir + "/Korvel").c_str());
    Decks().Clear();
    Decks().DDNewZImage_DoModal = &ScriptedDoModal;
    Decks().DDNewZImage_GetSize = &ScriptedGetSize;
    sheetRuns.clear();
    sheetDeckRuns = 0;
    statuses.clear();
    CMainFrame::statusObserver = &RecordStatus;
    ResetFirstUpdateForTesting();
    // Must stay last: InitInstance runs with the folder, the hooks and the observer in place.
    if (StartsAtOnce()) Start();
}

void KorvelHarness::Start(int argc, char** argv)
{
    app.m_argc = argc;
    app.m_argv = argv;
    ASSERT_TRUE(app.InitInstance());
    frame = dynamic_cast<CMainFrame*>(app.m_pMainWnd);
    ASSERT_NE(frame, nullptr);
    frameHandle = frame->GetSafeHwnd();
    view = dynamic_cast<CKorvelView*>(frame->GetActiveView());
    ASSERT_NE(view, nullptr);
    // Painting reaches the view once the window system shows the frame.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame->GetWidget()));
}

// The flag view->modified is left alone here, unlike in TearDown. SendMessage returns once the
// close is handled, so the second check tells whether the window stayed.
bool KorvelHarness::Close()
{
    if (!FrameAlive()) return true;
    ::SendMessage(frameHandle, WM_CLOSE, 0, 0);
    return !FrameAlive();
}

void KorvelHarness::TearDown()
{
    // After a successful Close, view points to a destroyed object; this check keeps it from being
    // touched.
    if (FrameAlive()) {
        if (view) view->modified = 0;
        ::SendMessage(frameHandle, WM_CLOSE, 0, 0);
    }
    CMainFrame::statusObserver = nullptr;
    Decks().Clear();
    SetProgramDirectory(std::string());
    SetExecutablePathOverride(nullptr);
    // Left before the folder is deleted, so the process never stands in a removed directory.
    if (!previousDirectory.empty()) SetCurrentDirectoryA(previousDirectory.c_str());
    std::error_code ignored;
    // With an error code, a failed removal neither throws nor fails the test.
    std::filesystem::remove_all(dir, ignored);
}

void KorvelHarness::CopyLibraries(const std::vector<const char*>& names) const
{
    for (const char* name : names)
        PlaceProgramFile(std::string(kProgramDir) + "/" + name, PathOf(name));
}

bool KorvelHarness::Command(UINT id) { return frame->ExecuteCommand(id) != FALSE; }

// A file that can't be opened reads as an empty string, just like an empty file; Exists tells them
// apart.
std::string KorvelHarness::ReadFile(const std::string& name) const
{
    std::ifstream in(PathOf(name), std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Replaces the whole content of a file already there.
void KorvelHarness::WriteFile(const std::string& name, const std::string& bytes) const
{
    std::ofstream out(PathOf(name), std::ios::binary);
    out << bytes;
}

bool KorvelHarness::Exists(const std::string& name) const
{
    return std::filesystem::exists(PathOf(name));
}

std::vector<std::string> KorvelHarness::BoxTexts() const
{
    std::vector<std::string> texts;
    for (const MessageBoxRecord& box : boxes.Shown()) texts.push_back(box.text);
    return texts;
}

COLORREF KorvelHarness::ViewPixel(int x, int y)
{
    CClientDC dc(view);
    return dc.GetPixel(x, y);
}
