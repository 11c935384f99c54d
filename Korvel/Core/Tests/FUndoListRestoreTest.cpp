// Undo and redo of journal groups: a mixed sequence of actions walked back to the start and
// forward again byte for byte (document and rendering), part creation and deletion with their
// indices and ids, the selection to restore, and damaged journals that must change nothing.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "CoreTestHelpers.h"
#include "FUndoList.h"
#include "FZAttributeEx.h"
#include "FZPart.h"
#include "FZScene.h"
#include "UndoSteps.h"
#include "WorkMemory.h"

using coretest::ListNames;
using coretest::TempDir;

namespace {

// A scene of 48 x 40 with the program's white unlit sheet and a fresh journal on it.
class UndoFixture : public testing::Test {
protected:
    void SetUp() override
    {
        const float white[3] = {1.0f, 1.0f, 1.0f};
        ASSERT_EQ(scene.CreateWithSheet(48, 40, white), 0);
        FZPart* sheet = scene.GetPart(0);
        sheet->SetColorBind(0);
        FZAttributeEx attribute;
        sheet->GetAttribute(attribute);
        attribute.SetUnlit();
        sheet->SetAttribute(attribute);
        scene.SetSelectedIndex(0);
        journal = std::make_unique<FUndoList>(dir.Path("Temp").c_str());
        ASSERT_EQ(journal->Restart(&scene, 0), 0);
        context =
            undosteps::Context{&scene, journal.get(), [this](int i) { scene.SetSelectedIndex(i); }};
        Render();
    }

    // As the program does after a change it does not track: everything prepared, shaded and
    // composited.
    void Render()
    {
        scene.PrepareAllParts();
        scene.ShadeAllParts();
        Composite();
    }

    // Undo or redo with the selection that the group names, as the view applies it.
    int Step(bool redo)
    {
        const int rc = redo ? journal->Redo(&scene) : journal->Undo(&scene);
        if (rc == 0 && journal->GetSelectionToRestore() != FUndoList::kNoSelection)
            scene.SetSelectedIndex(journal->GetSelectionToRestore());
        return rc;
    }

    void Composite()
    {
        FZShadowEx shadow;
        scene.GetShadow(shadow);
        if (shadow.GetType() != 0) scene.UpdateShadowMaps();
        scene.Render();
    }

    struct Look {
        std::vector<uint8_t> document;
        std::vector<uint8_t> picture;
        int selected;
    };
    Look Now() const
    {
        return {undosteps::DocumentBytes(scene), undosteps::PictureBytes(scene),
                scene.GetSelectedIndex()};
    }

    void Run(const char* name)
    {
        for (const undosteps::Step& s : undosteps::MixedSequence())
            if (std::string(s.name) == name) {
                s.run(context);
                Render();
                return;
            }
        FAIL() << "no step " << name;
    }

    std::string StatePath(int entry) const
    {
        return std::string(journal->GetDirectory()) + "/" + journal->EntryAt(entry)->GetFileName();
    }

    int LastOf(int opcode) const
    {
        for (int i = journal->GetCount() - 1; i >= 0; --i)
            if (journal->EntryAt(i)->GetOpcode() == opcode) return i;
        return -1;
    }

