// The journal's state folder: two programs on one base folder, the clean-up after a crash, links
// planted under the journal's names, modes, and the fallback when the base folder cannot be used.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CoreTestHelpers.h"
#include "FUndoFolder.h"
#include "FUndoList.h"
#include "FZLight.h"
#include "FZPart.h"
#include "FZScene.h"
#include "SysApi.h"
#include "WorkCount.h"

using coretest::ListNames;
using coretest::ReadFileBytes;
using coretest::ScopedEnv;
using coretest::TempDir;
using coretest::WriteFileBytes;

namespace fs = std::filesystem;

namespace {

std::unique_ptr<FZScene> SmallSheet()
{
    auto scene = std::make_unique<FZScene>();
    const float white[3] = {1.0f, 1.0f, 1.0f};
    EXPECT_EQ(scene->CreateWithSheet(24, 16, white), 0);
    return scene;
}

std::vector<std::string> StateFilesIn(const std::string& folder)
{
    std::vector<std::string> names;
    for (const std::string& n : ListNames(folder))
        if (FUndoFolder::IsStateFileName(n.c_str())) names.push_back(n);
    return names;
}

// A step with a state file recorded and undone: the path of its state, which a new step drops.
std::string UndoneState(FUndoList& list, FZScene& scene)
{
    list.NewGroup();
    EXPECT_EQ(list.RecordLights(&scene), 0);
    list.EndGroup();
    const FUndoEntry* last = list.EntryAt(list.GetCount() - 1);
    const std::string path = last && last->GetFileName()
                                 ? std::string(list.GetDirectory()) + "/" + last->GetFileName()
                                 : std::string();
    EXPECT_EQ(list.Undo(&scene), 0);
    return path;
}

// A new step after an undo: the undone steps and their states are dropped.
void RecordNewStep(FUndoList& list, FZScene& scene)
{
    list.NewGroup();
    EXPECT_EQ(list.RecordSelection(&scene, 0), 0);
    list.EndGroup();
}

int ModeOf(const std::string& path)
{
    struct stat st;
    return lstat(path.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 07777) : -1;
}

}  // namespace

TEST(FUndoFolderTest, NamesTheJournalMakesAndNoOthers)
{
    const struct {
        const char* name;
        bool state;
    } names[] = {
        {"000000_000000.undo", true},
        {"1_2.undo", true},
        {"000040_040000.undo", true},
        {"undo", false},
        {"x.undo", false},
        {"000001_.undo", false},
        {"_000001.undo", false},
        {"000001-000001.undo", false},
        {"000001_000001.undo~", false},
        {"000001_000001.UNDO", false},
        {"../000001_000001.undo", false},
        {"", false},
        {"000001_-00001.undo", false},
    };
    for (const auto& n : names) EXPECT_EQ(FUndoFolder::IsStateFileName(n.name), n.state) << n.name;
    EXPECT_TRUE(FUndoFolder::IsPrivateFolderName("session-0123456789ab"));
    EXPECT_FALSE(FUndoFolder::IsPrivateFolderName("session-0123456789abc"));
    EXPECT_FALSE(FUndoFolder::IsPrivateFolderName("session-0123456789AB"));
    EXPECT_FALSE(FUndoFolder::IsPrivateFolderName("Temp"));
}

