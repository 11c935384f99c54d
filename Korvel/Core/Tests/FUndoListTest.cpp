// The undo journal: the entries and state files that a new sheet and each recorder leave, the state
// files read back with the engine's own readers, the growth and discarding of entries, Check and
// the searches, and failing writes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CoreTestHelpers.h"
#include "FByteReader.h"
#include "FByteWriter.h"
#include "FUndoList.h"
#include "FZLight.h"
#include "FZPart.h"
#include "FZScene.h"

using coretest::ListNames;
using coretest::ReadFileBytes;
using coretest::TempDir;

// Moves the journal's current index back the way undo does, so that recording after an undo can
// be tested before undo itself exists.
class FUndoListPeer {
public:
    // Moves the index alone: the entries past it and their state files stay in place until the
    // next recorder drops them, which is the moment the discarding test looks at.
    static void SetCurrent(FUndoList& list, int current) { list.current = current; }
};

namespace {

// Filters the folder by the journal's own naming test, so foreign files do not count. The tests
// compare the result with lists in ascending name order and so rely on the order that ListNames
// gives.
std::vector<std::string> StateFiles(const FUndoList& list)
{
    std::vector<std::string> names;
    for (const std::string& n : ListNames(list.GetDirectory()))
        if (FUndoFolder::IsStateFileName(n.c_str())) names.push_back(n);
    return names;
}

// The name must not be null. GetFileName gives null for an entry that stores numbers alone, so
// callers pass the names of entries known to have a state file.
std::string PathOf(const FUndoList& list, const std::string& name)
{
    return std::string(list.GetDirectory()) + "/" + name;
}

std::vector<int> Opcodes(const FUndoList& list)
{
    std::vector<int> ops;
    for (int i = 0; i < list.GetCount(); ++i) ops.push_back(list.EntryAt(i)->GetOpcode());
    return ops;
}

// The new blank sheet of the program: white 720 x 480, the sheet showing its single colour.
std::unique_ptr<FZScene> NewSheet(int w = 720, int h = 480)
{
    auto scene = std::make_unique<FZScene>();
    const float white[3] = {1.0f, 1.0f, 1.0f};
    // EXPECT and not ASSERT, because a fatal gtest assertion returns without a value and does not
    // compile in a function that returns one.
    EXPECT_EQ(scene->CreateWithSheet(w, h, white), 0);
    scene->GetPart(0)->SetColorBind(0);
    return scene;
}

// A scene whose every recorded thing differs from the defaults: two lights, shadows on, another
// part base height, background and glare, and a part with heights, partial coverage, colours, its
// own texture, a negative position and no cast shadow.
std::unique_ptr<FZScene> BusyScene()
{
    // The sheet takes index 0, so the part added below gets index 1, the index that the read-back
    // test uses.
    auto scene = NewSheet(64, 48);
    // The light is allocated here and handed to the scene's light list; nothing in this function
    // deletes it.
    FZLight* second = new FZLight;
    float dir[3] = {-0.4f, 0.5f, -1.0f};
    const float tint[3] = {0.7f, 0.8f, 1.0f};
    second->SetParallel(0.6f, dir, tint);
    scene->GetLightList()->Add(second);
    FZShadowEx shadow;
    scene->GetShadow(shadow);
    shadow.SetType(1);
    shadow.SetDensity(0.55f);
    shadow.SetSoftness(0.25f);
    const float grey[3] = {0.1f, 0.2f, 0.3f};
    shadow.SetColor(grey);
    scene->SetShadow(shadow);
    scene->SetPartBaseZ(7.5f);
    const float c1[3] = {0.9f, 0.1f, 0.2f}, c2[3] = {0.0f, 0.4f, 0.8f};
    scene->GetBackground()->SetGradation(2, 0.25f, 0.5f, c1, c2);
    scene->GetGlare()->SetShape(2, 40, 0.3f, 6, 0.2f);
    scene->GetGlare()->SetInterval(5);

    const int index = scene->AddEmptyPart(-3, 5, 20, 16);
    FZPart& part = *scene->GetPart(index);
    if (!part.GetColorRows()) part.AllocateColorRows();
    // The first filled column shifts with the row, so neighbouring rows hold different spans: row
    // 2 starts at x = 5, row 3 at 3, row 4 at 4. Rows 0, 1, 14 and 15 and the outer columns are
    // not written, which gives the span writers gaps to deal with.
    for (int y = 2; y < 14; ++y)
        for (int x = 3 + y % 3; x < 17; ++x) {
            // Runs from 70 at x = 3 to 200 at x = 16, so the value fits a byte and is neither 0
            // nor full coverage.
            part.GetRateRows()[y][x] = static_cast<uchar>(40 + 10 * x);
            part.GetZRows()[y][x] = 0.5f * static_cast<float>(x * y) - 3.0f;
            // Three bytes a pixel. The largest values are 160, 195 and 29, so none of the casts
            // below wraps.
            uchar* rgb = part.GetColorRows()[y] + 3 * x;
            rgb[0] = static_cast<uchar>(10 * x);
            rgb[1] = static_cast<uchar>(15 * y);
            rgb[2] = static_cast<uchar>(x + y);
        }
    // The attribute is edited as a local copy; the part sees the changes only through SetAttribute
    // below.
    FZAttributeEx attribute;
    part.GetAttribute(attribute);
    attribute.diffuse = 0.45f;
    attribute.color[1] = 77;
    attribute.anisotropic = 1;
    attribute.rainbowHighlight = 1;
    attribute.thinGlass = 1;
    attribute.thickness = 2.5f;
    part.SetAttribute(attribute);
    part.SetColorBind(1);
    part.SetCastShadow(0);
    return scene;
}

// Runs a writer into memory and returns what it wrote. The callback passes on a single return
// code, so where it makes two writes only the code it returns is checked here.
template <typename Write>
std::vector<uint8_t> Bytes(Write write)
{
    std::vector<uint8_t> bytes;
    FByteWriter out(bytes);
    EXPECT_EQ(write(out), 0);
    return bytes;
}

}  // namespace

