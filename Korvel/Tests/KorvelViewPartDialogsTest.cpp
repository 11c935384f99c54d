// The text and frame commands with the real GlyphDeck and RimDeck beside the program: the modal
// dialogs answered by script, their values taken after OK.
#include "RealDecksHarness.h"

#include "DialogDriver.h"
#include "KorvelIds.h"

#include <filesystem>

namespace {

class KorvelViewPartDialogsTest : public RealDecksHarness {
protected:
    void SetUp() override
    {
        KorvelHarness::SetUp();
        for (const char* name : {"libSheenDeck.so", "libStageDeck.so", "libGlyphDeck.so", "libRimDeck.so"})
            std::filesystem::copy_file(std::string(KORVEL_PROGRAM_DIR) + "/" + name, dir + "/" + name);
        Start();
    }
};

TEST_F(KorvelViewPartDialogsTest, TypedTextBecomesASelectedPartAfterOk)
{
    const int count = view->scene->GetPartCount();
    ModalScript script;
    script.Answer([](CDialog& d) {
        TypeInto(&d, 5000, "Ab");
        return IDOK;
    });
    ASSERT_TRUE(Command(ID_PART_NEW_TEXT));
    ASSERT_EQ(view->scene->GetPartCount(), count + 1);
    EXPECT_EQ(view->scene->GetSelectedIndex(), count);
    EXPECT_EQ(view->scene->GetPart(count)->GetColorBind(), 0);
    EXPECT_TRUE(LastStatusIsTheEnd());
}

TEST_F(KorvelViewPartDialogsTest, CancelledDialogsMakeNoPart)
{
    const int count = view->scene->GetPartCount();
    const int group = view->journal->GetGroup();
    ModalScript script;
    script.Answer(IDCANCEL);
    script.Answer(IDCANCEL);
    ASSERT_TRUE(Command(ID_PART_NEW_TEXT));
    ASSERT_TRUE(Command(ID_PART_NEW_FRAME));
    EXPECT_EQ(view->scene->GetPartCount(), count);
    EXPECT_EQ(view->journal->GetGroup(), group);
}

TEST_F(KorvelViewPartDialogsTest, TheFrameDialogsRecordBuildsAFramePartAfterOk)
{
    const int count = view->scene->GetPartCount();
    ModalScript script;
    script.Answer(IDOK);
    ASSERT_TRUE(Command(ID_PART_NEW_FRAME));
    ASSERT_EQ(view->scene->GetPartCount(), count + 1);
    EXPECT_EQ(view->scene->GetSelectedIndex(), count);
    int w = 0, h = 0;
    view->scene->GetPart(count)->GetSize(w, h);
    EXPECT_EQ(w, view->scene->GetWidth());
    EXPECT_EQ(h, view->scene->GetHeight());
}

}  // namespace
