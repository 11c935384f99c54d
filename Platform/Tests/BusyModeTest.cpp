// The busy mode on real windows: input made to the program's windows while work runs starts
// nothing, then or afterwards; the mode's own window takes its clicks and keys; posted messages and
// timer ticks wait for the end and arrive then, in order, a timer's ticks merged into one; close
// requests do nothing; and at rest nothing of the mode is left running.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <chrono>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "BusyMode.h"
#include "CDialog.h"
#include "ControlTour.h"
#include "DialogDriver.h"
#include "DialogTemplate.h"
#include "WinTimer.h"

namespace {

enum : int { IDD_BUSY_PANEL = 9480, IDC_BUSY_GO = 9481 };

constexpr DialogItem kPanelItems[] = {
    {DialogItemKind::Button, IDC_BUSY_GO, "go", 10, 10, 50, 14, BS_PUSHBUTTON | WS_TABSTOP},
    {DialogItemKind::Button, IDCANCEL, "stop", 70, 10, 50, 14, BS_PUSHBUTTON | WS_TABSTOP},
};
constexpr DialogTemplate kPanelTemplates[] = {
    {IDD_BUSY_PANEL, "panel", 130, 34, WS_POPUP | WS_CAPTION | WS_SYSMENU, nullptr, 9, kPanelItems,
     static_cast<int>(std::size(kPanelItems))},
};
const DialogTemplateRegistration kPanelRegistration(kPanelTemplates, 1);

// A modeless window with two buttons that notes what reaches it.
class Panel : public CDialog {
public:
    Panel() : CDialog(IDD_BUSY_PANEL) {}
    std::vector<std::string> log;

protected:
    void OnGo() { log.push_back("go"); }
    void OnCancel() override { log.push_back("stop"); }
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_CLOSE) log.push_back("close");
        return CDialog::DefWindowProc(message, wParam, lParam);
    }
    DECLARE_MESSAGE_MAP()
};

// clang-format off
BEGIN_MESSAGE_MAP(Panel, CDialog)
    ON_BN_CLICKED(IDC_BUSY_GO, &Panel::OnGo)
END_MESSAGE_MAP()
// clang-format on