TEST(FUndoFolderTest, TwoProgramsOnOneFolderKeepToTheirOwnFiles)
{
    TempDir dir;
    const std::string temp = dir.Path("Temp");
    auto scene = SmallSheet();

    auto first = std::make_unique<FUndoList>(temp.c_str());
    ASSERT_EQ(first->Restart(scene.get(), 0), 0);
    EXPECT_STREQ(first->GetDirectory(), temp.c_str());
    EXPECT_FALSE(first->GetFolder().IsPrivate());
    const std::vector<std::string> firstFiles = StateFilesIn(temp);
    ASSERT_EQ(firstFiles.size(), 7u);
    const auto lights = ReadFileBytes(temp + "/000000_000000.undo");

    // The second program writes the same names, in a private folder of its own.
    auto second = std::make_unique<FUndoList>(temp.c_str());
    ASSERT_EQ(second->GetDirectoryStatus(), 0);
    EXPECT_TRUE(second->GetFolder().IsPrivate());
    const std::string secondFolder = second->GetDirectory();
    EXPECT_EQ(fs::path(secondFolder).parent_path().string(), temp);
    EXPECT_EQ(ModeOf(secondFolder), 0700);
    scene->GetLightList()->items[0]->SetIntensity(0.25f);
    ASSERT_EQ(second->Restart(scene.get(), 0), 0);
    EXPECT_EQ(StateFilesIn(secondFolder), firstFiles);
    EXPECT_EQ(StateFilesIn(temp), firstFiles);
    EXPECT_EQ(ReadFileBytes(temp + "/000000_000000.undo"), lights);
    EXPECT_NE(ReadFileBytes(secondFolder + "/000000_000000.undo"), lights);

    // Each clears and ends without reaching into the other's folder.
    second->Clear();
    EXPECT_EQ(StateFilesIn(temp), firstFiles);
    ASSERT_EQ(second->Restart(scene.get(), 0), 0);
    first->Clear();
    EXPECT_EQ(StateFilesIn(secondFolder).size(), 7u);
    ASSERT_EQ(first->Restart(scene.get(), 0), 0);
    second.reset();
    EXPECT_FALSE(fs::exists(secondFolder));
    EXPECT_EQ(StateFilesIn(temp), firstFiles);
    first.reset();
    // A clean end leaves the folder without state files, private folders or lock files.
    EXPECT_TRUE(ListNames(temp).empty());

    // The folder is free again for the next program.
    FUndoList third(temp.c_str());
    EXPECT_FALSE(third.GetFolder().IsPrivate());
}

TEST(FUndoFolderTest, StartRemovesAbandonedPrivateFoldersAndOnlyThose)
{
    TempDir dir;
    const std::string temp = dir.Path("Temp");
    auto scene = SmallSheet();
    // Two programs still running: the folder's owner and one in a private folder.
    FUndoList owner(temp.c_str());
    ASSERT_EQ(owner.Restart(scene.get(), 0), 0);
    FUndoList running(temp.c_str());
    ASSERT_EQ(running.Restart(scene.get(), 0), 0);
    const std::string runningFolder = running.GetDirectory();
    const std::vector<std::string> ownerFiles = StateFilesIn(temp);

    // Left by programs that did not end cleanly: private folders nobody holds; and things that
    // are not the journal's at all.
    ASSERT_TRUE(fs::create_directory(temp + "/session-00000000abcd"));
    WriteFileBytes(temp + "/session-00000000abcd/000004_000000.undo", "old");
    ASSERT_TRUE(fs::create_directory(temp + "/session-00000000beef"));
    WriteFileBytes(temp + "/session-00000000beef/000004_000000.undo", "old");
    WriteFileBytes(temp + "/session-00000000beef/own.txt", "keep");
    ASSERT_TRUE(fs::create_directory(temp + "/elsewhere"));
    WriteFileBytes(temp + "/elsewhere/000001_000001.undo", "keep");
    WriteFileBytes(temp + "/readme.undo", "keep");

    FUndoList next(temp.c_str());
    ASSERT_EQ(next.GetDirectoryStatus(), 0);
    EXPECT_TRUE(next.GetFolder().IsPrivate()) << "the owner is still running";
    EXPECT_FALSE(fs::exists(temp + "/session-00000000abcd"));
    EXPECT_TRUE(fs::exists(temp + "/session-00000000beef/own.txt"));
    EXPECT_FALSE(fs::exists(temp + "/session-00000000beef/000004_000000.undo"));
    // The running programs lose nothing.
    EXPECT_EQ(StateFilesIn(temp), ownerFiles);
    EXPECT_EQ(StateFilesIn(runningFolder).size(), 7u);
    EXPECT_TRUE(fs::exists(temp + "/elsewhere/000001_000001.undo"));
    EXPECT_TRUE(fs::exists(temp + "/readme.undo"));
}

