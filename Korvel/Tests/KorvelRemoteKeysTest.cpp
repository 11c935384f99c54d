// The main window's shortcuts while a remote control has the keyboard, as a tool window's: after a
// click on a remote's button, Ctrl+Z undoes and Delete deletes the selected part, as the manual's
// walk-through has the user press them there; an edit field of the remote keeps the keys it uses
// itself. The keys arrive as the keyboard gives them, at the window that has the focus.
#include "ProgramFiles.h"
#include "RealDecksHarness.h"

#include "../../Dll/ShapeDeck/ShapeDeckIds.h"

#include "ControlTour.h"
#include "FZImage.h"
#include "DialogDriver.h"
#include "KorvelIds.h"
#include "BuildPaths.h"

#include <QApplication>
#include <QWidget>

#include <filesystem>
#include <string>

namespace {

class KorvelRemoteKeysTest : public RealDecksHarness {
protected:
    void SetUp() override
    {
        KorvelHarness::SetUp();
        for (const char* name : {"libShapeDeck.so", "libSheenDeck.so", "libStageDeck.so", "libPicDeck.so"})
            PlaceProgramFile(std::string(kProgramDir) + "/" + name, dir + "/" + name);
        Start();
    }

    // The modeling remote, shown as the window menu shows it.
    CWnd* Modeling()
    {
        CWnd* found = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->windowTitle() == QString::fromUtf8("ﾓﾃﾞﾘﾝｸﾞ ﾘﾓｺﾝ")) found = CWnd::FromWidget(w);
        if (found && !found->IsWindowVisible()) Command(ID_VIEW_EFFECT_REMOTE);
        ProcessEvents();
        return found;
    }

    float HighestOf(int part)
    {
        float lo = 0, hi = 0;
        view->scene->GetPart(part)->GetImage().GetZRange(lo, hi);
        return hi;
    }
};

TEST_F(KorvelRemoteKeysTest, CtrlZAndDeleteActInARemoteAndItsEditFieldKeepsDelete)
{
    // A block sloping up to the right, selected, the journal starting with it.
    const int block = AddBlock(100, 100, 60, 40);
    FZPart& part = *view->scene->GetPart(block);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 60; ++x) part.GetZRows()[y][x] = static_cast<float>(x);
    view->PrepareAllParts();
    view->ShadeAllParts();
    view->CompositeAll();
    view->selection->SelectPart(block);
    view->RestartJournal();
    const float highest = HighestOf(block);
    ASSERT_GT(highest, 0.0f);
    const int parts = view->scene->GetPartCount();
    CWnd* remote = Modeling();
    ASSERT_NE(remote, nullptr);
    ASSERT_TRUE(remote->IsWindowVisible());

    // ﾌﾗｯﾄ, clicked: the block goes flat, and the button keeps the keyboard.
    CWnd* flat = remote->GetDlgItem(IDC_EFFECT_FLAT);
    ClickAtCentre(flat);
    ASSERT_EQ(HighestOf(block), 0.0f) << "ﾌﾗｯﾄ did not flatten the block";
    ASSERT_EQ(CWnd::GetFocus(), flat);

    TypeKey(remote, 'Z', MK_CONTROL);
    EXPECT_EQ(HighestOf(block), highest) << "Ctrl+Z in the remote did not undo";
    TypeKey(remote, VK_DELETE);
    EXPECT_EQ(view->scene->GetPartCount(), parts - 1) << "Delete in the remote did not delete the part";
    TypeKey(remote, 'Z', MK_CONTROL);
    ASSERT_EQ(view->scene->GetPartCount(), parts) << "Ctrl+Z did not bring the part back";

    // An edit field of a page: 平面, then 拡大/回転, whose first field takes Delete for itself.
    ClickAtCentre(remote->GetDlgItem(IDC_EFFECT_RADIO_2D));
    CDialog* menu = HostedPage(remote, IDC_EFFECT_MENU_FRAME, IDD_MENU_2D);
    ASSERT_NE(menu, nullptr);
    ClickAtCentre(menu->GetDlgItem(IDC_MENU2D_AFFIN));
    CDialog* page = HostedPage(remote, IDC_EFFECT_FUNCTION_BOX, IDD_EFFECT_AFFIN);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(page->IsWindowVisible());
    page->SetDlgItemText(IDC_AFFIN_X, "123");
    CWnd* field = page->GetDlgItem(IDC_AFFIN_X);
    ClickAtCentre(field);
    ASSERT_EQ(CWnd::GetFocus(), field);
    view->selection->SelectPart(view->scene->GetPartCount() - 1);
    TypeKey(remote, VK_HOME);
    TypeKey(remote, VK_DELETE);
    EXPECT_EQ(std::string(field->GetWindowText()), "23") << "Delete did not edit the field";
    EXPECT_EQ(view->scene->GetPartCount(), parts) << "Delete in the field deleted the part";
}

}  // namespace