class BusyModeTest : public testing::Test {
protected:
    void SetUp() override
    {
        for (Panel* p : {&other, &own}) {
            ASSERT_TRUE(p->Create(IDD_BUSY_PANEL));
            p->ShowWindow(SW_SHOW);
            ASSERT_TRUE(QTest::qWaitForWindowExposed(p->GetWidget()));
        }
        other.SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        own.SetWindowPos(nullptr, 300, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    }
    void TearDown() override
    {
        while (InBusyMode()) EndBusyMode();
        ProcessEvents();
    }

    // Lets the toolkit deliver what is pending under the mode's rules for a while, as work that
    // calls the pump every few milliseconds does.
    static void WorkFor(std::chrono::milliseconds time)
    {
        const auto end = std::chrono::steady_clock::now() + time;
        while (std::chrono::steady_clock::now() < end) {
            PumpBusyEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    // A click queued at the centre of control's top-level window position, as the window system
    // queues it for the toolkit to read later.
    static void QueueClick(CWnd* control)
    {
        const POINT at = CentreInTopLevel(control);
        QWindow* window = control->GetWidget()->window()->windowHandle();
        const QPointF local(at.x, at.y);
        const QPointF global = window->mapToGlobal(QPoint(at.x, at.y));
        QCoreApplication::postEvent(
            window, new QMouseEvent(QEvent::MouseButtonPress, local, global, Qt::LeftButton,
                                    Qt::LeftButton, Qt::NoModifier));
        QCoreApplication::postEvent(
            window, new QMouseEvent(QEvent::MouseButtonRelease, local, global, Qt::LeftButton,
                                    Qt::NoButton, Qt::NoModifier));
    }

    Panel other;
    Panel own;
};

TEST_F(BusyModeTest, ClicksOnOtherWindowsStartNothingThenOrAfterwards)
{
    // The check of the test itself: a queued click reaches the button when no work runs.
    QueueClick(other.GetDlgItem(IDC_BUSY_GO));
    ProcessEvents();
    ASSERT_EQ(other.log, std::vector<std::string>{"go"});
    other.log.clear();

    BeginBusyMode();
    ClickAtCentre(other.GetDlgItem(IDC_BUSY_GO));
    QueueClick(other.GetDlgItem(IDC_BUSY_GO));
    WorkFor(std::chrono::milliseconds(50));
    EXPECT_TRUE(other.log.empty());
    // Queued after the last pump and before the end: dropped, not replayed.
    QueueClick(other.GetDlgItem(IDC_BUSY_GO));
    QueueClick(other.GetDlgItem(IDC_BUSY_GO));
    EndBusyMode();
    ProcessEvents();
    EXPECT_TRUE(other.log.empty()) << other.log.size() << " clicks made during the work ran";
    EXPECT_FALSE(InBusyMode());

    // After the end, a click is a click.
    ClickAtCentre(other.GetDlgItem(IDC_BUSY_GO));
    EXPECT_EQ(other.log, std::vector<std::string>{"go"});
}

TEST_F(BusyModeTest, KeysToOtherWindowsAreDroppedAndEscapeIsNoted)
{
    BeginBusyMode();
    EXPECT_FALSE(TakeBusyEscape());
    other.GetDlgItem(IDC_BUSY_GO)->SetFocus();
    TypeKey(&other, VK_SPACE);
    TypeKey(&other, VK_ESCAPE);
    WorkFor(std::chrono::milliseconds(20));
    EXPECT_TRUE(other.log.empty()) << "a key reached the window the work holds";
    EXPECT_TRUE(TakeBusyEscape());
    EXPECT_FALSE(TakeBusyEscape()) << "one Escape is told once";
    EndBusyMode();
    ProcessEvents();
    EXPECT_TRUE(other.log.empty());
}

TEST_F(BusyModeTest, TheModesWindowTakesItsClicksAndKeys)
{
    BeginBusyMode();
    SetBusyModeWindow(&own);
    // A click at the button's position on the window: the toolkit's hit test finds the button.
    EXPECT_EQ(ClickAtCentre(own.GetDlgItem(IDCANCEL)), own.GetDlgItem(IDCANCEL));
    EXPECT_EQ(own.log, std::vector<std::string>{"stop"});
    ClickAtCentre(other.GetDlgItem(IDCANCEL));
    EXPECT_TRUE(other.log.empty());
    // Escape in the mode's window is the window's own key (its Cancel), not the mode's.
    own.GetDlgItem(IDC_BUSY_GO)->SetFocus();
    TypeKey(&own, VK_ESCAPE);
    WorkFor(std::chrono::milliseconds(20));
    EXPECT_EQ(own.log, (std::vector<std::string>{"stop", "stop"}));
    EXPECT_FALSE(TakeBusyEscape());
    SetBusyModeWindow(nullptr);
    // Taken back, the window is held like the others.
    ClickAtCentre(own.GetDlgItem(IDC_BUSY_GO));
    EXPECT_EQ(own.log.size(), 2u);
    EndBusyMode();
}

TEST_F(BusyModeTest, PostedMessagesWaitForTheEndAndArriveInOrder)
{
    RecordingHost host;
    BeginBusyMode();
    SetBusyModeWindow(&own);
    ::PostMessage(host.GetSafeHwnd(), WM_USER + 1, 1, 0);
    ::PostMessage(own.GetSafeHwnd(), WM_USER + 7, 0, 0);
    ::PostMessage(host.GetSafeHwnd(), WM_USER + 2, 2, 0);
    WorkFor(std::chrono::milliseconds(30));
    EXPECT_TRUE(host.Of(WM_USER + 1).empty());
    EXPECT_TRUE(host.Of(WM_USER + 2).empty());
    SetBusyModeWindow(nullptr);
    EndBusyMode();
    // Not inside the end itself: the caller is still in the work's handler.
    EXPECT_TRUE(host.Of(WM_USER + 1).empty());
    ProcessEvents();
    std::vector<UINT> arrived;
    for (const RecordingHost::Record& r : host.Received())
        if (r.message == WM_USER + 1 || r.message == WM_USER + 2) arrived.push_back(r.message);
    EXPECT_EQ(arrived, (std::vector<UINT>{WM_USER + 1, WM_USER + 2}));
}

TEST_F(BusyModeTest, MessagesToTheModesWindowArriveAtOnce)
{
    struct Counter : public Panel {
        int seen = 0;
        LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
        {
            if (message == WM_USER + 7) ++seen;
            return Panel::WindowProc(message, wParam, lParam);
        }
    } box;
    ASSERT_TRUE(box.Create(IDD_BUSY_PANEL));
    BeginBusyMode();
    SetBusyModeWindow(&box);
    ::PostMessage(box.GetSafeHwnd(), WM_USER + 7, 0, 0);
    WorkFor(std::chrono::milliseconds(20));
    EXPECT_EQ(box.seen, 1);
    SetBusyModeWindow(nullptr);
    EndBusyMode();
    ProcessEvents();
    EXPECT_EQ(box.seen, 1);
}

TEST_F(BusyModeTest, TimerTicksWaitForTheEndAndComeOnce)
{
    constexpr int kPeriodMs = 50;
    RecordingHost host;
    ASSERT_EQ(::SetTimer(host.GetSafeHwnd(), 5, kPeriodMs, nullptr), 5u);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !host.Of(WM_TIMER).empty(); }, 2000));
    BeginBusyMode();
    host.Clear();
    // Eight periods or more.
    WorkFor(std::chrono::milliseconds(8 * kPeriodMs + 20));
    EXPECT_TRUE(host.Of(WM_TIMER).empty()) << "a timer ticked while the work ran";
    EndBusyMode();
    // The ticks held are one tick, delivered once the loop runs again; the timer goes on after
    // (on a busy machine its next tick may come while the loop runs: one for each period that
    // loop took).
    const auto start = std::chrono::steady_clock::now();
    ProcessEvents();
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
                          std::chrono::steady_clock::now() - start)
                          .count();
    EXPECT_GE(host.Of(WM_TIMER).size(), 1u);
    EXPECT_LE(host.Of(WM_TIMER).size(), 1u + static_cast<size_t>(took / kPeriodMs));
    EXPECT_TRUE(QTest::qWaitFor([&] { return host.Of(WM_TIMER).size() >= 2; }, 2000));
    EXPECT_TRUE(::KillTimer(host.GetSafeHwnd(), 5));
}

