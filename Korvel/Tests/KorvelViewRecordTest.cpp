// Parts that the program's own commands make larger than a sheet may be: saved, opened again,
// exported and imported as part files, recorded, undone and redone, each compared byte for byte.
// The sheet's limit is lowered for these tests, so that a small sheet shows what the largest one
// does: a frame grown by 立体縁取り past the sheet's size, and the union that 合成 makes of a text
// and a frame, copied, pasted, centred and pasted into the base sheet with the rendering.
#include "RealDecksHarness.h"

#include "CDlgCombineParts.h"
#include "DeckLibraries.h"
#include "DialogDriver.h"
#include "FZCreateFrame.h"
#include "FZEffectOutline3D.h"
#include "KorvelIds.h"
#include "PartBytes.h"
#include "PictureLimits.h"
#include "TextDeckStandIn.h"

#include <string>
#include <vector>

namespace {

// The sheet of these tests is the largest one the lowered limit lets a sheet be.
constexpr int kSheet = 128;

// RimDeck and the modeling remote at their defaults; 立体縁取り on the outer outline only.
int FrameDoModal() { return IDOK; }
void FrameGet(FZCreateFrame& out) { out = FZCreateFrame(); }
void FrameSet(FZCreateFrame&) {}
void OutsideOutline(FZEffectOutline3D& out) { out.Set(2, 10.0f, 0.0f, 1.0f, 1, 0); }

class KorvelViewRecordTest : public RealDecksHarness {
protected:
    void SetUp() override
    {
        RealDecksHarness::SetUp();
        SetPictureLimitsForTesting(kSheet, static_cast<int64_t>(kSheet) * kSheet);
        DeckLibraries& decks = Decks();
        // A bold "W" 40 pixels high, dark on light as the text dialog's defaults draw it.
        StandInForTheTextDialog(decks);
        textRun.text = "W";
        decks.DDFrame_DoModal = &FrameDoModal;
        decks.DDFrame_Get = &FrameGet;
        decks.DDFrame_Set = &FrameSet;
        decks.DDEffect_GetEffectOutline3D = &OutsideOutline;
        sheetRuns.push_back({IDOK, kSheet, kSheet});
        ASSERT_TRUE(Command(ID_FILE_NEW));
        ASSERT_EQ(view->scene->GetWidth(), kSheet);
    }

    void TearDown() override
    {
        SetPictureLimitsForTesting(0, 0);
        RealDecksHarness::TearDown();
    }

    FZScene& Scene() const { return *view->scene; }

    // Every part of the document, in list order.
    std::vector<PartBytes> Parts() const
    {
        std::vector<PartBytes> parts;
        for (int i = 0; i < Scene().GetPartCount(); ++i)
            parts.push_back(BytesOf(*Scene().GetPart(i)));
        return parts;
    }

    // Whether some part of the document is larger than a sheet may be: what the tests are about.
    bool SomePartPassesTheSheetsLimit() const
    {
        for (const PartBytes& p : Parts())
            if (!IsPictureWithinLimits(p.width, p.height)) return true;
        return false;
    }

    // The boxes shown so far, for a failure's message.
    std::string Said() const
    {
        std::string all;
        for (const std::string& text : BoxTexts()) all += text + "\n";
        return all;
    }

    void SaveAs(const std::string& name)
    {
        files.Answer(name);
        ASSERT_TRUE(Command(ID_FILE_SAVE_AS));
        ASSERT_TRUE(Exists(name));
    }

    void Open(const std::string& name)
    {
        view->modified = 0;
        files.Answer(name);
        ASSERT_TRUE(Command(ID_FILE_OPEN));
        ASSERT_NE(view->GetPath(), nullptr);
        ASSERT_EQ(std::string(view->GetPath()), PathOf(name));
    }