TEST(FUndoFolderTest, OwnerStartRemovesTheLeftoverStateFilesOfTheFolder)
{
    TempDir dir;
    const std::string temp = dir.Path("Temp");
    ASSERT_TRUE(fs::create_directory(temp));
    WriteFileBytes(temp + "/000000_000000.undo", "old");
    WriteFileBytes(temp + "/000012_000003.undo", "old");
    WriteFileBytes(temp + "/readme.undo", "keep");
    ASSERT_TRUE(fs::create_directory(temp + "/000002_000002.undo"));
    ASSERT_TRUE(fs::create_directory(temp + "/session-000000000001"));
    WriteFileBytes(temp + "/session-000000000001/000004_000000.undo", "old");

    // The program that left them is gone: the next start owns the folder and clears them away.
    FUndoList list(temp.c_str());
    EXPECT_FALSE(list.GetFolder().IsPrivate());
    EXPECT_EQ(ListNames(temp), (std::vector<std::string>{"000002_000002.undo", "readme.undo"}));
}

TEST(FUndoFolderTest, PlantedLinksAreNeitherFollowedNorDeletedThrough)
{
    TempDir dir;
    const std::string temp = dir.Path("Temp");
    ASSERT_TRUE(fs::create_directory(temp));
    const std::string victim = dir.Path("victim.txt");
    WriteFileBytes(victim, "precious");
    ASSERT_TRUE(fs::create_directory(dir.Path("victimdir")));
    WriteFileBytes(dir.Path("victimdir/000001_000001.undo"), "precious");
    fs::create_symlink(victim, temp + "/000005_000000.undo");
    fs::create_symlink(victim, temp + "/000099_000009.undo");
    fs::create_directory_symlink(dir.Path("victimdir"), temp + "/session-0000000000ff");

    auto scene = SmallSheet();
    {
        FUndoList list(temp.c_str());
        ASSERT_EQ(list.GetDirectoryStatus(), 0);
        EXPECT_FALSE(list.GetFolder().IsPrivate());
        list.NewGroup();
        // The heights of the sheet would go to 000005_000000.undo, where the link stands.
        EXPECT_EQ(list.RecordSceneSnapshot(scene.get()), -5);
        EXPECT_EQ(list.GetCount(), 5);
        EXPECT_EQ(list.OpenStateFile("000099_000009.undo"), nullptr);
        list.DeleteFiles();
        list.Clear();
    }
    EXPECT_EQ(ReadFileBytes(victim),
              std::vector<uint8_t>({'p', 'r', 'e', 'c', 'i', 'o', 'u', 's'}));
    EXPECT_TRUE(fs::is_symlink(temp + "/000005_000000.undo"));
    EXPECT_TRUE(fs::is_symlink(temp + "/000099_000009.undo"));
    EXPECT_TRUE(fs::exists(dir.Path("victimdir/000001_000001.undo")));
}

TEST(FUndoFolderTest, StateFilesArePrivate)
{
    TempDir dir;
    const std::string temp = dir.Path("Temp");
    const mode_t old = umask(0);
    auto scene = SmallSheet();
    FUndoList list(temp.c_str());
    ASSERT_EQ(list.Restart(scene.get(), 0), 0);
    umask(old);
    EXPECT_EQ(ModeOf(temp), 0700);
    for (const std::string& n : StateFilesIn(temp)) EXPECT_EQ(ModeOf(temp + "/" + n), 0600) << n;

    // Reading back goes through the same checks.
    FILE* file = list.OpenStateFile("000007_000000.undo");
    ASSERT_NE(file, nullptr);
    std::fclose(file);
    EXPECT_EQ(list.OpenStateFile("../victim"), nullptr);
    EXPECT_EQ(list.OpenStateFile("000070_000000.undo"), nullptr);
}

