// Where the program's windows open, on the screens the test runs with (ctest runs these tests on a
// 1600 x 1200 and on a 1024 x 768 screen, on two screens side by side and on two screens of which
// the primary one does not start at (0, 0), as well): the four remotes, shown one after the other
// from the 表示 menu as a user shows them, where they can be seen and reached whatever the room
// (never over the main window's bars, at least half on the screen, clear of the main window and of
// each other wherever the screen has room), each ticked in the menu and on the tool bar while it is
// shown, and the combine window, which opens the same way and clear of the parts to pick. At the
// next start they come back shown in the same places, on whichever screen they stood; one closed by
// its close box comes back closed, and one never shown opens as on a first start.
#include "ProgramFiles.h"
#include "RealDecksHarness.h"

#include "CDlgCombineParts.h"
#include "DialogDriver.h"
#include "FZScene.h"
#include "KorvelIds.h"
#include "RemotePlaceCheck.h"
#include "BuildPaths.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTest>
#include <QToolBar>
#include <QWidget>

#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using remoteplace::Describe;

const UINT kRemoteCommands[] = {ID_VIEW_SCENE_REMOTE, ID_VIEW_ATTRIBUTE_REMOTE, ID_VIEW_EFFECT_REMOTE,
                                ID_VIEW_COLOR_REMOTE};

class KorvelPlacementTest : public RealDecksHarness {
protected:
    void SetUp() override
    {
        KorvelHarness::SetUp();
        for (const char* name : {"libStageDeck.so", "libSheenDeck.so", "libShapeDeck.so", "libTintDeck.so",
                                 "libPicDeck.so"})
            PlaceProgramFile(std::string(kProgramDir) + "/" + name, dir + "/" + name);
        Start();
        area = ScreenOf(frame->GetWidget()->frameGeometry());
        ASSERT_FALSE(area.isEmpty());
    }

    // The screen that holds the centre of r, as the toolkit finds it (empty when none does).
    static QRect ScreenOf(const QRect& r)
    {
        QScreen* screen = QGuiApplication::screenAt(r.center());
        return screen ? screen->geometry() : QRect();
    }

    // Whether r lies whole on one of the display's screens.
    static bool WholeOnAScreen(const QRect& r)
    {
        for (QScreen* screen : QGuiApplication::screens())
            if (screen->geometry().contains(r)) return true;
        return false;
    }

    // The program started again as its entry point starts it, after the last start was closed.
    void Restart()
    {
        ASSERT_TRUE(Close());
        ResetFirstUpdateForTesting();
        Start();
    }