    TempDir dir;
    FZScene scene;
    std::unique_ptr<FUndoList> journal;
    undosteps::Context context;
};

using FUndoListRestoreTest = UndoFixture;

TEST_F(FUndoListRestoreTest, MixedSequenceUndoesAndRedoesByteForByte)
{
    std::vector<Look> looks{Now()};
    std::vector<int> currents{journal->GetCurrent()};
    for (const undosteps::Step& s : undosteps::MixedSequence()) {
        s.run(context);
        Render();
        looks.push_back(Now());
        currents.push_back(journal->GetCurrent());
    }
    ASSERT_FALSE(looks.back().picture.empty());
    const int n = static_cast<int>(looks.size()) - 1;
    const auto& steps = undosteps::MixedSequence();

    for (int k = n; k > 0; --k) {
        SCOPED_TRACE(std::string("undo of ") + steps[static_cast<size_t>(k - 1)].name);
        ASSERT_EQ(journal->CanUndo(), 1);
        ASSERT_EQ(Step(false), 0);
        Composite();
        EXPECT_EQ(journal->GetCurrent(), currents[static_cast<size_t>(k - 1)]);
        EXPECT_EQ(scene.GetSelectedIndex(), looks[static_cast<size_t>(k - 1)].selected);
        EXPECT_TRUE(undosteps::DocumentBytes(scene) == looks[static_cast<size_t>(k - 1)].document);
        EXPECT_TRUE(undosteps::PictureBytes(scene) == looks[static_cast<size_t>(k - 1)].picture);
        EXPECT_EQ(journal->CanRedo(), 1);
    }
    EXPECT_EQ(journal->CanUndo(), 0);
    EXPECT_EQ(journal->Undo(&scene), -11);

    for (int k = 1; k <= n; ++k) {
        SCOPED_TRACE(std::string("redo of ") + steps[static_cast<size_t>(k - 1)].name);
        ASSERT_EQ(Step(true), 0);
        Composite();
        EXPECT_EQ(journal->GetCurrent(), currents[static_cast<size_t>(k)]);
        EXPECT_EQ(scene.GetSelectedIndex(), looks[static_cast<size_t>(k)].selected);
        EXPECT_TRUE(undosteps::DocumentBytes(scene) == looks[static_cast<size_t>(k)].document);
        EXPECT_TRUE(undosteps::PictureBytes(scene) == looks[static_cast<size_t>(k)].picture);
    }
    EXPECT_EQ(journal->CanRedo(), 0);
    EXPECT_EQ(journal->Redo(&scene), -11);
}

TEST_F(FUndoListRestoreTest, UndoThenRedoOfEveryGroupLeavesCurrentWhereItWas)
{
    for (const undosteps::Step& s : undosteps::MixedSequence()) {
        SCOPED_TRACE(s.name);
        s.run(context);
        Render();
        const int current = journal->GetCurrent();
        const Look look = Now();
        ASSERT_EQ(Step(false), 0);
        ASSERT_EQ(Step(true), 0);
        Composite();
        EXPECT_EQ(journal->GetCurrent(), current);
        EXPECT_TRUE(Now().document == look.document);
    }
}

TEST_F(FUndoListRestoreTest, NothingToUndoOrRedoAtTheStart)
{
    EXPECT_EQ(journal->CanUndo(), 0);
    EXPECT_EQ(journal->CanRedo(), 0);
    const auto files = ListNames(journal->GetDirectory());
    const Look before = Now();
    EXPECT_EQ(journal->Undo(&scene), -11);
    EXPECT_EQ(journal->Redo(&scene), -11);
    EXPECT_EQ(journal->GetCurrent(), 11);
    EXPECT_EQ(journal->GetCount(), 12);
    EXPECT_EQ(ListNames(journal->GetDirectory()), files);
    EXPECT_TRUE(Now().document == before.document);

    // An empty journal has nothing either way, and its current entry is not read.
    FUndoList empty(dir.Path("Other").c_str());
    EXPECT_EQ(empty.CanUndo(), 0);
    EXPECT_EQ(empty.CanRedo(), 0);
    EXPECT_EQ(empty.Undo(&scene), -11);
    EXPECT_EQ(empty.Redo(&scene), -11);
    EXPECT_EQ(journal->Undo(nullptr), -11);
}

TEST_F(FUndoListRestoreTest, PartCreationAndDeletionKeepIndexAndId)
{
    Run("create part");
    Run("second part");
    const int id1 = scene.GetPart(1)->GetId(), id2 = scene.GetPart(2)->GetId();

    // Undo of a creation deletes the part; redo brings it back at its index with its id.
    ASSERT_EQ(journal->Undo(&scene), 0);
    ASSERT_EQ(scene.GetPartCount(), 2);
    EXPECT_EQ(scene.FindPartById(id2), -1);
    EXPECT_EQ(journal->GetSelectionToRestore(), 1);
    ASSERT_EQ(journal->Redo(&scene), 0);
    ASSERT_EQ(scene.GetPartCount(), 3);
    EXPECT_EQ(scene.GetPart(2)->GetId(), id2);
    EXPECT_EQ(journal->GetSelectionToRestore(), 2);

    // Undo of a deletion puts the part back at its index with its id, prepared and shaded.
    Run("order");  // part id2 now at index 1
    scene.SetSelectedIndex(1);
    journal->NewGroup();
    journal->RecordPartDeleted(&scene, 1);
    scene.DeletePart(1);
    journal->RecordSelection(&scene, -1);
    journal->EndGroup();
    Render();
    ASSERT_EQ(scene.GetPartCount(), 2);
    ASSERT_EQ(journal->Undo(&scene), 0);
    ASSERT_EQ(scene.GetPartCount(), 3);
    EXPECT_EQ(scene.GetPart(1)->GetId(), id2);
    EXPECT_EQ(scene.GetPart(2)->GetId(), id1);
    EXPECT_NE(scene.GetPart(1)->GetShadedImage(), nullptr);
    EXPECT_EQ(journal->GetSelectionToRestore(), 1);
}

TEST_F(FUndoListRestoreTest, RedoOfADeletionWhosePartIsGoneMovesNothing)
{
    Run("create part");
    Run("second part");
    journal->NewGroup();
    journal->RecordPartDeleted(&scene, 1);
    scene.DeletePart(1);
    journal->EndGroup();
    ASSERT_EQ(journal->Undo(&scene), 0);
    // Something outside the journal removed the part that the redo would delete.
    scene.DeletePart(1);
    const std::vector<uint8_t> before = undosteps::DocumentBytes(scene);
    EXPECT_EQ(journal->Redo(&scene), 0);
    EXPECT_EQ(scene.GetPartCount(), 2);
    EXPECT_TRUE(undosteps::DocumentBytes(scene) == before);
}

TEST_F(FUndoListRestoreTest, SelectionFollowsOnlyGroupsThatRecordIt)
{
    Run("create part");
    Run("second part");
    Run("colour bind");  // no selection entry
    ASSERT_EQ(journal->Undo(&scene), 0);
    EXPECT_EQ(journal->GetSelectionToRestore(), FUndoList::kNoSelection);
    ASSERT_EQ(journal->Redo(&scene), 0);
    EXPECT_EQ(journal->GetSelectionToRestore(), FUndoList::kNoSelection);
    Run("select");  // part 1
    ASSERT_EQ(journal->Undo(&scene), 0);
    EXPECT_EQ(journal->GetSelectionToRestore(), 2);  // the second part's creation selected it
}

TEST_F(FUndoListRestoreTest, LightAndShadowUndoRestoreEverythingTheyCover)
{
    Run("create part");
    const Look lit = Now();
    const float baseZ = scene.GetPartBaseZ();
    Run("light");
    Run("shadow");
    ASSERT_EQ(journal->Undo(&scene), 0);
    EXPECT_EQ(scene.GetPartBaseZ(), baseZ);
    FZShadowEx shadow;
    scene.GetShadow(shadow);
    EXPECT_EQ(shadow.GetType(), 0);
    // The light's undo re-shades every part: the rendering is the earlier one again.
    ASSERT_EQ(journal->Undo(&scene), 0);
    Composite();
    EXPECT_TRUE(Now().picture == lit.picture);
}

TEST_F(FUndoListRestoreTest, NewActionAfterUndoEndsRedo)
{
    Run("create part");
    Run("grow canvas");
    const std::string grown = StatePath(LastOf(FUndoList::kShape));
    ASSERT_EQ(journal->Undo(&scene), 0);
    EXPECT_EQ(journal->CanRedo(), 1);
    Run("colour bind");
    EXPECT_EQ(journal->CanRedo(), 0);
    EXPECT_EQ(journal->Redo(&scene), -11);
    EXPECT_FALSE(std::filesystem::exists(grown));
}

// A damaged journal: the state file of one entry truncated, removed, padded or cut short.
// The program's bracket closes around applying the checked group alone: begin comes once every
// state is read and checked, the document still as it was; end once the group is applied; a
// group whose check fails calls neither. Both directions.
TEST_F(FUndoListRestoreTest, TheApplyBracketClosesAroundApplyingTheCheckedGroupAlone)
{
    Run("create part");
    Run("grow canvas");
    const std::vector<uint8_t> grown = undosteps::DocumentBytes(scene);
    int begins = 0, ends = 0;
    std::vector<uint8_t> atBegin, atEnd;
    journal->SetApplyBracket({[&] {
                                  ++begins;
                                  atBegin = undosteps::DocumentBytes(scene);
                              },
                              [&] {
                                  ++ends;
                                  atEnd = undosteps::DocumentBytes(scene);
                              }});
    ASSERT_EQ(journal->Undo(&scene), 0);
    EXPECT_EQ(begins, 1);
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(atBegin == grown) << "the document changed before the bracket began";
    EXPECT_FALSE(atEnd == atBegin) << "the group was not applied inside the bracket";
    ASSERT_EQ(journal->Redo(&scene), 0);
    EXPECT_EQ(begins, 2);
    EXPECT_EQ(ends, 2);
    EXPECT_FALSE(atEnd == atBegin);
    ASSERT_EQ(journal->Undo(&scene), 0);
    EXPECT_EQ(begins, 3);

    // A group whose own state is missing fails its check: nothing is applied, no bracket.
    std::filesystem::remove(StatePath(LastOf(FUndoList::kShape)));
    const std::vector<uint8_t> before = undosteps::DocumentBytes(scene);
    EXPECT_EQ(journal->Redo(&scene), -5);
    EXPECT_EQ(begins, 3);
    EXPECT_EQ(ends, 3);
    EXPECT_TRUE(undosteps::DocumentBytes(scene) == before);
    journal->SetApplyBracket({});
}

struct Damage {
    const char* name;
    const char* steps;  // "c" create, "g" grow, "t" texture, "d" delete, "s" second part, "l" light
    bool redo;          // damage a redone group (undo it first) instead of an undone one
    int opcode;         // the last entry with this opcode gets the damage
    int keep;           // bytes to keep (-1 removes the file, -2 appends bytes)
    int code;
};

void PrintTo(const Damage& d, std::ostream* os) { *os << d.name; }

class FUndoListDamageTest : public UndoFixture, public testing::WithParamInterface<Damage> {};

TEST_P(FUndoListDamageTest, ShowsTheCodeAndChangesNothing)
{
    const Damage& d = GetParam();
    for (const char* p = d.steps; *p; ++p) {
        const char* name = *p == 'c'   ? "create part"
                           : *p == 'g' ? "grow canvas"
                           : *p == 't' ? "texture"
                           : *p == 'd' ? "delete part"
                           : *p == 's' ? "second part"
                           : *p == 'o' ? "order"
                                       : "light";
        Run(name);
    }
    if (d.redo) {
        ASSERT_EQ(journal->Undo(&scene), 0);
    }
    // Redo reads the group's own files; undo reads the earlier states, so damage the earlier
    // state of the kind that the last group holds.
    int target = LastOf(d.opcode);
    if (!d.redo && d.opcode != FUndoList::kPartDeleted) {
        const FUndoEntry* e = journal->EntryAt(target);
        int first, last;
        journal->FindGroup(e->GetGroup(), first, last);
        ASSERT_TRUE(d.opcode >= 201
                        ? journal->FindOpToward(first - 1, 0, d.opcode, target)
                        : journal->FindPrevious(first - 1, e->GetPartId(), d.opcode, target));
    }
    const std::string path = StatePath(target);
    if (d.keep == -1) {
        std::filesystem::remove(path);
    } else if (d.keep == -2) {
        std::ofstream(path, std::ios::binary | std::ios::app) << std::string(4, '\0');
    } else {
        std::filesystem::resize_file(path, static_cast<uintmax_t>(d.keep));
    }

    const std::vector<uint8_t> before = undosteps::DocumentBytes(scene);
    const int current = journal->GetCurrent();
    const int parts = scene.GetPartCount();
    EXPECT_EQ(d.redo ? journal->Redo(&scene) : journal->Undo(&scene), d.code);
    EXPECT_EQ(journal->GetCurrent(), current);
    EXPECT_EQ(scene.GetPartCount(), parts);
    EXPECT_TRUE(undosteps::DocumentBytes(scene) == before);
    EXPECT_EQ(journal->GetSelectionToRestore(), FUndoList::kNoSelection);
}

INSTANTIATE_TEST_SUITE_P(
    Journals, FUndoListDamageTest,
    testing::Values(
        // The grown canvas's undo restores the earlier heights after it resized the canvas: the
        // whole group fails before the resize happens.
        Damage{"TruncatedShape", "cg", false, FUndoList::kShape, 100, -6},
        Damage{"MissingColors", "cg", false, FUndoList::kColors, -1, -5},
        Damage{"ShapeWithBytesLeftOver", "cg", false, FUndoList::kShape, -2, -8},
        Damage{"ShortTexture", "ct", false, FUndoList::kAttribute, 100, -6},
        Damage{"RedoTruncatedShape", "cg", true, FUndoList::kShape, 100, -6},
        Damage{"RedoMissingColors", "cg", true, FUndoList::kColors, -1, -5},
        Damage{"RedoShortTexture", "ct", true, FUndoList::kAttribute, 100, -6},
        // A deleted part whose record is cut short leaves no stand-in part behind.
        Damage{"TruncatedDeletedPart", "csd", false, FUndoList::kPartDeleted, 200, -6},
        Damage{"MissingLights", "cl", false, FUndoList::kLights, -1, -5},
        // The first state of a creation is fine, the part's later colours are missing: the
        // part must not be re-created either.
        Damage{"RedoCreationMissingColors", "c", true, FUndoList::kColors, -1, -5}),
    [](const testing::TestParamInfo<Damage>& info) { return std::string(info.param.name); });

TEST_F(FUndoListRestoreTest, RestoreEntryReadsWholeFilesOnly)
{
    Run("create part");
    Run("texture");
    const int texture = LastOf(FUndoList::kAttribute);
    FZAttributeEx before;
    scene.GetPart(1)->GetAttribute(before);
    std::filesystem::resize_file(StatePath(texture), 100);
    EXPECT_EQ(journal->RestorePartEntry(&scene, 1, texture), -6);
    FZAttributeEx after;
    scene.GetPart(1)->GetAttribute(after);
    EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);

