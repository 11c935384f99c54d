/*
 * Checks the menu layer from table to picked command. One flat table, kBar, feeds the loading,
 * state and destruction tests, while the popup tests share a fixture that appends four items by
 * hand. Popups are answered in two ways: a PopupMenuScript supplies picks in advance and records
 * what was shown, or a real Qt menu is driven with key presses from a timer. The command then
 * comes back as the return value or, without TPM_RETURNCMD, as a WM_COMMAND posted to the owner
 * window.
 */
#include "CMenu.h"
#include "CWnd.h"
#include "CommonDialogScripts.h"

#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Nesting is carried by the flags alone: MF_POPUP opens a level and MF_END marks the last item of
// one. 40001 ends the inner submenu, 57665 ends the first menu, and the last popup carries MF_END
// itself because it closes the bar. That gives two bar items, the first holding four.
const MENUITEMTEMPLATE kBar[] = {
    {MF_POPUP, 0, "ﾌｧｲﾙ(&F)"},
    {MF_STRING, 57600, "新規作成(&N)...\tCtrl+N"},
    {MF_SEPARATOR, 0, nullptr},
    {MF_POPUP, 0, "その他"},
    {MF_STRING | MF_END, 40001, "奥"},
    {MF_STRING | MF_END, 57665, "終了(&X)"},
    {MF_POPUP | MF_END, 0, "ﾍﾙﾌﾟ(&H)"},
    {MF_STRING | MF_END, 57664, "について(&A)..."},
};

TEST(CMenuTest, LoadsNestedTablesInOrder)
{
    RegisterMenuTemplate(900, kBar, std::size(kBar));
    CMenu bar;
    ASSERT_TRUE(bar.LoadMenu(900));
    EXPECT_FALSE(CMenu().LoadMenu(901));
    ASSERT_EQ(bar.GetMenuItemCount(), 2);
    CMenu* file = bar.GetSubMenu(0);
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(file->GetMenuItemCount(), 4);
    EXPECT_EQ(file->GetMenuItemID(0), 57600u);
    EXPECT_EQ(file->GetMenuItemID(1), 0u);            // separator
    // A submenu has no command of its own, so its ID reads as all ones, distinct from the
    // separator's 0.
    EXPECT_EQ(file->GetMenuItemID(2), 0xFFFFFFFFu);   // submenu
    EXPECT_EQ(file->GetMenuItemID(3), 57665u);
    EXPECT_EQ(file->GetSubMenu(2)->GetMenuItemID(0), 40001u);
    CString text;
    bar.GetMenuString(57600, text, MF_BYCOMMAND);
    EXPECT_EQ(text, "新規作成(&N)...\tCtrl+N");
    bar.GetMenuString(1, text, MF_BYPOSITION);
    EXPECT_EQ(text, "ﾍﾙﾌﾟ(&H)");
    EXPECT_EQ(bar.GetSubMenu(1)->GetMenuItemID(0), 57664u);
    EXPECT_EQ(bar.GetSubMenu(5), nullptr);
}

TEST(CMenuTest, CheckAndEnableReportThePreviousState)
{
    CMenu bar;
    ASSERT_TRUE(bar.LoadMenuIndirect(kBar, std::size(kBar)));
    // By command the submenus are searched.
    EXPECT_EQ(bar.CheckMenuItem(40001, MF_CHECKED), MF_UNCHECKED);
    // Each call returns the state before it, so this expects the MF_CHECKED set just above.
    EXPECT_EQ(bar.CheckMenuItem(40001, MF_UNCHECKED), MF_CHECKED);
    EXPECT_EQ(bar.EnableMenuItem(57665, MF_GRAYED), MF_ENABLED);
    EXPECT_EQ(bar.GetMenuState(57665, MF_BYCOMMAND) & MF_GRAYED, MF_GRAYED);
    EXPECT_EQ(bar.EnableMenuItem(57665, MF_ENABLED), MF_GRAYED);
    // An ID found nowhere in the tree yields all ones, which cannot be mistaken for MF_UNCHECKED
    // or MF_ENABLED, both 0.
    EXPECT_EQ(bar.CheckMenuItem(12345, MF_CHECKED), 0xFFFFFFFFu);
    EXPECT_EQ(bar.EnableMenuItem(12345, MF_GRAYED), 0xFFFFFFFFu);
    // By position only the menu's own items count.
    CMenu* file = bar.GetSubMenu(0);
    // Position 3 of the submenu is 57665, so the graying done here is read back through the bar by
    // command.
    EXPECT_EQ(file->EnableMenuItem(3, MF_BYPOSITION | MF_GRAYED), MF_ENABLED);
    EXPECT_EQ(bar.GetMenuState(57665, MF_BYCOMMAND) & MF_GRAYED, MF_GRAYED);
    EXPECT_EQ(file->GetMenuState(1, MF_BYPOSITION) & MF_SEPARATOR, MF_SEPARATOR);
}

