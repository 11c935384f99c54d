#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "CWnd.h"
#include "FDib.h"
#include "Gdi.h"
#include "GlyphReference.h"
#include "InkShape.h"
#include "PackedDib.h"
#include "WorkCount.h"
#include "../Rgb24Info.h"
#include "BuildPaths.h"

namespace {

// A memory context with a selected white bitmap of the given size.
struct MemoryPicture {
    CDC dc;
    CBitmap bitmap;
    CBitmap* previous = nullptr;
    MemoryPicture(int w, int h)
    {
        EXPECT_TRUE(dc.CreateCompatibleDC(nullptr));
        EXPECT_TRUE(bitmap.CreateCompatibleBitmap(&dc, w, h));
        previous = dc.SelectObject(&bitmap);
        dc.FillSolidRect(0, 0, w, h, RGB(255, 255, 255));
    }
    ~MemoryPicture() { dc.SelectObject(previous); }
};

// A 4 x 3 picture whose pixel (x, y) is (40x, 60y, 200), y counted upward.
FDib Pattern()
{
    FDib d;
    d.Create(4, 3, 3, 0);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) d.FillSpan(y, x, x, 40 * x, 60 * y, 200);
    return d;
}

void ExpectPixel(const FDib& d, int x, int y, int r, int g, int b)
{
    uchar pr = 1, pg = 1, pb = 1;
    d.GetPixel(x, y, &pr, &pg, &pb);
    EXPECT_EQ(pr, r) << "at " << x << "," << y;
    EXPECT_EQ(pg, g) << "at " << x << "," << y;
    EXPECT_EQ(pb, b) << "at " << x << "," << y;
}

// d is Pattern()'s picture.
void ExpectPattern(const FDib& d)
{
    ASSERT_EQ(d.GetWidth(), 4);
    ASSERT_EQ(d.GetHeight(), 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) ExpectPixel(d, x, y, 40 * x, 60 * y, 200);
}

TEST(FDibUiTest, DrawPutsTheBottomRowAtTheBottom)
{
    const FDib d = Pattern();
    MemoryPicture pic(6, 5);
    d.Draw(&pic.dc);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(pic.dc.GetPixel(x, 2 - y), RGB(40 * x, 60 * y, 200));
    EXPECT_EQ(pic.dc.GetPixel(4, 0), RGB(255, 255, 255));
    EXPECT_EQ(pic.dc.GetPixel(0, 3), RGB(255, 255, 255));

    FDib empty;
    empty.Draw(&pic.dc);
    d.Draw(nullptr);
}

TEST(FDibUiTest, PalettePicturesDrawThroughTheirPalette)
{
    FDib d;
    ASSERT_EQ(d.Create(2, 1, 1, 2), 0);
    d.SetPaletteEntry(0, 10, 20, 30);
    d.SetPaletteEntry(1, 200, 100, 50);
    d.GetData()[1] = 1;
    MemoryPicture pic(2, 1);
    d.Draw(&pic.dc);
    EXPECT_EQ(pic.dc.GetPixel(0, 0), RGB(10, 20, 30));
    EXPECT_EQ(pic.dc.GetPixel(1, 0), RGB(200, 100, 50));
}

TEST(FDibUiTest, DrawRectCopiesOnlyTheRectangle)
{
    const FDib d = Pattern();
    MemoryPicture pic(4, 3);
    // Columns 1..2 of the picture rows 1..2 (the upper two rows on the device).
    d.DrawRect(&pic.dc, 1, 1, 2, 2);
    for (int dy = 0; dy < 3; ++dy)
        for (int x = 0; x < 4; ++x) {
            const int y = 2 - dy;
            const bool inside = x >= 1 && x <= 2 && y >= 1;
            EXPECT_EQ(pic.dc.GetPixel(x, dy),
                      inside ? RGB(40 * x, 60 * y, 200) : RGB(255, 255, 255))
                << x << "," << dy;
        }
}

