#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "AllocationProbe.h"
#include "CountedRows.h"
#include "FDib.h"
#include "PackedDib.h"
#include "ReaderCost.h"
#include "WorkCount.h"
#include "BuildPaths.h"

namespace {

using Bytes = std::vector<uchar>;

Bytes ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

void Put16(Bytes& b, unsigned v)
{
    b.push_back(static_cast<uchar>(v));
    b.push_back(static_cast<uchar>(v >> 8));
}

void Put32(Bytes& b, uint32_t v)
{
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uchar>(v >> (8 * i)));
}

uint32_t Get32(const Bytes& b, size_t at)
{
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

unsigned Get16(const Bytes& b, size_t at) { return b[at] | b[at + 1] << 8; }

// A 40-byte info header.
Bytes Header(int32_t w, int32_t h, int bits, uint32_t compression = 0, uint32_t used = 0)
{
    Bytes b;
    Put32(b, 40);
    Put32(b, static_cast<uint32_t>(w));
    Put32(b, static_cast<uint32_t>(h));
    Put16(b, 1);
    Put16(b, static_cast<unsigned>(bits));
    Put32(b, compression);
    Put32(b, 0);
    Put32(b, 0);
    Put32(b, 0);
    Put32(b, used);
    Put32(b, 0);
    return b;
}

Bytes Cat(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Bytes AsFile(const Bytes& dib)
{
    Bytes f{'B', 'M'};
    Put32(f, static_cast<uint32_t>(dib.size() + 14));
    Put32(f, 0);
    Put32(f, 54);
    return Cat(f, dib);
}

void ExpectPixel(const FDib& d, int x, int y, int r, int g, int b)
{
    uchar pr = 1, pg = 1, pb = 1;
    d.GetPixel(x, y, &pr, &pg, &pb);
    EXPECT_EQ(pr, r) << "at " << x << "," << y;
    EXPECT_EQ(pg, g) << "at " << x << "," << y;
    EXPECT_EQ(pb, b) << "at " << x << "," << y;
}

// A record that a failed load must leave exactly as it was.
FDib Sentinel()
{
    FDib d;
    d.Create(3, 2, 3, 0);
    d.Fill(1, 2, 3);
    d.SetName("sentinel");
    return d;
}

void ExpectSentinel(const FDib& d)
{
    ASSERT_EQ(d.GetWidth(), 3);
    ASSERT_EQ(d.GetHeight(), 2);
    ExpectPixel(d, 2, 1, 1, 2, 3);
    char name[16];
    ASSERT_EQ(d.GetName(name), 0);
    EXPECT_STREQ(name, "sentinel");
}

// A 3 x 4 picture whose pixel (x, y) is (x, y, x + y) times 10 + 5.
FDib Pattern24()
{
    FDib d;
    d.Create(3, 4, 3, 0);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 3; ++x) d.FillSpan(y, x, x, 10 * x + 5, 10 * y + 5, 10 * (x + y) + 5);
    return d;
}

int LoadFromMemory(FDib& d, const Bytes& file)
{
    FILE* f = fmemopen(const_cast<uchar*>(file.data()), file.size(), "rb");
    if (!f) return 99;
    const int rc = d.LoadBmpStream(f);
    std::fclose(f);
    return rc;
}

int LoadReducedFromMemory(FDib& d, const Bytes& file, int boxWidth, int boxHeight, bool whole)
{
    FILE* f = fmemopen(const_cast<uchar*>(file.data()), file.size(), "rb");
    if (!f) return 99;
    const int rc = d.LoadReducedBmpStream(f, boxWidth, boxHeight, whole);
    std::fclose(f);
    return rc;
}

const std::string kData = std::string(kTestData) + "/bmp/";

// BMP files written by another program, with that program's own decoding of each (.rgb: R, G, B
// per pixel, top row first) where this reader must accept them.
struct CorpusCase {
    const char* name;
    int rc;
    int width, height, bytesPerPixel;
};
const CorpusCase kCorpus[] = {
    {"rgb24_7x5", 0, 7, 5, 3},
    {"pal8_20x13", 0, 20, 13, 1},
    {"argb32_9x6", 0, 9, 6, 3},
    {"rle8_20x13", -8, 0, 0, 0},
    {"pal4_7x5", -8, 0, 0, 0},
    {"v5_7x5", -8, 0, 0, 0},
    // Bit fields announced but no masks written: counted from after the masks, the rows are 12
    // bytes short.
    {"rgb565_nomasks_7x5", -6, 0, 0, 0},
};

TEST(FDibFileTest, CorpusDecodesAsTheWritingProgramDoes)
{
    for (const CorpusCase& c : kCorpus) {
        SCOPED_TRACE(c.name);
        FDib d = Sentinel();
        ASSERT_EQ(d.LoadBmp((kData + c.name + ".bmp").c_str()), c.rc);
        if (c.rc != 0) {
            ExpectSentinel(d);
            continue;
        }
        ASSERT_EQ(d.GetWidth(), c.width);
        ASSERT_EQ(d.GetHeight(), c.height);
        ASSERT_EQ(d.GetBytesPerPixel(), c.bytesPerPixel);
        const Bytes ref = ReadFile(kData + c.name + ".rgb");
        ASSERT_EQ(ref.size(), static_cast<size_t>(c.width * c.height * 3));
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) {
                const uchar* p = &ref[3 * ((c.height - 1 - y) * c.width + x)];
                ExpectPixel(d, x, y, p[0], p[1], p[2]);
                if (HasFailure()) return;
            }
        if (c.bytesPerPixel == 1) {
            EXPECT_EQ(d.GetPaletteCount(), 256);
            ASSERT_EQ(d.ConvertTo24Bit(), 0);
            const uchar* p = &ref[3 * ((c.height - 1) * c.width + 4)];
            ExpectPixel(d, 4, 0, p[0], p[1], p[2]);
        }
    }
}

TEST(FDibFileTest, EveryTruncationOfAGoodFileIsRefused)
{
    for (const char* name : {"rgb24_7x5", "pal8_20x13", "argb32_9x6"}) {
        SCOPED_TRACE(name);
        const Bytes full = ReadFile(kData + name + ".bmp");
        ASSERT_GT(full.size(), 54u);
        const int width = static_cast<int>(Get32(full, 18));
        const int bits = static_cast<int>(Get16(full, 28));
        const size_t stride = (static_cast<size_t>(bits) * width + 31) / 32 * 4;
        const size_t padding = stride - (static_cast<size_t>(bits) * width + 7) / 8;
        for (size_t n = 1; n < full.size(); ++n) {
            FDib d = Sentinel();
            const Bytes cut(full.begin(), full.begin() + static_cast<long>(n));
            const int rc = LoadFromMemory(d, cut);
            // Only the last row's padding may be missing.
            if (n + padding >= full.size()) {
                EXPECT_EQ(rc, 0) << n;
            } else {
                ASSERT_EQ(rc, -6) << n;
                ExpectSentinel(d);
            }
        }
    }
}