// The context-menu shape: built anew, one item checked, some greyed; the command picked comes back.
struct CMenuPopupTest : testing::Test {
    CMenu menu;
    void SetUp() override
    {
        ASSERT_TRUE(menu.CreatePopupMenu());
        menu.AppendMenu(MF_STRING, 42768, "削除");
        menu.AppendMenu(MF_SEPARATOR);
        menu.AppendMenu(MF_STRING | MF_GRAYED, 42769, "最も手前へ移動");
        menu.AppendMenu(MF_STRING | MF_CHECKED, 42774, "単一色");
    }
};

TEST_F(CMenuPopupTest, ScriptPicksACommandAndSeesTheItems)
{
    PopupMenuScript script;
    // Answers are queued before the menu is tracked, and each TrackPopupMenu call takes the next
    // one.
    script.Answer(42774);
    EXPECT_EQ(menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD, 100, 120, nullptr),
              42774);
    // Separators are recorded as "-" and keep their place, so items[2] below is the greyed 42769.
    const std::vector<std::string> expected = {"削除", "-", "最も手前へ移動", "単一色"};
    EXPECT_EQ(script.LastTexts(), expected);
    EXPECT_EQ(script.LastChecked(), 42774u);
    ASSERT_EQ(script.Shown().size(), 1u);
    EXPECT_TRUE(script.Shown()[0].items[2].grayed);
    EXPECT_FALSE(script.Shown()[0].items[0].grayed);
    EXPECT_EQ(script.Shown()[0].x, 100);
    EXPECT_EQ(script.Shown()[0].y, 120);
}

TEST_F(CMenuPopupTest, DismissedGreyedOrUnknownPicksReturnZero)
{
    PopupMenuScript script;
    script.Answer(0);
    script.Answer(42769);  // greyed: a person cannot pick it
    script.Answer(99999);
    for (int i = 0; i < 4; ++i)  // the fourth finds the script empty
        EXPECT_EQ(menu.TrackPopupMenu(TPM_RETURNCMD, 0, 0, nullptr), 0) << i;
    EXPECT_EQ(script.Shown().size(), 4u);
}

TEST_F(CMenuPopupTest, WithoutReturnCmdThePickIsPostedToTheOwner)
{
    struct Owner : CWnd {
        UINT last = 0;
        // Records the command from the low word, then passes the message on so the base class
        // handling still runs.
        LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
        {
            if (message == WM_COMMAND) last = LOWORD(wParam);
            return CWnd::WindowProc(message, wParam, lParam);
        }
    } owner;
    ASSERT_TRUE(owner.CreatePlainWindow(nullptr, RECT{0, 0, 50, 50}, "owner"));
    PopupMenuScript script;
    script.Answer(42768);
    // Without TPM_RETURNCMD the result only tells whether something was picked; the ID travels in
    // the message.
    EXPECT_TRUE(menu.TrackPopupMenu(TPM_LEFTALIGN, 0, 0, &owner));
    EXPECT_EQ(owner.last, 0u);  // not yet: posted
    QApplication::processEvents();
    EXPECT_EQ(owner.last, 42768u);
    script.Answer(0);
    EXPECT_FALSE(menu.TrackPopupMenu(TPM_LEFTALIGN, 0, 0, &owner));
    owner.DestroyWindow();
}

TEST_F(CMenuPopupTest, RealMenuReturnsTheTriggeredCommand)
{
    std::vector<bool> enabled;
    // TrackPopupMenu blocks until the menu closes, so the key presses must be scheduled beforehand
    // and run from the menu's own event loop.
    QTimer::singleShot(0, [&] {
        auto* shown = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(shown, nullptr);
        for (QAction* a : shown->actions())
            if (!a->isSeparator()) enabled.push_back(a->isEnabled());
        // Down to the first item and Enter, as a person would.
        QTest::keyClick(shown, Qt::Key_Down);
        QTest::keyClick(shown, Qt::Key_Return);
    });
    EXPECT_EQ(menu.TrackPopupMenu(TPM_RETURNCMD, 10, 10, nullptr), 42768);
    // One entry per non-separator: 42768 enabled, 42769 greyed, 42774 enabled.
    EXPECT_EQ(enabled, (std::vector<bool>{true, false, true}));
}

TEST(CMenuTest, DestroyingASubmenuDetachesItFromItsMenu)
{
    CMenu bar;
    ASSERT_TRUE(bar.LoadMenuIndirect(kBar, std::size(kBar)));
    // The handle is taken while the submenu is still attached; destroying it must also remove the
    // bar's entry, dropping the count from two to one.
    const HMENU help = GetSubMenu(bar, 1);
    ASSERT_TRUE(IsMenu(help));
    EXPECT_TRUE(DestroyMenu(help));
    EXPECT_FALSE(IsMenu(help));
    EXPECT_EQ(bar.GetMenuItemCount(), 1);
    EXPECT_EQ(GetMenuItemID(bar, 5), 0xFFFFFFFFu);
}

}  // namespace
