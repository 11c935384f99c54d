// The busy mode on real windows: input made to the program's windows while work runs starts
// nothing, then or afterwards; the mode's own window takes its clicks and keys; posted messages and
// timer ticks wait for the end and arrive then, in order, a timer's ticks merged into one; close
// requests do nothing; and at rest nothing of the mode is left running.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <chrono>
#include <algorithm>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "BusyMode.h"
#include "CDialog.h"
#include "CFileDialog.h"
#include "ControlTour.h"
#include "DialogDriver.h"
#include "DialogTemplate.h"
#include "WinTimer.h"

namespace {

enum : int { IDD_BUSY_PANEL = 9480, IDC_BUSY_GO = 9481, IDD_BUSY_SAVE = 9482 };

constexpr DialogItem kPanelItems[] = {
    {DialogItemKind::Button, IDC_BUSY_GO, "go", 10, 10, 50, 14, BS_PUSHBUTTON | WS_TABSTOP},
    {DialogItemKind::Button, IDCANCEL, "stop", 70, 10, 50, 14, BS_PUSHBUTTON | WS_TABSTOP},
};
constexpr DialogTemplate kPanelTemplates[] = {
    {IDD_BUSY_PANEL, "panel", 130, 34, WS_POPUP | WS_CAPTION | WS_SYSMENU, nullptr, 9, kPanelItems,
     static_cast<int>(std::size(kPanelItems))},
};
const DialogTemplateRegistration kPanelRegistration(kPanelTemplates, 1);

constexpr DialogItem kSaveItems[] = {
    {DialogItemKind::Button, IDC_BUSY_GO, "save", 10, 10, 60, 14, BS_PUSHBUTTON | WS_TABSTOP},
    {DialogItemKind::Button, IDCANCEL, "close", 80, 10, 50, 14, BS_PUSHBUTTON | WS_TABSTOP},
};
constexpr DialogTemplate kSaveTemplates[] = {
    {IDD_BUSY_SAVE, "save", 140, 34, WS_POPUP | WS_CAPTION | WS_SYSMENU, nullptr, 9, kSaveItems,
     static_cast<int>(std::size(kSaveItems))},
};
const DialogTemplateRegistration kSaveRegistration(kSaveTemplates, 1);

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

// A modal dialog whose button runs long work in the busy mode: the work pumps the events for a
// while, asks for a file name in the toolkit's file dialog (which the test answers by typing a
// name and Enter into it), and pumps again before it ends.
class SaveDialog : public CDialog {
public:
    SaveDialog() : CDialog(IDD_BUSY_SAVE) {}
    std::function<void()> work;
    int runs = 0;
    int deepest = 0;
    std::vector<std::string> saved;

protected:
    void OnGo()
    {
        ++runs;
        static int depth = 0;
        deepest = std::max(deepest, ++depth);
        BeginBusyMode();
        work();
        CFileDialog ask(FALSE, "bmp", nullptr, 0, "BMP (*.bmp)|*.bmp||", this);
        if (ask.DoModal() == IDOK) saved.push_back(ask.GetFileName().Str());
        work();
        EndBusyMode();
        --depth;
    }
    DECLARE_MESSAGE_MAP()
};

// clang-format off
BEGIN_MESSAGE_MAP(SaveDialog, CDialog)
    ON_BN_CLICKED(IDC_BUSY_GO, &SaveDialog::OnGo)
END_MESSAGE_MAP()
// clang-format on

// A modal dialog whose button runs work in the busy mode, made by work.
class WorkDialog : public CDialog {
public:
    WorkDialog() : CDialog(IDD_BUSY_SAVE) {}
    std::function<void()> work;
    int runs = 0;
    int deepest = 0;

protected:
    void OnGo()
    {
        ++runs;
        static int depth = 0;
        deepest = std::max(deepest, ++depth);
        BeginBusyMode();
        work();
        EndBusyMode();
        --depth;
    }
    DECLARE_MESSAGE_MAP()
};

// clang-format off
BEGIN_MESSAGE_MAP(WorkDialog, CDialog)
    ON_BN_CLICKED(IDC_BUSY_GO, &WorkDialog::OnGo)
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
    static void QueueClick(CWnd* control) { QueueMouse(control, {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}); }

    // A double click queued the same way, as the toolkit reads it from the window system: a click,
    // then a second press, the double click and the release.
    static void QueueDoubleClick(CWnd* control)
    {
        QueueMouse(control, {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonPress,
                             QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease});
    }

