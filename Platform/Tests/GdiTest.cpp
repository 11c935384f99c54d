#include "BusyMode.h"
#include "CWnd.h"
#include "Gdi.h"
#include "GlyphReference.h"
#include "InkShape.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

namespace {

// A memory context with a selected bitmap of the given size.
struct MemoryPicture {
    CDC dc;
    CBitmap bitmap;
    CBitmap* previous = nullptr;
    MemoryPicture(int w, int h)
    {
        EXPECT_TRUE(dc.CreateCompatibleDC(nullptr));
        EXPECT_TRUE(bitmap.CreateCompatibleBitmap(&dc, w, h));
        previous = dc.SelectObject(&bitmap);
    }
    ~MemoryPicture() { dc.SelectObject(previous); }
};

// A bottom-up 24-bit DIB of w x h whose pixel (x, y from the top) is colourOf(x, y).
struct Dib {
    BITMAPINFO info{};
    std::vector<unsigned char> bits;
    Dib(int w, int h, COLORREF (*colourOf)(int, int))
    {
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = w;
        info.bmiHeader.biHeight = h;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 24;
        const int stride = ((w * 24 + 31) / 32) * 4;
        bits.assign(size_t(stride) * h, 0xEE);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                unsigned char* p = &bits[size_t(stride) * (h - 1 - y) + size_t(x) * 3];
                const COLORREF c = colourOf(x, y);
                p[0] = GetBValue(c);
                p[1] = GetGValue(c);
                p[2] = GetRValue(c);
            }
    }
};

COLORREF Quadrants(int x, int y)
{
    return RGB(x < 2 ? 255 : 0, y < 2 ? 255 : 0, 60);
}

TEST(GdiTest, FillAndPixelsInMemoryPicture)
{
    MemoryPicture pic(6, 4);
    EXPECT_EQ(pic.dc.GetPixel(0, 0), RGB(0, 0, 0));  // a new bitmap is black
    pic.dc.FillSolidRect(1, 1, 3, 2, RGB(10, 20, 30));
    EXPECT_EQ(pic.dc.GetPixel(1, 1), RGB(10, 20, 30));
    EXPECT_EQ(pic.dc.GetPixel(3, 2), RGB(10, 20, 30));
    EXPECT_EQ(pic.dc.GetPixel(4, 2), RGB(0, 0, 0));
    EXPECT_EQ(pic.dc.GetPixel(1, 3), RGB(0, 0, 0));
    EXPECT_EQ(pic.dc.GetPixel(6, 0), 0xFFFFFFFFu);  // outside
    RECT r{0, 0, 2, 1};
    CBrush brush(RGB(1, 2, 3));
    pic.dc.FillRect(&r, &brush);
    EXPECT_EQ(pic.dc.GetPixel(1, 0), RGB(1, 2, 3));
    EXPECT_EQ(pic.dc.GetPixel(2, 0), RGB(0, 0, 0));  // right edge exclusive
}

// The focus rectangle inverts every other pixel of the rectangle's edge, whatever the colours
// beneath (a solid swatch, black, white), and drawing it again takes it away.
TEST(GdiTest, TheFocusRectangleIsADottedInvertedEdgeThatASecondDrawingRemoves)
{
    const COLORREF grounds[] = {RGB(200, 30, 90), RGB(0, 0, 0), RGB(255, 255, 255)};
    for (COLORREF ground : grounds) {
        SCOPED_TRACE(ground);
        MemoryPicture p(20, 16);
        p.dc.FillSolidRect(0, 0, 20, 16, ground);
        const RECT rect{3, 2, 15, 12};  // right and bottom outside, as with every rectangle
        p.dc.DrawFocusRect(&rect);
        const COLORREF inverted =
            RGB(255 - GetRValue(ground), 255 - GetGValue(ground), 255 - GetBValue(ground));
        int onEdge = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 20; ++x) {
                const COLORREF now = p.dc.GetPixel(x, y);
                if (now == ground) continue;
                EXPECT_EQ(now, inverted) << x << "," << y;
                const bool edge = x >= 3 && x <= 14 && y >= 2 && y <= 11 &&
                                  (x == 3 || x == 14 || y == 2 || y == 11);
                EXPECT_TRUE(edge) << x << "," << y;
                ++onEdge;
                // Dotted: the next pixel along the edge is left alone.
                if (y == 2 || y == 11) {
                    if (x < 14) EXPECT_EQ(p.dc.GetPixel(x + 1, y), ground) << x << "," << y;
                } else {
                    EXPECT_EQ(p.dc.GetPixel(x, y + 1), ground) << x << "," << y;
                }
            }
        // Half of the 40 pixels of the edge.
        EXPECT_EQ(onEdge, 20);
        p.dc.DrawFocusRect(&rect);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 20; ++x) EXPECT_EQ(p.dc.GetPixel(x, y), ground) << x << "," << y;
    }
}

