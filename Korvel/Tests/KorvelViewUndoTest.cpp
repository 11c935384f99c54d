// The edit menu's undo and redo on the program's view, with its real journal in the program's
// temporary folder and the real texture and scene remotes beside it: mixed sequences of edits and
// remote requests walked back to the start and forward again byte for byte, menu states, the
// selection restore and the hand-over to the texture remote, and damaged journals.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "ProgramFiles.h"
#include "../Core/Tests/UndoSteps.h"
#include "CDlgCombineParts.h"
#include "CDlgResize.h"
#include "DeckLibraries.h"
#include "DialogDriver.h"
#include "FUndoList.h"
#include "FZAttributeEx.h"
#include "FZBackgroundEx.h"
#include "FZGlare.h"
#include "FZLight.h"
#include "FZLightList.h"
#include "FZScene.h"
#include "FZShadow.h"
#include "KorvelIds.h"
#include "RealDecksHarness.h"
#include "WorkCount.h"
#include "BuildPaths.h"

namespace {

class KorvelViewUndoTest : public RealDecksHarness {
protected:
    void SetUp() override
    {
        // The modeling and colouring remotes join the texture and scene remotes, so that their
        // requests run on the values their pages hand over.
        KorvelHarness::SetUp();
        for (const char* name : {"libShapeDeck.so", "libTintDeck.so", "libSheenDeck.so",
                                 "libStageDeck.so", "libPicDeck.so"})
            PlaceProgramFile(std::string(kProgramDir) + "/" + name,
                                       dir + "/" + name);
        Start();
        // A small sheet keeps every rendering quick.
        sheetRuns.push_back({IDOK, 64, 48});
        ASSERT_TRUE(Command(ID_FILE_NEW));
        ASSERT_EQ(view->scene->GetWidth(), 64);
        context = undosteps::Context{view->scene.get(), view->journal.get(),
                                     [this](int i) { view->selection->SelectPart(i); }};
    }

    // A sheet point inside part i's covered pixels, near its middle.
    POINT CoveredPointOf(int i) const
    {
        const FZPart& part = *view->scene->GetPart(i);
        int left, top, w, h;
        part.GetPos(left, top);
        part.GetSize(w, h);
        for (int d = 0; d < w / 2; ++d)
            for (int x : {w / 2 + d, w / 2 - d})
                if (x >= 0 && x < w && part.GetRateRows()[h / 2][x] != 0)
                    return POINT{left + x, top + h / 2};
        ADD_FAILURE() << "part " << i << " covers nothing on its middle row";
        return POINT{left, top};
    }

    // The combine window's start button, then the two parts picked with the mouse.
    void CombineWithTheMouse(int a, int b)
    {
        ASSERT_TRUE(Command(ID_COMBINE_PARTS));
        ClickControl(view->combineDialog.get(), IDC_COMBINE_START);
        const POINT pa = CoveredPointOf(a), pb = CoveredPointOf(b);
        ClickSheet(pa.x, pa.y);
        ClickSheet(pb.x, pb.y);
        ASSERT_EQ(view->mouseMode, 0);
        ASSERT_EQ(LastGroupOps(),
                  (std::vector<int>{101, 102, 103, 104, 105, 106, 107, 112, 112, 111}));
        view->CompositeAll();
    }

    // What a command does after its change: everything prepared, shaded and composited.
    void Run(const undosteps::Step& s)
    {
        s.run(context);
        view->modified = 1;
        view->PrepareAllParts();
        view->ShadeAllParts();
        view->CompositeAll();
    }
    void Run(const char* name)
    {
        for (const undosteps::Step& s : undosteps::MixedSequence())
            if (std::string(s.name) == name) return Run(s);
        FAIL() << "no step " << name;
    }

    struct Look {
        std::vector<uint8_t> document;
        std::vector<uint8_t> picture;
        int selected;
    };
    Look Now() const
    {
        return {undosteps::DocumentBytes(*view->scene), undosteps::PictureBytes(*view->scene),
                view->scene->GetSelectedIndex()};
    }

