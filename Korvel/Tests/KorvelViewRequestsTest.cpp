// The remote controls' requests reaching the program headless, with the real texture and scene
// remotes loaded: the entry checks, the request frame, the texture request and the scene requests.
#include "RealDecksHarness.h"

#include "../Core/Tests/CoreTestHelpers.h"

#include "CountedRows.h"
#include "EndStatus.h"
#include "DeckLibraries.h"
#include "DialogDriver.h"
#include "ErrorMessage.h"
#include "FPartRequest.h"
#include "FZAttributeEx.h"
#include "FZLight.h"
#include "FZLightList.h"
#include "FZShadow.h"
#include "KorvelIds.h"
#include "TooLargeBox.h"
#include "WinInput.h"
#include "WorkCount.h"

#include <QApplication>
#include <QWidget>

#include <climits>
#include <cstring>
#include <functional>

namespace {

class KorvelViewRequestsTest : public RealDecksHarness {
protected:
    void SetUp() override
    {
        RealDecksHarness::SetUp();
        block = AddBlock(100, 100, 40, 30);
        view->selection->SelectPart(block);
        statuses.clear();
    }

    LRESULT Send(UINT message, const char* key)
    {
        return view->SendMessage(message, std::strlen(key) + 1, reinterpret_cast<LPARAM>(key));
    }

    // A remote control's window, shown, found by its title as a user finds it on the screen.
    CWnd* Remote(const char* title, UINT toggle)
    {
        CWnd* found = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->windowTitle() == QString::fromUtf8(title)) found = CWnd::FromWidget(w);
        if (found && !found->IsWindowVisible()) Command(toggle);
        return found && found->IsWindowVisible() ? found : nullptr;
    }

    int block = -1;
};

TEST_F(KorvelViewRequestsTest, RefusalsAtEntryAnswerZeroAndChangeNothing)
{
    const int entries = view->journal->GetCount();
    // wParam 0: nothing at all, also with a key.
    for (UINT message : {WM_REMOTE_EFFECT, WM_REMOTE_COLOR, WM_REMOTE_SCENE}) {
        EXPECT_EQ(view->SendMessage(message, 0, reinterpret_cast<LPARAM>("light")), 0);
    }
    EXPECT_TRUE(BoxTexts().empty());
    EXPECT_TRUE(statuses.empty());

    // No part selected: the box once per request, without owner; the bar unchanged.
    view->scene->SetSelectedIndex(-1);
    EXPECT_EQ(Send(WM_REMOTE_EFFECT, "flat"), 0);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, "ﾊﾟｰﾂは選択されていません。");
    EXPECT_EQ(boxes.Shown()[0].owner, nullptr);
    EXPECT_EQ(Send(WM_REMOTE_COLOR, "gradation"), 0);
    EXPECT_EQ(view->SendMessage(WM_REMOTE_ATTRIBUTE, 0, 0), 0);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>(3, "ﾊﾟｰﾂは選択されていません。"));
    EXPECT_TRUE(statuses.empty());
    EXPECT_EQ(view->journal->GetCount(), entries);
    EXPECT_EQ(view->modified, 0);
    EXPECT_EQ(GetWaitCursorDepth(), 0);
}

// The program as it starts, with nothing but the base sheet in the document.
using KorvelSheetRequestsTest = RealDecksHarness;

