#include "LoopGapDriver.h"

#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <string>

#include "../../Dll/GlyphDeck/GlyphDeckIds.h"
#include "CButton.h"
#include "CDlgCombineParts.h"
#include "CDlgResize.h"
#include "DlgPartSaveImage2.h"
#include "LoopGaps.h"
#include "PictureLimits.h"
#include "SystemPrograms.h"

using namespace request_runner;

int LoopGapDriver::sheetWidth = 1024;
int LoopGapDriver::sheetHeight = 768;

namespace {

using Clock = std::chrono::steady_clock;

// The turns of the loop that run what a command left behind before the next command comes.
constexpr int kSettlingTurns = 3;

// The ids of the texture and scene remotes and of the frame dialog (their headers share names
// with the modeling and colouring remotes').
constexpr int kTextureUpdate = 1017, kTextureAnisotropic = 4016, kTextureRainbow = 4022;
constexpr int kSceneLight = 6000, kSceneShadow = 6001, kSceneBackground = 6002, kSceneGlare = 6004,
              kSceneUpdate = 6003;
constexpr int kColourUpdate = 1000, kColourUniform = 1001, kColourBlur = 1004,
              kColourReverse = 1005;
constexpr int kFrameTypeTube = 3003, kFrameTypeTwist = 3004, kFrameTypeBars = 3005;

// Types text into field id of dialog as a person types it: the field's text selected, then a key
// at a time, the loop turning between the keys (each key draws the dialog's preview again).
void TypeByKeys(CDialog& dialog, int id, const std::string& text)
{
    TypeInto(&dialog, id, "");
    ProcessEvents();
    for (const char c : text) {
        PressKey(&dialog, static_cast<UINT>(c));
        ProcessEvents();
    }
}

// The caption of control id of window.
std::string TextOf(CWnd* window, int id)
{
    CString text;
    window->GetDlgItemText(id, text);
    return text.GetString();
}

}  // namespace

void LoopGapDriver::SetUp()
{
    RequestRunner::SetUp();
    if (HasFatalFailure()) return;
    // The document: bold letters filling the sheet, and two slabs of a quarter of the sheet each
    // over them, overlapping in the middle.
    const int w = sheetWidth, h = sheetHeight;
    text = AddText(true);
    lower = AddBlock(w / 8, h * 3 / 4, w / 2, h / 2, 6.0f);
    upper = AddBlock(w * 3 / 8, h * 3 / 4 + h / 16, w / 2, h / 2, 9.0f);
    // A point well inside what both slabs cover, for the combine's clicks: the middle of the
    // points of a grid over the sheet that lie on both.
    int hits[4] = {};
    int found = 0;
    for (int i = 1; i < 16; ++i)
        for (int j = 1; j < 16; ++j) {
            const int x = w * i / 16, y = h * j / 16;
            const int n = view->scene->HitTest(x, y, 4, hits);
            if (n < 2 || hits[0] != upper || hits[1] != lower) continue;
            combineX += x;
            combineY += y;
            ++found;
        }
    ASSERT_GT(found, 0) << "the slabs do not overlap";
    combineX /= found;
    combineY /= found;
    Select(text);
    view->modified = 0;
    // No desktop opener: the manual's command says where the manual is.
    std::filesystem::create_directories(PathOf("no-programs"));
    programFolders = systemProgramFolders;
    foldersKept = true;
    systemProgramFolders = {PathOf("no-programs")};
}

void LoopGapDriver::TearDown()
{
    if (foldersKept) systemProgramFolders = programFolders;
    RequestRunner::TearDown();
}

void LoopGapDriver::Measure(const std::string& name, const std::function<void()>& run)
{
    const size_t boxesBefore = boxes.Shown().size();
    NameLoopWork(name.c_str());
    const Clock::time_point start = Clock::now();
    const double started =
        std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    ArmLoopGaps();
    run();
    for (int i = 0; i < kSettlingTurns; ++i) QCoreApplication::processEvents();
    DisarmLoopGaps();
    LoopGapRecord record;
    record.name = name;
    record.gap = LongestLoopGap();
    record.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    record.started = started;
    for (size_t i = boxesBefore; i < boxes.Shown().size(); ++i)
        record.boxes.push_back(boxes.Shown()[i].text);
    records.push_back(std::move(record));
}

