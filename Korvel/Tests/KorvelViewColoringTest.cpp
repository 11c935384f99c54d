// The colouring remote's requests end to end: the program started headless with the real TintDeck,
// SheenDeck and PicDeck beside it, a block selected, the remote's page and palette set by control
// id and its buttons pressed; then the part's colours, the rendering, the colour bind on the part
// and in the texture remote, the journal's group, undo and redo are checked. The seeds drawn from
// the clock and the tick count are pinned, so tiles, stripe textures and density layouts repeat.
// The engine's headers come before Qt's, whose keyword macros they would otherwise meet.
// clang-format off
#include "ProgramFiles.h"
#include "../Core/Tests/UndoSteps.h"
#include "EndStatus.h"
#include "RealDecksHarness.h"
// clang-format on

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "../../Dll/TintDeck/TintDeckIds.h"
#include "BuildPaths.h"
#include "DeckLibraries.h"
#include "DialogDriver.h"
#include "ErrorMessage.h"
#include "FDib.h"
#include "FEditArea.h"
#include "FRandom.h"
#include "FZEffectGradation.h"
#include "FZEffectTile.h"
#include "FZImage.h"
#include "FZMapping.h"
#include "FZScene.h"
#include "KorvelIds.h"
#include "StandardIds.h"
#include "WinInput.h"
#include "WorkCount.h"
#include "WorkMemory.h"

namespace {

uint32_t PinnedTick() { return 4242u; }
uint32_t PinnedClock() { return 20261214u; }

// Puts fn in a slot of the program's library table for the life of the scope, as a remote whose
// page held those values would.
template <class Fn>
class GetterScope {
public:
    GetterScope(Fn*& slot, Fn* fn) : slot(slot), previous(slot) { slot = fn; }
    ~GetterScope() { slot = previous; }

private:
    Fn*& slot;
    Fn* previous;
};

// A w x h picture: its left half red, its right half blue.
FDib TwoColourPicture(int w, int h)
{
    FDib picture;
    EXPECT_EQ(picture.Create(w, h, 3, 0), 0);
    for (int y = 0; y < h; ++y) {
        picture.FillSpan(y, 0, w / 2 - 1, 255, 0, 0);
        picture.FillSpan(y, w / 2, w - 1, 0, 0, 255);
    }
    return picture;
}

// The mapping page's values as the remote hands them over once it holds a picture.
void MappingWithPicture(FZMapping& mapping, float& stretchX, float& stretchY)
{
    mapping.SetImage(TwoColourPicture(8, 8));
    mapping.SetFit(1);
    stretchX = stretchY = 1.0f;
}

class KorvelViewColoringTest : public RealDecksHarness {
protected:
    void SetUp() override
    {
        previousTick = SetRandomTickSource(&PinnedTick);
        previousClock = SetRandomClockSource(&PinnedClock);
        KorvelHarness::SetUp();
        for (const char* name :
             {"libTintDeck.so", "libSheenDeck.so", "libStageDeck.so", "libPicDeck.so"})
            PlaceProgramFile(std::string(kProgramDir) + "/" + name,
                                       dir + "/" + name);
        // The picture folder that the image list offers.
        std::filesystem::create_directory(dir + "/Image");
        EXPECT_EQ(TwoColourPicture(16, 12).SaveBmp((dir + "/Image/halves.bmp").c_str()), 0);
        Start();
        // A small sheet keeps every rendering quick.
        sheetRuns.push_back({IDOK, 120, 112});
        ASSERT_TRUE(Command(ID_FILE_NEW));
        ASSERT_EQ(view->scene->GetWidth(), 120);
    }

    void TearDown() override
    {
        RealDecksHarness::TearDown();
        SetRandomTickSource(previousTick);
        SetRandomClockSource(previousClock);
    }

    // The remote's window, shown as the window menu shows it.
    CWnd* Remote()
    {
        CWnd* found = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->windowTitle() == QString::fromUtf8("ｶﾗｰﾘﾝｸﾞ ﾘﾓｺﾝ")) found = CWnd::FromWidget(w);
        if (found && !found->IsWindowVisible()) Command(ID_VIEW_COLOR_REMOTE);
        return found;
    }