// A rectangle reaching past the picture (a cell taller and wider than its picture, copied from the
// picture's top-left corner) copies the picture's pixels only and leaves the rest as it was.
TEST(FDibUiTest, DrawRectReachingPastThePictureLeavesTheRestAsItWas)
{
    const FDib d = Pattern();
    struct Case {
        int left, top, right, bottom;
    };
    // The 4 x 3 picture's top-left part of a 6 x 5 cell (rows 3 - 5 .. 2), and rectangles past
    // each of its edges.
    const Case cases[] = {{0, -2, 5, 2}, {-3, 0, 1, 2}, {2, 1, 9, 7}, {-1, -1, 4, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.left << "," << c.top << "," << c.right << ","
                                        << c.bottom);
        MemoryPicture pic(6, 5);
        pic.dc.FillSolidRect(0, 0, 6, 5, RGB(128, 128, 128));
        d.DrawRect(&pic.dc, c.left, c.top, c.right, c.bottom);
        for (int dy = 0; dy < 5; ++dy)
            for (int x = 0; x < 6; ++x) {
                const int y = 2 - dy;  // the picture's row at device row dy
                const bool inside = x >= 0 && x < 4 && y >= 0 && x >= c.left && x <= c.right &&
                                    y >= c.top && y <= c.bottom;
                EXPECT_EQ(pic.dc.GetPixel(x, dy),
                          inside ? RGB(40 * x, 60 * y, 200) : RGB(128, 128, 128))
                    << x << "," << dy;
            }
    }
}

TEST(FDibUiTest, DrawFitKeepsTheAspectAndCentres)
{
    FDib d;
    ASSERT_EQ(d.Create(4, 2, 3, 0), 0);
    d.Fill(0, 0, 255);
    MemoryPicture tall(8, 8);
    d.DrawFit(&tall.dc, 8, 8);
    // 8 x 4 centred: rows 2..5.
    EXPECT_EQ(tall.dc.GetPixel(0, 1), RGB(255, 255, 255));
    EXPECT_EQ(tall.dc.GetPixel(0, 2), RGB(0, 0, 255));
    EXPECT_EQ(tall.dc.GetPixel(7, 5), RGB(0, 0, 255));
    EXPECT_EQ(tall.dc.GetPixel(7, 6), RGB(255, 255, 255));

    MemoryPicture wide(12, 4);
    d.DrawFit(&wide.dc, 12, 4);
    // 8 x 4 centred: columns 2..9.
    EXPECT_EQ(wide.dc.GetPixel(1, 0), RGB(255, 255, 255));
    EXPECT_EQ(wide.dc.GetPixel(2, 0), RGB(0, 0, 255));
    EXPECT_EQ(wide.dc.GetPixel(9, 3), RGB(0, 0, 255));
    EXPECT_EQ(wide.dc.GetPixel(10, 3), RGB(255, 255, 255));

    d.DrawFit(&wide.dc, 0, 4);  // nothing to fit into
}

TEST(FDibUiTest, ClipboardRoundTrip)
{
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    CloseClipboard();
    FDib target = Pattern();
    target.SetName("kept");
    EXPECT_EQ(target.PasteFromClipboard(nullptr), -11);
    char name[8];
    EXPECT_EQ(target.GetName(name), 0);

    FDib empty;
    EXPECT_EQ(empty.CopyToClipboard(nullptr), -1);

    const FDib d = Pattern();
    ASSERT_EQ(d.CopyToClipboard(nullptr), 0);
    FDib back;
    ASSERT_EQ(back.PasteFromClipboard(nullptr), 0);
    ExpectPattern(back);

    // A clipboard left open by someone else cannot be read.
    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_EQ(back.PasteFromClipboard(nullptr), -1);
    EXPECT_EQ(d.CopyToClipboard(nullptr), -1);
    CloseClipboard();
}

bool StopTheWork(void*) { return false; }

// The clipboard's bitmap is made before the clipboard is touched, and what is handed to it cannot
// be taken back: work the user stops by then (the work's last look comes before the hand-off)
// leaves the clipboard as it was.
TEST(FDibUiTest, ACopyStoppedBeforeItsHandOffLeavesTheClipboardAsItWas)
{
    ASSERT_EQ(Pattern().CopyToClipboard(nullptr), 0);
    FDib other;
    ASSERT_EQ(other.Create(6, 5, 3, 0), 0);
    SetWorkHook(&StopTheWork, nullptr);
    {
        FBoundedWork scope(kNoWorkBound);
        EXPECT_EQ(other.CopyToClipboard(nullptr), kWorkBoundCode);
    }
    SetWorkHook(nullptr, nullptr);
    FDib back;
    ASSERT_EQ(back.PasteFromClipboard(nullptr), 0);
    ExpectPattern(back);
}