TEST(GdiTest, DibBitmapKeepsRowsBottomUpAndReadsBack)
{
    Dib dib(4, 4, Quadrants);
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    HBITMAP bitmap = CreateDIBitmap(dc, &dib.info.bmiHeader, CBM_INIT, dib.bits.data(), &dib.info,
                                    DIB_RGB_COLORS);
    ASSERT_NE(bitmap, nullptr);
    HGDIOBJ old = dc.SelectObject(bitmap);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(dc.GetPixel(x, y), Quadrants(x, y)) << x << "," << y;
    dc.SelectObject(old);

    BITMAPINFO info{};
    info.bmiHeader = dib.info.bmiHeader;
    std::vector<unsigned char> back(dib.bits.size(), 0);
    EXPECT_EQ(GetDIBits(dc, bitmap, 0, 4, back.data(), &info, DIB_RGB_COLORS), 4);
    // Row padding comes back zeroed; pixels as they went in.
    for (int row = 0; row < 4; ++row)
        EXPECT_EQ(std::memcmp(&back[size_t(row) * 12], &dib.bits[size_t(row) * 12], 12), 0) << row;
    DeleteObject(bitmap);
}

// A pixel of its own for every place: a row or column set in the wrong place shows.
COLORREF Distinct(int x, int y) { return RGB(40 * x, 50 * y, 200 - 10 * x - 7 * y); }

// A bitmap made without its pixels and set a few lines at a time, in any order, as a large
// picture is handed over in bands: the same picture as one made from the whole DIB, from a
// bottom-up DIB (line 0 its lowest row) and from a top-down one (line 0 its top row).
TEST(GdiTest, ABitmapSetInBandsOfLinesIsTheWholeDibsPicture)
{
    for (const bool topDown : {false, true}) {
        SCOPED_TRACE(topDown ? "top-down" : "bottom-up");
        Dib dib(5, 6, Distinct);
        const size_t stride = 16;
        if (topDown) {
            // The same pixels with the rows the other way round.
            std::vector<unsigned char> flipped(dib.bits.size());
            for (int row = 0; row < 6; ++row)
                std::memcpy(&flipped[stride * size_t(row)], &dib.bits[stride * size_t(5 - row)],
                            stride);
            dib.bits = flipped;
            dib.info.bmiHeader.biHeight = -6;
        }
        CDC dc;
        ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
        HBITMAP bitmap =
            CreateDIBitmap(dc, &dib.info.bmiHeader, 0, nullptr, &dib.info, DIB_RGB_COLORS);
        ASSERT_NE(bitmap, nullptr);
        // Lines 4 and 5, then 0 to 3 in two bands; a band reaching past the last line sets what
        // there is.
        EXPECT_EQ(SetDIBits(dc, bitmap, 4, 5, &dib.bits[stride * 4], &dib.info, DIB_RGB_COLORS), 2);
        EXPECT_EQ(SetDIBits(dc, bitmap, 0, 3, dib.bits.data(), &dib.info, DIB_RGB_COLORS), 3);
        EXPECT_EQ(SetDIBits(dc, bitmap, 3, 1, &dib.bits[stride * 3], &dib.info, DIB_RGB_COLORS), 1);
        HGDIOBJ old = dc.SelectObject(bitmap);
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 5; ++x)
                EXPECT_EQ(dc.GetPixel(x, y), Distinct(x, y)) << x << "," << y;
        dc.SelectObject(old);
        // A DIB of another size sets nothing.
        Dib other(4, 6, Distinct);
        EXPECT_EQ(SetDIBits(dc, bitmap, 0, 6, other.bits.data(), &other.info, DIB_RGB_COLORS), 0);
        DeleteObject(bitmap);
    }
}