    static void QueueMouse(CWnd* control, std::initializer_list<QEvent::Type> types)
    {
        const POINT at = CentreInTopLevel(control);
        QWindow* window = control->GetWidget()->window()->windowHandle();
        const QPointF local(at.x, at.y);
        const QPointF global = window->mapToGlobal(QPoint(at.x, at.y));
        for (QEvent::Type type : types)
            QCoreApplication::postEvent(
                window, new QMouseEvent(type, local, global, Qt::LeftButton,
                                        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                                        Qt::NoModifier));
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

// The dialog whose button started the work was up before it: a double click on the button runs
// the work once, its second click dropped as any other input to the windows the work holds. The
// file dialog the work opens meanwhile takes its keys as usual.
TEST_F(BusyModeTest, ADoubleClickOnAModalDialogsWorkButtonRunsTheWorkOnce)
{
    SaveDialog dialog;
    dialog.work = [] { WorkFor(std::chrono::milliseconds(100)); };
    int fileDialogs = 0;
    std::function<void()> answerFileDialog = [&] {
        auto* files = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!files) {
            // Not up yet, or the work's last stretch: looked for again a moment later.
            if (dialog.runs == 0 || InBusyMode()) QTimer::singleShot(10, answerFileDialog);
            return;
        }
        ++fileDialogs;
        auto* edit = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(edit, nullptr);
        edit->clear();
        // A click in the name field at its place on the dialog, then the name typed where the
        // keyboard is, and Enter.
        QTest::mouseClick(files->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                          edit->mapTo(files, edit->rect().center()));
        QWidget* focus = QApplication::focusWidget();
        QTimer::singleShot(10, answerFileDialog);
        if (focus != edit) {
            ADD_FAILURE() << "the click did not reach the file dialog's name field";
            files->reject();
            return;
        }
        QTest::keyClicks(focus, QString::fromStdString("picture" + std::to_string(fileDialogs)));
        QTest::keyClick(focus, Qt::Key_Return);
    };
    std::function<void()> closeOnceIdle = [&] {
        QWidget* front = QApplication::activeModalWidget();
        if (InBusyMode() || !dialog.GetWidget() || front != dialog.GetWidget()) {
            QTimer::singleShot(10, closeOnceIdle);
            return;
        }
        ClickAtCentre(dialog.GetDlgItem(IDCANCEL));
    };
    QTimer::singleShot(0, [&] {
        QueueDoubleClick(dialog.GetDlgItem(IDC_BUSY_GO));
        QTimer::singleShot(10, answerFileDialog);
        QTimer::singleShot(10, closeOnceIdle);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(dialog.runs, 1) << "the second click ran the work again";
    EXPECT_EQ(dialog.deepest, 1) << "the work ran inside itself";
    EXPECT_EQ(dialog.saved, std::vector<std::string>{"picture1.bmp"}) << "the file dialog did not take the typed name";
    EXPECT_EQ(fileDialogs, 1);
    EXPECT_FALSE(InBusyMode());
}

// The dialog whose button started the work was up before it: minimised and brought back while the
// work runs (the window system hides it and shows it again), or hidden and shown again by the
// program, it is still held, and a click on its button then runs nothing, then or afterwards.
TEST_F(BusyModeTest, AModalDialogUpBeforeTheWorkStaysHeldHoweverItIsShownAgain)
{
    const struct {
        const char* how;
        std::function<void(QWidget*)> showAgain;
    } ways[] = {
        {"brought back from an icon",
         [](QWidget* w) {
             w->setWindowState(w->windowState() | Qt::WindowMinimized);
             WorkFor(std::chrono::milliseconds(50));
             w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
         }},
        {"hidden and shown", [](QWidget* w) {
             w->hide();
             WorkFor(std::chrono::milliseconds(50));
             w->show();
         }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        WorkDialog dialog;
        dialog.work = [&] {
            // The outermost run only: a run the click started inside it ends at once.
            if (dialog.runs > 1) return;
            way.showAgain(dialog.GetWidget()->window());
            WorkFor(std::chrono::milliseconds(50));
            QueueClick(dialog.GetDlgItem(IDC_BUSY_GO));
            WorkFor(std::chrono::milliseconds(100));
        };
        std::function<void()> closeOnceIdle = [&] {
            if (InBusyMode() || !dialog.GetWidget() || QApplication::activeModalWidget() != dialog.GetWidget()) {
                QTimer::singleShot(10, closeOnceIdle);
                return;
            }
            // The click held meanwhile has had its chance to arrive.
            ProcessEvents();
            ClickAtCentre(dialog.GetDlgItem(IDCANCEL));
        };
        QTimer::singleShot(0, [&] {
            ClickAtCentre(dialog.GetDlgItem(IDC_BUSY_GO));
            QTimer::singleShot(10, closeOnceIdle);
        });
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        EXPECT_EQ(dialog.runs, 1) << "the click on the dialog the work held ran the work again";
        EXPECT_EQ(dialog.deepest, 1) << "the work ran inside itself";
        EXPECT_FALSE(InBusyMode());
    }
}

}  // namespace
