// The commands whose work grows with the sheet, its parts or a field, run as a person runs them
// (menu picks, the combine window and clicks on the sheet, the text and sheet-size dialogs, file
// dialogs) on a sheet with a part filling it, their known work weighed against the bound: each
// either does its work, however much it counts, or is refused at once with one box, the document
// (every part, the sheet, the journal's group and the modified flag) and the picture then byte for
// byte as they were; stopped by the user, it is put back the same way without a box.
#include "ProgramFiles.h"
#include "RealDecksHarness.h"

#include "../../Dll/GlyphDeck/GlyphDeckIds.h"

#include "CDlgCombineParts.h"
#include "CDlgResize.h"
#include "ControlTour.h"
#include "DialogDriver.h"
#include "FBusyWork.h"
#include "FDib.h"
#include "FPartSelection.h"
#include "FUndoList.h"
#include "FZLight.h"
#include "FZLightList.h"
#include "FZShadow.h"
#include "KorvelIds.h"
#include "PartBytes.h"
#include "PngFile.h"
#include "WorkCount.h"
#include "BuildPaths.h"

#include <QApplication>
#include <QTest>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr const char kTooMuchWork[] = "設定の処理量が多すぎます。";

struct DocumentState {
    // The journal's group and where undo and redo stand in it.
    int width = 0, height = 0, shadow = 0, group = 0, canUndo = 0, canRedo = 0, modified = 0;
    std::vector<PartBytes> parts;
    std::vector<uchar> picture;
    bool operator==(const DocumentState&) const = default;
};

class KorvelLargeSheetCommandTest : public RealDecksHarness {
protected:
    void SetUp() override
    {
        KorvelHarness::SetUp();
        for (const char* name : {"libSheenDeck.so", "libStageDeck.so", "libGlyphDeck.so"})
            PlaceProgramFile(std::string(kProgramDir) + "/" + name,
                                       dir + "/" + name);
        Start();
    }
    void TearDown() override
    {
        SetWorkHook(nullptr, nullptr);
        SetWorkBoundForTests(previousBound);
        SetWorkStopForTests(0);
        RealDecksHarness::TearDown();
    }

    // A new sheet of the given size with a part whose canvas fills it: a slab of heights and
    // colours covering all but a band of 40 pixels around it, selected, the journal started.
    void MakeSheet(int width, int height)
    {
        sheetRuns.push_back({IDOK, width, height});
        ASSERT_TRUE(Command(ID_FILE_NEW));
        FZScene& scene = *view->scene;
        ASSERT_EQ(scene.GetWidth(), width);
        const int index = scene.AddEmptyPart(0, 0, width, height);
        ASSERT_EQ(index, 1);
        FZPart& part = *scene.GetPart(index);
        for (int y = 40; y < height - 40; ++y)
            for (int x = 40; x < width - 40; ++x) {
                const unsigned char rgb[3] = {static_cast<unsigned char>(x), 90,
                                              static_cast<unsigned char>(y)};
                part.SetPixel(x, y, 4.0f + static_cast<float>((x + y) % 50) * 0.2f, 255, rgb);
            }
        part.SetColorBind(1);
        Show();
        view->selection->SelectPart(index);
        view->RestartJournal();
        view->modified = 0;
    }

    void Show()
    {
        view->PrepareAllParts();
        view->ShadeAllParts();
        view->CompositeAll();
    }

    DocumentState State() const
    {
        DocumentState s;
        const FZScene& scene = *view->scene;
        s.width = scene.GetWidth();
        s.height = scene.GetHeight();
        FZShadowEx shadow;
        scene.GetShadow(shadow);
        s.shadow = shadow.GetType();
        s.group = view->journal ? view->journal->GetGroup() : 0;
        s.canUndo = view->journal ? view->journal->CanUndo() : 0;
        s.canRedo = view->journal ? view->journal->CanRedo() : 0;
        s.modified = view->modified;
        for (int i = 0; i < scene.GetPartCount(); ++i)
            s.parts.push_back(BytesOf(*scene.GetPart(i)));
        if (const FDib* picture = scene.GetRenderedImage())
            s.picture.assign(picture->GetData(),
                             picture->GetData() +
                                 static_cast<size_t>(picture->GetStride()) * picture->GetHeight());
        return s;
    }

