// Combining parts headless: the combine window opened with 合成..., its settings, picking two parts
// with the mouse on the view (Ctrl picks the part below) and the combine with its undo group.
#include "RealDecksHarness.h"

#include "CDlgCombineParts.h"
#include "ControlTour.h"
#include "DialogDriver.h"
#include "ErrorMessage.h"
#include "KorvelIds.h"
#include "WinInput.h"

#include <QApplication>

#include <functional>

namespace {

class KorvelViewCombineTest : public RealDecksHarness {
protected:
    bool WithRealDecks() const override { return false; }

    CDlgCombineParts* Dialog() const { return view->combineDialog.get(); }

    std::string Caption() const
    {
        char text[32] = {};
        Dialog()->GetDlgItemText(IDC_COMBINE_START, text, sizeof text);
        return text;
    }

    // 合成... shows the window; its button 合成 starts picking.
    void StartPicking()
    {
        ASSERT_TRUE(Command(ID_COMBINE_PARTS));
        ASSERT_TRUE(Dialog()->IsWindowVisible());
        ClickControl(Dialog(), IDC_COMBINE_START);
    }

    // The centre of block i laid by Blocks.
    static int CentreX(int i) { return 20 + 60 * (i - 1) + 20; }
    static int CentreY() { return 60; }
    // Parts 1..n, 40 x 40 each, side by side.
    void Blocks(int n)
    {
        for (int i = 1; i <= n; ++i) AddBlock(20 + 60 * (i - 1), 40, 40, 40);
    }

    std::vector<int> Settings() const
    {
        int method = 0, passes = 0, remove = 0;
        Dialog()->GetCombineSettings(method, passes, remove);
        return {method, passes, remove};
    }
};

TEST_F(KorvelViewCombineTest, TheWindowIsMadeHiddenAtStartUpAndShownByTheCommand)
{
    ASSERT_NE(Dialog(), nullptr);
    EXPECT_FALSE(Dialog()->IsWindowVisible());
    // Created with 結合, smoothing off, 10 passes and the sources removed.
    EXPECT_EQ(Settings(), (std::vector<int>{1, 0, 1}));
    EXPECT_EQ(Dialog()->GetDlgItemInt(IDC_COMBINE_PASSES), 10u);
    EXPECT_EQ(Caption(), "合成");
    EXPECT_TRUE(Command(ID_COMBINE_PARTS));
    EXPECT_TRUE(Dialog()->IsWindowVisible());
    ClickControl(Dialog(), IDC_COMBINE_CLOSE);
    EXPECT_FALSE(Dialog()->IsWindowVisible());
    // The close box hides it too; the window and its settings stay.
    EXPECT_TRUE(Command(ID_COMBINE_PARTS));
    ClickControl(Dialog(), IDC_COMBINE_STACK);
    Dialog()->SendMessage(WM_CLOSE, 0, 0);
    EXPECT_FALSE(Dialog()->IsWindowVisible());
    ASSERT_NE(Dialog()->GetSafeHwnd(), nullptr);
    EXPECT_EQ(Settings()[0], 3);
}

TEST_F(KorvelViewCombineTest, SettingsFollowTheSplitRadioGroupsAndTheTypedPasses)
{
    ASSERT_TRUE(Command(ID_COMBINE_PARTS));
    // くり貫き disables the passes and the smoothing.
    ClickControl(Dialog(), IDC_COMBINE_CUT_OUT);
    for (UINT id : {IDC_COMBINE_PASSES, IDC_COMBINE_PASSES_SPIN, IDC_COMBINE_PASSES_LABEL,
                    IDC_COMBINE_SMOOTH})
        EXPECT_FALSE(FindControl(Dialog(), static_cast<int>(id))->IsWindowEnabled()) << id;
    // 結合 and くり貫き are in different groups: both checked, the second trio is read first.
    EXPECT_EQ(Settings()[0], 5);
    ClickControl(Dialog(), IDC_COMBINE_STACK);
    EXPECT_TRUE(FindControl(Dialog(), static_cast<int>(IDC_COMBINE_PASSES))->IsWindowEnabled());
    ClickControl(Dialog(), IDC_COMBINE_JOIN);
    EXPECT_TRUE(Dialog()->IsDlgButtonChecked(IDC_COMBINE_JOIN));
    EXPECT_TRUE(Dialog()->IsDlgButtonChecked(IDC_COMBINE_STACK));
    EXPECT_EQ(Settings()[0], 3);
    ClickControl(Dialog(), IDC_COMBINE_ENGRAVE);
    EXPECT_EQ(Settings()[0], 4);
    ClickControl(Dialog(), IDC_COMBINE_INSERT);
    EXPECT_EQ(Settings()[0], 4);

    // Passes count only with smoothing; a typed value beyond the spinner's range is held to its
    // end, as the arrows hold it.
    TypeInto(Dialog(), IDC_COMBINE_PASSES, "80");
    EXPECT_EQ(Settings()[1], 0);
    ClickControl(Dialog(), IDC_COMBINE_SMOOTH);
    EXPECT_EQ(Settings()[1], 50);
    TypeInto(Dialog(), IDC_COMBINE_PASSES, "30");
    EXPECT_EQ(Settings()[1], 30);
    TypeInto(Dialog(), IDC_COMBINE_PASSES, "-3");
    EXPECT_EQ(Settings()[1], 0);
    ClickControl(Dialog(), IDC_COMBINE_KEEP);
    EXPECT_EQ(Settings()[2], 0);
}

TEST_F(KorvelViewCombineTest, CombiningNeedsTwoPartsBesideTheSheet)
{
    Blocks(1);
    StartPicking();
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"合成するには台紙以外に2個以上のﾊﾟｰﾂが必要です。"});
    EXPECT_EQ(view->mouseMode, 0);
    // The button changed after sending; pressing it cancels.
    EXPECT_EQ(Caption(), "取り消し");
    ClickControl(Dialog(), IDC_COMBINE_START);
    EXPECT_EQ(Caption(), "合成");
    EXPECT_EQ(statuses.back(), "合成を取り消しました。");
}

