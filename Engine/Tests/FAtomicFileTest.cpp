#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "FAtomicFile.h"
#include "FileTestHelpers.h"
#include "WorkCount.h"

namespace {

int Save(const std::string& path, const std::string& text)
{
    FAtomicFile file;
    const int rc = file.Open(path.c_str());
    if (rc != 0) return rc;
    if (file.Write(text.data(), text.size()) != 0) return -7;
    return file.Commit();
}

std::string Text(const std::string& path)
{
    const std::vector<uint8_t> b = ReadFileBytes(path);
    return std::string(b.begin(), b.end());
}

mode_t Mode(const std::string& path)
{
    struct stat info;
    EXPECT_EQ(stat(path.c_str(), &info), 0);
    return info.st_mode & 07777;
}

TEST(FAtomicFileTest, ReplacingKeepsThePermissionBits)
{
    TempDir dir;
    const std::string path = dir.Path("kept.kv");
    for (mode_t mode : {0600, 0640, 0755}) {
        SCOPED_TRACE(mode);
        ASSERT_EQ(Save(path, "old"), 0);
        ASSERT_EQ(chmod(path.c_str(), mode), 0);
        ASSERT_EQ(Save(path, "new"), 0);
        EXPECT_EQ(Text(path), "new");
        EXPECT_EQ(Mode(path), mode);
    }
    EXPECT_EQ(dir.Entries(), 1u);  // no temporary file left behind
}

TEST(FAtomicFileTest, SavingThroughASymbolicLinkReplacesTheFileItPointsTo)
{
    TempDir dir;
    ASSERT_EQ(mkdir(dir.Path("real").c_str(), 0700), 0);
    const std::string target = dir.Path("real/doc.kv");
    ASSERT_EQ(Save(target, "old"), 0);
    // A relative link, and a link to that link.
    ASSERT_EQ(symlink("real/doc.kv", dir.Path("link.kv").c_str()), 0);
    ASSERT_EQ(symlink(dir.Path("link.kv").c_str(), dir.Path("link2.kv").c_str()), 0);
    for (const char* name : {"link.kv", "link2.kv"}) {
        SCOPED_TRACE(name);
        ASSERT_EQ(Save(dir.Path(name), name), 0);
        EXPECT_EQ(Text(target), name);
        struct stat info;
        ASSERT_EQ(lstat(dir.Path(name).c_str(), &info), 0);
        EXPECT_TRUE(S_ISLNK(info.st_mode));
    }
    // A link to a file not there yet creates that file.
    ASSERT_EQ(symlink("real/new.kv", dir.Path("dangling.kv").c_str()), 0);
    ASSERT_EQ(Save(dir.Path("dangling.kv"), "made"), 0);
    EXPECT_EQ(Text(dir.Path("real/new.kv")), "made");
}

TEST(FAtomicFileTest, NameNearTheLengthLimitStillSaves)
{
    TempDir dir;
    for (size_t length : {200u, 250u, 255u}) {
        SCOPED_TRACE(length);
        const std::string name(length - 3, 'n');
        const std::string path = dir.Path(name + ".kv");
        ASSERT_EQ(Save(path, "first"), 0);
        ASSERT_EQ(Save(path, "second"), 0);
        EXPECT_EQ(Text(path), "second");
    }
    EXPECT_EQ(dir.Entries(), 3u);
}

TEST(FAtomicFileTest, AbortedOrUncommittedFileLeavesTheOldOne)
{
    TempDir dir;
    const std::string path = dir.Path("doc.kv");
    ASSERT_EQ(Save(path, "good"), 0);
    {
        FAtomicFile file;
        ASSERT_EQ(file.Open(path.c_str()), 0);
        ASSERT_EQ(file.Write("bad", 3), 0);
    }
    EXPECT_EQ(Text(path), "good");
    EXPECT_EQ(dir.Entries(), 1u);
    FAtomicFile missingFolder;
    EXPECT_EQ(missingFolder.Open(dir.Path("none/doc.kv").c_str()), -5);
}

bool StopTheWork(void*) { return false; }
bool GoOnWithTheWork(void*) { return true; }

// The rename puts the new file in place for good: work the user stops before it (the work's last
// look, whatever the hook's period) leaves the old file, and the temporary file goes.
TEST(FAtomicFileTest, WorkStoppedBeforeTheRenameLeavesTheOldFile)
{
    TempDir dir;
    const std::string path = dir.Path("doc.kv");
    ASSERT_EQ(Save(path, "good"), 0);
    SetWorkHook(&StopTheWork, nullptr);
    {
        FBoundedWork scope(kNoWorkBound);
        EXPECT_EQ(Save(path, "new"), kWorkBoundCode);
    }
    EXPECT_EQ(Text(path), "good");
    EXPECT_EQ(dir.Entries(), 1u);
    // Going on, the same save replaces it.
    SetWorkHook(&GoOnWithTheWork, nullptr);
    {
        FBoundedWork scope(kNoWorkBound);
        EXPECT_EQ(Save(path, "new"), 0);
    }
    SetWorkHook(nullptr, nullptr);
    EXPECT_EQ(Text(path), "new");
    EXPECT_EQ(dir.Entries(), 1u);
}

std::set<std::string> Names(const TempDir& dir)
{
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.Path("")))
        names.insert(e.path().filename().string());
    return names;
}