    CDlgCombineParts* CombineWindow() const { return view->combineDialog.get(); }

    uint64_t previousBound = GetWorkBound();
};

class CommandRows;

// A command as a person gives it, what it does to the number of parts when it is done (the
// sheet alone: every part goes), whether it changes the document, and whether it steps back
// through the journal instead of recording a group.
struct Row {
    const char* name;
    std::function<void(CommandRows&)> arrange;
    std::function<void(CommandRows&)> run;
    int added = 0;
    bool sheetAlone = false;
    bool changes = true;
    bool stepsBack = false;
};

std::ostream& operator<<(std::ostream& out, const Row& row) { return out << row.name; }

class CommandRows : public KorvelLargeSheetCommandTest, public testing::WithParamInterface<Row> {
public:
    // Done: changed and recorded as one group.
    void ExpectDone(const Row& row, const DocumentState& before)
    {
        EXPECT_EQ(view->scene->GetPartCount(),
                  row.sheetAlone ? 1 : static_cast<int>(before.parts.size()) + row.added);
        if (row.stepsBack) {
            EXPECT_TRUE(view->journal->CanRedo());
        } else if (row.changes) {
            EXPECT_NE(view->journal->GetGroup(), before.group);
        }
        if (row.changes) {
            EXPECT_EQ(view->modified, 1);
        }
    }

    CKorvelView& View() { return *view; }
    bool Give(UINT id) { return Command(id); }
    void AnswerFile(const char* name) { files.Answer(PathOf(name)); }
    std::string Path(const char* name) const { return PathOf(name); }
    ModalScript& Script()
    {
        script = std::make_unique<ModalScript>();
        return *script;
    }

    // A second part over the first, a quarter of the sheet to the right: the combine window
    // with 50 passes of smoothing, the part on top picked with a click and the one below it
    // with Ctrl.
    void AddSecondPart()
    {
        FZScene& scene = *view->scene;
        FZPart copy;
        ASSERT_EQ(copy.Copy(*scene.GetPart(1)), 0);
        copy.SetPos(scene.GetWidth() / 4, 0);
        ASSERT_EQ(scene.AppendPart(copy), 2);
        Show();
        view->RestartJournal();
    }
    void PickAndCombine()
    {
        ASSERT_TRUE(Command(ID_COMBINE_PARTS));
        ASSERT_NE(CombineWindow(), nullptr);
        ClickControl(CombineWindow(), IDC_COMBINE_SMOOTH);
        TypeInto(CombineWindow(), IDC_COMBINE_PASSES, "50");
        ClickControl(CombineWindow(), IDC_COMBINE_START);
        const int x = view->scene->GetWidth() / 2, y = view->scene->GetHeight() / 2;
        ClickSheet(x, y);
        ClickSheet(x, y, Qt::ControlModifier);
    }

protected:
    // Gives row's command; the boxes it showed.
    std::vector<std::string> Run(const Row& row)
    {
        const size_t before = BoxTexts().size();
        boxes.Answer(IDOK);
        row.run(*this);
        std::vector<std::string> texts = BoxTexts();
        texts.erase(texts.begin(), texts.begin() + static_cast<std::ptrdiff_t>(before));
        return texts;
    }

    std::unique_ptr<ModalScript> script;
};

void Nothing(CommandRows&) {}

std::function<void(CommandRows&)> Pick(UINT id)
{
    return [id](CommandRows& t) { ASSERT_TRUE(t.Give(id)); };
}

