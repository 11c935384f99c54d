/*
 * Covers two window helpers: one computes a position that keeps a window on the screen, the other
 * starts a program. The placement tests compare computed rectangles with the real screen size. The
 * launch tests capture message boxes in a MessageBoxScript and look for files that the started
 * program creates in a temporary folder.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "CWnd.h"
#include "PlatformTesting.h"
#include "SizedTestWindow.h"
#include "WindowHelpers.h"

namespace {

namespace fs = std::filesystem;

void ExpectRect(const RECT& r, LONG left, LONG top, LONG right, LONG bottom)
{
    EXPECT_EQ(r.left, left);
    EXPECT_EQ(r.top, top);
    EXPECT_EQ(r.right, right);
    EXPECT_EQ(r.bottom, bottom);
}

TEST(PlaceWindowRectTest, KeepsTheWindowOnTheScreenWithItsSize)
{
    const int screenW = GetSystemMetrics(SM_CXSCREEN);
    const int screenH = GetSystemMetrics(SM_CYSCREEN);
    // The cases need a screen larger than the 300 x 200 window, or the expected positions would
    // not hold.
    ASSERT_GT(screenW, 300);
    ASSERT_GT(screenH, 200);
    SizedTestWindow window(40, 30, 300, 200);
    RECT current;
    window.GetWindowRect(&current);
    const LONG w = current.right - current.left;
    const LONG h = current.bottom - current.top;
    ASSERT_EQ(w, 300);
    ASSERT_EQ(h, 200);

    struct Case {
        int top, left;
        LONG expectTop, expectLeft;
    };
    // Top comes before left, as in the call. A left of screenW - 100 leaves room for only 100 of
    // the 300 columns, so the window moves back to screenW - 300.
    const Case cases[] = {
        {10, 20, 10, 20},
        {-50, -7, 0, 0},
        {0, screenW - 100, 0, screenW - w},
        {screenH - 10, 5, screenH - h, 5},
        {screenH - h, screenW - w, screenH - h, screenW - w},
        {100000, 100000, screenH - h, screenW - w},
        // Stored positions may be anything an int holds.
        {2147483647, 2147483647, screenH - h, screenW - w},
        {-2147483647 - 1, -2147483647 - 1, 0, 0},
    };
    for (const Case& c : cases) {
        // The impossible start values make a call that writes nothing fail the comparison.
        RECT out{-1, -1, -1, -1};
        PlaceWindowRect(&window, c.top, c.left, &out);
        ExpectRect(out, c.expectLeft, c.expectTop, c.expectLeft + w, c.expectTop + h);
    }
    // Only the rectangle is computed; the window stays where it was.
    RECT after;
    window.GetWindowRect(&after);
    ExpectRect(after, current.left, current.top, current.right, current.bottom);
}

TEST(PlaceWindowRectTest, WindowLargerThanTheScreenKeepsItsSizeAndItsTitleBarOnTheScreen)
{
    const int screenW = GetSystemMetrics(SM_CXSCREEN);
    const int screenH = GetSystemMetrics(SM_CYSCREEN);
    SizedTestWindow window(0, 0, screenW + 40, screenH + 60);
    // When the window exceeds the screen, both edges cannot fit; the top left corner wins,
    // whatever position was stored.
    for (const POINT stored : {POINT{10, 10}, POINT{-500, -500}, POINT{5000, 5000}}) {
        RECT out;
        PlaceWindowRect(&window, stored.y, stored.x, &out);
        ExpectRect(out, 0, 0, screenW + 40, screenH + 60);
    }
}

TEST(PlaceWindowRectTest, NullArgumentsDoNothing)
{
    RECT out{1, 2, 3, 4};
    // Without a window the output rectangle must keep its old values.
    PlaceWindowRect(nullptr, 0, 0, &out);
    ExpectRect(out, 1, 2, 3, 4);
    SizedTestWindow window(0, 0, 10, 10);
    PlaceWindowRect(&window, 0, 0, nullptr);
}

class LaunchProcessTest : public testing::Test {
protected:
    void SetUp() override
    {
        char name[] = "/tmp/korvel-launch-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        m_dir = name;
    }
    void TearDown() override { fs::remove_all(m_dir); }
    std::string Path(const std::string& name) const { return m_dir + "/" + name; }

    // The launched program runs on its own and LaunchProcess does not wait for it to end, so its
    // files are polled for, at 5 ms steps for about five seconds at most.
    static bool AwaitFile(const std::string& path)
    {
        for (int i = 0; i < 1000; ++i) {
            if (fs::exists(path)) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

    std::string m_dir;
};

TEST_F(LaunchProcessTest, MissingProgramWithoutOwnerFailsSilently)
{
    MessageBoxScript script;
    EXPECT_EQ(LaunchProcess("korvel-no-such-program manual.html", SW_SHOW, nullptr), nullptr);
    // A null command line is treated like a program that cannot be started.
    EXPECT_EQ(LaunchProcess(nullptr, SW_SHOW, nullptr), nullptr);
    EXPECT_TRUE(script.Shown().empty());
}

TEST_F(LaunchProcessTest, MissingProgramWithOwnerSaysSo)
{
    MessageBoxScript script;
    CWnd owner;
    // The percent signs would be altered or misread if the command line were ever used as a format
    // string.
    const char* line = "korvel-no-such-program %s 100%";
    EXPECT_EQ(LaunchProcess(line, SW_SHOW, owner.GetSafeHwnd()), nullptr);
    ASSERT_EQ(script.Shown().size(), 1u);
    const MessageBoxRecord& box = script.Shown()[0];
    EXPECT_EQ(box.text, std::string("プロセスを作れませんでした。: ") + line);
    EXPECT_EQ(box.caption, "");
    EXPECT_FALSE(box.defaultCaption);
    EXPECT_EQ(box.type, MB_OK);
    EXPECT_EQ(box.owner, owner.GetSafeHwnd());
}

TEST_F(LaunchProcessTest, LongCommandLineIsShortenedInTheMessageOnly)
{
    MessageBoxScript script;
    CWnd owner;
    // Multi-byte characters where the cut falls, so that the cut must respect them.
    std::string line = "korvel-no-such-program ";
    // Each of these characters takes 3 bytes in UTF-8, so the line has 23 + 300 = 323 bytes.
    for (int i = 0; i < 100; ++i) line += "あ";
    EXPECT_EQ(LaunchProcess(line.c_str(), SW_SHOW, owner.GetSafeHwnd()), nullptr);
    ASSERT_EQ(script.Shown().size(), 1u);
    const std::string& text = script.Shown()[0].text;
    // The prefix takes 44 bytes, so 152 bytes of the command and the three dots bring the text to
    // 199.
    EXPECT_LT(text.size(), 200u);
    ASSERT_GE(text.size(), 3u);
    EXPECT_EQ(text.substr(text.size() - 3), "...");
    const std::string shown = text.substr(0, text.size() - 3);
    const std::string prefix = "プロセスを作れませんでした。: ";
    ASSERT_EQ(shown.compare(0, prefix.size(), prefix), 0);
    const std::string kept = shown.substr(prefix.size());
    EXPECT_EQ(line.compare(0, kept.size(), kept), 0);
    // What follows the 23 ASCII bytes must be whole 3-byte characters; here 129 bytes, or 43
    // characters.
    EXPECT_EQ((kept.size() - std::string("korvel-no-such-program ").size()) % 3, 0u);
}

TEST_F(LaunchProcessTest, StartsTheProgramWithoutAShell)
{
    MessageBoxScript script;
    CWnd owner;
    // A shell would run three commands here and make the files a and p; without one, touch gets
    // the words as they stand and makes files with the odd names instead.
    const std::string line = "touch " + Path("a") + ";touch " + Path("b") + " " + Path("p") +
                             "&&touch " + Path("$(q)") + " " + Path("done");
    // The returned handle is already closed, so it may only be compared with null.
    EXPECT_NE(LaunchProcess(line.c_str(), SW_SHOW, owner.GetSafeHwnd()), nullptr);
    // "done" is the last argument and touch works through them in order, so once it exists the
    // other files have been made too.
    ASSERT_TRUE(AwaitFile(Path("done")));
    EXPECT_TRUE(script.Shown().empty());
    for (const char* name : {"a;touch", "b", "p&&touch", "$(q)"})
        EXPECT_TRUE(fs::exists(Path(name))) << name;
    for (const char* name : {"a", "p", "q"}) EXPECT_FALSE(fs::exists(Path(name))) << name;
}

}  // namespace