// With nothing but the base sheet selected (after the start, after 新規作成, after deleting the only
// part) every request works on the sheet as on any part: a modeling request reshapes it, a
// colouring request recolours it, the texture request gives it the remote's texture, a scene
// request changes the scene; each is one group and ends "処理終了。". Only the effect that lays a
// part onto the parts below it refuses the sheet, with its own message. "ﾊﾟｰﾂは選択されていません。"
// belongs to a document in which no part at all is selected.
TEST_F(KorvelSheetRequestsTest, WithTheBaseSheetSelectedRequestsWorkOnTheSheet)
{
    auto send = [this](UINT message, const char* key) {
        return view->SendMessage(message, std::strlen(key) + 1, reinterpret_cast<LPARAM>(key));
    };
    const FZPart* sheet = nullptr;
    FRgb colour{0, 0, 0};  // the sheet's own colour at (5, 5) before the requests
    auto highest = [&] {
        float lo = 0.0f, hi = 0.0f;
        sheet->GetImage().GetZRange(lo, hi);
        return hi;
    };
    const struct {
        const char* situation;
        std::function<void()> reach;
    } situations[] = {
        {"after the start", [] {}},
        {"after 新規作成", [&] {
             sheetRuns.push_back({IDOK, 200, 150});
             ASSERT_TRUE(Command(ID_FILE_NEW));
         }},
        {"after deleting the only part", [&] {
             sheetRuns.push_back({IDOK, 200, 150});
             ASSERT_TRUE(Command(ID_FILE_NEW));
             view->selection->SelectPart(AddBlock(20, 20, 30, 20));
             ASSERT_TRUE(Command(ID_PART_DELETE));
             ASSERT_EQ(view->scene->GetPartCount(), 1);
         }},
    };
    const struct {
        const char* request;
        std::function<void()> send;
        std::vector<int> group;
        std::function<bool()> changed;  // what the request did to the sheet or the scene
    } requests[] = {
        {"膨張", [&] { EXPECT_EQ(send(WM_REMOTE_EFFECT, "baloon"), 1); }, {102},
         [&] { return highest() > 0.0f; }},
        {"色反転", [&] { EXPECT_EQ(send(WM_REMOTE_COLOR, "reverse_color"), 1); }, {103, 105},
         [&] {
             const FRgb now = sheet->GetColor(5, 5);
             return sheet->GetColorBind() == 1 && now.r == 255 - colour.r &&
                    now.g == 255 - colour.g && now.b == 255 - colour.b;
         }},
        {"質感", [&] { EXPECT_EQ(view->SendMessage(WM_REMOTE_ATTRIBUTE, 0, 0), 1); }, {104, 105},
         [] { return true; }},
        {"ｸﾞﾚｱ", [&] { EXPECT_EQ(send(WM_REMOTE_SCENE, "glare"), 1); }, {204}, [] { return true; }},
    };
    for (const auto& s : situations) {
        SCOPED_TRACE(s.situation);
        view->modified = 0;
        s.reach();
        ASSERT_EQ(view->scene->GetSelectedIndex(), 0);
        sheet = view->scene->GetPart(0);
        ASSERT_FLOAT_EQ(highest(), 0.0f);
        colour = sheet->GetColor(5, 5);
        const size_t shown = boxes.Shown().size();
        for (const auto& r : requests) {
            SCOPED_TRACE(r.request);
            const int group = view->journal->GetGroup();
            statuses.clear();
            r.send();
            EXPECT_EQ(view->journal->GetGroup(), group + 1);
            EXPECT_EQ(LastGroupOps(), r.group);
            EXPECT_TRUE(r.changed());
            EXPECT_TRUE(LastStatusIsTheEnd());
            EXPECT_EQ(view->modified, 1);
        }
        // The part-on-parts effect refuses the sheet before it starts.
        const int entries = view->journal->GetCount();
        statuses.clear();
        EXPECT_EQ(send(WM_REMOTE_EFFECT, "puton"), 1);
        const std::vector<std::string> texts = BoxTexts();
        EXPECT_EQ(std::vector<std::string>(texts.begin() + static_cast<long>(shown), texts.end()),
                  std::vector<std::string>{"台紙は処理できません"});
        EXPECT_TRUE(statuses.empty());
        EXPECT_EQ(view->journal->GetCount(), entries);
    }
}