void LoopGapDriver::MeasureAndUndo(const std::string& name, const std::function<void()>& run)
{
    const int group = view->journal ? view->journal->GetGroup() : 0;
    Measure(name, run);
    if (view->journal && view->journal->GetGroup() != group && view->journal->CanUndo())
        Measure("戻る(UNDO) " + name, ID_EDIT_UNDO);
}

void LoopGapDriver::Measure(const std::string& name, UINT id)
{
    Measure(name, [this, id] { Give(id); });
}

void LoopGapDriver::MeasureAndUndo(const std::string& name, UINT id)
{
    MeasureAndUndo(name, [this, id] { Give(id); });
}

void LoopGapDriver::Give(UINT id) { EXPECT_TRUE(Command(id)) << "command " << id << " is greyed"; }

void LoopGapDriver::NotSaving()
{
    if (view->modified) boxes.Answer(IDNO);
}

void LoopGapDriver::GiveNaming(UINT id, const char* file)
{
    files.Answer(PathOf(file));
    Give(id);
}

void LoopGapDriver::GiveAnswering(UINT id, int button)
{
    ModalScript script;
    script.Answer([button](CDialog& dialog) {
        Press(&dialog, button);
        ProcessEvents();
        return IDOK;
    });
    Give(id);
}

void LoopGapDriver::Select(int index) { view->selection->SelectPart(index); }

void LoopGapDriver::Press(CWnd* window, int id)
{
    CWnd* control = FindControl(window, id);
    ASSERT_NE(control, nullptr) << id;
    ASSERT_TRUE(control->IsWindowVisible()) << id << " is not there to be clicked";
    ClickAtCentre(control);
}

void LoopGapDriver::RunEveryCommand()
{
    FileCommands();
    PartCommands();
    ViewCommands();
    ModelingRequests();
    ColouringRequests();
    TextureRequests();
    NewParts();
    SheetCommands();
    SceneRequests();
    Documents();
    HelpAndExit();
}

void LoopGapDriver::FileCommands()
{
    Measure("名前を付けて保存", [this] { GiveNaming(ID_FILE_SAVE_AS, "driver.kv"); });
    // Over the file just written.
    Measure("上書き保存", ID_FILE_SAVE);
    Measure("画像を保存 (BMP)", [this] { GiveNaming(ID_FILE_SAVE_IMAGE, "driver.bmp"); });
    Measure("画像を保存 (PNG)", [this] { GiveNaming(ID_FILE_SAVE_IMAGE, "driver.png"); });
    Measure("画像を保存(台紙を透過)",
            [this] { GiveNaming(ID_FILE_SAVE_IMAGE_ALPHA, "driver-alpha.png"); });
    Measure("画像をｸﾘｯﾌﾟﾎﾞｰﾄﾞにｺﾋﾟｰ", ID_FILE_COPY_IMAGE);
}

void LoopGapDriver::PartCommands()
{
    Select(text);
    Measure("ﾊﾟｰﾂ 名前を付けて保存", [this] { GiveNaming(ID_PART_SAVE_AS, "driver.kvp"); });
    Measure("ﾊﾟｰﾂ 画像を保存 (画像ﾌｧｲﾙに保存)", [this] {
        files.Answer(PathOf("part.bmp"));
        GiveAnswering(ID_PART_SAVE_IMAGE, IDC_PART_IMAGE_FILE);
    });
    Measure("ﾊﾟｰﾂ 画像を保存 (ｸﾘｯﾌﾟﾎﾞｰﾄﾞにｺﾋﾟｰ)",
            [this] { GiveAnswering(ID_PART_SAVE_IMAGE, IDC_PART_IMAGE_CLIPBOARD); });
    Measure("ﾊﾟｰﾂをｺﾋﾟｰ", ID_PART_COPY);
    Measure("ﾊﾟｰﾂを貼り付け", ID_PART_PASTE);
    // The pasted part, the topmost.
    Select(view->scene->GetPartCount() - 1);
    Measure("削除", ID_PART_DELETE);
    Measure("戻る(UNDO)", ID_EDIT_UNDO);
    Measure("進む(REDO)", ID_EDIT_REDO);

    Select(text);
    Measure("質感をｺﾋﾟｰ", ID_ATTRIBUTE_COPY);
    Select(lower);
    MeasureAndUndo("質感を貼り付け", ID_ATTRIBUTE_PASTE);
    MeasureAndUndo("質感を貼り付け(色以外)", ID_ATTRIBUTE_PASTE_NO_COLOR);
    MeasureAndUndo("色のみ貼り付け", ID_COLOR_PASTE);
    Measure("手前のﾊﾟｰﾂを選択", ID_SELECT_UPPER);
    Measure("奥のﾊﾟｰﾂを選択", ID_SELECT_LOWER);
    // The lower slab up a step and back, to the top and to the bottom; the text then goes back
    // to the bottom, and the order is as it was.
    Select(lower);
    Measure("手前へ移動", ID_PART_UP);
    Measure("奥へ移動", ID_PART_DOWN);
    Measure("最も手前へ移動", ID_PART_TOP);
    Measure("最も奥へ移動", ID_PART_BOTTOM);
    // The text, second now, back to the bottom.
    Select(text + 1);
    Give(ID_PART_BOTTOM);

    Select(text);
    MeasureAndUndo("ﾎﾞｶｼ解除", ID_PART_UNBLUR);
    MeasureAndUndo("単一色", ID_PART_SINGLE_COLOR);
    MeasureAndUndo("影を落とす", ID_PART_CAST_SHADOW);
    Measure("影", ID_SCENE_SHADOW);
    Measure("ｼｰﾝの再描画", ID_SCENE_REDRAW);
    Measure("影 (切る)", ID_SCENE_SHADOW);
}

