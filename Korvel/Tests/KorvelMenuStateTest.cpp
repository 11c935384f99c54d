// The grey and checked states of every menu item and tool-bar button, walked over a sequence of
// documents: read as the user sees them, from the menu bar's menus as they open and from the tool
// bar after the idle pass, with the four real remote controls beside the program.
#include "RealDecksHarness.h"

#include "DialogDriver.h"
#include "FZScene.h"
#include "KorvelIds.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

namespace {

// What the item conditions read, as each step of the walk left the document. The values are what
// the steps did, written down by hand, not read back from the view.
struct Doc {
    const char* name;
    bool scene = true;
    int i = 0;  // the selected index; -1 when nothing is selected or there is no selection record
    int n = 1;  // the part count
    bool partBuffer = false, textureBuffer = false;
    bool undo = false, redo = false;
    bool frame = true;    // the show-frame flag
    bool shadow = false;  // the scene's shadow type is not 0
    bool singleColor = false, castShadow = false;  // the selected part's colour bind 0, its flag
    // What the remotes' libraries answer to GetShow, in the order StageDeck, SheenDeck, ShapeDeck,
    // TintDeck: 1 shown, 2 minimised or hidden, -1 no window.
    int show[4] = {1, 2, 2, 2};
};

bool Always(const Doc&) { return true; }
bool HasScene(const Doc& d) { return d.scene; }
bool Selected(const Doc& d) { return d.scene && d.i >= 0; }
bool TexturePaste(const Doc& d) { return Selected(d) && d.textureBuffer; }
bool Restack(const Doc& d) { return Selected(d) && d.i > 0 && d.i < d.n - 1; }
bool Lower(const Doc& d) { return Selected(d) && d.i > 1; }

struct Rule {
    UINT id;
    const char* text;  // the item's text in its menu
    bool (*enabled)(const Doc&);
    bool (*checked)(const Doc&);  // null: never checked
};

// clang-format off
const Rule kRules[] = {
    {ID_FILE_SAVE, "上書き保存(&S)\tCtrl+S", HasScene, nullptr},
    {ID_FILE_SAVE_AS, "名前を付けて保存(&A)...", HasScene, nullptr},
    {ID_FILE_SAVE_IMAGE, "画像を保存...", HasScene, nullptr},
    {ID_FILE_SAVE_IMAGE_ALPHA, "画像を保存(台紙を透過)...", HasScene, nullptr},
    {ID_FILE_COPY_IMAGE, "画像をｸﾘｯﾌﾟﾎﾞｰﾄﾞにｺﾋﾟｰ", HasScene, nullptr},
    {ID_FILE_NEW_FROM_CLIPBOARD, "ｸﾘｯﾌﾟﾎﾞｰﾄﾞ画像から新規作成", Always, nullptr},
    {ID_EDIT_UNDO, "戻る(UNDO)\tCtrl+Z", [](const Doc& d) { return d.undo; }, nullptr},
    {ID_EDIT_REDO, "進む(REDO)\tCtrl+Y", [](const Doc& d) { return d.redo; }, nullptr},
    {ID_PART_COPY, "ﾊﾟｰﾂをｺﾋﾟｰ\tCtrl+C", Selected, nullptr},
    {ID_PART_PASTE, "ﾊﾟｰﾂを貼り付け\tCtrl+V", [](const Doc& d) { return d.partBuffer; }, nullptr},
    {ID_ATTRIBUTE_COPY, "質感をｺﾋﾟｰ", Selected, nullptr},
    {ID_ATTRIBUTE_PASTE, "質感を貼り付け", TexturePaste, nullptr},
    {ID_ATTRIBUTE_PASTE_NO_COLOR, "質感を貼り付け(色以外)", TexturePaste, nullptr},
    {ID_COLOR_PASTE, "色のみ貼り付け", TexturePaste, nullptr},
    {ID_SELECT_UPPER, "手前のﾊﾟｰﾂを選択\tCtrl+U",
     [](const Doc& d) { return Selected(d) && d.i + 1 < d.n; }, nullptr},
    {ID_SELECT_LOWER, "奥のﾊﾟｰﾂを選択\tCtrl+D", [](const Doc& d) { return Selected(d) && d.i >= 1; },
     nullptr},
    {ID_COMBINE_PARTS, "合成...", HasScene, nullptr},
    {ID_CENTERING, "ｾﾝﾀﾘﾝｸﾞ", [](const Doc& d) { return d.scene && d.n > 1; }, nullptr},
    {ID_RESIZE_SHEET, "台紙ｻｲｽﾞ変更...", HasScene, nullptr},
    {ID_PASTE_RENDERING, "ﾚﾝﾀﾞﾘﾝｸﾞ画像を台紙に貼る", HasScene, nullptr},
    {ID_PART_NEW_TEXT, "新規作成（ﾃｷｽﾄ）...", HasScene, nullptr},
    {ID_PART_NEW_FRAME, "新規作成（枠）...", HasScene, nullptr},
    {ID_PART_NEW_FROM_IMAGE, "新規作成（画像ﾌｧｲﾙから抽出）...", HasScene, nullptr},
    {ID_PART_NEW_FROM_CLIPBOARD, "新規作成（ｸﾘｯﾌﾟﾎﾞｰﾄﾞ画像から抽出）", HasScene, nullptr},
    {ID_PART_OPEN, "開く...", HasScene, nullptr},
    {ID_PART_SAVE_AS, "名前を付けて保存...", Selected, nullptr},
    {ID_PART_SAVE_IMAGE, "画像を保存...", Selected, nullptr},
    {ID_PART_DELETE, "削除\tDel", [](const Doc& d) { return Selected(d) && d.i > 0; }, nullptr},
    {ID_PART_TOP, "最も手前へ移動", Restack, nullptr},
    {ID_PART_UP, "手前へ移動", Restack, nullptr},
    {ID_PART_DOWN, "奥へ移動", Lower, nullptr},
    {ID_PART_BOTTOM, "最も奥へ移動", Lower, nullptr},
    {ID_PART_UNBLUR, "ﾎﾞｶｼ解除", Selected, nullptr},
    {ID_PART_SINGLE_COLOR, "単一色", Selected,
     [](const Doc& d) { return Selected(d) && d.singleColor; }},
    {ID_PART_CAST_SHADOW, "影を落とす", [](const Doc& d) { return Selected(d) && d.i > 0; },
     [](const Doc& d) { return Selected(d) && d.castShadow; }},
    {ID_SCENE_REDRAW, "ｼｰﾝの再描画", HasScene, nullptr},
    {ID_SCENE_SHADOW, "影", HasScene, [](const Doc& d) { return d.scene && d.shadow; }},
    {ID_VIEW_ACTUAL, "原寸表示", HasScene, nullptr},
    {ID_VIEW_ZOOM_IN, "拡大表示", HasScene, nullptr},
    {ID_VIEW_ZOOM_OUT, "縮小表示", HasScene, nullptr},
    {ID_VIEW_FIT, "ｳｲﾝﾄﾞｳにﾌｨｯﾄ", HasScene, nullptr},
    // The mark shows the flag also while the item is grey.
    {ID_VIEW_PART_FRAME, "選択ﾊﾟｰﾂの枠", Selected, [](const Doc& d) { return d.frame; }},
    {ID_VIEW_SCENE_REMOTE, "ｼｰﾝ ﾘﾓｺﾝ", Always, [](const Doc& d) { return d.show[0] != 2; }},
    {ID_VIEW_ATTRIBUTE_REMOTE, "質感 ﾘﾓｺﾝ", Always, [](const Doc& d) { return d.show[1] != 2; }},
    {ID_VIEW_EFFECT_REMOTE, "ﾓﾃﾞﾘﾝｸﾞ ﾘﾓｺﾝ", Always, [](const Doc& d) { return d.show[2] != 2; }},
    {ID_VIEW_COLOR_REMOTE, "ｶﾗｰﾘﾝｸﾞ ﾘﾓｺﾝ", Always, [](const Doc& d) { return d.show[3] != 2; }},
    // Items without a condition of their own, and the frame's bars with the platform's marks.
    {ID_FILE_NEW, "新規作成(&N)...\tCtrl+N", Always, nullptr},
    {ID_FILE_NEW_FROM_IMAGE, "画像から新規作成...", Always, nullptr},
    {ID_FILE_OPEN, "開く(&O)...\tCtrl+O", Always, nullptr},
    {ID_APP_EXIT, "ｱﾌﾟﾘｹｰｼｮﾝの終了(&X)", Always, nullptr},
    {ID_HELP_MANUAL, "説明書を開く...", Always, nullptr},
    {ID_APP_ABOUT, "Korvelaine について(&A)...", Always, nullptr},
    {ID_VIEW_TOOLBAR, "ﾂｰﾙ ﾊﾞｰ(&T)", Always, Always},
    {ID_VIEW_STATUS_BAR, "ｽﾃｰﾀｽ ﾊﾞｰ(&S)", Always, Always},
};
// clang-format on

struct Shown {
    bool enabled;
    bool checked;
    std::string text;
};

class KorvelMenuStateTest : public RealDecksHarness {
protected:
    void SetUp() override
    {
        KorvelHarness::SetUp();
        CopyLibraries({"libStageDeck.so", "libSheenDeck.so", "libShapeDeck.so", "libTintDeck.so",
                       "libPicDeck.so"});
        std::ofstream(dir + "/DDScene.ini") << "[Window]\nDisplay=1\n";
        Start();
    }