TEST_F(BusyModeTest, CloseRequestsToOtherWindowsDoNothing)
{
    BeginBusyMode();
    EXPECT_FALSE(other.GetWidget()->close());
    WorkFor(std::chrono::milliseconds(20));
    EXPECT_TRUE(other.IsWindowVisible());
    EXPECT_TRUE(other.log.empty());
    EndBusyMode();
    ProcessEvents();
    EXPECT_TRUE(other.log.empty()) << "a close request made during the work came back after it";
    // At rest a close is a close (the panel's close box presses its Cancel).
    other.GetWidget()->close();
    EXPECT_EQ(other.log, (std::vector<std::string>{"close", "stop"}));
}

TEST_F(BusyModeTest, ThePassesAfterMessagesWaitForTheEnd)
{
    int passes = 0;
    const int id = AddIdleHandler([&passes] { ++passes; });
    BeginBusyMode();
    SetBusyModeWindow(&own);
    // A notification handled inside the work (the box's own button) asks for an idle pass.
    ClickAtCentre(own.GetDlgItem(IDC_BUSY_GO));
    WorkFor(std::chrono::milliseconds(20));
    EXPECT_EQ(passes, 0);
    SetBusyModeWindow(nullptr);
    EndBusyMode();
    ProcessEvents();
    EXPECT_GE(passes, 1);
    RemoveIdleHandler(id);
}

TEST_F(BusyModeTest, NestedStartsEndWithTheLastEnd)
{
    BeginBusyMode();
    BeginBusyMode();
    EndBusyMode();
    EXPECT_TRUE(InBusyMode());
    ClickAtCentre(other.GetDlgItem(IDC_BUSY_GO));
    EXPECT_TRUE(other.log.empty());
    EndBusyMode();
    EXPECT_FALSE(InBusyMode());
    EndBusyMode();  // an end without a start changes nothing
    EXPECT_FALSE(InBusyMode());
    ClickAtCentre(other.GetDlgItem(IDC_BUSY_GO));
    EXPECT_EQ(other.log, std::vector<std::string>{"go"});
}

}  // namespace