    // A panel or page of the remote with template id, shown or not.
    CDialog* Panel(UINT id)
    {
        CWnd* remote = Remote();
        if (!remote) return nullptr;
        for (QWidget* w : remote->GetWidget()->findChildren<QWidget*>()) {
            auto* d = dynamic_cast<CDialog*>(CWnd::FromWidget(w));
            if (d && d->m_nIDHelp == id) return d;
        }
        return nullptr;
    }

    // A click on one of the remote's own controls. Pages may reuse the window's control ids, so
    // the window's direct child is looked up.
    void Click(int id)
    {
        CWnd* control = Remote()->GetDlgItem(id);
        ASSERT_NE(control, nullptr) << id;
        QWidget* w = control->GetWidget();
        QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, w->rect().center());
    }

    // The palette down to one colour, set through the colour dialog as a person sets it.
    void OnePaletteColour(COLORREF colour)
    {
        CDialog* palette = Panel(IDD_COLOR_PALLETE);
        ASSERT_NE(palette, nullptr);
        FocusControl(palette, IDC_PAL_COUNT);
        for (int i = 0; i < 7; ++i) PressKey(palette, VK_DOWN);
        ColorDialogScript colours;
        colours.Answer(colour);
        ClickControl(palette, IDC_PAL_SWATCH_FIRST);
        ASSERT_EQ(colours.Shown().size(), 1u);
    }

    // A fresh fully covered block, selected, showing its single colour, with the journal holding
    // it and the texture remote told the bind 0; the bar and the boxes cleared.
    FZPart& FreshBlock(int w, int h)
    {
        Remote();
        // One block at a time: the previous row's goes.
        if (block > 0) view->scene->DeletePart(block);
        block = AddBlock(6, 106, w, h);
        FZPart& part = *view->scene->GetPart(block);
        // Two colours side by side, so that a blur or an edge picture has something to show.
        const unsigned char right[3] = {20, 120, 220};
        for (int y = 0; y < h; ++y)
            for (int x = w / 2; x < w; ++x) part.SetColor(x, y, right);
        part.SetColorBind(0);
        view->ShadeAllParts();
        view->CompositeAll();
        view->RestartJournal();
        view->selection->SelectPart(block);
        if (Decks().DDAttribute_SetColorBind) Decks().DDAttribute_SetColorBind(0);
        view->modified = 0;
        statuses.clear();
        boxesBefore = boxes.Shown().size();
        return part;
    }

    std::vector<unsigned char> Rendering() const
    {
        const FDib* dib = view->scene->GetRenderedImage();
        return std::vector<unsigned char>(dib->GetData(), dib->GetData() + dib->GetDataSize());
    }

    // The box of the rendering's pixels that differ from before (empty rectangle: none).
    FRect ChangedBox(const std::vector<unsigned char>& before) const
    {
        const FDib* dib = view->scene->GetRenderedImage();
        FRect box = FEditArea::kEmptyRect;
        const int stride = dib->GetStride();
        for (int y = 0; y < dib->GetHeight(); ++y)
            for (int x = 0; x < dib->GetWidth(); ++x) {
                const size_t at = static_cast<size_t>(y) * stride + static_cast<size_t>(x) * 3;
                if (std::memcmp(dib->GetData() + at, before.data() + at, 3) != 0)
                    box.UnionBounds(x, y, x, y);
            }
        return box;
    }

    static bool Inside(const FRect& inner, const FRect& outer)
    {
        if (inner.right < inner.left) return true;
        return inner.left >= outer.left && inner.right <= outer.right && inner.top >= outer.top &&
               inner.bottom <= outer.bottom;
    }

    FRect UpdateRect() const
    {
        FRect r = FEditArea::kEmptyRect;
        view->scene->GetPartUpdateRect(block, r);
        return r;
    }

    std::vector<uint8_t> Document() const { return undosteps::DocumentBytes(*view->scene); }

    std::vector<unsigned char> Colours() const
    {
        const FZPart& part = *view->scene->GetPart(block);
        std::vector<unsigned char> bytes;
        if (!part.GetColorRows()) return bytes;
        for (int y = 0; y < part.GetHeight(); ++y)
            bytes.insert(bytes.end(), part.GetColorRows()[y],
                         part.GetColorRows()[y] + 3 * part.GetWidth());
        return bytes;
    }

    std::vector<int> ColourAt(int x, int y) const
    {
        const unsigned char* c = view->scene->GetPart(block)->GetColorRows()[y] + 3 * x;
        return {c[0], c[1], c[2]};
    }

    int RemoteBind() const
    {
        return Decks().DDAttribute_GetColorBind ? Decks().DDAttribute_GetColorBind() : -1;
    }

    std::vector<std::string> NewBoxes() const
    {
        const std::vector<std::string> all = BoxTexts();
        return std::vector<std::string>(all.begin() + static_cast<long>(boxesBefore), all.end());
    }

    // An ending error: its box, nothing recorded, the flag clear, the bar ended with what the box
    // said (without a box, as any other request ends), the document byte for byte as before.
    void ExpectEndedUnchanged(const std::vector<uint8_t>& before, int entries,
                              const std::vector<std::string>& shown)
    {
        EXPECT_EQ(NewBoxes(), shown);
        EXPECT_TRUE(Document() == before) << "the document changed";
        EXPECT_EQ(view->journal->GetCount(), entries);
        EXPECT_EQ(view->modified, 0);
        ASSERT_GE(statuses.size(), 2u);
        EXPECT_EQ(statuses.front(), "処理中...");
        const std::string end =
            shown.empty() ? "処理終了。 処理時間" : EndStatusAfterBox(shown.front());
        EXPECT_EQ(statuses.back().rfind(end, 0), 0u) << statuses.back();
        EXPECT_EQ(GetWaitCursorDepth(), 0);
    }

    LRESULT Send(const char* key)
    {
        return view->SendMessage(WM_REMOTE_COLOR, std::strlen(key) + 1,
                                 reinterpret_cast<LPARAM>(key));
    }

    int block = -1;
    size_t boxesBefore = 0;
    RandomTickSource previousTick = nullptr;
    RandomClockSource previousClock = nullptr;
};

