/*
 * Writes small pictures with WritePngFile into a temporary folder made for each test, then checks
 * the return code and what is left on disk. A good file is read back with libpng's own reader, so
 * the writer is not judged by its own code. The failing cases cover refused arguments, a missing
 * folder, an error raised inside libpng and a stop by the work count or its hook. In the last two,
 * an older file under the same name must survive unchanged and alone in its folder.
 */
#include <dirent.h>
#include <gtest/gtest.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <iterator>
#include <thread>
#include <csetjmp>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

#include "PngFile.h"
#include "WorkCount.h"

namespace {

// What libpng's own reader finds in a file.
struct PngContents {
    bool ok = false;
    png_uint_32 width = 0, height = 0;
    int bitDepth = 0, colourType = -1, interlace = -1;
    bool hasGamma = false, hasTime = false;
    double gamma = 0;
    png_time time{};
    std::vector<std::vector<uchar>> rows;
};

// An error in a libpng call here jumps back to the setjmp in ReadPng, so ok is set last, once the
// whole file has been read.
void ReadRows(png_structp png, png_infop info, PngContents& out)
{
    png_read_info(png, info);
    png_get_IHDR(png, info, &out.width, &out.height, &out.bitDepth, &out.colourType, &out.interlace,
                 nullptr, nullptr);
    out.hasGamma = png_get_gAMA(png, info, &out.gamma) != 0;
    // No conversion is asked of libpng, so the rows come as stored: 5 RGB pixels at 8 bits give 15
    // bytes.
    const size_t rowBytes = png_get_rowbytes(png, info);
    out.rows.assign(out.height, std::vector<uchar>(rowBytes));
    std::vector<png_bytep> pointers;
    for (auto& r : out.rows) pointers.push_back(r.data());
    png_read_image(png, pointers.data());
    png_read_end(png, info);
    png_timep t = nullptr;
    // The time chunk may stand after the pixels, so it is asked for only after png_read_end. The
    // pointer leads into info, which ReadPng destroys, hence the copy.
    out.hasTime = png_get_tIME(png, info, &t) != 0 && t;
    if (out.hasTime) out.time = *t;
    out.ok = true;
}

PngContents ReadPng(const std::string& path)
{
    PngContents out;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return out;
    // With no handlers given, libpng's default one prints the error and jumps to png_jmpbuf.
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, f);
        ReadRows(png, info, out);
    } else {
        out.ok = false;
    }
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    return out;
}

class PngFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = ::testing::TempDir() + "pngXXXXXX";
        // mkdtemp replaces the six X in place, so the string must be writable and holds the real
        // folder name afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern + "/";
    }
    void TearDown() override
    {
        // rmdir removes only an empty folder, so a test that writes under another name must add
        // that name here.
        for (const char* name : {"a.png", "b.png"}) unlink((dir + name).c_str());
        rmdir(dir.c_str());
    }
    std::string dir;
};

// Rows of width w with channels bytes per pixel, row y pixel x channel c = y * 50 + x * 7 + c.
std::vector<std::vector<uchar>> MakeRows(int w, int h, int channels)
{
    std::vector<std::vector<uchar>> rows(h, std::vector<uchar>(w * channels));
    // Here x runs over bytes, not pixels: with 3 channels, byte 4 of row 2 is pixel 1, channel 1,
    // so 100 + 7 + 1 = 108. Larger sums wrap at 256.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w * channels; ++x)
            rows[y][x] = static_cast<uchar>(y * 50 + (x / channels) * 7 + x % channels);
    return rows;
}

TEST_F(PngFileTest, WritesWhatLibpngReadsBack)
{
    const struct {
        int colourType, channels;
    } cases[] = {{PNG_COLOR_TYPE_RGB, 3}, {PNG_COLOR_TYPE_RGB_ALPHA, 4}, {PNG_COLOR_TYPE_GRAY, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.colourType);
        auto rows = MakeRows(5, 3, c.channels);
        std::vector<uchar*> pointers;
        for (auto& r : rows) pointers.push_back(r.data());
        const std::string path = dir + "a.png";
        const std::time_t before = std::time(nullptr);
        ASSERT_EQ(WritePngFile(path.c_str(), c.colourType, pointers.data(), 5, 3), 0);

        const PngContents png = ReadPng(path);
        ASSERT_TRUE(png.ok);
        EXPECT_EQ(png.width, 5u);
        EXPECT_EQ(png.height, 3u);
        EXPECT_EQ(png.bitDepth, 8);
        EXPECT_EQ(png.colourType, c.colourType);
        EXPECT_EQ(png.interlace, PNG_INTERLACE_NONE);
        EXPECT_TRUE(png.hasGamma);
        // PNG stores gamma in steps of 1/100000, so 0.4545454 comes back as 0.45455, within the
        // tolerance.
        EXPECT_NEAR(png.gamma, 1.0 / 2.2, 1e-5);
        ASSERT_TRUE(png.hasTime);
        std::tm utc{};
        gmtime_r(&before, &utc);
        EXPECT_GE(png.time.year, utc.tm_year + 1900);
        // One year more is let through, in case the year turns between taking the time and
        // writing.
        EXPECT_LE(png.time.year, utc.tm_year + 1901);
        EXPECT_EQ(png.rows, rows);
    }
}