TEST_F(KorvelViewRequestsTest, KeysWithoutAHandlerAnswerOneAndDoNothing)
{
    const int entries = view->journal->GetCount();
    for (UINT message : {WM_REMOTE_EFFECT, WM_REMOTE_COLOR}) {
        for (const char* key : {"no_such_key", "", "beads", "FLAT"}) {
            EXPECT_EQ(Send(message, key), 1) << key;
        }
    }
    EXPECT_TRUE(statuses.empty());
    EXPECT_TRUE(BoxTexts().empty());
    EXPECT_EQ(view->journal->GetCount(), entries);
    EXPECT_EQ(view->modified, 0);
}

TEST_F(KorvelViewRequestsTest, AFailingCanvasStepShowsItsMessageAndLeavesThePartAndJournal)
{
    FZPart& part = *view->scene->GetPart(block);
    const int width = part.GetWidth(), height = part.GetHeight();
    const int entries = view->journal->GetCount();
    {
        FPartRequest request(*view);
        ASSERT_TRUE(request.Begin(FPartRequest::kUnion));
        EXPECT_EQ(GetWaitCursorDepth(), 1);
        // Growth beyond any canvas: refused before the canvas is touched, with the size asked.
        EXPECT_EQ(request.GrowBy(INT_MAX, INT_MAX, 0, 0), -10);
        EXPECT_TRUE(request.Ended());
        EXPECT_EQ(GetWaitCursorDepth(), 0);
    }
    ASSERT_EQ(BoxTexts().size(), 1u);
    long long grownWidth = 0, grownHeight = 0;
    ASSERT_TRUE(TooLargeSizeIn(BoxTexts().front(), grownWidth, grownHeight)) << BoxTexts().front();
    // Wider by both sides' growth; as high as the grow-or-crop rule leaves the rows.
    EXPECT_GE(grownWidth, 2LL * INT_MAX);
    EXPECT_GE(grownHeight, height);
    EXPECT_EQ(BoxTexts().front(), TooLargeBox(grownWidth, grownHeight, ""));
    EXPECT_EQ(boxes.Shown()[0].owner, view->GetSafeHwnd());
    // The bar ends with what the box said first, not as after a request that was done.
    EXPECT_EQ(statuses.back().rfind(EndStatusAfterBox(BoxTexts().front()), 0), 0u)
        << statuses.back();
    EXPECT_EQ(statuses.back().rfind("できあがるﾊﾟｰﾂ（", 0), 0u) << statuses.back();
    EXPECT_EQ(view->journal->GetCount(), entries);
    EXPECT_EQ(view->modified, 0);
    EXPECT_EQ(part.GetWidth(), width);
    EXPECT_EQ(part.GetHeight(), height);
}

TEST_F(KorvelViewRequestsTest, AFailingApplyAfterTheCanvasStepPutsTheCanvasBack)
{
    FZPart& part = *view->scene->GetPart(block);
    int x0, y0;
    part.GetPos(x0, y0);
    const int width = part.GetWidth();
    const int entries = view->journal->GetCount();
    {
        FPartRequest request(*view);
        ASSERT_TRUE(request.Begin(FPartRequest::kUnion));
        ASSERT_EQ(request.GrowBy(10, 10, 10, 10), 0);
        EXPECT_EQ(part.GetWidth(), width + 30);  // the block touches its canvas edges
        EXPECT_EQ(request.Check(-4), -4);
    }
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{GetErrorMessageText(-4)});
    EXPECT_EQ(part.GetWidth(), width);
    int x1, y1;
    part.GetPos(x1, y1);
    EXPECT_EQ(x1, x0);
    EXPECT_EQ(y1, y0);
    // Ready to render again, as before the request.
    EXPECT_NE(part.GetShadedImage(), nullptr);
    EXPECT_EQ(view->journal->GetCount(), entries);
    EXPECT_EQ(view->modified, 0);
    // The bar ends with the error's message, not as after a request that was done.
    EXPECT_EQ(statuses.back().rfind(std::string(GetErrorMessageText(-4)) + " 処理時間", 0), 0u)
        << statuses.back();
}

