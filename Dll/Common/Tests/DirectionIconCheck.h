// Checks the picture on a direction button of the stripe or net page, read pixel by pixel: black
// lines through the thirds of the button where its direction has them (horizontal, vertical,
// rising or falling to the right), white in the middle, and the two pixels inside its frame white
// all round, so that no line runs into the frame.
#pragma once

#include "DirectionLines.h"
#include "WinDef.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// pixel gives the button's client pixel at (x, y); the button is w x h with a frame frame pixels
// wide; what names the button in failures.
inline void ExpectDirectionIcon(const std::function<COLORREF(int, int)>& pixel, int w, int h,
                                const DirectionLines& lines, int frame, const std::string& what)
{
    const COLORREF black = RGB(0, 0, 0);
    const COLORREF white = RGB(255, 255, 255);
    // Black within a pixel of a point.
    auto inkNear = [&](int x, int y) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (pixel(x + dx, y + dy) == black) return true;
        return false;
    };
    std::vector<POINT> onLines;
    if (lines.horizontal) onLines.insert(onLines.end(), {{w / 2, h / 3}, {w / 2, 2 * h / 3}});
    if (lines.vertical) onLines.insert(onLines.end(), {{w / 3, h / 2}, {2 * w / 3, h / 2}});
    // The middles of (0, 2h/3)-(2w/3, 0) and (w/3, h)-(w, h/3).
    if (lines.rising) onLines.insert(onLines.end(), {{w / 3, h / 3}, {2 * w / 3, 2 * h / 3}});
    // The middles of (0, h/3)-(2w/3, h) and (w/3, 0)-(w, 2h/3).
    if (lines.falling) onLines.insert(onLines.end(), {{w / 3, 2 * h / 3}, {2 * w / 3, h / 3}});
    for (const POINT& p : onLines) EXPECT_TRUE(inkNear(p.x, p.y)) << what << " at " << p.x << "," << p.y;
    EXPECT_EQ(pixel(w / 2, h / 2), white) << what;
    int dark = 0;
    for (int x = frame; x < w - frame; ++x)
        for (int y : {frame, frame + 1, h - frame - 2, h - frame - 1}) dark += pixel(x, y) != white ? 1 : 0;
    for (int y = frame; y < h - frame; ++y)
        for (int x : {frame, frame + 1, w - frame - 2, w - frame - 1}) dark += pixel(x, y) != white ? 1 : 0;
    EXPECT_EQ(dark, 0) << what << ": lines reach the frame";
}
