#include "CWnd.h"
#include "PlatformTesting.h"

#include <gtest/gtest.h>

namespace {

TEST(WindowTest, HandlesMapBackToLiveWindowsOnly)
{
    HWND stale;
    {
        CWnd window;
        EXPECT_EQ(CWnd::FromHandle(window.GetSafeHwnd()), &window);
        stale = window.GetSafeHwnd();
    }
    EXPECT_EQ(CWnd::FromHandle(stale), nullptr);
    EXPECT_EQ(CWnd::FromHandle(nullptr), nullptr);
}

TEST(WindowTest, MessageBoxScriptRecordsAndAnswers)
{
    MessageBoxScript script;
    script.Answer(IDNO);
    CWnd window;
    EXPECT_EQ(window.MessageBox("保存しますか？", "Korvel", MB_YESNOCANCEL), IDNO);
    EXPECT_EQ(MessageBoxA(nullptr, "x", nullptr, MB_OK), IDOK);
    ASSERT_EQ(script.Shown().size(), 2u);
    EXPECT_EQ(script.Shown()[0].text, "保存しますか？");
    EXPECT_EQ(script.Shown()[0].caption, "Korvel");
    EXPECT_FALSE(script.Shown()[0].defaultCaption);
    EXPECT_EQ(script.Shown()[0].type, MB_YESNOCANCEL);
    EXPECT_TRUE(script.Shown()[1].defaultCaption);
    EXPECT_EQ(script.Shown()[1].owner, nullptr);
}

TEST(WindowTest, WindowRectanglesAndScreen)
{
    CWnd window;
    RECT r{1, 1, 1, 1};
    window.GetWindowRect(&r);  // no widget yet
    EXPECT_EQ(r.right - r.left, 0);
    ASSERT_TRUE(window.CreatePlainWindow(nullptr, RECT{30, 40, 130, 90}, "title"));
    EXPECT_EQ(window.GetWindowText(), "title");
    window.MoveWindow(10, 20, 200, 100);
    RECT client;
    window.GetClientRect(&client);
    EXPECT_EQ(client.right, 200);
    EXPECT_EQ(client.bottom, 100);
    EXPECT_TRUE(GetWindowRect(window.GetSafeHwnd(), &r));
    EXPECT_EQ(r.right - r.left, 200);
    EXPECT_GT(GetSystemMetrics(SM_CXSCREEN), 0);
    EXPECT_GT(GetSystemMetrics(SM_CYSCREEN), 0);
    EXPECT_FALSE(window.IsWindowVisible());
    window.ShowWindow(SW_SHOW);
    EXPECT_TRUE(window.IsWindowVisible());
    EXPECT_TRUE(window.DestroyWindow());
    EXPECT_EQ(window.GetWidget(), nullptr);
}

}  // namespace