    // Every command item of the menu bar as it shows once its menu has opened.
    std::map<UINT, Shown> MenuItems()
    {
        std::map<UINT, Shown> items;
        auto* window = qobject_cast<QMainWindow*>(frame->GetWidget());
        if (!window) return items;
        for (QAction* top : window->menuBar()->actions()) {
            QMenu* menu = top->menu();
            if (!menu) continue;
            // What the toolkit tells a menu that is about to open.
            emit menu->aboutToShow();
            for (QAction* a : menu->actions()) {
                if (a->isSeparator() || a->menu()) continue;
                items[a->data().toUInt()] = {a->isEnabled(), a->isCheckable() && a->isChecked(),
                                             a->text().toStdString()};
            }
        }
        return items;
    }

    // The tool bar's buttons after the idle pass that follows every handled input.
    std::map<UINT, Shown> Buttons()
    {
        RunIdlePass();
        std::map<UINT, Shown> buttons;
        for (QToolBar* bar : frame->GetWidget()->findChildren<QToolBar*>())
            for (QAction* a : bar->actions())
                if (!a->isSeparator())
                    buttons[a->data().toUInt()] = {a->isEnabled(),
                                                   a->isCheckable() && a->isChecked(), ""};
        return buttons;
    }

    // Every item and button against the rules, as one list of what differs.
    void Expect(const Doc& d)
    {
        const std::map<UINT, Shown> items = MenuItems();
        const std::map<UINT, Shown> buttons = Buttons();
        std::ostringstream wrong;
        for (const Rule& r : kRules) {
            const bool enabled = r.enabled(d);
            const bool checked = r.checked && r.checked(d);
            const auto item = items.find(r.id);
            if (item == items.end()) {
                wrong << "\n  " << r.text << ": not in the menus";
                continue;
            }
            if (item->second.enabled != enabled || item->second.checked != checked)
                wrong << "\n  " << r.text << ": menu " << item->second.enabled << "/"
                      << item->second.checked << ", expected " << enabled << "/" << checked;
            const auto button = buttons.find(r.id);
            if (button != buttons.end() &&
                (button->second.enabled != enabled || button->second.checked != checked))
                wrong << "\n  " << r.text << ": button " << button->second.enabled << "/"
                      << button->second.checked << ", expected " << enabled << "/" << checked;
        }
        if (!wrong.str().empty())
            ADD_FAILURE() << "in the document \"" << d.name << "\":" << wrong.str();
    }