    // What the texture remote holds, asked through the program's own table of its functions.
    FZAttributeEx RemoteTexture()
    {
        FZAttributeEx texture;
        DeckLibraries& decks = Decks();
        EXPECT_TRUE(decks.DDAttribute_GetAttribute && decks.DDAttribute_GetColorBind);
        if (decks.DDAttribute_GetAttribute) decks.DDAttribute_GetAttribute(texture);
        remoteBind = decks.DDAttribute_GetColorBind ? decks.DDAttribute_GetColorBind() : -1;
        return texture;
    }

    // A request from a remote whose values were set first, as the user sets them; the look is
    // then taken from the whole sheet composited.
    void Request(UINT message, const char* key)
    {
        ASSERT_EQ(view->SendMessage(message, key ? std::strlen(key) + 1 : 0,
                                    reinterpret_cast<LPARAM>(key)),
                  1);
        view->CompositeAll();
    }

    // The journal tests' actions with the remote requests among them.
    struct ViewStep {
        std::string name;
        std::function<void()> run;
    };
    std::vector<ViewStep> MixedSequence()
    {
        std::vector<ViewStep> steps;
        for (const undosteps::Step& s : undosteps::MixedSequence()) {
            steps.push_back({s.name, [this, &s] { Run(s); }});
            const std::string name = s.name;
            if (name == "create part") {
                steps.push_back({"texture request", [this] {
                                     DeckLibraries& decks = Decks();
                                     ASSERT_TRUE(decks.DDAttribute_SetAttribute);
                                     FZAttributeEx texture;
                                     texture.diffuse = 0.55f;
                                     texture.specular = 0.7f;
                                     texture.color[2] = 30;
                                     decks.DDAttribute_SetAttribute(texture);
                                     decks.DDAttribute_SetColorBind(0);
                                     Request(WM_REMOTE_ATTRIBUTE, nullptr);
                                 }});
            } else if (name == "order") {
                // The two parts become one above the others, the sources removed: one group
                // that adds a part and deletes two. A third part keeps the later rows working.
                steps.push_back({"combine", [this] { CombineWithTheMouse(1, 2); }});
                steps.push_back({"third part", [this] {
                                     undosteps::CreatePart(context, 30, 20, 12, 10, 6);
                                     view->PrepareAllParts();
                                     view->ShadeAllParts();
                                     view->CompositeAll();
                                 }});
            } else if (name == "sheet size") {
                // The sheet-size command with its dialog: the sheet, its base part and every
                // part's position in one group.
                steps.push_back({"sheet size command", [this] {
                                     ModalScript script;
                                     script.Answer([](CDialog& d) {
                                         TypeInto(&d, IDC_RESIZE_WIDTH, "80");
                                         TypeInto(&d, IDC_RESIZE_HEIGHT, "62");
                                         return IDOK;
                                     });
                                     ASSERT_TRUE(Command(ID_RESIZE_SHEET));
                                     ASSERT_EQ(view->scene->GetWidth(), 80);
                                     ASSERT_EQ(view->scene->GetHeight(), 62);
                                     view->CompositeAll();
                                 }});
                AddEditsOfTheSelectedPart(steps);
            } else if (name == "light") {
                steps.push_back({"light request", [this] {
                                     ASSERT_TRUE(Decks().DDScene_SetLight);
                                     FZLight light = *view->scene->GetLightList()->GetAt(0);
                                     float dir[3] = {-0.6f, 0.2f, -1.0f};
                                     const float rgb[3] = {0.9f, 1.0f, 0.8f};
                                     light.SetParallel(0.9f, dir, rgb);
                                     Decks().DDScene_SetLight(0, light);
                                     Request(WM_REMOTE_SCENE, "light");
                                 }});
            } else if (name == "shadow") {
                steps.push_back({"shadow request", [this] {
                                     ASSERT_TRUE(Decks().DDScene_SetShadow);
                                     FZShadowEx shadow;
                                     view->scene->GetShadow(shadow);
                                     shadow.SetDensity(0.45f);
                                     shadow.SetSoftness(0.3f);
                                     Decks().DDScene_SetShadow(shadow);
                                     Decks().DDScene_SetPartBaseZ(12.0f);
                                     Request(WM_REMOTE_SCENE, "shadow");
                                 }});
            } else if (name == "background") {
                steps.push_back(
                    {"background request", [this] {
                         ASSERT_TRUE(Decks().DDScene_SetBackground);
                         FZBackgroundEx background;
                         const float c1[3] = {0.2f, 0.8f, 0.3f}, c2[3] = {0.9f, 0.9f, 0.1f};
                         background.SetGradation(0, 0.5f, 0.2f, c1, c2);
                         Decks().DDScene_SetBackground(background);
                         Request(WM_REMOTE_SCENE, "background");
                     }});
            } else if (name == "glare") {
                steps.push_back({"glare request", [this] {
                                     ASSERT_TRUE(Decks().DDScene_SetGlare);
                                     FZGlare glare = *view->scene->GetGlare();
                                     glare.SetShape(2, 10, 0.2f, 5, 0.3f);
                                     Decks().DDScene_SetGlare(glare);
                                     Request(WM_REMOTE_SCENE, "glare");
                                 }});
            }
        }
        return steps;
    }

