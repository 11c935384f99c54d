#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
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

}  // namespace