TEST(FUndoFolderTest, FolderOpenToOthersGetsAPrivateFolderInside)
{
    TempDir dir;
    const std::string temp = dir.Path("Temp");
    ASSERT_TRUE(fs::create_directory(temp));
    ASSERT_EQ(chmod(temp.c_str(), 0777), 0);
    FUndoList list(temp.c_str());
    ASSERT_EQ(list.GetDirectoryStatus(), 0);
    EXPECT_TRUE(list.GetFolder().IsPrivate());
    EXPECT_EQ(fs::path(list.GetDirectory()).parent_path().string(), temp);
}

TEST(FUndoFolderTest, UnusableFolderFallsBackToTheUsersRuntimeFolder)
{
    TempDir dir;
    const std::string temp = dir.Path("Temp");
    WriteFileBytes(temp, "a file holds the folder's name");
    ASSERT_TRUE(fs::create_directory(dir.Path("runtime")));
    ScopedEnv runtime("XDG_RUNTIME_DIR", dir.Path("runtime"));
    // A private folder there that a program left behind when it crashed.
    const std::string base = dir.Path("runtime/") + FUndoFolder::kFallbackName;
    ASSERT_TRUE(fs::create_directory(base));
    ASSERT_EQ(chmod(base.c_str(), 0700), 0);
    ASSERT_TRUE(fs::create_directory(base + "/session-000000000abc"));
    WriteFileBytes(base + "/session-000000000abc/000003_000000.undo", "old");

    auto scene = SmallSheet();
    std::string folder;
    {
        FUndoList list(temp.c_str());
        ASSERT_EQ(list.GetDirectoryStatus(), 0);
        EXPECT_TRUE(list.GetFolder().IsFallback());
        folder = list.GetDirectory();
        EXPECT_EQ(fs::path(folder).parent_path().string(),
                  dir.Path("runtime") + "/" + FUndoFolder::kFallbackName);
        EXPECT_EQ(ModeOf(fs::path(folder).parent_path().string()), 0700);
        EXPECT_EQ(ModeOf(folder), 0700);
        ASSERT_EQ(list.Restart(scene.get(), 0), 0);
        EXPECT_EQ(StateFilesIn(folder).size(), 7u);
    }
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_TRUE(ListNames(base).empty());
    EXPECT_EQ(ReadFileBytes(temp).size(), 30u);
}

TEST(FUndoFolderTest, FallbackSkipsRootsThatAreMissingOrNotTheUsers)
{
    TempDir dir;
    const std::string temp = dir.Path("Temp");
    WriteFileBytes(temp, "x");
    // The runtime folder is missing; the cache folder's journal folder is open to others.
    ASSERT_TRUE(fs::create_directories(dir.Path("cache/") + FUndoFolder::kFallbackName));
    ASSERT_EQ(chmod((dir.Path("cache/") + FUndoFolder::kFallbackName).c_str(), 0777), 0);
    ASSERT_TRUE(fs::create_directory(dir.Path("home")));
    ScopedEnv runtime("XDG_RUNTIME_DIR", dir.Path("missing"));
    ScopedEnv cache("XDG_CACHE_HOME", dir.Path("cache"));
    ScopedEnv home("HOME", dir.Path("home"));
    FUndoList list(temp.c_str());
    ASSERT_EQ(list.GetDirectoryStatus(), 0);
    EXPECT_EQ(fs::path(list.GetDirectory()).parent_path().string(),
              dir.Path("home/.cache/") + FUndoFolder::kFallbackName);
}

