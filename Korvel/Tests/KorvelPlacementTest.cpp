// Where the program's windows open on a first start, on the screen the test runs with (ctest runs
// these tests on a 1600 x 1200 and on a 1024 x 768 screen as well): the four remotes, shown one after
// the other from the window menu, beside the main window and clear of each other wherever the screen
// has room, and the combine dialog inside the main window.
#include "RealDecksHarness.h"

#include "CDlgCombineParts.h"
#include "KorvelIds.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

class KorvelPlacementTest : public RealDecksHarness {
protected:
    void SetUp() override
    {
        KorvelHarness::SetUp();
        for (const char* name : {"libStageDeck.so", "libSheenDeck.so", "libShapeDeck.so", "libTintDeck.so",
                                 "libPicDeck.so"})
            std::filesystem::copy_file(std::string(KORVEL_PROGRAM_DIR) + "/" + name, dir + "/" + name);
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
};

// Whether a size x size window fits somewhere on screen clear of every rectangle of blockers: every
// position is tried, one pixel apart.
bool RoomFor(QSize size, const QRect& screen, const std::vector<QRect>& blockers)
{
    for (int y = screen.top(); y + size.height() <= screen.bottom() + 1; ++y)
        for (int x = screen.left(); x + size.width() <= screen.right() + 1; ++x) {
            const QRect r(QPoint(x, y), size);
            bool clear = true;
            for (const QRect& b : blockers)
                if (r.intersects(b)) {
                    clear = false;
                    // Past this blocker at once: no position up to its right edge is clear.
                    x = b.right();
                    break;
                }
            if (clear) return true;
        }
    return false;
}

TEST_F(KorvelPlacementTest, RemotesOpenBesideTheMainWindowClearOfEachOtherAndDialogsInsideIt)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    const QRect area = screen->geometry();
    QWidget* main = frame->GetWidget();
    ASSERT_TRUE(main->isVisible());
    const QRect mainRect = main->frameGeometry();
    EXPECT_TRUE(area.contains(mainRect)) << "the main window is off the screen";

    // On a first start no remote is shown; the window menu shows them one by one.
    std::vector<QRect> remotes;
    for (UINT command : {ID_VIEW_SCENE_REMOTE, ID_VIEW_ATTRIBUTE_REMOTE, ID_VIEW_EFFECT_REMOTE, ID_VIEW_COLOR_REMOTE}) {
        SCOPED_TRACE(command);
        const std::set<QWidget*> before = ShownWindows();
        ASSERT_TRUE(Command(command));
        QWidget* remote = nullptr;
        for (QWidget* w : ShownWindows())
            if (!before.count(w)) remote = w;
        ASSERT_NE(remote, nullptr) << "no remote was shown";
        const QRect r = remote->frameGeometry();
        EXPECT_TRUE(area.contains(r)) << "off the screen";
        if (remotes.empty() && mainRect.right() + 1 + r.width() <= area.right() + 1 &&
            mainRect.top() + r.height() <= area.bottom() + 1)
            EXPECT_EQ(r.topLeft(), QPoint(mainRect.right() + 1, mainRect.top())) << "not beside the main window";
        if (RoomFor(r.size(), area, remotes))
            for (const QRect& other : remotes) EXPECT_FALSE(r.intersects(other)) << "over another remote";
        std::vector<QRect> windows = remotes;
        windows.push_back(mainRect);
        if (RoomFor(r.size(), area, windows)) EXPECT_FALSE(r.intersects(mainRect)) << "over the main window";
        remotes.push_back(r);
    }

    // The combine dialog, made at start before the main window found its place, opens inside it.
    ASSERT_NE(view->combineDialog, nullptr);
    ASSERT_TRUE(Command(ID_COMBINE_PARTS));
    QWidget* combine = view->combineDialog->GetWidget();
    ASSERT_TRUE(combine->isVisible());
    EXPECT_TRUE(mainRect.contains(combine->frameGeometry()))
        << "the combine dialog at " << combine->frameGeometry().x() << "," << combine->frameGeometry().y()
        << " is not inside the main window";
    EXPECT_TRUE(area.contains(combine->frameGeometry()));
}

}  // namespace