TEST(GdiTest, BlitAndStretchBetweenContexts)
{
    Dib dib(4, 4, Quadrants);
    MemoryPicture src(4, 4);
    ASSERT_EQ(StretchDIBits(src.dc, 0, 0, 4, 4, 0, 0, 4, 4, dib.bits.data(), &dib.info,
                            DIB_RGB_COLORS, SRCCOPY),
              4);
    EXPECT_EQ(src.dc.GetPixel(3, 3), Quadrants(3, 3));

    MemoryPicture dst(10, 10);
    ASSERT_TRUE(dst.dc.BitBlt(5, 5, 2, 2, &src.dc, 1, 1, SRCCOPY));
    EXPECT_EQ(dst.dc.GetPixel(5, 5), Quadrants(1, 1));
    EXPECT_EQ(dst.dc.GetPixel(6, 6), Quadrants(2, 2));
    EXPECT_EQ(dst.dc.GetPixel(7, 7), RGB(0, 0, 0));

    // Doubling without smoothing copies each source pixel to a 2 x 2 block.
    dst.dc.SetStretchBltMode(COLORONCOLOR);
    ASSERT_TRUE(dst.dc.StretchBlt(0, 0, 8, 8, &src.dc, 0, 0, 4, 4, SRCCOPY));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(dst.dc.GetPixel(x, y), Quadrants(x / 2, y / 2)) << x << "," << y;
}

TEST(GdiTest, WorldMappingMovesAndScalesDrawing)
{
    MemoryPicture pic(20, 20);
    pic.dc.SetViewportOrg(10, 5);
    pic.dc.FillSolidRect(0, 0, 2, 2, RGB(200, 0, 0));
    pic.dc.SetViewportOrg(0, 0);
    EXPECT_EQ(pic.dc.GetPixel(10, 5), RGB(200, 0, 0));
    EXPECT_EQ(pic.dc.GetPixel(11, 6), RGB(200, 0, 0));
    EXPECT_EQ(pic.dc.GetPixel(9, 5), RGB(0, 0, 0));

    // An advanced world transform: scale by 3, then move by (1, 2).
    ASSERT_EQ(SetGraphicsMode(pic.dc, GM_ADVANCED), GM_COMPATIBLE);
    XFORM x{3, 0, 0, 3, 1, 2};
    ASSERT_TRUE(SetWorldTransform(pic.dc, &x));
    pic.dc.FillSolidRect(0, 0, 1, 1, RGB(0, 0, 250));
    EXPECT_EQ(pic.dc.GetPixel(0, 0), RGB(0, 0, 250));  // read through the same mapping
    ModifyWorldTransformIdentity(pic.dc);
    EXPECT_EQ(pic.dc.GetPixel(1, 2), RGB(0, 0, 250));
    EXPECT_EQ(pic.dc.GetPixel(3, 4), RGB(0, 0, 250));
    EXPECT_EQ(pic.dc.GetPixel(4, 5), RGB(0, 0, 0));

    // Anisotropic mapping: window extent 10 onto viewport extent 20.
    MemoryPicture pic2(20, 20);
    pic2.dc.SetMapMode(MM_ANISOTROPIC);
    pic2.dc.SetWindowExt(10, 10);
    pic2.dc.SetViewportExt(20, 20);
    pic2.dc.FillSolidRect(1, 1, 2, 2, RGB(0, 90, 0));
    pic2.dc.SetMapMode(MM_TEXT);
    EXPECT_EQ(pic2.dc.GetPixel(2, 2), RGB(0, 90, 0));
    EXPECT_EQ(pic2.dc.GetPixel(5, 5), RGB(0, 90, 0));
    EXPECT_EQ(pic2.dc.GetPixel(6, 6), RGB(0, 0, 0));
}