const Row kRows[] = {
    {"ﾊﾟｰﾂを貼り付け", Pick(ID_PART_COPY), Pick(ID_PART_PASTE), 1},
    {"ｾﾝﾀﾘﾝｸﾞ", [](CommandRows& t) { t.View().scene->GetPart(1)->SetPos(-60, 30); },
     Pick(ID_CENTERING)},
    {"ﾚﾝﾀﾞﾘﾝｸﾞ画像を台紙に貼る", Nothing, Pick(ID_PASTE_RENDERING), 0, true},
    {"影", Nothing, Pick(ID_SCENE_SHADOW)},
    {"ｼｰﾝの再描画", Nothing, Pick(ID_SCENE_REDRAW), 0, false, false},
    {"影を落とす", Nothing, Pick(ID_PART_CAST_SHADOW)},
    {"ﾎﾞｶｼ解除", Nothing, Pick(ID_PART_UNBLUR)},
    {"単一色", Nothing, Pick(ID_PART_SINGLE_COLOR)},
    {"削除", Nothing, Pick(ID_PART_DELETE), -1},
    // A change of the large part to take back.
    {"戻る(UNDO)", Pick(ID_PART_UNBLUR), Pick(ID_EDIT_UNDO), 0, false, true, true},
    {"台紙ｻｲｽﾞ変更", Nothing,
     [](CommandRows& t) {
         t.Script().Answer([](CDialog& d) {
             ClickControl(&d, IDC_RESIZE_FIT);
             return IDOK;
         });
         ASSERT_TRUE(t.Give(ID_RESIZE_SHEET));
     }},
    {"合成", [](CommandRows& t) { t.AddSecondPart(); }, [](CommandRows& t) { t.PickAndCombine(); },
     -1},
    {"新規作成（ﾃｷｽﾄ）", Nothing,
     [](CommandRows& t) {
         t.Script().Answer([](CDialog& d) {
             TypeInto(&d, IDC_EDIT_TEXT, "W");
             return IDOK;
         });
         ASSERT_TRUE(t.Give(ID_PART_NEW_TEXT));
     },
     1},
    {"開く",
     [](CommandRows& t) {
         ASSERT_EQ(t.View().scene->ExportPart(1, t.Path("large.kvp").c_str()), 0);
     },
     [](CommandRows& t) {
         t.AnswerFile("large.kvp");
         ASSERT_TRUE(t.Give(ID_PART_OPEN));
     },
     1},
    {"新規作成（画像ﾌｧｲﾙから抽出）",
     [](CommandRows& t) {
         FDib picture;
         const FZScene& scene = *t.View().scene;
         ASSERT_EQ(picture.Create(scene.GetWidth(), scene.GetHeight(), 3, 0), 0);
         for (int i = 0; i < picture.GetDataSize(); ++i)
             picture.GetData()[i] = static_cast<unsigned char>(i * 7);
         ASSERT_EQ(picture.SaveBmp(t.Path("large.bmp").c_str()), 0);
     },
     [](CommandRows& t) {
         t.AnswerFile("large.bmp");
         ASSERT_TRUE(t.Give(ID_PART_NEW_FROM_IMAGE));
     },
     1},
};

// The largest sheet the program makes holds 64 Mi pixels; the bound of a run on a smaller sheet
// is the program's bound shared among the pixels, so that the run meets it as the largest sheet
// meets the program's own.
constexpr uint64_t kLargestSheetPixels = uint64_t(1) << 26;
constexpr int kLargeWidth = 1024, kLargeHeight = 768;

TEST_P(CommandRows, OnALargeSheetACommandIsDoneOrRefusedAtOnceWithOneBox)
{
    const Row& row = GetParam();
    MakeSheet(kLargeWidth, kLargeHeight);
    row.arrange(*this);
    const uint64_t bound =
        kRequestWorkBound * uint64_t(kLargeWidth) * kLargeHeight / kLargestSheetPixels;
    SetWorkBoundForTests(bound);
    const DocumentState before = State();
    const std::vector<std::string> texts = Run(row);
    ASSERT_LE(texts.size(), 1u);
    if (texts.empty()) {
        ExpectDone(row, before);
        return;
    }
    EXPECT_EQ(texts.front().rfind(kTooMuchWork, 0), 0u) << texts.front();
    EXPECT_LT(GetWorkCount(), kRefusalWindow);
    EXPECT_TRUE(State() == before) << "the document or the picture changed";
}