    // A deleted part's record that cannot be read inserts nothing.
    journal->NewGroup();
    journal->RecordPartDeleted(&scene, 1);
    journal->EndGroup();
    const int deleted = LastOf(FUndoList::kPartDeleted);
    std::filesystem::resize_file(StatePath(deleted), 50);
    EXPECT_EQ(journal->RestorePartEntry(&scene, 1, deleted), -6);
    EXPECT_EQ(scene.GetPartCount(), 2);

    // Entries without part state, and a part index the scene does not have.
    EXPECT_EQ(journal->RestorePartEntry(&scene, 1, 11), 0);
    EXPECT_EQ(journal->RestorePartEntry(&scene, 5, LastOf(FUndoList::kPosition)), -3);
    EXPECT_EQ(journal->RestoreSceneEntry(&scene, 0), 0);
    EXPECT_EQ(journal->RestoreSceneEntry(&scene, 11), 0);
}

}  // namespace

// A step over every part of a document (moving them all, removing them all) records an entry for
// each, and its undo finds each part's own earlier state, however many parts there are and
// whichever earlier group last recorded it: 150 parts, every third moved alone before, one
// grown and painted (its later shape and colours come with its margins), then every part moved
// at once, then every part removed. Each undo and redo gives back the document byte for byte.
TEST_F(FUndoListRestoreTest, AStepOverManyPartsUndoesEachToItsOwnEarlierState)
{
    constexpr int kParts = 150;
    for (int i = 0; i < kParts; ++i) {
        const int index = scene.AddEmptyPart(i % 40, i / 40, 2, 2);
        ASSERT_EQ(index, i + 1);
        FZPart& part = *scene.GetPart(index);
        part.GetImage().FillRateValue(255);
        part.GetZRows()[0][0] = 1.0f + static_cast<float>(i % 7);
    }
    ASSERT_EQ(journal->Restart(&scene, 0), 0);
    Render();
    std::vector<Look> looks{Now()};
    for (int i = 1; i <= kParts; i += 3) {
        journal->NewGroup();
        scene.GetPart(i)->SetPos(i % 17, i % 13);
        journal->RecordPosition(&scene, i);
        ASSERT_EQ(journal->EndGroup(), 0);
    }
    // One part's canvas grows by a column, and its colours change after.
    journal->NewGroup();
    ASSERT_EQ(scene.GetPart(5)->ResizeCanvasFill(0, 1, 0, 0, 0), 0);
    journal->RecordMargins(&scene, 5, 0, 1, 0, 0);
    journal->RecordShape(&scene, 5);
    if (!scene.GetPart(5)->GetColorRows()) ASSERT_EQ(scene.GetPart(5)->AllocateColorRows(), 0);
    scene.GetPart(5)->GetColorRows()[1][0] = 90;
    journal->RecordColors(&scene, 5);
    ASSERT_EQ(journal->EndGroup(), 0);
    Render();
    looks.push_back(Now());
    journal->NewGroup();
    for (int i = 1; i <= kParts; ++i) {
        int left, top;
        scene.GetPart(i)->GetPos(left, top);
        scene.GetPart(i)->SetPos(left + 3, top + 2);
        journal->RecordPosition(&scene, i);
    }
    ASSERT_EQ(journal->EndGroup(), 0);
    Render();
    looks.push_back(Now());
    journal->NewGroup();
    for (int i = 1; i <= kParts; ++i) journal->RecordPartDeleted(&scene, i);
    while (scene.GetPartCount() > 1) scene.DeletePart(1);
    journal->RecordSelection(&scene, 0);
    ASSERT_EQ(journal->EndGroup(), 0);
    Render();
    looks.push_back(Now());

    // Back through the removal, the move of every part and the growth; forward again.
    for (int k = 2; k >= 1; --k) {
        SCOPED_TRACE(k);
        ASSERT_EQ(Step(false), 0);
        Composite();
        EXPECT_TRUE(undosteps::DocumentBytes(scene) == looks[static_cast<size_t>(k)].document);
    }
    ASSERT_EQ(Step(false), 0);  // the growth
    for (int i = 1; i <= kParts; i += 3) ASSERT_EQ(Step(false), 0);
    Composite();
    EXPECT_TRUE(undosteps::DocumentBytes(scene) == looks[0].document);
    EXPECT_TRUE(undosteps::PictureBytes(scene) == looks[0].picture);
    for (int i = 1; i <= kParts; i += 3) ASSERT_EQ(Step(true), 0);
    for (int k = 1; k <= 3; ++k) {
        SCOPED_TRACE(k);
        ASSERT_EQ(Step(true), 0);
        Composite();
        EXPECT_TRUE(undosteps::DocumentBytes(scene) == looks[static_cast<size_t>(k)].document);
    }
    EXPECT_EQ(scene.GetPartCount(), 1);
}

