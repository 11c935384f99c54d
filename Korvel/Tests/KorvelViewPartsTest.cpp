// The part commands through the program: new parts from pictures, the clipboard, text and frames
// (GlyphDeck and RimDeck as stand-ins), part files, the copy buffers, deleting and restacking with
// their refusals, the part's flags, centring, the rendering pasted into the base sheet, and the
// menu states; each change checked against the journal's newest group.
#include "RealDecksHarness.h"

#include "CString.h"
#include "DeckLibraries.h"
#include "DialogDriver.h"
#include "FAllocate.h"
#include "FBusyWork.h"
#include "FByteWriter.h"
#include "FDib.h"
#include "FZAttributeEx.h"
#include "FZCreateFrame.h"
#include "FZEffectBaloon.h"
#include "FZLight.h"
#include "FZFileHeader.h"
#include "FZPart.h"
#include "FZShadow.h"
#include "FileSizeLimit.h"
#include "KorvelIds.h"
#include "PartBytes.h"
#include "PipeGuard.h"
#include "PlatformHooks.h"
#include "ReaderCost.h"
#include "TextDeckStandIn.h"
#include "TooLargeBox.h"
#include "WorkCount.h"
#include "WorkMemory.h"
#include "BuildPaths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>

namespace {

// RimDeck's answers, and the calls it received in order: "set WxH" for a record handed in, "run".
int frameResult = IDOK;
int frameClip = 0;
std::vector<std::string> frameCalls;
int FrameDoModal()
{
    frameCalls.push_back("run");
    return frameResult;
}
void FrameSet(FZCreateFrame& in)
{
    int w = 0, h = 0;
    in.GetSize(w, h);
    frameCalls.push_back("set " + std::to_string(w) + "x" + std::to_string(h) + " type " +
                         std::to_string(in.GetType()));
}
void FrameGet(FZCreateFrame& out)
{
    out = FZCreateFrame();
    out.SetType(FZCreateFrame::kBar);
    out.SetFrameWidth(20);
    out.SetClipBaseSheet(frameClip);
}

// A new part's group: the part's whole state (101 to 107), the selection, and what follows.
std::vector<int> NewPartOps(std::vector<int> more = {})
{
    std::vector<int> ops{101, 102, 103, 104, 105, 106, 107, FUndoList::kSelection};
    ops.insert(ops.end(), more.begin(), more.end());
    return ops;
}

class KorvelViewPartsTest : public RealDecksHarness {
protected:
    void SetUp() override
    {
        RealDecksHarness::SetUp();
        frameResult = IDOK;
        frameClip = 0;
        frameCalls.clear();
        DeckLibraries& decks = Decks();
        StandInForTheTextDialog(decks);
        decks.DDFrame_DoModal = &FrameDoModal;
        decks.DDFrame_Get = &FrameGet;
        decks.DDFrame_Set = &FrameSet;
    }

    FZScene& Scene() const { return *view->scene; }
    FZPart& Part(int i) const { return *Scene().GetPart(i); }
    int Selected() const { return Scene().GetSelectedIndex(); }

    void Select(int i) { ASSERT_EQ(view->selection->SelectPart(i) || Selected() == i, true); }

    // A w x h BMP, opaque blue, with the given pixels in other colours.
    struct Pixel {
        int x, y;
        unsigned char r, g, b;
    };
    void WriteBmp(const std::string& name, int w, int h, std::vector<Pixel> pixels = {})
    {
        FDib picture;
        ASSERT_EQ(picture.Create(w, h, 3, 0), 0);
        picture.Fill(30, 60, 200);
        for (const Pixel& p : pixels) picture.FillSpan(p.y, p.x, p.x, p.r, p.g, p.b);
        ASSERT_EQ(picture.SaveBmp(PathOf(name).c_str()), 0);
    }

    // What the document and its journal are, to tell that a command changed nothing.
    struct State {
        std::vector<int> ids;
        int selected, count, group, modified;
        bool operator==(const State&) const = default;
    };
    State Now() const
    {
        State s{{}, Selected(), view->journal->GetCount(), view->journal->GetGroup(), view->modified};
        for (int i = 0; i < Scene().GetPartCount(); ++i) s.ids.push_back(Part(i).GetId());
        return s;
    }

    bool IsCommandEnabled(UINT id) const { return Update(id).first; }
    bool IsCommandChecked(UINT id) const { return Update(id).second == 1; }
    std::pair<bool, int> Update(UINT id) const
    {
        CCmdUI ui;
        ui.m_nID = id;
        ui.DoUpdate(view, TRUE);
        return {ui.m_bEnabled != FALSE, ui.m_nCheck};
    }

