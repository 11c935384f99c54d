// Where the program's windows open on a first start, on the screen the test runs with (ctest runs
// these tests on a 1600 x 1200 and on a 1024 x 768 screen as well): the four remotes, shown one after
// the other from the 表示 menu as a user shows them, where they can be seen and reached whatever the
// room (never over the main window's bars, at least half on the screen, clear of the main window and
// of each other wherever the screen has room), each ticked in the menu and on the tool bar while it
// is shown, and the combine dialog inside the main window. At the next start they come back shown in
// the same places; one closed by its close box comes back closed.
#include "RealDecksHarness.h"

#include "CDlgCombineParts.h"
#include "KorvelIds.h"
#include "RemotePlaceCheck.h"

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
            std::filesystem::copy_file(std::string(KORVEL_PROGRAM_DIR) + "/" + name, dir + "/" + name);
        Start();
        QScreen* screen = QGuiApplication::primaryScreen();
        ASSERT_NE(screen, nullptr);
        area = screen->geometry();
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

    // Shows each remote from the menu, checking each as it comes; their windows and places.
    void OpenEachRemote(std::vector<QWidget*>& windows, std::vector<QRect>& places)
    {
        for (UINT command : kRemoteCommands) {
            SCOPED_TRACE(command);
            EXPECT_FALSE(Ticked(command)) << "ticked before it is shown";
            EXPECT_FALSE(ButtonDown(command)) << "its button is down before it is shown";
            const std::set<QWidget*> before = ShownWindows();
            ChooseFromViewMenu(command);
            QWidget* remote = nullptr;
            for (QWidget* w : ShownWindows())
                if (!before.count(w)) remote = w;
            ASSERT_NE(remote, nullptr) << "one click on its item did not show the remote";
            EXPECT_TRUE(Ticked(command));
            EXPECT_TRUE(ButtonDown(command));
            const QRect r = remote->frameGeometry();
            ExpectSeenAndReachable(r, places);
            windows.push_back(remote);
            places.push_back(r);
        }
    }

    QRect area;
};

TEST_F(KorvelPlacementTest, RemotesOpenFromTheMenuInViewAndReachableAndDialogsInsideTheMainWindow)
{
    QWidget* main = frame->GetWidget();
    ASSERT_TRUE(main->isVisible());
    const QRect mainRect = main->frameGeometry();
    EXPECT_TRUE(area.contains(mainRect)) << "the main window at " << Describe(mainRect) << " is off the screen";

    // On a first start no remote is shown; the window menu shows them one by one.
    std::vector<QWidget*> windows;
    std::vector<QRect> places;
    OpenEachRemote(windows, places);

    // The combine dialog, made at start before the main window found its place, opens inside it.
    ASSERT_NE(view->combineDialog, nullptr);
    ASSERT_TRUE(Command(ID_COMBINE_PARTS));
    QWidget* combine = view->combineDialog->GetWidget();
    ASSERT_TRUE(combine->isVisible());
    EXPECT_TRUE(mainRect.contains(combine->frameGeometry()))
        << "the combine dialog at " << Describe(combine->frameGeometry()) << " is not inside the main window";
    EXPECT_TRUE(area.contains(combine->frameGeometry()));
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
    std::map<UINT, QWidget*> remotes;
    for (QWidget* w : ShownWindows())
        for (size_t i = 0; i < places.size(); ++i)
            if (w->windowTitle() == titles[i]) remotes[kRemoteCommands[i]] = w;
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
    const std::set<QWidget*> before = ShownWindows();
    ChooseFromViewMenu(closed);
    QWidget* back = nullptr;
    for (QWidget* w : ShownWindows())
        if (!before.count(w)) back = w;
    ASSERT_NE(back, nullptr) << "one click on its item did not show the remote";
    EXPECT_EQ(Describe(back->frameGeometry()), Describe(places[3])) << "the remote moved";
    EXPECT_TRUE(Ticked(closed));
}

}  // namespace