    // A sheet point whose topmost part is index.
    bool PointOf(int index, int& x, int& y) const
    {
        for (y = 0; y < kSheet; ++y)
            for (x = 0; x < kSheet; ++x) {
                int hits[8];
                if (Scene().HitTest(x, y, 8, hits) > 0 && hits[0] == index) return true;
            }
        return false;
    }
};

// 新規作成（枠） and 立体縁取り on its outer outline: the frame grows past the sheet on every side.
TEST_F(KorvelViewRecordTest, AFrameGrownPastTheSheetIsSavedRecordedAndReadBack)
{
    ASSERT_TRUE(Command(ID_PART_NEW_FRAME));
    ASSERT_EQ(Scene().GetPartCount(), 2);
    const std::vector<PartBytes> framed = Parts();
    ASSERT_EQ(view->SendMessage(WM_REMOTE_EFFECT, 10, reinterpret_cast<LPARAM>("outline3d")), 1);
    const std::vector<PartBytes> grown = Parts();
    ASSERT_NE(grown, framed);
    ASSERT_TRUE(SomePartPassesTheSheetsLimit());
    EXPECT_TRUE(BoxTexts().empty());

    ASSERT_TRUE(Command(ID_EDIT_UNDO));
    EXPECT_EQ(Parts(), framed);
    ASSERT_TRUE(Command(ID_EDIT_REDO));
    EXPECT_EQ(Parts(), grown);

    SaveAs("grown.kv");
    // The part file of the grown frame, imported as a new part at the sheet's upper left edge.
    files.Answer("grown.kvp");
    ASSERT_TRUE(Command(ID_PART_SAVE_AS));
    ASSERT_TRUE(Exists("grown.kvp"));
    EXPECT_TRUE(BoxTexts().empty());

    Open("grown.kv");
    EXPECT_EQ(Parts(), grown);
    SaveAs("again.kv");
    EXPECT_EQ(ReadFile("again.kv"), ReadFile("grown.kv"));

    files.Answer("grown.kvp");
    ASSERT_TRUE(Command(ID_PART_OPEN));
    ASSERT_EQ(Scene().GetPartCount(), 3);
    const PartBytes asImported = BytesOf(*Scene().GetPart(2));
    PartBytes imported = asImported;
    EXPECT_EQ(imported.x, 0);
    EXPECT_EQ(imported.y, kSheet - imported.height);
    imported.x = grown[1].x;
    imported.y = grown[1].y;
    EXPECT_EQ(imported, grown[1]);
    ASSERT_TRUE(Command(ID_EDIT_UNDO));
    EXPECT_EQ(Parts(), grown);
    ASSERT_TRUE(Command(ID_EDIT_REDO));
    ASSERT_EQ(Scene().GetPartCount(), 3);
    EXPECT_EQ(BytesOf(*Scene().GetPart(2)), asImported);
    EXPECT_EQ(BytesOf(*Scene().GetPart(1)), grown[1]);
    EXPECT_TRUE(BoxTexts().empty());
}

// A part moved as far left as a document holds it (the keys and the mouse stop there): 立体縁取り
// would grow its canvas further still, and is refused at once with the message, the part and the
// journal as they were, the document still saved whole.
TEST_F(KorvelViewRecordTest, AGrowthPastTheFarthestPlaceIsRefusedAtOnce)
{
    ASSERT_TRUE(Command(ID_PART_NEW_FRAME));
    Scene().GetPart(1)->SetStorablePos(-FZPart::kMaxRecordPosition, 0);
    const std::vector<PartBytes> before = Parts();
    const int entries = view->journal->GetCount();
    view->modified = 0;
    ASSERT_EQ(view->SendMessage(WM_REMOTE_EFFECT, 10, reinterpret_cast<LPARAM>("outline3d")), 1);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"最大値を超えています。"});
    EXPECT_EQ(Parts(), before);
    EXPECT_EQ(view->journal->GetCount(), entries);
    EXPECT_EQ(view->modified, 0);
    SaveAs("far.kv");
    EXPECT_EQ(BoxTexts().size(), 1u);
    Open("far.kv");
    EXPECT_EQ(Parts(), before);
}

