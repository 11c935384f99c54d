// FDirectory searches through the platform's directory functions, so its tests link the platform.
#include "FDirectory.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Each test works in a temporary folder of its own, whose path m_dir holds without a trailing
// slash. The tests fill it through MakeFile and MakeFolder.
class FDirectoryTest : public testing::Test {
protected:
    void SetUp() override
    {
        char name[] = "/tmp/korvel-directory-XXXXXX";
        // mkdtemp writes the final name over the six X characters, so the template has to be a
        // writable array and not a pointer to a literal.
        ASSERT_NE(mkdtemp(name), nullptr);
        m_dir = name;
    }
    void TearDown() override
    {
        // Some tests take write permission from folders, and remove_all cannot empty a folder its
        // owner may not write to. The iterator enters a folder only when it advances, so the
        // permissions are back before the descent.
        for (const auto& entry : fs::recursive_directory_iterator(m_dir))
            fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(m_dir);
    }

    std::string Path(const std::string& name) const { return m_dir + "/" + name; }
    // Sparse files give large sizes without writing them.
    void MakeFile(const std::string& name, off_t bytes = 0) const
    {
        { std::ofstream out(Path(name), std::ios::binary); }
        // The stream's inner scope has closed the file by now, leaving it empty even if the name
        // existed, so truncate sets the exact size.
        ASSERT_EQ(truncate(Path(name).c_str(), bytes), 0);
    }
    void MakeFolder(const std::string& name) const { fs::create_directory(Path(name)); }

    // Runs one whole search until a call returns 0. A set makes the comparison independent of the
    // order in which the platform delivers entries.
    std::set<std::string> Listed(FDirectory& dir, const char* ext) const
    {
        std::set<std::string> names;
        char name[260];
        _finddata64i32_t data;
        for (int found = dir.FindFirst(name, &data, ext); found; found = dir.FindNext(name, &data)) {
            EXPECT_STREQ(name, data.name);
            names.insert(name);
        }
        return names;
    }

    std::string m_dir;
};

using NameSet = std::set<std::string>;

TEST_F(FDirectoryTest, FindListsEntriesWithAndWithoutExtension)
{
    MakeFile("a.bmp");
    MakeFile("b.BMP");
    MakeFile("c.txt");
    MakeFolder("d.bmp");
    FDirectory dir(m_dir.c_str());
    // The extension is compared case-sensitively, so b.BMP is missing, while the folder d.bmp
    // matches like a file.
    EXPECT_EQ(Listed(dir, "bmp"), (NameSet{"a.bmp", "d.bmp"}));
    EXPECT_EQ(Listed(dir, nullptr), (NameSet{".", "..", "a.bmp", "b.BMP", "c.txt", "d.bmp"}));
    EXPECT_TRUE(Listed(dir, "png").empty());

    char name[260] = "untouched";
    _finddata64i32_t data;
    // The search for "png" found nothing, so there is nothing to continue, and the caller's buffer
    // must keep its text.
    EXPECT_EQ(dir.FindNext(name, &data), 0);
    EXPECT_STREQ(name, "untouched");
}

TEST_F(FDirectoryTest, MissingFolderFindsNothing)
{
    // The string returned by Path is gone after this statement, so the object depends on having
    // its own copy of the path.
    FDirectory dir(Path("missing").c_str());
    char name[260] = "untouched";
    _finddata64i32_t data;
    EXPECT_EQ(dir.FindFirst(name, &data, nullptr), 0);
    EXPECT_EQ(dir.FindNext(name, &data), 0);
    EXPECT_STREQ(name, "untouched");
    EXPECT_EQ(dir.CountFiles(nullptr), 0);
    EXPECT_EQ(dir.GetTotalKB(nullptr), 0);

    // FindNext without an earlier FindFirst must also report 0.
    FDirectory fresh(m_dir.c_str());
    EXPECT_EQ(fresh.FindNext(name, &data), 0);
}

TEST_F(FDirectoryTest, CountsAndSizesSkipOnlyPlainFolders)
{
    MakeFile("one.dat", 1000);
    MakeFile("two.dat", 25);
    MakeFile("three.txt", 7);
    MakeFolder("plain");
    // A read-only folder is not exactly a plain folder, so it is counted (with size 0).
    MakeFolder("locked.dat");
    chmod(Path("locked.dat").c_str(), 0555);

    FDirectory dir(m_dir.c_str());
    // The four are the three files and locked.dat; "plain", "." and ".." are left out. The bytes
    // are 1000 + 25 + 7 = 1032, or 1025 for "dat", which rounds up to 2 KB and 1 MB.
    EXPECT_EQ(dir.CountFiles(nullptr), 4);
    EXPECT_EQ(dir.CountFiles("dat"), 3);
    EXPECT_EQ(dir.CountFiles("png"), 0);
    EXPECT_EQ(dir.GetTotalBytes(nullptr), 1032);
    EXPECT_EQ(dir.GetTotalBytes("dat"), 1025);
    EXPECT_EQ(dir.GetTotalKB("dat"), 2);
    EXPECT_EQ(dir.GetTotalMB("dat"), 1);
}

