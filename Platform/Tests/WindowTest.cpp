/*
 * Drives the window layer over real Qt widgets and checks handles, message maps, message boxes,
 * input, visibility, placement and destruction. The logging windows turn what their handlers
 * receive into short strings, and a test compares these with the exact order it expects; tests
 * that compare a whole log clear it after the set-up, since showing a window logs too. Posted
 * messages and changes on the screen need the event loop, so the tests process events between a
 * step and the check that depends on it.
 */
#include "CWinApp.h"
#include "CWnd.h"
#include "DialogDriver.h"
#include "PlatformTesting.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// WM_APP starts the range kept for an application's own messages, so this number meets no system
// message.
constexpr UINT WM_PING = WM_APP + 1;

// Records what its message map receives.
class LoggingWindow : public CWnd {
public:
    std::vector<std::string> log;
    bool consumeSpaceInPreTranslate = false;

    // TRUE means the key is used up and is not dispatched to its window; FALSE lets it go on. The
    // flag is off by default, so a window consumes Space only where a test asks for it.
    BOOL PreTranslateMessage(MSG* msg) override
    {
        if (consumeSpaceInPreTranslate && msg->message == WM_KEYDOWN && msg->wParam == VK_SPACE) {
            log.push_back("pre space");
            return TRUE;
        }
        return FALSE;
    }

protected:
    void OnLButtonDown(UINT flags, CPoint p)
    {
        log.push_back("ldown " + std::to_string(flags) + " " + std::to_string(p.x) + "," +
                      std::to_string(p.y));
    }
    void OnRButtonUp(UINT flags, CPoint p)
    {
        log.push_back("rup " + std::to_string(flags) + " " + std::to_string(p.x) + "," +
                      std::to_string(p.y));
    }
    LRESULT OnPing(WPARAM w, LPARAM l)
    {
        log.push_back("ping");
        // The sum lets a sender check that both parameters arrived and that the result came back:
        // 2 and 3 give 5.
        return static_cast<LRESULT>(w) + l;
    }
    void OnShowWindow(BOOL show, UINT) { log.push_back(show ? "show" : "hide"); }
    void OnSize(UINT, int cx, int cy)
    {
        log.push_back("size " + std::to_string(cx) + "x" + std::to_string(cy));
    }
    DECLARE_MESSAGE_MAP()
};

// The handlers are not virtual; they are reached through these entries alone, so a handler without
// one would never log.
BEGIN_MESSAGE_MAP(LoggingWindow, CWnd)
    ON_WM_LBUTTONDOWN()
    ON_WM_RBUTTONUP()
    ON_WM_SHOWWINDOW()
    ON_WM_SIZE()
    ON_MESSAGE(WM_PING, &LoggingWindow::OnPing)
END_MESSAGE_MAP()

// Adds keys, close and destroy; mouse and messages come from the base map.
class KeyWindow : public LoggingWindow {
public:
    std::vector<std::string>* destroyLog = nullptr;
    // The child with id 7 as looked up from inside the destroy handler; a non-null value shows
    // that the child was still attached at that moment.
    CWnd* childSeenAtDestroy = nullptr;

protected:
    void OnKeyDown(UINT ch, UINT repeat, UINT flags)
    {
        log.push_back("key " + std::to_string(ch) + " " + std::to_string(repeat));
    }
    void OnChar(UINT ch, UINT, UINT) { log.push_back("char " + std::to_string(ch)); }
    // Logs without passing the message on, so the window survives a close request.
    void OnClose() { log.push_back("close"); }
    void OnDestroy()
    {
        // Several windows can share one destroyLog, so the control id tells whose entry it is. The
        // vector belongs to the test and has to outlive the windows.
        if (destroyLog) destroyLog->push_back("destroy " + std::to_string(GetDlgCtrlID()));
        childSeenAtDestroy = GetDlgItem(7);
    }
    DECLARE_MESSAGE_MAP()
};

// Naming LoggingWindow as the base makes messages without an entry here go on to its map, which is
// how a KeyWindow still logs mouse, show and size messages.
BEGIN_MESSAGE_MAP(KeyWindow, LoggingWindow)
    ON_WM_KEYDOWN()
    ON_WM_CHAR()
    ON_WM_CLOSE()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

