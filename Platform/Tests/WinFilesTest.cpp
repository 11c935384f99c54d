/*
 * Runs the file search and delete calls on real files in a temporary folder, made anew for each
 * test and removed after it. Several tests go through Search, which carries one search from
 * opening to closing and returns its records; Names and Find then pick out what a test compares.
 * The tests of error codes, handle life and deletion during a search call the functions directly,
 * because Search hides the handle.
 */
#include "WinFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

class WinFilesTest : public testing::Test {
protected:
    void SetUp() override
    {
        char name[] = "/tmp/korvel-winfiles-XXXXXX";
        // mkdtemp writes the final name over the X's, so it needs a writable array, and m_dir can
        // take the name only afterwards.
        ASSERT_NE(mkdtemp(name), nullptr);
        m_dir = name;
    }
    void TearDown() override
    {
        // Read-only folders must be writable again before they can be removed.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(m_dir))
            std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add);
        std::filesystem::remove_all(m_dir);
    }

    std::string Path(const std::string& name) const { return m_dir + "/" + name; }
    void MakeFile(const std::string& name, size_t bytes = 0) const
    {
        std::ofstream out(Path(name), std::ios::binary);
        out << std::string(bytes, 'x');
    }
    void MakeFolder(const std::string& name) const { mkdir(Path(name).c_str(), 0755); }

    // Every record a search over the pattern returns, in order.
    std::vector<_finddata64i32_t> Search(const std::string& pattern) const
    {
        std::vector<_finddata64i32_t> records;
        _finddata64i32_t data;
        const intptr_t handle = _findfirst64i32(pattern.c_str(), &data);
        if (handle == -1) return records;
        // Opening the search already fills data with the first match, so it is stored before the
        // next one is asked for.
        do records.push_back(data);
        while (_findnext64i32(handle, &data) == 0);
        // EXPECT rather than ASSERT, since ASSERT cannot be used in a function that returns a
        // value.
        EXPECT_EQ(_findclose(handle), 0);
        return records;
    }
    // Compares without regard to order, which a folder listing does not promise. Repeated names
    // collapse in the set.
    std::set<std::string> Names(const std::string& pattern) const
    {
        std::set<std::string> names;
        for (const _finddata64i32_t& record : Search(pattern)) names.insert(record.name);
        return names;
    }
    // The result points into records, so the vector must outlive it; null means no record has that
    // name.
    const _finddata64i32_t* Find(const std::vector<_finddata64i32_t>& records,
                                 const std::string& name) const
    {
        for (const _finddata64i32_t& r : records)
            if (name == r.name) return &r;
        return nullptr;
    }

    std::string m_dir;
};

using NameSet = std::set<std::string>;

TEST_F(WinFilesTest, WildcardsFollowTheirOwnRulesOnly)
{
    // "a.bmp" and "a.BMP" must be two files, so the temporary folder has to lie on a
    // case-sensitive file system.
    for (const char* name : {"a.bmp", "b.bmp", "a.BMP", "a.bmpx", "bmp", "ab.bmp", "a.b.bmp",
                             ".bmp", "a[1].bmp", "x"})
        MakeFile(name);

    struct Case {
        const char* pattern;
        NameSet expected;
    };
    // A pattern must cover the whole name, case counts, and brackets are plain characters. "?"
    // takes exactly one character: "?.bmp" leaves out ".bmp" with none and "ab.bmp" with two. "*"
    // may take nothing, so "**b*p" matches "bmp", but not "a.bmpx", which ends in x.
    const Case cases[] = {
        {"*.bmp", {"a.bmp", "b.bmp", "ab.bmp", "a.b.bmp", ".bmp", "a[1].bmp"}},
        {"?.bmp", {"a.bmp", "b.bmp"}},
        {"??.bmp", {"ab.bmp"}},
        {"a*", {"a.bmp", "a.BMP", "a.bmpx", "ab.bmp", "a.b.bmp", "a[1].bmp"}},
        {"*.BMP", {"a.BMP"}},
        {"*x", {"a.bmpx", "x"}},
        {"a[1].bmp", {"a[1].bmp"}},
        {"*.png", {}},
        {"**b*p", {"a.bmp", "b.bmp", "bmp", "ab.bmp", "a.b.bmp", ".bmp", "a[1].bmp"}},
    };
    for (const Case& c : cases) EXPECT_EQ(Names(Path(c.pattern)), c.expected) << c.pattern;
}