TEST_F(FDirectoryTest, RoundsKilobytesAndMegabytesUp)
{
    struct Case {
        off_t bytes;
        int kb;
        int mb;
    };
    const Case cases[] = {{0, 0, 0},           {1, 1, 1},           {1023, 1, 1},
                          {1024, 1, 1},        {1025, 2, 1},        {1048576, 1024, 1},
                          {1048577, 1025, 2},  {2097152, 2048, 2}};
    FDirectory dir(m_dir.c_str());
    for (const Case& c : cases) {
        // Reusing one name keeps a single file in the folder, so each total is that case's size
        // alone.
        MakeFile("f.bin", c.bytes);
        EXPECT_EQ(dir.GetTotalBytes(nullptr), static_cast<int>(c.bytes)) << c.bytes;
        EXPECT_EQ(dir.GetTotalKB(nullptr), c.kb) << c.bytes;
        EXPECT_EQ(dir.GetTotalMB(nullptr), c.mb) << c.bytes;
    }
}

TEST_F(FDirectoryTest, TotalsBeyondTwoGigabytesDoNotTurnNegative)
{
    MakeFile("a.bin", 0x7FFFFC00);
    MakeFile("b.bin", 0x7FFFFC00);
    FDirectory dir(m_dir.c_str());
    // Each file has 2147482624 bytes, or 0x1FFFFF KB. The byte total stops at INT_MAX, but the
    // kilobytes must come from the full sum: 4194302 KB, which rounds up to 4096 MB.
    EXPECT_EQ(dir.GetTotalBytes(nullptr), INT_MAX);
    EXPECT_EQ(dir.GetTotalKB(nullptr), 0x1FFFFF * 2);
    EXPECT_EQ(dir.GetTotalMB(nullptr), 4096);
}

TEST_F(FDirectoryTest, IsDirectoryOnlyForAPlainExistingFolder)
{
    MakeFolder("plain");
    MakeFolder("locked");
    chmod(Path("locked").c_str(), 0555);
    MakeFile("file");
    EXPECT_EQ(FDirectory(m_dir.c_str()).IsDirectory(), 1);
    EXPECT_EQ(FDirectory(Path("plain").c_str()).IsDirectory(), 1);
    // Mode 0555 makes the folder read-only, and such a folder is not accepted here, in line with
    // its being counted like a file above.
    EXPECT_EQ(FDirectory(Path("locked").c_str()).IsDirectory(), 0);
    EXPECT_EQ(FDirectory(Path("file").c_str()).IsDirectory(), 0);
    EXPECT_EQ(FDirectory(Path("missing").c_str()).IsDirectory(), 0);
    EXPECT_EQ(FDirectory().IsDirectory(), 0);
}

TEST_F(FDirectoryTest, DeleteWithSuffixIsByteExactAndNeedsAPrefix)
{
    for (const char* name : {"0001.dat", "0002.dat", "dat", "x.DAT", "0003.data", "keep.txt"})
        MakeFile(name);
    MakeFolder("folder.dat");
    FDirectory dir(m_dir.c_str());
    // Only 0001.dat and 0002.dat go. "dat" has nothing before the suffix, x.DAT differs in case,
    // and 0003.data ends differently. The result 1 is not the number of deleted files.
    EXPECT_EQ(dir.DeleteFilesWithSuffix("dat"), 1);
    EXPECT_EQ(Listed(dir, nullptr),
              (NameSet{".", "..", "dat", "x.DAT", "0003.data", "keep.txt", "folder.dat"}));

    EXPECT_EQ(dir.DeleteAllFiles(), 1);
    EXPECT_EQ(Listed(dir, nullptr), (NameSet{".", "..", "folder.dat"}));
}

TEST_F(FDirectoryTest, DeletingNeedsOnlyAPath)
{
    FDirectory none;
    EXPECT_EQ(none.DeleteFilesWithSuffix("dat"), 0);
    EXPECT_EQ(none.DeleteAllFiles(), 0);
    FDirectory missing(Path("missing").c_str());
    // A path is set but its folder does not exist, and the result is still 1; 0 is for an object
    // without a path.
    EXPECT_EQ(missing.DeleteFilesWithSuffix("dat"), 1);
    EXPECT_EQ(missing.DeleteAllFiles(), 1);
}

TEST_F(FDirectoryTest, PathIsCopiedAndReplaced)
{
    std::string source = m_dir;
    FDirectory dir(source.c_str());
    // Changing the source string after construction shows that the object does not keep the
    // caller's pointer.
    source[1] = 'X';
    char out[300] = "untouched";
    EXPECT_EQ(dir.GetPath(out), 1);
    EXPECT_EQ(std::string(out), m_dir);

    dir.SetPath("elsewhere");
    EXPECT_EQ(dir.GetPath(out), 1);
    EXPECT_STREQ(out, "elsewhere");

    dir.Free();
    // The earlier calls overwrote the buffer, so it is reset to show that GetPath writes nothing
    // once the path is freed.
    std::strcpy(out, "untouched");
    EXPECT_EQ(dir.GetPath(out), 0);
    EXPECT_STREQ(out, "untouched");
}

}  // namespace