    // The program's shown top-level windows.
    static std::set<QWidget*> ShownWindows()
    {
        std::set<QWidget*> shown;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible()) shown.insert(w);
        return shown;
    }

    QAction* ViewMenuTitle()
    {
        auto* window = qobject_cast<QMainWindow*>(frame->GetWidget());
        for (QAction* a : window->menuBar()->actions())
            if (a->text().startsWith(QString::fromUtf8("表示"))) return a;
        return nullptr;
    }

    QAction* ViewMenuItem(UINT command)
    {
        QAction* title = ViewMenuTitle();
        if (!title || !title->menu()) return nullptr;
        for (QAction* a : title->menu()->actions())
            if (!a->isSeparator() && a->data().toUInt() == command) return a;
        return nullptr;
    }

    // Picks command from the 表示 menu as the mouse does: a click on the menu's title in the main
    // window, then one on the item in the menu that opens.
    void ChooseFromViewMenu(UINT command)
    {
        auto* window = qobject_cast<QMainWindow*>(frame->GetWidget());
        ASSERT_NE(window, nullptr);
        QMenuBar* bar = window->menuBar();
        QAction* title = ViewMenuTitle();
        ASSERT_NE(title, nullptr);
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                          bar->mapTo(window, bar->actionGeometry(title).center()));
        QMenu* menu = title->menu();
        for (int i = 0; i < 100 && !menu->isVisible(); ++i) QTest::qWait(10);
        ASSERT_TRUE(menu->isVisible()) << "the menu did not open";
        QAction* item = ViewMenuItem(command);
        ASSERT_NE(item, nullptr);
        QTest::mouseClick(menu->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                          menu->actionGeometry(item).center());
        for (int i = 0; i < 100 && menu->isVisible(); ++i) QTest::qWait(10);
        QTest::qWait(20);  // the picked command runs once the menu has gone
    }

    // Whether the menu item of command shows its tick as the menu opens, and its tool bar button.
    bool Ticked(UINT command)
    {
        QAction* title = ViewMenuTitle();
        emit title->menu()->aboutToShow();
        QAction* item = ViewMenuItem(command);
        return item && item->isCheckable() && item->isChecked();
    }
    bool ButtonDown(UINT command)
    {
        RunIdlePass();
        for (QToolBar* bar : frame->GetWidget()->findChildren<QToolBar*>())
            for (QAction* a : bar->actions())
                if (a->data().toUInt() == command) return a->isCheckable() && a->isChecked();
        ADD_FAILURE() << "no tool bar button for " << command;
        return false;
    }

    // The main window's title, menu and tool bars: its frame above its view.
    QRect Bars()
    {
        const QRect outer = frame->GetWidget()->frameGeometry();
        const int viewTop = view->GetWidget()->mapToGlobal(QPoint(0, 0)).y();
        return QRect(outer.left(), outer.top(), outer.width(), viewTop - outer.top());
    }

    // A remote's place against the screen, the main window and the remotes shown before it.
    void ExpectSeenAndReachable(const QRect& r, const std::vector<QRect>& before)
    {
        remoteplace::ExpectSeenAndReachable(r, before, frame->GetWidget()->frameGeometry(), Bars(), area);
    }

    // The window that command of the 表示 menu brings on the screen, or null.
    QWidget* ShowFromViewMenu(UINT command)
    {
        const std::set<QWidget*> before = ShownWindows();
        ChooseFromViewMenu(command);
        for (QWidget* w : ShownWindows())
            if (!before.count(w)) return w;
        return nullptr;
    }

    // Shows the remote of command from the menu, checking it as it comes against the remotes shown
    // before it (places); its window, or null.
    QWidget* OpenRemote(UINT command, const std::vector<QRect>& places)
    {
        SCOPED_TRACE(command);
        EXPECT_FALSE(Ticked(command)) << "ticked before it is shown";
        EXPECT_FALSE(ButtonDown(command)) << "its button is down before it is shown";
        QWidget* remote = ShowFromViewMenu(command);
        EXPECT_NE(remote, nullptr) << "one click on its item did not show the remote";
        if (!remote) return nullptr;
        EXPECT_TRUE(Ticked(command));
        EXPECT_TRUE(ButtonDown(command));
        ExpectSeenAndReachable(remote->frameGeometry(), places);
        return remote;
    }

    // Shows each remote from the menu, checking each as it comes; their windows and places.
    void OpenEachRemote(std::vector<QWidget*>& windows, std::vector<QRect>& places)
    {
        for (UINT command : kRemoteCommands) {
            QWidget* remote = OpenRemote(command, places);
            ASSERT_NE(remote, nullptr);
            windows.push_back(remote);
            places.push_back(remote->frameGeometry());
        }
    }

    // The shown remotes by their command, found by their titles.
    std::map<UINT, QWidget*> ShownRemotes(const std::vector<QString>& titles)
    {
        std::map<UINT, QWidget*> remotes;
        for (QWidget* w : ShownWindows())
            for (size_t i = 0; i < titles.size(); ++i)
                if (w->windowTitle() == titles[i]) remotes[kRemoteCommands[i]] = w;
        return remotes;
    }

    // Where sheet rectangle (left, bottom)-(right, top) (y upwards, edges inside) shows on the
    // screen: its pixels' corners through the view's mapping, in the view's window.
    QRect SheetOnScreen(int left, int bottom, int right, int top)
    {
        const int h = view->scene->GetHeight();
        const POINT a = view->display.LogicalToWindow(POINT{left, h - 1 - top});
        const POINT b = view->display.LogicalToWindow(POINT{right + 1, h - bottom});
        const QPoint origin = view->GetWidget()->mapToGlobal(QPoint(0, 0));
        return QRect(QPoint(a.x, a.y) + origin, QPoint(b.x - 1, b.y - 1) + origin);
    }

    QRect area;
};