TEST_F(PngFileTest, BadArgumentsAndMissingFolder)
{
    auto rows = MakeRows(2, 2, 3);
    uchar* pointers[] = {rows[0].data(), rows[1].data()};
    // Types 3 (palette) and 4 (grey with alpha) are valid in PNG, yet this writer is expected to
    // refuse them.
    EXPECT_EQ(WritePngFile((dir + "a.png").c_str(), 3, pointers, 2, 2), -4);
    EXPECT_EQ(WritePngFile((dir + "a.png").c_str(), 4, pointers, 2, 2), -4);
    EXPECT_EQ(WritePngFile((dir + "a.png").c_str(), 2, nullptr, 2, 2), -4);
    EXPECT_EQ(WritePngFile((dir + "a.png").c_str(), 2, pointers, 0, 2), -4);
    uchar* withHole[] = {rows[0].data(), nullptr};
    EXPECT_EQ(WritePngFile((dir + "a.png").c_str(), 2, withHole, 2, 2), -4);
    EXPECT_EQ(WritePngFile((dir + "none/a.png").c_str(), 2, pointers, 2, 2), -5);
    struct stat st;
    // None of the refused calls may have created the file.
    EXPECT_NE(stat((dir + "a.png").c_str(), &st), 0);
}

TEST_F(PngFileTest, LibpngErrorComesBackAsCodeAndKeepsTheOlderFile)
{
    const std::string path = dir + "b.png";
    {
        // The inner scope closes the stream, so the text is on disk before the writer runs.
        std::ofstream old(path);
        old << "older picture";
    }
    // Wider than libpng's limit for a row: the library reports an error before it reads a row.
    std::vector<uchar> row(16);
    uchar* pointers[] = {row.data()};
    EXPECT_EQ(WritePngFile(path.c_str(), 2, pointers, 0x7fffffff, 1), -7);
    std::ifstream in(path);
    std::string text;
    std::getline(in, text);
    EXPECT_EQ(text, "older picture");
    // No temporary file is left beside it.
    int entries = 0;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d)) entries += e->d_name[0] != '.';
        closedir(d);
    }
    // Only b.png may be counted. Names that begin with a dot, such as the folder's own entries,
    // are passed over.
    EXPECT_EQ(entries, 1);
}

// The rows are encoded in counted bands: stopped at a count that the first band passes, or by the
// program's hook, the encoding ends with kWorkBoundCode, and the file it was to
// replace keeps every byte, with nothing left beside it.
TEST_F(PngFileTest, AnEncodingStoppedOnTheWayWritesNothing)
{
    const std::string path = dir + "a.png";
    const auto first = MakeRows(40, 100, 3);
    std::vector<uchar*> pointers;
    for (auto& r : first) pointers.push_back(const_cast<uchar*>(r.data()));
    ASSERT_EQ(WritePngFile(path.c_str(), 2, pointers.data(), 40, 100), 0);
    std::ifstream before(path, std::ios::binary);
    const std::string older((std::istreambuf_iterator<char>(before)), {});

    auto other = MakeRows(40, 100, 3);
    // Reversed rows differ from the first picture (row 0 now starts 19, 18, 17 instead of 0, 1,
    // 2), so a replaced file would show.
    for (auto& r : other) std::reverse(r.begin(), r.end());
    std::vector<uchar*> otherPointers;
    for (auto& r : other) otherPointers.push_back(r.data());
    SetWorkStopForTests(1);
    {
        FBoundedWork bounded;
        EXPECT_EQ(WritePngFile(path.c_str(), 2, otherPointers.data(), 40, 100), kWorkBoundCode);
    }
    // The count's stop is lifted so that only the hook can end the next attempt.
    SetWorkStopForTests(0);
    {
        // The program's hook asks to stop at its first call, after the first band.
        SetWorkHook([](void*) { return false; }, nullptr);
        FBoundedWork unbounded(kNoWorkBound);
        // The hook's period waited out first, so that the first band calls it.
        std::this_thread::sleep_for(std::chrono::milliseconds(kWorkHookPeriodMs + 5));
        const int code = WritePngFile(path.c_str(), 2, otherPointers.data(), 40, 100);
        // Removed before the check, so that the last write below runs without it.
        SetWorkHook(nullptr, nullptr);
        EXPECT_EQ(code, kWorkBoundCode);
    }
    std::ifstream after(path, std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(after)), {}), older);
    int entries = 0;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d)) entries += e->d_name[0] != '.';
        closedir(d);
    }
    EXPECT_EQ(entries, 1);
    // Unbounded, the same rows are written.
    ASSERT_EQ(WritePngFile(path.c_str(), 2, otherPointers.data(), 40, 100), 0);
    // Success with the same pointers shows that the stops, not the rows, ended the earlier
    // attempts.
    EXPECT_EQ(ReadPng(path).rows, other);
}

}  // namespace
