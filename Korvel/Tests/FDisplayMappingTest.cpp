#include "FDisplayMapping.h"

#include <gtest/gtest.h>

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
    for (int i = 0; i < 100; ++i) m.MultiplyZoom(0.8333333f);
    EXPECT_EQ(m.GetViewportExt().cx, 1);
    EXPECT_EQ(m.GetViewportExt().cy, 1);
    EXPECT_GT(m.GetZoom(), 0.0f);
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