TEST(WindowTest, HandlesMapBackToLiveWindowsOnly)
{
    // Kept outside the block so that the handle can be looked up after its window is gone. The
    // lookup inside the block also shows that a window has a handle from construction on, before
    // any widget is created.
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
    // One answer is set for two boxes: the first takes IDNO, the second has none left and gives
    // IDOK.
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

// A box shown for real: its standard buttons in the program's language, and its caption the one
// given, else for a window's own box the application's name and for the system's box "エラー".
TEST(WindowTest, MessageBoxesSpeakJapaneseAndNameTheApplication)
{
    struct Seen {
        std::string title;
        std::vector<std::string> buttons;
    };
    auto showAndCancel = [](const std::function<int()>& show, Seen* seen) {
        // show() does not return until the box is answered, so the click is scheduled beforehand;
        // the zero timer fires inside the box's own event loop. The timer writes through seen,
        // which must therefore live until show() returns.
        QTimer::singleShot(0, [seen] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            seen->title = box->windowTitle().toStdString();
            for (QAbstractButton* b : box->buttons()) seen->buttons.push_back(b->text().toStdString());
            // Cancel is preferred where the box has one. Otherwise the first button is clicked,
            // because the modal loop has to end for the test to go on.
            if (QAbstractButton* cancel = box->button(QMessageBox::Cancel))
                cancel->click();
            else
                box->buttons().front()->click();
        });
        return show();
    };
    // Created before the first box, since an uncaptioned box of a window takes its title from this
    // name.
    CWinApp app("Korvelaine");
    CWnd window;
    Seen own;
    EXPECT_EQ(showAndCancel([&] { return window.MessageBox("保存しますか？", nullptr, MB_YESNOCANCEL); }, &own),
              IDCANCEL);
    EXPECT_EQ(own.title, "Korvelaine");
    ASSERT_EQ(own.buttons.size(), 3u);
    for (const char* expected : {"はい", "いいえ", "キャンセル"}) {
        // Searches within the text instead of comparing it whole, as a button's text may hold more
        // than the word, such as a shortcut mark.
        EXPECT_TRUE(std::any_of(own.buttons.begin(), own.buttons.end(),
                                [&](const std::string& b) { return b.find(expected) != std::string::npos; }))
            << expected;
    }
    Seen given;
    showAndCancel([&] { return window.MessageBox("x", "題名", MB_OK); }, &given);
    EXPECT_EQ(given.title, "題名");
    Seen system;
    showAndCancel([] { return MessageBoxA(nullptr, "x", nullptr, MB_OK); }, &system);
    EXPECT_EQ(system.title, "エラー");
}

// Escape and the close box leave a box as its cancel button does, or as OK where OK is its only
// button; a box that asks only yes or no offers no close box and stays open until it is answered.
// The keys come to the window that has the keyboard, the close as the window manager sends it.
TEST(WindowTest, EscapeAndTheCloseBoxAnswerOnlyWhereTheBoxCanBeCancelled)
{
    struct Case {
        const char* name;
        UINT type;
        int left;  // the answer Escape or the close box gives; 0: the box stays open
    };
    const Case cases[] = {{"OK", MB_OK, IDOK},
                          {"OK Cancel", MB_OKCANCEL | MB_ICONWARNING, IDCANCEL},
                          {"Yes No Cancel", MB_YESNOCANCEL | MB_ICONQUESTION, IDCANCEL},
                          {"Yes No", MB_YESNO | MB_ICONQUESTION, 0},
                          {"Yes No, warning", MB_YESNO | MB_ICONWARNING, 0}};
    for (const Case& c : cases) {
        for (const bool closeBox : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (closeBox ? ", close box" : ", Escape"));
            bool sawBox = false;
            bool hadKeyboard = false;
            bool offersCloseBox = false;
            bool stayedOpen = false;
            QTimer::singleShot(0, [&] {
                // The guarded pointer turns null if the box is deleted, so it can still be tested
                // after the close. The inner timer copies it, because this local is gone when that
                // timer fires; the flags can be captured by reference, as MessageBoxA keeps their
                // scope alive until the box is answered.
                QPointer<QMessageBox> box =
                    qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                if (!box) return;
                sawBox = true;
                // Lets the activation of the new box arrive before its keyboard focus is read.
                ProcessEvents();
                hadKeyboard = QGuiApplication::focusWindow() == box->windowHandle();
                offersCloseBox = (box->windowFlags() & Qt::WindowCloseButtonHint) != 0;
                if (closeBox)
                    box->windowHandle()->close();
                else
                    TypeKey(nullptr, VK_ESCAPE);
                ProcessEvents();
                stayedOpen = box && box->isVisible();
                if (stayedOpen) TypeKey(nullptr, VK_RETURN);  // the default button, はい
                // A box that a broken key left open must not wait for a person.
                QTimer::singleShot(0, [box] {
                    if (box && box->isVisible()) box->done(-1);
                });
            });
            const int answer =
                MessageBoxA(nullptr, "変更内容を保存しますか？", "Korvelaine", c.type);
            ASSERT_TRUE(sawBox);
            EXPECT_TRUE(hadKeyboard);
            EXPECT_EQ(stayedOpen, c.left == 0);
            EXPECT_EQ(offersCloseBox, c.left != 0);
            // A box that ignored Escape or the close is answered by the Return typed afterwards,
            // so a yes-no box has to give IDYES.
            EXPECT_EQ(answer, c.left != 0 ? c.left : IDYES);
        }
    }
}