// Restart must leave a complete group 0 on its own, since undo of the first later action looks up
// earlier states there. For one part that is four scene entries, seven part entries and the
// selection: twelve in all.
TEST(FUndoListTest, NewSheetStartsWithGroupZeroAndSevenStateFiles)
{
    TempDir dir;
    auto scene = NewSheet();
    FUndoList list(dir.Path("Temp").c_str());
    ASSERT_EQ(list.GetDirectoryStatus(), 0);
    EXPECT_STREQ(list.GetDirectory(), dir.Path("Temp").c_str());
    ASSERT_EQ(list.Restart(scene.get(), 0), 0);

    EXPECT_EQ(Opcodes(list),
              (std::vector<int>{201, 202, 203, 204, 101, 102, 103, 104, 105, 106, 107, 111}));
    const int sheetId = scene->GetPart(0)->GetId();
    for (int i = 0; i < list.GetCount(); ++i) {
        const FUndoEntry& e = *list.EntryAt(i);
        EXPECT_EQ(e.GetGroup(), 0);
        // Opcodes 101 to 107 belong to a part and carry its id, with its index as the first
        // number; the scene entries and the selection carry -1.
        const bool partEntry = e.GetOpcode() >= 101 && e.GetOpcode() <= 107;
        EXPECT_EQ(e.GetPartId(), partEntry ? sheetId : -1) << "entry " << i;
        if (partEntry) {
            EXPECT_EQ(e.GetIntArg(0), 0);
        }
    }
    // Current is the index of the last entry in force, not a count: twelve entries give 11.
    EXPECT_EQ(list.GetCurrent(), 11);
    EXPECT_EQ(list.EntryAt(11)->GetIntArg(0), 0);

    // The first number in a name is the entry's index and the second its group. Entry 4 and
    // entries 8 to 11 hold numbers alone, so their indices are missing from the list.
    const std::vector<std::string> expected = {
        "000000_000000.undo", "000001_000000.undo", "000002_000000.undo", "000003_000000.undo",
        "000005_000000.undo", "000006_000000.undo", "000007_000000.undo"};
    EXPECT_EQ(ListNames(list.GetDirectory()), expected);
    for (int i = 0; i < list.GetCount(); ++i) {
        const char* name = list.EntryAt(i)->GetFileName();
        char own[40];
        // The name follows from index and group alone, so each entry that has a file must carry
        // exactly the name built from its own position.
        ASSERT_TRUE(FUndoList::MakeFileName(i, 0, own, sizeof own));
        if (name) {
            EXPECT_STREQ(name, own);
        }
    }
    // Lights: the count and one 44-byte light; shadow: 28 bytes and the part base height; the
    // sheet's heights (all 0: a count per row) then its full coverage; the 136-byte texture.
    EXPECT_EQ(std::filesystem::file_size(PathOf(list, "000000_000000.undo")), 48u);
    EXPECT_EQ(std::filesystem::file_size(PathOf(list, "000001_000000.undo")), 32u);
    // 480 rows of 4 bytes for the heights make 1,920; 480 rows of 728 bytes for the coverage make
    // 349,440; together 351,360 bytes.
    EXPECT_EQ(std::filesystem::file_size(PathOf(list, "000005_000000.undo")),
              480u * 4u + 480u * (4u + 4u + 720u));
    EXPECT_EQ(std::filesystem::file_size(PathOf(list, "000007_000000.undo")), 136u);
    EXPECT_EQ(list.Check(), 0);
}