TEST(FUndoFolderTest, NoFolderAtAllMakesEveryStateFileFail)
{
    TempDir dir;
    const std::string temp = dir.Path("Temp");
    WriteFileBytes(temp, "x");
    ScopedEnv runtime("XDG_RUNTIME_DIR", std::nullopt);
    ScopedEnv cache("XDG_CACHE_HOME", "relative/cache");
    ScopedEnv home("HOME", temp + "/below-a-file");
    auto scene = SmallSheet();
    FUndoList list(temp.c_str());
    EXPECT_EQ(list.GetDirectoryStatus(), -5);
    EXPECT_STREQ(list.GetDirectory(), "");
    list.NewGroup();
    EXPECT_EQ(list.RecordLights(scene.get()), -5);
    EXPECT_EQ(list.RecordSelection(scene.get(), 0), 0);
    EXPECT_EQ(list.EndGroup(), -5);
    EXPECT_EQ(list.GetCount(), 1);

    // A folder named later takes over.
    EXPECT_EQ(list.SetDirectory(dir.Path("Temp2").c_str()), 0);
    EXPECT_EQ(list.Restart(scene.get(), 0), 0);
    EXPECT_EQ(StateFilesIn(dir.Path("Temp2")).size(), 7u);
}

TEST(FUndoFolderTest, ProgramJournalUsesTempBesideTheExecutable)
{
    const std::string temp = GetExecutableDirectory() + "/Temp";
    const bool existed = fs::exists(temp);
    {
        FUndoList list;
        ASSERT_EQ(list.GetDirectoryStatus(), 0);
        const std::string folder = list.GetDirectory();
        // Another test program may hold the folder just now: then a private folder inside it.
        EXPECT_TRUE(folder == temp || fs::path(folder).parent_path().string() == temp) << folder;
    }
    std::error_code ignored;
    if (!existed) fs::remove(temp, ignored);  // only when empty
}

TEST(FUndoFolderTest, NewFolderReleasesTheOldOne)
{
    TempDir dir;
    auto scene = SmallSheet();
    FUndoList list(dir.Path("A").c_str());
    ASSERT_EQ(list.Restart(scene.get(), 0), 0);
    ASSERT_EQ(list.SetDirectory(dir.Path("B").c_str()), 0);
    EXPECT_TRUE(StateFilesIn(dir.Path("A")).empty());
    EXPECT_STREQ(list.GetDirectory(), dir.Path("B").c_str());
    // The old folder is free for another program to own.
    FUndoList other(dir.Path("A").c_str());
    EXPECT_FALSE(other.GetFolder().IsPrivate());
}

namespace {

// The program's hook called at every turn that work gives it (the period of WorkCount.h set to
// none), inside a scope that nothing bounds: as the program's frame of long work calls it.
class EveryTurn {
public:
    EveryTurn(WorkHook hook, void* context) : period(SetWorkHookPeriodNsForTests(0))
    {
        SetWorkHook(hook, context);
        scope.emplace(kNoWorkBound);
    }
    ~EveryTurn()
    {
        scope.reset();
        SetWorkHook(nullptr, nullptr);
        SetWorkHookPeriodNsForTests(period);
    }
    EveryTurn(const EveryTurn&) = delete;
    EveryTurn& operator=(const EveryTurn&) = delete;

private:
    int64_t period;
    std::optional<FBoundedWork> scope;
};

// The size of one file at every turn the program gets (-1 once it is gone).
struct SizeAtTurns {
    std::string path;
    std::vector<long long> sizes;

    static bool Note(void* context)
    {
        auto& self = *static_cast<SizeAtTurns*>(context);
        struct stat st;
        self.sizes.push_back(stat(self.path.c_str(), &st) == 0 ? st.st_size : -1);
        return true;
    }

    // The sizes the file was seen at below full, in the order seen; the sizes never grow back
    // and the file is gone at the last turn.
    std::vector<long long> ShrunkSizes(long long full) const
    {
        std::vector<long long> shrunk;
        long long before = full;
        for (long long s : sizes) {
            EXPECT_LE(s, before) << "the file grew back";
            if (s >= 0 && s < before) shrunk.push_back(s);
            before = s;
        }
        EXPECT_FALSE(sizes.empty());
        if (!sizes.empty()) {
            EXPECT_EQ(sizes.back(), -1) << "the file is still there";
        }
        return shrunk;
    }
};

constexpr long long kMiB = 1LL << 20;

// Each step of the cutting takes at most 256 MiB off the file, and there are several of them.
void ExpectCutInSteps(const std::vector<long long>& shrunk, long long full)
{
    EXPECT_GE(shrunk.size(), 3u);
    long long before = full;
    for (long long s : shrunk) {
        EXPECT_LE(before - s, 256 * kMiB) << s;
        before = s;
    }
}

}  // namespace