TEST_F(KorvelPlacementTest, RemotesAndTheCombineWindowOpenFromTheMenuInViewAndReachable)
{
    QWidget* main = frame->GetWidget();
    ASSERT_TRUE(main->isVisible());
    const QRect mainRect = main->frameGeometry();
    EXPECT_TRUE(area.contains(mainRect)) << "the main window at " << Describe(mainRect) << " is off the screen";

    // Two parts to combine, where a user would put them: the middle of the sheet.
    const int w = view->scene->GetWidth(), h = view->scene->GetHeight();
    AddBlock(w / 2 - 100, h / 2 - 40, 80, 80);
    AddBlock(w / 2 + 20, h / 2 - 40, 80, 80);
    const QRect parts = SheetOnScreen(w / 2 - 100, h / 2 - 40, w / 2 + 99, h / 2 + 39);

    // On a first start no remote is shown; the window menu shows them one by one.
    std::vector<QWidget*> windows;
    std::vector<QRect> places;
    OpenEachRemote(windows, places);

    // The combine window, made at start before the main window found its place, opens where a
    // remote would, the parts to pick kept clear of as the remotes are: over neither part where
    // there is room for that.
    ASSERT_NE(view->combineDialog, nullptr);
    ASSERT_TRUE(Command(ID_COMBINE_PARTS));
    QWidget* combine = view->combineDialog->GetWidget();
    ASSERT_TRUE(combine->isVisible());
    std::vector<QRect> clearOf = places;
    clearOf.push_back(parts);
    ExpectSeenAndReachable(combine->frameGeometry(), clearOf);
}

TEST_F(KorvelPlacementTest, ARemoteNeverShownOpensAsOnAFirstStartAfterARestart)
{
    // Only the modeling and the colouring remotes are shown in the first run.
    std::vector<QRect> places;
    for (UINT command : {ID_VIEW_EFFECT_REMOTE, ID_VIEW_COLOR_REMOTE}) {
        QWidget* remote = OpenRemote(command, places);
        ASSERT_NE(remote, nullptr);
        places.push_back(remote->frameGeometry());
    }
    Restart();
    // The two that were not come back where a remote opening now for the first time may stand.
    for (UINT command : {ID_VIEW_SCENE_REMOTE, ID_VIEW_ATTRIBUTE_REMOTE}) {
        QWidget* remote = OpenRemote(command, places);
        ASSERT_NE(remote, nullptr);
        places.push_back(remote->frameGeometry());
    }
}
TEST_F(KorvelPlacementTest, RemotesComeBackWhereTheyWereAndOneClosedByItsBoxComesBackClosed)
{
    std::vector<QWidget*> windows;
    std::vector<QRect> places;
    OpenEachRemote(windows, places);
    ASSERT_EQ(places.size(), std::size(kRemoteCommands));
    std::vector<QString> titles;
    for (QWidget* w : windows) titles.push_back(w->windowTitle());
    const QRect mainRect = frame->GetWidget()->frameGeometry();

    Restart();
    EXPECT_EQ(Describe(frame->GetWidget()->frameGeometry()), Describe(mainRect)) << "the main window moved";
    std::map<UINT, QWidget*> remotes = ShownRemotes(titles);
    for (size_t i = 0; i < places.size(); ++i) {
        const UINT command = kRemoteCommands[i];
        SCOPED_TRACE(command);
        ASSERT_TRUE(remotes.count(command)) << "the remote did not come back shown";
        EXPECT_EQ(Describe(remotes[command]->frameGeometry()), Describe(places[i])) << "the remote moved";
        EXPECT_TRUE(Ticked(command));
        EXPECT_TRUE(ButtonDown(command));
    }

    // The close box takes the colouring remote off the screen, and its tick with it.
    const UINT closed = ID_VIEW_COLOR_REMOTE;
    remotes[closed]->close();
    EXPECT_FALSE(remotes[closed]->isVisible());
    EXPECT_FALSE(Ticked(closed));
    EXPECT_FALSE(ButtonDown(closed));

    Restart();
    EXPECT_FALSE(Ticked(closed)) << "closed by its box, it came back ticked";
    EXPECT_FALSE(ButtonDown(closed));
    QWidget* back = ShowFromViewMenu(closed);
    ASSERT_NE(back, nullptr) << "one click on its item did not show the remote";
    EXPECT_EQ(Describe(back->frameGeometry()), Describe(places[3])) << "the remote moved";
    EXPECT_TRUE(Ticked(closed));
}

