// The main program started headless, as its entry point starts it, with the program's folder in a
// temporary directory of its own (settings and undo files go there, and the libraries take it for
// the executable's folder) that is also the current directory, so file dialogs answered with bare
// names work there. Message boxes and file dialogs are scripted, SheetDeck runs come from a queue,
// status texts are recorded, and commands are run by id through the frame's router as a menu pick
// runs them.
#pragma once

#include "CKorvelApp.h"
#include "CKorvelView.h"
#include "CMainFrame.h"
#include "CommonDialogScripts.h"
#include "FPartSelection.h"
#include "PlatformTesting.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

struct SheetDeckRun {
    int result;  // IDOK or IDCANCEL
    int width, height;
};

class KorvelHarness : public testing::Test {
public:
    static std::vector<std::string> statuses;
    static std::deque<SheetDeckRun> sheetRuns;
    static int sheetDeckRuns;

protected:
    void SetUp() override;
    void TearDown() override;

    // Prepares the folder without starting the program (to write Korvel.ini first).
    virtual bool StartsAtOnce() const { return true; }
    void Start(int argc = 0, char** argv = nullptr);
    // Closes the main window as its close box does; true when it went (frame and view are then
    // gone too).
    bool Close();
    bool FrameAlive() const { return IsWindow(frameHandle) != FALSE; }
    // Copies libraries from beside the real program into the program's folder, where the program
    // loads them at its next start.
    void CopyLibraries(const std::vector<const char*>& names) const;

    // Runs command id as a menu pick does; false when it is greyed.
    bool Command(UINT id);
    std::string PathOf(const std::string& name) const { return dir + "/" + name; }
    std::string ReadFile(const std::string& name) const;
    void WriteFile(const std::string& name, const std::string& bytes) const;
    bool Exists(const std::string& name) const;
    // The message boxes' texts so far.
    std::vector<std::string> BoxTexts() const;
    // A pixel of the view's window.
    COLORREF ViewPixel(int x, int y);

    std::string dir;
    std::string previousDirectory;
    CKorvelApp app;
    CMainFrame* frame = nullptr;
    HWND frameHandle = nullptr;  // outlives the frame object, unlike frame
    CKorvelView* view = nullptr;
    MessageBoxScript boxes;
    FileDialogScript files;
};
