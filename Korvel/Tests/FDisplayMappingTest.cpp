#include "FDisplayMapping.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

FDisplayMapping Sheet(int w, int h, float zoom)
{
    FDisplayMapping m;
    m.SetWindowExt(w, h);
    m.SetViewportExt(w, h);
    m.SetZoom(zoom);
    return m;
}

TEST(FDisplayMappingTest, WindowPointsBecomeLogicalPointsByTruncation)
{
    struct Case {
        float zoom;
        POINT scroll;  // viewport origin is minus the scroll position
        POINT window, logical;
    };
    const Case cases[] = {
        {1.0f, {0, 0}, {10, 10}, {10, 10}},
        {2.0f, {0, 0}, {10, 10}, {5, 5}},
        {2.0f, {0, 0}, {11, 13}, {5, 6}},
        {2.0f, {40, 20}, {10, 10}, {25, 15}},
        // Toward zero: a point left of the origin at zoom 2 truncates to 0, not -1.
        {2.0f, {0, 0}, {-1, -1}, {0, 0}},
        {0.5f, {0, 0}, {7, 3}, {14, 6}},
    };
    for (const Case& c : cases) {
        FDisplayMapping m = Sheet(720, 480, c.zoom);
        m.SetViewportOrg(-c.scroll.x, -c.scroll.y);
        const POINT p = m.WindowToLogical(c.window);
        EXPECT_EQ(p.x, c.logical.x) << c.zoom << " " << c.window.x;
        EXPECT_EQ(p.y, c.logical.y) << c.zoom << " " << c.window.y;
    }
}

TEST(FDisplayMappingTest, LogicalPointsGoBackToTheWindow)
{
    FDisplayMapping m = Sheet(720, 480, 2.0f);
    m.SetViewportOrg(-30, -8);
    const POINT p = m.LogicalToWindow(POINT{5, 6});
    EXPECT_EQ(p.x, -20);
    EXPECT_EQ(p.y, 4);
}

TEST(FDisplayMappingTest, SetZoomRoundsAndMultiplyingNeverGoesBelowOnePixel)
{
    FDisplayMapping m = Sheet(720, 480, 1.2f);
    EXPECT_EQ(m.GetViewportExt().cx, 864);
    EXPECT_EQ(m.GetViewportExt().cy, 576);
    FDisplayMapping odd = Sheet(3, 5, 0.5f);
    EXPECT_EQ(odd.GetViewportExt().cx, 2);  // 1.5 rounds up
    EXPECT_EQ(odd.GetViewportExt().cy, 3);  // 2.5 rounds up
    // A sheet of 12 x 12 goes down to 1 x 1 (12, 10, 8, 6, 5, 4, 3, 2, 1), which is within
    // a sixteenth of it, and stays there.
    FDisplayMapping small = Sheet(12, 12, 1.0f);
    for (int i = 0; i < 100; ++i) small.MultiplyZoom(0.8333333f);
    EXPECT_EQ(small.GetViewportExt().cx, 1);
    EXPECT_EQ(small.GetViewportExt().cy, 1);
    EXPECT_GT(small.GetZoom(), 0.0f);
}

// 拡大表示 and 縮小表示 pressed a hundred times from zoom 1: the truncated steps go on until the
// next one would draw the picture at more than 32 times the sheet or at less than a sixteenth of
// it; that step lands on the bound, and there the steps stop. The extents were worked out by hand
// in single precision.
TEST(FDisplayMappingTest, ZoomStepsStopAtTheBounds)
{
    struct Case {
        SIZE sheet;
        float step;
        int steps;  // taken up to the bound
        SIZE last;
    };
    const Case cases[] = {
        // 864 x 576, 1036 x 691, 1243 x 829, ... 19123 x 12738, 22947 x 15285; then 27536 x
        // 18342 would pass 32 x 720 = 23040: the twentieth step lands on 32 times the sheet.
        {{720, 480}, 1.2f, 20, {23040, 15360}},
        // 599 x 399, ... 65 x 42, 54 x 35; then 45 x 29 would draw at 29 / 480, less than a
        // sixteenth (the height, which truncation shrinks faster, falls short first): the
        // fifteenth step lands on 45 x 30.
        {{720, 480}, 0.8333333f, 15, {45, 30}},
        // ... 42 x 20, 35 x 16, 29 x 13; then 24 x 10 is below 25 x 12.5: the bound is 25 x 13,
        // drawn at 25 / 400 (13 rows are the fewest not below 12.5).
        {{400, 200}, 0.8333333f, 15, {25, 13}},
        // ... 10615 x 5288, 12738 x 6346; then 15285 x 7615 would pass 12800 x 6400.
        {{400, 200}, 1.2f, 20, {12800, 6400}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sheet.cx << " x " << c.sheet.cy << " by " << c.step);
        FDisplayMapping m = Sheet(c.sheet.cx, c.sheet.cy, 1.0f);
        int taken = 0;
        for (int i = 0; i < 100; ++i) taken += m.MultiplyZoom(c.step) ? 1 : 0;
        EXPECT_EQ(taken, c.steps);
        EXPECT_EQ(m.GetViewportExt().cx, c.last.cx);
        EXPECT_EQ(m.GetViewportExt().cy, c.last.cy);
        EXPECT_FALSE(m.CanMultiplyZoom(c.step));
        // The other way is open again.
        EXPECT_TRUE(m.CanMultiplyZoom(c.step > 1.0f ? 0.8333333f : 1.2f));
    }
}