// A text, pasted into the base sheet with the rendering and taken back; a frame; 合成 of the two
// (their union passes the sheet's size), copied, pasted, centred; the document saved and opened
// again; then the rendering pasted into the base sheet once more, which records every part it
// removes, undone and redone.
TEST_F(KorvelViewRecordTest, TheUnionOfATextAndAFrameIsSavedRecordedAndReadBack)
{
    ASSERT_TRUE(Command(ID_PART_NEW_TEXT));
    ASSERT_EQ(Scene().GetPartCount(), 2) << Said();
    ASSERT_TRUE(Command(ID_PASTE_RENDERING));
    ASSERT_EQ(Scene().GetPartCount(), 1);
    ASSERT_TRUE(Command(ID_EDIT_UNDO));
    ASSERT_EQ(Scene().GetPartCount(), 2);
    ASSERT_TRUE(Command(ID_PART_NEW_FRAME));
    ASSERT_EQ(Scene().GetPartCount(), 3);

    int textX = 0, textY = 0, frameX = 0, frameY = 0;
    ASSERT_TRUE(PointOf(1, textX, textY));
    ASSERT_TRUE(PointOf(2, frameX, frameY));
    ASSERT_TRUE(Command(ID_COMBINE_PARTS));
    ClickControl(view->combineDialog.get(), IDC_COMBINE_START);
    ClickSheet(textX, textY);
    ClickSheet(frameX, frameY);
    ASSERT_EQ(Scene().GetPartCount(), 2) << "the two parts were not combined";
    ASSERT_TRUE(SomePartPassesTheSheetsLimit());

    ASSERT_TRUE(Command(ID_PART_COPY));
    ASSERT_TRUE(Command(ID_PART_PASTE));
    ASSERT_EQ(Scene().GetPartCount(), 3);
    ASSERT_TRUE(Command(ID_CENTERING));
    EXPECT_TRUE(BoxTexts().empty());
    const std::vector<PartBytes> built = Parts();

    SaveAs("union.kv");
    Open("union.kv");
    EXPECT_EQ(Parts(), built);
    SaveAs("again.kv");
    EXPECT_EQ(ReadFile("again.kv"), ReadFile("union.kv"));

    ASSERT_TRUE(Command(ID_PASTE_RENDERING));
    ASSERT_EQ(Scene().GetPartCount(), 1);
    EXPECT_TRUE(BoxTexts().empty());
    const std::vector<PartBytes> flat = Parts();
    ASSERT_TRUE(Command(ID_EDIT_UNDO));
    EXPECT_EQ(Parts(), built);
    ASSERT_TRUE(Command(ID_EDIT_REDO));
    EXPECT_EQ(Parts(), flat);
    EXPECT_TRUE(BoxTexts().empty());
}

// 合成 of a small square and a part whose content lies on the sheet and one pixel far to its
// right: the union's canvas is wide and its rows nearly empty, so that its record would not
// bring the bytes that a reader asks for its 20 M pixels, and the document could no longer be
// saved nor its removal undone. The command is refused with the message, the document and the
// journal as they were; the document is saved and opened again whole.
TEST_F(KorvelViewRecordTest, AUnionWhoseRecordWouldNotBeReadBackIsRefusedAtOnce)
{
    const int square = Scene().AddEmptyPart(10, 10, 4, 4);
    const int far = Scene().AddEmptyPart(100, 100, 200000, 8);
    ASSERT_EQ(square, 1);
    ASSERT_EQ(far, 2);
    const uchar rgb[3] = {200, 40, 10};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            Scene().GetPart(square)->SetPixel(x, y, 2.0f, 255, rgb);
            Scene().GetPart(far)->SetPixel(x, y, 2.0f, 255, rgb);
        }
    Scene().GetPart(far)->SetPixel(199999, 7, 2.0f, 255, rgb);
    // As every command leaves a part it made.
    ASSERT_EQ(Scene().PrepareAllParts(), 0);
    ASSERT_EQ(view->journal->Restart(view->scene.get(), -1), 0);
    const std::vector<PartBytes> before = Parts();
    const int entries = view->journal->GetCount();
    view->modified = 0;

    int squareX = 0, squareY = 0, farX = 0, farY = 0;
    ASSERT_TRUE(PointOf(square, squareX, squareY));
    ASSERT_TRUE(PointOf(far, farX, farY));
    ASSERT_TRUE(Command(ID_COMBINE_PARTS));
    ClickControl(view->combineDialog.get(), IDC_COMBINE_START);
    ClickSheet(squareX, squareY);
    ClickSheet(farX, farY);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"最大値を超えています。"});
    EXPECT_EQ(Parts(), before);
    EXPECT_EQ(view->journal->GetCount(), entries);
    EXPECT_EQ(view->modified, 0);

    SaveAs("apart.kv");
    EXPECT_EQ(BoxTexts().size(), 1u) << Said();
    Open("apart.kv");
    EXPECT_EQ(Parts(), before);
}

}  // namespace
