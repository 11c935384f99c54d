#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "FAtomicFile.h"
#include "FileTestHelpers.h"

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

// A save killed half-way leaves its temporary file; the next save of that document removes the
// ones whose program is gone, and nothing else.
TEST(FAtomicFileTest, TheNextSaveRemovesTemporaryFilesOfSavesThatDied)
{
    TempDir dir;
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) _exit(0);
    ASSERT_EQ(waitpid(child, nullptr, 0), child);
    const std::string dead = std::to_string(child);
    const std::string running = std::to_string(getppid());
    const std::string self = std::to_string(getpid());
    auto make = [&](const std::string& name) { std::ofstream(dir.Path(name)) << "half"; };
    const std::vector<std::string> stale = {"doc.kv." + dead + "-0.tmp", "doc.kv." + dead + "-17.tmp"};
    const std::vector<std::string> kept = {
        "doc.kv." + running + "-0.tmp",      // its program still runs
        "doc.kv." + self + "-900.tmp",       // this program's own
        "other.kv." + dead + "-0.tmp",       // another document's
        "doc.kv." + dead + "-0.tmp.keep",    // not the pattern
        "doc.kv.0" + dead + "-0.tmp",        // not a name this program writes
        "doc.kv." + dead + "-x.tmp",
        "victim",
    };
    for (const std::string& name : stale) make(name);
    for (const std::string& name : kept) make(name);
    // A link of the pattern is left alone, and so is the file it points to.
    const std::string link = "doc.kv." + dead + "-5.tmp";
    ASSERT_EQ(symlink(dir.Path("victim").c_str(), dir.Path(link).c_str()), 0);

    ASSERT_EQ(Save(dir.Path("doc.kv"), "saved"), 0);
    EXPECT_EQ(Text(dir.Path("doc.kv")), "saved");
    for (const std::string& name : stale) EXPECT_NE(access(dir.Path(name).c_str(), F_OK), 0) << name;
    for (const std::string& name : kept) EXPECT_EQ(Text(dir.Path(name)), "half") << name;
    struct stat info;
    EXPECT_EQ(lstat(dir.Path(link).c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
}

}  // namespace