// How a row reaches the view: a page's radio and "更新", one of the remote's own buttons, the key
// sent as the remote sends it (the hidden edge button), or the view operation of its own.
enum class Via { Page, Button, Key, Operation };

struct KeyCase {
    const char* key;
    Via via;
    int id;  // the page's radio or the button
    void (*operation)(CKorvelView&);
    int width, height;
    void (*setUp)(KorvelViewColoringTest&);
    // Checks of the colours that the effect gives; null: they only have to change.
    void (*check)(KorvelViewColoringTest&);
};

}  // namespace

// The rows' set-ups and checks reach the fixture's helpers.
class KorvelViewColoringKeysTest : public KorvelViewColoringTest {
public:
    void RunKeys(const KeyCase* rows, size_t count);

    static void OneOrange(KorvelViewColoringTest& t);
    static void TileWithoutJoints(KorvelViewColoringTest& t);
    static void TileBlackAndWhite(KorvelViewColoringTest& t);
    static void StripeRows(KorvelViewColoringTest& t);
    static void MappedHalves(KorvelViewColoringTest& t);
    static void HalvesFitted(KorvelViewColoringTest& t);
    using KorvelViewColoringTest::ColourAt;
    using KorvelViewColoringTest::OnePaletteColour;
    using KorvelViewColoringTest::Panel;
};

void KorvelViewColoringKeysTest::OneOrange(KorvelViewColoringTest& t)
{
    static_cast<KorvelViewColoringKeysTest&>(t).OnePaletteColour(RGB(255, 128, 0));
}

void KorvelViewColoringKeysTest::TileWithoutJoints(KorvelViewColoringTest& t)
{
    auto& k = static_cast<KorvelViewColoringKeysTest&>(t);
    CDialog* page = k.Panel(IDD_CHECK);
    ASSERT_NE(page, nullptr);
    TypeInto(page, IDC_TILE_JOINT, "0");
}