HGLOBAL BlockOf(const std::vector<uchar>& bytes)
{
    HGLOBAL block = GlobalAlloc(GHND, bytes.size());
    std::memcpy(GlobalLock(block), bytes.data(), bytes.size());
    GlobalUnlock(block);
    return block;
}

std::vector<uchar> PackedPattern()
{
    std::vector<uchar> dib(40 + 16 * 2, 0);
    const uchar header[] = {40, 0, 0, 0, 4, 0, 0, 0, 2, 0, 0, 0, 1, 0, 24, 0};
    std::memcpy(dib.data(), header, sizeof header);
    for (int i = 0; i < 32; ++i) dib[40 + i] = static_cast<uchar>(i);
    return dib;
}

TEST(FDibUiTest, FromPackedDibFreesTheBlockUnlessKept)
{
    HGLOBAL block = BlockOf(PackedPattern());
    FDib d;
    ASSERT_EQ(d.FromPackedDib(block, 1), 0);
    ExpectPixel(d, 0, 1, 14, 13, 12);         // rows of 12 bytes
    EXPECT_EQ(GlobalSize(block), 40u + 32u);  // still there
    HGLOBAL copy = CopyPackedDib(block);
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(d.FromPackedDib(block), 0);
    EXPECT_EQ(GlobalSize(block), 0u);  // gone
    EXPECT_EQ(d.FromPackedDib(nullptr, 0), -2);
    EXPECT_EQ(CopyPackedDib(nullptr), nullptr);

    // A lying header in a block is refused, and the block still freed.
    std::vector<uchar> lying = PackedPattern();
    lying[5] = 0x7f;  // width far beyond the block
    HGLOBAL bad = BlockOf(lying);
    EXPECT_EQ(d.FromPackedDib(bad, 0), -6);
    EXPECT_EQ(GlobalSize(bad), 0u);

    MemoryPicture pic(4, 2);
    const RECT all{0, 0, 4, 2};
    EXPECT_GT(PaintPackedDib(pic.dc, &all, copy, &all, nullptr), 0);
    EXPECT_EQ(pic.dc.GetPixel(0, 0), RGB(14, 13, 12));
    EXPECT_EQ(pic.dc.GetPixel(3, 1), RGB(11, 10, 9));
    HGLOBAL badCopy = BlockOf(lying);
    EXPECT_EQ(PaintPackedDib(pic.dc, &all, badCopy, &all, nullptr), 0);
    GlobalFree(badCopy);
    GlobalFree(copy);
}

TEST(FDibUiTest, ReadPackedDibHoldsTheFileWithoutItsHeader)
{
    std::vector<uchar> file = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0};
    const std::vector<uchar> dib = PackedPattern();
    file.insert(file.end(), dib.begin(), dib.end());
    FILE* f = fmemopen(file.data(), file.size(), "rb");
    ASSERT_NE(f, nullptr);
    HGLOBAL block = ReadPackedDib(f);
    std::fclose(f);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(GlobalSize(block), dib.size());
    FDib d;
    ASSERT_EQ(d.FromPackedDib(block, 0), 0);
    EXPECT_EQ(d.GetWidth(), 4);

    file[1] = 'X';
    f = fmemopen(file.data(), file.size(), "rb");
    EXPECT_EQ(ReadPackedDib(f), nullptr);
    std::fclose(f);
    f = fmemopen(file.data(), 13, "rb");
    EXPECT_EQ(ReadPackedDib(f), nullptr);
    std::fclose(f);
}

std::vector<uchar> ReadBytes(const std::string& path)
{
    std::vector<uchar> bytes;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        int c;
        while ((c = std::fgetc(f)) != EOF) bytes.push_back(static_cast<uchar>(c));
        std::fclose(f);
    }
    return bytes;
}