    void ExpectBox(const std::string& text, bool ownedByView = true)
    {
        ASSERT_FALSE(boxes.Shown().empty());
        EXPECT_EQ(boxes.Shown().back().text, text);
        EXPECT_TRUE(boxes.Shown().back().defaultCaption);
        if (ownedByView) {
            EXPECT_EQ(boxes.Shown().back().owner, view->GetSafeHwnd());
        }
    }
};

// ---- new parts

TEST_F(KorvelViewPartsTest, ABmpFileBecomesTheSelectedTopPartTrimmedToItsContent)
{
    WriteBmp("picture.bmp", 40, 30);
    const State before = Now();
    files.Answer("picture.bmp");
    ASSERT_TRUE(Command(ID_PART_NEW_FROM_IMAGE));
    ASSERT_EQ(Scene().GetPartCount(), 2);
    EXPECT_EQ(Selected(), 1);
    int x = 0, y = 0, w = 0, h = 0;
    Part(1).GetPos(x, y);
    Part(1).GetSize(w, h);
    // The picture's top row at the sheet's top, two free pixels around the content.
    EXPECT_EQ((std::vector<int>{x, y, w, h}), (std::vector<int>{-2, 448, 44, 34}));
    EXPECT_EQ(Part(1).GetColorBind(), 1);
    EXPECT_EQ(Part(1).GetAttributePtr()->color[0], 255);
    EXPECT_EQ(Part(1).GetAttributePtr()->color[1], 200);
    EXPECT_EQ(Part(1).GetAttributePtr()->color[2], 0);
    EXPECT_EQ(LastGroupOps(), NewPartOps());
    EXPECT_EQ(view->journal->GetGroup(), before.group + 1);
    EXPECT_EQ(view->modified, 1);
    EXPECT_TRUE(LastStatusIsTheEnd());
    ASSERT_EQ(files.Shown().size(), 1u);
    EXPECT_TRUE(boxes.Shown().empty());
}

// A picture file followed by 3 GB (that take no room on the disk) makes the same part as the
// picture alone, and the program neither reads nor holds those bytes.
TEST_F(KorvelViewPartsTest, BytesAfterAPicturesRowsCostNothing)
{
    using namespace reader_cost;
    WriteBmp("tailed.bmp", 40, 30);
    ASSERT_TRUE(AppendSparseTail(PathOf("tailed.bmp"), 3 * kGiB));
    files.Answer("tailed.bmp");
    bool ran = false;
    const CallCost cost = MeasureCall([&] { ran = Command(ID_PART_NEW_FROM_IMAGE); });
    std::remove(PathOf("tailed.bmp").c_str());
    ASSERT_TRUE(ran);
    ASSERT_TRUE(cost.measured) << "the resident peak cannot be read here";
    EXPECT_LT(cost.peakRise, 256 * kMiB);
    EXPECT_LT(cost.seconds, 10.0);
    ASSERT_EQ(Scene().GetPartCount(), 2);
    int x = 0, y = 0, w = 0, h = 0;
    Part(1).GetPos(x, y);
    Part(1).GetSize(w, h);
    EXPECT_EQ((std::vector<int>{x, y, w, h}), (std::vector<int>{-2, 448, 44, 34}));
    EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(KorvelViewPartsTest, WhiteAndTheKeyColourBecomeTransparentInAPicturePart)
{
    WriteBmp("keyed.bmp", 40, 30, {{5, 5, 255, 255, 255}, {6, 5, 254, 254, 254}, {7, 5, 253, 253, 253}});
    files.Answer("keyed.bmp");
    ASSERT_TRUE(Command(ID_PART_NEW_FROM_IMAGE));
    ASSERT_EQ(Scene().GetPartCount(), 2);
    // The canvas has two free pixels on each side; BMP rows run upwards like the sheet's.
    unsigned char** rate = Part(1).GetRateRows();
    EXPECT_EQ(rate[2 + 5][2 + 5], 0);
    EXPECT_EQ(rate[2 + 5][2 + 6], 0);
    EXPECT_EQ(rate[2 + 5][2 + 8], 255);
    EXPECT_EQ(rate[2 + 6][2 + 5], 255);
}

TEST_F(KorvelViewPartsTest, ABadOrCancelledPictureChangesNothing)
{
    WriteFile("broken.bmp", "BM not a picture");
    const State before = Now();
    files.Cancel();
    ASSERT_TRUE(Command(ID_PART_NEW_FROM_IMAGE));
    EXPECT_TRUE(boxes.Shown().empty());
    files.Answer("broken.bmp");
    ASSERT_TRUE(Command(ID_PART_NEW_FROM_IMAGE));
    EXPECT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(Now(), before);
}

TEST_F(KorvelViewPartsTest, AClipboardPictureBecomesAPart)
{
    FDib picture;
    ASSERT_EQ(picture.Create(20, 10, 3, 0), 0);
    picture.Fill(10, 200, 10);
    ASSERT_EQ(picture.CopyToClipboard(view), 0);
    ASSERT_TRUE(Command(ID_PART_NEW_FROM_CLIPBOARD));
    ASSERT_EQ(Scene().GetPartCount(), 2);
    int w = 0, h = 0;
    Part(1).GetSize(w, h);
    EXPECT_EQ((std::vector<int>{w, h}), (std::vector<int>{24, 14}));
    EXPECT_EQ(LastGroupOps(), NewPartOps());
}

TEST_F(KorvelViewPartsTest, ATextPartIsCoveredWhereTheTextIsDark)
{
    ASSERT_TRUE(Command(ID_PART_NEW_TEXT));
    ASSERT_EQ(Scene().GetPartCount(), 2);
    EXPECT_EQ(Selected(), 1);
    FZPart& part = Part(1);
    EXPECT_EQ(part.GetColorBind(), 0);
    EXPECT_EQ(part.GetAttributePtr()->color[1], 200);
    int w = 0, h = 0, opaque = 0;
    part.GetSize(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int red = part.GetColorRows()[y][3 * x];
            ASSERT_EQ(part.GetRateRows()[y][x], 255 - red) << x << "," << y;
            opaque += part.GetRateRows()[y][x] == 255;
        }
    EXPECT_GT(opaque, 20);
    EXPECT_EQ(LastGroupOps(), NewPartOps());
}

// 膨張 with its range at the maximum (the automatic pass count).
void BalloonAtMostRange(FZEffectBaloon& record) { record.Set(0.5f, record.tension, 0); }

// Sheet pixels outside rect (grown by a margin) that the rendering shows darker than the white
// sheet, and how many of them lie up or left of the point (x, y).
struct Darkened {
    int all = 0;
    int upOrLeft = 0;
};
Darkened DarkenedSheetPixels(const FZScene& scene, const FRect& rect, int x0, int y0)
{
    const FDib* rendered = scene.GetRenderedImage();
    Darkened n;
    for (int y = 0; y < scene.GetHeight(); ++y)
        for (int x = 0; x < scene.GetWidth(); ++x) {
            if (x >= rect.left - 3 && x <= rect.right + 3 && y >= rect.top - 3 && y <= rect.bottom + 3)
                continue;
            unsigned char r = 0, g = 0, b = 0;
            rendered->GetPixel(x, y, &r, &g, &b);
            if (r >= 240 && g >= 240 && b >= 240) continue;
            ++n.all;
            n.upOrLeft += (x < x0 || y > y0) ? 1 : 0;  // sheet rows run upwards
        }
    return n;
}

TEST_F(KorvelViewPartsTest, ATextPartCastsItsShadowAsFarAsTheLightAndTheDistanceThrowIt)
{
    // Bold "LOGO" 200 high, inflated with 膨張's widest range, at the sheet's top left.
    textRun.text = "LOGO";
    textRun.height = -200;
    ASSERT_TRUE(Command(ID_PART_NEW_TEXT));
    ASSERT_EQ(Selected(), 1);
    Decks().DDEffect_GetEffectBaloon = &BalloonAtMostRange;
    ASSERT_EQ(view->SendMessage(WM_REMOTE_EFFECT, 7, reinterpret_cast<LPARAM>("baloon")), 1);
    FRect content;
    Part(1).GetImage().GetBoundingRect(content);
    int left = 0, top = 0;
    Part(1).GetPos(left, top);
    content.Offset(left, top);
    ASSERT_EQ(DarkenedSheetPixels(Scene(), content, 0, 0).all, 0);

    // The scene remote's shadow page: 濃さ near its maximum, some softness (a blur of 10 pixels),
    // the parts 60 above the sheet.
    FZShadowEx shadow;
    shadow.SetDensity(0.95f);
    shadow.SetSoftness(0.25f);
    Decks().DDScene_SetShadow(shadow);
    Decks().DDScene_SetPartBaseZ(60.0f);
    // Lights from the upper left, lower and lower: the shadow falls to the lower right, 60 times
    // the light's slope away, so a light low enough throws it beyond the sheet, and a level
    // light (the knob outside the hemisphere's rim) casts none.
    struct Case {
        float z;      // the light's downward component
        float slope;  // its horizontal components over -z
        bool onSheet;
    } cases[] = {{-0.312f, 2.154f, true}, {-0.05f, 14.1f, false}, {0.0f, 0.0f, false}};
    const float white[3] = {1.0f, 1.0f, 1.0f};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.z);
        const float level = std::sqrt((1.0f - c.z * c.z) / 2.0f);
        float direction[3] = {level, -level, c.z};
        FZLight light;
        light.SetParallel(1.0f, direction, white);
        Decks().DDScene_SetLight(0, light);
        ASSERT_EQ(view->SendMessage(WM_REMOTE_SCENE, 6, reinterpret_cast<LPARAM>("light")), 1);
        ASSERT_EQ(view->SendMessage(WM_REMOTE_SCENE, 7, reinterpret_cast<LPARAM>("shadow")), 1);
        const int reach = static_cast<int>(60.0f * c.slope) - 10 - 3;
        const Darkened dark =
            DarkenedSheetPixels(Scene(), content, content.left + reach, content.bottom - reach);
        if (c.onSheet) {
            EXPECT_GT(dark.all, 20000);
        } else {
            EXPECT_EQ(dark.all, 0);
        }
        EXPECT_EQ(dark.upOrLeft, 0);
    }
    FZShadowEx inScene;
    Scene().GetShadow(inScene);
    EXPECT_EQ(inScene.GetType(), 1);
}