// The canvas step keeps the part as it was by taking it from the resize, not by copying it
// first: the step counts the new canvas alone, and put back, the part holds its very own tables
// and shading again.
TEST_F(KorvelViewRequestsTest, TheCanvasStepKeepsThePartWithoutCopyingIt)
{
    FZPart& part = *view->scene->GetPart(block);
    const uchar* const* rates = part.GetRateRows();
    const FDib* shaded = part.GetShadedImage();
    ASSERT_NE(shaded, nullptr);
    const int width = part.GetWidth(), height = part.GetHeight();
    {
        FPartRequest request(*view);
        ASSERT_TRUE(request.Begin(FPartRequest::kUnion));
        const uint64_t before = GetWorkCount();
        ASSERT_EQ(request.GrowBy(10, 10, 10, 10), 0);
        // Coverage, height and colour of each new pixel, written once from the old ones (within
        // the count's rounding); a copy of the old part with its shading first would count most
        // of that again.
        const double newBytes = double(width + 30) * (height + 30) * 8.0;
        EXPECT_LE(static_cast<double>(GetWorkCount() - before),
                  newBytes * CopyNsPerByte(true, uint64_t(newBytes)) * 1.05);
        EXPECT_EQ(request.Check(-4), -4);
    }
    EXPECT_EQ(part.GetRateRows(), rates);
    EXPECT_EQ(part.GetShadedImage(), shaded);
    EXPECT_EQ(part.GetWidth(), width);
}

TEST_F(KorvelViewRequestsTest, AFrameWithACanvasStepRecordsTheMarginsFirst)
{
    {
        FPartRequest request(*view);
        ASSERT_TRUE(request.Begin(FPartRequest::kNewOnly));
        ASSERT_EQ(request.GrowBy(2, 0, 0, 0), 0);
        request.Show(FPartRequest::kPrepare);
        request.Record([&](FUndoList& journal, FZScene* s, int i) {
            if (!request.RecordMarginOps(journal)) journal.RecordShape(s, i);
        });
    }
    EXPECT_EQ(LastGroupOps(), (std::vector<int>{108, 102, 103, 106}));
    EXPECT_EQ(view->modified, 1);
    EXPECT_TRUE(LastStatusIsTheEnd());
    EXPECT_EQ(GetWaitCursorDepth(), 0);
}

TEST_F(KorvelViewRequestsTest, AnAffectedRectInsideTheContentCropsTheRoomySidesAndIsRecorded)
{
    FZPart& part = *view->scene->GetPart(block);
    // Free pixels left 8, right 2, top 10, bottom 3 around the 40 x 30 block.
    ASSERT_EQ(part.ResizeCanvas(8, 2, 10, 3), 0);
    {
        FPartRequest request(*view);
        ASSERT_TRUE(request.Begin(FPartRequest::kUnion));
        ASSERT_EQ(request.GrowToRect(FRect{20, 20, 30, 30}), 0);
        request.Show(FPartRequest::kPrepare);
        request.Record([&](FUndoList& journal, FZScene* s, int i) {
            if (!request.RecordMarginOps(journal)) journal.RecordShape(s, i);
        });
    }
    EXPECT_EQ(part.GetWidth(), 1 + 40 + 2);
    EXPECT_EQ(part.GetHeight(), 1 + 30 + 3);
    ASSERT_EQ(LastGroupOps(), (std::vector<int>{108, 102, 103, 106}));
    int first = 0, last = 0;
    ASSERT_TRUE(view->journal->FindGroup(view->journal->GetGroup(), first, last));
    const FUndoEntry* margins = view->journal->EntryAt(first);
    // index, left, right, top, bottom, fill
    EXPECT_EQ(margins->GetIntArg(1), -7);
    EXPECT_EQ(margins->GetIntArg(2), 0);
    EXPECT_EQ(margins->GetIntArg(3), -9);
    EXPECT_EQ(margins->GetIntArg(4), 0);
}