// Held to a bound that any whole passes, a command whose whole is known before it starts is
// refused at once with the advice, the document and the picture as they were; any other runs to
// its end, never refused after it has run.
TEST_P(CommandRows, PastTheBoundACommandIsRefusedAtOnceWhereItsWholeIsKnownElseDone)
{
    const Row& row = GetParam();
    MakeSheet(400, 300);
    row.arrange(*this);
    SetWorkBoundForTests(1);
    const DocumentState before = State();
    const std::vector<std::string> texts = Run(row);
    ASSERT_LE(texts.size(), 1u);
    // A text's whole grows with its letters' size, which its box names. A combine weighs only
    // the copy of the first part before it starts (the smoothing's passes count as they go): its
    // box names that part's size, not the passes (the two parts are of one size).
    const std::string name = row.name;
    if (name == "合成") {
        const FZPart& first = *view->scene->GetPart(1);
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts.front(), std::string(kTooMuchWork) + "ﾊﾟｰﾂ（" +
                                     std::to_string(first.GetWidth()) + " x " +
                                     std::to_string(first.GetHeight()) +
                                     " ﾋﾟｸｾﾙ）を小さくしてください。");
    }
    if (name == "新規作成（ﾃｷｽﾄ）") {
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts.front(), std::string(kTooMuchWork) + "「ｻｲｽﾞ」を小さくしてください。");
    }
    if (texts.empty()) {
        ExpectDone(row, before);
    } else {
        EXPECT_EQ(texts.front().rfind(kTooMuchWork, 0), 0u) << texts.front();
        EXPECT_LT(GetWorkCount(), kRefusalWindow);
        EXPECT_TRUE(State() == before) << "the document or the picture changed";
    }
    // The next command runs.
    SetWorkBoundForTests(0);
    const size_t shown = BoxTexts().size();
    ASSERT_TRUE(Command(ID_SCENE_REDRAW));
    EXPECT_EQ(BoxTexts().size(), shown);
    EXPECT_EQ(statuses.back().rfind("処理終了。", 0), 0u) << statuses.back();
}

// Stopped at once, as the user stops it, every command puts back whatever it had changed on the
// way, without a box: the parts, the sheet, the journal, the modified flag and the picture shown.
TEST_P(CommandRows, StoppedEveryCommandPutsTheDocumentBackWithoutABox)
{
    const Row& row = GetParam();
    MakeSheet(400, 300);
    row.arrange(*this);
    SetWorkStopForTests(1);
    const DocumentState before = State();
    const std::vector<std::string> texts = Run(row);
    SetWorkStopForTests(0);
    EXPECT_TRUE(texts.empty()) << texts.front();
    EXPECT_TRUE(State() == before) << "the document or the picture changed";
    ASSERT_FALSE(statuses.empty());
    EXPECT_EQ(statuses.back().rfind("中止しました。", 0), 0u) << statuses.back();
}

INSTANTIATE_TEST_SUITE_P(Commands, CommandRows, testing::ValuesIn(kRows),
                         [](const testing::TestParamInfo<Row>& info) {
                             return "Row" + std::to_string(info.index);
                         });

// The user's stop: the hook answers false once the work has gone on a while.
int g_hookCalls = 0;
bool StopAfterTwoCalls(void*) { return ++g_hookCalls < 3; }
bool StopAtTheFirstCall(void*)
{
    ++g_hookCalls;
    return false;
}

class UserStop : public CommandRows {};

TEST_F(UserStop, ACombineStoppedByTheUserIsPutBackWithoutABox)
{
    MakeSheet(600, 400);
    AddSecondPart();
    const DocumentState before = State();
    const size_t boxesBefore = BoxTexts().size();
    g_hookCalls = 0;
    SetWorkHook(&StopAfterTwoCalls, nullptr);
    // Fifty passes of smoothing over the seam take far longer than the hook's period.
    PickAndCombine();
    SetWorkHook(nullptr, nullptr);
    EXPECT_GE(g_hookCalls, 3);
    EXPECT_EQ(BoxTexts().size(), boxesBefore);
    EXPECT_TRUE(State() == before) << "the document or the picture changed";
    EXPECT_EQ(view->mouseMode, 0);
    // Without the stop the same combine is done.
    PickAndCombine();
    EXPECT_EQ(view->scene->GetPartCount(), 2);
    EXPECT_EQ(BoxTexts().size(), boxesBefore);
}