TEST_F(KorvelViewPartsTest, TextRunsThatMakeNoPartLeaveTheDocumentAlone)
{
    // A run the user ended says nothing; a text too large to become a part says why, and the
    // status bar no longer shows the work as going on, nor after an empty text. Letters whose
    // picture is measured before it is drawn and found larger than the largest part are refused
    // with its size and the letters' size that makes it smaller.
    constexpr const char* kTooLarge = "";
    struct Case {
        const char* name;
        int result;
        const char* text;
        int height;
        const char* box;     // null: no message; kTooLarge: the box of a result too large
        const char* status;  // how the status bar ends; null: no status at all
    } cases[] = {
        {"cancelled", IDCANCEL, "Ab", -40, nullptr, nullptr},
        {"empty text", IDOK, "", -40, nullptr, "処理終了。 処理時間"},
        {"beyond the largest part", IDOK, "Ab", -300000, "最大値を超えています。",
         "ﾊﾟｰﾂを作成できませんでした。 処理時間"},
        {"the largest size a field takes", IDOK, "Ab", 2147483647, kTooLarge,
         "ﾊﾟｰﾂを作成できませんでした。 処理時間"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        textRun.result = c.result;
        textRun.text = c.text;
        textRun.height = c.height;
        const State before = Now();
        const size_t shown = boxes.Shown().size();
        statuses.clear();
        ASSERT_TRUE(Command(ID_PART_NEW_TEXT));
        EXPECT_EQ(Now(), before);
        if (c.box == kTooLarge) {
            ASSERT_EQ(boxes.Shown().size(), shown + 1);
            long long width = 0, height = 0;
            ASSERT_TRUE(TooLargeSizeIn(boxes.Shown().back().text, width, height))
                << boxes.Shown().back().text;
            EXPECT_GE(height, c.height);
            ExpectBox(TooLargeBox(width, height, "ｻｲｽﾞ"));
        } else if (c.box) {
            ASSERT_EQ(boxes.Shown().size(), shown + 1);
            ExpectBox(c.box);
        } else {
            EXPECT_EQ(boxes.Shown().size(), shown);
        }
        if (c.status) {
            ASSERT_FALSE(statuses.empty());
            EXPECT_EQ(statuses.back().rfind(c.status, 0), 0u) << statuses.back();
        } else {
            EXPECT_TRUE(statuses.empty()) << statuses.back();
        }
        EXPECT_EQ(GetWaitCursorDepth(), 0);
    }
}

// The seconds of a status text that ends "処理時間%7.2f秒。", or -1.
double StatusSeconds(const std::string& status)
{
    const std::string label = "処理時間";
    const size_t at = status.find(label);
    if (at == std::string::npos) return -1.0;
    return std::strtod(status.c_str() + at + label.size(), nullptr);
}

// Every box that a timed command shows stands open for a minute and a half before the user
// answers it; the processing time in the status bar leaves that out, on every path that goes on
// to its end status after a box: a refused text, a part command, a texture and a scene request
// whose records the disk refuses, and an undo with nothing to go back to.
TEST_F(KorvelViewPartsTest, AProcessingTimeLeavesOutTheTimeABoxStoodOpen)
{
    const char glare[] = "glare";
    const struct {
        const char* path;
        std::function<void()> run;
        const char* end;
    } cases[] = {
        {"a text too large", [&] {
             textRun.height = 2147483647;
             ASSERT_TRUE(Command(ID_PART_NEW_TEXT));
         }, "ﾊﾟｰﾂを作成できませんでした。"},
        {"ﾎﾞｶｼ解除 on a full disk", [&] {
             FileSizeLimit full(0);
             ASSERT_TRUE(Command(ID_PART_UNBLUR));
         }, "処理終了。"},
        {"a texture request on a full disk", [&] {
             FileSizeLimit full(0);
             EXPECT_EQ(view->SendMessage(WM_REMOTE_ATTRIBUTE, 0, 0), 1);
         }, "処理終了。"},
        {"a scene request on a full disk", [&] {
             FileSizeLimit full(0);
             const LPARAM key = reinterpret_cast<LPARAM>(glare);
             EXPECT_EQ(view->SendMessage(WM_REMOTE_SCENE, sizeof glare, key), 1);
         }, "処理終了。"},
        {"an undo after a start the disk refused", [&] {
             {
                 FileSizeLimit full(0);
                 view->RestartJournal();
             }
             statuses.clear();
             view->UndoDocument();
         }, "処理終了。"},
    };
    boxes.WhileShown([](const MessageBoxRecord&) { AdvanceClockForTesting(90 * 1000); });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // A journal that has started whole, so that its failure is told again.
        view->RestartJournal();
        const size_t shown = boxes.Shown().size();
        statuses.clear();
        c.run();
        EXPECT_GT(boxes.Shown().size(), shown);
        ASSERT_FALSE(statuses.empty());
        const std::string& last = statuses.back();
        EXPECT_EQ(last.rfind(std::string(c.end) + " 処理時間", 0), 0u) << last;
        const double seconds = StatusSeconds(last);
        EXPECT_GE(seconds, 0.0) << last;
        EXPECT_LT(seconds, 45.0) << last;
    }
    boxes.WhileShown(nullptr);
}

TEST_F(KorvelViewPartsTest, AFramePartAndTheClippedBaseSheetAreOneGroup)
{
    ASSERT_TRUE(Command(ID_PART_NEW_FRAME));
    ASSERT_EQ(Scene().GetPartCount(), 2);
    EXPECT_EQ(LastGroupOps(), NewPartOps());
    EXPECT_EQ(Part(0).GetRateRows()[240][360], 255);

    frameClip = 1;
    ASSERT_TRUE(Command(ID_PART_NEW_FRAME));
    ASSERT_EQ(Scene().GetPartCount(), 3);
    EXPECT_EQ(Selected(), 2);
    EXPECT_EQ(LastGroupOps(), NewPartOps({FUndoList::kShape, FUndoList::kColors}));
    // Cut to the frame's outer outline: the corner lies outside it.
    EXPECT_EQ(Part(0).GetRateRows()[0][0], 0);

    frameResult = IDCANCEL;
    const State before = Now();
    ASSERT_TRUE(Command(ID_PART_NEW_FRAME));
    EXPECT_EQ(Now(), before);
}

// The dialog previews the frame that OK builds: before each run it is handed its own record with
// the sheet's size.
TEST_F(KorvelViewPartsTest, TheFrameDialogIsHandedTheSheetsSizeBeforeItRuns)
{
    frameResult = IDCANCEL;
    ASSERT_TRUE(Command(ID_PART_NEW_FRAME));
    const std::string set = "set " + std::to_string(Scene().GetWidth()) + "x" +
                            std::to_string(Scene().GetHeight()) + " type " +
                            std::to_string(FZCreateFrame::kBar);
    EXPECT_EQ(frameCalls, (std::vector<std::string>{set, "run"}));
}

// ---- part files

TEST_F(KorvelViewPartsTest, AnExportedPartImportsAtTheSheetsTopLeft)
{
    AddBlock(100, 50, 30, 20);
    Select(1);
    files.Answer("block.kvp");
    ASSERT_TRUE(Command(ID_PART_SAVE_AS));
    ASSERT_TRUE(Exists("block.kvp"));
    EXPECT_EQ(view->modified, 0);
    files.Answer("block.kvp");
    ASSERT_TRUE(Command(ID_PART_OPEN));
    ASSERT_EQ(Scene().GetPartCount(), 3);
    EXPECT_EQ(Selected(), 2);
    int x = 0, y = 0, w = 0, h = 0;
    Part(2).GetPos(x, y);
    Part(2).GetSize(w, h);
    EXPECT_EQ((std::vector<int>{x, y, w, h}), (std::vector<int>{0, 480 - h, 30, 20}));
    EXPECT_EQ(LastGroupOps(), NewPartOps());
    EXPECT_EQ(files.Shown().back().filter, "ﾊﾟｰﾂﾌﾌｧｲﾙ (*.kvp)|*.kvp|すべてのﾌｧｲﾙ (*.*)|*.*||");
}

