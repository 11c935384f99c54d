/*
 * Paints an FColorSwatch into a plain window and reads the pixels back to check the fill and the
 * caption. FindInk reduces the pixels that differ from the fill to a count and a bounding box,
 * which the tests compare with the window's size.
 */
#include "CWnd.h"
#include "FColorSwatch.h"
#include "Gdi.h"

#include <gtest/gtest.h>

namespace {

struct InkBox {
    // The edges start inside out, so the first ink pixel sets all four; without ink they keep
    // these values.
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    int count = 0;
};

// The pixels of the window that are not the fill colour, and whether they lean to the caption's
// colour.
InkBox FindInk(CWnd& window, COLORREF fill, bool white, int w, int h)
{
    InkBox box;
    CClientDC dc(&window);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const COLORREF c = dc.GetPixel(x, y);
            if (c == fill) continue;
            const int sum = GetRValue(c) + GetGValue(c) + GetBValue(c);
            const int fillSum = GetRValue(fill) + GetGValue(fill) + GetBValue(fill);
            // Comparing byte sums instead of exact colours also accepts pixels blended between the
            // fill and the caption.
            EXPECT_TRUE(white ? sum > fillSum : sum < fillSum) << x << "," << y;
            ++box.count;
            if (x < box.left) box.left = x;
            if (x > box.right) box.right = x;
            if (y < box.top) box.top = y;
            if (y > box.bottom) box.bottom = y;
        }
    return box;
}

FColor Colour(float r, float g, float b)
{
    FColor c;
    c.Set(r, g, b);
    return c;
}

TEST(FColorSwatchUiTest, FillsTheClientAreaAndCentresTheCaption)
{
    // Expected fill bytes are cut, not rounded: 0.5 * 255 = 127.5 gives 127.
    struct Case {
        FColor colour;
        COLORREF fill;
        bool white;
    } cases[] = {
        {Colour(0.5f, 0.5f, 0.4f), RGB(127, 127, 102), true},   // bytes add up to 356
        {Colour(0.5f, 0.5f, 0.5f), RGB(127, 127, 127), false},  // 381
        {Colour(0, 0, 0), RGB(0, 0, 0), true},
        {Colour(1, 1, 0.2f), RGB(255, 255, 51), false},
    };
    const int w = 80, h = 40;
    for (const Case& c : cases) {
        CWnd window;
        ASSERT_TRUE(window.CreatePlainWindow(nullptr, RECT{0, 0, w, h}, "swatch"));
        FColorSwatch swatch;
        swatch.SetColor(c.colour);
        swatch.SetFontSize(20);
        swatch.SetCaption("88");
        swatch.Paint(&window);

        CClientDC dc(&window);
        EXPECT_EQ(dc.GetPixel(0, 0), c.fill);
        EXPECT_EQ(dc.GetPixel(w - 1, h - 1), c.fill);
        const InkBox ink = FindInk(window, c.fill, c.white, w, h);
        ASSERT_GT(ink.count, 10);
        // Centred within a couple of pixels both ways.
        EXPECT_NEAR(ink.left + ink.right, w - 1, 6);
        // The sum of two opposite edges is twice the centre, 39 for 40 rows, so a tolerance of 8
        // lets the centre lie 4 pixels off.
        EXPECT_NEAR(ink.top + ink.bottom, h - 1, 8);
    }
}

TEST(FColorSwatchUiTest, DefaultFontSizeDrawsASmallCaption)
{
    CWnd window;
    ASSERT_TRUE(window.CreatePlainWindow(nullptr, RECT{0, 0, 30, 20}, "swatch"));
    FColorSwatch swatch;
    swatch.SetColor(Colour(0.2f, 0.1f, 0.6f));
    swatch.SetCaption("12");
    swatch.Paint(&window);
    const InkBox ink = FindInk(window, RGB(51, 25, 153), true, 30, 20);
    // Needed beside the height check, which an inkless box would pass with its hugely negative
    // height.
    EXPECT_GT(ink.count, 0);
    EXPECT_LT(ink.bottom - ink.top, 14);
}

TEST(FColorSwatchUiTest, EmptyCaptionOnlyFills)
{
    CWnd window;
    ASSERT_TRUE(window.CreatePlainWindow(nullptr, RECT{0, 0, 20, 10}, "swatch"));
    FColorSwatch swatch;
    swatch.Paint(&window);
    // No colour was set, so the swatch must fill with white by default.
    const InkBox ink = FindInk(window, RGB(255, 255, 255), false, 20, 10);
    EXPECT_EQ(ink.count, 0);
}

TEST(FColorSwatchUiTest, NullWindowDoesNothing)
{
    FColorSwatch swatch;
    swatch.SetCaption("x");
    // Nothing is asserted; the test passes if the call returns.
    swatch.Paint(nullptr);
}

}  // namespace