TEST(WindowTest, WindowRectanglesAndScreen)
{
    CWnd window;
    RECT r{1, 1, 1, 1};
    window.GetWindowRect(&r);  // no widget yet
    EXPECT_EQ(r.right - r.left, 0);
    ASSERT_TRUE(window.CreatePlainWindow(nullptr, RECT{30, 40, 130, 90}, "title"));
    EXPECT_EQ(window.GetWindowText(), "title");
    // MoveWindow takes a width and a height where RECT takes edges, so the outer size becomes 200
    // by 100, read back below while the window is still hidden.
    window.MoveWindow(10, 20, 200, 100);
    RECT client;
    window.GetClientRect(&client);
    // The frame takes its share of the rectangle, also while the window is hidden.
    EXPECT_LE(client.right, 200);
    EXPECT_LE(client.bottom, 100);
    // The lower bound rules out an empty client area, which the two upper bounds alone would
    // accept; it leaves the frame less than 50 pixels of the width.
    EXPECT_GT(client.right, 150);
    EXPECT_TRUE(GetWindowRect(window.GetSafeHwnd(), &r));
    EXPECT_EQ(r.right - r.left, 200);
    EXPECT_EQ(r.bottom - r.top, 100);
    EXPECT_GT(GetSystemMetrics(SM_CXSCREEN), 0);
    EXPECT_GT(GetSystemMetrics(SM_CYSCREEN), 0);
    EXPECT_FALSE(window.IsWindowVisible());
    window.ShowWindow(SW_SHOW);
    EXPECT_TRUE(window.IsWindowVisible());
    // Destroys the widget and leaves the CWnd object, which can still be asked for its widget and
    // then gives null.
    EXPECT_TRUE(window.DestroyWindow());
    EXPECT_EQ(window.GetWidget(), nullptr);
}

TEST(WindowTest, RealMouseInputReachesTheBaseMapWithClientPointAndKeyFlags)
{
    KeyWindow window;
    ASSERT_TRUE(window.CreatePlainWindow(nullptr, RECT{0, 0, 120, 80}, "mouse"));
    window.ShowWindow(SW_SHOW);
    window.log.clear();
    // Four events give two entries, because the map handles the left press and the right release
    // only. The press reports its own button as down, hence MK_LBUTTON with MK_SHIFT; at the
    // release the right button is already up, so MK_CONTROL stands alone.
    QTest::mousePress(window.GetWidget(), Qt::LeftButton, Qt::ShiftModifier, QPoint(12, 34));
    QTest::mouseRelease(window.GetWidget(), Qt::LeftButton, Qt::ShiftModifier, QPoint(12, 34));
    QTest::mousePress(window.GetWidget(), Qt::RightButton, Qt::ControlModifier, QPoint(5, 6));
    QTest::mouseRelease(window.GetWidget(), Qt::RightButton, Qt::ControlModifier, QPoint(5, 6));
    EXPECT_EQ(window.log, (std::vector<std::string>{
                              "ldown " + std::to_string(MK_LBUTTON | MK_SHIFT) + " 12,34",
                              "rup " + std::to_string(MK_CONTROL) + " 5,6"}));
}