TEST_F(WinFilesTest, StarListsDotEntriesFoldersAndFilesWithTheirAttributes)
{
    MakeFile("plain.txt", 1234);
    MakeFile("locked.txt", 5);
    chmod(Path("locked.txt").c_str(), 0444);
    MakeFolder("sub");
    MakeFolder("closed");
    chmod(Path("closed").c_str(), 0555);

    const std::vector<_finddata64i32_t> records = Search(Path("*"));
    std::set<std::string> names;
    for (const auto& r : records) names.insert(r.name);
    EXPECT_EQ(names, (NameSet{".", "..", "plain.txt", "locked.txt", "sub", "closed"}));

    // Folders give 0x10 and size 0, files 0x20 and their byte count. Taking away write permission
    // adds 0x01, so "closed" gives 0x11 and "locked.txt" 0x21.
    const struct {
        const char* name;
        unsigned attrib;
        _fsize_t size;
    } expected[] = {{".", 0x10, 0},          {"..", 0x10, 0},        {"sub", 0x10, 0},
                    {"closed", 0x11, 0},     {"plain.txt", 0x20, 1234}, {"locked.txt", 0x21, 5}};
    for (const auto& e : expected) {
        const _finddata64i32_t* r = Find(records, e.name);
        ASSERT_NE(r, nullptr) << e.name;
        EXPECT_EQ(r->attrib, e.attrib) << e.name;
        EXPECT_EQ(r->size, e.size) << e.name;
    }
    struct stat info;
    ASSERT_EQ(stat(Path("plain.txt").c_str(), &info), 0);
    // The loop above has asserted that this record exists, so the pointer is used unchecked.
    EXPECT_EQ(Find(records, "plain.txt")->time_write, info.st_mtime);
}

TEST_F(WinFilesTest, PatternWithoutWildcardsFindsThatEntry)
{
    MakeFolder("sub");
    MakeFile("file.dat", 3);
    // Without a wildcard, a folder's name yields the folder itself, not its contents.
    const auto folder = Search(Path("sub"));
    ASSERT_EQ(folder.size(), 1u);
    EXPECT_STREQ(folder[0].name, "sub");
    EXPECT_EQ(folder[0].attrib, 0x10u);

    const auto file = Search(Path("file.dat"));
    ASSERT_EQ(file.size(), 1u);
    EXPECT_EQ(file[0].size, 3u);

    EXPECT_TRUE(Search(Path("missing")).empty());
}

TEST_F(WinFilesTest, NothingMatchingFailsWithNotFound)
{
    MakeFile("a.txt");
    _finddata64i32_t data;
    for (const std::string& pattern :
         {Path("*.bmp"), Path("nofolder/*"), Path(""), std::string("/nonexistent-korvel/*")}) {
        // Cleared on each pass, or the ENOENT of the pattern before would satisfy the check.
        errno = 0;
        EXPECT_EQ(_findfirst64i32(pattern.c_str(), &data), -1) << pattern;
        EXPECT_EQ(errno, ENOENT) << pattern;
    }
    EXPECT_EQ(_findfirst64i32(nullptr, &data), -1);
}

TEST_F(WinFilesTest, HandlesEndAndCloseOnce)
{
    MakeFile("only.bmp");
    _finddata64i32_t data;
    const intptr_t handle = _findfirst64i32(Path("*.bmp").c_str(), &data);
    ASSERT_NE(handle, -1);
    EXPECT_STREQ(data.name, "only.bmp");
    EXPECT_EQ(_findnext64i32(handle, &data), -1);
    // Running off the end does not close the handle: asking again fails the same way, and the one
    // close still succeeds.
    EXPECT_EQ(_findnext64i32(handle, &data), -1);
    EXPECT_EQ(_findclose(handle), 0);
    EXPECT_EQ(_findclose(handle), -1);
    EXPECT_EQ(_findnext64i32(handle, &data), -1);
    EXPECT_EQ(_findnext64i32(987654, &data), -1);
}

TEST_F(WinFilesTest, DeletingDuringASearchNeitherSkipsNorRepeats)
{
    for (int i = 0; i < 20; ++i) MakeFile("f" + std::to_string(i) + ".tmp");
    std::vector<std::string> seen;
    _finddata64i32_t data;
    intptr_t handle = _findfirst64i32(Path("*.tmp").c_str(), &data);
    ASSERT_NE(handle, -1);
    do {
        seen.push_back(data.name);
        // The name must be used before the next call overwrites data.
        EXPECT_TRUE(DeleteFileA(Path(data.name).c_str()));
    } while (_findnext64i32(handle, &data) == 0);
    _findclose(handle);
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen.size(), 20u);
    // unique only compares neighbours, hence the sort. With the count of 20, this shows that each
    // file was reported exactly once.
    EXPECT_EQ(std::unique(seen.begin(), seen.end()), seen.end());
    EXPECT_TRUE(Names(Path("*.tmp")).empty());
}

TEST_F(WinFilesTest, DeleteFileRemovesFilesOnly)
{
    MakeFile("gone.txt");
    MakeFolder("kept");
    EXPECT_TRUE(DeleteFileA(Path("gone.txt").c_str()));
    EXPECT_FALSE(std::filesystem::exists(Path("gone.txt")));
    EXPECT_FALSE(DeleteFileA(Path("gone.txt").c_str()));
    // The folder is empty, so a delete built on the C function remove() would take it away; this
    // call must refuse.
    EXPECT_FALSE(DeleteFileA(Path("kept").c_str()));
    EXPECT_TRUE(std::filesystem::is_directory(Path("kept")));
    EXPECT_FALSE(DeleteFileA(nullptr));
    EXPECT_FALSE(DeleteFileA(""));
}

}  // namespace