TEST(GdiTest, TextDrawsInkInsideItsExtent)
{
    MemoryPicture pic(200, 80);
    pic.dc.FillSolidRect(0, 0, 200, 80, RGB(255, 255, 255));
    LOGFONTA lf{};
    lf.lfHeight = -32;
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = SHIFTJIS_CHARSET;
    std::strcpy(lf.lfFaceName, "ＭＳ ゴシック");
    CFont font;
    ASSERT_TRUE(font.CreateFontIndirect(&lf));
    CFont* old = pic.dc.SelectObject(&font);
    const CString text("日本語");
    const SIZE extent = pic.dc.GetTextExtent(text);
    EXPECT_GT(extent.cx, 60);
    EXPECT_GE(extent.cy, 32);
    pic.dc.SetBkMode(TRANSPARENT);
    pic.dc.SetTextColor(RGB(0, 0, 0));
    pic.dc.TextOut(10, 10, text);
    pic.dc.SelectObject(old);

    int inkLeft = 200, inkRight = -1, ink = 0;
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 200; ++x)
            if (pic.dc.GetPixel(x, y) != RGB(255, 255, 255)) {
                ++ink;
                inkLeft = std::min(inkLeft, x);
                inkRight = std::max(inkRight, x);
            }
    EXPECT_GT(ink, 100);  // the CJK font is there and draws glyphs, not empty boxes
    EXPECT_GE(inkLeft, 10);
    EXPECT_LE(inkRight, 10 + extent.cx);
}

TEST(GdiTest, VerticalFontRunsDownward)
{
    MemoryPicture pic(80, 200);
    pic.dc.FillSolidRect(0, 0, 80, 200, RGB(255, 255, 255));
    HFONT font = CreateFontA(-32, 0, -900, 0, FW_NORMAL, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0, 0, 0,
                             "@ＭＳ 明朝");
    ASSERT_NE(font, nullptr);
    HGDIOBJ old = SelectObject(pic.dc, font);
    SetBkMode(pic.dc, TRANSPARENT);
    TextOutA(pic.dc, 60, 10, "日本", static_cast<int>(std::strlen("日本")));
    SelectObject(pic.dc, old);
    DeleteObject(font);
    int top = 200, bottom = -1, left = 80, right = -1;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 80; ++x)
            if (pic.dc.GetPixel(x, y) != RGB(255, 255, 255)) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
                left = std::min(left, x);
                right = std::max(right, x);
            }
    ASSERT_GE(bottom, 0);
    EXPECT_GT(bottom - top, right - left);  // two glyphs stacked, not side by side
    EXPECT_LE(right, 60);                   // the line lies left of the reference point
}

// A vertical face with a line turned a quarter clockwise, as a Japanese vertical text is drawn:
// full-width characters stand upright one below the other, the long vowel mark follows the
// column, and half-width letters lie on their side with their tops to the right. Each text is
// drawn alone and judged by the shape of its ink: 下 and T upright carry their bar on top, T on its
// side carries it at the right.
TEST(GdiTest, VerticalWritingStandsFullWidthCharactersUpright)
{
    enum Shape { kBarOnTop, kBarAtRight, kTallerThanWide, kFirstOnTop };
    const struct {
        const char* text;
        bool vertical;
        Shape shape;
    } cases[] = {
        {"下", false, kBarOnTop},      {"下", true, kBarOnTop},        {"T", false, kBarOnTop},
        {"T", true, kBarAtRight},      {"日", true, kTallerThanWide}, {"ー", true, kTallerThanWide},
        {"一日", true, kFirstOnTop},   {"文字", true, kTallerThanWide},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.text << (c.vertical ? " vertical" : " across"));
        const int w = 160, h = 200;
        MemoryPicture pic(w, h);
        pic.dc.FillSolidRect(0, 0, w, h, RGB(255, 255, 255));
        HFONT font = CreateFontA(-48, 0, c.vertical ? -900 : 0, 0, FW_NORMAL, 0, 0, 0, SHIFTJIS_CHARSET,
                                 0, 0, 0, 0, c.vertical ? "@ＭＳ ゴシック" : "ＭＳ ゴシック");
        ASSERT_NE(font, nullptr);
        HGDIOBJ old = SelectObject(pic.dc, font);
        SetBkMode(pic.dc, TRANSPARENT);
        SetTextColor(pic.dc, RGB(0, 0, 0));
        TextOutA(pic.dc, c.vertical ? 100 : 10, 10, c.text, static_cast<int>(std::strlen(c.text)));
        SelectObject(pic.dc, old);
        DeleteObject(font);
        std::vector<COLORREF> pixels;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) pixels.push_back(pic.dc.GetPixel(x, y));
        const InkShape ink(pixels, w, RGB(255, 255, 255));
        ASSERT_GT(ink.Height(), 20);
        if (c.vertical) {
            EXPECT_LE(ink.Left() + ink.Width(), 101);  // the column lies left of the reference point
            EXPECT_GE(ink.Top(), 10);                  // and runs down from it
        }
        switch (c.shape) {
            case kBarOnTop:
                EXPECT_GT(ink.WidthOfRows(0, 0.15), ink.Width() * 7 / 10);
                EXPECT_LT(ink.WidthOfRows(0.85, 1), ink.Width() * 4 / 10);
                break;
            case kBarAtRight:
                EXPECT_GT(ink.HeightOfColumns(0.85, 1), ink.Height() * 7 / 10);
                EXPECT_LT(ink.HeightOfColumns(0, 0.15), ink.Height() * 4 / 10);
                break;
            case kTallerThanWide:
                EXPECT_GT(ink.Height(), ink.Width() * 11 / 10);
                break;
            case kFirstOnTop:
                // 一 is one thin stroke, 日 ink from top to bottom.
                EXPECT_LT(ink.InkedRows(0, 0.45) * 2, ink.InkedRows(0.55, 1));
                break;
        }
    }
}

