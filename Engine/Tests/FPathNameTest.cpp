/*
 * Checks how a path string is cut into directory, file name, base name and extension, and which of
 * these come out absent rather than empty. A table of paths runs through one parameterized test,
 * which reads the parts with Get; Get turns a getter's zero return into nullopt and otherwise
 * copies the buffer into a string. The remaining tests cover clearing, replacing and copying a
 * path, and one creates a temporary directory to probe FileExists. Each test builds its own paths,
 * so they do not depend on running in a given order.
 */
#include "FPathName.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <unistd.h>

namespace {

using Part = std::optional<std::string>;

// Reads a part through its getter; a getter that reports absence must leave the buffer alone.
Part Get(int (FPathName::*getter)(char*) const, const FPathName& path)
{
    char buffer[300];
    std::fill(std::begin(buffer), std::end(buffer), '#');
    // Terminates the marker text, so a getter that reports success without writing yields 299 '#'
    // characters and a failed comparison instead of a read past the buffer.
    buffer[299] = '\0';
    if ((path.*getter)(buffer) == 0) {
        for (int i = 0; i < 299; ++i) EXPECT_EQ(buffer[i], '#') << "absent part wrote at " << i;
        return std::nullopt;
    }
    return std::string(buffer);
}

// In the expected parts none means the getter returns 0, while "" means it returns non-zero with
// an empty string; the two compare unequal.
struct SplitCase {
    const char* path;
    Part directory;
    Part fileName;
    Part baseName;
    Part extension;
};

const std::nullopt_t none = std::nullopt;

class FPathNameSplitTest : public testing::TestWithParam<SplitCase> {};

TEST_P(FPathNameSplitTest, SplitsIntoItsParts)
{
    const SplitCase& c = GetParam();
    FPathName path(c.path);
    EXPECT_EQ(Get(&FPathName::GetFullPath, path), Part(c.path));
    EXPECT_EQ(Get(&FPathName::GetDirectory, path), c.directory);
    EXPECT_EQ(Get(&FPathName::GetFileName, path), c.fileName);
    EXPECT_EQ(Get(&FPathName::GetBaseName, path), c.baseName);
    EXPECT_EQ(Get(&FPathName::GetExtension, path), c.extension);
}

// Both separators count and the last one wins: "a/b\\c.d.e" gives directory "a/b", and the last
// dot then splits "c.d" from "e". A separator in first position gives no directory, and a dot in
// last position gives no extension.
INSTANTIATE_TEST_SUITE_P(
    Paths, FPathNameSplitTest,
    testing::Values(SplitCase{"C:\\work\\pic.bmp", "C:\\work", "pic.bmp", "pic", "bmp"},
                    SplitCase{"/home/user/pic.bmp", "/home/user", "pic.bmp", "pic", "bmp"},
                    SplitCase{"a/b\\c.d.e", "a/b", "c.d.e", "c.d", "e"},
                    SplitCase{"pic", none, "pic", "pic", none},
                    SplitCase{"pic.", none, "pic.", "pic", none},
                    SplitCase{".bmp", none, ".bmp", none, "bmp"},
                    SplitCase{"\\pic", none, "pic", "pic", none},
                    SplitCase{"/pic.bmp", none, "pic.bmp", "pic", "bmp"},
                    // The dot search does not stop at the folder: no base name, odd extension.
                    SplitCase{"C:\\a.b\\pic", "C:\\a.b", "pic", none, "b\\pic"},
                    // A trailing separator leaves an empty (present) base name.
                    SplitCase{"dir/", "dir", none, "", none},
                    SplitCase{"a.b/", "a.b", none, none, "b/"},
                    // Byte by byte: the second byte of this double-byte character is a separator.
                    SplitCase{"x\x95\\y.txt", "x\x95", "y.txt", "y", "txt"},
                    SplitCase{"", none, none, none, none}));

TEST(FPathNameTest, DefaultAndFreedHaveNoParts)
{
    FPathName empty;
    EXPECT_EQ(Get(&FPathName::GetFullPath, empty), std::nullopt);
    EXPECT_EQ(Get(&FPathName::GetFileName, empty), std::nullopt);

    FPathName path("a/b.c");
    path.Free();
    EXPECT_EQ(Get(&FPathName::GetFullPath, path), std::nullopt);
    EXPECT_EQ(Get(&FPathName::GetDirectory, path), std::nullopt);
    EXPECT_EQ(Get(&FPathName::GetExtension, path), std::nullopt);

    FPathName null(nullptr);
    EXPECT_EQ(Get(&FPathName::GetFullPath, null), std::nullopt);
}

TEST(FPathNameTest, SetPathReplacesEveryPart)
{
    FPathName path("dir/name.ext");
    // The new path has neither separator nor dot, so a directory or extension left over from the
    // first path would show.
    path.SetPath("other");
    EXPECT_EQ(Get(&FPathName::GetDirectory, path), std::nullopt);
    EXPECT_EQ(Get(&FPathName::GetExtension, path), std::nullopt);
    EXPECT_EQ(Get(&FPathName::GetBaseName, path), Part("other"));
}

TEST(FPathNameTest, CopiesAreDeepAndIndependent)
{
    FPathName original("dir/name.ext");
    FPathName copy(original);
    FPathName assigned;
    assigned = original;
    // Changing the original after both copies were made would show through any string they still
    // shared with it.
    original.SetPath("x");
    EXPECT_EQ(Get(&FPathName::GetDirectory, copy), Part("dir"));
    EXPECT_EQ(Get(&FPathName::GetExtension, assigned), Part("ext"));
    const FPathName& self = assigned;
    // An assignment that released its own strings before reading the source would lose "name.ext"
    // here.
    assigned = self;
    EXPECT_EQ(Get(&FPathName::GetFileName, assigned), Part("name.ext"));
}

TEST(FPathNameTest, FileExistsOnlyForReadableFiles)
{
    // mkdtemp overwrites the X characters in place, so this must be a writable array and not a
    // pointer to a literal.
    char dir[] = "/tmp/korvel-pathname-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string file = std::string(dir) + "/present.txt";
    FILE* out = std::fopen(file.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    std::fclose(out);

    EXPECT_EQ(FPathName(file.c_str()).FileExists(), 1);
    EXPECT_EQ(FPathName((std::string(dir) + "/missing.txt").c_str()).FileExists(), 0);
    // The directory exists, yet it does not count as a file.
    EXPECT_EQ(FPathName(dir).FileExists(), 0);
    EXPECT_EQ(FPathName().FileExists(), 0);

    // rmdir removes empty directories only, so the file has to go first.
    std::remove(file.c_str());
    rmdir(dir);
}

}  // namespace
