// The text and frame commands with the real GlyphDeck and RimDeck beside the program: the modal
// dialogs answered by script, their values taken after OK.
#include "ProgramFiles.h"
#include "RealDecksHarness.h"

#include "ControlTour.h"
#include "DialogDriver.h"
#include "KorvelIds.h"

#include "../../Dll/RimDeck/RimDeckIds.h"
#include "../../Dll/RimDeck/Tests/FramePreviewCheck.h"
#include "BuildPaths.h"

#include <filesystem>

namespace {

// Runs the commands for new text and frame parts with their actual dialogs, and checks the part
// that OK adds or that Cancel does not. Each test queues its answers in a ModalScript before it
// sends the command, because the dialog runs and closes inside that call. A new part goes on top,
// so its index is the part count read beforehand.
class KorvelViewPartDialogsTest : public RealDecksHarness {
protected:
    void SetUp() override
    {
        // The base harness is called directly, passing over RealDecksHarness, so that all four
        // libraries are in the program's directory before Start runs.
        KorvelHarness::SetUp();
        for (const char* name : {"libSheenDeck.so", "libStageDeck.so", "libGlyphDeck.so", "libRimDeck.so"})
            PlaceProgramFile(std::string(kProgramDir) + "/" + name, dir + "/" + name);
        Start();
    }
};

TEST_F(KorvelViewPartDialogsTest, TypedTextBecomesASelectedPartAfterOk)
{
    const int count = view->scene->GetPartCount();
    ModalScript script;
    // The answer runs while the dialog is open, and its return value is the button that ends it.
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
    // One answer is queued for each of the two dialogs, in the order they open.
    script.Answer(IDCANCEL);
    script.Answer(IDCANCEL);
    ASSERT_TRUE(Command(ID_PART_NEW_TEXT));
    ASSERT_TRUE(Command(ID_PART_NEW_FRAME));
    EXPECT_EQ(view->scene->GetPartCount(), count);
    // A cancelled dialog leaves no undo step behind, not even an empty one.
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
    // The dialog is accepted as it stands, and the frame part still takes the sheet's full size.
    EXPECT_EQ(w, view->scene->GetWidth());
    EXPECT_EQ(h, view->scene->GetHeight());
}

// The dialog's preview shows the frame the program builds on its sheet: bars 200 wide, 6 of them,
// with a margin of 100, are two vertical bars and no horizontal one on the 720 x 480 sheet, in the
// preview as in the part that OK makes.
TEST_F(KorvelViewPartDialogsTest, TheFramePreviewShowsThePartOkMakesOnTheSheet)
{
    const int count = view->scene->GetPartCount();
    std::vector<COLORREF> pixels;
    RECT r{0, 0, 0, 0};
    ModalScript script;
    script.Answer([&](CDialog& d) {
        // A click toggles the box, so it is clicked only when checked, which leaves it off either
        // way.
        if (d.IsDlgButtonChecked(IDC_CHECK_MOUNT_IN_FRAME))
            ClickAtCentre(d.GetDlgItem(IDC_CHECK_MOUNT_IN_FRAME));
        ClickAtCentre(d.GetDlgItem(IDC_RADIO_TYPE_BAR));
        // The bar page is looked up only after its radio button is clicked. If it is not there the
        // dialog is cancelled, and the part count below then fails the test.
        CDialog* bar = HostedPage(&d, IDC_PAGE_CONTAINER, IDD_TYPE_BAR);
        if (!bar) return IDCANCEL;
        TypeInto(bar, IDC_BAR_MARGIN, "100");
        TypeInto(bar, IDC_BAR_COUNT, "6");
        TypeInto(bar, IDC_BAR_WIDTH, "200");
        CWnd* preview = d.GetDlgItem(IDC_SAMPLE);
        // The preview and its size are copied out before OK, as the dialog's controls cannot be
        // read once it has closed.
        pixels = ClientPixels(preview);
        preview->GetClientRect(&r);
        ClickAtCentre(d.GetDlgItem(IDOK));
        return IDOK;
    });
    ASSERT_TRUE(Command(ID_PART_NEW_FRAME));
    ASSERT_EQ(view->scene->GetPartCount(), count + 1);
    const FZPart& built = *view->scene->GetPart(count);
    const PreviewAgreement a = ComparePreview(pixels, r.right, r.bottom, built);
    // Both kinds of pixel must occur, or the zero counts below would hold for a blank preview too.
    EXPECT_GT(a.covered, 0);
    EXPECT_GT(a.bare, 0);
    EXPECT_EQ(a.missing, 0) << "of " << a.covered << " covered pixels, so many show the sheet";
    EXPECT_EQ(a.stray, 0) << "of " << a.bare << " pixels bare of the frame, so many show no sheet";
    EXPECT_EQ(a.outside, 0) << "pixels beside the sheet's place show sheet or frame";
}

}  // namespace