    // The topmost part's edits as the user makes them: modeling and colouring requests from the
    // remotes, a drag, an arrow key, the shadow switch and a pasted copy, each one group.
    void AddEditsOfTheSelectedPart(std::vector<ViewStep>& steps)
    {
        for (const char* key : {"reverse_x", "baloon"})
            steps.push_back({std::string("modeling request ") + key,
                             [this, key] { Request(WM_REMOTE_EFFECT, key); }});
        for (const char* key : {"gradation", "tile", "reverse_color", "uniform_color", "stripe"})
            steps.push_back({std::string("colouring request ") + key,
                             [this, key] { Request(WM_REMOTE_COLOR, key); }});
        steps.push_back({"drag", [this] {
                             const int i = view->scene->GetSelectedIndex();
                             ASSERT_EQ(i, view->scene->GetPartCount() - 1);
                             const POINT from = CoveredPointOf(i);
                             const int group = view->journal->GetGroup();
                             DragSheet(from, POINT{from.x + 4, from.y - 3});
                             ASSERT_EQ(view->journal->GetGroup(), group + 1);
                             view->CompositeAll();
                         }});
        steps.push_back({"arrow key", [this] {
                             PressKey(view, VK_RIGHT);
                             view->CompositeAll();
                         }});
        steps.push_back({"shadow switch", [this] {
                             ASSERT_TRUE(Command(ID_SCENE_SHADOW));
                             view->CompositeAll();
                         }});
        steps.push_back({"copy and paste part", [this] {
                             ASSERT_TRUE(Command(ID_PART_COPY));
                             ASSERT_TRUE(Command(ID_PART_PASTE));
                             view->CompositeAll();
                         }});
    }

    // A left-button drag between two sheet points (y upwards) through the view's window.
    void DragSheet(POINT from, POINT to)
    {
        auto client = [this](POINT p) {
            const POINT w = view->display.LogicalToWindow(
                POINT{p.x, view->scene->GetHeight() - 1 - p.y});
            return QPoint(w.x, w.y);
        };
        const QPoint a = client(from), b = client(to);
        QTest::mousePress(view->GetWidget(), Qt::LeftButton, Qt::NoModifier, a);
        for (int s = 1; s <= 3; ++s) QTest::mouseMove(view->GetWidget(), a + (b - a) * s / 3);
        QTest::mouseRelease(view->GetWidget(), Qt::LeftButton, Qt::NoModifier, b);
    }