// The brackets, dashes, waves and leaders of a vertical line take their vertical forms: each drawn
// alone in a column has the ink of the character as the toolkit draws it turned a quarter
// clockwise, and weighs where the vertical presentation form, drawn upright, does. ＭＳ ゴシック
// stands as Noto Sans CJK JP here; a negative height asks for characters of that many pixels.
TEST(GdiTest, VerticalWritingSetsBracketsAndDashesInTheirVerticalForms)
{
    const char* family = "Noto Sans CJK JP";
    if (!ToolkitHasFamily(family)) GTEST_SKIP() << family << " is not installed";
    for (int pixels : {26, 61}) {
        const int side = 3 * pixels;
        for (const VerticalFormSample& sample : VerticalFormSamples()) {
            SCOPED_TRACE(std::string(sample.character) + " at " + std::to_string(pixels));
            MemoryPicture pic(side, side);
            pic.dc.FillSolidRect(0, 0, side, side, RGB(255, 255, 255));
            HFONT font = CreateFontA(-pixels, 0, -900, 0, FW_NORMAL, 0, 0, 0, SHIFTJIS_CHARSET, 0,
                                     0, 0, 0, "@ＭＳ ゴシック");
            ASSERT_NE(font, nullptr);
            HGDIOBJ old = SelectObject(pic.dc, font);
            SetBkMode(pic.dc, TRANSPARENT);
            SetTextColor(pic.dc, RGB(0, 0, 0));
            TextOutA(pic.dc, 2 * pixels, pixels / 2, sample.character,
                     static_cast<int>(std::strlen(sample.character)));
            SelectObject(pic.dc, old);
            DeleteObject(font);
            std::vector<COLORREF> drawn;
            for (int y = 0; y < side; ++y)
                for (int x = 0; x < side; ++x) drawn.push_back(pic.dc.GetPixel(x, y));
            EXPECT_EQ(DifferentVerticalForm(sample, family, pixels, drawn, side), "");
        }
    }
}

TEST(GdiTest, WindowContextDrawsOnBackingPicture)
{
    CWnd window;
    ASSERT_TRUE(window.CreatePlainWindow(nullptr, RECT{0, 0, 50, 40}, "w"));
    CDC* dc = window.GetDC();
    ASSERT_NE(dc, nullptr);
    dc->FillSolidRect(0, 0, 50, 40, RGB(9, 8, 7));
    window.ReleaseDC(dc);
    CClientDC again(&window);
    EXPECT_EQ(again.GetPixel(49, 39), RGB(9, 8, 7));
    RECT client;
    window.GetClientRect(&client);
    EXPECT_EQ(client.right, 50);
    EXPECT_EQ(client.bottom, 40);
}