// The copies a step makes of the parts it changes are weighed before the first is made: on a
// budget far below a copy of a 1000 x 1000 part (its coverage and heights alone take 5 MB) the
// undo is refused with -2 and changes nothing; on a budget far above, the same undo goes through.
TEST_F(FUndoListRestoreTest, AStepWhoseCopiesDoNotFitTheWorkMemoryIsRefusedWithNothingChanged)
{
    const int index = scene.AddEmptyPart(0, 0, 1000, 1000);
    ASSERT_EQ(index, 1);
    scene.GetPart(index)->GetImage().FillRateValue(255);
    ASSERT_EQ(journal->Restart(&scene, 0), 0);
    Render();
    const float before = scene.GetPart(index)->GetZRows()[500][500];
    journal->NewGroup();
    scene.GetPart(index)->GetZRows()[500][500] = before + 7.0f;
    journal->RecordShape(&scene, index);
    ASSERT_EQ(journal->EndGroup(), 0);
    Render();
    const Look edited = Now();
    const int current = journal->GetCurrent();

    const uint64_t held = SetHeldMemoryForTests(0);
    const uint64_t budget = SetWorkMemoryBudget(uint64_t(1) << 20);
    EXPECT_EQ(Step(false), -2);
    EXPECT_EQ(journal->GetCurrent(), current);
    EXPECT_TRUE(undosteps::DocumentBytes(scene) == edited.document);
    EXPECT_TRUE(undosteps::PictureBytes(scene) == edited.picture);

    SetWorkMemoryBudget(uint64_t(1) << 30);
    EXPECT_EQ(Step(false), 0);
    EXPECT_EQ(scene.GetPart(index)->GetZRows()[500][500], before);
    SetWorkMemoryBudget(budget);
    SetHeldMemoryForTests(held);
}