    int LastOf(int opcode) const
    {
        for (int i = view->journal->GetCount() - 1; i >= 0; --i)
            if (view->journal->EntryAt(i)->GetOpcode() == opcode) return i;
        return -1;
    }
    std::string StatePath(int entry) const
    {
        return std::string(view->journal->GetDirectory()) + "/" +
               view->journal->EntryAt(entry)->GetFileName();
    }

    // The counted work of one undo or redo alone: handed the selected part's texture at the
    // end, the texture remote counts its preview in a frame of its own, so it is left out.
    uint64_t CountOf(UINT command)
    {
        DeckLibraries& decks = Decks();
        const auto attribute = decks.DDAttribute_SetAttribute;
        const auto bind = decks.DDAttribute_SetColorBind;
        decks.DDAttribute_SetAttribute = nullptr;
        decks.DDAttribute_SetColorBind = nullptr;
        ResetWorkCount();
        EXPECT_TRUE(Command(command));
        const uint64_t count = GetWorkCount();
        decks.DDAttribute_SetAttribute = attribute;
        decks.DDAttribute_SetColorBind = bind;
        return count;
    }

    undosteps::Context context{nullptr, nullptr, nullptr};
    int remoteBind = -1;
};

TEST_F(KorvelViewUndoTest, MixedSequenceUndoesToTheStartAndRedoesToTheEnd)
{
    const std::vector<ViewStep> steps = MixedSequence();
    std::vector<Look> looks{Now()};
    for (const ViewStep& s : steps) {
        SCOPED_TRACE(s.name);
        s.run();
        looks.push_back(Now());
        ASSERT_FALSE(looks.back().document == looks[looks.size() - 2].document &&
                     looks.back().picture == looks[looks.size() - 2].picture &&
                     looks.back().selected == looks[looks.size() - 2].selected)
            << "the step changed nothing";
    }
    EXPECT_TRUE(BoxTexts().empty());
    const size_t n = steps.size();
    for (size_t k = n; k > 0; --k) {
        SCOPED_TRACE("undo of " + steps[k - 1].name);
        ASSERT_TRUE(frame->IsCommandEnabled(ID_EDIT_UNDO));
        ASSERT_TRUE(Command(ID_EDIT_UNDO));
        EXPECT_TRUE(BoxTexts().empty());
        const Look now = Now();
        EXPECT_TRUE(now.document == looks[k - 1].document);
        EXPECT_TRUE(now.picture == looks[k - 1].picture);
        EXPECT_TRUE(frame->IsCommandEnabled(ID_EDIT_REDO));
        EXPECT_EQ(view->modified, 1);
    }
    EXPECT_FALSE(frame->IsCommandEnabled(ID_EDIT_UNDO));
    EXPECT_EQ(Now().selected, looks[0].selected);
    for (size_t k = 1; k <= n; ++k) {
        SCOPED_TRACE("redo of " + steps[k - 1].name);
        ASSERT_TRUE(Command(ID_EDIT_REDO));
        const Look now = Now();
        EXPECT_TRUE(now.document == looks[k].document);
        EXPECT_TRUE(now.picture == looks[k].picture);
    }
    EXPECT_EQ(Now().selected, looks[n].selected);
    EXPECT_FALSE(frame->IsCommandEnabled(ID_EDIT_REDO));
    EXPECT_TRUE(BoxTexts().empty());
}

// Undo and redo stopped anywhere, from the first reading of the journal to the last compositing
// of the sheet, leave the document as it was: every part and the part list, the sheet's size, its
// picture, the selection, the scene's records, the journal's place and the modified flag. Every
// step of the mixed sequence (parts made, deleted and combined, the sheet's size, the lights, the
// shadow, the background, the glare and the part's edits) is stopped, both ways, a third and two
// thirds into its counted work and in the middle of its compositing, where the group is already
// in place; then it runs whole as if never stopped.
TEST_F(KorvelViewUndoTest, AStepStoppedAnywhereLeavesTheDocumentAsItWas)
{
    const std::vector<ViewStep> steps = MixedSequence();
    for (const ViewStep& s : steps) s.run();

    // The step of command stopped at each point, then done whole; other takes it back.
    const auto stopEverywhere = [&](UINT command, UINT other) {
        // Done and taken back once first, so that what the scene keeps from one rendering to
        // the next (shadow maps, say) is as it will be at each stop.
        ASSERT_TRUE(Command(command));
        ASSERT_TRUE(Command(other));
        const uint64_t whole = CountOf(command);
        // What compositing the whole sheet the step leaves counts, measured apart: the least
        // that the step's own compositing, its last stretch, counts.
        uint64_t composite = 0;
        {
            FBoundedWork scope(kNoWorkBound);
            view->CompositeAll();
            composite = GetWorkCount();
        }
        ASSERT_GT(composite, 0u);
        const Look after = Now();
        const int afterCurrent = view->journal->GetCurrent();
        ASSERT_TRUE(Command(other));
        ASSERT_GE(whole, composite);
        view->modified = 0;
        const Look before = Now();
        const int current = view->journal->GetCurrent();
        const struct {
            const char* where;
            uint64_t at;
        } stops[] = {{"a third in", whole / 3},
                     {"two thirds in", whole * 2 / 3},
                     {"while compositing", whole - composite / 2}};
        for (const auto& stop : stops) {
            SCOPED_TRACE(stop.where);
            statuses.clear();
            const uint64_t previous = SetWorkStopForTests(std::max<uint64_t>(stop.at, 1));
            ASSERT_TRUE(Command(command));
            SetWorkStopForTests(previous);
            ASSERT_FALSE(statuses.empty());
            EXPECT_EQ(statuses.back().rfind(std::string(CKorvelView::kStoppedStatus), 0), 0u)
                << statuses.back();
            const Look now = Now();
            EXPECT_TRUE(now.document == before.document);
            EXPECT_TRUE(now.picture == before.picture);
            EXPECT_EQ(now.selected, before.selected);
            EXPECT_EQ(view->journal->GetCurrent(), current);
            EXPECT_EQ(view->modified, 0);
            EXPECT_TRUE(BoxTexts().empty());
        }
        ASSERT_TRUE(Command(command));
        const Look done = Now();
        EXPECT_TRUE(done.document == after.document);
        EXPECT_TRUE(done.picture == after.picture);
        EXPECT_EQ(done.selected, after.selected);
        EXPECT_EQ(view->journal->GetCurrent(), afterCurrent);
    };
    for (size_t k = steps.size(); k > 0; --k) {
        SCOPED_TRACE("undo of " + steps[k - 1].name);
        stopEverywhere(ID_EDIT_UNDO, ID_EDIT_REDO);
    }
    for (size_t k = 1; k <= steps.size(); ++k) {
        SCOPED_TRACE("redo of " + steps[k - 1].name);
        stopEverywhere(ID_EDIT_REDO, ID_EDIT_UNDO);
    }
    EXPECT_FALSE(frame->IsCommandEnabled(ID_EDIT_REDO));
}

TEST_F(KorvelViewUndoTest, NewDocumentHasNothingToUndo)
{
    EXPECT_FALSE(frame->IsCommandEnabled(ID_EDIT_UNDO));
    EXPECT_FALSE(frame->IsCommandEnabled(ID_EDIT_REDO));
    const int count = view->journal->GetCount(), current = view->journal->GetCurrent();
    const Look before = Now();
    statuses.clear();
    view->UndoDocument();  // forced past the grey item
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"ﾃﾞｰﾀがありません。"});
    EXPECT_EQ(view->journal->GetCount(), count);
    EXPECT_EQ(view->journal->GetCurrent(), current);
    EXPECT_TRUE(Now().document == before.document);
    EXPECT_EQ(view->modified, 0);
    ASSERT_FALSE(statuses.empty());
    EXPECT_EQ(statuses.front(), "処理中..");
    EXPECT_EQ(statuses.back().rfind("処理終了。 処理時間", 0), 0u) << statuses.back();
}