// The work count at each turn a command's work gives the program, while a test's hook stands for
// the view's.
bool NoteTurnCount(void* context)
{
    static_cast<std::vector<uint64_t>*>(context)->push_back(GetWorkCount());
    return true;
}

// 名前を付けて保存 of a part writes its file in the frame of long work, which gives the program a
// turn as each row is written (the window stays painted and its box shows once the work is long;
// the turns that the waits on the disk give count nothing), and the file is the one the scene
// writes by itself, byte for byte.
TEST_F(KorvelViewPartsTest, ASavedPartGivesTheProgramATurnAsEachRowIsWritten)
{
    AddBlock(100, 50, 200, 120);
    Select(1);
    ASSERT_EQ(Scene().ExportPart(1, PathOf("alone.kvp").c_str()), 0);
    std::vector<uint64_t> counts;
    const int64_t period = SetWorkHookPeriodNsForTests(0);
    SetWorkHook(&NoteTurnCount, &counts);
    files.Answer("turns.kvp");
    const bool ran = Command(ID_PART_SAVE_AS);
    FBusyWork::InstallHook();
    SetWorkHookPeriodNsForTests(period);
    ASSERT_TRUE(ran);
    counts.erase(std::unique(counts.begin(), counts.end()), counts.end());
    // 120 rows in each of the part's three sections.
    EXPECT_GE(counts.size(), 3u * 120u);
    EXPECT_EQ(ReadFile("turns.kvp"), ReadFile("alone.kvp"));
    EXPECT_TRUE(BoxTexts().empty());
    EXPECT_EQ(view->modified, 0);
}

TEST_F(KorvelViewPartsTest, AnUnreadablePartFileShowsItsMessageAndChangesNothing)
{
    WriteFile("junk.kvp", std::string(200, 'x'));
    const State before = Now();
    files.Answer("junk.kvp");
    ASSERT_TRUE(Command(ID_PART_OPEN));
    ASSERT_EQ(boxes.Shown().size(), 1u);
    const std::string text = boxes.Shown()[0].text;
    EXPECT_TRUE(text == "ﾊﾟｰﾂﾌｧｲﾙではありません。" || text == "ﾊﾟｰﾂﾌｧｲﾙのﾊﾞｰｼﾞｮﾝが違います。" ||
                text == "ﾊﾟｰﾂﾌｧｲﾙを読めませんでした。")
        << text;
    EXPECT_EQ(boxes.Shown()[0].owner, view->GetSafeHwnd());
    EXPECT_EQ(Now(), before);
}

// What the part open says of a file it cannot take, as the manual has it: a file too short to be a
// part file ("not a doc", an empty one, one cut inside the magic) or with another kind's magic is
// no part file; one whose header names a newer version is of another version; one that its header
// makes a part file, cut short or damaged after the header (a width of -1), cannot be read. The
// document stays as it was.
TEST_F(KorvelViewPartsTest, ARefusedPartFileIsNamedAsTheManualSays)
{
    AddBlock(100, 50, 30, 20);
    Select(1);
    files.Answer("good.kvp");
    ASSERT_TRUE(Command(ID_PART_SAVE_AS));
    const std::string good = ReadFile("good.kvp");
    ASSERT_GT(good.size(), 100u);
    ASSERT_EQ(good.substr(0, 21), "<Korvelaine Part>0010");
    std::string newer = good, damaged = good;
    newer.replace(17, 4, "0011");
    // After the header block (64 bytes), the int32 1, and the part's base height, left and top.
    damaged.replace(64 + 16, 4, "\xff\xff\xff\xff");
    const char* const kNotAPartFile = "ﾊﾟｰﾂﾌｧｲﾙではありません。";
    const char* const kUnreadable = "ﾊﾟｰﾂﾌｧｲﾙを読めませんでした。";
    const struct {
        const char* name;
        std::string bytes;
        const char* message;
    } cases[] = {
        {"tiny.kvp", "not a doc", kNotAPartFile},
        {"empty.kvp", "", kNotAPartFile},
        {"magic cut.kvp", good.substr(0, 10), kNotAPartFile},
        {"version cut.kvp", good.substr(0, 19), kNotAPartFile},
        {"document.kvp", "<Korvelaine>0010" + std::string(48, '\0') + good.substr(64), kNotAPartFile},
        {"newer.kvp", newer, "ﾊﾟｰﾂﾌｧｲﾙのﾊﾞｰｼﾞｮﾝが違います。"},
        {"block cut.kvp", good.substr(0, 40), kUnreadable},
        {"half.kvp", good.substr(0, good.size() / 2), kUnreadable},
        {"damaged.kvp", damaged, kUnreadable},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(c.name, c.bytes);
        const State before = Now();
        const size_t shown = boxes.Shown().size();
        files.Answer(c.name);
        ASSERT_TRUE(Command(ID_PART_OPEN));
        ASSERT_EQ(boxes.Shown().size(), shown + 1);
        ExpectBox(c.message);
        EXPECT_EQ(Now(), before);
    }
}

// The largest request of the engine's allocator while one lives (FAllocate.h's hook).
class LargestRequest {
public:
    LargestRequest() : previous(SetAllocationHook(&Note)) { Seen() = 0; }
    ~LargestRequest() { SetAllocationHook(previous); }
    size_t Bytes() const { return Seen(); }

private:
    static std::atomic<size_t>& Seen()
    {
        static std::atomic<size_t> seen{0};
        return seen;
    }
    static bool Note(size_t bytes)
    {
        size_t now = Seen().load();
        while (bytes > now && !Seen().compare_exchange_weak(now, bytes)) {
        }
        return true;
    }
    FAllocationHook previous;
};

// A part file of an empty w x h canvas at (0, 0), written from the layout: the part header and
// its int32 1 as the program writes them, then the record's position and size, an empty span for
// every row of each section, a default texture record, the flags and no name.
std::string EmptyPartFile(int32_t w, int32_t h)
{
    std::vector<uint8_t> b;
    FByteWriter out(b);
    FZPart dot;
    EXPECT_EQ(dot.Create(0, 0, 1, 1, 0.0f), 0);
    EXPECT_EQ(WritePartFile(out, dot), 0);
    std::vector<uint8_t> record;
    FByteWriter r(record);
    EXPECT_EQ(dot.Write(r, 10), 0);
    b.resize(b.size() - record.size());
    out.WriteFloat(0.0f);
    out.WriteI32(0);
    out.WriteI32(0);
    out.WriteI32(w);
    out.WriteI32(h);
    for (int64_t i = 0; i < 3 * static_cast<int64_t>(h); ++i) out.WriteI32(0);
    FZAttributeEx().Write(out, 10);
    for (int i = 0; i < 5; ++i) out.WriteI16(1);
    out.WriteFloat(50.0f);
    out.WriteI32(0);
    return std::string(b.begin(), b.end());
}