// A side of 1 cannot go down, so 縮小表示 offers no step there. Going up, a short side grows by one
// pixel where truncation would keep it (4 x 1.2 = 4.8): a sheet 4 pixels high zooms in with its
// width instead of holding the isotropic scale at 1.
TEST(FDisplayMappingTest, SmallExtentsStillZoomIn)
{
    FDisplayMapping one = Sheet(1, 1, 1.0f);
    EXPECT_FALSE(one.CanMultiplyZoom(0.8333333f));
    EXPECT_FALSE(one.MultiplyZoom(0.8333333f));
    EXPECT_EQ(one.GetViewportExt().cx, 1);
    int sides[] = {2, 3, 4, 5, 6, 7, 8, 9, 10, 12};  // 6 x 1.2 = 7.2, ... 10 x 1.2 = 12
    for (int side : sides) {
        ASSERT_TRUE(one.MultiplyZoom(1.2f));
        EXPECT_EQ(one.GetViewportExt().cx, side);
        EXPECT_EQ(one.GetViewportExt().cy, side);
    }
    FDisplayMapping thin = Sheet(720, 4, 1.0f);
    EXPECT_TRUE(thin.MultiplyZoom(1.2f));
    EXPECT_EQ(thin.GetViewportExt().cx, 864);
    EXPECT_EQ(thin.GetViewportExt().cy, 5);
    EXPECT_DOUBLE_EQ(thin.GetDeviceScale(), 1.2);
    // Standing the other way, the short side grows by a pixel (4 -> 5, a ratio of 1.25) while the
    // picture is drawn at 1.2: a click and the sheet's far corner are placed at 1.2.
    FDisplayMapping narrow = Sheet(4, 720, 1.0f);
    EXPECT_TRUE(narrow.MultiplyZoom(1.2f));
    EXPECT_EQ(narrow.GetViewportExt().cx, 5);
    EXPECT_EQ(narrow.GetViewportExt().cy, 864);
    EXPECT_FLOAT_EQ(narrow.GetZoom(), 1.2f);
    EXPECT_EQ(narrow.LogicalToWindow(POINT{4, 720}).y, 864);
    EXPECT_EQ(narrow.WindowToLogical(POINT{0, 601}).y, 500);  // 601 / 1.2 = 500.8
    // A 1 x 1 sheet goes up to 31 x 31 (26 x 1.2 = 31.2); 37 would pass 32 times the sheet, so
    // the last step lands on 32 x 32.
    FDisplayMapping dot = Sheet(1, 1, 1.0f);
    for (int i = 0; i < 100; ++i) dot.MultiplyZoom(1.2f);
    EXPECT_EQ(dot.GetViewportExt().cx, 32);
    EXPECT_EQ(dot.GetViewportExt().cy, 32);
    EXPECT_FALSE(dot.CanMultiplyZoom(1.2f));
}