// On a display of several screens, a window moved by the user onto a screen other than the main
// window's comes back there, and the main window moved onto another screen comes back there too.
TEST_F(KorvelPlacementTest, WindowsOnAnotherScreenComeBackThere)
{
    if (QGuiApplication::screens().size() < 2) GTEST_SKIP() << "one screen only";
    std::vector<QWidget*> windows;
    std::vector<QRect> places;
    OpenEachRemote(windows, places);
    std::vector<QString> titles;
    for (QWidget* w : windows) titles.push_back(w->windowTitle());
    QRect other;
    for (QScreen* screen : QGuiApplication::screens())
        if (screen->geometry() != area) other = screen->geometry();
    ASSERT_FALSE(other.isEmpty());

    // The user moves the scene remote onto the other screen, near its far corner, and the main
    // window beside it where it fits.
    QWidget* scene = windows[0];
    scene->move(other.right() - scene->frameGeometry().width() - 10,
                other.bottom() - scene->frameGeometry().height() - 20);
    QWidget* main = frame->GetWidget();
    const bool mainFits = other.width() >= main->frameGeometry().width() + 40 &&
                          other.height() >= main->frameGeometry().height() + 30;
    if (mainFits) main->move(other.topLeft() + QPoint(30, 20));
    QTest::qWait(20);
    const QRect scenePlace = scene->frameGeometry();
    const QRect mainPlace = main->frameGeometry();
    ASSERT_TRUE(other.contains(scenePlace)) << Describe(scenePlace);

    Restart();
    std::map<UINT, QWidget*> remotes = ShownRemotes(titles);
    ASSERT_TRUE(remotes.count(ID_VIEW_SCENE_REMOTE)) << "the scene remote did not come back shown";
    EXPECT_EQ(Describe(remotes[ID_VIEW_SCENE_REMOTE]->frameGeometry()), Describe(scenePlace))
        << "the scene remote left the screen it was on";
    EXPECT_EQ(Describe(frame->GetWidget()->frameGeometry()), Describe(mainPlace)) << "the main window moved";
    for (size_t i = 1; i < places.size(); ++i) {
        ASSERT_TRUE(remotes.count(kRemoteCommands[i]));
        EXPECT_EQ(Describe(remotes[kRemoteCommands[i]]->frameGeometry()), Describe(places[i]));
    }
}