uint32_t U32At(const std::vector<uchar>& b, size_t at)
{
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

void PutU32At(std::vector<uchar>& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uchar>(v >> (8 * i));
}

// A file whose rows follow a gap after its colour table, where its file header's pixel offset
// says, becomes a packed DIB whose rows follow the table, where a packed DIB keeps them: the gap
// is left out, and the block converts to the picture the program that wrote the file decodes (its
// pixels, R, G, B top row first, in the .rgb beside it). A file whose rows would start past its
// end makes no block.
TEST(FDibUiTest, ReadPackedDibLeavesOutTheGapBeforeTheRows)
{
    const std::string data = std::string(kTestData) + "/bmp/";
    for (const char* name : {"pal8_20x13", "rgb24_7x5"}) {
        const std::vector<uchar> original = ReadBytes(data + name + ".bmp");
        const std::vector<uchar> ref = ReadBytes(data + name + ".rgb");
        ASSERT_GT(original.size(), 54u) << name;
        const uint32_t offset = U32At(original, 10);
        for (const size_t gap : {0, 3, 64}) {
            SCOPED_TRACE(std::string(name) + " gap " + std::to_string(gap));
            std::vector<uchar> file(original.begin(), original.begin() + offset);
            file.insert(file.end(), gap, 0xEE);
            file.insert(file.end(), original.begin() + offset, original.end());
            PutU32At(file, 10, static_cast<uint32_t>(offset + gap));
            FILE* f = fmemopen(file.data(), file.size(), "rb");
            ASSERT_NE(f, nullptr);
            HGLOBAL block = ReadPackedDib(f);
            std::fclose(f);
            ASSERT_NE(block, nullptr);
            EXPECT_EQ(GlobalSize(block), original.size() - 14);
            FDib d;
            ASSERT_EQ(d.FromPackedDib(block, 0), 0);
            const int w = d.GetWidth(), h = d.GetHeight();
            ASSERT_EQ(ref.size(), static_cast<size_t>(w) * h * 3);
            int wrong = 0;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    uchar r = 0, g = 0, b = 0;
                    d.GetPixel(x, h - 1 - y, &r, &g, &b);
                    const uchar* p = &ref[3 * (static_cast<size_t>(y) * w + x)];
                    wrong += r != p[0] || g != p[1] || b != p[2] ? 1 : 0;
                }
            EXPECT_EQ(wrong, 0) << "pixels unlike the writer's";
        }
        std::vector<uchar> past = original;
        PutU32At(past, 10, static_cast<uint32_t>(past.size()) + 1);
        FILE* f = fmemopen(past.data(), past.size(), "rb");
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(ReadPackedDib(f), nullptr) << name;
        std::fclose(f);
    }
}

LOGFONTA Font(int height, BYTE charSet)
{
    LOGFONTA lf{};
    lf.lfHeight = height;
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = charSet;
    std::strcpy(lf.lfFaceName, "ＭＳ ゴシック");
    return lf;
}

// A picture's pixels row by row, its top row first.
std::vector<COLORREF> PicturePixels(const FDib& d)
{
    std::vector<COLORREF> pixels;
    for (int j = 0; j < d.GetHeight(); ++j)
        for (int x = 0; x < d.GetWidth(); ++x) {
            uchar r, g, b;
            d.GetPixel(x, d.GetHeight() - 1 - j, &r, &g, &b);
            pixels.push_back(RGB(r, g, b));
        }
    return pixels;
}

struct InkBox {
    int left = -1, right = -1, top = -1, bottom = -1;  // picture rows counted from the top
};

InkBox FindInk(const FDib& d, COLORREF back)
{
    InkBox box;
    for (int j = 0; j < d.GetHeight(); ++j)
        for (int i = 0; i < d.GetWidth(); ++i) {
            uchar r, g, b;
            d.GetPixel(i, d.GetHeight() - 1 - j, &r, &g, &b);
            if (RGB(r, g, b) == back) continue;
            if (box.top < 0) box.top = j;
            box.bottom = j;
            if (box.left < 0 || i < box.left) box.left = i;
            if (i > box.right) box.right = i;
        }
    return box;
}

TEST(FDibUiTest, TextPictureIsCroppedToInkPlusMargin)
{
    MemoryPicture screen(10, 10);
    const COLORREF back = RGB(255, 255, 255);
    for (int margin : {2, 0}) {
        FDib d;
        ASSERT_EQ(d.CreateFromText(&screen.dc, CString("Ag"), Font(40, DEFAULT_CHARSET), 0, 0,
                                   RGB(0, 0, 0), back, margin),
                  0);
        EXPECT_EQ(d.GetBytesPerPixel(), 3);
        const InkBox ink = FindInk(d, back);
        EXPECT_EQ(ink.left, margin);
        EXPECT_EQ(ink.top, margin);
        EXPECT_EQ(ink.right, d.GetWidth() - 1 - margin);
        EXPECT_EQ(ink.bottom, d.GetHeight() - 1 - margin);
        EXPECT_GT(d.GetWidth(), 20);
        EXPECT_GT(d.GetHeight(), 20);
    }
}