// The user's stop at the hook's first call (some 30 ms into the work), noting how much had been
// counted when it came.
uint64_t g_countAtStop = 0;
bool StopAtTheFirstCallNotingTheCount(void*)
{
    if (++g_hookCalls == 1) g_countAtStop = GetWorkCount();
    return false;
}

// The shaded pictures of every part, as the picture is composited from them.
std::vector<std::vector<uchar>> ShadedPictures(const FZScene& scene)
{
    std::vector<std::vector<uchar>> pictures;
    for (int i = 0; i < scene.GetPartCount(); ++i) {
        const FDib* shaded = scene.GetPart(i)->GetShadedImage();
        pictures.emplace_back();
        if (shaded && shaded->GetData())
            pictures.back().assign(shaded->GetData(),
                                   shaded->GetData() + static_cast<size_t>(shaded->GetStride()) *
                                                           shaded->GetHeight());
    }
    return pictures;
}

// A change of the scene's light stopped while the parts are shaded anew gives them the shading
// they had back: every part's shaded picture byte for byte as before, and no shading of the parts
// after the stop (the work counted afterwards stays below what shading one part counts), which
// would hold the window as long again with no box and no stop.
TEST_F(UserStop, AStoppedLightChangeGivesThePartsTheirShadingBackWithoutShadingAgain)
{
    // Shading the sheet and two parts of 2000 x 1500 takes many times the hook's period.
    MakeSheet(2000, 1500);
    AddSecondPart();
    FZScene& scene = *view->scene;
    uint64_t onePart = 0;
    {
        FBoundedWork bounded(kNoWorkBound);
        ASSERT_EQ(scene.ShadePart(1), 0);
        onePart = GetWorkCount();
    }
    ASSERT_GT(onePart, 0u);
    const DocumentState before = State();
    const auto shadedBefore = ShadedPictures(scene);
    const size_t boxes = BoxTexts().size();
    g_hookCalls = 0;
    g_countAtStop = 0;
    SetWorkHook(&StopAtTheFirstCallNotingTheCount, nullptr);
    // The remote's light, turned: every part is shaded anew.
    FZLight light = *scene.GetLightList()->GetAt(0);
    float position[3];
    light.GetPosition(position);
    position[0] = -position[0] + 100.0f;
    light.SetPosition(position);
    auto* setLight = Bound<void(int, FZLight&)>("libStageDeck.so", "DDScene_SetLight");
    ASSERT_NE(setLight, nullptr);
    setLight(0, light);
    EXPECT_EQ(view->SendMessage(WM_REMOTE_SCENE, 6, reinterpret_cast<LPARAM>("light")), 1);
    SetWorkHook(nullptr, nullptr);
    ASSERT_GE(g_hookCalls, 1) << "the work ended before it was stopped";
    EXPECT_LT(GetWorkCount() - g_countAtStop, onePart / 2)
        << "the parts were shaded again after the stop";
    EXPECT_TRUE(ShadedPictures(scene) == shadedBefore) << "a part's shading changed";
    EXPECT_TRUE(State() == before) << "the document or the picture changed";
    EXPECT_EQ(BoxTexts().size(), boxes);
}