// Thin sheets reach the bounds as any other: the picture is drawn at the smaller of the two sides'
// ratios, and a short side, which grows or shrinks by whole pixels, lags behind the long one or
// runs ahead of it. From zoom 1 down as far as the steps go, up as far as they go, down and up
// again: the scale drawn never moves the wrong way, and each way ends at a sixteenth of the sheet
// (a sheet whose sides are no multiples of 16 as near above it as whole pixels allow) and at 32
// times the sheet.
TEST(FDisplayMappingTest, EverySheetReachesTheSameBoundsOfTheDrawnScale)
{
    const SIZE sheets[] = {{2000, 50}, {1, 720}, {720, 480}, {50, 2000}, {1001, 999}, {7, 3}};
    for (const SIZE& sheet : sheets) {
        SCOPED_TRACE(testing::Message() << sheet.cx << " x " << sheet.cy);
        FDisplayMapping m = Sheet(sheet.cx, sheet.cy, 1.0f);
        for (const float step : {0.8333333f, 1.2f, 0.8333333f, 1.2f}) {
            SCOPED_TRACE(step);
            int taken = 0;
            for (; taken < 200 && m.CanMultiplyZoom(step); ++taken) {
                const double before = m.GetDeviceScale();
                ASSERT_TRUE(m.MultiplyZoom(step));
                if (step > 1.0f)
                    EXPECT_GT(m.GetDeviceScale(), before);
                else
                    EXPECT_LE(m.GetDeviceScale(), before);
            }
            ASSERT_LT(taken, 200);
            EXPECT_FALSE(m.MultiplyZoom(step));
            if (step > 1.0f) {
                EXPECT_DOUBLE_EQ(m.GetDeviceScale(), 32.0);
                EXPECT_EQ(m.GetViewportExt().cx, 32 * sheet.cx);
                EXPECT_EQ(m.GetViewportExt().cy, 32 * sheet.cy);
            } else {
                // A pixel more on either side would be the step before.
                EXPECT_GE(m.GetDeviceScale(), 1.0 / 16);
                EXPECT_LT(m.GetDeviceScale(), 1.0 / 16 + 1.0 / std::max(sheet.cx, sheet.cy));
            }
        }
    }
    // Sides that are multiples of 16 on the governing side reach a sixteenth exactly.
    for (const SIZE& sheet : {SIZE{2000, 50}, SIZE{1, 720}, SIZE{720, 480}}) {
        FDisplayMapping m = Sheet(sheet.cx, sheet.cy, 1.0f);
        while (m.MultiplyZoom(0.8333333f)) {
        }
        EXPECT_DOUBLE_EQ(m.GetDeviceScale(), 1.0 / 16) << sheet.cx << " x " << sheet.cy;
    }
}

// A zoom set outside the bounds (ｳｲﾝﾄﾞｳにﾌｨｯﾄ with a tiny or a huge sheet) is taken at the bound,
// and no side becomes 0 or falls below a sixteenth of the sheet's (50 / 16 = 3.125 rows are 4).
TEST(FDisplayMappingTest, SetZoomKeepsWithinTheBounds)
{
    struct Case {
        SIZE sheet;
        float zoom;
        SIZE extent;
    };
    const Case cases[] = {
        {{720, 480}, 1000.0f, {23040, 15360}},
        {{720, 480}, 0.001f, {45, 30}},
        {{8, 8}, 112.5f, {256, 256}},
        {{32768, 2048}, 0.0275f, {2048, 128}},
        {{1, 1}, 0.0f, {1, 1}},
        {{3, 5}, -2.0f, {1, 1}},
        {{2000, 50}, 0.01f, {125, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sheet.cx << " x " << c.sheet.cy << " at " << c.zoom);
        const FDisplayMapping m = Sheet(c.sheet.cx, c.sheet.cy, c.zoom);
        EXPECT_EQ(m.GetViewportExt().cx, c.extent.cx);
        EXPECT_EQ(m.GetViewportExt().cy, c.extent.cy);
    }
}

// The device context draws in the isotropic mode: one scale for both axes, the smaller ratio.
TEST(FDisplayMappingTest, TheDeviceScaleIsTheSmallerOfTheTwoRatios)
{
    struct Case {
        SIZE viewport;
        double scale;
    };
    const Case cases[] = {
        {{720, 480}, 1.0},
        {{864, 576}, 1.2},
        {{599, 399}, 399.0 / 480.0},  // 縮小表示 once: the height shrank more
        {{1036, 691}, 1036.0 / 720.0},
        {{7, 4}, 4.0 / 480.0},
    };
    for (const Case& c : cases) {
        FDisplayMapping m = Sheet(720, 480, 1.0f);
        m.SetViewportExt(c.viewport.cx, c.viewport.cy);
        EXPECT_DOUBLE_EQ(m.GetDeviceScale(), c.scale) << c.viewport.cx << " x " << c.viewport.cy;
    }
}

}  // namespace