// A state file of gigabytes, as the largest sheet's journal writes, is cut down a stretch at a
// time before it goes, the program given its turn between stretches: the file system hands back
// the blocks of such a file in one long stretch otherwise. It and its private folder are gone with
// the journal all the same, and a file of another program's journal beside it stays as it was.
TEST(FUndoFolderTest, ALargeStateFileShrinksInStepsWithTheProgramsTurnBetween)
{
    TempDir dir;
    const std::string temp = dir.Path("Temp");
    auto scene = SmallSheet();
    auto first = std::make_unique<FUndoList>(temp.c_str());
    ASSERT_EQ(first->Restart(scene.get(), 0), 0);
    auto second = std::make_unique<FUndoList>(temp.c_str());
    ASSERT_EQ(second->Restart(scene.get(), 0), 0);
    const std::string folder = second->GetDirectory();
    ASSERT_TRUE(second->GetFolder().IsPrivate());

    // Sparse: it takes no room on the disk.
    const long long full = (1LL << 30) + 12345;
    const std::string large = folder + "/000009_000009.undo";
    WriteFileBytes(large, "abc");
    ASSERT_EQ(truncate(large.c_str(), full), 0);
    const std::string firstLarge = temp + "/000009_000009.undo";
    WriteFileBytes(firstLarge, "def");
    ASSERT_EQ(truncate(firstLarge.c_str(), 300 * kMiB), 0);

    SizeAtTurns turns{large, {}};
    {
        EveryTurn watch(&SizeAtTurns::Note, &turns);
        second.reset();
    }
    EXPECT_FALSE(fs::exists(folder));
    ExpectCutInSteps(turns.ShrunkSizes(full), full);
    EXPECT_EQ(fs::file_size(firstLarge), uintmax_t(300) << 20);
    first.reset();
    EXPECT_FALSE(fs::exists(firstLarge));
}

// The state files of undone steps, dropped when a new step is recorded, are cut down the same way.
TEST(FUndoFolderTest, ALargeStateOfADroppedRedoStepShrinksInStepsWithTheProgramsTurnBetween)
{
    TempDir dir;
    auto scene = SmallSheet();
    FUndoList list(dir.Path("Temp").c_str());
    ASSERT_EQ(list.Restart(scene.get(), 0), 0);
    const std::string undone = UndoneState(list, *scene);
    // The undone step's state, grown as a large part's would be.
    const long long full = (1LL << 30) + 777;
    ASSERT_EQ(truncate(undone.c_str(), full), 0);

    SizeAtTurns turns{undone, {}};
    {
        EveryTurn watch(&SizeAtTurns::Note, &turns);
        RecordNewStep(list, *scene);
    }
    EXPECT_FALSE(fs::exists(undone));
    ExpectCutInSteps(turns.ShrunkSizes(full), full);
}