// The first pixel of d, counted from the top as ref is (R, G, B per pixel, top row first), whose
// colour differs from ref's, or "" when every pixel agrees.
std::string FirstDifference(const FDib& d, const Bytes& ref)
{
    const int w = d.GetWidth(), h = d.GetHeight();
    if (ref.size() != static_cast<size_t>(w) * h * 3)
        return "size " + std::to_string(w) + "x" + std::to_string(h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uchar r = 0, g = 0, b = 0;
            d.GetPixel(x, h - 1 - y, &r, &g, &b);
            const uchar* p = &ref[3 * (static_cast<size_t>(y) * w + x)];
            if (r != p[0] || g != p[1] || b != p[2])
                return "at " + std::to_string(x) + "," + std::to_string(y) + " from the top";
        }
    return "";
}

// A BMP file with gap bytes (0xEE) put where its rows begin and its pixel offset moved past them.
Bytes WithGap(const Bytes& file, size_t gap)
{
    const uint32_t offset = Get32(file, 10);
    Bytes out(file.begin(), file.begin() + offset);
    out.insert(out.end(), gap, 0xEE);
    out.insert(out.end(), file.begin() + offset, file.end());
    for (int i = 0; i < 4; ++i) {
        out[2 + i] = static_cast<uchar>(out.size() >> (8 * i));
        out[10 + i] = static_cast<uchar>((offset + gap) >> (8 * i));
    }
    return out;
}

// Writers may leave a gap between the colour table and the pixel rows, the file header's pixel
// offset saying where the rows begin: the common test set's pictures given gaps of 0, 3 and 64
// bytes read as the program that wrote them decodes them (another reader makes the same pixels of
// the files with gaps), whole and for a thumbnail. (Read from just after the table, a 3-byte gap
// moved a picture 3 bytes to the right, a 64-byte gap moved it by rows.) An offset of 0, which
// some writers leave, still finds the rows after the table.
TEST(FDibFileTest, RowsAreReadWhereTheFileHeaderSaysTheyBegin)
{
    for (const char* name : {"pal8_20x13", "rgb24_7x5", "argb32_9x6"}) {
        const Bytes original = ReadFile(kData + name + ".bmp");
        const Bytes ref = ReadFile(kData + name + ".rgb");
        ASSERT_GT(original.size(), 54u) << name;
        Bytes zeroOffset = original;
        for (int i = 10; i < 14; ++i) zeroOffset[i] = 0;
        const struct {
            std::string what;
            Bytes file;
        } cases[] = {
            {"gap 0", WithGap(original, 0)},
            {"gap 3", WithGap(original, 3)},
            {"gap 64", WithGap(original, 64)},
            {"offset 0", zeroOffset},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(name) + ", " + c.what);
            FDib whole, thumbnail;
            ASSERT_EQ(LoadFromMemory(whole, c.file), 0);
            EXPECT_EQ(FirstDifference(whole, ref), "");
            const int w = static_cast<int>(Get32(original, 18));
            const int h = static_cast<int>(Get32(original, 22));
            ASSERT_EQ(LoadReducedFromMemory(thumbnail, c.file, w, h, false), 0);
            EXPECT_EQ(FirstDifference(thumbnail, ref), "");
        }
    }
}

// Rows that a file header's offset puts past the file's end, wholly or in part, are not there:
// the picture is refused by every reader before anything is allocated, the record left as it
// was.
TEST(FDibFileTest, AnOffsetPastTheFilesEndIsRefused)
{
    for (const char* name : {"pal8_20x13", "rgb24_7x5", "argb32_9x6"}) {
        const Bytes good = WithGap(ReadFile(kData + name + ".bmp"), 3);
        const uint32_t offset = Get32(good, 10);
        const uint32_t stride = (Get16(good, 28) * Get32(good, 18) + 31) / 32 * 4;
        const struct {
            const char* what;
            uint32_t offset;
        } cases[] = {
            {"at the end", static_cast<uint32_t>(good.size())},
            {"past the end", static_cast<uint32_t>(good.size()) + 1},
            {"2^32 - 1", 0xFFFFFFFF},
            {"the last row past the end", offset + stride},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(name) + ", " + c.what);
            Bytes file = good;
            for (int i = 0; i < 4; ++i) file[10 + i] = static_cast<uchar>(c.offset >> (8 * i));
            FDib whole = Sentinel(), thumbnail = Sentinel();
            AllocationProbe probe;
            EXPECT_EQ(LoadFromMemory(whole, file), -6);
            EXPECT_EQ(LoadReducedFromMemory(thumbnail, file, 4, 4, true), -6);
            EXPECT_EQ(probe.Requests(), 0) << "allocated before refusing";
            ExpectSentinel(whole);
            ExpectSentinel(thumbnail);
        }
    }
}