    // Closes the colouring remote through its own library: without its window it answers GetShow
    // as a remote that was never created does.
    void CloseColorRemote()
    {
        auto close = Bound<void()>("libTintDeck.so", "DDColor_Close");
        auto getShow = Bound<int()>("libTintDeck.so", "DDColor_GetShow");
        ASSERT_TRUE(close && getShow);
        close();
        ASSERT_EQ(getShow(), -1);
    }
};

TEST_F(KorvelMenuStateTest, EveryItemAndButtonFollowsTheDocument)
{
    // The menus hold exactly the commands of the rules, with their texts; the tool bar only
    // commands of the menus.
    {
        const std::map<UINT, Shown> items = MenuItems();
        std::set<UINT> ruled;
        for (const Rule& r : kRules) {
            ruled.insert(r.id);
            const auto item = items.find(r.id);
            ASSERT_NE(item, items.end()) << r.text;
            EXPECT_EQ(item->second.text, r.text);
        }
        for (const auto& [id, shown] : items) EXPECT_EQ(ruled.count(id), 1u) << shown.text;
        const std::map<UINT, Shown> buttons = Buttons();
        EXPECT_EQ(buttons.size(), 13u);
        for (const auto& [id, shown] : buttons) EXPECT_EQ(ruled.count(id), 1u) << id;
    }

    // Start-up: the white sheet selected; it shows its attribute's colour and has the engine's
    // cast-shadow flag, which the grey item still marks. Only the scene remote starts shown.
    Expect({.name = "start-up", .singleColor = true, .castShadow = true});

    ASSERT_TRUE(Command(ID_SCENE_SHADOW));
    Expect({.name = "shadows on", .undo = true, .shadow = true, .singleColor = true,
            .castShadow = true});

    // A new document starts a journal that holds only its starting group.
    boxes.Answer(IDNO);
    sheetRuns.push_back({IDOK, 120, 80});
    ASSERT_TRUE(Command(ID_FILE_NEW));
    ASSERT_EQ(view->scene->GetWidth(), 120);
    Expect({.name = "new document", .singleColor = true, .castShadow = true});

    // Three parts: 1 with its own colours and a cast shadow, 2 in single colour without one.
    AddBlock(20, 20, 24, 16);
    AddBlock(70, 40, 24, 16);
    FZScene& scene = *view->scene;
    scene.GetPart(1)->SetColorBind(1);
    scene.GetPart(1)->SetCastShadow(1);
    scene.GetPart(2)->SetColorBind(0);
    scene.GetPart(2)->SetCastShadow(0);
    view->RestartJournal();
    ASSERT_EQ(scene.GetSelectedIndex(), 0);
    Expect({.name = "base sheet of three", .n = 3, .singleColor = true, .castShadow = true});

    // Each click on another part records its selection.
    ClickSheet(30, 26);
    ASSERT_EQ(scene.GetSelectedIndex(), 1);
    const Doc partOne{.name = "part 1 of three", .i = 1, .n = 3, .undo = true, .castShadow = true};
    Expect(partOne);

    ClickSheet(80, 46);
    ASSERT_EQ(scene.GetSelectedIndex(), 2);
    const Doc partTwo{.name = "part 2 of three", .i = 2, .n = 3, .undo = true,
                      .singleColor = true};
    Expect(partTwo);

    ASSERT_TRUE(Command(ID_EDIT_UNDO));
    ASSERT_EQ(scene.GetSelectedIndex(), 1);
    Doc undone = partOne;
    undone.name = "one undo";
    undone.redo = true;
    Expect(undone);

    // Back at the starting group: nothing more to undo, its selection restored.
    ASSERT_TRUE(Command(ID_EDIT_UNDO));
    ASSERT_EQ(scene.GetSelectedIndex(), 0);
    Expect({.name = "undone to the start", .n = 3, .redo = true, .singleColor = true,
            .castShadow = true});
    EXPECT_FALSE(Command(ID_EDIT_UNDO));

    ASSERT_TRUE(Command(ID_EDIT_REDO));
    ASSERT_EQ(scene.GetSelectedIndex(), 1);
    Doc redone = undone;
    redone.name = "one redo";
    Expect(redone);

    // The copy buffers record nothing: the redo stays.
    ASSERT_TRUE(Command(ID_PART_COPY));
    ASSERT_TRUE(Command(ID_ATTRIBUTE_COPY));
    Doc copied = redone;
    copied.name = "copy buffers filled";
    copied.partBuffer = copied.textureBuffer = true;
    Expect(copied);

    scene.SetSelectedIndex(-1);
    Doc none = copied;
    none.name = "nothing selected, buffers filled";
    none.i = -1;
    Expect(none);
    scene.SetSelectedIndex(1);

    // The flags of part 1, the outline switch, the shadows (each a new group, so the redo is
    // gone) and the remotes: the scene remote hidden, the texture remote shown, the colouring
    // remote without a window.
    ASSERT_TRUE(Command(ID_PART_SINGLE_COLOR));
    ASSERT_TRUE(Command(ID_PART_CAST_SHADOW));
    ASSERT_TRUE(Command(ID_VIEW_PART_FRAME));
    ASSERT_TRUE(Command(ID_SCENE_SHADOW));
    ASSERT_TRUE(Command(ID_VIEW_SCENE_REMOTE));
    ASSERT_TRUE(Command(ID_VIEW_ATTRIBUTE_REMOTE));
    CloseColorRemote();
    Doc switched{.name = "switched", .i = 1, .n = 3, .partBuffer = true, .textureBuffer = true,
                 .undo = true, .frame = false, .shadow = true, .singleColor = true,
                 .castShadow = false, .show = {2, 1, 2, -1}};
    Expect(switched);

    // The view as it is before its first reset: no scene, no selection record, no journal.
    view->ReplaceScene(nullptr);
    view->selection.reset();
    view->journal.reset();
    Doc empty = switched;
    empty.name = "no document";
    empty.scene = false;
    empty.i = -1;
    empty.undo = false;
    Expect(empty);
    // The two items that stay enabled there for the document's sake do nothing without one.
    const size_t dialogs = files.Shown().size();
    EXPECT_TRUE(Command(ID_FILE_OPEN));
    EXPECT_TRUE(Command(ID_PART_PASTE));
    EXPECT_EQ(files.Shown().size(), dialogs);
    EXPECT_EQ(view->scene, nullptr);
}

}  // namespace