// A letter taller than the bands a text is drawn in (a few thousand pixels) holds, pixel for
// pixel, the ink of one drawing of it by the toolkit on a bitmap of its own.
TEST(FDibUiTest, ATallTextDrawnInBandsHoldsTheInkOfOneDrawing)
{
    MemoryPicture screen(10, 10);
    const COLORREF back = RGB(255, 255, 255);
    const LOGFONTA lf = Font(2500, SHIFTJIS_CHARSET);
    FDib banded;
    ASSERT_EQ(banded.CreateFromText(&screen.dc, CString("W"), lf, 0, 0, RGB(0, 0, 0), back, 0), 0);
    // Its drawing is some 3700 x 5000 pixels, its ink 1500 rows high from about the 1400th:
    // bands of 16 MB cut it.
    ASSERT_GT(banded.GetHeight(), 1000);

    // One drawing with room all round, read back whole and cut to its ink.
    const int w = 6000, h = 5000;
    MemoryPicture whole(w, h);
    HFONT font = CreateFontA(lf.lfHeight, 0, 0, 0, lf.lfWeight, 0, 0, 0, lf.lfCharSet, 0, 0,
                             lf.lfQuality, 0, lf.lfFaceName);
    ASSERT_NE(font, nullptr);
    HGDIOBJ oldFont = whole.dc.SelectObject(font);
    whole.dc.SetBkMode(TRANSPARENT);
    whole.dc.SetTextColor(RGB(0, 0, 0));
    whole.dc.TextOut(1200, 1000, "W", 1);
    whole.dc.SelectObject(oldFont);
    DeleteObject(font);
    const size_t stride = (static_cast<size_t>(w) * 3 + 3) / 4 * 4;
    std::vector<unsigned char> bits(stride * h);
    BITMAPINFO info = Rgb24Info(w, h);
    whole.dc.SelectObject(whole.previous);
    ASSERT_GT(GetDIBits(whole.dc.GetSafeHdc(), static_cast<HBITMAP>(whole.bitmap.GetSafeHandle()), 0, h,
                        bits.data(), &info, DIB_RGB_COLORS),
              0);
    whole.previous = whole.dc.SelectObject(&whole.bitmap);
    auto at = [&](int x, int y) {  // y counted from the top
        const unsigned char* p = bits.data() + stride * static_cast<size_t>(h - 1 - y) + 3u * x;
        return RGB(p[2], p[1], p[0]);
    };
    int left = w, right = -1, top = h, bottom = -1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (at(x, y) != back) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    ASSERT_GT(left, 0);
    ASSERT_GT(top, 0);
    ASSERT_LT(right, w - 1);
    ASSERT_LT(bottom, h - 1);
    ASSERT_EQ(banded.GetWidth(), right - left + 1);
    ASSERT_EQ(banded.GetHeight(), bottom - top + 1);
    const std::vector<COLORREF> drawn = PicturePixels(banded);
    int differing = 0;
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x)
            differing += drawn[static_cast<size_t>(y - top) * banded.GetWidth() + (x - left)] != at(x, y);
    EXPECT_EQ(differing, 0);
}

TEST(FDibUiTest, TextWithoutInkLeavesTheRecord)
{
    MemoryPicture screen(10, 10);
    FDib d = Pattern();
    const LOGFONTA lf = Font(30, SHIFTJIS_CHARSET);
    EXPECT_EQ(d.CreateFromText(&screen.dc, CString(""), lf, 0, 0, 0, RGB(255, 255, 255), 2), -11);
    EXPECT_EQ(d.CreateFromText(&screen.dc, CString("   "), lf, 0, 0, 0, RGB(255, 255, 255), 2),
              -11);
    EXPECT_EQ(d.GetWidth(), 4);
    ExpectPixel(d, 3, 2, 120, 120, 200);
}

// Sizes and spacings up to the ends of the int range: a picture larger than a part can be is
// refused as beyond the limits, and the record stays as it was.
TEST(FDibUiTest, TextPicturesBeyondAPartsSizeAreRefused)
{
    MemoryPicture screen(10, 10);
    const struct {
        int height, spacing, vertical;
    } cases[] = {
        {2147483647, 0, 0}, {-2147483647 - 1, 0, 0}, {2147483647, 0, 1}, {40, 2147483647, 0},
        {40, 2147483647, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.height << ", " << c.spacing << ", " << c.vertical);
        FDib d = Pattern();
        LOGFONTA lf = Font(40, SHIFTJIS_CHARSET);
        lf.lfHeight = c.height;
        EXPECT_EQ(d.CreateFromText(&screen.dc, CString("AgA"), lf, c.vertical, c.spacing, RGB(0, 0, 0),
                                   RGB(255, 255, 255), 2),
                  -10);
        EXPECT_EQ(d.GetWidth(), 4);
        ExpectPixel(d, 3, 2, 120, 120, 200);
    }
}