// Proves each state file by a round trip: the file is read into a fresh target, then target and
// source go through the same writer and the two byte strings must match. A field that the reader
// drops shows up as a difference, as long as the source differs from the target's starting value,
// hence the busy scene.
TEST(FUndoListTest, StateFilesReadBackAsTheRecordedState)
{
    TempDir dir;
    auto scene = BusyScene();
    FZPart& part = *scene->GetPart(1);
    FUndoList list(dir.Path("Temp").c_str());
    // A recorder that writes a state file needs an open group, because the group number is part of
    // the file's name; without one it returns -4.
    list.NewGroup();
    ASSERT_EQ(list.RecordSceneSnapshot(scene.get()), 0);
    // Recording a deletion only stores the part. It stays in the scene, so the reference above
    // remains valid for the comparisons below.
    ASSERT_EQ(list.RecordPartDeleted(scene.get(), 1), 0);

    // Each state is read with the engine's reader into a fresh scene or a part of the same canvas,
    // then written out again beside the original.
    struct Case {
        // The read and write of a case must handle the same fields in the same order, or the bytes
        // compared at the end mean nothing.
        int opcode;
        std::function<int(FByteReader&, FZScene&, FZPart&)> read;
        std::function<int(FByteWriter&, FZScene&, FZPart&)> write;
    };
    const Case cases[] = {
        {201, [](FByteReader& in, FZScene& s, FZPart&) { return s.ReadLights(in); },
         [](FByteWriter& out, FZScene& s, FZPart&) { return s.WriteLights(out); }},
        {202,
         [](FByteReader& in, FZScene& s, FZPart&) {
             // The part base height follows the shadow record in the same file, so it can be read
             // only after the shadow was read in full. On a failure the code is returned and the
             // assertion in the loop stops the test.
             int rc = s.ReadShadow(in, 10);
             float base = 0.0f;
             if (rc == 0) rc = in.ReadFloat(base);
             s.SetPartBaseZ(base);
             return rc;
         },
         [](FByteWriter& out, FZScene& s, FZPart&) {
             s.WriteShadow(out);
             return out.WriteFloat(s.GetPartBaseZ());
         }},
        {203, [](FByteReader& in, FZScene& s, FZPart&) { return s.ReadBackground(in, 10); },
         [](FByteWriter& out, FZScene& s, FZPart&) { return s.WriteBackground(out); }},
        {204, [](FByteReader& in, FZScene& s, FZPart&) { return s.ReadGlare(in, 10); },
         [](FByteWriter& out, FZScene& s, FZPart&) { return s.WriteGlare(out); }},
        {102,
         [](FByteReader& in, FZScene&, FZPart& p) {
             // Heights come before coverage in the file. The second read starts where the first
             // one stopped, so the two calls cannot change places.
             const int rc = p.ReadZSpans(in);
             return rc != 0 ? rc : p.ReadRateSpans(in);
         },
         [](FByteWriter& out, FZScene&, FZPart& p) {
             p.WriteZSpans(out);
             return p.WriteRateSpans(out);
         }},
        {103, [](FByteReader& in, FZScene&, FZPart& p) { return p.ReadColorSpans(in); },
         [](FByteWriter& out, FZScene&, FZPart& p) { return p.WriteColorSpans(out); }},
        {104,
         [](FByteReader& in, FZScene&, FZPart& p) {
             FZAttributeEx a;
             const int rc = a.ReadImage(in);
             p.SetAttribute(a);
             return rc;
         },
         [](FByteWriter& out, FZScene&, FZPart& p) {
             return p.GetAttributePtr()->WriteImage(out);
         }},
        {112, [](FByteReader& in, FZScene&, FZPart& p) { return p.Read(in, 10); },
         [](FByteWriter& out, FZScene&, FZPart& p) { return p.Write(out, 10); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.opcode);
        // Searching from the last entry down to 0 finds the latest entry with this opcode.
        int found = -1;
        ASSERT_EQ(list.FindOpToward(list.GetCount() - 1, 0, c.opcode, found), 1);
        const FUndoEntry& e = *list.EntryAt(found);
        // Opcodes below 200 in this table, 112 included, concern a part; those from 201 concern
        // the scene.
        const bool partEntry = c.opcode < 200;
        EXPECT_EQ(e.GetPartId(), partEntry ? part.GetId() : -1);
        if (partEntry) {
            EXPECT_EQ(e.GetIntArg(0), 1);
        }

        const std::vector<uint8_t> stored = ReadFileBytes(PathOf(list, e.GetFileName()));
        // A plain sheet with none of the busy settings, so whatever matches afterwards must have
        // come out of the file.
        auto fresh = NewSheet(64, 48);
        FZPart target;
        int w, h;
        part.GetSize(w, h);
        ASSERT_EQ(target.Create(0, 0, w, h, 0.0f), 0);
        FByteReader in(stored);
        ASSERT_EQ(c.read(in, *fresh, target), 0);
        EXPECT_EQ(in.Remaining(), 0u) << "a state file holds nothing after its record";
        const auto original = Bytes([&](FByteWriter& out) { return c.write(out, *scene, part); });
        const auto readBack = Bytes([&](FByteWriter& out) { return c.write(out, *fresh, target); });
        EXPECT_EQ(readBack, original);
    }

    // The numbers of the part's snapshot, a negative position among them.
    int at = -1;
    // Entry 101 has no state file. Its six numbers are the part's index, left, top, width, height
    // and base height.
    ASSERT_EQ(list.FindPrevious(list.GetCount() - 1, part.GetId(), 101, at), 1);
    const FUndoEntry& added = *list.EntryAt(at);
    ASSERT_EQ(added.GetArgCount(), 6);
    EXPECT_EQ(added.GetArg(1), -3.0f);
    EXPECT_EQ(added.GetIntArg(1), -3);
    EXPECT_EQ(added.GetIntArg(2), 5);
    EXPECT_EQ(added.GetIntArg(3), 20);
    EXPECT_EQ(added.GetIntArg(4), 16);
    EXPECT_EQ(added.GetArg(5), part.GetImage().GetBaseZ());
    // The first number of each is the part's index, 1. After it come the colour bind, the position
    // (-3, 5) and the cast shadow flag, as BusyScene set them.
    const struct {
        int opcode;
        std::vector<float> args;
    } numbers[] = {{105, {1.0f, 1.0f}}, {106, {1.0f, -3.0f, 5.0f}}, {107, {1.0f, 0.0f}}};
    for (const auto& n : numbers) {
        ASSERT_EQ(list.FindPrevious(list.GetCount() - 1, part.GetId(), n.opcode, at), 1);
        const FUndoEntry& e = *list.EntryAt(at);
        EXPECT_EQ(std::vector<float>(e.GetArgs(), e.GetArgs() + e.GetArgCount()), n.args)
            << "op " << n.opcode;
        EXPECT_EQ(e.GetFileName(), nullptr);
    }
}

TEST(FUndoListTest, RecordersWithoutStateFilesStoreTheirNumbers)
{
    TempDir dir;
    auto scene = NewSheet(40, 30);
    // Two further parts, so that an index and the id stored for it can be told apart from those of
    // the neighbour.
    scene->AddEmptyPart(0, 0, 10, 10);
    scene->AddEmptyPart(0, 0, 10, 10);
    FUndoList list(dir.Path("Temp").c_str());
    list.NewGroup();
    struct Case {
        std::function<int()> record;
        int opcode, partId;
        std::vector<float> args;
    };
    const int id1 = scene->GetPart(1)->GetId(), id2 = scene->GetPart(2)->GetId();
    FZScene* s = scene.get();
    // Both margin recorders share opcode 108 and store index, four margins and the fill flag,
    // which is 0 for the plain one. An order entry carries the id of the part at the first index
    // given. A selection entry takes no part id, and it can be recorded with a null scene.
    const Case cases[] = {
        {[&] { return list.RecordSheetSize(40, 30, 50, 20); }, 1, -1, {40, 30, 50, 20}},
        {[&] { return list.RecordMargins(s, 2, 1, -2, 3, 0); }, 108, id2, {2, 1, -2, 3, 0, 0}},
        {[&] { return list.RecordMarginsFill(s, 0, 0, 0, 0, 4, 1); }, 108, 0, {0, 0, 0, 0, 4, 1}},
        {[&] { return list.RecordOrder(s, 1, 2); }, 110, id1, {1, 2}},
        {[&] { return list.RecordSelection(s, -1); }, 111, -1, {-1}},
        {[&] { return list.RecordSelection(nullptr, 2); }, 111, -1, {2}},
    };
    for (const Case& c : cases) {
        const int before = list.GetCount();
        ASSERT_EQ(c.record(), 0);
        ASSERT_EQ(list.GetCount(), before + 1);
        const FUndoEntry& e = *list.EntryAt(before);
        EXPECT_EQ(e.GetOpcode(), c.opcode);
        EXPECT_EQ(e.GetPartId(), c.partId);
        EXPECT_EQ(std::vector<float>(e.GetArgs(), e.GetArgs() + e.GetArgCount()), c.args);
    }
    // None of these recorders may touch the disk, even though a group is open.
    EXPECT_TRUE(StateFiles(list).empty());

    // Four zero margins record nothing, with fill or without.
    const int count = list.GetCount();
    EXPECT_EQ(list.RecordMargins(s, 1, 0, 0, 0, 0), 0);
    EXPECT_EQ(list.RecordMarginsFill(s, 1, 0, 0, 0, 0, 1), 0);
    EXPECT_EQ(list.GetCount(), count);
}

// A part index outside the scene gives -3 and a null scene -11. Both are found out before anything
// is written, so neither an entry nor a file remains.
TEST(FUndoListTest, MissingSceneOrPartRecordsNothing)
{
    TempDir dir;
    auto scene = NewSheet(20, 20);
    FUndoList list(dir.Path("Temp").c_str());
    list.NewGroup();
    EXPECT_EQ(list.RecordShape(scene.get(), 1), -3);
    EXPECT_EQ(list.RecordPosition(scene.get(), -1), -3);
    EXPECT_EQ(list.RecordOrder(scene.get(), 4, 0), -3);
    EXPECT_EQ(list.RecordLights(nullptr), -11);
    EXPECT_EQ(list.RecordSceneSnapshot(nullptr), -11);
    // The group reports the failure that came first: the -3 from the shape stands although -11 was
    // returned after it.
    EXPECT_EQ(list.EndGroup(), -3);
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_TRUE(StateFiles(list).empty());
    // A state file before any group has no name of the journal's.
    list.Clear();
    // Clear put the group back to -1, so there is no group number to build a file name from. The
    // part exists here, which makes -4 the code for the missing group.
    EXPECT_EQ(list.RecordShape(scene.get(), 0), -4);
    EXPECT_EQ(list.GetCount(), 0);
}

TEST(FUndoListTest, CapacityStartsAtFiftyEntriesAndDoubles)
{
    TempDir dir;
    FUndoList list(dir.Path("Temp").c_str());
    list.NewGroup();
    EXPECT_EQ(list.GetCapacity(), 0);
    // The array is allocated by the first record, not by the constructor or NewGroup, and entry 50
    // still fits without growing.
    for (int i = 0; i < 50; ++i) ASSERT_EQ(list.RecordSelection(nullptr, i), 0);
    EXPECT_EQ(list.GetCapacity(), 50);
    ASSERT_EQ(list.RecordSelection(nullptr, 50), 0);
    EXPECT_EQ(list.GetCapacity(), 100);
    EXPECT_EQ(list.GetCount(), 51);
    // Entry 101 passes the capacity of 100 and doubles it once more, to 200.
    for (int i = 51; i < 101; ++i) ASSERT_EQ(list.RecordSelection(nullptr, i), 0);
    EXPECT_EQ(list.GetCapacity(), 200);
    // The entries survived the moves.
    for (int i = 0; i < 101; ++i) EXPECT_EQ(list.EntryAt(i)->GetIntArg(0), i);
}

// A document's journal starts with seven entries for every part: 700,000 entries for 100,000
// parts. Each time the array grows every entry moves, so a fixed step moves some n^2 / 100 entries
// in all (4.9 billion here); growing by doubling moves fewer than 2n. The moves are seen where the
// capacity changes: the entries held just then are the ones moved.
TEST(FUndoListTest, EntriesMovedWhileTheJournalGrowsStayLinearInItsLength)
{
    TempDir dir;
    FUndoList list(dir.Path("Temp").c_str());
    list.NewGroup();
    constexpr int kEntries = 700000;
    long long moved = 0;
    int grown = 0;
    for (int i = 0; i < kEntries; ++i) {
        const int held = list.GetCount();
        const int capacity = list.GetCapacity();
        ASSERT_EQ(list.RecordSelection(nullptr, i), 0);
        // The first allocation counts as a growth but moves nothing, as no entry is held yet.
        // After it the moves add up to 50 + 100 + ... + 409,600 = 819,150, well under the limit of
        // 1,400,000.
        if (list.GetCapacity() != capacity) {
            moved += held;
            ++grown;
        }
    }
    EXPECT_EQ(list.GetCount(), kEntries);
    EXPECT_LT(moved, 2LL * kEntries);
    // From 50 entries to 700,000: 50 x 2^14 = 819,200 holds them.
    EXPECT_LE(grown, 15);
    // Arguments are stored as floats. 699,999 lies below 2^24, so it comes back exactly and can be
    // compared as an integer.
    EXPECT_EQ(list.EntryAt(kEntries - 1)->GetIntArg(0), kEntries - 1);
    EXPECT_EQ(list.EntryAt(12345)->GetIntArg(0), 12345);
}

TEST(FUndoListTest, RecordingAfterUndoDiscardsTheUndoneEntriesAndTheirFiles)
{
    TempDir dir;
    auto scene = NewSheet(32, 24);
    FUndoList list(dir.Path("Temp").c_str());
    ASSERT_EQ(list.Restart(scene.get(), 0), 0);  // entries 0..11
    list.NewGroup();                             // group 1: entries 12, 13
    ASSERT_EQ(list.RecordShape(scene.get(), 0), 0);
    ASSERT_EQ(list.RecordColors(scene.get(), 0), 0);
    // Entry 15 is a selection and has no file, so this group leaves just one file to discard.
    list.NewGroup();  // group 2: entries 14, 15
    ASSERT_EQ(list.RecordAttribute(scene.get(), 0), 0);
    ASSERT_EQ(list.RecordSelection(scene.get(), 0), 0);
    ASSERT_EQ(list.GetCount(), 16);
    EXPECT_TRUE(std::filesystem::exists(PathOf(list, "000012_000001.undo")));
    EXPECT_TRUE(std::filesystem::exists(PathOf(list, "000013_000001.undo")));
    EXPECT_TRUE(std::filesystem::exists(PathOf(list, "000014_000002.undo")));

    // Both groups undone: current back at the end of group 0.
    FUndoListPeer::SetCurrent(list, 11);
    // The group counter does not step back with the current index: the new group is 3, although
    // groups 1 and 2 are undone.
    list.NewGroup();  // group 3
    ASSERT_EQ(list.RecordColors(scene.get(), 0), 0);
    // Entries 12 to 15 are dropped and one is added: 16 - 4 + 1 = 13.
    EXPECT_EQ(list.GetCount(), 13);
    EXPECT_EQ(list.GetCurrent(), 12);
    EXPECT_EQ(list.EntryAt(12)->GetGroup(), 3);
    // Index 12 is used again, but the new group number keeps this name apart from the discarded
    // 000012_000001.undo.
    EXPECT_STREQ(list.EntryAt(12)->GetFileName(), "000012_000003.undo");
    EXPECT_EQ(
        StateFiles(list),
        (std::vector<std::string>{"000000_000000.undo", "000001_000000.undo", "000002_000000.undo",
                                  "000003_000000.undo", "000005_000000.undo", "000006_000000.undo",
                                  "000007_000000.undo", "000012_000003.undo"}));
    ASSERT_EQ(list.RecordSelection(scene.get(), 0), 0);
    EXPECT_EQ(list.GetCount(), 14);
    EXPECT_EQ(list.Check(), 0);
}

// The codes are -1 for a part id below -1, -2 for a negative group, -3 for a negative opcode and
// -4 for a part opcode with part id -1. Scene, sheet size and selection entries may have -1.
TEST(FUndoListTest, CheckNamesTheFirstBadEntry)
{
    struct Case {
        int group, opcode, partId, expected;
    };
    const Case cases[] = {
        {0, 106, -2, -1}, {-1, 106, 3, -2}, {0, -5, 3, -3},   {0, 102, -1, -4},
        {0, 112, -1, -4}, {0, 101, -1, -4}, {0, 111, -1, 0},  {0, 201, -1, 0},
        {0, 1, -1, 0},    {0, 108, 0, 0},   {0, 109, -1, -4},
    };
    TempDir dir;
    for (const Case& c : cases) {
        FUndoList list(dir.Path("Temp").c_str());
        list.NewGroup();
        ASSERT_EQ(list.RecordSelection(nullptr, 0), 0);
        // Append stores these values as given and still returns 0, so malformed entries can be put
        // in; finding them is left to Check.
        ASSERT_EQ(list.Append(c.group, c.opcode, c.partId, 0, nullptr, nullptr), 0);
        // A bad entry after it: the first bad one gives the code, and past a well-formed one the
        // scan goes on to the next.
        ASSERT_EQ(list.Append(0, 102, -3, 0, nullptr, nullptr), 0);
        // Where the entry under test is well formed, the scan reaches the third entry, whose part
        // id of -3 gives -1.
        EXPECT_EQ(list.Check(), c.expected != 0 ? c.expected : -1)
            << c.group << " " << c.opcode << " " << c.partId;
    }
}

TEST(FUndoListTest, GroupsAndPartIdsBeyondSixteenBits)
{
    TempDir dir;
    auto scene = NewSheet(8, 8);
    scene->GetPart(0)->SetId(40000);
    FUndoList list(dir.Path("Temp").c_str());
    // The group starts at -1, so 40,001 calls are needed to reach 40,000.
    for (int i = 0; i < 40001; ++i) list.NewGroup();
    ASSERT_EQ(list.GetGroup(), 40000);
    ASSERT_EQ(list.RecordAttribute(scene.get(), 0), 0);
    const FUndoEntry& e = *list.EntryAt(0);
    EXPECT_EQ(e.GetGroup(), 40000);
    EXPECT_EQ(e.GetPartId(), 40000);
    EXPECT_STREQ(e.GetFileName(), "000000_040000.undo");
    EXPECT_EQ(list.Check(), 0);
    int first = -1, last = -1;
    EXPECT_EQ(list.FindGroup(40000, first, last), 1);
    // 40000 - 65536 = -25536 is what 40000 becomes in a signed 16-bit field. A journal that
    // narrowed its group numbers would find the group under this value.
    EXPECT_EQ(list.FindGroup(40000 - 65536, first, last), 0);
}

TEST(FUndoListTest, SearchesFollowTheirDirections)
{
    TempDir dir;
    FUndoList list(dir.Path("Temp").c_str());
    // index: 0    1    2    3    4    5    6
    // group: 0    0    1    1    2    1    3
    // op:    106  111  106  102  111  106  106
    // part:  5    -1   5    5    -1   7    5
    const int rows[7][3] = {{0, 106, 5},  {0, 111, -1}, {1, 106, 5}, {1, 102, 5},
                            {2, 111, -1}, {1, 106, 7},  {3, 106, 5}};
    // Append takes the group from its argument, so the rows can hold group 1 in two separate runs,
    // an order that recording through NewGroup would not give.
    for (const auto& r : rows) ASSERT_EQ(list.Append(r[0], r[1], r[2], 0, nullptr, nullptr), 0);

    int first = -1, last = -1, found = -1;
    ASSERT_EQ(list.FindGroup(1, first, last), 1);
    EXPECT_EQ(first, 2);
    EXPECT_EQ(last, 3);  // the unbroken run only
    EXPECT_EQ(list.FindGroup(4, first, last), 0);

    struct Search {
        const char* what;
        std::function<int(int&)> run;
        int result, index;
    };
    // The start index is itself searched, and one past the end is brought back to the last entry:
    // from 99 the hit is entry 6. FindOpToward takes its direction from the two indices and does
    // not go beyond the second: from 6 toward 5 it looks at those two entries and finds no 111.
    const Search searches[] = {
        {"previous 106 of part 5 from 5", [&](int& f) { return list.FindPrevious(5, 5, 106, f); },
         1, 2},
        {"previous 106 of part 7 from 4", [&](int& f) { return list.FindPrevious(4, 7, 106, f); },
         0, -1},
        {"previous from past the end", [&](int& f) { return list.FindPrevious(99, 5, 106, f); }, 1,
         6},
        {"111 from 3 toward 0", [&](int& f) { return list.FindOpToward(3, 0, 111, f); }, 1, 1},
        {"111 from 2 toward 6", [&](int& f) { return list.FindOpToward(2, 6, 111, f); }, 1, 4},
        {"111 from 6 toward 5", [&](int& f) { return list.FindOpToward(6, 5, 111, f); }, 0, -1},
        {"102 from -1 toward 0", [&](int& f) { return list.FindOpToward(-1, 0, 102, f); }, 0, -1},
        {"102 from -1 toward 3", [&](int& f) { return list.FindOpToward(-1, 3, 102, f); }, 1, 3},
        {"102 in group 1", [&](int& f) { return list.FindOpInGroup(1, 102, f); }, 1, 3},
        {"111 in group 1", [&](int& f) { return list.FindOpInGroup(1, 111, f); }, 0, -1},
    };
    for (const Search& s : searches) {
        // Reset before each search, so an index left by the previous one cannot pass for a result;
        // a search without a hit must end with -1 here.
        found = -1;
        EXPECT_EQ(s.run(found), s.result) << s.what;
        EXPECT_EQ(found, s.index) << s.what;
    }
}

TEST(FUndoListTest, EntriesCopyDeeply)
{
    const float args[3] = {1.5f, -2.0f, 3.0f};
    FUndoEntry a;
    EXPECT_EQ(a.GetGroup(), -1);
    EXPECT_EQ(a.GetPartId(), -9999);
    ASSERT_EQ(a.Set(4, 106, 9, 3, args, "000001_000004.undo"), 0);
    FUndoEntry b;
    ASSERT_EQ(b.Assign(a), 0);
    // Emptying the source after the copy shows that b holds its own arguments and file name;
    // shared pointers would be gone or dangling now.
    a.Reset();
    EXPECT_EQ(b.GetOpcode(), 106);
    EXPECT_EQ(b.GetArg(1), -2.0f);
    // An argument beyond the count of 3 reads as 0 instead of reaching past the array.
    EXPECT_EQ(b.GetArg(3), 0.0f);
    EXPECT_STREQ(b.GetFileName(), "000001_000004.undo");
    // Bad counts change nothing.
    EXPECT_EQ(b.Set(0, 1, 0, -1, args, nullptr), -4);
    // A count of 2 with no array to read from is refused in the same way as a negative count.
    EXPECT_EQ(b.Set(0, 1, 0, 2, nullptr, nullptr), -4);
    EXPECT_EQ(b.GetArgCount(), 3);

    // Integer reads truncate toward zero and stay inside the int range.
    const float odd[4] = {-3.7f, 2.9f, 1e20f, -1e20f};
    // Converting a float outside the int range is undefined in C++, so the last two values must be
    // limited before the cast and not after it.
    ASSERT_EQ(b.Set(0, 1, 0, 4, odd, nullptr), 0);
    EXPECT_EQ(b.GetIntArg(0), -3);
    EXPECT_EQ(b.GetIntArg(1), 2);
    EXPECT_EQ(b.GetIntArg(2), INT32_MAX);
    EXPECT_EQ(b.GetIntArg(3), INT32_MIN);

    TempDir dir;
    FUndoList list(dir.Path("Temp").c_str());
    ASSERT_EQ(list.Append(0, 106, 9, 3, args, nullptr), 0);
    FUndoEntry copy;
    EXPECT_EQ(list.GetEntry(0, copy), 0);
    EXPECT_EQ(copy.GetArg(2), 3.0f);
    // The journal holds one entry, so index 1 is the first one out of range.
    EXPECT_EQ(list.GetEntry(1, copy), -3);
}

TEST(FUndoListTest, ClearAndEndDeleteTheStateFiles)
{
    TempDir dir;
    auto scene = NewSheet(16, 16);
    // Kept outside the inner block because the folder is examined after the journal has been
    // destroyed.
    std::string folder;
    {
        FUndoList list(dir.Path("Temp").c_str());
        ASSERT_EQ(list.Restart(scene.get(), 0), 0);
        folder = list.GetDirectory();
        EXPECT_EQ(StateFiles(list).size(), 7u);
        list.Clear();
        EXPECT_EQ(list.GetCount(), 0);
        EXPECT_EQ(list.GetCurrent(), -1);
        EXPECT_EQ(list.GetGroup(), -1);
        EXPECT_TRUE(StateFiles(list).empty());
        // Fills the journal again, so that its destructor has state files to delete; after the
        // Clear above there would be none.
        ASSERT_EQ(list.Restart(scene.get(), 0), 0);
        // Files of other names are never the journal's.
        coretest::WriteFileBytes(folder + "/notes.undo", "keep");
        // Starts like a real state file name, so a test on the beginning of the name alone would
        // delete it.
        coretest::WriteFileBytes(folder + "/000001_000000.undo.txt", "keep");
    }
    EXPECT_EQ(ListNames(folder),
              (std::vector<std::string>{"000001_000000.undo.txt", "notes.undo"}));
}

TEST(FUndoListTest, FailedWriteLeavesNoFileNoEntryAndIsReported)
{
    TempDir dir;
    auto scene = NewSheet();
    FUndoList list(dir.Path("Temp").c_str());
    ASSERT_EQ(list.Restart(scene.get(), 0), 0);
    const int count = list.GetCount();
    const auto files = StateFiles(list);
    {
        // Caps the size of written files for this block. The sheet's shape needs 351,360 bytes and
        // fails, while the colours fit in 4,096.
        coretest::FileSizeLimit limit(4096);
        list.NewGroup();
        EXPECT_EQ(list.RecordSelection(scene.get(), 0), 0);
        EXPECT_EQ(list.RecordShape(scene.get(), 0), -7);
        EXPECT_EQ(list.RecordColors(scene.get(), 0), 0);  // small enough to fit
        // The successful colours record after the failed shape does not clear the failure; the
        // caller learns at the end of the group that it is incomplete.
        EXPECT_EQ(list.EndGroup(), -7);
        // The selection and the colours were added; the failed shape left no gap, so the colours
        // sit at index count + 1.
        EXPECT_EQ(list.GetCount(), count + 2);
        EXPECT_EQ(list.EntryAt(count + 1)->GetOpcode(), 103);

        // A snapshot stops at the first failure.
        list.NewGroup();
        EXPECT_EQ(list.RecordPartSnapshot(scene.get(), 0), -7);
        // Entry 101 needs no file and goes in; the shape after it fails, and the colours are not
        // tried although they would fit.
        EXPECT_EQ(list.EntryAt(list.GetCount() - 1)->GetOpcode(), 101);
        EXPECT_EQ(list.EndGroup(), -7);
    }
    std::vector<std::string> expected = files;
    char name[40];
    FUndoList::MakeFileName(count + 1, 1, name, sizeof name);
    // The one new file is 000013_000001.undo. Its index is higher than those of group 0, so adding
    // it at the end keeps the list in name order.
    expected.push_back(name);
    EXPECT_EQ(StateFiles(list), expected);

    // The way back: a new group 0 from the scene as it is.
    EXPECT_EQ(list.Restart(scene.get(), 0), 0);
    EXPECT_EQ(list.GetCount(), 12);
    EXPECT_EQ(list.EntryAt(11)->GetGroup(), 0);
    EXPECT_EQ(StateFiles(list).size(), 7u);
}