// Square blocks of 10 without joints, in the palette's black and white, on the 40 x 20 block: the
// last column of the first block and the first column of the next.
void KorvelViewColoringKeysTest::TileBlackAndWhite(KorvelViewColoringTest& t)
{
    auto& k = static_cast<KorvelViewColoringKeysTest&>(t);
    EXPECT_EQ(k.ColourAt(9, 5), (std::vector<int>{42, 42, 42}));
    EXPECT_EQ(k.ColourAt(10, 5), (std::vector<int>{212, 212, 212}));
}

void KorvelViewColoringKeysTest::StripeRows(KorvelViewColoringTest& t)
{
    auto& k = static_cast<KorvelViewColoringKeysTest&>(t);
    for (int y = 15; y <= 24; ++y)
        EXPECT_EQ(k.ColourAt(50, y), (std::vector<int>{255, 128, 0})) << y;
    for (int y = 5; y <= 14; ++y)
        EXPECT_EQ(k.ColourAt(50, y), (std::vector<int>{255, 255, 255})) << y;
}

// The picture chosen through the image panel's file button, fitted to the part on the mapping
// page.
void KorvelViewColoringKeysTest::HalvesFitted(KorvelViewColoringTest& t)
{
    auto& k = static_cast<KorvelViewColoringKeysTest&>(t);
    CDialog* panel = k.Panel(IDD_IMAGE_PALLETE);
    CDialog* page = k.Panel(IDD_IMAGE_MAPPING);
    ASSERT_TRUE(panel && page);
    k.files.Answer("Image/halves.bmp");
    ClickControl(panel, IDC_IMG_FILE);
    ASSERT_EQ(k.files.Shown().size(), 1u);
    ASSERT_TRUE(k.NewBoxes().empty());
    ClickControl(page, IDC_MAP_REPEAT);
    ClickControl(page, IDC_MAP_FIT);
}

void KorvelViewColoringKeysTest::MappedHalves(KorvelViewColoringTest& t)
{
    // Fitted to the block, the picture's red half lands on the left, its blue half on the right.
    auto& k = static_cast<KorvelViewColoringKeysTest&>(t);
    EXPECT_EQ(k.ColourAt(2, 10), (std::vector<int>{255, 0, 0}));
    EXPECT_EQ(k.ColourAt(37, 10), (std::vector<int>{0, 0, 255}));
}

void KorvelViewColoringKeysTest::RunKeys(const KeyCase* rows, size_t count)
{
    ASSERT_NE(Remote(), nullptr);
    for (size_t row = 0; row < count; ++row) {
        const KeyCase& c = rows[row];
        SCOPED_TRACE(c.key);
        FZPart& part = FreshBlock(c.width, c.height);
        // The page first: it sets the palette's range.
        if (c.via == Via::Page) Click(c.id);
        if (c.setUp) c.setUp(*this);
        const std::vector<unsigned char> before = Rendering();
        const std::vector<uint8_t> beforeDocument = Document();
        const std::vector<unsigned char> beforeColours = Colours();
        const int group = view->journal->GetGroup();

        switch (c.via) {
            case Via::Page:
                Click(IDC_BUTTON_UPDATE);
                break;
            case Via::Button:
                Click(c.id);
                break;
            case Via::Key:
                EXPECT_EQ(Send(c.key), 1);
                break;
            case Via::Operation:
                c.operation(*view);
                break;
        }

        EXPECT_TRUE(NewBoxes().empty());
        EXPECT_TRUE(LastStatusIsTheEnd());
        EXPECT_EQ(view->modified, 1);
        EXPECT_EQ(GetWaitCursorDepth(), 0);
        EXPECT_EQ(part.GetColorBind(), 1);
        EXPECT_EQ(RemoteBind(), 1);
        ASSERT_EQ(view->journal->GetGroup(), group + 1);
        EXPECT_EQ(LastGroupOps(), (std::vector<int>{103, 105}));
        EXPECT_TRUE(Colours() != beforeColours) << "the colours stayed";
        if (c.check) c.check(*this);
        // Only the part's update rectangle was rendered again.
        EXPECT_TRUE(Inside(ChangedBox(before), UpdateRect()));

        const std::vector<uint8_t> afterDocument = Document();
        const std::vector<unsigned char> afterPicture = Rendering();
        ASSERT_TRUE(Command(ID_EDIT_UNDO));
        EXPECT_TRUE(Document() == beforeDocument) << "undo";
        EXPECT_TRUE(Rendering() == before) << "undo";
        ASSERT_TRUE(Command(ID_EDIT_REDO));
        EXPECT_TRUE(Document() == afterDocument) << "redo";
        EXPECT_TRUE(Rendering() == afterPicture) << "redo";
    }
}