TEST(FDibUiTest, VerticalTextStandsInAColumn)
{
    MemoryPicture screen(10, 10);
    const COLORREF back = RGB(0, 0, 0);
    const CString text("日本語");
    FDib horizontal, vertical, spaced;
    ASSERT_EQ(horizontal.CreateFromText(&screen.dc, text, Font(32, SHIFTJIS_CHARSET), 0, 0,
                                        RGB(255, 255, 255), back, 2),
              0);
    ASSERT_EQ(vertical.CreateFromText(&screen.dc, text, Font(32, SHIFTJIS_CHARSET), 1, 0,
                                      RGB(255, 255, 255), back, 2),
              0);
    EXPECT_GT(horizontal.GetWidth(), 2 * horizontal.GetHeight());
    EXPECT_GT(vertical.GetHeight(), 2 * vertical.GetWidth());
    // Letter spacing widens the line.
    ASSERT_EQ(spaced.CreateFromText(&screen.dc, text, Font(32, SHIFTJIS_CHARSET), 0, 10,
                                    RGB(255, 255, 255), back, 2),
              0);
    EXPECT_GE(spaced.GetWidth(), horizontal.GetWidth() + 15);

    // Only a flag of exactly 1 turns the line; 2 keeps the vertical layout with an upright face.
    FDib notTurned;
    ASSERT_EQ(notTurned.CreateFromText(&screen.dc, text, Font(32, SHIFTJIS_CHARSET), 2, 0,
                                       RGB(255, 255, 255), back, 2),
              0);
    EXPECT_LT(notTurned.GetHeight(), 2 * notTurned.GetWidth());
}

// The picture a vertical Japanese text part is made from, with the text dialog's size and face:
// full-width characters stand upright one below the other and a half-width letter lies on its
// side, its top to the right. Judged by the shape of the ink: 下 and 日 upright, T turned, 一 first.
TEST(FDibUiTest, VerticalTextPictureStandsJapaneseUprightAndTurnsLatin)
{
    MemoryPicture screen(10, 10);
    const COLORREF paper = RGB(255, 255, 255);
    for (const char* text : {"下", "日", "T", "一日"}) {
        SCOPED_TRACE(text);
        FDib d;
        ASSERT_EQ(d.CreateFromText(&screen.dc, CString(text), Font(72, SHIFTJIS_CHARSET), 1, 0,
                                   RGB(0, 0, 0), paper, 2),
                  0);
        const InkShape ink(PicturePixels(d), d.GetWidth(), paper);
        ASSERT_GT(ink.Height(), 20);
        const std::string t = text;
        if (t == "下") {
            EXPECT_GT(ink.WidthOfRows(0, 0.15), ink.Width() * 7 / 10);
            EXPECT_LT(ink.WidthOfRows(0.85, 1), ink.Width() * 4 / 10);
        } else if (t == "日") {
            EXPECT_GT(ink.Height(), ink.Width() * 11 / 10);
        } else if (t == "T") {
            EXPECT_GT(ink.HeightOfColumns(0.85, 1), ink.Height() * 7 / 10);
            EXPECT_LT(ink.HeightOfColumns(0, 0.15), ink.Height() * 4 / 10);
        } else {
            EXPECT_GT(ink.Height(), ink.Width() * 3 / 2);
            EXPECT_LT(ink.InkedRows(0, 0.45) * 2, ink.InkedRows(0.55, 1));
        }
    }
}

}  // namespace

