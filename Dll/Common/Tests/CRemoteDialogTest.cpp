// A small remote control built on the shared frame: a container with a "更新" button and one page
// in a group box, opened and closed through a module like a library's C functions.
#include "CRemoteDialog.h"
#include "DialogDriver.h"
#include "DialogModule.h"
#include "DialogTemplate.h"
#include "DllMessages.h"
#include "PlatformTesting.h"
#include "SysApi.h"

#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// The message a remote is opened with, and the one the tests ask the recording host for when they
// collect what was sent.
constexpr UINT WM_TEST_REQUEST = 0x81F9;
constexpr int IDD_REMOTE = 9300;
constexpr int IDC_FRAME = 9301;
constexpr int IDC_UPDATE = 9302;
constexpr int IDC_NAME = 9303;
constexpr int IDD_PAGE = 9310;
constexpr int IDC_SLIDER = 9311;
constexpr int IDC_VALUE = 9312;
// kTemplates has no entry for this id, so a remote made with it gets no window; the last test
// needs that.
constexpr int IDD_UNREGISTERED = 9399;

constexpr DialogItem kRemoteItems[] = {
    {DialogItemKind::Button, IDC_FRAME, "", 4, 4, 120, 60, BS_GROUPBOX},
    {DialogItemKind::Edit, IDC_NAME, "", 4, 70, 60, 12, WS_TABSTOP | WS_GROUP},
    {DialogItemKind::Button, IDC_UPDATE, "更新", 70, 70, 40, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
};
constexpr DialogItem kPageItems[] = {
    {DialogItemKind::ScrollBar, IDC_SLIDER, "", 4, 4, 80, 10, SBS_HORZ | WS_TABSTOP},
    {DialogItemKind::Edit, IDC_VALUE, "", 4, 20, 30, 12, WS_TABSTOP},
};
// The number closing each entry is the length of the item array before it, and must be changed
// with that array.
constexpr DialogTemplate kTemplates[] = {
    {IDD_REMOTE, "ﾃｽﾄ ﾘﾓｺﾝ", 130, 90, WS_POPUP | WS_CAPTION | WS_SYSMENU, "ＭＳ Ｐゴシック", 9, kRemoteItems, 3},
    {IDD_PAGE, nullptr, 100, 40, WS_CHILD, "ＭＳ Ｐゴシック", 9, kPageItems, 2},
};
// An object at namespace scope, so both templates are registered before a test runs. The 2 is the
// length of kTemplates.
const DialogTemplateRegistration kRegistration(kTemplates, 2);

class TestPage : public CRemotePage {
public:
    TestPage() : CRemotePage(IDD_PAGE) {}
};

class TestRemote : public CRemoteDialog {
public:
    TestRemote(UINT templateId, CWnd* host, UINT message)
        : CRemoteDialog(templateId, host, message, "DDTest.ini")
    {
    }
    // A member, so it lives as long as the remote: its window is made in OnInitDialog and
    // destroyed in OnDestroy.
    TestPage page;

protected:
    BOOL OnInitDialog() override
    {
        CRemoteDialog::OnInitDialog();
        CWnd* frame = GetDlgItem(IDC_FRAME);
        // The group box is the page's parent, so the position given to MoveWindow below counts
        // from the box's corner, not from the remote's.
        page.Create(IDD_PAGE, frame);
        RECT box;
        RECT inner;
        frame->GetClientRect(&box);
        page.GetClientRect(&inner);
        // A client rectangle starts at 0, so right and bottom are the width and height. The page
        // is centred across the box: in a box 200 wide, a page 160 wide starts at 20.
        page.MoveWindow((box.right - inner.right) / 2, 12, inner.right, inner.bottom);
        page.ShowWindow(SW_SHOW);
        LoadParameter();
        return TRUE;
    }
    // The button comes here through OnUpdate. Space pressed in the page or the container gives the
    // same request, so the tests count clicks and key presses alike.
    void RunUpdate() override { SendRequest("test_key"); }
    void OnUpdate() { RunUpdate(); }
    void OnDestroy()
    {
        CRemoteDialog::OnDestroy();
        page.DestroyWindow();
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(TestRemote, CRemoteDialog)
    ON_BN_CLICKED(IDC_UPDATE, &TestRemote::OnUpdate)
    ON_WM_DESTROY()
END_MESSAGE_MAP()

// The C interface of the test library, with the live-window checks every library makes.
DialogModule<TestRemote> g_module;
// A variable so that a test can open a remote whose template is not registered; SetUp puts it back
// for the next test.
UINT g_templateId = IDD_REMOTE;

BOOL TestRemote_Open(CWnd* host, UINT message)
{
    // The object is stored before its window is made, so it stays in the module when CreateRemote
    // fails. Replacing also closes the earlier remote, which writes its settings before the new
    // one reads them.
    g_module.Replace(new TestRemote(g_templateId, host, message));
    return g_module.Object()->CreateRemote();
}
void TestRemote_Close() { g_module.Close(); }
void TestRemote_ShowWindow(int code)
{
    // Live() gives null both when nothing was opened and when the object has no window, so either
    // way the call does nothing.
    if (TestRemote* remote = g_module.Live()) remote->ShowWindow(code);
}
// Gives -1 without a live window; the tests below see 1 for a remote on view and 2 for a hidden
// one.
int TestRemote_GetShow()
{
    TestRemote* remote = g_module.Live();
    return remote ? remote->GetShow() : -1;
}
void TestRemote_SetTitle(const char* text)
{
    if (TestRemote* remote = g_module.Live()) remote->SetWindowText(text);
}

// Each test gets an empty folder and runs as if the program lay in it, so the DDTest.ini the tests
// write and read there is the one the remote uses.
class CRemoteDialogTest : public testing::Test {
protected:
    void SetUp() override
    {
        // A folder of this run's own: tests may run side by side in several processes.
        std::string pattern = (std::filesystem::temp_directory_path() / "korvel-remote-XXXXXX").string();
        // mkdtemp writes the folder's real name over the X characters, so pattern must be writable
        // and is read only afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
        m_exe = std::make_unique<ExecutablePathScope>((m_dir / "Korvel").string());
        g_templateId = IDD_REMOTE;
    }
    void TearDown() override
    {
        // The order matters: closing writes the settings, so it comes while the executable path
        // still points into the test's folder, and the folder goes last.
        TestRemote_Close();
        m_exe.reset();
        std::filesystem::remove_all(m_dir);
    }
    void WriteSettings(const char* text)
    {
        std::ofstream(m_dir / "DDTest.ini") << text;
    }
    int Setting(const char* key)
    {
        // -999 stands for a missing key, as no test stores that value. The call returns an
        // unsigned number, and the cast brings negative ones back.
        return static_cast<int>(
            GetPrivateProfileIntA("Window", key, -999, (m_dir / "DDTest.ini").string().c_str()));
    }
    // Unlike Live(), Object() also gives a remote whose window could not be made.
    TestRemote* Remote() { return g_module.Object(); }
    // The remote stands right of the host's window, level with its top: where it opens without a
    // place of its own while the host's window has room beside it.
    void ExpectBesideHost(CWnd& host)
    {
        RECT around;
        host.GetWindowRect(&around);
        RECT r;
        Remote()->GetWindowRect(&r);
        // The right side of a rectangle is exclusive, so equal values mean that the windows touch
        // without sharing a pixel.
        EXPECT_EQ(r.left, around.right);
        EXPECT_EQ(r.top, around.top);
    }

    std::filesystem::path m_dir;
    std::unique_ptr<ExecutablePathScope> m_exe;
};

TEST_F(CRemoteDialogTest, StoredPositionOffTheScreenIsPulledBack)
{
    // Up to the ends of the int range, and numbers that wrap around it.
    const struct {
        const char* settings;
        // The edges the remote must end up against. Without bottomEdge it must stand at the top,
        // as Top=-50 is pulled to 0; without rightEdge the test asks only that it is on the
        // screen.
        bool bottomEdge, rightEdge;
    } cases[] = {
        {"[Window]\nTop=-50\nLeft=99999\nDisplay=1\n", false, true},
        {"[Window]\nTop=2147483647\nLeft=2147483647\nDisplay=1\n", true, true},
        {"[Window]\nTop=-2147483648\nLeft=-2147483648\nDisplay=1\n", false, false},
        // 10^20 wraps to 1661992960.
        {"[Window]\nTop=99999999999999999999\nLeft=-99999999999999999999\nDisplay=1\n", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.settings);
        WriteSettings(c.settings);
        RecordingHost host;
        ASSERT_TRUE(TestRemote_Open(&host, WM_TEST_REQUEST));
        RECT r;
        Remote()->GetWindowRect(&r);
        EXPECT_GE(r.top, 0);
        EXPECT_GE(r.left, 0);
        EXPECT_LE(r.bottom, GetSystemMetrics(SM_CYSCREEN));
        EXPECT_LE(r.right, GetSystemMetrics(SM_CXSCREEN));
        if (c.bottomEdge) EXPECT_EQ(r.bottom, GetSystemMetrics(SM_CYSCREEN));
        if (c.rightEdge) EXPECT_EQ(r.right, GetSystemMetrics(SM_CXSCREEN));
        if (!c.bottomEdge) EXPECT_EQ(r.top, 0);
        EXPECT_TRUE(Remote()->IsWindowVisible());
        EXPECT_EQ(TestRemote_GetShow(), 1);
        // Closed inside the loop: a remote still open would be closed by the next open and write
        // its own place over the settings of the next case.
        TestRemote_Close();
    }
}

TEST_F(CRemoteDialogTest, ClosedByItsBoxTheRemoteRestartsHiddenAtItsPlace)
{
    WriteSettings("[Window]\nTop=30\nLeft=40\nDisplay=1\n");
    RecordingHost host;
    ASSERT_TRUE(TestRemote_Open(&host, WM_TEST_REQUEST));
    // Closing the box only hides the window: GetShow gives 2 afterwards, not the -1 of a remote
    // without a window.
    Remote()->GetWidget()->close();  // the close box
    EXPECT_FALSE(Remote()->IsWindowVisible());
    EXPECT_EQ(TestRemote_GetShow(), 2);
    TestRemote_Close();
    // A hidden remote stores its place too, so only Display differs from what the file held.
    EXPECT_EQ(Setting("Top"), 30);
    EXPECT_EQ(Setting("Left"), 40);
    EXPECT_EQ(Setting("Display"), 0);

    ASSERT_TRUE(TestRemote_Open(&host, WM_TEST_REQUEST));
    EXPECT_FALSE(Remote()->IsWindowVisible());
    EXPECT_EQ(TestRemote_GetShow(), 2);
    TestRemote_ShowWindow(SW_SHOWNORMAL);  // the host's toggle
    EXPECT_EQ(TestRemote_GetShow(), 1);
    RECT r;
    Remote()->GetWindowRect(&r);
    EXPECT_EQ(r.top, 30);
    EXPECT_EQ(r.left, 40);
    PressKey(Remote(), VK_ESCAPE);  // Esc acts as the close box
    EXPECT_EQ(TestRemote_GetShow(), 2);
    TestRemote_Close();
    EXPECT_EQ(Setting("Display"), 0);
}

TEST_F(CRemoteDialogTest, OpeningAgainClosesTheEarlierWindowWithItsSettings)
{
    WriteSettings("[Window]\nTop=10\nLeft=20\nDisplay=1\n");
    RecordingHost host;
    ASSERT_TRUE(TestRemote_Open(&host, WM_TEST_REQUEST));
    Remote()->MoveWindow(60, 70, 200, 150);
    // There is no close in between. MoveWindow takes x before y, so the first remote stands at
    // Left 60 and Top 70, and the second must open from those values, not from the 20 and 10 in
    // the file.
    ASSERT_TRUE(TestRemote_Open(&host, WM_TEST_REQUEST));
    EXPECT_EQ(Setting("Top"), 70);
    EXPECT_EQ(Setting("Left"), 60);
    EXPECT_EQ(Setting("Display"), 1);
    RECT r;
    Remote()->GetWindowRect(&r);
    EXPECT_EQ(r.top, 70);
    EXPECT_TRUE(Remote()->IsWindowVisible());
}

TEST_F(CRemoteDialogTest, MissingSettingsStartHiddenAndTheFirstShowPlacesTheRemoteBesideTheHost)
{
    // No settings are written here, so the remote finds no file in the new folder.
    RecordingHost host;
    host.MoveWindow(30, 20, 300, 200);
    host.ShowWindow(SW_SHOW);
    ASSERT_TRUE(TestRemote_Open(&host, WM_TEST_REQUEST));
    EXPECT_FALSE(Remote()->IsWindowVisible());
    EXPECT_EQ(TestRemote_GetShow(), 2);
    // The host's window finds its place after the remotes are made.
    host.MoveWindow(50, 40, 300, 200);
    TestRemote_ShowWindow(SW_SHOWNORMAL);
    ExpectBesideHost(host);
    RECT r;
    Remote()->GetWindowRect(&r);
    // Placed once: where the user puts it, it stays when shown again.
    Remote()->MoveWindow(5, 6, r.right - r.left, r.bottom - r.top);
    TestRemote_ShowWindow(SW_HIDE);
    TestRemote_ShowWindow(SW_SHOWNORMAL);
    Remote()->GetWindowRect(&r);
    EXPECT_EQ(r.left, 5);
    EXPECT_EQ(r.top, 6);
}

TEST_F(CRemoteDialogTest, ARemoteNeverShownKeepsWhatItsFileHeldAndWithoutAPlaceOpensBesideTheHost)
{
    const struct {
        const char* what;
        const char* settings;  // null: no file
        // Compared as text, because a number could not tell "abc" from 0. An empty string means
        // that the key is missing.
        const char* topAfter;  // what the file holds after a run that never showed the remote
        const char* leftAfter;
        bool besideHost;  // where it opens when shown
    } cases[] = {
        {"no file", nullptr, "", "", true},
        {"a place off the screen", "[Window]\nTop=30\nLeft=99999\nDisplay=0\n", "30", "99999", false},
        {"what earlier runs wrote for a remote never shown", "[Window]\nTop=0\nLeft=0\nDisplay=0\n", "0", "0",
         true},
        {"no number", "[Window]\nTop=abc\nLeft=20\nDisplay=0\n", "abc", "20", true},
        {"no left", "[Window]\nTop=30\nDisplay=0\n", "30", "", true},
    };
    RecordingHost host;
    host.MoveWindow(30, 20, 300, 200);
    host.ShowWindow(SW_SHOW);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The case before left a file behind; removing one that does not exist is no error.
        std::filesystem::remove(m_dir / "DDTest.ini");
        if (c.settings) WriteSettings(c.settings);
        // A run that never shows the remote.
        ASSERT_TRUE(TestRemote_Open(&host, WM_TEST_REQUEST));
        EXPECT_EQ(TestRemote_GetShow(), 2);
        TestRemote_Close();
        char text[32];
        const std::string file = (m_dir / "DDTest.ini").string();
        GetPrivateProfileStringA("Window", "Top", "", text, sizeof text, file.c_str());
        EXPECT_EQ(std::string(text), c.topAfter);
        GetPrivateProfileStringA("Window", "Left", "", text, sizeof text, file.c_str());
        EXPECT_EQ(std::string(text), c.leftAfter);
        EXPECT_EQ(Setting("Display"), 0);

        // The next run shows it.
        ASSERT_TRUE(TestRemote_Open(&host, WM_TEST_REQUEST));
        TestRemote_ShowWindow(SW_SHOWNORMAL);
        RECT r;
        Remote()->GetWindowRect(&r);
        if (c.besideHost) {
            ExpectBesideHost(host);
        } else {
            // Only the case with Left=99999 comes here: its top fits and is kept, while its left
            // is pulled back until the right sides of remote and screen meet.
            EXPECT_EQ(r.top, 30);
            EXPECT_EQ(r.right, GetSystemMetrics(SM_CXSCREEN));
        }
        // r was read while the window stood, so it can be compared with the file after the close.
        // For Left=99999 the file now holds the place on the screen instead.
        TestRemote_Close();
        // Shown, it stores where it stood.
        EXPECT_EQ(Setting("Top"), r.top);
        EXPECT_EQ(Setting("Left"), r.left);
    }
}

TEST_F(CRemoteDialogTest, ARemoteShownAtStartWithoutAPlaceGoesBesideTheHostOnceTheHostIsShown)
{
    WriteSettings("[Window]\nDisplay=1\n");
    RecordingHost host;
    host.MoveWindow(30, 20, 300, 200);
    ASSERT_TRUE(TestRemote_Open(&host, WM_TEST_REQUEST));
    // Shown while the host's window is still hidden, so there is nothing yet to stand beside.
    EXPECT_EQ(TestRemote_GetShow(), 1);
    host.ShowWindow(SW_SHOW);
    // Waiting runs the event loop, so the showing of the host has been handled before the remote's
    // place is checked.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(host.GetWidget()));
    ExpectBesideHost(host);
}

TEST_F(CRemoteDialogTest, SpaceOnAPagesFocusedSliderSendsTheUpdateRequest)
{
    WriteSettings("[Window]\nDisplay=1\n");
    RecordingHost host;
    ASSERT_TRUE(TestRemote_Open(&host, WM_TEST_REQUEST));
    ClickControl(Remote(), IDC_UPDATE);
    FocusControl(&Remote()->page, IDC_SLIDER);
    PressKey(Remote(), VK_SPACE);
    FocusControl(&Remote()->page, IDC_VALUE);
    PressKey(Remote(), VK_SPACE);  // never typed into the page's edit
    FocusControl(Remote(), IDC_NAME);
    PressKey(Remote(), VK_SPACE);  // nor into the container's
    const auto requests = host.Of(WM_TEST_REQUEST);
    // One request from the click and one from each of the three Space presses, those in the two
    // edits included.
    ASSERT_EQ(requests.size(), 4u);
    for (const auto& r : requests) {
        EXPECT_EQ(r.text, "test_key");
        EXPECT_EQ(r.wParam, 9u);
    }
    CString typed;
    Remote()->page.GetDlgItemText(IDC_VALUE, typed);
    EXPECT_EQ(typed, "");
    Remote()->GetDlgItemText(IDC_NAME, typed);
    EXPECT_EQ(typed, "");
}

TEST_F(CRemoteDialogTest, WithoutAHostNothingIsSentAndABoxSaysSo)
{
    WriteSettings("[Window]\nDisplay=1\n");
    // Made before the remote opens and alive to the end of the test, it collects the message boxes
    // for the checks below.
    MessageBoxScript boxes;
    ASSERT_TRUE(TestRemote_Open(nullptr, WM_TEST_REQUEST));
    ClickControl(Remote(), IDC_UPDATE);
    FocusControl(&Remote()->page, IDC_SLIDER);
    PressKey(Remote(), VK_SPACE);
    // One box for the click and one for the Space press: each attempt reports on its own.
    ASSERT_EQ(boxes.Shown().size(), 2u);
    for (const auto& box : boxes.Shown()) {
        EXPECT_EQ(box.text, "送信相手がいない。");
        EXPECT_TRUE(box.defaultCaption);
        EXPECT_EQ(box.type, MB_OK);
        EXPECT_EQ(box.owner, Remote()->GetSafeHwnd());
    }
}

TEST_F(CRemoteDialogTest, CallsWithoutALiveWindowDoNothing)
{
    EXPECT_EQ(TestRemote_GetShow(), -1);  // never opened
    TestRemote_ShowWindow(SW_SHOW);
    TestRemote_SetTitle("x");
    g_templateId = IDD_UNREGISTERED;  // the window cannot be created
    EXPECT_FALSE(TestRemote_Open(nullptr, 0));
    // A failed open leaves an object without a window, a different state from never opened. The
    // calls must do nothing in both, and the close must still remove the object.
    ASSERT_NE(Remote(), nullptr);  // the object stays stored
    EXPECT_EQ(TestRemote_GetShow(), -1);
    TestRemote_ShowWindow(SW_SHOW);
    TestRemote_SetTitle("x");
    TestRemote_Close();
    EXPECT_EQ(Remote(), nullptr);
    EXPECT_EQ(TestRemote_GetShow(), -1);
}

}  // namespace