namespace {

using K = KorvelViewColoringKeysTest;

// One row per key that recolours, in the order the view compares them, then the three operations
// of their own (rows 7 to 9).
const KeyCase kKeyCases[] = {
    {"color_bokashi", Via::Button, IDC_BUTTON_BOKASHI, nullptr, 40, 20, nullptr, nullptr},
    {"reverse_color", Via::Button, IDC_BUTTON_REVERSE_COLOR, nullptr, 40, 20, nullptr, nullptr},
    {"color_edge", Via::Key, 0, nullptr, 40, 20, nullptr, nullptr},
    {"gradation", Via::Page, IDC_RADIO_GRADATION, nullptr, 40, 20, nullptr, nullptr},
    {"tile", Via::Page, IDC_RADIO_CHECK, nullptr, 40, 20, &K::TileWithoutJoints,
     &K::TileBlackAndWhite},
    {"stripe", Via::Page, IDC_RADIO_STRIPE, nullptr, 100, 100, &K::OneOrange, &K::StripeRows},
    {"density_pattern", Via::Page, IDC_RADIO_METACIRCLE_PATTERN, nullptr, 40, 20, nullptr, nullptr},
    {"blur operation", Via::Operation, 0, [](CKorvelView& v) { v.BlurSelectedPartColors(); }, 40,
     20, nullptr, nullptr},
    {"reverse operation", Via::Operation, 0, [](CKorvelView& v) { v.ReverseSelectedPartColors(); },
     40, 20, nullptr, nullptr},
    {"edge operation", Via::Operation, 0, [](CKorvelView& v) { v.DrawSelectedPartColorEdges(); },
     40, 20, nullptr, nullptr},
};

}  // namespace

TEST_F(KorvelViewColoringKeysTest, OperationsOfThePartRecolourShowRecordAndUndo)
{
    RunKeys(kKeyCases, 3);
}

TEST_F(KorvelViewColoringKeysTest, TheOperationsOfTheirOwnDoTheSame) { RunKeys(kKeyCases + 7, 3); }

TEST_F(KorvelViewColoringKeysTest, EffectsRecolourShowRecordAndUndo) { RunKeys(kKeyCases + 3, 4); }

TEST_F(KorvelViewColoringKeysTest, ImageMappingLaysThePictureOverTheBlock)
{
    const KeyCase row{"image_mapping", Via::Page, IDC_RADIO_IMAGE_MAPPING, nullptr,
                      40,              20,        &K::HalvesFitted,        &K::MappedHalves};
    RunKeys(&row, 1);
}

TEST_F(KorvelViewColoringTest, UniformColourSwitchesBackOnlyFromTheOwnColours)
{
    FZPart& part = FreshBlock(40, 20);
    const int group = view->journal->GetGroup();
    Click(IDC_BUTTON_UNIFORM_COLOR);
    // Already on its single colour: nothing at all.
    EXPECT_TRUE(statuses.empty());
    EXPECT_EQ(view->journal->GetGroup(), group);
    EXPECT_EQ(view->modified, 0);

    Click(IDC_BUTTON_REVERSE_COLOR);
    ASSERT_EQ(part.GetColorBind(), 1);
    ASSERT_EQ(RemoteBind(), 1);
    const std::vector<unsigned char> colours = Colours();
    part.DropShading();
    statuses.clear();
    Click(IDC_BUTTON_UNIFORM_COLOR);
    EXPECT_EQ(part.GetColorBind(), 0);
    EXPECT_EQ(RemoteBind(), 0);
    EXPECT_EQ(LastGroupOps(), std::vector<int>{105});
    EXPECT_NE(part.GetShadedImage(), nullptr);
    EXPECT_TRUE(Colours() == colours);
    EXPECT_TRUE(LastStatusIsTheEnd());
    EXPECT_TRUE(NewBoxes().empty());
}