TEST(FDibFileTest, SixteenBitLayouts)
{
    struct Case {
        const char* what;
        uint32_t compression;
        uint32_t masks[3];
        unsigned pixel;
        int r, g, b;
    } cases[] = {
        {"5-6-5 white", 3, {0xf800, 0x07e0, 0x001f}, 0xffff, 248, 252, 248},
        {"5-6-5 green", 3, {0xf800, 0x07e0, 0x001f}, 0x07e0, 0, 252, 0},
        {"5-6-5 red", 3, {0xf800, 0x07e0, 0x001f}, 0xf800, 248, 0, 0},
        {"5-5-5 fields", 3, {0x7c00, 0x03e0, 0x001f}, 0x7fff, 248, 248, 248},
        {"5-5-5 plain", 0, {}, 0x7fff, 248, 248, 248},
        {"5-5-5 plain blue", 0, {}, 0x001f, 0, 0, 248},
        {"5-5-5 top bit ignored", 0, {}, 0x8000 | (3 << 10), 24, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes dib = Header(3, 1, 16, c.compression);
        if (c.compression == 3)
            for (uint32_t m : c.masks) Put32(dib, m);
        Put16(dib, 0);
        Put16(dib, c.pixel);
        Put16(dib, 0);
        Put16(dib, 0);
        FDib d;
        ASSERT_EQ(d.FromPackedDibBytes(dib.data(), dib.size()), 0);
        ASSERT_EQ(d.GetBytesPerPixel(), 3);
        ExpectPixel(d, 1, 0, c.r, c.g, c.b);
        ExpectPixel(d, 0, 0, 0, 0, 0);
    }
    // Other masks are not decoded.
    Bytes dib = Header(1, 1, 16, 3);
    for (uint32_t m : {0x0f00u, 0x00f0u, 0x000fu}) Put32(dib, m);
    Put32(dib, 0);
    FDib d;
    EXPECT_EQ(d.FromPackedDibBytes(dib.data(), dib.size()), -8);
}

TEST(FDibFileTest, ThirtyTwoBitPixelsStartAtTheBottomLeft)
{
    const uchar pixels[] = {1, 2, 3, 99, 4,  5,  6,  99,   // bottom row
                            7, 8, 9, 99, 10, 11, 12, 99};  // top row
    const Bytes rows(std::begin(pixels), std::end(pixels));
    Bytes plain = Cat(Header(2, 2, 32, 0), rows);
    Bytes fields = Header(2, 2, 32, 3);
    for (uint32_t m : {0x00ff0000u, 0x0000ff00u, 0x000000ffu}) Put32(fields, m);
    fields = Cat(fields, rows);
    for (const Bytes* dib : {&plain, &fields}) {
        FDib d;
        ASSERT_EQ(d.FromPackedDibBytes(dib->data(), dib->size()), 0);
        ExpectPixel(d, 0, 0, 3, 2, 1);
        ExpectPixel(d, 1, 0, 6, 5, 4);
        ExpectPixel(d, 0, 1, 9, 8, 7);
        ExpectPixel(d, 1, 1, 12, 11, 10);
    }
}

TEST(FDibFileTest, TopDownRowsAreTurnedOver)
{
    Bytes dib = Header(1, -2, 24);
    for (uchar v : {10, 20, 30, 0, 40, 50, 60, 0}) dib.push_back(v);  // top row first
    FDib d;
    ASSERT_EQ(d.FromPackedDibBytes(dib.data(), dib.size()), 0);
    ExpectPixel(d, 0, 1, 30, 20, 10);
    ExpectPixel(d, 0, 0, 60, 50, 40);
}

TEST(FDibFileTest, EightBitWithShortColourTable)
{
    Bytes dib = Header(3, 2, 8, 0, 16);
    for (int i = 0; i < 16; ++i) {
        dib.push_back(static_cast<uchar>(i));        // blue
        dib.push_back(static_cast<uchar>(100 + i));  // green
        dib.push_back(static_cast<uchar>(200 + i));  // red
        dib.push_back(0);
    }
    for (uchar v : {1, 15, 200, 0, 2, 3, 4, 0}) dib.push_back(v);
    FDib d;
    ASSERT_EQ(d.FromPackedDibBytes(dib.data(), dib.size()), 0);
    EXPECT_EQ(d.GetPaletteCount(), 16);
    const uchar* pal = d.GetPalette();
    EXPECT_EQ(pal[3 * 15], 215);
    EXPECT_EQ(pal[3 * 15 + 1], 115);
    EXPECT_EQ(pal[3 * 15 + 2], 15);
    ExpectPixel(d, 0, 0, 201, 101, 1);
    ExpectPixel(d, 1, 0, 215, 115, 15);
    ExpectPixel(d, 2, 0, 0, 0, 0);  // index 200 has no entry
    ExpectPixel(d, 2, 1, 204, 104, 4);
}

// An 8-bit picture's pixels name 256 colours at most, but other programs write and read tables
// that count more (a test set's 300-colour picture among them): the rows follow the whole table,
// and its entries past 256 are dropped. A count whose table does not lie whole between the header
// and the rows within the bytes there are is refused at once, before anything is allocated, from
// memory, from a file and for a thumbnail alike. (Such tables were refused whatever the bytes.)
TEST(FDibFileTest, EightBitTablesLongerThan256EntriesDropTheirSurplus)
{
    // A 2 x 1 picture of indices 255 and 3 after a table of `entries` entries whose first 256 are
    // known colours and whose surplus is 0xEE throughout: rows looked for after 256 entries would
    // read index 0xEE, and a surplus entry taken in would be 0xEE's grey.
    auto withTable = [](uint32_t used, int entries, bool rows = true) {
        Bytes dib = Header(2, 1, 8, 0, used);
        for (int i = 0; i < entries; ++i) {
            if (i >= 256) {
                for (int k = 0; k < 4; ++k) dib.push_back(0xEE);
                continue;
            }
            dib.push_back(static_cast<uchar>(i % 251));        // blue
            dib.push_back(static_cast<uchar>((i * 7) % 256));  // green
            dib.push_back(static_cast<uchar>(255 - i % 256));  // red
            dib.push_back(0);
        }
        if (rows)
            for (uchar v : {255, 3, 0, 0}) dib.push_back(v);
        return dib;
    };
    const struct {
        const char* what;
        Bytes dib;
        int rc;
        int paletteCount;
    } cases[] = {
        {"256 of 256", withTable(256, 256), 0, 256},
        {"257 of 257", withTable(257, 257), 0, 256},
        {"300 of 300", withTable(300, 300), 0, 256},
        {"1000 of 1000", withTable(1000, 1000), 0, 256},
        {"300, one entry short", withTable(300, 299), -6, 0},
        {"300, no rows", withTable(300, 300, false), -6, 0},
        {"2^30 - 1 of 300", withTable(0x3FFFFFFF, 300), -6, 0},
        {"2^32 - 1 of 300", withTable(0xFFFFFFFF, 300), -6, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FDib d = Sentinel(), fromFile = Sentinel(), thumbnail = Sentinel();
        {
            AllocationProbe probe;
            ASSERT_EQ(d.FromPackedDibBytes(c.dib.data(), c.dib.size()), c.rc);
            ASSERT_EQ(LoadFromMemory(fromFile, AsFile(c.dib)), c.rc);
            ASSERT_EQ(LoadReducedFromMemory(thumbnail, AsFile(c.dib), 4, 4, true), c.rc);
            if (c.rc != 0) EXPECT_EQ(probe.Requests(), 0) << "allocated before refusing";
        }
        if (c.rc != 0) {
            ExpectSentinel(d);
            ExpectSentinel(fromFile);
            ExpectSentinel(thumbnail);
            continue;
        }
        // Entry 255 is blue 4, green 249, red 0; entry 3 is blue 3, green 21, red 252.
        for (const FDib* read : {&d, &fromFile, &thumbnail}) {
            ASSERT_EQ(read->GetWidth(), 2);
            ASSERT_EQ(read->GetHeight(), 1);
            EXPECT_EQ(read->GetPaletteCount(), c.paletteCount);
            ExpectPixel(*read, 0, 0, 0, 249, 4);
            ExpectPixel(*read, 1, 0, 252, 21, 3);
        }
    }
}

// The colour table of a picture whose pixels hold their colours names nothing: in a file it is
// passed over, and the rows that follow it read as they stand, with or without bit fields.
TEST(FDibFileTest, TheTableBesideTrueColourPixelsIsPassedOver)
{
    auto picture = [](int bits, uint32_t compression, const Bytes& masks, const Bytes& pixel) {
        Bytes dib = Cat(Header(1, 1, bits, compression, 3), masks);
        for (int i = 0; i < 3 * 4; ++i) dib.push_back(0xEE);  // the table
        dib = Cat(dib, pixel);
        dib.resize(dib.size() + (4 - pixel.size() % 4) % 4);
        return dib;
    };
    Bytes masks565;
    for (uint32_t m : {0xf800u, 0x07e0u, 0x001fu}) Put32(masks565, m);
    const struct {
        const char* what;
        Bytes dib;
        int r, g, b;
    } cases[] = {
        {"24-bit", picture(24, 0, {}, {10, 20, 30}), 30, 20, 10},
        {"32-bit", picture(32, 0, {}, {10, 20, 30, 40}), 30, 20, 10},
        {"16-bit 5-6-5 fields", picture(16, 3, masks565, {0xff, 0xff}), 248, 252, 248},
        {"32-bit fields", picture(32, 3, Bytes(12), {10, 20, 30, 40}), 30, 20, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FDib fromMemory, fromFile;
        ASSERT_EQ(fromMemory.FromPackedDibBytes(c.dib.data(), c.dib.size()), 0);
        ASSERT_EQ(LoadFromMemory(fromFile, AsFile(c.dib)), 0);
        for (const FDib* read : {&fromMemory, &fromFile}) {
            ASSERT_EQ(read->GetWidth(), 1);
            EXPECT_EQ(read->GetPaletteCount(), 0);
            ExpectPixel(*read, 0, 0, c.r, c.g, c.b);
        }
    }
}

TEST(FDibFileTest, LyingHeadersAreRefusedWithoutAllocating)
{
    struct Case {
        const char* what;
        Bytes dib;
        int rc;
    };
    auto withMasks = [](Bytes h, size_t maskBytes) {
        h.resize(h.size() + maskBytes);
        return h;
    };
    Bytes core{12, 0, 0, 0, 1, 0, 1, 0, 1, 0, 24, 0, 0, 0, 0, 0};
    Bytes v4 = Header(1, 1, 24);
    v4[0] = 108;
    v4.resize(108 + 4);
    Bytes v5 = v4;
    v5[0] = 124;
    v5.resize(124 + 4);
    Bytes huge = Header(1, 1, 24);
    huge[0] = 0xff;
    huge[1] = huge[2] = huge[3] = 0xff;
    Bytes cutHeader = Header(1, 1, 24);
    cutHeader.resize(39);
    const Case cases[] = {
        {"empty", {}, -6},
        {"three bytes", {40, 0, 0}, -6},
        {"cut header", cutHeader, -6},
        {"core header", core, -8},
        {"v4 header", v4, -8},
        {"v5 header", v5, -8},
        {"header size 2^32-1", huge, -8},
        {"width 0", Cat(Header(0, 1, 24), Bytes(4)), -6},
        {"negative width", Cat(Header(-3, 1, 24), Bytes(12)), -6},
        {"height 0", Cat(Header(1, 0, 24), Bytes(4)), -6},
        {"height INT_MIN", Cat(Header(1, INT32_MIN, 24), Bytes(4)), -6},
        {"huge 24-bit", Cat(Header(INT32_MAX, INT32_MAX, 24), Bytes(64)), -6},
        {"huge 32-bit row", Cat(Header(INT32_MAX, 1, 32), Bytes(64)), -6},
        {"huge top-down", Cat(Header(60000, -60000, 8), Bytes(1024 + 64)), -6},
        {"rows missing", Cat(Header(4, 4, 24), Bytes(47)), -6},
        {"8-bit 257 colours, table cut", Cat(Header(1, 1, 8, 0, 257), Bytes(257 * 4 - 4)), -6},
        {"8-bit table cut", Cat(Header(1, 1, 8), Bytes(1000)), -6},
        {"24-bit colours 2^32-1", Cat(Header(1, 1, 24, 0, 0xffffffff), Bytes(64)), -6},
        {"24-bit colours 2^30", Cat(Header(1, 1, 24, 0, 0x40000000), Bytes(64)), -6},
        {"masks cut", withMasks(Header(1, 1, 16, 3), 8), -6},
        {"rows after masks cut", withMasks(Header(1, 1, 32, 3), 12), -6},
        {"RLE8", Cat(Header(2, 2, 8, 1), Bytes(1024 + 16)), -8},
        {"RLE4", Cat(Header(2, 2, 4, 2), Bytes(64 + 16)), -8},
        {"JPEG", Cat(Header(2, 2, 24, 4), Bytes(16)), -8},
        {"compression 0xffffffff", Cat(Header(2, 2, 24, 0xffffffff), Bytes(16)), -8},
        {"1-bit", Cat(Header(8, 1, 1), Bytes(12)), -8},
        {"4-bit", Cat(Header(2, 1, 4), Bytes(68)), -8},
        {"0-bit", Cat(Header(2, 1, 0), Bytes(8)), -8},
        {"48-bit", Cat(Header(1, 1, 48), Bytes(8)), -8},
        {"24-bit fields", withMasks(Header(1, 1, 24, 3), 16), -8},
    };
    for (const Case& c : cases) {
        FDib d = Sentinel();
        EXPECT_EQ(d.FromPackedDibBytes(c.dib.data(), c.dib.size()), c.rc) << c.what;
        ExpectSentinel(d);
        EXPECT_EQ(LoadFromMemory(d, AsFile(c.dib)), c.rc) << c.what;
        ExpectSentinel(d);
        EXPECT_EQ(LoadReducedFromMemory(d, AsFile(c.dib), 4, 4, true), c.rc) << c.what;
        ExpectSentinel(d);
    }
    FDib d = Sentinel();
    EXPECT_EQ(d.FromPackedDibBytes(nullptr, 100), -6);
}

// A fresh folder per test for files written and read back.
class FDibFileIoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = ::testing::TempDir() + "fdibXXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern + "/";
    }
    void TearDown() override
    {
        for (const std::string& name : List()) {
            const std::string p = dir + name;
            if (rmdir(p.c_str()) != 0) unlink(p.c_str());
        }
        rmdir(dir.c_str());
    }
    std::vector<std::string> List() const
    {
        std::vector<std::string> names;
        if (DIR* d = opendir(dir.c_str())) {
            while (dirent* e = readdir(d))
                if (std::strcmp(e->d_name, ".") && std::strcmp(e->d_name, ".."))
                    names.push_back(e->d_name);
            closedir(d);
        }
        return names;
    }
    std::string dir;
};

TEST_F(FDibFileIoTest, ExtensionMustBeExactlyBmpOrBMP)
{
    const struct {
        const char* path;
        int bmp;
    } cases[] = {{"a.bmp", 1},     {"a.BMP", 1}, {"dir.x/a.bmp", 1}, {"a.Bmp", 0},
                 {"a", 0},         {"a.", 0},    {"a.bmpx", 0},      {"a.bmp.png", 0},
                 {"dir.bmp/a", 0}, {".bmp", 1},  {"a.bm", 0},        {"", 0}};
    for (const auto& c : cases) EXPECT_EQ(IsBmpExtension(c.path), c.bmp) << c.path;
    EXPECT_EQ(IsBmpExtension(nullptr), 0);

    FDib d = Pattern24();
    EXPECT_EQ(d.SaveBmp((dir + "x.Bmp").c_str()), -8);
    EXPECT_EQ(d.SaveBmp((dir + "x").c_str()), -8);
    EXPECT_TRUE(List().empty());
    ASSERT_EQ(d.WriteBmp((dir + "x.Bmp").c_str()), 0);
    FDib e = Sentinel();
    EXPECT_EQ(e.LoadBmp((dir + "x.Bmp").c_str()), -8);
    ExpectSentinel(e);
    ASSERT_EQ(e.LoadBmpFile((dir + "x.Bmp").c_str()), 0);
    EXPECT_EQ(e.GetWidth(), 3);
}

TEST_F(FDibFileIoTest, OpenFailuresAndNonBmpFiles)
{
    FDib d = Sentinel();
    EXPECT_EQ(d.LoadBmp((dir + "missing.bmp").c_str()), -5);
    ASSERT_EQ(mkdir((dir + "folder.bmp").c_str(), 0700), 0);
    EXPECT_EQ(d.LoadBmp((dir + "folder.bmp").c_str()), -5);
    WriteFile(dir + "empty.bmp", {});
    EXPECT_EQ(d.LoadBmp((dir + "empty.bmp").c_str()), -6);
    WriteFile(dir + "short.bmp", Bytes{'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(d.LoadBmp((dir + "short.bmp").c_str()), -6);
    Bytes png = AsFile(Cat(Header(1, 1, 24), Bytes(4)));
    png[0] = 0x89;
    png[1] = 'P';
    WriteFile(dir + "png.bmp", png);
    EXPECT_EQ(d.LoadBmp((dir + "png.bmp").c_str()), -6);
    ExpectSentinel(d);
}

TEST_F(FDibFileIoTest, TwentyFourBitFileLayoutAndRoundTrip)
{
    const FDib d = Pattern24();
    const std::string path = dir + "p.bmp";
    ASSERT_EQ(d.SaveBmp(path.c_str()), 0);
    const Bytes f = ReadFile(path);
    ASSERT_EQ(f.size(), 14u + 40 + 12 * 4);
    EXPECT_EQ(f[0], 'B');
    EXPECT_EQ(f[1], 'M');
    EXPECT_EQ(Get32(f, 2), f.size());
    EXPECT_EQ(Get32(f, 6), 0u);
    EXPECT_EQ(Get32(f, 10), 54u);
    EXPECT_EQ(Get32(f, 14), 40u);
    EXPECT_EQ(Get32(f, 18), 3u);
    EXPECT_EQ(Get32(f, 22), 4u);
    EXPECT_EQ(Get16(f, 26), 1u);
    EXPECT_EQ(Get16(f, 28), 24u);
    for (size_t at : {30, 34, 38, 42, 46, 50}) EXPECT_EQ(Get32(f, at), 0u) << at;
    EXPECT_EQ(std::memcmp(f.data() + 54, d.GetData(), 48), 0);

    FDib back;
    ASSERT_EQ(back.LoadBmp(path.c_str()), 0);
    ASSERT_EQ(back.GetDataSize(), d.GetDataSize());
    EXPECT_EQ(std::memcmp(back.GetData(), d.GetData(), 48), 0);
    EXPECT_EQ(List().size(), 1u);
}

// A BMP file as other programs write one with an oversize table, in the form of the common test
// set's 8-bit picture of 300 colours: the file header's pixel offset after the 300 entries, the
// rows bottom-up. It is read from its file whole, its table cut to the 256 entries its pixels can
// name, and read for a thumbnail whole and in part; every pixel is the colour its index names.
TEST_F(FDibFileIoTest, AFileWithThreeHundredColoursReadsAsOtherProgramsReadIt)
{
    constexpr int kW = 5, kH = 3, kColours = 300;
    auto colourOf = [](int index) {
        return std::array<int, 3>{(index * 3) % 256, 255 - index % 256, (index * 11) % 256};
    };
    // Pixel (x, y from the top) takes index 50 y + 60 x + 7: 7 to 347 would pass 255, so indices
    // are taken modulo 256.
    auto indexAt = [](int x, int y) { return (50 * y + 60 * x + 7) % 256; };
    Bytes file{'B', 'M'};
    const uint32_t offset = 14 + 40 + 4 * kColours;
    const uint32_t stride = (kW + 3) / 4 * 4;
    Put32(file, offset + stride * kH);
    Put32(file, 0);
    Put32(file, offset);
    file = Cat(file, Header(kW, kH, 8, 0, kColours));
    for (int i = 0; i < kColours; ++i) {
        // The surplus entries are colours of their own, which no pixel may show.
        const std::array<int, 3> c = i < 256 ? colourOf(i) : std::array<int, 3>{1, 2, 3};
        for (int v : {c[2], c[1], c[0], 0}) file.push_back(static_cast<uchar>(v));
    }
    ASSERT_EQ(file.size(), offset);
    for (int row = 0; row < kH; ++row) {
        const int y = kH - 1 - row;
        for (int x = 0; x < kW; ++x) file.push_back(static_cast<uchar>(indexAt(x, y)));
        file.resize(file.size() + stride - kW);
    }
    const std::string path = dir + "pal8oversize.bmp";
    WriteFile(path, file);

    FDib whole;
    ASSERT_EQ(whole.LoadBmp(path.c_str()), 0);
    ASSERT_EQ(whole.GetWidth(), kW);
    ASSERT_EQ(whole.GetHeight(), kH);
    EXPECT_EQ(whole.GetBytesPerPixel(), 1);
    EXPECT_EQ(whole.GetPaletteCount(), 256);
    FDib thumbnail, corner;
    ASSERT_EQ(LoadReducedFromMemory(thumbnail, file, kW, kH, true), 0);
    ASSERT_EQ(LoadReducedFromMemory(corner, file, 2, 2, false), 0);
    ASSERT_EQ(corner.GetWidth(), 2);
    ASSERT_EQ(corner.GetHeight(), 2);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const std::array<int, 3> c = colourOf(indexAt(x, y));
            // The record's rows count upward.
            ExpectPixel(whole, x, kH - 1 - y, c[0], c[1], c[2]);
            ExpectPixel(thumbnail, x, kH - 1 - y, c[0], c[1], c[2]);
            if (x < 2 && y < 2) ExpectPixel(corner, x, 1 - y, c[0], c[1], c[2]);
        }
}

TEST_F(FDibFileIoTest, EightBitFileLayoutAndRoundTrip)
{
    for (int count : {256, 16, 0}) {
        SCOPED_TRACE(count);
        FDib d;
        ASSERT_EQ(d.Create(5, 3, 1, count), 0);
        for (int i = 0; i < count; ++i) d.SetPaletteEntry(i, i, 255 - i, i / 2);
        for (int i = 0; i < d.GetDataSize(); ++i)
            if (i % 8 < 5) d.GetData()[i] = static_cast<uchar>(count ? (i * 7) % count : 0);
        const std::string path = dir + "p" + std::to_string(count) + ".bmp";
        ASSERT_EQ(d.SaveBmp(path.c_str()), 0);
        const Bytes f = ReadFile(path);
        const size_t table = 4 * static_cast<size_t>(count == 16 ? 16 : 256);
        ASSERT_EQ(f.size(), 54 + table + 24);
        EXPECT_EQ(Get32(f, 10), 54 + table);
        EXPECT_EQ(Get16(f, 28), 8u);
        EXPECT_EQ(Get32(f, 46), static_cast<uint32_t>(count));
        if (count > 0) {
            const size_t e = 54 + 4 * (count - 1);  // the last entry: blue, green, red, 0
            EXPECT_EQ(f[e], (count - 1) / 2);
            EXPECT_EQ(f[e + 1], 255 - (count - 1));
            EXPECT_EQ(f[e + 2], count - 1);
            EXPECT_EQ(f[e + 3], 0);
        }

        FDib back;
        ASSERT_EQ(back.LoadBmp(path.c_str()), 0);
        EXPECT_EQ(back.GetPaletteCount(), count ? count : 256);
        ASSERT_EQ(back.GetDataSize(), d.GetDataSize());
        EXPECT_EQ(std::memcmp(back.GetData(), d.GetData(), d.GetDataSize()), 0);
        if (count > 0) {
            EXPECT_EQ(std::memcmp(back.GetPalette(), d.GetPalette(), 3 * count), 0);
        }
    }
}

TEST_F(FDibFileIoTest, FailedSaveKeepsTheOlderFile)
{
    const FDib d = Pattern24();
    EXPECT_EQ(d.SaveBmp((dir + "no/such/folder/p.bmp").c_str()), -5);
    EXPECT_TRUE(List().empty());

    // A folder in the way: the rename fails, the folder stays and no temporary file is left.
    ASSERT_EQ(mkdir((dir + "taken.bmp").c_str(), 0700), 0);
    EXPECT_EQ(d.SaveBmp((dir + "taken.bmp").c_str()), -7);
    EXPECT_EQ(List(), std::vector<std::string>{"taken.bmp"});

    // Overwriting works and replaces the whole file.
    const std::string path = dir + "p.bmp";
    WriteFile(path, Bytes(5000, 0xAA));
    ASSERT_EQ(d.SaveBmp(path.c_str()), 0);
    EXPECT_EQ(ReadFile(path).size(), 14u + 40 + 48);
    EXPECT_EQ(List().size(), 2u);
}

// A file costs what its header declares: whatever follows the rows, here 3 GB that take no room on
// the disk, is neither read nor held, and the picture reads as it does without it. A header that
// declares more rows than the file holds is refused without reading the file. (A reader of the
// whole file would hold the 3 GB, and take seconds to read them.)
TEST_F(FDibFileIoTest, BytesAfterTheDeclaredRowsAreNeverRead)
{
    using namespace reader_cost;
    struct Case {
        const char* name;  // a corpus file, or what the file stands for
        Bytes file;
        int rc;
        int width, height;
    };
    auto corpus = [](const char* name) { return ReadFile(kData + name + ".bmp"); };
    const Case cases[] = {
        {"rgb24_7x5", corpus("rgb24_7x5"), 0, 7, 5},
        {"pal8_20x13", corpus("pal8_20x13"), 0, 20, 13},
        {"argb32_9x6", corpus("argb32_9x6"), 0, 9, 6},
        {"rows beyond the file", AsFile(Cat(Header(30000, 40000, 24), Bytes(64))), -6, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_GT(c.file.size(), 54u);
        const std::string path = dir + "tail.bmp";
        WriteFile(path, c.file);
        ASSERT_TRUE(AppendSparseTail(path, 3 * kGiB));
        FDib d = Sentinel();
        int rc = 1;
        const CallCost cost = MeasureCall([&] { rc = d.LoadBmp(path.c_str()); });
        unlink(path.c_str());
        ASSERT_TRUE(cost.measured) << "the resident peak cannot be read here";
        EXPECT_LT(cost.peakRise, 256 * kMiB);
        EXPECT_LT(cost.seconds, 10.0);
        ASSERT_EQ(rc, c.rc);
        if (rc != 0) {
            ExpectSentinel(d);
            continue;
        }
        ASSERT_EQ(d.GetWidth(), c.width);
        ASSERT_EQ(d.GetHeight(), c.height);
        ASSERT_EQ(d.ConvertTo24Bit(), 0);
        const Bytes ref = ReadFile(kData + c.name + ".rgb");
        ASSERT_EQ(ref.size(), static_cast<size_t>(c.width * c.height * 3));
        for (int y = 0; y < c.height && !HasFailure(); ++y)
            for (int x = 0; x < c.width; ++x) {
                const uchar* p = &ref[3 * ((c.height - 1 - y) * c.width + x)];
                ExpectPixel(d, x, y, p[0], p[1], p[2]);
            }
    }
}

// A 1 x 1 picture whose colour count asks for a table of gigabytes, in a 5 GB file that takes no
// room on the disk: where the table and the pixel fit in the file, the pixel is read from after
// the table as its header places it without reading the table (an 8-bit picture reads only the
// table's first 256 entries); where they do not, the file is refused. Either way the load costs a
// moment and a few megabytes, measured in a process of its own. (A reader that took the table in
// held 4 GB and read for some 20 seconds.)
TEST_F(FDibFileIoTest, AColourCountOfGigabytesCostsNothing)
{
    using namespace reader_cost;
    Bytes masks565;
    for (uint32_t m : {0xf800u, 0x07e0u, 0x001fu}) Put32(masks565, m);
    const struct {
        const char* what;
        Bytes dib;
        int rc;
    } cases[] = {
        {"8-bit, 2^30 - 1 colours", Cat(Header(1, 1, 8, 0, 0x3FFFFFFF), Bytes(1024 + 4)), 0},
        {"8-bit, 2^32 - 1 colours", Cat(Header(1, 1, 8, 0, 0xFFFFFFFF), Bytes(1024 + 4)), -6},
        {"24-bit, 2^30 - 1 colours", Cat(Header(1, 1, 24, 0, 0x3FFFFFFF), Bytes(4)), 0},
        {"16-bit fields, 2^30 - 1 colours",
         Cat(Cat(Header(1, 1, 16, 3, 0x3FFFFFFF), masks565), Bytes(4)), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir + "count.bmp";
        WriteFile(path, AsFile(c.dib));
        ASSERT_TRUE(AppendSparseTail(path, 5 * kGiB - ReadFile(path).size()));
        int rc = 1;
        const CallCost cost = MeasureCallInChild(
            [&] {
                FDib d = Sentinel();
                const int loaded = d.LoadBmp(path.c_str());
                // What the record holds afterwards: the sentinel, or the black pixel of the
                // sparse bytes.
                uchar r = 1, g = 1, b = 1;
                d.GetPixel(0, 0, &r, &g, &b);
                const bool black = d.GetWidth() == 1 && r == 0 && g == 0 && b == 0;
                const bool kept = d.GetWidth() == 3;
                return loaded == 0 ? (black ? 0 : 100) : (kept ? loaded : 200);
            },
            &rc);
        unlink(path.c_str());
        ASSERT_TRUE(cost.measured)
            << "the child ended without a report (killed for its memory?), or its resident peak "
               "cannot be read here";
        EXPECT_EQ(rc, c.rc);
        EXPECT_LT(cost.peakRise, 64 * kMiB);
        EXPECT_LT(cost.seconds, 5.0);
    }
}

// A BMP file of 118 bytes: a 32-bit picture of 0x7FFFFFFF x 0x7FFFFFFF pixels whose colour count
// makes the table's size, added to the rows', pass 2^64. Summed without a check, the size wrapped
// and the reader asked for 0xfffffffc0000002d bytes (out of memory, or a sanitizer's abort).
Bytes WrappingSizeFile(uint32_t colours)
{
    const Bytes file = AsFile(Cat(Header(0x7FFFFFFF, 0x7FFFFFFF, 32, 0, colours), Bytes(64)));
    EXPECT_EQ(file.size(), 118u);
    return file;
}

TEST(FDibFileTest, ASizeSumThatWouldWrapIsABadFile)
{
    for (uint32_t colours = 0xFFFFFFF5u; colours != 0; ++colours) {
        SCOPED_TRACE(colours);
        const Bytes file = WrappingSizeFile(colours);
        AllocationProbe probe;
        FDib d = Sentinel();
        EXPECT_EQ(LoadFromMemory(d, file), -6);
        EXPECT_EQ(d.FromPackedDibBytes(file.data() + 14, file.size() - 14), -6);
        EXPECT_EQ(LoadReducedFromMemory(d, file, 64, 64, true), -6);
        EXPECT_EQ(probe.Requests(), 0);
        ExpectSentinel(d);
    }
}

// A BMP file that exists only as bytes made on demand: its header, then pixels from a formula
// (zeros unless given), up to a declared length that may be gigabytes. It tells how far into the
// file and how many bytes in all the reader read.
class VirtualBmp {
public:
    using Pixel = uchar (*)(int x, int yFromTop, int channel);
    // A negative height stores the rows top-down.
    VirtualBmp(int width, int height, int bits, Pixel pixel = nullptr)
        : m_head(AsFile(Header(width, height, bits))), m_width(width),
          m_height(height < 0 ? -height : height), m_topDown(height < 0), m_bytes(bits / 8),
          m_pixel(pixel)
    {
        m_stride = (static_cast<uint64_t>(bits) * static_cast<uint64_t>(width) + 31) / 32 * 4;
        m_length = m_head.size() + m_stride * static_cast<uint64_t>(m_height);
    }
    // A stream of the file, unbuffered so that every read reaches the counts; null on failure.
    FILE* Open()
    {
        cookie_io_functions_t io{&Read, nullptr, &Seek, nullptr};
        FILE* f = fopencookie(this, "rb", io);
        if (f) setvbuf(f, nullptr, _IONBF, 0);
        return f;
    }
    uint64_t Furthest() const { return m_furthest; }
    uint64_t BytesRead() const { return m_read; }
    uint64_t Length() const { return m_length; }

private:
    uchar ByteAt(uint64_t at) const
    {
        if (at < m_head.size()) return m_head[at];
        if (!m_pixel) return 0;
        const uint64_t inRows = at - m_head.size();
        const int stored = static_cast<int>(inRows / m_stride);
        const uint64_t inRow = inRows % m_stride;
        const int x = static_cast<int>(inRow / static_cast<uint64_t>(m_bytes));
        if (x >= m_width) return 0;
        const int fromTop = m_topDown ? stored : m_height - 1 - stored;
        return m_pixel(x, fromTop, static_cast<int>(inRow % m_bytes));
    }
    static ssize_t Read(void* cookie, char* buffer, size_t size)
    {
        auto* self = static_cast<VirtualBmp*>(cookie);
        size_t n = 0;
        for (; n < size && self->m_at < self->m_length; ++n, ++self->m_at)
            buffer[n] = static_cast<char>(self->ByteAt(self->m_at));
        self->m_read += n;
        self->m_furthest = std::max(self->m_furthest, self->m_at);
        return static_cast<ssize_t>(n);
    }
    static int Seek(void* cookie, off64_t* offset, int whence)
    {
        auto* self = static_cast<VirtualBmp*>(cookie);
        const int64_t base = whence == SEEK_SET   ? 0
                             : whence == SEEK_CUR ? static_cast<int64_t>(self->m_at)
                                                  : static_cast<int64_t>(self->m_length);
        if (base + *offset < 0) return -1;
        self->m_at = static_cast<uint64_t>(base + *offset);
        *offset = static_cast<off64_t>(self->m_at);
        return 0;
    }

    Bytes m_head;
    int m_width, m_height;
    bool m_topDown;
    int m_bytes;
    Pixel m_pixel;
    uint64_t m_stride = 0, m_length = 0, m_at = 0, m_furthest = 0, m_read = 0;
};

// Pictures no sheet or part can hold, with every pixel in the file: the reader refuses them as too
// large (-10, the answer a picture of that size on the clipboard gets), asks for no memory and reads nothing past the header, whether it is the
// 13 GB of a 65536 x 65536 picture or one pixel past a limit. The largest pictures within the
// limits read. (The reader used to read such a file whole: 7.5 GB and growing for the largest.)
TEST(FDibFileTest, APictureBeyondTheCeilingIsRefusedBeforeItsPixels)
{
    const struct {
        const char* what;
        int width, height;
        int rc;
    } cases[] = {
        {"65536 x 65536", 65536, 65536, -10},
        {"64 M pixels and one row more", 8192, 8193, -10},
        {"a side of 32769", 32769, 1, -10},
        {"a top-down side of 32769", 1, -32769, -10},
        {"a side of 32768", 32768, 1, 0},
        {"a top-down side of 32768", 1, -32768, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        VirtualBmp file(c.width, c.height, 24);
        FILE* f = file.Open();
        ASSERT_NE(f, nullptr);
        AllocationProbe probe;
        FDib d = Sentinel();
        EXPECT_EQ(d.LoadBmpStream(f), c.rc);
        std::fclose(f);
        if (c.rc == 0) {
            EXPECT_EQ(file.Furthest(), file.Length());
            EXPECT_EQ(d.GetWidth() * d.GetHeight(), 32768);
            continue;
        }
        EXPECT_LE(file.Furthest(), 54u) << "read past the header";
        EXPECT_EQ(probe.Requests(), 0);
        ExpectSentinel(d);
    }
}

// The picture of the virtual files below: red from the column, green from the row from the top,
// blue 7, so that every pixel read can be checked.
uchar Gradient(int x, int yFromTop, int channel)
{
    return static_cast<uchar>(channel == 0 ? 7 : channel == 1 ? yFromTop / 32 : x / 32);
}

// The largest square picture a sheet can be, read for a thumbnail: the reader holds a few rows of
// it, reads only the rows it keeps, and gives back the picture's top-left pixel of every block of
// 64 x 64 (whole: the least step k with ceil(8192 / k) <= 2 x 64 is 64, which keeps 128 x 128
// pixels), or its top-left 64 x 64 pixels (a part). Beyond the limits it refuses as the whole
// picture's reader does, without reading past the header.
TEST(FDibFileTest, AThumbnailOfTheLargestPictureHoldsAndReadsOnlyWhatItKeeps)
{
    constexpr uint64_t kRowBytes = 8192 * 3;
    for (const bool whole : {true, false}) {
        SCOPED_TRACE(whole ? "whole" : "top-left part");
        VirtualBmp file(8192, 8192, 24, &Gradient);
        FILE* f = file.Open();
        ASSERT_NE(f, nullptr);
        AllocationProbe probe;
        FDib d;
        ASSERT_EQ(d.LoadReducedBmpStream(f, 64, 64, whole), 0);
        std::fclose(f);
        const int side = whole ? 128 : 64, step = whole ? 64 : 1;
        ASSERT_EQ(d.GetWidth(), side);
        ASSERT_EQ(d.GetHeight(), side);
        EXPECT_LE(probe.LargestRequest(), kRowBytes);
        EXPECT_LE(file.BytesRead(), 54 + static_cast<uint64_t>(side) * kRowBytes);
        for (int j = 0; j < side && !HasFailure(); ++j)
            for (int i = 0; i < side; ++i)
                ExpectPixel(d, i, side - 1 - j, (i * step) / 32, (j * step) / 32, 7);
    }
    for (const auto& [w, h] : {std::pair{20000, 20000}, std::pair{8193, 8192}}) {
        SCOPED_TRACE(w);
        VirtualBmp file(w, h, 24);
        FILE* f = file.Open();
        ASSERT_NE(f, nullptr);
        FDib d = Sentinel();
        EXPECT_EQ(d.LoadReducedBmpStream(f, 64, 64, true), -10);
        std::fclose(f);
        EXPECT_LE(file.Furthest(), 54u);
        ExpectSentinel(d);
    }
}

// A small picture of every depth, bottom-up and top-down, whose pixel (x, y from the top) is known:
// read whole it keeps every k-th pixel of every k-th row from the top-left one, k the least step
// that leaves at most twice the box in either direction (ceil(11 / k) <= 2 x box width and
// ceil(9 / k) <= 2 x box height); read as a part its top-left box; and into a box it fits, or
// half fits, it reads as it stands. The steps, worked out by hand for 11 x 9:
//   4 x 3: k = 1 leaves 11 > 8; k = 2 leaves 6 <= 8 and 5 <= 6: 2, 6 x 5.
//   2 x 2: k = 2 leaves 6 > 4; k = 3 leaves 4 <= 4 and 3 <= 4: 3, 4 x 3.
//   1 x 1: k = 5 leaves 3 > 2; k = 6 leaves 2 and 2: 6, 2 x 2.
//   3 x 1: the width needs k = 2 (6 <= 6), the height k = 5 (k = 4 leaves 3 > 2, 5 leaves 2):
//          5, 3 x 2.
//   6 x 5: k = 1 leaves 11 <= 12 and 9 <= 10: 1, 11 x 9 (the picture itself in twice the box).
//   1 x 9: the width needs k = 6, the height k = 1: 6, 2 x 2.
TEST(FDibFileTest, AThumbnailKeepsEveryStepthPixelFromTheTopLeft)
{
    constexpr int kW = 11, kH = 9;
    struct Depth {
        const char* what;
        int bits;
        uint32_t compression;
    } const depths[] = {{"8-bit", 8, 0}, {"16-bit 5-6-5", 16, 3}, {"24-bit", 24, 0},
                        {"32-bit", 32, 0}};
    // The colour of pixel (x, y from the top) as each depth stores it.
    auto expected = [](int bits, int x, int y) -> std::array<int, 3> {
        if (bits == 8) return {200 - (x + y * kW), x + y * kW, 7};  // the palette below
        if (bits == 16) return {x << 3, y << 2, (x + y) << 3};
        return {10 * x + 1, 10 * y + 2, x + y};
    };
    for (const Depth& depth : depths) {
        for (const bool topDown : {false, true}) {
            SCOPED_TRACE(std::string(depth.what) + (topDown ? " top-down" : " bottom-up"));
            Bytes dib = Header(kW, topDown ? -kH : kH, depth.bits, depth.compression);
            if (depth.bits == 16)
                for (uint32_t m : {0xf800u, 0x07e0u, 0x001fu}) Put32(dib, m);
            if (depth.bits == 8)
                for (int i = 0; i < 256; ++i)
                    for (int v : {7, i, 200 - i, 0}) dib.push_back(static_cast<uchar>(v));
            const size_t stride = (static_cast<size_t>(depth.bits) * kW + 31) / 32 * 4;
            for (int row = 0; row < kH; ++row) {
                const int y = topDown ? row : kH - 1 - row;
                Bytes bytes;
                for (int x = 0; x < kW; ++x) {
                    if (depth.bits == 8) {
                        bytes.push_back(static_cast<uchar>(x + y * kW));
                    } else if (depth.bits == 16) {
                        Put16(bytes, static_cast<unsigned>(x << 11 | y << 5 | (x + y)));
                    } else {
                        const std::array<int, 3> c = expected(depth.bits, x, y);
                        for (int v : {c[2], c[1], c[0]}) bytes.push_back(static_cast<uchar>(v));
                        if (depth.bits == 32) bytes.push_back(99);
                    }
                }
                bytes.resize(stride);
                dib = Cat(dib, bytes);
            }
            const Bytes file = AsFile(dib);
            const struct {
                int boxW, boxH;
                bool whole;
                int step, width, height;
            } reads[] = {
                {4, 3, true, 2, 6, 5},  {2, 2, true, 3, 4, 3},   {1, 1, true, 6, 2, 2},
                {3, 1, true, 5, 3, 2},  {6, 5, true, 1, 11, 9},  {1, 9, true, 6, 2, 2},
                {4, 3, false, 1, 4, 3}, {11, 9, true, 1, 11, 9}, {40, 40, false, 1, 11, 9}};
            for (const auto& r : reads) {
                SCOPED_TRACE(testing::Message() << r.boxW << " x " << r.boxH << (r.whole ? " whole" : ""));
                FDib d;
                ASSERT_EQ(LoadReducedFromMemory(d, file, r.boxW, r.boxH, r.whole), 0);
                ASSERT_EQ(d.GetWidth(), r.width);
                ASSERT_EQ(d.GetHeight(), r.height);
                EXPECT_EQ(d.GetBytesPerPixel(), depth.bits == 8 ? 1 : 3);
                for (int j = 0; j < r.height; ++j)
                    for (int i = 0; i < r.width; ++i) {
                        const std::array<int, 3> c = expected(depth.bits, i * r.step, j * r.step);
                        ExpectPixel(d, i, r.height - 1 - j, c[0], c[1], c[2]);
                    }
            }
        }
    }
    FDib d;
    const Bytes file = AsFile(Cat(Header(1, 1, 24), Bytes(4)));
    EXPECT_EQ(LoadReducedFromMemory(d, file, 0, 5, true), -4);
    EXPECT_EQ(d.LoadReducedBmp("picture.Bmp", 4, 4, true), -8);
}

// A large picture's file is read and decoded a band at a time, each band counted before it runs,
// as the writer writes it: the program's hook is then reached all through the reading, never
// only before and after it. With the bound halfway through what the reading counts beyond
// making the picture, the reading stops there, past it by no more than a band, and the picture
// read into keeps what it held.
TEST_F(FDibFileIoTest, ALargePictureIsReadInCountedBands)
{
    constexpr int kW = 3000, kH = 2000;
    FDib source;
    ASSERT_EQ(source.Create(kW, kH, 3, 0), 0);
    for (int k = 0; k < source.GetDataSize(); ++k)
        source.GetData()[k] = static_cast<unsigned char>(k * 7 + 3);
    const std::string path = dir + "large.bmp";
    ASSERT_EQ(source.SaveBmp(path.c_str()), 0);

    const uint64_t previous = SetWorkBoundForTests(0);
    ResetWorkCount();
    FDib blank;
    ASSERT_EQ(blank.Create(kW, kH, 3, 0), 0);
    const uint64_t making = GetWorkCount();
    ResetWorkCount();
    FDib whole;
    ASSERT_EQ(whole.LoadBmp(path.c_str()), 0);
    const uint64_t reading = GetWorkCount();
    ASSERT_EQ(whole.GetDataSize(), source.GetDataSize());
    EXPECT_EQ(std::memcmp(whole.GetData(), source.GetData(), source.GetDataSize()), 0);
    // The file's bytes and the decoded pixels count besides the picture's making.
    ASSERT_GT(reading, making);

    FDib kept;
    ASSERT_EQ(kept.Create(5, 4, 3, 0), 0);
    for (int k = 0; k < kept.GetDataSize(); ++k)
        kept.GetData()[k] = static_cast<unsigned char>(200 - k);
    const std::vector<unsigned char> before(kept.GetData(), kept.GetData() + kept.GetDataSize());
    const uint64_t stop = making + (reading - making) / 2;
    SetWorkStopForTests(stop);
    {
        FBoundedWork scope;
        EXPECT_EQ(kept.LoadBmp(path.c_str()), kWorkBoundCode);
        EXPECT_GT(GetWorkCount(), stop);
        EXPECT_LE(GetWorkCount(), stop + static_cast<uint64_t>(kCountedBandNs));
    }
    SetWorkStopForTests(0);
    SetWorkBoundForTests(previous);
    EXPECT_EQ(kept.GetWidth(), 5);
    EXPECT_EQ(kept.GetHeight(), 4);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), kept.GetData()));
}

}  // namespace