void LoopGapDriver::ViewCommands()
{
    const struct {
        const char* name;
        UINT id;
        int times;
    } commands[] = {
        {"原寸表示", ID_VIEW_ACTUAL, 1},
        {"拡大表示", ID_VIEW_ZOOM_IN, 1},
        {"縮小表示", ID_VIEW_ZOOM_OUT, 2},
        {"ｳｲﾝﾄﾞｳにﾌｨｯﾄ", ID_VIEW_FIT, 1},
        {"選択ﾊﾟｰﾂの枠", ID_VIEW_PART_FRAME, 2},
        {"ｼｰﾝ ﾘﾓｺﾝ", ID_VIEW_SCENE_REMOTE, 2},
        {"質感 ﾘﾓｺﾝ", ID_VIEW_ATTRIBUTE_REMOTE, 2},
        {"ﾓﾃﾞﾘﾝｸﾞ ﾘﾓｺﾝ", ID_VIEW_EFFECT_REMOTE, 2},
        {"ｶﾗｰﾘﾝｸﾞ ﾘﾓｺﾝ", ID_VIEW_COLOR_REMOTE, 2},
        {"ﾂｰﾙ ﾊﾞｰ", ID_VIEW_TOOLBAR, 2},
        {"ｽﾃｰﾀｽ ﾊﾞｰ", ID_VIEW_STATUS_BAR, 2},
    };
    for (const auto& c : commands)
        for (int i = 0; i < c.times; ++i) Measure(c.name, c.id);
}

CWnd* LoopGapDriver::Remote(const char* caption, UINT show)
{
    Select(text);
    CWnd* remote = Window(caption, show);
    ProcessEvents();
    return remote;
}

void LoopGapDriver::RequestAfter(CWnd* remote, const std::string& prefix, int control, int update,
                                 bool clickAgain)
{
    Press(remote, control);
    ProcessEvents();
    MeasureAndUndo(prefix + TextOf(remote, control), [remote, update] { Press(remote, update); });
    if (!clickAgain) return;
    Press(remote, control);
    ProcessEvents();
}

void LoopGapDriver::RequestBy(CWnd* remote, const std::string& prefix, int button)
{
    MeasureAndUndo(prefix + TextOf(remote, button), [remote, button] { Press(remote, button); });
}