TEST_F(KorvelViewRequestsTest, TextureRequestPutsTheRemotesTextureOnThePart)
{
    auto setAttribute = Bound<void(FZAttributeEx&)>("libSheenDeck.so", "DDAttribute_SetAttribute");
    auto setColorBind = Bound<void(int)>("libSheenDeck.so", "DDAttribute_SetColorBind");
    ASSERT_TRUE(setAttribute && setColorBind);
    FZAttributeEx texture;
    texture.diffuse = 0.25f;
    setAttribute(texture);
    setColorBind(0);

    EXPECT_EQ(view->SendMessage(WM_REMOTE_ATTRIBUTE, 0, 0), 1);
    const FZPart& part = *view->scene->GetPart(block);
    EXPECT_FLOAT_EQ(part.GetAttributePtr()->diffuse, 0.25f);
    EXPECT_EQ(part.GetColorBind(), 0);
    EXPECT_EQ(LastGroupOps(), (std::vector<int>{104, 105}));
    EXPECT_EQ(view->modified, 1);
    EXPECT_EQ(statuses.front(), "処理中...");
    EXPECT_TRUE(LastStatusIsTheEnd());

    // Unchanged, it is still one whole group.
    const int group = view->journal->GetGroup();
    EXPECT_EQ(view->SendMessage(WM_REMOTE_ATTRIBUTE, 0, 0), 1);
    EXPECT_EQ(view->journal->GetGroup(), group + 1);
    EXPECT_EQ(LastGroupOps(), (std::vector<int>{104, 105}));
    EXPECT_TRUE(BoxTexts().empty());
    EXPECT_EQ(GetWaitCursorDepth(), 0);
}

TEST_F(KorvelViewRequestsTest, AJournalFailureIsShownOnceAndTheJournalStartsAgain)
{
    {
        // A full disk: the texture's state file cannot be written.
        coretest::FileSizeLimit full(0);
        EXPECT_EQ(view->SendMessage(WM_REMOTE_ATTRIBUTE, 0, 0), 1);
    }
    EXPECT_EQ(BoxTexts(),
              std::vector<std::string>{"Undoﾘｽﾄのﾌｧｲﾙに書き込めませんでした。文書はそのままですが、"
                                       "ここまでの操作は元に戻せません。"});
    EXPECT_EQ(view->journal->GetGroup(), 0);
    EXPECT_TRUE(LastStatusIsTheEnd());
    EXPECT_EQ(view->SendMessage(WM_REMOTE_ATTRIBUTE, 0, 0), 1);
    EXPECT_EQ(view->journal->GetGroup(), 1);
    EXPECT_EQ(LastGroupOps(), (std::vector<int>{104, 105}));
    EXPECT_EQ(BoxTexts().size(), 1u);
}