// The combine window comes back where the user put it, and whole on a screen once no screen is
// there any more (the screen it stood on gone), as every window's stored place is kept.
TEST_F(KorvelPlacementTest, TheCombineWindowComesBackWhereItWasPutOrWholeOnAScreen)
{
    ASSERT_NE(view->combineDialog, nullptr);
    CWnd* dialog = view->combineDialog.get();
    QWidget* combine = dialog->GetWidget();
    QRect screens;
    for (QScreen* screen : QGuiApplication::screens()) screens |= screen->geometry();
    ASSERT_TRUE(Command(ID_COMBINE_PARTS));
    const QSize size = combine->frameGeometry().size();
    const struct {
        const char* what;
        QPoint at;
        bool stays;
    } cases[] = {
        {"on the main window's screen", area.topLeft() + QPoint(40, 60), true},
        {"beyond every screen, right and below", screens.bottomRight() + QPoint(500, 400), false},
        {"beyond every screen, left and above", screens.topLeft() - QPoint(2000, 1500), false},
        {"half past the right edge of the screens", QPoint(screens.right() - size.width() / 2, area.top() + 40),
         false},
        {"half past the bottom of the main window's screen",
         QPoint(area.left() + 40, area.bottom() - size.height() / 2), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(Command(ID_COMBINE_PARTS));
        ASSERT_TRUE(combine->isVisible());
        combine->move(c.at);
        QTest::qWait(20);
        if (c.stays)
            ASSERT_EQ(combine->frameGeometry().topLeft(), c.at);
        else
            ASSERT_FALSE(WholeOnAScreen(combine->frameGeometry())) << Describe(combine->frameGeometry());
        ClickControl(dialog, IDC_COMBINE_CLOSE);
        ASSERT_FALSE(combine->isVisible());
        ASSERT_TRUE(Command(ID_COMBINE_PARTS));
        ASSERT_TRUE(combine->isVisible());
        QTest::qWait(20);
        const QRect back = combine->frameGeometry();
        EXPECT_EQ(back.size(), size);
        if (c.stays)
            EXPECT_EQ(back.topLeft(), c.at) << Describe(back);
        else
            EXPECT_TRUE(WholeOnAScreen(back)) << Describe(back);
    }
}

// Places stored beyond every screen, or where no screen is, bring the windows back whole on a
// screen of the display (on a display whose primary screen does not start at (0, 0), the point
// (0, 0) may be on none), but for a remote too high for the room below the main window's bars.
TEST_F(KorvelPlacementTest, PlacesWhereNoScreenIsComeBackWholeOnAScreen)
{
    ASSERT_TRUE(Close());
    const char* remoteFiles[] = {"DDScene.ini", "DDAttribute.ini", "DDEffect.ini", "DDColor.ini"};
    const struct {
        const char* what;
        const char* mainWindow;
        const char* remote;
    } cases[] = {
        {"far above and left", "[Window]\nTop=-3000\nLeft=-3000\nBottom=-2280\nRight=-2040\n",
         "[Window]\nTop=-2000\nLeft=-2000\nDisplay=1\n"},
        {"far below and right", "[Window]\nTop=9000\nLeft=9000\nBottom=9720\nRight=9960\n",
         "[Window]\nTop=9000\nLeft=9000\nDisplay=1\n"},
        {"at (0, 0)", "[Window]\nTop=0\nLeft=0\nBottom=720\nRight=960\n", "[Window]\nTop=0\nLeft=0\nDisplay=1\n"},
        {"right of (0, 0), above the screens' tops", "[Window]\nTop=-50\nLeft=1100\nBottom=670\nRight=2060\n",
         "[Window]\nTop=-80\nLeft=1300\nDisplay=1\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile("Korvel.ini", c.mainWindow);
        for (const char* file : remoteFiles) WriteFile(file, c.remote);
        ResetFirstUpdateForTesting();
        Start();
        const QRect mainRect = frame->GetWidget()->frameGeometry();
        EXPECT_TRUE(WholeOnAScreen(mainRect)) << "the main window at " << Describe(mainRect);
        // A remote too high for the room below the main window's bars, held on the screen over the
        // bars, stands just below them instead, its title bar on the screen.
        const QRect bars = Bars();
        const QRect screen = ScreenOf(mainRect);
        int shown = 0;
        for (QWidget* w : ShownWindows()) {
            if (w == frame->GetWidget()) continue;
            ++shown;
            const QRect r = w->frameGeometry();
            if (WholeOnAScreen(r)) continue;
            SCOPED_TRACE(Describe(r) + " below the bars " + Describe(bars));
            EXPECT_GT(r.height(), screen.bottom() - bars.bottom()) << "not whole on the screen, though it fits";
            EXPECT_EQ(r.top(), bars.bottom() + 1) << "not just below the bars";
            EXPECT_TRUE(screen.contains(QRect(r.topLeft(), QSize(r.width(), 1)))) << "its title bar is off the screen";
        }
        EXPECT_EQ(shown, 4);
        ASSERT_TRUE(Close());
    }
}

}  // namespace