TEST_F(KorvelViewUndoTest, StatusTextsTellUndoFromRedo)
{
    Run("create part");
    statuses.clear();
    ASSERT_TRUE(Command(ID_EDIT_UNDO));
    ASSERT_FALSE(statuses.empty());
    EXPECT_EQ(statuses.front(), "処理中..");
    EXPECT_EQ(statuses.back().rfind("処理終了。 処理時間", 0), 0u) << statuses.back();
    statuses.clear();
    ASSERT_TRUE(Command(ID_EDIT_REDO));
    ASSERT_FALSE(statuses.empty());
    EXPECT_EQ(statuses.front(), "処理中...");
}

TEST_F(KorvelViewUndoTest, SelectionRestoreHandsTheTextureToTheRemote)
{
    Run("create part");
    Run("texture");      // part 1: diffuse 0.35
    Run("colour bind");  // part 1 shows its texture's single colour
    Run("second part");
    ASSERT_EQ(view->scene->GetSelectedIndex(), 2);
    ASSERT_EQ(view->scene->GetPart(2)->GetColorBind(), 1);

    // Undo of the second part's creation selects part 1 again, as the earlier group recorded.
    statuses.clear();
    ASSERT_TRUE(Command(ID_EDIT_UNDO));
    EXPECT_EQ(view->scene->GetSelectedIndex(), 1);
    EXPECT_NE(std::find(statuses.begin(), statuses.end(), "ﾊﾟｰﾂ 1 が選択されました。"),
              statuses.end());
    EXPECT_EQ(RemoteTexture().diffuse, 0.35f);
    EXPECT_EQ(remoteBind, 0);

    // Groups without a selection entry leave the selection alone; the remote gets the selected
    // part's colour bind and texture as each undo left them.
    ASSERT_TRUE(Command(ID_EDIT_UNDO));
    EXPECT_EQ(view->scene->GetSelectedIndex(), 1);
    EXPECT_EQ(RemoteTexture().diffuse, 0.35f);
    EXPECT_EQ(remoteBind, 1);
    ASSERT_TRUE(Command(ID_EDIT_UNDO));
    EXPECT_EQ(view->scene->GetSelectedIndex(), 1);
    FZAttributeEx restored;
    view->scene->GetPart(1)->GetAttribute(restored);
    EXPECT_NE(restored.diffuse, 0.35f);
    EXPECT_EQ(RemoteTexture().diffuse, restored.diffuse);
}