// ﾊﾟｰﾂ > 開く of a part the document would not keep says 最大値を超えています。 as it always has,
// but at once: the file is looked over before the part is built (8192 x 64 of empty rows asks
// 1024 bytes of its record for its pixels and brings 822, yet its tables would take 7 MB). A
// part that the work memory's budget cannot hold is refused at once with ﾒﾓﾘｰ不足です。. Nothing
// of either part is asked of the allocator, and the document stays as it was.
TEST_F(KorvelViewPartsTest, APartFileIsRefusedBeforeItsPartIsBuilt)
{
    const struct {
        const char* name;
        std::string bytes;
        uint64_t budget;
        const char* message;
    } cases[] = {
        {"wide.kvp", EmptyPartFile(8192, 64), 0, "最大値を超えています。"},
        {"large.kvp", EmptyPartFile(1000, 1000), uint64_t(1) << 20, "ﾒﾓﾘｰ不足です。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(c.name, c.bytes);
        const State before = Now();
        const size_t shown = boxes.Shown().size();
        files.Answer(c.name);
        const uint64_t budget = c.budget ? SetWorkMemoryBudget(c.budget) : 0;
        size_t largest = 0;
        bool ran = false;
        {
            LargestRequest watch;
            ran = Command(ID_PART_OPEN);
            largest = watch.Bytes();
        }
        if (c.budget) SetWorkMemoryBudget(budget);
        ASSERT_TRUE(ran);
        ASSERT_EQ(boxes.Shown().size(), shown + 1);
        ExpectBox(c.message);
        EXPECT_EQ(Now(), before);
        EXPECT_LT(largest, size_t(1) << 20);
        // The status line says the refusal too, not that a part was opened.
        ASSERT_FALSE(statuses.empty());
        EXPECT_EQ(statuses.back().rfind(std::string(c.message) + " 処理時間", 0), 0u)
            << statuses.back();
    }
    // A part that its record carries opens as a part.
    WriteFile("narrow.kvp", EmptyPartFile(6000, 64));
    files.Answer("narrow.kvp");
    ASSERT_TRUE(Command(ID_PART_OPEN));
    ASSERT_EQ(Scene().GetPartCount(), 2);
    EXPECT_EQ(Part(1).GetWidth(), 6000);
}

// A part file cut short cannot be read, whatever part it declares: the file of a 16384 x 16384
// part (the most pixels a part has, declared in 192 KB of empty rows) says 最大値を超えています。
// whole, as its record does not carry its pixels, and ﾊﾟｰﾂﾌｧｲﾙを読めませんでした。 cut anywhere
// after its header: right after the part's size, inside each of its three sections of rows, inside
// its texture record and its tail, one byte short. The status line says the same, and the document
// stays as it was.
TEST_F(KorvelViewPartsTest, APartFileCutShortCannotBeReadHoweverLargeItsPart)
{
    const std::string whole = EmptyPartFile(16384, 16384);
    // The header block, the int32 1, the base height, position and size; then 16384 rows of
    // empty spans (4 bytes each) in each of the three sections.
    const size_t rows = 64 + 4 + 20;
    const size_t section = 16384 * 4;
    const char* const kTooLarge = "最大値を超えています。";
    const char* const kUnreadable = "ﾊﾟｰﾂﾌｧｲﾙを読めませんでした。";
    const struct {
        const char* what;
        size_t length;
        const char* message;
    } cases[] = {
        {"whole", whole.size(), kTooLarge},
        {"after the size", rows, kUnreadable},
        {"in the coverage", rows + section / 2, kUnreadable},
        {"in the heights", rows + section + 7, kUnreadable},
        {"in the colours", rows + 3 * section - 4, kUnreadable},
        {"in the texture record", rows + 3 * section + 20, kUnreadable},
        {"in the tail", whole.size() - 10, kUnreadable},
        {"one byte short", whole.size() - 1, kUnreadable},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_LE(c.length, whole.size());
        WriteFile("cut.kvp", whole.substr(0, c.length));
        const State before = Now();
        const size_t shown = boxes.Shown().size();
        statuses.clear();
        files.Answer("cut.kvp");
        ASSERT_TRUE(Command(ID_PART_OPEN));
        ASSERT_EQ(boxes.Shown().size(), shown + 1);
        ExpectBox(c.message);
        EXPECT_EQ(Now(), before);
        ASSERT_FALSE(statuses.empty());
        EXPECT_EQ(statuses.back().rfind(std::string(c.message) + " 処理時間", 0), 0u)
            << statuses.back();
    }
}

// A name that leads to no regular file, a named pipe or a link to a device, is refused at once,
// before the command starts any work (the status bar never says it is at work), with the
// command's message and the document as it was. Were a pipe opened, the program would wait for a
// writer: the guard plays one after a long while, and the test fails on its flag.
TEST_F(KorvelViewPartsTest, ANameOfNoRegularFileIsRefusedAtOnce)
{
    for (const char* pipe : {"pipe.kvp", "pipe.bmp"})
        ASSERT_EQ(mkfifo(PathOf(pipe).c_str(), 0600), 0);
    for (const char* link : {"zero.kvp", "zero.bmp"})
        ASSERT_EQ(symlink("/dev/zero", PathOf(link).c_str()), 0);
    PipeGuard partPipe(PathOf("pipe.kvp")), picturePipe(PathOf("pipe.bmp"));
    const struct {
        UINT command;
        const char* name;
        const char* message;
    } cases[] = {
        {ID_PART_OPEN, "pipe.kvp", "ﾊﾟｰﾂﾌｧｲﾙを読めませんでした。"},
        {ID_PART_OPEN, "zero.kvp", "ﾊﾟｰﾂﾌｧｲﾙを読めませんでした。"},
        {ID_PART_NEW_FROM_IMAGE, "pipe.bmp", "ﾌｧｲﾙを開けませんでした。"},
        {ID_PART_NEW_FROM_IMAGE, "zero.bmp", "ﾌｧｲﾙを開けませんでした。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const State before = Now();
        const size_t shown = boxes.Shown().size();
        statuses.clear();
        files.Answer(c.name);
        ASSERT_TRUE(Command(c.command));
        ASSERT_EQ(boxes.Shown().size(), shown + 1);
        ExpectBox(c.message);
        EXPECT_EQ(Now(), before);
        EXPECT_EQ(std::count(statuses.begin(), statuses.end(), "処理中..."), 0) << "work started";
    }
    EXPECT_FALSE(partPipe.Unblocked()) << "the part open waited on the pipe";
    EXPECT_FALSE(picturePipe.Unblocked()) << "the new part waited on the pipe";
}

// ---- copy and paste

TEST_F(KorvelViewPartsTest, APastedPartLiesOverTheCopyOnTopWithItsOwnId)
{
    AddBlock(100, 50, 30, 20);
    AddBlock(300, 50, 30, 20);
    Select(1);
    ASSERT_TRUE(Command(ID_PART_COPY));
    EXPECT_EQ(statuses.back(), "ﾊﾟｰﾂをｺﾋﾟｰしました。");
    EXPECT_EQ(view->modified, 0);
    for (int round = 0; round < 2; ++round) {
        const int group = view->journal->GetGroup();
        ASSERT_TRUE(Command(ID_PART_PASTE));
        const int top = Scene().GetPartCount() - 1;
        ASSERT_EQ(top, 3 + round);
        EXPECT_EQ(Selected(), top);
        FRect copied, pasted;
        Part(1).GetRect(copied);
        Part(top).GetRect(pasted);
        EXPECT_EQ((std::vector<int>{pasted.left, pasted.top, pasted.right, pasted.bottom}),
                  (std::vector<int>{copied.left, copied.top, copied.right, copied.bottom}));
        for (int i = 0; i < top; ++i) EXPECT_NE(Part(top).GetId(), Part(i).GetId());
        EXPECT_EQ(view->journal->GetGroup(), group + 1);
        EXPECT_EQ(LastGroupOps(), NewPartOps());
    }
}

// ﾊﾟｰﾂをｺﾋﾟｰ whose copy cannot have its memory shows the error with the common routine, never says
// that it copied, and the buffer keeps the part it held: a paste afterwards gives that part.
TEST_F(KorvelViewPartsTest, ACopyWithoutMemoryShowsTheErrorAndKeepsTheBuffer)
{
    AddBlock(100, 50, 30, 20);
    AddBlock(50, 60, 600, 400);
    Select(1);
    ASSERT_TRUE(Command(ID_PART_COPY));
    const PartBytes held = BytesOf(Part(1));
    Select(2);
    statuses.clear();
    const size_t shown = boxes.Shown().size();
    {
        // No table of half a megabyte or more can be had: the second part's heights alone are
        // 600 x 400 floats.
        const FAllocationHook previous =
            SetAllocationHook([](std::size_t bytes) { return bytes < (std::size_t(1) << 19); });
        ASSERT_TRUE(Command(ID_PART_COPY));
        SetAllocationHook(previous);
    }
    ASSERT_EQ(boxes.Shown().size(), shown + 1);
    ExpectBox("ﾒﾓﾘｰ不足です。");
    EXPECT_EQ(std::count(statuses.begin(), statuses.end(), "ﾊﾟｰﾂをｺﾋﾟｰしました。"), 0);
    EXPECT_EQ(view->modified, 0);

    ASSERT_TRUE(Command(ID_PART_PASTE));
    ASSERT_EQ(Scene().GetPartCount(), 4);
    EXPECT_TRUE(BytesOf(Part(3)) == held) << "the buffer lost the part it held";
}

TEST_F(KorvelViewPartsTest, TheThreeTexturePastesTakeTheirShareOfTheCopiedTexture)
{
    AddBlock(100, 50, 30, 20);
    AddBlock(300, 50, 30, 20);
    FZAttributeEx source, target;
    Part(1).GetAttribute(source);
    source.diffuse = 0.25f;
    source.color[0] = 10, source.color[1] = 20, source.color[2] = 30;
    Part(1).SetAttribute(source);
    Part(2).GetAttribute(target);
    target.diffuse = 0.75f;
    target.color[0] = 200, target.color[1] = 210, target.color[2] = 220;
    Part(2).SetAttribute(target);
    Select(1);
    ASSERT_TRUE(Command(ID_ATTRIBUTE_COPY));
    EXPECT_EQ(statuses.back(), "質感をｺﾋﾟｰしました。");

    struct Case {
        UINT id;
        float diffuse;
        unsigned char red;
    } cases[] = {
        {ID_ATTRIBUTE_PASTE, 0.25f, 10},
        {ID_ATTRIBUTE_PASTE_NO_COLOR, 0.25f, 200},
        {ID_COLOR_PASTE, 0.75f, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        Part(2).SetAttribute(target);
        Select(2);
        ASSERT_TRUE(Command(c.id));
        FZAttributeEx now;
        Part(2).GetAttribute(now);
        EXPECT_FLOAT_EQ(now.diffuse, c.diffuse);
        EXPECT_EQ(now.color[0], c.red);
        EXPECT_EQ(now.color[2], c.red == 10 ? 30 : 220);
        EXPECT_EQ(LastGroupOps(), (std::vector<int>{FUndoList::kAttribute}));
        // SheenDeck shows the pasted texture.
        FZAttributeEx shown;
        auto get = Bound<void(FZAttributeEx&)>("libSheenDeck.so", "DDAttribute_GetAttribute");
        ASSERT_NE(get, nullptr);
        get(shown);
        EXPECT_EQ(shown.color[0], c.red);
    }
}

TEST_F(KorvelViewPartsTest, TheCopyBuffersOutliveTheDocument)
{
    AddBlock(100, 50, 30, 20);
    FZAttributeEx texture;
    Part(1).GetAttribute(texture);
    texture.specular = 0.125f;
    Part(1).SetAttribute(texture);
    Select(1);
    ASSERT_TRUE(Command(ID_ATTRIBUTE_COPY));
    ASSERT_TRUE(Command(ID_PART_COPY));
    sheetRuns.push_back({IDOK, 200, 100});
    ASSERT_TRUE(Command(ID_FILE_NEW));
    ASSERT_EQ(Scene().GetWidth(), 200);
    ASSERT_TRUE(Command(ID_PART_PASTE));
    ASSERT_EQ(Scene().GetPartCount(), 2);
    Select(0);
    ASSERT_TRUE(Command(ID_ATTRIBUTE_PASTE));
    EXPECT_FLOAT_EQ(Part(0).GetAttributePtr()->specular, 0.125f);
}

TEST_F(KorvelViewPartsTest, PastingWithEmptyBuffersDoesNothing)
{
    const State before = Now();
    view->OnPartPaste();
    view->OnAttributePaste();
    view->OnColorPaste();
    EXPECT_EQ(Now(), before);
}

// ---- what the manual says of picture parts, deleting and pasting

std::string ManualText()
{
    std::ifstream in(kManualSource, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Three things the program does that the manual says, each checked in the program and in the
// manual's words (it used to say less: only the key colour cut out, a message for deleting the
// sheet, nothing of a paste outside the sheet). A part pasted into a smaller sheet lies where the
// copy lay, from the sheet's lower left corner, which may be outside it, and ｾﾝﾀﾘﾝｸﾞ brings it
// back. With the sheet selected, 削除 is grey and its key does nothing, without a message. A
// picture part loses every pixel whose red, green and blue are all 254 or more, pure white too.
TEST_F(KorvelViewPartsTest, TheManualSaysWhatPicturePartsDeletingAndPastingDo)
{
    const std::string manual = ManualText();
    ASSERT_FALSE(manual.empty());
    auto says = [&manual](const std::string& words) {
        return manual.find(words) != std::string::npos;
    };

    // A part near the top right of the 720 x 480 sheet, pasted into a sheet of 200 x 100.
    AddBlock(600, 400, 40, 30);
    Select(1);
    ASSERT_TRUE(Command(ID_PART_COPY));
    sheetRuns.push_back({IDOK, 200, 100});
    ASSERT_TRUE(Command(ID_FILE_NEW));
    ASSERT_EQ(Scene().GetWidth(), 200);
    ASSERT_TRUE(Command(ID_PART_PASTE));
    ASSERT_EQ(Scene().GetPartCount(), 2);
    auto onTheSheet = [this] {
        FRect content;
        Part(1).GetContentRect(content);
        int x = 0, y = 0;
        Part(1).GetPos(x, y);
        return x + content.left >= 0 && x + content.right < Scene().GetWidth() &&
               y + content.top >= 0 && y + content.bottom < Scene().GetHeight();
    };
    EXPECT_FALSE(onTheSheet()) << "the pasted part lies on the smaller sheet";
    ASSERT_TRUE(Command(ID_CENTERING));
    EXPECT_TRUE(onTheSheet()) << "centring left the part outside the sheet";
    EXPECT_TRUE(says("元より小さい台紙に貼り付けると、台紙の外にはみ出したり"));
    EXPECT_TRUE(says("<span class=\"ui\">ｾﾝﾀﾘﾝｸﾞ</span> で台紙の中央に戻せます"));

    // The sheet selected: the item is grey, its key and the command itself change nothing, and
    // no box comes up.
    Select(0);
    const State before = Now();
    const size_t shown = boxes.Shown().size();
    EXPECT_FALSE(Command(ID_PART_DELETE)) << "削除 is not grey";
    TypeKey(frame, VK_DELETE);
    EXPECT_EQ(Now(), before);
    EXPECT_EQ(boxes.Shown().size(), shown);
    EXPECT_FALSE(says("「ﾊﾟｰﾂ 0は削除できません。」"));
    EXPECT_TRUE(
        says("台紙が選択されているときはこの項目（右クリックのメニューの項目も）が灰色になり、"
             "<kbd>Delete</kbd> を押しても何も起こりません（メッセージも出ません）"));

    // A picture of blue with white, the key colour, near-whites and one shade darker.
    WriteBmp("keyed.bmp", 40, 30,
             {{5, 5, 255, 255, 255},
              {6, 5, 254, 254, 254},
              {7, 5, 255, 254, 255},
              {8, 5, 254, 255, 253},
              {9, 5, 253, 253, 253}});
    boxes.Answer(IDNO);  // 新規作成 asks whether to keep the changed document
    sheetRuns.push_back({IDOK, 720, 480});
    ASSERT_TRUE(Command(ID_FILE_NEW));
    files.Answer("keyed.bmp");
    ASSERT_TRUE(Command(ID_PART_NEW_FROM_IMAGE));
    ASSERT_EQ(Scene().GetPartCount(), 2);
    // Two free pixels on each side; BMP rows run upwards like the sheet's.
    unsigned char** rate = Part(1).GetRateRows();
    for (const int x : {5, 6, 7}) EXPECT_EQ(rate[2 + 5][2 + x], 0) << x;
    for (const int x : {8, 9, 10}) EXPECT_EQ(rate[2 + 5][2 + x], 255) << x;
    EXPECT_TRUE(says(
        "赤・緑・青の値がどれも 254 以上の所（(254, 254, 254) も、真っ白の (255, 255, 255) も"));
}

// ---- deleting and restacking

TEST_F(KorvelViewPartsTest, RefusalsNameThePartAndChangeNothing)
{
    AddBlock(100, 50, 30, 20);
    AddBlock(200, 50, 30, 20);
    struct Case {
        int selected;
        UINT id;
        const char* text;
    } cases[] = {
        {0, ID_PART_DELETE, "ﾊﾟｰﾂ 0は削除できません。"},
        {0, ID_PART_TOP, "ﾊﾟｰﾂ 0は手前へ移動できません。"},
        {0, ID_PART_UP, "ﾊﾟｰﾂ 0は手前へ移動できません。"},
        {2, ID_PART_TOP, "最上位のﾊﾟｰﾂは手前へ移動できません。"},
        {2, ID_PART_UP, "最上位のﾊﾟｰﾂは手前へ移動できません。"},
        {0, ID_PART_DOWN, "ﾊﾟｰﾂ 0は奥へ移動できません。"},
        {0, ID_PART_BOTTOM, "ﾊﾟｰﾂ 0は奥へ移動できません。"},
        {1, ID_PART_DOWN, "ﾊﾟｰﾂ 1は奥へ移動できません。"},
        {1, ID_PART_BOTTOM, "ﾊﾟｰﾂ 1は奥へ移動できません。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Select(c.selected);
        const State before = Now();
        const size_t shown = boxes.Shown().size();
        // The menus grey these out; the commands refuse them themselves as well.
        if (c.id == ID_PART_DELETE)
            view->OnPartDelete();
        else
            view->RestackPart(c.id);
        ASSERT_EQ(boxes.Shown().size(), shown + 1);
        ExpectBox(c.text);
        EXPECT_EQ(Now(), before);
    }
}

TEST_F(KorvelViewPartsTest, WithoutASelectedPartAnOwnerlessBoxSaysSo)
{
    Scene().SetSelectedIndex(-1);
    const State before = Now();
    view->OnPartDelete();
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, "ﾊﾟｰﾂは選択されていません。");
    EXPECT_EQ(boxes.Shown()[0].owner, nullptr);
    EXPECT_EQ(Now(), before);
}

TEST_F(KorvelViewPartsTest, DeletingAndRestackingRecordOrderAndSelection)
{
    AddBlock(100, 50, 30, 20);
    AddBlock(200, 50, 30, 20);
    AddBlock(300, 50, 30, 20);
    AddBlock(400, 50, 30, 20);
    std::vector<int> ids;
    for (int i = 0; i < 5; ++i) ids.push_back(Part(i).GetId());
    struct Case {
        UINT id;
        int from, to;
    } cases[] = {
        {ID_PART_TOP, 1, 4}, {ID_PART_UP, 2, 3}, {ID_PART_DOWN, 3, 2}, {ID_PART_BOTTOM, 4, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        Select(c.from);
        const int moved = Part(c.from).GetId();
        ASSERT_TRUE(Command(c.id));
        EXPECT_EQ(Part(c.to).GetId(), moved);
        EXPECT_EQ(Selected(), c.to);
        EXPECT_EQ(LastGroupOps(), (std::vector<int>{FUndoList::kOrder, FUndoList::kSelection}));
        const FUndoEntry* order = view->journal->EntryAt(view->journal->GetCount() - 2);
        EXPECT_EQ(order->GetIntArg(0), c.from);
        EXPECT_EQ(order->GetIntArg(1), c.to);
        EXPECT_TRUE(LastStatusIsTheEnd());
    }
    Select(2);
    const int gone = Part(2).GetId();
    ASSERT_TRUE(Command(ID_PART_DELETE));
    EXPECT_EQ(Scene().GetPartCount(), 4);
    EXPECT_EQ(Scene().FindPartById(gone), -1);
    EXPECT_EQ(Selected(), 0);
    EXPECT_EQ(LastGroupOps(), (std::vector<int>{FUndoList::kPartDeleted, FUndoList::kSelection}));
    EXPECT_EQ(view->modified, 1);
}

TEST_F(KorvelViewPartsTest, SelectingByStackingOrderRecordsOnlyTheSelection)
{
    AddBlock(100, 50, 30, 20);
    Select(0);
    ASSERT_TRUE(Command(ID_SELECT_UPPER));
    EXPECT_EQ(Selected(), 1);
    EXPECT_EQ(LastGroupOps(), (std::vector<int>{FUndoList::kSelection}));
    EXPECT_FALSE(Command(ID_SELECT_UPPER));
    ASSERT_TRUE(Command(ID_SELECT_LOWER));
    EXPECT_EQ(Selected(), 0);
    EXPECT_EQ(view->modified, 0);
}

// ---- the part's flags

TEST_F(KorvelViewPartsTest, FlagCommandsRecordTheirOneThing)
{
    AddBlock(100, 50, 30, 20);
    Select(1);
    Part(1).GetRateRows()[3][3] = 100;
    Part(1).GetRateRows()[3][4] = 200;
    ASSERT_TRUE(Command(ID_PART_UNBLUR));
    EXPECT_EQ(Part(1).GetRateRows()[3][3], 0);
    EXPECT_EQ(Part(1).GetRateRows()[3][4], 255);
    EXPECT_EQ(LastGroupOps(), (std::vector<int>{FUndoList::kShape}));

    const int bind = Part(1).GetColorBind();
    ASSERT_TRUE(Command(ID_PART_SINGLE_COLOR));
    EXPECT_EQ(Part(1).GetColorBind(), bind == 0 ? 1 : 0);
    EXPECT_EQ(LastGroupOps(), (std::vector<int>{FUndoList::kColorBind}));
    auto getBind = Bound<int()>("libSheenDeck.so", "DDAttribute_GetColorBind");
    ASSERT_NE(getBind, nullptr);
    EXPECT_EQ(getBind(), Part(1).GetColorBind());

    const int shadow = Part(1).GetCastShadow();
    ASSERT_TRUE(Command(ID_PART_CAST_SHADOW));
    EXPECT_EQ(Part(1).GetCastShadow(), shadow ? 0 : 1);
    EXPECT_EQ(LastGroupOps(), (std::vector<int>{FUndoList::kCastShadow}));
}

TEST_F(KorvelViewPartsTest, SettingTheColourBindItAlreadyHasDoesNothing)
{
    AddBlock(100, 50, 30, 20);
    Select(1);
    const State before = Now();
    const size_t texts = statuses.size();
    view->SetPartColorBind(Part(1).GetColorBind());
    EXPECT_EQ(Now(), before);
    EXPECT_EQ(statuses.size(), texts);
}

// ---- centring and the rendering as the base sheet

TEST_F(KorvelViewPartsTest, CentringMovesEveryPartOnceAndThenNothing)
{
    AddBlock(10, 10, 40, 20);
    AddBlock(70, 10, 40, 20);
    ASSERT_TRUE(Command(ID_CENTERING));
    EXPECT_EQ(LastGroupOps(), (std::vector<int>{FUndoList::kPosition, FUndoList::kPosition}));
    FRect a, b;
    Part(1).GetContentRect(a);
    Part(2).GetContentRect(b);
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    Part(1).GetPos(x1, y1);
    Part(2).GetPos(x2, y2);
    // Moved together, towards the middle of the 720 pixel wide sheet.
    const int left = x1 + a.left, right = x2 + b.right;
    EXPECT_EQ(right - left, 99);
    EXPECT_GT(left, 250);
    EXPECT_LT(right, 470);
    const State before = Now();
    ASSERT_TRUE(Command(ID_CENTERING));
    EXPECT_EQ(Now(), before);
}

TEST_F(KorvelViewPartsTest, TheRenderingBecomesOneFlatUnlitBaseSheet)
{
    AddBlock(100, 50, 60, 40, 12.0f);
    AddBlock(140, 70, 60, 40, 6.0f);
    view->CompositeAll();
    const FDib before(*Scene().GetRenderedImage());
    ASSERT_EQ(before.GetWidth(), 720);
    ASSERT_TRUE(Command(ID_PASTE_RENDERING));
    ASSERT_EQ(Scene().GetPartCount(), 1);
    EXPECT_EQ(Selected(), 0);
    FZPart& base = Part(0);
    EXPECT_EQ(base.GetColorBind(), 1);
    FRect r;
    base.GetRect(r);
    EXPECT_EQ((std::vector<int>{r.left, r.top, r.right, r.bottom}), (std::vector<int>{0, 0, 719, 479}));
    for (int y = 0; y < 480; y += 7)
        for (int x = 0; x < 720; x += 7) {
            ASSERT_EQ(base.GetZRows()[y][x], 0.0f);
            ASSERT_EQ(base.GetRateRows()[y][x], 255);
        }
    const std::vector<int> ops = LastGroupOps();
    EXPECT_EQ(ops, (std::vector<int>{FUndoList::kPartDeleted, FUndoList::kPartDeleted, FUndoList::kShape,
                                     FUndoList::kColors, FUndoList::kColorBind, FUndoList::kAttribute,
                                     FUndoList::kSelection}));
    const FDib& after = *Scene().GetRenderedImage();
    int worst = 0;
    for (int y = 0; y < 480; y += 3)
        for (int x = 0; x < 720; x += 3) {
            unsigned char r0, g0, b0, r1, g1, b1;
            before.GetPixel(x, y, &r0, &g0, &b0);
            after.GetPixel(x, y, &r1, &g1, &b1);
            worst = std::max({worst, std::abs(r0 - r1), std::abs(g0 - g1), std::abs(b0 - b1)});
        }
    EXPECT_LE(worst, 3);
}

TEST_F(KorvelViewPartsTest, TheRenderingWithOnlyTheBaseSheetStillRebuildsIt)
{
    Part(0).GetAttributePtr()->diffuse = 0.3f;
    ASSERT_TRUE(Command(ID_PASTE_RENDERING));
    ASSERT_EQ(Scene().GetPartCount(), 1);
    EXPECT_EQ(Part(0).GetColorBind(), 1);
    EXPECT_EQ(LastGroupOps(), (std::vector<int>{FUndoList::kShape, FUndoList::kColors, FUndoList::kColorBind,
                                                FUndoList::kAttribute, FUndoList::kSelection}));
}

// ---- menu states

TEST_F(KorvelViewPartsTest, MenuStatesFollowTheSelectionAndTheBuffers)
{
    AddBlock(100, 50, 30, 20);
    AddBlock(200, 50, 30, 20);
    struct Row {
        UINT id;
        bool base, first, top;  // enabled with part 0, 1 or 2 (of three) selected
    } rows[] = {
        {ID_PART_COPY, true, true, true},        {ID_PART_PASTE, false, false, false},
        {ID_ATTRIBUTE_COPY, true, true, true},   {ID_ATTRIBUTE_PASTE, false, false, false},
        {ID_ATTRIBUTE_PASTE_NO_COLOR, false, false, false}, {ID_COLOR_PASTE, false, false, false},
        {ID_SELECT_UPPER, true, true, false},    {ID_SELECT_LOWER, false, true, true},
        {ID_CENTERING, true, true, true},        {ID_PASTE_RENDERING, true, true, true},
        {ID_PART_NEW_TEXT, true, true, true},    {ID_PART_NEW_FRAME, true, true, true},
        {ID_PART_NEW_FROM_IMAGE, true, true, true}, {ID_PART_NEW_FROM_CLIPBOARD, true, true, true},
        {ID_PART_OPEN, true, true, true},        {ID_PART_SAVE_AS, true, true, true},
        {ID_PART_DELETE, false, true, true},     {ID_PART_TOP, false, true, false},
        {ID_PART_UP, false, true, false},        {ID_PART_DOWN, false, false, true},
        {ID_PART_BOTTOM, false, false, true},    {ID_PART_UNBLUR, true, true, true},
        {ID_PART_SINGLE_COLOR, true, true, true}, {ID_PART_CAST_SHADOW, false, true, true},
    };
    for (int selected = 0; selected < 3; ++selected) {
        Select(selected);
        for (const Row& row : rows) {
            const bool expected = selected == 0 ? row.base : selected == 1 ? row.first : row.top;
            EXPECT_EQ(IsCommandEnabled(row.id), expected) << row.id << " with part " << selected;
        }
    }
    Select(1);
    ASSERT_TRUE(Command(ID_PART_COPY));
    ASSERT_TRUE(Command(ID_ATTRIBUTE_COPY));
    for (UINT id : {ID_PART_PASTE, ID_ATTRIBUTE_PASTE, ID_ATTRIBUTE_PASTE_NO_COLOR, ID_COLOR_PASTE})
        EXPECT_TRUE(IsCommandEnabled(id)) << id;
    // The check marks: single colour for colour bind 0, a cast shadow.
    Part(1).SetColorBind(0);
    Part(1).SetCastShadow(1);
    EXPECT_TRUE(IsCommandChecked(ID_PART_SINGLE_COLOR));
    EXPECT_TRUE(IsCommandChecked(ID_PART_CAST_SHADOW));
    Part(1).SetColorBind(1);
    Part(1).SetCastShadow(0);
    EXPECT_FALSE(IsCommandChecked(ID_PART_SINGLE_COLOR));
    EXPECT_FALSE(IsCommandChecked(ID_PART_CAST_SHADOW));
}

}  // namespace