TEST_F(KorvelViewColoringTest, ReverseTwiceGivesTheColoursBackInTwoGroups)
{
    FreshBlock(40, 20);
    const std::vector<unsigned char> colours = Colours();
    const int group = view->journal->GetGroup();
    Click(IDC_BUTTON_REVERSE_COLOR);
    EXPECT_EQ(ColourAt(3, 3), (std::vector<int>{255 - 180, 255 - 60, 255 - 40}));
    EXPECT_EQ(LastGroupOps(), (std::vector<int>{103, 105}));
    Click(IDC_BUTTON_REVERSE_COLOR);
    EXPECT_TRUE(Colours() == colours);
    EXPECT_EQ(view->journal->GetGroup(), group + 2);
    EXPECT_EQ(LastGroupOps(), (std::vector<int>{103, 105}));
}

TEST_F(KorvelViewColoringTest, ImageMappingWithoutAPictureSaysSoAndRecordsNothing)
{
    FreshBlock(40, 20);
    const std::vector<uint8_t> before = Document();
    const int entries = view->journal->GetCount();
    Click(IDC_RADIO_IMAGE_MAPPING);
    Click(IDC_BUTTON_UPDATE);
    ExpectEndedUnchanged(before, entries, {"ﾃﾞｰﾀがありません。"});
    EXPECT_EQ(view->scene->GetPart(block)->GetColorBind(), 0);
}

TEST_F(KorvelViewColoringTest, ImageMappingOnAnEmptyPartStopsWithoutAWord)
{
    GetterScope<void(FZMapping&, float&, float&)> scope(Decks().DDColor_GetMapping,
                                                        &MappingWithPicture);
    FZPart& part = FreshBlock(40, 20);
    part.GetImage().FillRateValue(0);
    view->RestartJournal();
    const std::vector<uint8_t> before = Document();
    const int entries = view->journal->GetCount();
    EXPECT_EQ(Send("image_mapping"), 1);
    ExpectEndedUnchanged(before, entries, {});
}

// A getter that hands back a tile record that cannot be applied (the page is read before the
// request keeps the colours, so that a refusal's box can name the page's own values).
void RefusingTile(FZEffectTile& record) { record.Clear(); }
// A mapping getter, read after the colours are kept, that scribbles over the selected part's
// colours: an operation that writes colours and then fails.
CKorvelView* g_scribbledView = nullptr;
void ScribbleMapping(FZMapping&, float&, float&)
{
    FZPart& part = *g_scribbledView->scene->GetPart(g_scribbledView->scene->GetSelectedIndex());
    const unsigned char green[3] = {0, 255, 0};
    part.SetColor(1, 1, green);
}

TEST_F(KorvelViewColoringTest, AnEndingErrorPutsTheColoursBack)
{
    g_scribbledView = view;
    {
        GetterScope<void(FZEffectTile&)> scope(Decks().DDColor_GetTile, &RefusingTile);
        FreshBlock(40, 20);
        const std::vector<uint8_t> before = Document();
        const std::vector<unsigned char> picture = Rendering();
        const int entries = view->journal->GetCount();
        EXPECT_EQ(Send("tile"), 1);
        ExpectEndedUnchanged(before, entries, {GetErrorMessageText(-4)});
        EXPECT_TRUE(Rendering() == picture);
        EXPECT_EQ(view->scene->GetPart(block)->GetColorBind(), 0);
    }
    {
        // Without a picture the mapping ends after its colours were touched.
        GetterScope<void(FZMapping&, float&, float&)> scope(Decks().DDColor_GetMapping,
                                                            &ScribbleMapping);
        FreshBlock(40, 20);
        const std::vector<uint8_t> before = Document();
        const int entries = view->journal->GetCount();
        EXPECT_EQ(Send("image_mapping"), 1);
        ExpectEndedUnchanged(before, entries, {"ﾃﾞｰﾀがありません。"});
    }
    g_scribbledView = nullptr;
}