TEST_F(KorvelViewCombineTest, PickingRefusesTheSheetAndWaitsForASecondDifferentPart)
{
    Blocks(2);
    StartPicking();
    EXPECT_EQ(view->mouseMode, 4);
    EXPECT_EQ(statuses.back(), "ﾏｳｽ左ﾎﾞﾀﾝで1番目のﾊﾟｰﾂを選択してください。");
    ClickSheet(400, 300);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"台紙は合成できません。"});
    EXPECT_EQ(view->firstPick, -1);

    ClickSheet(CentreX(1), CentreY());
    ClickSheet(CentreX(1), CentreY());
    EXPECT_EQ(view->firstPick, 1);
    EXPECT_EQ(view->secondPick, -1);
    EXPECT_EQ(view->mouseMode, 4);
    EXPECT_EQ(statuses.back(), "ﾏｳｽ左ﾎﾞﾀﾝで2番目のﾊﾟｰﾂを選択してください。");
    EXPECT_EQ(view->scene->GetPartCount(), 3);

    // Cancelling leaves picking.
    ClickControl(Dialog(), IDC_COMBINE_START);
    EXPECT_EQ(view->mouseMode, 0);
    EXPECT_EQ(Caption(), "合成");
}

TEST_F(KorvelViewCombineTest, CtrlClickPicksThePartBelowTheTopmost)
{
    const int lower = AddBlock(300, 200, 60, 60);
    AddBlock(330, 230, 60, 60);
    StartPicking();
    // One part (and the sheet) under the point: the part below is the sheet.
    ClickSheet(305, 205, Qt::ControlModifier);
    EXPECT_EQ(view->firstPick, -1);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"台紙は合成できません。"});
    ClickSheet(340, 240, Qt::ControlModifier);
    EXPECT_EQ(view->firstPick, lower);
    EXPECT_EQ(view->scene->GetPartCount(), 3);
}

TEST_F(KorvelViewCombineTest, RemovingTheSourcesSelectsTheResultAfterOneGroup)
{
    Blocks(4);
    const int id1 = view->scene->GetPart(1)->GetId();
    const int id3 = view->scene->GetPart(3)->GetId();
    StartPicking();
    ClickSheet(CentreX(1), CentreY());
    ClickSheet(CentreX(3), CentreY());

    FZScene& scene = *view->scene;
    ASSERT_EQ(scene.GetPartCount(), 4);
    EXPECT_EQ(scene.GetSelectedIndex(), 3);
    EXPECT_EQ(scene.FindPartById(id1), -1);
    EXPECT_EQ(scene.FindPartById(id3), -1);
    EXPECT_EQ(LastGroupOps(),
              (std::vector<int>{101, 102, 103, 104, 105, 106, 107, 112, 112, 111}));
    // The result covers both sources on the sheet.
    int hits[2];
    EXPECT_EQ(scene.HitTest(CentreX(1), CentreY(), 1, hits), 1);
    EXPECT_EQ(hits[0], 3);
    EXPECT_EQ(scene.HitTest(CentreX(3), CentreY(), 1, hits), 1);
    EXPECT_EQ(hits[0], 3);
    EXPECT_NE(scene.GetPart(3)->GetShadedImage(), nullptr);
    EXPECT_EQ(view->modified, 1);
    EXPECT_EQ(view->mouseMode, 0);
    EXPECT_EQ(Caption(), "合成");
    EXPECT_EQ(statuses.back().rfind("処理終了。", 0), 0u);
    EXPECT_TRUE(BoxTexts().empty());
    EXPECT_EQ(GetWaitCursorDepth(), 0);
}

