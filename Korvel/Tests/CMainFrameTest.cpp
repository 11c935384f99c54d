#include "KorvelHarness.h"

#include "BusyMode.h"
#include "FZScene.h"
#include "KorvelIds.h"
#include "WorkCount.h"

#include <QTimer>

#include <cstring>

namespace {

using CMainFrameTest = KorvelHarness;

TEST(CMainFrameStatusTest, LongTextsAreCutAtACharacterBoundary)
{
    struct Case {
        std::string text;
        size_t kept;
    };
    const std::string kana = "ﾊﾟｰﾂ";  // three-byte characters
    const std::string ascii(127, 'a');
    const Case cases[] = {
        {"ﾚﾃﾞｨ", std::strlen("ﾚﾃﾞｨ")},
        {ascii, 127},
        {ascii + "b", 127},
        // 42 characters of 3 bytes fill 126 bytes; the 43rd would cross 127.
        {[&] { std::string s; for (int i = 0; i < 15; ++i) s += kana; return s; }(), 126},
        {"a" + std::string(200, 'x'), 127},
        {std::string("ab") + [&] { std::string s; for (int i = 0; i < 60; ++i) s += "影"; return s; }(),
         2 + 3 * 41},
    };
    for (const Case& c : cases) {
        char out[128];
        CMainFrame::CopyStatusText(c.text.c_str(), out);
        EXPECT_EQ(std::strlen(out), c.kept) << c.text.size();
        EXPECT_EQ(std::string(out), c.text.substr(0, c.kept));
    }
}

TEST_F(CMainFrameTest, StatusTextsShowWhateverTheLengthSaysButNotWithZero)
{
    frame->SendMessage(WM_STATUS_TEXT, 0, reinterpret_cast<LPARAM>("無視"));
    EXPECT_NE(frame->m_wndStatusBar.GetPaneText(0), CString("無視"));
    frame->SendMessage(WM_STATUS_TEXT, 1, reinterpret_cast<LPARAM>("一"));
    EXPECT_EQ(frame->m_wndStatusBar.GetPaneText(0), CString("一"));
    frame->SendMessage(WM_STATUS_TEXT, 999, reinterpret_cast<LPARAM>("二"));
    EXPECT_EQ(frame->m_wndStatusBar.GetPaneText(0), CString("二"));
}

TEST_F(CMainFrameTest, TheFrameClosesOnlyWhenTheViewAgrees)
{
    view->modified = 1;
    boxes.Answer(IDCANCEL);
    EXPECT_FALSE(Close());
    EXPECT_TRUE(FrameAlive());
    EXPECT_EQ(view->modified, 1);
    ASSERT_EQ(BoxTexts().size(), 1u);
    EXPECT_EQ(BoxTexts()[0], "変更内容をｺﾙｳﾞｪﾚｰﾇﾌｧｲﾙに保存しますか？");
    EXPECT_EQ(boxes.Shown()[0].type & 0xF, MB_YESNOCANCEL);

    boxes.Answer(IDNO);
    EXPECT_TRUE(Close());
    EXPECT_TRUE(Exists("Korvel.ini"));
}

// Quitting lets a large document go as 新規作成 lets the one it replaces go: under the busy
// frame, the program given its turns while the tables go back to the system, before the window
// goes. A sheet of 4096 x 4096 holds at least its part's coverage, heights, normals and colours
// (14 bytes a pixel) and the rendered picture (3 bytes), 285 MB; handing pages back takes a
// quarter of a second a gigabyte on a busy machine, so a turn is due at least every 64 MiB (a
// frame of a display refreshed sixty times a second): four turns at least.
TEST_F(CMainFrameTest, QuittingLetsTheDocumentGoInTurnsUnderTheBusyFrame)
{
    sheetRuns.push_back({IDOK, 4096, 4096});
    ASSERT_TRUE(Command(ID_FILE_NEW));
    ASSERT_EQ(view->scene->GetWidth(), 4096);
    ASSERT_TRUE(BoxTexts().empty()) << BoxTexts().front();
    view->modified = 0;
    // A timer the toolkit runs at every turn it is given: while the program quits, only the busy
    // frame gives it turns.
    int busyTurns = 0;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (InBusyMode()) ++busyTurns;
    });
    watch.start(0);
    const int64_t period = SetWorkHookPeriodNsForTests(0);
    EXPECT_TRUE(Command(ID_APP_EXIT));
    SetWorkHookPeriodNsForTests(period);
    watch.stop();
    EXPECT_FALSE(FrameAlive());
    EXPECT_TRUE(BoxTexts().empty()) << BoxTexts().front();
    EXPECT_GE(busyTurns, 4);
}

TEST_F(CMainFrameTest, AnUnmodifiedDocumentClosesWithoutAsking)
{
    EXPECT_TRUE(Command(ID_APP_EXIT));
    EXPECT_TRUE(BoxTexts().empty());
    EXPECT_FALSE(FrameAlive());
}

}  // namespace