TEST(WindowTest, RealKeysArriveAsVirtualKeysAndCharacters)
{
    KeyWindow window;
    ASSERT_TRUE(window.CreatePlainWindow(nullptr, RECT{0, 0, 50, 50}, "keys"));
    window.ShowWindow(SW_SHOW);
    window.log.clear();
    QTest::keyClick(window.GetWidget(), Qt::Key_A);
    QTest::keyClick(window.GetWidget(), Qt::Key_Left);
    // The letter gives its virtual key 65 and then the character 97, lower case as no Shift is
    // held. The arrow key gives 37 and no character.
    EXPECT_EQ(window.log, (std::vector<std::string>{"key 65 1", "char 97", "key 37 1"}));
}

TEST(WindowTest, PreTranslateMessageOfAParentSeesAChildsKeysFirst)
{
    LoggingWindow parent;
    ASSERT_TRUE(parent.CreatePlainWindow(nullptr, RECT{0, 0, 100, 100}, "parent"));
    parent.consumeSpaceInPreTranslate = true;
    // The child has the same override with its flag off, so only the parent can take the Space.
    KeyWindow child;
    ASSERT_TRUE(child.CreatePlainWindow(&parent, RECT{10, 10, 50, 50}, ""));
    parent.ShowWindow(SW_SHOW);
    child.ShowWindow(SW_SHOW);
    child.SetFocus();
    child.log.clear();
    QTest::keyClick(child.GetWidget(), Qt::Key_Space);
    QTest::keyClick(child.GetWidget(), Qt::Key_B);
    // The parent's log was not cleared and also holds what showing it logged, so only the last
    // entry is compared.
    EXPECT_EQ(parent.log.back(), "pre space");
    // The consumed Space never reached the child; B did.
    EXPECT_EQ(child.log, (std::vector<std::string>{"key 66 1", "char 98"}));
}

TEST(WindowTest, SendMessageIsSynchronousAndPostMessageSkipsGoneWindows)
{
    // On the heap, so that the test can delete it while a posted message is still waiting.
    auto* window = new LoggingWindow;
    ASSERT_TRUE(window->CreatePlainWindow(nullptr, RECT{0, 0, 10, 10}, ""));
    EXPECT_EQ(window->SendMessage(WM_PING, 2, 3), 5);
    EXPECT_EQ(SendMessage(window->GetSafeHwnd(), WM_PING, 1, 1), 2);
    EXPECT_TRUE(window->PostMessage(WM_PING, 0, 0));
    // The two entries come from the two SendMessage calls, which ran the handler before returning;
    // the posted one adds the third when events are processed.
    EXPECT_EQ(window->log.size(), 2u);  // not yet
    QApplication::processEvents();
    EXPECT_EQ(window->log.size(), 3u);
    const HWND gone = window->GetSafeHwnd();
    EXPECT_TRUE(window->PostMessage(WM_PING, 0, 0));
    delete window;
    QApplication::processEvents();  // must not reach the freed window
    EXPECT_FALSE(PostMessage(gone, WM_PING, 0, 0));
    // With no window to handle it, the message gives 0 and not the sum 2.
    EXPECT_EQ(SendMessage(gone, WM_PING, 1, 1), 0);
}

// What a window waits to run until another shows runs once that one is on the screen; the window
// that asked gone first, the action goes with it at once (it may be code of a library unloaded
// after its windows) and never runs.
TEST(WindowTest, AnActionWaitingForAnotherWindowRunsWhenItShowsOrGoesWithTheWindowThatAsked)
{
    CWnd other;
    ASSERT_TRUE(other.CreatePlainWindow(nullptr, RECT{0, 0, 100, 100}, ""));
    auto* asker = new CWnd;
    ASSERT_TRUE(asker->CreatePlainWindow(nullptr, RECT{0, 0, 10, 10}, ""));
    auto* stays = new CWnd;
    ASSERT_TRUE(stays->CreatePlainWindow(nullptr, RECT{0, 0, 10, 10}, ""));
    int ranForGone = 0, ranForStays = 0;
    // Shows when the stored action is destroyed: after the reset below, the copy captured by the
    // action is the only owner left, so the weak pointer expires at the moment the action is let
    // go.
    auto token = std::make_shared<int>(0);
    const std::weak_ptr<int> held = token;
    asker->RunWhenShown(&other, [&ranForGone, token] { ++ranForGone; });
    stays->RunWhenShown(&other, [&ranForStays] { ++ranForStays; });
    token.reset();
    EXPECT_FALSE(held.expired());
    // Both actions wait for the same window; deleting one asker must drop its own action and leave
    // the other waiting.
    delete asker;
    EXPECT_TRUE(held.expired()) << "the action outlived the window that asked";
    other.ShowWindow(SW_SHOW);
    // Waits until the window is really on the screen, as the call to show it alone does not prove
    // that; the events processed next let the waiting action run.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(other.GetWidget()));
    QApplication::processEvents();
    EXPECT_EQ(ranForGone, 0);
    EXPECT_EQ(ranForStays, 1);
    delete stays;
}

