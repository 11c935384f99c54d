/*
 * Checks application start-up and the string table. Command-line arguments become a
 * CCommandLineInfo, which ProcessShellCommand turns into document, frame and view through a
 * registered template; closing the main window clears them again. The string table test stands
 * apart and checks how texts are cut to a buffer.
 */
#include "CDocTemplate.h"
#include "CDocument.h"
#include "CWinApp.h"
#include "DemoApp.h"
#include "StringTable.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(CWinAppTest, CommandLineNamesTheFileToOpen)
{
    struct Case {
        std::vector<const char*> args;
        bool open;
        const char* file;
    };
    // The program name is skipped, as is an argument starting with a dash; the first remaining one
    // is the file, so "-x b.kv c.kv" opens b.kv.
    const Case cases[] = {
        {{"prog"}, false, ""},
        {{"prog", "/tmp/a.kv"}, true, "/tmp/a.kv"},
        {{"prog", "-x", "b.kv", "c.kv"}, true, "b.kv"},
        {{"prog", "-x"}, false, ""},
    };
    for (const Case& c : cases) {
        CDemoApp app;
        // This vector backs m_argv, so it has to outlive the parsing.
        std::vector<char*> argv;
        for (const char* a : c.args) argv.push_back(const_cast<char*>(a));
        app.m_argc = int(argv.size());
        app.m_argv = argv.data();
        CCommandLineInfo info;
        app.ParseCommandLine(info);
        EXPECT_EQ(info.m_nShellCommand == CCommandLineInfo::FileOpen, c.open) << c.args.size();
        EXPECT_EQ(info.m_strFileName, c.file);
    }
}

TEST(CWinAppTest, OneApplicationObjectAtATime)
{
    // Holds only if earlier tests in the same process have destroyed their application objects.
    EXPECT_EQ(AfxGetApp(), nullptr);
    {
        CDemoApp app;
        EXPECT_EQ(AfxGetApp(), &app);
        EXPECT_EQ(AfxGetMainWnd(), nullptr);
        // Without a template nothing can be created.
        CCommandLineInfo info;
        EXPECT_FALSE(app.ProcessShellCommand(info));
    }
    EXPECT_EQ(AfxGetApp(), nullptr);
}

TEST(CWinAppTest, OpenOnTheCommandLineCreatesTheWindowsAndNamesTheDocument)
{
    CDemoApp app;
    RegisterDemoResources();
    auto* docTemplate = new CSingleDocTemplate(IDR_DEMO, RUNTIME_CLASS(CDemoDoc), RUNTIME_CLASS(CDemoFrame),
                                               RUNTIME_CLASS(CDemoView));
    // Resources and template must both be in place before ProcessShellCommand, which fails without
    // a template.
    app.AddDocTemplate(docTemplate);
    CCommandLineInfo info;
    info.m_nShellCommand = CCommandLineInfo::FileOpen;
    info.m_strFileName = "/tmp/missing/picture.kv";  // the layer itself reads nothing
    ASSERT_TRUE(app.ProcessShellCommand(info));
    ASSERT_NE(app.m_pMainWnd, nullptr);
    EXPECT_FALSE(app.m_pMainWnd->IsWindowVisible());  // the program shows it once started
    EXPECT_EQ(docTemplate->GetDocument()->GetPathName(), "/tmp/missing/picture.kv");
    EXPECT_EQ(app.m_pMainWnd->GetWindowText(), "picture.kv - PlatformDemo");
    // Closing must clear both the main window pointer and the template's document.
    app.m_pMainWnd->SendMessage(WM_CLOSE);
    EXPECT_EQ(app.m_pMainWnd, nullptr);
    EXPECT_EQ(docTemplate->GetDocument(), nullptr);
}

TEST(StringTableTest, LoadsTextsCutAtCharacterBoundaries)
{
    const STRINGTABLEENTRY entries[] = {{61001, "ﾚﾃﾞｨ"}, {61002, "abc"}};
    RegisterStringTable(entries, 2);
    char buffer[16];
    // Four half-width characters of three UTF-8 bytes each make 12; the terminator is not counted.
    EXPECT_EQ(LoadStringA(nullptr, 61001, buffer, sizeof buffer), 12);
    EXPECT_STREQ(buffer, "ﾚﾃﾞｨ");
    // Five bytes hold one three-byte character, not a part of the second.
    EXPECT_EQ(LoadStringA(nullptr, 61001, buffer, 5), 3);
    EXPECT_STREQ(buffer, "ﾚ");
    // Three bytes leave room for two characters and the terminator.
    EXPECT_EQ(LoadStringA(nullptr, 61002, buffer, 3), 2);
    EXPECT_STREQ(buffer, "ab");
    // An unknown ID returns 0 and still empties the buffer, replacing the earlier "ab".
    EXPECT_EQ(LoadStringA(nullptr, 61999, buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "");
}

}  // namespace
