// The edit menu's undo and redo on the program's view, with its real journal in the program's
// temporary folder and the real texture remote beside it: mixed sequences walked back to the
// start and forward again byte for byte, menu states, the selection restore and the hand-over to
// the remote, and damaged journals.
#include "KorvelHarness.h"

#include "../Core/Tests/UndoSteps.h"
#include "DeckLibraries.h"
#include "FUndoList.h"
#include "FZAttributeEx.h"
#include "FZScene.h"
#include "KorvelIds.h"

#include <dlfcn.h>

#include <algorithm>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

class KorvelViewUndoTest : public KorvelHarness {
protected:
    bool StartsAtOnce() const override { return false; }

    void SetUp() override
    {
        KorvelHarness::SetUp();
        std::filesystem::copy_file(std::string(KORVEL_PROGRAM_DIR) + "/libSheenDeck.so",
                                   dir + "/libSheenDeck.so");
        Start();
        // A small sheet keeps every rendering quick.
        sheetRuns.push_back({IDOK, 64, 48});
        ASSERT_TRUE(Command(ID_FILE_NEW));
        ASSERT_EQ(view->scene->GetWidth(), 64);
        context = undosteps::Context{view->scene.get(), view->journal.get(),
                                     [this](int i) { view->selection->SelectPart(i); }};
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

    // What the texture remote holds, asked of the very library instance the program bound.
    FZAttributeEx RemoteTexture()
    {
        FZAttributeEx texture;
        Dl_info info{};
        const bool bound = Decks().DDAttribute_SetAttribute &&
                           dladdr(reinterpret_cast<void*>(Decks().DDAttribute_SetAttribute), &info);
        EXPECT_TRUE(bound && info.dli_fname);
        if (!bound || !info.dli_fname) return texture;
        void* handle = dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD);
        EXPECT_NE(handle, nullptr);
        if (!handle) return texture;
        auto get = reinterpret_cast<void (*)(FZAttributeEx&)>(
            dlsym(handle, "DDAttribute_GetAttribute"));
        auto bind = reinterpret_cast<int (*)()>(dlsym(handle, "DDAttribute_GetColorBind"));
        dlclose(handle);
        EXPECT_TRUE(get && bind);
        if (get) get(texture);
        remoteBind = bind ? bind() : -1;
        return texture;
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

    undosteps::Context context{nullptr, nullptr, nullptr};
    int remoteBind = -1;
};

TEST_F(KorvelViewUndoTest, MixedSequenceUndoesToTheStartAndRedoesToTheEnd)
{
    const auto& steps = undosteps::MixedSequence();
    std::vector<Look> looks{Now()};
    for (const undosteps::Step& s : steps) {
        Run(s);
        looks.push_back(Now());
    }
    const size_t n = steps.size();
    for (size_t k = n; k > 0; --k) {
        SCOPED_TRACE(std::string("undo of ") + steps[k - 1].name);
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
        SCOPED_TRACE(std::string("redo of ") + steps[k - 1].name);
        ASSERT_TRUE(Command(ID_EDIT_REDO));
        const Look now = Now();
        EXPECT_TRUE(now.document == looks[k].document);
        EXPECT_TRUE(now.picture == looks[k].picture);
    }
    EXPECT_EQ(Now().selected, looks[n].selected);
    EXPECT_FALSE(frame->IsCommandEnabled(ID_EDIT_REDO));
    EXPECT_TRUE(BoxTexts().empty());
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
    testing::Values(
        ViewDamage{"TruncatedShape", "grow canvas", FUndoList::kShape, 100,
                   "ﾌｧｲﾙからﾃﾞｰﾀを読み込めませんでした。"},
        ViewDamage{"MissingColors", "grow canvas", FUndoList::kColors, -1,
                   "ﾌｧｲﾙを開けませんでした。"},
        ViewDamage{"ShortTexture", "texture", FUndoList::kAttribute, 100,
                   "ﾌｧｲﾙからﾃﾞｰﾀを読み込めませんでした。"}),
    [](const testing::TestParamInfo<ViewDamage>& info) { return std::string(info.param.name); });

}  // namespace