TEST(WindowTest, ShowWindowMessagesFollowTheOwnVisibleFlagAlsoUnderAHiddenParent)
{
    LoggingWindow parent;
    ASSERT_TRUE(parent.CreatePlainWindow(nullptr, RECT{0, 0, 100, 100}, ""));
    LoggingWindow child;
    ASSERT_TRUE(child.CreatePlainWindow(&parent, RECT{0, 0, 10, 10}, ""));
    child.log.clear();
    child.ShowWindow(SW_SHOW);  // parent still hidden
    // IsWindowVisible also depends on the parents, so it stays false although the child's own flag
    // has changed and its show message was sent.
    EXPECT_FALSE(child.IsWindowVisible());
    child.ShowWindow(SW_SHOW);  // no change, no message
    child.ShowWindow(SW_HIDE);
    EXPECT_EQ(child.log, (std::vector<std::string>{"show", "hide"}));
}

TEST(WindowTest, SizeMessagesOncePerChangeAlsoWhileHidden)
{
    // A child window: its rectangle is its client area, with no frame to take off.
    CWnd parent;
    ASSERT_TRUE(parent.CreatePlainWindow(nullptr, RECT{0, 0, 200, 200}, ""));
    parent.ShowWindow(SW_SHOW);
    LoggingWindow window;
    ASSERT_TRUE(window.CreatePlainWindow(&parent, RECT{0, 0, 100, 100}, ""));
    window.log.clear();
    window.MoveWindow(0, 0, 40, 30);
    window.ShowWindow(SW_SHOW);
    // SWP_NOMOVE and SWP_NOZORDER make the call ignore the position 0,0 and the null window, so
    // only the size changes.
    window.SetWindowPos(nullptr, 0, 0, 50, 20, SWP_NOMOVE | SWP_NOZORDER);
    // The resize to 40 by 30 is reported while the window is hidden, and showing it must not
    // report the same size again.
    EXPECT_EQ(window.log, (std::vector<std::string>{"size 40x30", "show", "size 50x20"}));
}

TEST(WindowTest, ParentDestroyRunsBeforeItsChildrenGo)
{
    // Declared before the windows, so it is destroyed after them and their destroyLog pointers
    // stay valid to the end.
    std::vector<std::string> order;
    KeyWindow parent;
    parent.destroyLog = &order;
    parent.SetDlgCtrlID(1);
    ASSERT_TRUE(parent.CreatePlainWindow(nullptr, RECT{0, 0, 100, 100}, ""));
    KeyWindow child;
    child.destroyLog = &order;
    child.SetDlgCtrlID(7);
    ASSERT_TRUE(child.CreatePlainWindow(&parent, RECT{0, 0, 10, 10}, ""));
    KeyWindow grandchild;
    grandchild.SetDlgCtrlID(9);
    grandchild.destroyLog = &order;
    ASSERT_TRUE(grandchild.CreatePlainWindow(&child, RECT{0, 0, 5, 5}, ""));
    EXPECT_EQ(parent.GetDlgItem(7), &child);
    EXPECT_EQ(parent.GetDlgItem(9), nullptr);  // direct children only
    EXPECT_EQ(grandchild.GetParent(), &child);

    EXPECT_TRUE(parent.DestroyWindow());
    // The handlers run from the top down: the parent with id 1, its child 7, then the grandchild
    // 9. At its own turn a window can still reach its children, as childSeenAtDestroy confirms.
    EXPECT_EQ(order, (std::vector<std::string>{"destroy 1", "destroy 7", "destroy 9"}));
    EXPECT_EQ(parent.childSeenAtDestroy, &child);
    EXPECT_EQ(child.GetWidget(), nullptr);
    EXPECT_EQ(grandchild.GetWidget(), nullptr);
    EXPECT_FALSE(IsWindow(child.GetSafeHwnd()));
    // The child went with its parent, so there is nothing left to destroy and the call reports
    // failure; the object itself is still valid.
    EXPECT_FALSE(child.DestroyWindow());
}

