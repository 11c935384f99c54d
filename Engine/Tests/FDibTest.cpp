/*
 * Checks the picture class FDib: row layout, palette, names, copying, clipped drawing, tiling,
 * averaging and row unpacking. The tests mostly build a picture with Create or Pattern, act on it,
 * and read it back through GetPixel in red, green, blue order or from the raw buffer, where
 * three-byte pixels lie as blue, green, red. Pattern ties each colour to its position, so a pixel
 * that lands in the wrong place shows up. Create has to come before names, palette entries and
 * pixels are set, because it drops the name and lays out a zeroed buffer.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <utility>

#include "FDib.h"

namespace {

using XY = std::pair<int, int>;

// A 3-byte picture whose pixel (x, y) is (10x + y, 100 + y, 200 - x).
FDib Pattern(int w, int h)
{
    FDib d;
    // EXPECT, not ASSERT: a failing ASSERT does a bare return, which a function with a result
    // can't contain.
    EXPECT_EQ(d.Create(w, h, 3, 0), 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) d.FillSpan(y, x, x, 10 * x + y, 100 + y, 200 - x);
    return d;
}

void ExpectPixel(const FDib& d, int x, int y, int r, int g, int b)
{
    // Starting at 1 makes an expected black pixel prove that GetPixel wrote its outputs.
    uchar pr = 1, pg = 1, pb = 1;
    d.GetPixel(x, y, &pr, &pg, &pb);
    EXPECT_EQ(pr, r) << "at " << x << "," << y;
    EXPECT_EQ(pg, g) << "at " << x << "," << y;
    EXPECT_EQ(pb, b) << "at " << x << "," << y;
}

TEST(FDibTest, CreateUsesFourByteRows)
{
    // The stride is w * bpp rounded up to a multiple of 4: 5 * 3 = 15 gives 16, and two rows give
    // 32 bytes. A 0 x 0 picture is valid and has no data.
    struct Case {
        int w, h, bpp, stride, size;
    } cases[] = {{5, 2, 3, 16, 32}, {5, 2, 1, 8, 16}, {1, 1, 3, 4, 4},
                 {4, 3, 3, 12, 36}, {4, 1, 1, 4, 4},  {0, 0, 3, 0, 0}};
    for (const Case& c : cases) {
        FDib d;
        ASSERT_EQ(d.Create(c.w, c.h, c.bpp, 0), 0);
        EXPECT_EQ(d.GetStride(), c.stride) << c.w << "x" << c.h << "x" << c.bpp;
        EXPECT_EQ(d.GetDataSize(), c.size);
        for (int i = 0; i < d.GetDataSize(); ++i) ASSERT_EQ(d.GetData()[i], 0);
    }
}

TEST(FDibTest, CreateRefusesBadSizesAndLeavesEmptyRecord)
{
    FDib d;
    d.SetName("old");
    EXPECT_EQ(d.Create(-1, 4, 3, 0), -4);
    EXPECT_EQ(d.Create(4, 4, 0, 0), -4);
    EXPECT_EQ(d.Create(4, 4, 3, -1), -4);
    // Each argument is valid alone, but the byte count is about 1.4e19, beyond even a signed
    // 64-bit integer, so the size has to be refused without relying on that product.
    EXPECT_EQ(d.Create(0x7fffffff, 0x7fffffff, 3, 0), -2);
    // A refused Create still discards the earlier state, the name "old" included.
    EXPECT_EQ(d.GetWidth(), 0);
    EXPECT_EQ(d.GetData(), nullptr);
    char buf[8];
    EXPECT_EQ(d.GetName(buf), -11);
}

TEST(FDibTest, NameIsKeptForEmptyTextAndDroppedByCreate)
{
    FDib d;
    char buf[16];
    EXPECT_EQ(d.GetName(buf), -11);
    d.SetName("rose");
    d.SetName("");
    d.SetName(nullptr);
    ASSERT_EQ(d.GetName(buf), 0);
    EXPECT_STREQ(buf, "rose");
    d.Create(2, 2, 3, 0);
    EXPECT_EQ(d.GetName(buf), -11);
}

TEST(FDibTest, PalettePixelReadsThroughPaletteAndConvertsToBgr)
{
    FDib d;
    ASSERT_EQ(d.Create(3, 2, 1, 8), 0);
    d.SetName("pal");
    d.SetPaletteEntry(7, 10, 20, 30);
    d.SetPaletteEntry(8, 1, 2, 3);  // past the palette: ignored
    // Row 1, column 2 is byte 1 * 4 + 2 = 6, as three one-byte pixels are padded to a stride of 4.
    d.GetData()[1 * d.GetStride() + 2] = 7;
    ExpectPixel(d, 2, 1, 10, 20, 30);

    ASSERT_EQ(d.ConvertTo24Bit(), 0);
    EXPECT_EQ(d.GetBytesPerPixel(), 3);
    EXPECT_EQ(d.GetPaletteCount(), 0);
    // The rows are laid out anew: 3 * 3 = 9 bytes, padded to 12.
    EXPECT_EQ(d.GetStride(), 12);
    const uchar* p = d.GetData() + 1 * d.GetStride() + 2 * 3;
    EXPECT_EQ(p[0], 30);
    EXPECT_EQ(p[1], 20);
    EXPECT_EQ(p[2], 10);
    char buf[8];
    // Converting a palette picture loses its name, just as Create does.
    EXPECT_EQ(d.GetName(buf), -11);
}

TEST(FDibTest, IndexWithoutPaletteEntryReadsBlack)
{
    FDib d;
    ASSERT_EQ(d.Create(2, 1, 1, 2), 0);
    d.SetPaletteEntry(0, 50, 60, 70);
    d.SetPaletteEntry(1, 80, 90, 100);
    d.GetData()[0] = 1;
    d.GetData()[1] = 200;  // no such entry
    ExpectPixel(d, 0, 0, 80, 90, 100);
    ExpectPixel(d, 1, 0, 0, 0, 0);
    // Conversion has to apply the same rule as GetPixel: index 200 is not below the palette count
    // of 2, so it becomes black instead of reading past the entries.
    ASSERT_EQ(d.ConvertTo24Bit(), 0);
    ExpectPixel(d, 0, 0, 80, 90, 100);
    ExpectPixel(d, 1, 0, 0, 0, 0);

    // With a palette count of 0 even index 0 has no entry.
    FDib none;
    ASSERT_EQ(none.Create(1, 1, 1, 0), 0);
    ExpectPixel(none, 0, 0, 0, 0, 0);
}

TEST(FDibTest, ConvertTo24BitLeavesThreeBytePicturesAlone)
{
    FDib d = Pattern(3, 2);
    d.SetName("keep");
    ASSERT_EQ(d.ConvertTo24Bit(), 0);
    ExpectPixel(d, 2, 1, 21, 101, 198);
    char buf[8];
    // The name survives here, unlike in the conversion of a palette picture.
    EXPECT_EQ(d.GetName(buf), 0);
}

TEST(FDibTest, CopiesAreDeep)
{
    FDib a;
    ASSERT_EQ(a.Create(3, 2, 1, 4), 0);
    a.SetName("a");
    a.SetPaletteEntry(2, 9, 8, 7);
    a.GetData()[0] = 2;
    FDib b(a);
    FDib c;
    c = a;
    // Only b is changed, in a pixel and in a palette entry, so a buffer or palette shared with a
    // would show.
    b.GetData()[0] = 0;
    b.SetPaletteEntry(2, 0, 0, 0);
    ExpectPixel(a, 0, 0, 9, 8, 7);
    ExpectPixel(c, 0, 0, 9, 8, 7);
    char buf[4];
    ASSERT_EQ(c.GetName(buf), 0);
    EXPECT_STREQ(buf, "a");
    // Self-assignment must not release the buffer before it has been read.
    c = c;
    ExpectPixel(c, 0, 0, 9, 8, 7);
}

TEST(FDibTest, FillSpanClipsToTheRow)
{
    FDib d = Pattern(5, 3);
    const FDib before(d);
    // Three spans that draw nothing: a row above the picture, row 3 of a picture whose last row is
    // 2, and a span whose first column lies after its last.
    d.FillSpan(-1, 0, 4, 1, 2, 3);
    d.FillSpan(3, 0, 4, 1, 2, 3);
    d.FillSpan(1, 4, 2, 1, 2, 3);
    EXPECT_EQ(std::memcmp(d.GetData(), before.GetData(), d.GetDataSize()), 0);

    // Columns -5 to 10 are cut to 0 to 4; rows 0 and 2 must keep their pattern.
    d.FillSpan(1, -5, 5 + 5, 1, 2, 3);
    for (int x = 0; x < 5; ++x) ExpectPixel(d, x, 1, 1, 2, 3);
    ExpectPixel(d, 0, 0, 0, 100, 200);
    ExpectPixel(d, 0, 2, 2, 102, 200);
    // Row padding stays zero.
    EXPECT_EQ(d.GetData()[1 * d.GetStride() + 15], 0);

    FDib pal;
    ASSERT_EQ(pal.Create(2, 2, 1, 1), 0);
    // Fill takes a colour, not a palette index, so a one-byte picture is left as it is.
    pal.Fill(9, 9, 9);
    EXPECT_EQ(pal.GetData()[0], 0);
}

TEST(FDibTest, PutImageChecksDepthAndSize)
{
    FDib target = Pattern(4, 4);
    FDib pal;
    ASSERT_EQ(pal.Create(2, 2, 1, 1), 0);
    EXPECT_EQ(target.PutImage(0, 0, pal), -4);
    FDib empty;
    ASSERT_EQ(empty.Create(0, 3, 3, 0), 0);
    EXPECT_EQ(target.PutImage(0, 0, empty), -11);

    const FDib before(target);
    FDib src = Pattern(2, 2);
    // Lying wholly outside is a success that draws nothing. At x = -2 the two columns end at -1,
    // and at x = 4 they start just past the last column. The huge positions need clipping before
    // any byte offset is formed, since 2000000000 * 3 doesn't fit a 32-bit int.
    for (auto [x, y] : std::initializer_list<XY>{
             {4, 0}, {-2, 0}, {0, 4}, {0, -2}, {-2000000000, 5}, {2000000000, 0}})
        EXPECT_EQ(target.PutImage(x, y, src), 0);
    EXPECT_EQ(std::memcmp(target.GetData(), before.GetData(), target.GetDataSize()), 0);
}

TEST(FDibTest, PutImageClipsAtEveryEdge)
{
    FDib src;
    ASSERT_EQ(src.Create(3, 3, 3, 0), 0);
    src.Fill(50, 60, 70);
    // One marked corner reveals a wrong source offset: at (-1, -1) it has to be cut off, at (2, 2)
    // it has to land on (2, 2).
    src.FillSpan(0, 0, 0, 1, 1, 1);  // source (0, 0)
    // The visible parts are 2 x 2 at the top left, the full 3 x 3 flush with the bottom right, 1 x
    // 2 at the bottom left and 2 x 1 at the top right.
    for (auto [x, y] : std::initializer_list<XY>{{-1, -1}, {2, 2}, {-2, 3}, {3, -2}}) {
        FDib target = Pattern(5, 5);
        ASSERT_EQ(target.PutImage(x, y, src), 0);
        for (int ty = 0; ty < 5; ++ty)
            for (int tx = 0; tx < 5; ++tx) {
                const int sx = tx - x, sy = ty - y;
                const bool inside = sx >= 0 && sx < 3 && sy >= 0 && sy < 3;
                if (!inside)
                    ExpectPixel(target, tx, ty, 10 * tx + ty, 100 + ty, 200 - tx);
                else if (sx == 0 && sy == 0)
                    ExpectPixel(target, tx, ty, 1, 1, 1);
                else
                    ExpectPixel(target, tx, ty, 50, 60, 70);
            }
    }
}

TEST(FDibTest, TileRepeatsTheSource)
{
    FDib src = Pattern(4, 5);
    FDib t;
    ASSERT_EQ(t.Tile(src, 2, 3), 0);
    EXPECT_EQ(t.GetWidth(), 8);
    EXPECT_EQ(t.GetHeight(), 15);
    for (int y = 0; y < 15; ++y)
        for (int x = 0; x < 8; ++x) {
            const int sx = x % 4, sy = y % 5;
            ExpectPixel(t, x, y, 10 * sx + sy, 100 + sy, 200 - sx);
        }
    // Counts below 1 act as 1, so 0 and -3 give a plain copy.
    ASSERT_EQ(t.Tile(src, 0, -3), 0);
    EXPECT_EQ(t.GetWidth(), 4);
    EXPECT_EQ(t.GetHeight(), 5);
    // Source and target are the same object, so the old pixels must be read before they are
    // replaced. Pixel (7, 4) then comes from (3, 4): 10 * 3 + 4 = 34.
    ASSERT_EQ(t.Tile(t, 2, 1), 0);
    EXPECT_EQ(t.GetWidth(), 8);
    ExpectPixel(t, 7, 4, 34, 104, 197);

    FDib pal;
    ASSERT_EQ(pal.Create(1, 1, 1, 2), 0);
    pal.SetPaletteEntry(1, 4, 5, 6);
    pal.GetData()[0] = 1;
    // The target takes over the depth and palette of the source, though it held three-byte pixels
    // before.
    ASSERT_EQ(t.Tile(pal, 2, 2), 0);
    EXPECT_EQ(t.GetPaletteCount(), 2);
    ExpectPixel(t, 1, 1, 4, 5, 6);

    FDib empty;
    EXPECT_EQ(t.Tile(empty, 2, 2), -11);
}

TEST(FDibTest, MeanColorAveragesTheClippedSquare)
{
    FDib d = Pattern(4, 4);
    uchar r = 0, g = 0, b = 0;
    // Centre (1, 1), size 3: columns 0..2, rows 0..2.
    ASSERT_EQ(d.GetMeanColor(1, 1, 3, &r, &g, &b), 9);
    // The square is symmetric, so the mean equals its centre pixel: 10 * 1 + 1 = 11. The return
    // value is the number of pixels averaged.
    EXPECT_EQ(r, 11);
    EXPECT_EQ(g, 101);
    EXPECT_EQ(b, 199);
    // Corner: only (3, 3), (2, 3), (3, 2), (2, 2).
    ASSERT_EQ(d.GetMeanColor(3, 3, 2, &r, &g, &b), 4);
    EXPECT_EQ(r, 27);  // (22 + 32 + 23 + 33) / 4 = 27.5, truncated
    // With no pixel in reach the count is 0 and the outputs keep their old values.
    r = 77;
    EXPECT_EQ(d.GetMeanColor(10, 10, 2, &r, &g, &b), 0);
    EXPECT_EQ(r, 77);
    FDib pal;
    ASSERT_EQ(pal.Create(2, 2, 1, 1), 0);
    EXPECT_EQ(pal.GetMeanColor(0, 0, 3, &r, &g, &b), 0);
}

TEST(FDibTest, AreaMeanColorWeighsPartialPixels)
{
    FDib d;
    ASSERT_EQ(d.Create(2, 1, 3, 0), 0);
    d.FillSpan(0, 0, 0, 255, 0, 0);
    d.FillSpan(0, 1, 1, 0, 0, 255);
    // Channels come back as 0 to 1, and the return value is the area covered. Pixel x spans x to x
    // + 1, so x = 1.0 is the border between the two.
    float r = -1, g = -1, b = -1;
    // One pixel wide, centred on the border: half of each.
    EXPECT_FLOAT_EQ(d.GetAreaMeanColor(1.0f, 0.5f, 1.0f, 1.0f, &r, &g, &b), 1.0f);
    EXPECT_FLOAT_EQ(r, 0.5f);
    EXPECT_FLOAT_EQ(b, 0.5f);
    EXPECT_FLOAT_EQ(g, 0.0f);
    // A quarter of the left pixel and a half of the right.
    EXPECT_FLOAT_EQ(d.GetAreaMeanColor(1.125f, 0.5f, 0.75f, 1.0f, &r, &g, &b), 0.75f);
    // The area runs from 0.75 to 1.5: 0.25 of red and 0.5 of blue, divided by 0.75.
    EXPECT_NEAR(r, 1.0f / 3.0f, 1e-6);
    EXPECT_NEAR(b, 2.0f / 3.0f, 1e-6);

    r = -1;
    EXPECT_EQ(d.GetAreaMeanColor(-10.0f, 0.5f, 1.0f, 1.0f, &r, &g, &b), 0.0f);
    // NaN and 1e30 have no int value, so they must be caught before any conversion to a pixel
    // index.
    EXPECT_EQ(d.GetAreaMeanColor(NAN, 0.5f, 1.0f, 1.0f, &r, &g, &b), 0.0f);
    EXPECT_EQ(d.GetAreaMeanColor(1e30f, -1e30f, 1.0f, 1.0f, &r, &g, &b), 0.0f);
    EXPECT_EQ(r, -1.0f);
}

TEST(FDibTest, SetRowUnpacksBitsAndZeroesTheRest)
{
    FDib d;
    ASSERT_EQ(d.Create(10, 2, 1, 16), 0);
    // The filler makes any byte that SetRow fails to write visible, padding included.
    std::memset(d.GetData(), 0xEE, d.GetDataSize());
    const uchar ones[] = {0xA5, 0xC0, 0, 0};  // 1010 0101 11
    d.SetRow(0, ones, 10, 1);
    const uchar expectBits[12] = {1, 0, 1, 0, 0, 1, 0, 1, 1, 1, 0, 0};
    EXPECT_EQ(std::memcmp(d.GetData(), expectBits, 12), 0);
    const uchar nibbles[] = {0x12, 0x34, 0x56, 0x78, 0x9A};
    d.SetRow(1, nibbles, 5, 4);
    // The high half of each byte comes first; five values end with the high half of 0x56, and the
    // other columns and the padding become 0.
    const uchar expectNibbles[12] = {1, 2, 3, 4, 5, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(d.GetData() + 12, expectNibbles, 12), 0);

    FDib e;
    ASSERT_EQ(e.Create(3, 2, 3, 0), 0);
    const uchar rows[24] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12,
                            13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24};
    // The source rows are as long as the picture's, so the padding bytes are copied too, not
    // cleared.
    e.SetRows(24, rows, 12, 24);
    EXPECT_EQ(std::memcmp(e.GetData(), rows, 24), 0);
    // A narrower source is copied row by row with the rest of each row cleared.
    e.SetRows(18, rows, 9, 24);
    const uchar expect[24] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  0, 0, 0,
                              10, 11, 12, 13, 14, 15, 16, 17, 18, 0, 0, 0};
    EXPECT_EQ(std::memcmp(e.GetData(), expect, 24), 0);
}

}  // namespace

namespace {

TEST(FDibTest, FillWithFloatColourClampsTheCallersColour)
{
    FDib d;
    ASSERT_EQ(d.Create(2, 2, 3, 0), 0);
    FColor c;
    c.Set(1.5f, -0.2f, 0.5f);
    d.Fill(c);
    EXPECT_EQ(c.r, 1.0f);
    EXPECT_EQ(c.g, 0.0f);
    EXPECT_EQ(c.b, 0.5f);
    // Pixel (1, 1) is at 8 + 3, as 6 bytes per row are padded to 8. Blue is 0.5 * 255 = 127.5,
    // truncated to 127.
    const uchar* p = d.GetData() + d.GetStride() + 3;
    EXPECT_EQ(p[0], 127);
    EXPECT_EQ(p[1], 0);
    EXPECT_EQ(p[2], 255);

    FColor span;
    // NaN is clamped to 0, not passed on.
    span.Set(2.0f, 0.25f, NAN);
    d.FillSpan(-1, 0, 1, span);  // nothing drawn, the colour is still clamped
    EXPECT_EQ(span.r, 1.0f);
    EXPECT_EQ(span.b, 0.0f);
    FColor row;
    row.Set(0.0f, 1.0f, 0.0f);
    d.FillRow(0, row);
    ExpectPixel(d, 1, 0, 0, 255, 0);
    // Row 1 keeps the earlier fill, so FillRow touched row 0 only.
    ExpectPixel(d, 1, 1, 255, 0, 127);
}

}  // namespace