// The names in after that are not in before.
std::vector<std::string> Added(const std::set<std::string>& before, const std::set<std::string>& after)
{
    std::vector<std::string> added;
    for (const std::string& name : after)
        if (!before.count(name)) added.push_back(name);
    return added;
}

// A save by another program that was killed half-way: it leaves its temporary file behind.
void KilledSave(const std::string& path)
{
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        FAtomicFile file;
        const bool ok = file.Open(path.c_str()) == 0 && file.Write("half", 4) == 0;
        // No destructor runs and nothing is flushed: the file stays as a killed program leaves it.
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// A killed save leaves its temporary file; the next save of that document removes it, and nothing
// else: not another document's, not a file of the user's that looks like one, not a link.
TEST(FAtomicFileTest, TheNextSaveRemovesTemporaryFilesOfSavesThatDied)
{
    TempDir dir;
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) _exit(0);
    ASSERT_EQ(waitpid(child, nullptr, 0), child);
    const std::string dead = std::to_string(child);
    auto make = [&](const std::string& name) { std::ofstream(dir.Path(name)) << "mine"; };
    // Named as temporary files are named, by people or by older builds, with a process id that
    // is no longer running or none at all.
    const std::vector<std::string> users = {"doc.kv.2024-12.tmp", "doc.kv." + dead + "-0.tmp",
                                            "doc.kv.tmp", "doc.kv.~save-", "victim"};
    for (const std::string& name : users) make(name);
    const std::string link = "doc.kv.~save-00000000000000aa";
    ASSERT_EQ(symlink(dir.Path("victim").c_str(), dir.Path(link).c_str()), 0);

    std::set<std::string> before = Names(dir);
    KilledSave(dir.Path("doc.kv"));
    const std::vector<std::string> killed = Added(before, Names(dir));
    ASSERT_EQ(killed.size(), 1u);
    before = Names(dir);
    KilledSave(dir.Path("other.kv"));
    const std::vector<std::string> otherKilled = Added(before, Names(dir));
    ASSERT_EQ(otherKilled.size(), 1u);

    ASSERT_EQ(Save(dir.Path("doc.kv"), "saved"), 0);
    EXPECT_EQ(Text(dir.Path("doc.kv")), "saved");
    EXPECT_NE(access(dir.Path(killed[0]).c_str(), F_OK), 0) << killed[0];
    EXPECT_EQ(access(dir.Path(otherKilled[0]).c_str(), F_OK), 0) << otherKilled[0];
    for (const std::string& name : users) EXPECT_EQ(Text(dir.Path(name)), "mine") << name;
    struct stat info;
    EXPECT_EQ(lstat(dir.Path(link).c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
}

// A save still running in another program keeps its temporary file through our save, whatever
// its process id means here (another process namespace, another machine sharing the folder):
// the lock it holds is what counts. It then finishes, and the last save wins.
TEST(FAtomicFileTest, ASaveStillRunningElsewhereKeepsItsTemporaryFile)
{
    TempDir dir;
    const std::string path = dir.Path("doc.kv");
    ASSERT_EQ(Save(path, "first"), 0);
    int ready[2], go[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(go), 0);
    const std::set<std::string> before = Names(dir);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        FAtomicFile file;
        bool ok = file.Open(path.c_str()) == 0 && file.Write("theirs", 6) == 0;
        char byte = 0;
        ok = write(ready[1], &byte, 1) == 1 && ok;
        ok = read(go[0], &byte, 1) == 1 && ok;
        ok = ok && file.Commit() == 0;
        _exit(ok ? 0 : 1);
    }
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    const std::vector<std::string> running = Added(before, Names(dir));
    ASSERT_EQ(running.size(), 1u);

    ASSERT_EQ(Save(path, "ours"), 0);
    EXPECT_EQ(Text(path), "ours");
    EXPECT_EQ(access(dir.Path(running[0]).c_str(), F_OK), 0) << "a running save's file was removed";

    ASSERT_EQ(write(go[1], &byte, 1), 1);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the running save failed";
    EXPECT_EQ(Text(path), "theirs");
    EXPECT_EQ(Names(dir), (std::set<std::string>{"doc.kv"}));
    for (int fd : {ready[0], ready[1], go[0], go[1]}) close(fd);
}

}  // namespace