namespace {

// A closing bracket in a vertical text part keeps the stroke that runs down the side of its
// vertical form: the picture holds that stroke where the toolkit's own drawing of the bracket,
// turned with the line, holds it; so does the vertical form typed as such, which stands upright.
// ＭＳ ゴシック stands as Noto Sans CJK JP here, and a height (the cell's) of h draws characters
// of h x 0.85 pixels.
TEST(FDibUiTest, VerticalTextPictureKeepsTheClosingBracketsStroke)
{
    const char* family = "Noto Sans CJK JP";
    if (!ToolkitHasFamily(family)) GTEST_SKIP() << family << " is not installed";
    MemoryPicture screen(10, 10);
    for (int height : {24, 30, 36}) {
        for (const auto& [text, turned] : {std::pair{"」", true}, std::pair{"﹂", false}}) {
            SCOPED_TRACE(std::string(text) + " at " + std::to_string(height));
            FDib d;
            ASSERT_EQ(d.CreateFromText(&screen.dc, CString(text), Font(height, SHIFTJIS_CHARSET), 1,
                                       0, RGB(0, 0, 0), RGB(255, 255, 255), 2),
                      0);
            int referenceWidth = 0;
            const std::vector<COLORREF> reference =
                ToolkitGlyph(text, family, height * 85 / 100, turned, referenceWidth);
            EXPECT_EQ(MissingStroke(reference, referenceWidth, PicturePixels(d), d.GetWidth()), "");
        }
    }
}

// A character of a vertical text is drawn whole: its picture is as wide as the same character
// written across, and as high as it is there wide, whatever its shape; none of it is cut at the
// picture's edge.
TEST(FDibUiTest, VerticalTextPictureHoldsEveryCharacterWhole)
{
    MemoryPicture screen(10, 10);
    const COLORREF paper = RGB(255, 255, 255);
    for (int height : {24, 72, -72, 150}) {
        for (const char* text : {"ロ", "字", "文字", "ゴ"}) {
            SCOPED_TRACE(std::string(text) + " " + std::to_string(height));
            FDib across, down;
            ASSERT_EQ(across.CreateFromText(&screen.dc, CString(text), Font(height, SHIFTJIS_CHARSET),
                                            0, 0, RGB(0, 0, 0), paper, 2),
                      0);
            ASSERT_EQ(down.CreateFromText(&screen.dc, CString(text), Font(height, SHIFTJIS_CHARSET),
                                          1, 0, RGB(0, 0, 0), paper, 2),
                      0);
            const bool single = std::string(text).size() == 3;
            // A single character stands as written across; two stand one below the other.
            EXPECT_NEAR(down.GetWidth(), single ? across.GetWidth() : across.GetWidth() / 2 + 2, 3);
            if (single) {
                EXPECT_NEAR(down.GetHeight(), across.GetHeight(), 3);
            }
        }
    }
}

// The brackets, dashes, waves and leaders of a vertical text part take their vertical forms: the
// picture of each alone has the ink of the character as the toolkit draws it turned a quarter
// clockwise, weighing where its vertical presentation form, drawn upright, does; so do the
// brackets of a whole line 「かな」, which lie where the presentation forms typed as such lie. A
// height (the cell's) of h draws characters of h x 0.85 pixels.
TEST(FDibUiTest, VerticalTextPictureSetsBracketsAndDashesInTheirVerticalForms)
{
    const char* family = "Noto Sans CJK JP";
    if (!ToolkitHasFamily(family)) GTEST_SKIP() << family << " is not installed";
    MemoryPicture screen(10, 10);
    const COLORREF paper = RGB(255, 255, 255);
    auto draw = [&](const char* text, int height, int& width) {
        FDib d;
        EXPECT_EQ(d.CreateFromText(&screen.dc, CString(text), Font(height, SHIFTJIS_CHARSET), 1, 0,
                                   RGB(0, 0, 0), paper, 2),
                  0);
        width = d.GetWidth();
        return PicturePixels(d);
    };
    for (int height : {36, 72}) {
        const int pixels = height * 85 / 100;
        for (const VerticalFormSample& sample : VerticalFormSamples()) {
            SCOPED_TRACE(std::string(sample.character) + " at " + std::to_string(height));
            int width = 0;
            const std::vector<COLORREF> drawn = draw(sample.character, height, width);
            EXPECT_EQ(DifferentVerticalForm(sample, family, pixels, drawn, width), "");
        }
        SCOPED_TRACE("「かな」 at " + std::to_string(height));
        int width = 0, formsWidth = 0;
        const std::vector<COLORREF> line = draw("「かな」", height, width);
        const std::vector<COLORREF> forms = draw("﹁かな﹂", height, formsWidth);
        EXPECT_EQ(DifferentBracketedLine(line, width, forms, formsWidth, family, pixels), "");
    }
}

}  // namespace