TEST(WindowTest, CloseBoxSendsWmCloseAndTheHandlerDecides)
{
    KeyWindow stays;
    ASSERT_TRUE(stays.CreatePlainWindow(nullptr, RECT{0, 0, 20, 20}, ""));
    stays.ShowWindow(SW_SHOW);
    // Closing the widget takes the same path as the close box: it becomes WM_CLOSE, and the
    // handler, not the toolkit, decides whether the window goes.
    stays.GetWidget()->close();
    EXPECT_EQ(stays.log.back(), "close");
    EXPECT_TRUE(IsWindow(stays.GetSafeHwnd()));

    LoggingWindow plain;  // no handler: the default destroys the window
    ASSERT_TRUE(plain.CreatePlainWindow(nullptr, RECT{0, 0, 20, 20}, ""));
    plain.ShowWindow(SW_SHOW);
    plain.GetWidget()->close();
    EXPECT_FALSE(IsWindow(plain.GetSafeHwnd()));
}

TEST(WindowTest, MinimiseThenHideKeepsTheMinimisedPlacement)
{
    CWnd window;
    ASSERT_TRUE(window.CreatePlainWindow(nullptr, RECT{0, 0, 20, 20}, ""));
    WINDOWPLACEMENT placement{};
    window.ShowWindow(SW_SHOW);
    ASSERT_TRUE(window.GetWindowPlacement(&placement));
    EXPECT_EQ(placement.showCmd, static_cast<UINT>(SW_SHOWNORMAL));
    window.ShowWindow(SW_MINIMIZE);
    window.ShowWindow(SW_HIDE);
    window.GetWindowPlacement(&placement);
    // Hiding does not overwrite the show state: the placement still says minimised, and IsIconic
    // agrees, although nothing is visible.
    EXPECT_EQ(placement.showCmd, static_cast<UINT>(SW_SHOWMINIMIZED));
    EXPECT_TRUE(window.IsIconic());
    // One call both restores the window and shows it.
    window.ShowWindow(SW_SHOWNORMAL);
    window.GetWindowPlacement(&placement);
    EXPECT_EQ(placement.showCmd, static_cast<UINT>(SW_SHOWNORMAL));
    EXPECT_TRUE(window.IsWindowVisible());
}

}  // namespace

namespace {

// Counts the times a widget is put on the screen.
class ShowCounter : public QObject {
public:
    int shows = 0;

protected:
    // A filter sees the widget's events before the widget does. Returning false lets each one
    // through, so counting changes nothing in what is measured.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Show) ++shows;
        return false;
    }
};

// QRect::right() is left + width - 1, while the right edge of a RECT lies one past the last pixel.
// So the edges are worked out from the size: left 50 and width 300 give 350, where right() would
// give 349. The bottom edge is formed in the same way.
RECT RectOf(const QRect& r) { return RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }

bool Same(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

}  // namespace