// A state file name that is a second name of a file elsewhere (a hard link planted in the
// journal's folder) is never cut down: only the name in the folder goes, and the file keeps its
// bytes. Planted before the journal starts (its start clears the folder), while it runs (its end
// clears it), and in place of an undone step's state (a new step drops it).
TEST(FUndoFolderTest, AStateNameLinkedToAFileElsewhereLeavesThatFileWhole)
{
    TempDir dir;
    const std::string temp = dir.Path("Temp");
    ASSERT_TRUE(fs::create_directory(temp));
    const long long size = 300 * kMiB + 7;
    auto plant = [&](const std::string& elsewhere, const std::string& name) {
        WriteFileBytes(elsewhere, "precious");
        ASSERT_EQ(truncate(elsewhere.c_str(), size), 0);
        std::remove(name.c_str());
        ASSERT_EQ(link(elsewhere.c_str(), name.c_str()), 0) << name;
    };
    plant(dir.Path("before.bin"), temp + "/000001_000001.undo");
    auto scene = SmallSheet();
    {
        FUndoList list(temp.c_str());
        ASSERT_FALSE(list.GetFolder().IsPrivate());
        EXPECT_FALSE(fs::exists(temp + "/000001_000001.undo"));
        ASSERT_EQ(list.Restart(scene.get(), 0), 0);
        const std::string undone = UndoneState(list, *scene);
        plant(dir.Path("undone.bin"), undone);
        RecordNewStep(list, *scene);
        EXPECT_FALSE(fs::exists(undone));
        plant(dir.Path("during.bin"), temp + "/000099_000001.undo");
    }
    EXPECT_TRUE(ListNames(temp).empty());
    for (const char* name : {"before.bin", "undone.bin", "during.bin"}) {
        const std::string path = dir.Path(name);
        EXPECT_EQ(fs::file_size(path), static_cast<uintmax_t>(size)) << name;
        std::ifstream in(path, std::ios::binary);
        char head[8] = {};
        in.read(head, sizeof head);
        EXPECT_EQ(std::string(head, sizeof head), "precious") << name;
    }
}

// The folder of the journal replaced by a link to another folder while the program runs: the next
// journal does not go through the link (it takes its folder where it would for a base folder it
// cannot use), so nothing in the other folder is removed, swept or written.
TEST(FUndoFolderTest, AFolderReplacedByALinkIsNotUsed)
{
    TempDir dir;
    const std::string temp = dir.Path("Temp");
    ASSERT_TRUE(fs::create_directory(dir.Path("runtime")));
    ScopedEnv runtime("XDG_RUNTIME_DIR", dir.Path("runtime"));
    auto scene = SmallSheet();
    auto running = std::make_unique<FUndoList>(temp.c_str());
    ASSERT_EQ(running->Restart(scene.get(), 0), 0);
    ASSERT_FALSE(running->GetFolder().IsPrivate());

    // Another folder with what the journal would take for its own: a state file, an unlocked
    // private folder.
    const std::string other = dir.Path("other");
    ASSERT_TRUE(fs::create_directory(other));
    ASSERT_EQ(chmod(other.c_str(), 0700), 0);
    WriteFileBytes(other + "/000001_000001.undo", "keep");
    ASSERT_TRUE(fs::create_directory(other + "/session-00000000abcd"));
    WriteFileBytes(other + "/session-00000000abcd/000004_000000.undo", "keep");
    fs::rename(temp, dir.Path("Temp-moved"));
    fs::create_directory_symlink(other, temp);
    const std::vector<std::string> otherNames = ListNames(other);

    // The next document's journal starts while the running one still holds its folder, and
    // again once it has gone.
    for (int round = 0; round < 2; ++round) {
        if (round == 1) running.reset();
        FUndoList next(temp.c_str());
        ASSERT_EQ(next.GetDirectoryStatus(), 0);
        const std::string folder = next.GetDirectory();
        EXPECT_EQ(folder.rfind(dir.Path("runtime") + "/", 0), 0u) << folder;
        ASSERT_EQ(next.Restart(scene.get(), 0), 0);
        EXPECT_EQ(StateFilesIn(folder).size(), 7u);
        EXPECT_EQ(ListNames(other), otherNames);
    }
    EXPECT_TRUE(fs::is_symlink(temp));
    EXPECT_EQ(ListNames(other), otherNames);
    EXPECT_EQ(ReadFileBytes(other + "/000001_000001.undo"),
              std::vector<uint8_t>({'k', 'e', 'e', 'p'}));
    EXPECT_TRUE(fs::exists(other + "/session-00000000abcd/000004_000000.undo"));
}