// A document is never refused for its size: held to a bound that any work passes, a new sheet is
// made and a saved document opens, without a box. Stopped by the user, the document that was
// open stays as it was.
TEST_F(UserStop, ADocumentIsMadeOrOpenedWhateverItsSizeAndAStopKeepsTheOneOpen)
{
    MakeSheet(400, 300);
    const std::string file = Path("sheet.kv");
    ASSERT_EQ(View().SaveDocument(file.c_str()), 0);
    const size_t boxes = BoxTexts().size();
    SetWorkBoundForTests(1);
    sheetRuns.push_back({IDOK, 640, 480});
    ASSERT_TRUE(Give(ID_FILE_NEW));
    EXPECT_EQ(view->scene->GetWidth(), 640);
    EXPECT_EQ(view->scene->GetHeight(), 480);
    EXPECT_EQ(view->OpenDocument(file.c_str()), 0);
    EXPECT_EQ(view->scene->GetWidth(), 400);
    EXPECT_EQ(view->scene->GetPartCount(), 2);
    EXPECT_EQ(BoxTexts().size(), boxes);

    SetWorkBoundForTests(0);
    const DocumentState before = State();
    g_hookCalls = 0;
    SetWorkHook(&StopAfterTwoCalls, nullptr);
    // A sheet of 2000 x 1500 takes longer to show than the hook's period, three times over.
    sheetRuns.push_back({IDOK, 2000, 1500});
    ASSERT_TRUE(Give(ID_FILE_NEW));
    SetWorkHook(nullptr, nullptr);
    EXPECT_GE(g_hookCalls, 3);
    EXPECT_TRUE(State() == before) << "the open document changed";
    EXPECT_EQ(BoxTexts().size(), boxes);
}

// The picture of an export is made in the frame of long work: stopped by the user, nothing is
// written and no box shows; it is never refused for the sheet's size. (The export with a
// transparent sheet composites the whole sheet anew every time.)
TEST_F(UserStop, AnExportStoppedByTheUserWritesNothing)
{
    MakeSheet(2000, 1500);
    const size_t boxes = BoxTexts().size();
    g_hookCalls = 0;
    SetWorkHook(&StopAtTheFirstCall, nullptr);
    AnswerFile("stopped.png");
    ASSERT_TRUE(Give(ID_FILE_SAVE_IMAGE_ALPHA));
    SetWorkHook(nullptr, nullptr);
    EXPECT_GE(g_hookCalls, 1);
    EXPECT_FALSE(std::filesystem::exists(Path("stopped.png")));
    EXPECT_EQ(BoxTexts().size(), boxes);
    // Held to a bound that any work passes, the picture is written all the same.
    SetWorkBoundForTests(1);
    AnswerFile("written.png");
    ASSERT_TRUE(Give(ID_FILE_SAVE_IMAGE_ALPHA));
    EXPECT_TRUE(std::filesystem::exists(Path("written.png")));
    EXPECT_EQ(BoxTexts().size(), boxes);
}

// The user's stop once more than a given count has been counted: past the picture's making, so
// that it comes while the picture is turned into the file's rows or encoded.
uint64_t g_stopPast = 0;
bool g_stoppedPast = false;
bool StopPastTheCount(void*)
{
    if (GetWorkCount() <= g_stopPast) return true;
    g_stoppedPast = true;
    return false;
}

struct ExportRow {
    const char* name;
    UINT command;
    const char* file;
    bool alpha;
};

std::ostream& operator<<(std::ostream& out, const ExportRow& row) { return out << row.name; }

class ExportStop : public KorvelLargeSheetCommandTest,
                   public testing::WithParamInterface<ExportRow> {};

// Stopped while its picture is turned into rows and encoded, an export writes nothing: a file of
// the same name keeps every byte it had, and no box shows; the status line says it was stopped.
// Without the stop, the same export replaces the file.
TEST_P(ExportStop, AnExportStoppedWhileItEncodesLeavesTheFileThatWasThere)
{
    const ExportRow& row = GetParam();
    MakeSheet(2000, 1500);
    FZScene& scene = *view->scene;
    // What making the picture counts, alone.
    {
        FBoundedWork bounded(kNoWorkBound);
        FDib picture;
        std::vector<float> coverage(size_t(2000) * 1500);
        std::vector<float*> rows(1500);
        for (int y = 0; y < 1500; ++y) rows[size_t(y)] = coverage.data() + size_t(y) * 2000;
        ASSERT_EQ(row.alpha ? scene.RenderWithAlpha(picture, rows.data()) : scene.Render(), 0);
        g_stopPast = GetWorkCount();
    }
    const std::string old = "a file that was there before";
    WriteFile(row.file, old);
    const size_t shown = BoxTexts().size();
    g_stoppedPast = false;
    SetWorkHook(&StopPastTheCount, nullptr);
    files.Answer(PathOf(row.file));
    // The file dialog asks before it names a file that is there: はい.
    boxes.Answer(IDYES);
    statuses.clear();
    ASSERT_TRUE(Command(row.command));
    SetWorkHook(nullptr, nullptr);
    ASSERT_TRUE(g_stoppedPast) << "the export ended before it was stopped: " << GetWorkCount()
                               << " counted, the picture " << g_stopPast;
    EXPECT_EQ(ReadFile(row.file), old) << "a stopped export touched the file";
    // The file dialog's question alone.
    EXPECT_EQ(BoxTexts().size(), shown + 1);
    ASSERT_FALSE(statuses.empty());
    EXPECT_EQ(statuses.back(), CKorvelView::kStoppedStatus);
    // Not stopped, it is written.
    FBusyWork::InstallHook();
    files.Answer(PathOf(row.file));
    boxes.Answer(IDYES);
    ASSERT_TRUE(Command(row.command));
    EXPECT_NE(ReadFile(row.file), old);
    EXPECT_EQ(ReadFile(row.file).rfind("\x89PNG", 0), 0u);
    EXPECT_EQ(BoxTexts().size(), shown + 2);
}