TEST(GdiTest, ClipboardRoundTripsAPicture)
{
    Dib dib(5, 3, Quadrants);
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    HBITMAP bitmap = CreateDIBitmap(dc, &dib.info.bmiHeader, CBM_INIT, dib.bits.data(), &dib.info,
                                    DIB_RGB_COLORS);
    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_FALSE(OpenClipboard(nullptr));  // already open
    ASSERT_TRUE(EmptyClipboard());
    ASSERT_NE(SetClipboardData(CF_BITMAP, bitmap), nullptr);
    ASSERT_TRUE(CloseClipboard());

    EXPECT_TRUE(IsClipboardFormatAvailable(CF_DIB));
    ASSERT_TRUE(OpenClipboard(nullptr));
    HANDLE data = GetClipboardData(CF_DIB);
    ASSERT_NE(data, nullptr);
    const auto* bytes = static_cast<const unsigned char*>(GlobalLock(data));
    BITMAPINFOHEADER h;
    std::memcpy(&h, bytes, sizeof(h));
    EXPECT_EQ(h.biWidth, 5);
    EXPECT_EQ(h.biHeight, 3);
    EXPECT_EQ(h.biBitCount, 24);
    EXPECT_EQ(GlobalSize(data), sizeof(h) + 16u * 3u);
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(std::memcmp(bytes + sizeof(h) + row * 16, &dib.bits[size_t(row) * 16], 15), 0);
    GlobalUnlock(data);
    CloseClipboard();
    // Without an open clipboard nothing is handed out.
    EXPECT_EQ(GetClipboardData(CF_DIB), nullptr);
}

// A large clipboard picture handed out as a packed DIB looks at the user as it goes: the work's
// poll is made at least once for every 2 MiB the call writes (the block zeroed, then its rows),
// and the picture comes out whole all the same.
TEST(GdiTest, ALargeClipboardPictureIsHandedOutWithTheWorksPolls)
{
    static int polls = 0;
    polls = 0;
    SetBusyWorkPoll([]() -> BOOL {
        ++polls;
        return TRUE;
    });
    constexpr int kW = 2048, kH = 1024;
    QImage image(kW, kH, QImage::Format_RGB32);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) image.setPixel(x, y, qRgb(x & 255, y & 255, (x + y) & 255));
    QGuiApplication::clipboard()->setImage(image);
    ASSERT_TRUE(OpenClipboard(nullptr));
    HANDLE data = GetClipboardData(CF_DIB);
    SetBusyWorkPoll(nullptr);
    ASSERT_NE(data, nullptr);
    const size_t rowBytes = size_t(kW) * 3;  // a multiple of four: no padding
    const size_t bytes = sizeof(BITMAPINFOHEADER) + rowBytes * kH;
    EXPECT_EQ(GlobalSize(data), bytes);
    // Written twice over (zeroed, then filled), 2 MiB a poll at most.
    EXPECT_GE(polls, static_cast<int>(2 * (rowBytes * kH) / (size_t(2) << 20)));
    const auto* bytesAt = static_cast<const unsigned char*>(GlobalLock(data));
    for (int y : {0, 511, kH - 1}) {
        for (int x : {0, 700, kW - 1}) {
            // Rows bottom up, blue, green, red.
            const unsigned char* p =
                bytesAt + sizeof(BITMAPINFOHEADER) + rowBytes * size_t(kH - 1 - y) + 3 * size_t(x);
            EXPECT_EQ(p[0], (x + y) & 255) << x << "," << y;
            EXPECT_EQ(p[1], y & 255) << x << "," << y;
            EXPECT_EQ(p[2], x & 255) << x << "," << y;
        }
    }
    GlobalUnlock(data);
    CloseClipboard();
}