// The gradation by depth inside the outline: a field of floats over the whole canvas.
void DepthGradation(FZEffectGradation& record) { record.SetType(FZEffectGradation::kOutline); }

// Every colouring that keeps tables of its own, on a block of 100 x 100 with the program holding
// all of the work memory but the colours the request keeps (three bytes a pixel, and as many for
// the shaded picture) and a kilobyte: each is refused for memory before it keeps the colours (no
// copy made, nothing counted), with the part, the journal and the flag as they were.
TEST_F(KorvelViewColoringTest, AColouringWhoseTablesDoNotFitIsRefusedBeforeItKeepsTheColours)
{
    ASSERT_NE(Remote(), nullptr);
    GetterScope<void(FZEffectGradation&)> depth(Decks().DDColor_GetGradation, &DepthGradation);
    GetterScope<void(FZMapping&, float&, float&)> picture(Decks().DDColor_GetMapping,
                                                          &MappingWithPicture);
    const uint64_t budget = GetWorkMemoryBudget();
    // Each operation's tables on the block: a colour copy (three bytes a pixel) for the blur and
    // the edge picture, four bytes a pixel for the gradation's depth and the density pattern's
    // distances, the stripes' canvases and the tiles' colour copy, and the mapping's buffers;
    // every one of them more than a kilobyte.
    constexpr uint64_t kSlack = 1024;
    for (const char* key : {"color_bokashi", "color_edge", "gradation", "tile", "stripe",
                            "density_pattern", "image_mapping"}) {
        SCOPED_TRACE(key);
        FZPart& part = FreshBlock(100, 100);
        const uint64_t kept = 6u * uint64_t(part.GetWidth()) * uint64_t(part.GetHeight());
        const std::vector<uint8_t> before = Document();
        const int entries = view->journal->GetCount();
        const uint64_t previous = SetHeldMemoryForTests(budget - kept - kSlack);
        ResetWorkCount();
        EXPECT_EQ(Send(key), 1);
        const uint64_t counted = GetWorkCount();
        SetHeldMemoryForTests(previous);
        ExpectEndedUnchanged(before, entries, {"ﾒﾓﾘｰ不足です。"});
        EXPECT_EQ(counted, 0u) << "the colours were copied first";
    }
}

TEST_F(KorvelViewColoringTest, EdgeWithoutColoursSaysSoAndStillSwitchesAndRecords)
{
    FZPart& part = FreshBlock(40, 20);
    part.FreeColorRows();
    view->RestartJournal();
    EXPECT_EQ(Send("color_edge"), 1);
    EXPECT_EQ(NewBoxes(), std::vector<std::string>{"ﾃﾞｰﾀがありません。"});
    EXPECT_EQ(part.GetColorBind(), 1);
    EXPECT_EQ(LastGroupOps(), (std::vector<int>{103, 105}));
    EXPECT_TRUE(LastStatusIsTheEnd());
}

TEST_F(KorvelViewColoringTest, RandomTilesRepeatWithThePinnedClock)
{
    // Each channel drawn between the palette's black and white, chosen on the tile page.
    auto randomTiles = [this] {
        FreshBlock(40, 20);
        Click(IDC_RADIO_CHECK);
        CDialog* page = Panel(IDD_CHECK);
        ASSERT_NE(page, nullptr);
        ClickControl(page, IDC_TILE_MODE_CHANNELS);
        Click(IDC_BUTTON_UPDATE);
    };
    randomTiles();
    const std::vector<unsigned char> first = Colours();
    std::vector<int> greys;
    for (int x = 0; x < 40; x += 10) greys.push_back(ColourAt(x + 5, 5)[0]);
    EXPECT_NE(greys, (std::vector<int>(4, greys[0]))) << "the blocks are not drawn at random";
    randomTiles();
    EXPECT_TRUE(Colours() == first);
    EXPECT_TRUE(NewBoxes().empty());
    EXPECT_EQ(LastGroupOps(), (std::vector<int>{103, 105}));
}