TEST_F(KorvelViewCombineTest, HidingTheWindowWhilePickingStillCombinesWithItsSettings)
{
    Blocks(2);
    StartPicking();
    ClickControl(Dialog(), IDC_COMBINE_KEEP);
    ClickControl(Dialog(), IDC_COMBINE_CLOSE);
    EXPECT_FALSE(Dialog()->IsWindowVisible());
    ClickSheet(CentreX(2), CentreY());
    ClickSheet(CentreX(1), CentreY());
    // Sources kept: the two and the combined part above them.
    ASSERT_EQ(view->scene->GetPartCount(), 4);
    EXPECT_EQ(view->scene->GetSelectedIndex(), 3);
    EXPECT_EQ(LastGroupOps(), (std::vector<int>{101, 102, 103, 104, 105, 106, 107, 111}));
}

// The window closed by 閉じる, by Escape or by its close box gives the keyboard back to the main
// window and its view, where the shortcuts work again; none is left without it.
TEST_F(KorvelViewCombineTest, ClosingTheWindowGivesTheKeyboardBackToTheMainWindow)
{
    QWidget* main = frame->GetWidget();
    ClickAtCentre(view);
    ASSERT_EQ(QApplication::activeWindow(), main);
    ASSERT_EQ(CWnd::GetFocus(), view);
    const struct {
        const char* how;
        std::function<void()> close;
    } ways[] = {
        {"閉じる", [&] { ClickAtCentre(FindControl(Dialog(), static_cast<int>(IDC_COMBINE_CLOSE))); }},
        {"Escape", [&] { TypeKey(Dialog(), VK_ESCAPE); }},
        {"the close box", [&] { Dialog()->GetWidget()->close(); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        ASSERT_TRUE(Command(ID_COMBINE_PARTS));
        ProcessEvents();
        ASSERT_EQ(QApplication::activeWindow(), Dialog()->GetWidget()) << "the window opened without the keyboard";
        way.close();
        ProcessEvents();
        EXPECT_FALSE(Dialog()->IsWindowVisible());
        EXPECT_EQ(QApplication::activeWindow(), main);
        EXPECT_EQ(CWnd::GetFocus(), view);
    }
}

TEST_F(KorvelViewCombineTest, ANewDocumentWhilePickingEndsThePicking)
{
    Blocks(2);
    StartPicking();
    ClickSheet(CentreX(1), CentreY());
    sheetRuns.push_back({IDOK, 320, 240});
    ASSERT_TRUE(Command(ID_FILE_NEW));
    EXPECT_EQ(view->mouseMode, 0);
    EXPECT_EQ(view->firstPick, -1);
    EXPECT_EQ(Caption(), "合成");
    // A click now selects nothing for combining.
    ClickSheet(100, 100);
    EXPECT_EQ(view->scene->GetPartCount(), 1);
}

TEST_F(KorvelViewCombineTest, AFailedCombineRecordsNothingAndLeavesTheDocument)
{
    Blocks(2);
    const int entries = view->journal->GetCount();
    view->mouseMode = 4;
    view->firstPick = 1;
    view->firstPickId = view->scene->GetPart(1)->GetId();
    view->secondPick = 2;
    view->secondPickId = view->scene->GetPart(2)->GetId();
    view->CombinePickedParts(9, 0, 1);  // no such method
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{GetErrorMessageText(-4)});
    EXPECT_EQ(view->scene->GetPartCount(), 3);
    EXPECT_EQ(view->journal->GetCount(), entries);
    EXPECT_EQ(view->modified, 0);
    EXPECT_EQ(GetWaitCursorDepth(), 0);

    // Picks that no longer name the parts picked combine nothing.
    view->firstPickId = -7;
    view->CombinePickedParts(1, 0, 1);
    EXPECT_EQ(view->scene->GetPartCount(), 3);
    EXPECT_EQ(view->mouseMode, 0);
}

TEST_F(KorvelViewCombineTest, WithoutADocumentTheCommandIsGreyedAndRequestsAreIgnored)
{
    view->ReplaceScene(nullptr);
    EXPECT_FALSE(Command(ID_COMBINE_PARTS));
    EXPECT_EQ(view->SendMessage(WM_COMBINE_PARTS, 1, 0), 0);
    EXPECT_EQ(view->mouseMode, 0);
    EXPECT_EQ(view->SendMessage(WM_REMOTE_SCENE, 6, reinterpret_cast<LPARAM>("light")), 0);
    EXPECT_EQ(view->SendMessage(WM_REMOTE_ATTRIBUTE, 0, 0), 0);
    EXPECT_EQ(view->SendMessage(WM_REMOTE_EFFECT, 5, reinterpret_cast<LPARAM>("flat")), 0);
    EXPECT_TRUE(BoxTexts().empty());
    EXPECT_EQ(view->modified, 0);
}

}  // namespace