// A packed picture handed to the clipboard is weighed against its block before a byte of it is
// read: a colour count whose table size wraps in 32-bit arithmetic (the table then seemed to take
// 4 bytes, and the pixel's index 255 was looked up past it), rows beyond the block, a height no
// picture has. Such a block is refused and stays the caller's; a true one goes through, and so
// does an 8-bit one whose table counts more than 256 entries, as other programs write, where the
// block holds the whole table before the rows: its pixel names an entry of the first 256.
TEST(GdiTest, ClipboardTakesAPackedPictureOnlyWhenItsBlockHoldsIt)
{
    // A 1 x 1 picture of index 2 after a table of 300 entries (the surplus 0xEE throughout).
    std::vector<unsigned char> oversize;
    for (int i = 0; i < 300; ++i)
        for (int k = 0; k < 4; ++k)
            oversize.push_back(i >= 256 ? 0xEE
                                        : static_cast<unsigned char>(k == 3 ? 0 : 10 * i + k));
    const std::vector<unsigned char> oversizeTable(oversize);
    for (unsigned char v : {2, 0, 0, 0}) oversize.push_back(v);
    const struct {
        const char* what;
        LONG width, height;
        WORD bits;
        DWORD colours;
        std::vector<unsigned char> after;  // what follows the header
        bool taken;
    } cases[] = {
        {"colour count 2^30 + 1", 1, 1, 8, 0x40000001u, {1, 2, 3, 0, 255, 0, 0, 0}, false},
        {"rows beyond the block", 4, 4, 24, 0, std::vector<unsigned char>(47), false},
        {"height INT_MIN", 1, INT_MIN, 24, 0, std::vector<unsigned char>(64), false},
        {"a true picture", 1, 1, 24, 0, {10, 20, 30, 0}, true},
        {"300 colours before the row", 1, 1, 8, 300, oversize, true},
        {"300 colours without the row", 1, 1, 8, 300, oversizeTable, false},
        {"2^30 + 1 colours of 300", 1, 1, 8, 0x40000001u, oversize, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BITMAPINFOHEADER h{};
        h.biSize = sizeof h;
        h.biWidth = c.width;
        h.biHeight = c.height;
        h.biPlanes = 1;
        h.biBitCount = c.bits;
        h.biClrUsed = c.colours;
        HGLOBAL block = GlobalAlloc(GHND, sizeof h + c.after.size());
        ASSERT_NE(block, nullptr);
        auto* bytes = static_cast<unsigned char*>(GlobalLock(block));
        std::memcpy(bytes, &h, sizeof h);
        std::memcpy(bytes + sizeof h, c.after.data(), c.after.size());
        GlobalUnlock(block);
        ASSERT_TRUE(OpenClipboard(nullptr));
        ASSERT_TRUE(EmptyClipboard());
        const HANDLE taken = SetClipboardData(CF_DIB, block);
        CloseClipboard();
        EXPECT_EQ(taken != nullptr, c.taken);
        EXPECT_EQ(IsClipboardFormatAvailable(CF_DIB) != FALSE, c.taken);
        if (!taken) EXPECT_EQ(GlobalFree(block), nullptr);  // still the caller's block
        if (!taken || c.bits != 8) continue;
        // Entry 2: blue 20, green 21, red 22; the clipboard hands it back in 24 bits.
        ASSERT_TRUE(OpenClipboard(nullptr));
        HANDLE back = GetClipboardData(CF_DIB);
        ASSERT_NE(back, nullptr);
        const auto* handed = static_cast<const unsigned char*>(GlobalLock(back));
        BITMAPINFOHEADER read;
        std::memcpy(&read, handed, sizeof read);
        EXPECT_EQ(read.biBitCount, 24);
        EXPECT_EQ(handed[sizeof read], 20);
        EXPECT_EQ(handed[sizeof read + 1], 21);
        EXPECT_EQ(handed[sizeof read + 2], 22);
        GlobalUnlock(back);
        CloseClipboard();
    }
}

TEST(GdiTest, ObjectsSelectedElsewhereOutliveDeletion)
{
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    HBITMAP bitmap = CreateCompatibleBitmap(dc, 3, 3);
    HGDIOBJ old = SelectObject(dc, bitmap);
    EXPECT_TRUE(DeleteObject(bitmap));
    dc.FillSolidRect(0, 0, 3, 3, RGB(5, 5, 5));  // still drawable while selected
    EXPECT_EQ(dc.GetPixel(2, 2), RGB(5, 5, 5));
    SelectObject(dc, old);
    EXPECT_EQ(CreateCompatibleBitmap(dc, 0, 5), nullptr);
    EXPECT_EQ(CreateCompatibleBitmap(dc, 5, -1), nullptr);
}

}  // namespace

namespace {

int CollectFace(const LOGFONTA* font, const void*, DWORD, LPARAM lParam)
{
    auto* names = reinterpret_cast<std::vector<std::string>*>(lParam);
    const auto* entry = reinterpret_cast<const ENUMLOGFONTEXA*>(font);
    names->push_back(font->lfFaceName);
    // The full name is the same family; both fields end on a whole character.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(entry->elfFullName)).rfind(font->lfFaceName, 0), 0u);
    return names->size() < 1000 ? 1 : 0;
}

int StopAtOnce(const LOGFONTA*, const void*, DWORD, LPARAM lParam)
{
    ++*reinterpret_cast<int*>(lParam);
    return 0;
}

}  // namespace