TEST(WindowTest, TopLevelWindowsArePlacedAndReadBackByTheirOuterFrame)
{
    CWnd window;
    ASSERT_TRUE(window.CreatePlainWindow(nullptr, RECT{0, 0, 20, 20}, ""));
    QWidget* w = window.GetWidget();
    // The same rectangle as the MoveWindow call below, written as edges: 50 + 300 = 350 and 60 +
    // 200 = 260. It is compared in each state, as the frame must not be added or taken off twice
    // when the window is hidden and shown.
    const RECT asked{50, 60, 350, 260};
    window.MoveWindow(50, 60, 300, 200);
    RECT r;
    window.GetWindowRect(&r);
    EXPECT_TRUE(Same(r, asked)) << "hidden";
    window.ShowWindow(SW_SHOW);
    ProcessEvents();
    // What lies on the screen is the rectangle asked for, frame included; the client is inside.
    EXPECT_TRUE(Same(RectOf(w->frameGeometry()), asked));
    // geometry() is the client area without the frame, so it has to lie within the outer
    // rectangle.
    EXPECT_TRUE(w->frameGeometry().contains(w->geometry()));
    window.GetWindowRect(&r);
    EXPECT_TRUE(Same(r, asked)) << "shown";
    // Taken off the screen and back, it keeps its place and size.
    window.ShowWindow(SW_HIDE);
    window.GetWindowRect(&r);
    EXPECT_TRUE(Same(r, asked)) << "hidden again";
    window.ShowWindow(SW_SHOW);
    ProcessEvents();
    EXPECT_TRUE(Same(RectOf(w->frameGeometry()), asked)) << "shown again";
    // Moved alone, it keeps its outer size.
    window.SetWindowPos(nullptr, 70, 80, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    ProcessEvents();
    // The outer size of 300 by 200 carried to the new corner: 70 + 300 = 370 and 80 + 200 = 280.
    // The zero size in the call is ignored because of SWP_NOSIZE.
    const RECT moved{70, 80, 370, 280};
    EXPECT_TRUE(Same(RectOf(w->frameGeometry()), moved));
    WINDOWPLACEMENT placement{};
    ASSERT_TRUE(window.GetWindowPlacement(&placement));
    EXPECT_TRUE(Same(placement.rcNormalPosition, moved));
}

TEST(WindowTest, MinimisedWhileHiddenAWindowGoesOnTheScreenOnlyWhenNotHiddenAtOnce)
{
    CWnd closed;
    ASSERT_TRUE(closed.CreatePlainWindow(nullptr, RECT{0, 0, 20, 20}, ""));
    ShowCounter counter;
    closed.GetWidget()->installEventFilter(&counter);
    // The window counts as minimised and visible at once, but its widget is not shown before
    // events are processed. The hide that follows therefore comes in time, and the counter stays
    // at 0.
    closed.ShowWindow(SW_MINIMIZE);
    EXPECT_TRUE(closed.IsIconic());
    EXPECT_TRUE(closed.IsWindowVisible());  // an icon is shown
    closed.ShowWindow(SW_HIDE);
    ProcessEvents();
    EXPECT_EQ(counter.shows, 0) << "minimised and hidden, the window went on the screen";
    EXPECT_FALSE(closed.IsWindowVisible());
    WINDOWPLACEMENT placement{};
    closed.GetWindowPlacement(&placement);
    EXPECT_EQ(placement.showCmd, static_cast<UINT>(SW_SHOWMINIMIZED));
    closed.GetWidget()->removeEventFilter(&counter);

    CWnd icon;
    ASSERT_TRUE(icon.CreatePlainWindow(nullptr, RECT{0, 0, 20, 20}, ""));
    icon.ShowWindow(SW_MINIMIZE);
    // Nothing hides this window in between, so processing events does put its icon on the screen.
    ProcessEvents();
    EXPECT_TRUE(icon.GetWidget()->isVisible());
    EXPECT_TRUE(icon.GetWidget()->isMinimized());
    EXPECT_TRUE(icon.IsIconic());
}

TEST(WindowTest, WhatTheWindowSystemSaysOfAHiddenWindowLeavesItsShowState)
{
    CWnd window;
    ASSERT_TRUE(window.CreatePlainWindow(nullptr, RECT{0, 0, 20, 20}, ""));
    window.ShowWindow(SW_SHOW);
    window.ShowWindow(SW_MINIMIZE);
    window.ShowWindow(SW_HIDE);
    ProcessEvents();
    // A window manager that took the icon off the screen reports the window restored afterwards.
    window.GetWidget()->setWindowState(Qt::WindowNoState);
    ProcessEvents();
    WINDOWPLACEMENT placement{};
    window.GetWindowPlacement(&placement);
    EXPECT_EQ(placement.showCmd, static_cast<UINT>(SW_SHOWMINIMIZED));
    EXPECT_TRUE(window.IsIconic());

    // Hidden without minimising, then shown: no icon, even where the toolkit still holds one.
    CWnd other;
    ASSERT_TRUE(other.CreatePlainWindow(nullptr, RECT{0, 0, 20, 20}, ""));
    other.ShowWindow(SW_SHOW);
    other.ShowWindow(SW_HIDE);
    // The opposite case: the hidden widget is marked minimised although ShowWindow never minimised
    // this window. SW_SHOW has to go by the window's own state and clear the mark, or an icon
    // would appear.
    other.GetWidget()->setWindowState(Qt::WindowMinimized);
    other.ShowWindow(SW_SHOW);
    ProcessEvents();
    EXPECT_TRUE(other.GetWidget()->isVisible());
    EXPECT_FALSE(other.GetWidget()->isMinimized());
    EXPECT_FALSE(other.IsIconic());
}