const ExportRow kExportRows[] = {
    {"画像を保存", ID_FILE_SAVE_IMAGE, "export.png", false},
    {"画像を保存(台紙を透過)", ID_FILE_SAVE_IMAGE_ALPHA, "export-alpha.png", true},
};

INSTANTIATE_TEST_SUITE_P(Exports, ExportStop, testing::ValuesIn(kExportRows),
                         [](const testing::TestParamInfo<ExportRow>& info) {
                             return "Row" + std::to_string(info.index);
                         });

// The export with a transparent sheet counts each stretch of its work once, so that its box's
// progress follows the work done: beyond what the rendering with coverage counts alone (the
// coverage's first touch included) and what encoding its rows counts alone, only the turning of
// the rendering into the file's rows is counted: one pass over their bytes, a nanosecond a byte,
// with an eighth to spare. Counted twice, the coverage's first touch (as many bytes as the rows,
// fresh memory) would add at least three tenths more.
class ExportCount : public CommandRows {};

TEST_F(ExportCount, TheExportWithATransparentSheetCountsItsWorkOnce)
{
    constexpr int kW = 2000, kH = 1500;
    MakeSheet(kW, kH);
    FZScene& scene = *view->scene;
    std::vector<float> coverage(size_t(kW) * kH);
    std::vector<float*> coverageRows(kH);
    for (int y = 0; y < kH; ++y) coverageRows[size_t(y)] = coverage.data() + size_t(y) * kW;
    uint64_t rendering = 0, encoding = 0;
    {
        FBoundedWork bounded(kNoWorkBound);
        FDib picture;
        ASSERT_EQ(scene.RenderWithAlpha(picture, coverageRows.data()), 0);
        rendering = GetWorkCount();
    }
    const uint64_t rowBytes = uint64_t(4) * kW * kH;
    {
        std::vector<uchar> bytes(rowBytes, 128);
        std::vector<uchar*> rows(kH);
        for (int y = 0; y < kH; ++y) rows[size_t(y)] = bytes.data() + size_t(y) * 4 * kW;
        FBoundedWork bounded(kNoWorkBound);
        ASSERT_EQ(WritePngFile(Path("alone.png").c_str(), 6, rows.data(), kW, kH), 0);
        encoding = GetWorkCount();
    }
    ASSERT_GT(rendering, rowBytes);
    ASSERT_GT(encoding, rowBytes);
    AnswerFile("counted.png");
    ASSERT_TRUE(Give(ID_FILE_SAVE_IMAGE_ALPHA));
    ASSERT_TRUE(std::filesystem::exists(Path("counted.png")));
    const uint64_t whole = GetWorkCount();
    ASSERT_GE(whole, rendering + encoding);
    EXPECT_LT(whole - rendering - encoding, rowBytes + rowBytes / 8)
        << "the export counted " << whole << ", the rendering " << rendering << ", the encoding "
        << encoding;
}

}  // namespace