TEST(GdiTest, FontEnumerationListsTheFamiliesAndAliasFacesOfACharacterSet)
{
    auto list = [](BYTE charSet, const char* face) {
        LOGFONTA lf{};
        lf.lfCharSet = charSet;
        std::strcpy(lf.lfFaceName, face);
        std::vector<std::string> names;
        EnumFontFamiliesExA(nullptr, &lf, &CollectFace, reinterpret_cast<LPARAM>(&names), 0);
        return names;
    };
    auto has = [](const std::vector<std::string>& names, const char* name) {
        return std::find(names.begin(), names.end(), name) != names.end();
    };
    const std::vector<std::string> japanese = list(SHIFTJIS_CHARSET, "");
    EXPECT_TRUE(has(japanese, "ＭＳ ゴシック"));
    EXPECT_TRUE(has(japanese, "@ＭＳ ゴシック"));
    EXPECT_TRUE(has(japanese, "Noto Sans CJK JP"));  // installed by the setup script
    EXPECT_FALSE(has(japanese, "Century"));
    const std::vector<std::string> latin = list(ANSI_CHARSET, "");
    EXPECT_TRUE(has(latin, "Century"));
    EXPECT_FALSE(has(latin, "ＭＳ ゴシック"));
    EXPECT_TRUE(has(list(SYMBOL_CHARSET, ""), "Symbol"));
    EXPECT_EQ(list(SHIFTJIS_CHARSET, "ＭＳ 明朝"), std::vector<std::string>{"ＭＳ 明朝"});

    LOGFONTA lf{};
    lf.lfCharSet = SHIFTJIS_CHARSET;
    int calls = 0;
    EXPECT_EQ(EnumFontFamiliesExA(nullptr, &lf, &StopAtOnce, reinterpret_cast<LPARAM>(&calls), 0), 0);
    EXPECT_EQ(calls, 1);
}

TEST(GdiTest, CreateFontCutsALongFaceAtAWholeCharacter)
{
    // "@a" and eleven 3-byte kana: 31 bytes hold "@a", nine whole kana and two bytes of the tenth.
    const std::string kana = "ゴシック体ゴシック体ゴ";
    const std::string face = "@a" + kana;
    HFONT font = CreateFontA(-20, 0, 0, 0, FW_NORMAL, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0, 0, 0, face.c_str());
    ASSERT_NE(font, nullptr);
    LOGFONTA lf{};
    ASSERT_GT(GetObjectA(font, sizeof lf, &lf), 0);
    DeleteObject(font);
    EXPECT_EQ(std::string(lf.lfFaceName), "@a" + kana.substr(0, 27));
}

namespace {

// A typed size may be any int: the font is made at the largest size it can have, and text in it
// measures and draws; the LOGFONT keeps what was asked for.
TEST(GdiTest, FontsOfExtremeSizesAreMadeAndMeasure)
{
    const struct {
        int height, width;
    } cases[] = {
        {2147483647, 0}, {-2147483647 - 1, 0}, {30000000, 0}, {-20, 2147483647}, {72, -2147483647 - 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.height << " x " << c.width);
        HFONT font = CreateFontA(c.height, c.width, 0, 0, FW_NORMAL, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0, 0,
                                 0, "ＭＳ ゴシック");
        ASSERT_NE(font, nullptr);
        LOGFONTA lf{};
        ASSERT_GT(GetObjectA(font, sizeof lf, &lf), 0);
        EXPECT_EQ(lf.lfHeight, c.height);
        MemoryPicture pic(40, 20);
        HGDIOBJ old = SelectObject(pic.dc, font);
        SIZE extent{};
        EXPECT_TRUE(GetTextExtentPoint32A(pic.dc, "A", 1, &extent));
        EXPECT_GE(extent.cx, 0);
        TextOutA(pic.dc, 0, 0, "A", 1);
        SelectObject(pic.dc, old);
        DeleteObject(font);
    }
}

}  // namespace