// Undo and redo of 台紙ｻｲｽﾞ変更 leave the view as the command leaves it for the size they bring
// back: the mapping spans that sheet at the zoom, and the scroll range is that sheet's, so that
// all of a larger sheet can be scrolled to and a smaller one does not scroll into the hatch.
TEST_F(KorvelViewUndoTest, UndoAndRedoOfASheetSizeLeaveTheViewAsTheCommandDoes)
{
    // The mapping's extents and the scroll range.
    const auto viewSizes = [this] {
        const SIZE w = view->display.GetWindowExt(), v = view->display.GetViewportExt();
        const SIZE total = view->GetTotalSize();
        return std::vector<int>{w.cx, w.cy, v.cx, v.cy, total.cx, total.cy,
                                view->GetScrollLimit(SB_HORZ), view->GetScrollLimit(SB_VERT)};
    };
    const auto resize = [this](const char* width, const char* height) {
        ModalScript script;
        script.Answer([width, height](CDialog& d) {
            TypeInto(&d, IDC_RESIZE_WIDTH, width);
            TypeInto(&d, IDC_RESIZE_HEIGHT, height);
            return IDOK;
        });
        ASSERT_TRUE(Command(ID_RESIZE_SHEET));
        ASSERT_EQ(view->scene->GetWidth(), std::atoi(width));
    };
    ASSERT_TRUE(Command(ID_VIEW_ACTUAL));
    ASSERT_TRUE(Command(ID_VIEW_ZOOM_IN));
    resize("2000", "1500");
    const std::vector<int> large = viewSizes();
    resize("64", "48");
    const std::vector<int> small = viewSizes();
    ASSERT_NE(large, small);
    ASSERT_GT(large[6], 0) << "the window shows the whole large sheet";

    const struct {
        UINT command;
        int width;
        const std::vector<int>& expected;
    } steps[] = {
        {ID_EDIT_UNDO, 2000, large},
        {ID_EDIT_UNDO, 64, small},
        {ID_EDIT_REDO, 2000, large},
        {ID_EDIT_REDO, 64, small},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(testing::Message() << (step.command == ID_EDIT_UNDO ? "undo" : "redo")
                                        << " to " << step.width);
        ASSERT_TRUE(Command(step.command));
        ASSERT_EQ(view->scene->GetWidth(), step.width);
        EXPECT_EQ(viewSizes(), step.expected);
    }
    EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(KorvelViewUndoTest, NewActionAfterUndoGreysRedo)
{
    Run("create part");
    Run("grow canvas");
    const std::string grown = StatePath(LastOf(FUndoList::kShape));
    ASSERT_TRUE(Command(ID_EDIT_UNDO));
    EXPECT_TRUE(frame->IsCommandEnabled(ID_EDIT_REDO));
    Run("position");
    EXPECT_FALSE(frame->IsCommandEnabled(ID_EDIT_REDO));
    EXPECT_FALSE(std::filesystem::exists(grown));
}

// A damaged earlier state: truncated heights, missing colours, a texture of 100 bytes.
struct ViewDamage {
    const char* name;
    const char* step;
    int opcode;
    int keep;  // bytes kept, -1 removes the file
    const char* text;
};

void PrintTo(const ViewDamage& d, std::ostream* os) { *os << d.name; }

class KorvelViewUndoDamageTest : public KorvelViewUndoTest,
                                 public testing::WithParamInterface<ViewDamage> {};

TEST_P(KorvelViewUndoDamageTest, ShowsTheCodeAndChangesNothing)
{
    const ViewDamage& d = GetParam();
    Run("create part");
    Run(d.step);
    // Undo reads the part's state from before the group.
    const FUndoEntry* e = view->journal->EntryAt(LastOf(d.opcode));
    int first, last, target = -1;
    view->journal->FindGroup(e->GetGroup(), first, last);
    ASSERT_TRUE(view->journal->FindPrevious(first - 1, e->GetPartId(), d.opcode, target));
    if (d.keep < 0)
        std::filesystem::remove(StatePath(target));
    else
        std::filesystem::resize_file(StatePath(target), static_cast<uintmax_t>(d.keep));

    const Look before = Now();
    const int current = view->journal->GetCurrent();
    statuses.clear();
    ASSERT_TRUE(Command(ID_EDIT_UNDO));
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{d.text});
    EXPECT_EQ(view->journal->GetCurrent(), current);
    const Look after = Now();
    EXPECT_TRUE(after.document == before.document);
    EXPECT_TRUE(after.picture == before.picture);
    ASSERT_FALSE(statuses.empty());
    EXPECT_EQ(statuses.back().rfind("処理終了。 処理時間", 0), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Journals, KorvelViewUndoDamageTest,
    testing::Values(ViewDamage{"TruncatedShape", "grow canvas", FUndoList::kShape, 100,
                               "ﾌｧｲﾙからﾃﾞｰﾀを読み込めませんでした。"},
                    ViewDamage{"MissingColors", "grow canvas", FUndoList::kColors, -1,
                               "ﾌｧｲﾙを開けませんでした。"},
                    ViewDamage{"ShortTexture", "texture", FUndoList::kAttribute, 100,
                               "ﾌｧｲﾙからﾃﾞｰﾀを読み込めませんでした。"}),
    [](const testing::TestParamInfo<ViewDamage>& info) { return std::string(info.param.name); });

}  // namespace