void LoopGapDriver::ModelingRequests()
{
    CWnd* remote = Remote("ﾓﾃﾞﾘﾝｸﾞ ﾘﾓｺﾝ", ID_VIEW_EFFECT_REMOTE);
    ASSERT_NE(remote, nullptr);
    const struct {
        int radio;
        UINT menu;
    } groups[] = {{IDC_EFFECT_RADIO_3D, IDD_MENU_3D},
                  {IDC_EFFECT_RADIO_2D, IDD_MENU_2D},
                  {IDC_EFFECT_RADIO_SURFACE, IDD_MENU_SURFACE},
                  {IDC_EFFECT_RADIO_SPECIAL, IDD_MENU_SPECIAL}};
    for (const auto& group : groups) {
        Press(remote, group.radio);
        ProcessEvents();
        CDialog* menu = HostedPage(remote, IDC_EFFECT_MENU_FRAME, group.menu);
        ASSERT_NE(menu, nullptr);
        // Each function a person can pick on the menu page, at its page's defaults.
        for (CWnd* control : ShownControls(menu, false)) {
            if (!dynamic_cast<CButton*>(control) || !control->IsWindowVisible()) continue;
            ClickAtCentre(control);
            ProcessEvents();
            const std::string name = TextOf(remote, IDC_EFFECT_FUNCTION_BOX);
            MeasureAndUndo("ﾓﾃﾞﾘﾝｸﾞ " + name, [remote] { Press(remote, IDC_EFFECT_UPDATE); });
        }
    }
    for (int button : {IDC_EFFECT_FLAT, IDC_EFFECT_REVERSE_X, IDC_EFFECT_REVERSE_Y,
                       IDC_EFFECT_REVERSE_Z, IDC_EFFECT_SMOOTH})
        RequestBy(remote, "ﾓﾃﾞﾘﾝｸﾞ ", button);
}

void LoopGapDriver::ColouringRequests()
{
    CWnd* remote = Remote("ｶﾗｰﾘﾝｸﾞ ﾘﾓｺﾝ", ID_VIEW_COLOR_REMOTE);
    ASSERT_NE(remote, nullptr);
    // The mapping takes a picture first, as a person picks one.
    PickPicture(remote);
    for (int page : {IDC_RADIO_GRADATION, IDC_RADIO_CHECK, IDC_RADIO_STRIPE,
                     IDC_RADIO_METACIRCLE_PATTERN, IDC_RADIO_IMAGE_MAPPING})
        RequestAfter(remote, "ｶﾗｰﾘﾝｸﾞ ", page, kColourUpdate);
    for (int button : {kColourUniform, kColourBlur, kColourReverse})
        RequestBy(remote, "ｶﾗｰﾘﾝｸﾞ ", button);
}

void LoopGapDriver::TextureRequests()
{
    CWnd* remote = Remote("質感 ﾘﾓｺﾝ", ID_VIEW_ATTRIBUTE_REMOTE);
    ASSERT_NE(remote, nullptr);
    MeasureAndUndo("質感 更新", [remote] { Press(remote, kTextureUpdate); });
    // The highlights the remote switches on with a check of their own, one at a time (the smooth
    // highlight's check stays hidden).
    for (int check : {kTextureAnisotropic, kTextureRainbow})
        RequestAfter(remote, "質感 ", check, kTextureUpdate, true);
}

void LoopGapDriver::SceneRequests()
{
    CWnd* remote = Remote("ｼｰﾝ ﾘﾓｺﾝ", ID_VIEW_SCENE_REMOTE);
    ASSERT_NE(remote, nullptr);
    for (int page : {kSceneLight, kSceneShadow, kSceneBackground, kSceneGlare})
        RequestAfter(remote, "ｼｰﾝ ", page, kSceneUpdate);
}

void LoopGapDriver::NewParts()
{
    Select(text);
    // The frame types a person can pick: the picture frame's and the test's buttons stay hidden.
    const struct {
        int radio;
        const char* name;
    } frames[] = {{kFrameTypeTube, "ﾁｭｰﾌﾞ"}, {kFrameTypeTwist, "ﾈｼﾞﾚ"}, {kFrameTypeBars, "棒"}};
    for (const auto& frame : frames)
        MeasureAndUndo(std::string("新規作成（枠） ") + frame.name,
                       [this, &frame] { GiveAnswering(ID_PART_NEW_FRAME, frame.radio); });
    MeasureAndUndo("新規作成（ﾃｷｽﾄ）", [this] {
        ModalScript script;
        script.Answer([](CDialog& dialog) {
            TypeInto(&dialog, IDC_EDIT_TEXT, "W");
            return IDOK;
        });
        Give(ID_PART_NEW_TEXT);
    });
    // The picture of the sheet the export wrote, and the one on the clipboard.
    MeasureAndUndo("新規作成（画像ﾌｧｲﾙから抽出）",
                   [this] { GiveNaming(ID_PART_NEW_FROM_IMAGE, "driver.bmp"); });
    MeasureAndUndo("新規作成（ｸﾘｯﾌﾟﾎﾞｰﾄﾞ画像から抽出）", ID_PART_NEW_FROM_CLIPBOARD);
    MeasureAndUndo("ﾊﾟｰﾂ 開く", [this] { GiveNaming(ID_PART_OPEN, "driver.kvp"); });
}