TEST_F(KorvelViewRequestsTest, EachSceneRequestIsOneEntryInItsOwnGroup)
{
    struct Case {
        const char* key;
        int op;
        bool reshades;
    };
    const Case cases[] = {
        {"light", 201, true},
        {"shadow", 202, false},
        {"background", 203, false},
        {"glare", 204, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        statuses.clear();
        view->scene->GetPart(block)->DropShading();
        const int group = view->journal->GetGroup();
        EXPECT_EQ(Send(WM_REMOTE_SCENE, c.key), 1);
        EXPECT_EQ(view->journal->GetGroup(), group + 1);
        EXPECT_EQ(LastGroupOps(), std::vector<int>{c.op});
        EXPECT_EQ(view->scene->GetPart(block)->GetShadedImage() != nullptr, c.reshades);
        bool allParts = false;
        for (const std::string& s : statuses) allParts |= s == "全ﾊﾟｰﾂをﾚﾝﾀﾞﾘﾝｸﾞ中...";
        EXPECT_EQ(allParts, c.reshades);
        EXPECT_EQ(statuses.front(), "処理中...");
        EXPECT_TRUE(LastStatusIsTheEnd());
        EXPECT_EQ(view->modified, 1);
        view->scene->ShadeAllParts();
    }
    EXPECT_TRUE(BoxTexts().empty());
    EXPECT_EQ(GetWaitCursorDepth(), 0);
}

TEST_F(KorvelViewRequestsTest, ShadowRequestTurnsShadowsOnAndTakesTheRemotesSettings)
{
    auto setShadow = Bound<void(FZShadowEx&)>("libStageDeck.so", "DDScene_SetShadow");
    auto setBaseZ = Bound<void(float)>("libStageDeck.so", "DDScene_SetPartBaseZ");
    ASSERT_TRUE(setShadow && setBaseZ);
    FZShadowEx off;
    view->scene->GetShadow(off);
    off.SetType(0);
    view->scene->SetShadow(off);
    setShadow(off);
    setBaseZ(25.0f);

    EXPECT_EQ(Send(WM_REMOTE_SCENE, "shadow"), 1);
    FZShadowEx now;
    view->scene->GetShadow(now);
    EXPECT_EQ(now.GetType(), 1);
    EXPECT_EQ(view->scene->GetPartBaseZ(), 25.0f);
    EXPECT_EQ(LastGroupOps(), std::vector<int>{202});
}

TEST_F(KorvelViewRequestsTest, LightRequestReplacesTheFirstLightOrGivesALightlessDocumentOne)
{
    auto setLight = Bound<void(int, FZLight&)>("libStageDeck.so", "DDScene_SetLight");
    ASSERT_TRUE(setLight);
    FZLight light = *view->scene->GetLightList()->GetAt(0);
    light.SetIntensity(0.5f);
    setLight(0, light);

    EXPECT_EQ(Send(WM_REMOTE_SCENE, "light"), 1);
    ASSERT_EQ(view->scene->GetLightList()->GetCount(), 1);
    EXPECT_EQ(view->scene->GetLightList()->GetAt(0)->GetIntensity(), 0.5f);

    // An opened document may come without lights.
    view->scene->GetLightList()->Free();
    light.SetIntensity(0.75f);
    setLight(0, light);
    EXPECT_EQ(Send(WM_REMOTE_SCENE, "light"), 1);
    ASSERT_EQ(view->scene->GetLightList()->GetCount(), 1);
    EXPECT_EQ(view->scene->GetLightList()->GetAt(0)->GetIntensity(), 0.75f);
    EXPECT_NE(view->scene->GetPart(block)->GetShadedImage(), nullptr);
    EXPECT_EQ(LastGroupOps(), std::vector<int>{201});
    EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(KorvelViewRequestsTest, UnknownSceneKeyStillRepaintsAndMarksTheDocument)
{
    const int group = view->journal->GetGroup();
    EXPECT_EQ(Send(WM_REMOTE_SCENE, "sky"), 1);
    EXPECT_EQ(view->journal->GetGroup(), group);
    EXPECT_EQ(view->modified, 1);
    EXPECT_TRUE(LastStatusIsTheEnd());
}

TEST_F(KorvelViewRequestsTest, TheRemotesUpdateButtonsReachTheDocument)
{
    CWnd* texture = Remote("質感 ﾘﾓｺﾝ", ID_VIEW_ATTRIBUTE_REMOTE);
    ASSERT_NE(texture, nullptr);
    ClickControl(texture, 1017);  // 更新
    EXPECT_EQ(LastGroupOps(), (std::vector<int>{104, 105}));
    EXPECT_TRUE(LastStatusIsTheEnd());

    CWnd* stage = Remote("ｼｰﾝ ﾘﾓｺﾝ", ID_VIEW_SCENE_REMOTE);
    ASSERT_NE(stage, nullptr);
    ClickControl(stage, 6001);  // 影
    ClickControl(stage, 6003);  // 更新
    EXPECT_EQ(LastGroupOps(), std::vector<int>{202});
    FZShadowEx shadow;
    view->scene->GetShadow(shadow);
    EXPECT_EQ(shadow.GetType(), 1);
    EXPECT_TRUE(BoxTexts().empty());
}

}  // namespace
