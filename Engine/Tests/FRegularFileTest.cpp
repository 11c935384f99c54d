#include "FRegularFile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "FDib.h"
#include "FPathName.h"
#include "FZPart.h"
#include "FZPolygonMesh.h"
#include "FileTestHelpers.h"
#include "PipeGuard.h"

namespace {

TEST(FRegularFileTest, OnlyRegularFilesOpen)
{
    TempDir dir;
    const std::string file = dir.Path("file.bin"), folder = dir.Path("folder");
    std::ofstream(file) << "bytes";
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    ASSERT_EQ(symlink(file.c_str(), dir.Path("link").c_str()), 0);
    EXPECT_TRUE(IsRegularFile(file.c_str()));
    EXPECT_TRUE(IsRegularFile(dir.Path("link").c_str()));
    for (const std::string& other : {folder, dir.Path("missing"), std::string("/dev/null"), std::string()})
        EXPECT_FALSE(IsRegularFile(other.c_str())) << other;
    EXPECT_FALSE(IsRegularFile(nullptr));
    FILE* opened = OpenRegularFile(dir.Path("link").c_str());
    ASSERT_NE(opened, nullptr);
    char text[8] = {};
    EXPECT_EQ(std::fread(text, 1, sizeof text, opened), 5u);
    EXPECT_STREQ(text, "bytes");
    std::fclose(opened);
    EXPECT_EQ(OpenRegularFile(folder.c_str()), nullptr);
    EXPECT_EQ(OpenRegularFile(nullptr), nullptr);
}

// A named pipe in the place of a picture or mesh is refused at once; a plain open would wait for
// a writer.
TEST(FRegularFileTest, ANamedPipeIsRefusedWithoutWaiting)
{
    TempDir dir;
    const std::string fifo = dir.Path("pipe.bmp");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    PipeGuard guard(fifo);
    EXPECT_FALSE(IsRegularFile(fifo.c_str()));
    EXPECT_EQ(OpenRegularFile(fifo.c_str()), nullptr);
    FDib picture;
    EXPECT_EQ(picture.LoadBmp(fifo.c_str()), -5);
    FZPart part;
    FZPolygonMesh mesh;
    EXPECT_EQ(mesh.Load(part, fifo.c_str()), -5);
    // It is a file and not a folder, and asking so does not wait either.
    EXPECT_EQ(FPathName(fifo.c_str()).FileExists(), 1);
    EXPECT_FALSE(guard.Unblocked());
}

}  // namespace