void LoopGapDriver::SheetCommands()
{
    MeasureAndUndo("合成", [this] {
        Give(ID_COMBINE_PARTS);
        CDlgCombineParts* combine = view->combineDialog.get();
        ASSERT_NE(combine, nullptr);
        ProcessEvents();
        Press(combine, IDC_COMBINE_START);
        ClickSheet(combineX, combineY);
        ClickSheet(combineX, combineY, Qt::ControlModifier);
    });
    if (CDlgCombineParts* combine = view->combineDialog.get())
        if (combine->IsWindowVisible()) Press(combine, IDC_COMBINE_CLOSE);
    Select(text);
    MeasureAndUndo("ｾﾝﾀﾘﾝｸﾞ", ID_CENTERING);
    // A quarter wider and a quarter lower: 15/16 of the pixels, a size any sheet within the
    // limits takes (ﾊﾟｰﾂを全て含む would ask for more than the largest sheet holds there, its
    // text reaching the edges).
    const int width = std::min(sheetWidth + sheetWidth / 4, MaxPictureSide());
    const int height = sheetHeight - sheetHeight / 4;
    MeasureAndUndo("台紙ｻｲｽﾞ変更", [this, width, height] {
        ModalScript script;
        script.Answer([width, height](CDialog& dialog) {
            TypeByKeys(dialog, IDC_RESIZE_WIDTH, std::to_string(width));
            TypeByKeys(dialog, IDC_RESIZE_HEIGHT, std::to_string(height));
            return IDOK;
        });
        Give(ID_RESIZE_SHEET);
        EXPECT_EQ(view->scene->GetWidth(), width) << "the sheet was not resized";
        EXPECT_EQ(view->scene->GetHeight(), height) << "the sheet was not resized";
    });
    MeasureAndUndo("ﾚﾝﾀﾞﾘﾝｸﾞ画像を台紙に貼る", ID_PASTE_RENDERING);
}

void LoopGapDriver::Documents()
{
    Measure("開く", [this] {
        NotSaving();
        GiveNaming(ID_FILE_OPEN, "driver.kv");
    });
    Measure("新規作成", [this] {
        NotSaving();
        sheetRuns.push_back({IDOK, sheetWidth, sheetHeight});
        Give(ID_FILE_NEW);
    });
    Measure("画像から新規作成", [this] {
        NotSaving();
        GiveNaming(ID_FILE_NEW_FROM_IMAGE, "driver.bmp");
    });
    Measure("ｸﾘｯﾌﾟﾎﾞｰﾄﾞ画像から新規作成", [this] {
        NotSaving();
        Give(ID_FILE_NEW_FROM_CLIPBOARD);
    });
}

void LoopGapDriver::HelpAndExit()
{
    Measure("Korvelaine について", [this] {
        ModalScript script;
        script.Answer(IDOK);
        Give(ID_APP_ABOUT);
    });
    Measure("説明書を開く", ID_HELP_MANUAL);
    Measure("ｱﾌﾟﾘｹｰｼｮﾝの終了", [this] {
        NotSaving();
        Give(ID_APP_EXIT);
        EXPECT_FALSE(FrameAlive()) << "the program did not end";
    });
}

void LoopGapDriver::Print(std::FILE* out, size_t most) const
{
    std::vector<const LoopGapRecord*> sorted;
    for (const LoopGapRecord& r : records) sorted.push_back(&r);
    std::stable_sort(
        sorted.begin(), sorted.end(),
        [](const LoopGapRecord* a, const LoopGapRecord* b) { return a->gap > b->gap; });
    if (most == 0 || most > sorted.size()) most = sorted.size();
    std::fprintf(out,
                 "\nlongest stretch without a turn of the event loop on %d x %d, %zu commands:\n",
                 sheetWidth, sheetHeight, records.size());
    std::fprintf(out, "  %8s %8s %17s  %s\n", "gap s", "whole s", "started", "command");
    for (size_t i = 0; i < most; ++i) {
        const LoopGapRecord& r = *sorted[i];
        std::fprintf(out, "  %8.3f %8.3f %17.6f  %s", r.gap, r.seconds, r.started, r.name.c_str());
        for (const std::string& box : r.boxes) std::fprintf(out, "  [%s]", box.c_str());
        std::fprintf(out, "\n");
    }
    std::fflush(out);
}
