#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "Gdi.h"

namespace {

// A memory context on a w x h bitmap whose pixels are all different, so that an inversion that
// misses or doubles a pixel shows.
struct Picture {
    CDC dc;
    CBitmap bitmap;
    CBitmap* previous = nullptr;
    int w, h;
    Picture(int width, int height) : w(width), h(height)
    {
        EXPECT_TRUE(dc.CreateCompatibleDC(nullptr));
        EXPECT_TRUE(bitmap.CreateCompatibleBitmap(&dc, w, h));
        previous = dc.SelectObject(&bitmap);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) dc.SetPixel(x, y, RGB(x * 7, y * 11, (x + y) * 3));
    }
    ~Picture() { dc.SelectObject(previous); }

    // Pixels read with the identity mapping, whatever mapping the test has set.
    std::vector<COLORREF> Pixels()
    {
        const int mode = dc.SetMapMode(MM_TEXT);
        const POINT vo = dc.SetViewportOrg(0, 0);
        const POINT wo = dc.SetWindowOrg(0, 0);
        std::vector<COLORREF> out;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) out.push_back(dc.GetPixel(x, y));
        dc.SetMapMode(mode);
        dc.SetViewportOrg(vo.x, vo.y);
        dc.SetWindowOrg(wo.x, wo.y);
        return out;
    }
};

void Zoom(CDC& dc, int windowW, int windowH, int viewportW, int viewportH,
          POINT viewportOrg = {0, 0})
{
    dc.SetMapMode(MM_ISOTROPIC);
    dc.SetWindowOrg(0, 0);
    dc.SetViewportOrg(viewportOrg.x, viewportOrg.y);
    dc.SetWindowExt(windowW, windowH);
    dc.SetViewportExt(viewportW, viewportH);
}

TEST(CDCTest, InvertedOutlineDrawnTwiceLeavesThePixels)
{
    Picture pic(40, 30);
    const std::vector<COLORREF> before = pic.Pixels();
    Zoom(pic.dc, 20, 15, 40, 30, POINT{-3, -2});
    pic.dc.SetROP2(R2_NOT);
    const POINT outline[5] = {{2, 3}, {15, 3}, {15, 12}, {2, 12}, {2, 3}};
    ASSERT_TRUE(pic.dc.Polyline(outline, 5));
    const std::vector<COLORREF> drawn = pic.Pixels();
    EXPECT_NE(drawn, before);
    // Corner (2, 3) lies at device (1, 4) after the zoom and the scroll; it is inverted once.
    EXPECT_EQ(drawn[4 * 40 + 1], before[4 * 40 + 1] ^ 0xFFFFFFu);
    ASSERT_TRUE(pic.dc.Polyline(outline, 5));
    EXPECT_EQ(pic.Pixels(), before);

    // Straight inverted lines through the current position behave alike, diagonals included.
    pic.dc.MoveTo(1, 1);
    pic.dc.LineTo(18, 13);
    EXPECT_NE(pic.Pixels(), before);
    pic.dc.MoveTo(1, 1);
    pic.dc.LineTo(18, 13);
    EXPECT_EQ(pic.Pixels(), before);
}

TEST(CDCTest, InvertedLineSkipsItsEndPoint)
{
    Picture pic(10, 4);
    const std::vector<COLORREF> before = pic.Pixels();
    pic.dc.SetROP2(R2_NOT);
    pic.dc.MoveTo(2, 1);
    pic.dc.LineTo(6, 1);
    const std::vector<COLORREF> after = pic.Pixels();
    for (int x = 0; x < 10; ++x) {
        const size_t i = size_t(10 + x);
        EXPECT_EQ(after[i], (x >= 2 && x < 6) ? before[i] ^ 0xFFFFFFu : before[i]) << "x " << x;
    }
    EXPECT_EQ(pic.dc.GetROP2(), R2_NOT);
    EXPECT_EQ(pic.dc.SetROP2(99), 0);  // an unknown mode is refused and changes nothing
    EXPECT_EQ(pic.dc.GetROP2(), R2_NOT);
}

// The pixels of a picture that a drawing inverted.
std::vector<bool> InvertedPixels(const std::vector<COLORREF>& before,
                                 const std::vector<COLORREF>& after)
{
    std::vector<bool> out(before.size());
    for (size_t i = 0; i < before.size(); ++i) out[i] = after[i] == (before[i] ^ 0xFFFFFFu);
    return out;
}

// An inverted line with its ends outside a small picture inverts there what the whole line
// inverts on a large picture that holds it, at the same place: a stretch of the line alone is
// the same stretch of the whole line, in every direction.
TEST(CDCTest, ALineCutByThePictureInvertsWhatTheWholeLineInvertsThere)
{
    // The small picture shows the large one's pixels 200 .. 239 across and 150 .. 179 down.
    const POINT offset{200, 150};
    Picture small(40, 30);
    Picture large(440, 330);
    const std::vector<COLORREF> smallBefore = small.Pixels();
    const std::vector<COLORREF> largeBefore = large.Pixels();
    small.dc.SetROP2(R2_NOT);
    large.dc.SetROP2(R2_NOT);
    small.dc.SetViewportOrg(-offset.x, -offset.y);
    const POINT lines[][2] = {
        {{10, 20}, {430, 310}},   {{430, 310}, {10, 20}}, {{5, 320}, {435, 11}},
        {{219, 3}, {221, 327}},   {{221, 327}, {219, 3}}, {{0, 163}, {439, 166}},
        {{439, 166}, {0, 163}},   {{180, 0}, {260, 329}}, {{100, 60}, {380, 270}},
        {{215, 145}, {300, 200}}, {{3, 165}, {225, 165}}, {{228, 2}, {228, 175}},
    };
    for (const auto& line : lines) {
        SCOPED_TRACE(testing::Message() << line[0].x << "," << line[0].y << " to " << line[1].x
                                        << "," << line[1].y);
        for (CDC* dc : {&small.dc, &large.dc}) {
            dc->MoveTo(line[0].x, line[0].y);
            dc->LineTo(line[1].x, line[1].y);
        }
        const std::vector<bool> cut = InvertedPixels(smallBefore, small.Pixels());
        const std::vector<bool> whole = InvertedPixels(largeBefore, large.Pixels());
        int shown = 0, differing = 0;
        for (int y = 0; y < small.h; ++y)
            for (int x = 0; x < small.w; ++x) {
                const bool there =
                    whole[size_t((y + offset.y) * large.w + x + offset.x)];
                shown += there ? 1 : 0;
                differing += cut[size_t(y * small.w + x)] != there ? 1 : 0;
            }
        EXPECT_GT(shown, 0) << "the line misses the small picture";
        EXPECT_EQ(differing, 0);
        // Drawn again, each line goes.
        for (CDC* dc : {&small.dc, &large.dc}) {
            dc->MoveTo(line[0].x, line[0].y);
            dc->LineTo(line[1].x, line[1].y);
        }
        ASSERT_EQ(small.Pixels(), smallBefore);
    }
}

// Lines whose ends lie hundreds of millions of pixels away, and a zoomed mapping that puts them
// past the range of an int on the device: each inverts, in every column it crosses, the one pixel
// nearest the exact line, and drawn again leaves the picture as it was. Stepped over every pixel
// of its length, one of them would take billions of steps.
TEST(CDCTest, ALineFarLargerThanThePictureInvertsThePixelsNearestItInside)
{
    struct Far {
        const char* name;
        SIZE windowExt, viewportExt;  // the isotropic mapping; 1:1 when equal
        POINT from, to;               // logical
        double tolerance;             // how far from the exact line a pixel may lie
    };
    const Far cases[] = {
        // Through (32, 24) at a slope of 3 / 7.
        {"across", {1, 1}, {1, 1}, {-398999968, -170999976}, {490000032, 210000024}, 0.5},
        {"back", {1, 1}, {1, 1}, {490000032, 210000024}, {-398999968, -170999976}, 0.5},
        {"flat", {1, 1}, {1, 1}, {-530000000, 17}, {530000000, 19}, 0.5},
        // 1000 device pixels a logical unit: the ends lie five billion pixels out, the line runs
        // through the picture's corner at a slope of 0.4. Beyond half a billion pixels a line is
        // drawn in along itself first, which may move it by a pixel.
        {"zoomed", {1, 1}, {1000, 1000}, {-5000000, -2000000}, {5000000, 2000000}, 1.0},
    };
    for (const Far& c : cases) {
        SCOPED_TRACE(c.name);
        Picture pic(64, 48);
        const std::vector<COLORREF> before = pic.Pixels();
        Zoom(pic.dc, c.windowExt.cx, c.windowExt.cy, c.viewportExt.cx, c.viewportExt.cy);
        pic.dc.SetROP2(R2_NOT);
        pic.dc.MoveTo(c.from.x, c.from.y);
        pic.dc.LineTo(c.to.x, c.to.y);
        const std::vector<bool> inverted = InvertedPixels(before, pic.Pixels());
        // Every line here runs mostly across: one pixel a column, by the exact line's row there.
        const double scale = double(c.viewportExt.cx) / c.windowExt.cx;
        const double ax = c.from.x * scale, ay = c.from.y * scale;
        const double slope = double(c.to.y - c.from.y) / double(c.to.x - c.from.x);
        int crossed = 0;
        for (int x = 0; x < pic.w; ++x) {
            const double exact = ay + (x - ax) * slope;
            std::vector<int> rows;
            for (int y = 0; y < pic.h; ++y)
                if (inverted[size_t(y * pic.w + x)]) rows.push_back(y);
            if (exact < -c.tolerance || exact > pic.h - 1 + c.tolerance) {
                EXPECT_TRUE(rows.empty()) << "column " << x;
                continue;
            }
            if (exact > c.tolerance && exact < pic.h - 1 - c.tolerance) {
                ASSERT_EQ(rows.size(), 1u) << "column " << x;
                ++crossed;
            }
            for (int y : rows) EXPECT_LE(std::fabs(y - exact), c.tolerance) << "column " << x;
        }
        EXPECT_GT(crossed, 0) << "the line misses the picture";
        pic.dc.MoveTo(c.from.x, c.from.y);
        pic.dc.LineTo(c.to.x, c.to.y);
        EXPECT_EQ(pic.Pixels(), before);
    }
}

TEST(CDCTest, HatchBrushLiesOnTheDevicePixelGrid)
{
    Picture pic(24, 16);
    CBrush hatch(HS_BDIAGONAL, RGB(140, 140, 140));
    // A scrolled mapping must not shift the pattern.
    Zoom(pic.dc, 12, 8, 24, 16, POINT{-5, -3});
    const RECT all{0, 0, 20, 20};
    pic.dc.FillRect(&all, &hatch);
    const std::vector<COLORREF> px = pic.Pixels();
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 24; ++x)
            EXPECT_EQ(px[size_t(y * 24 + x)],
                      (x + y) % 8 == 7 ? RGB(140, 140, 140) : RGB(255, 255, 255))
                << x << ", " << y;
}

TEST(CDCTest, TransparentHatchKeepsWhatIsBehind)
{
    Picture pic(8, 8);
    const std::vector<COLORREF> before = pic.Pixels();
    CBrush cross(HS_DIAGCROSS, RGB(1, 2, 3));
    pic.dc.SetBkMode(TRANSPARENT);
    const RECT all{0, 0, 8, 8};
    pic.dc.FillRect(&all, &cross);
    const std::vector<COLORREF> px = pic.Pixels();
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const size_t i = size_t(y * 8 + x);
            EXPECT_EQ(px[i], (x == y || x + y == 7) ? RGB(1, 2, 3) : before[i]) << x << ", " << y;
        }
    EXPECT_EQ(CreateHatchBrush(6, 0), nullptr);
}

struct MappingCase {
    const char* name;
    SIZE windowExt, viewportExt;
    POINT viewportOrg, logical, device;
};

TEST(CDCTest, IsotropicMappingRoundTrips)
{
    const MappingCase cases[] = {
        {"zoom 1", {720, 480}, {720, 480}, {0, 0}, {10, 10}, {10, 10}},
        {"zoom 2", {720, 480}, {1440, 960}, {0, 0}, {5, 5}, {10, 10}},
        {"zoom 2 scrolled", {720, 480}, {1440, 960}, {-100, -40}, {55, 25}, {10, 10}},
        {"zoom 1/2", {720, 480}, {360, 240}, {0, 0}, {20, 40}, {10, 20}},
        // Unequal ratios: both axes take the smaller one (2, not 5).
        {"isotropic", {100, 100}, {200, 500}, {0, 0}, {7, 9}, {14, 18}},
        {"flipped y", {100, -100}, {100, 100}, {0, 50}, {3, 10}, {3, 40}},
    };
    Picture pic(4, 4);
    for (const MappingCase& m : cases) {
        SCOPED_TRACE(m.name);
        Zoom(pic.dc, m.windowExt.cx, m.windowExt.cy, m.viewportExt.cx, m.viewportExt.cy,
             m.viewportOrg);
        POINT p = m.logical;
        pic.dc.LPtoDP(&p);
        EXPECT_EQ(p.x, m.device.x);
        EXPECT_EQ(p.y, m.device.y);
        pic.dc.DPtoLP(&p);
        EXPECT_EQ(p.x, m.logical.x);
        EXPECT_EQ(p.y, m.logical.y);
    }
    // The view's rule at zoom 2 on a 720 x 480 sheet: window point (10, 10) is logical (5, 5),
    // which is sheet (5, H - 1 - 5).
    Zoom(pic.dc, 720, 480, 1440, 960);
    RECT r{10, 10, 20, 30};
    pic.dc.DPtoLP(&r);
    EXPECT_EQ(r.left, 5);
    EXPECT_EQ(480 - 1 - r.top, 480 - 6);
    EXPECT_EQ(r.right, 10);
    EXPECT_EQ(r.bottom, 15);
}

// A mapping that puts a point past the range of an int gives the nearest int: LPtoDP and DPtoLP
// saturate, and the pixel calls find no pixel out there.
TEST(CDCTest, PointsMappedPastTheRangeOfAnIntSaturate)
{
    constexpr LONG kMin = std::numeric_limits<LONG>::min();  // -2147483648
    constexpr LONG kMax = std::numeric_limits<LONG>::max();  // 2147483647
    struct Case {
        POINT from, to;
    };
    // Zoom 1000 with y upward: (x, y) is (1000 x, -1000 y) on the device.
    const Case toDevice[] = {
        {{2147483, 0}, {2147483000, 0}},
        {{-2147483, -2147483}, {-2147483000, 2147483000}},
        {{2147484, -2147484}, {kMax, kMax}},  // 2147484000 is past 2147483647
        {{-2147484, 2147484}, {kMin, kMin}},
        {{kMax, kMin}, {kMax, kMax}},
    };
    Picture pic(4, 4);
    Zoom(pic.dc, 1, -1, 1000, 1000);
    for (const Case& c : toDevice) {
        POINT p = c.from;
        pic.dc.LPtoDP(&p);
        EXPECT_EQ(p.x, c.to.x) << c.from.x << "," << c.from.y;
        EXPECT_EQ(p.y, c.to.y) << c.from.x << "," << c.from.y;
    }
    EXPECT_EQ(pic.dc.GetPixel(2147484, 0), 0xFFFFFFFFu);
    EXPECT_EQ(pic.dc.SetPixel(kMin, kMin, RGB(1, 2, 3)), 0xFFFFFFFFu);

    // Zoom 1/1000: a device point is 1000 times as far out in logical units.
    const Case toLogical[] = {
        {{-2147483, 2147483}, {-2147483000, 2147483000}},
        {{2147484, -2147484}, {kMax, kMin}},
        {{kMin, kMax}, {kMin, kMax}},
    };
    Zoom(pic.dc, 1000, 1000, 1, 1);
    for (const Case& c : toLogical) {
        POINT p = c.from;
        pic.dc.DPtoLP(&p);
        EXPECT_EQ(p.x, c.to.x) << c.from.x << "," << c.from.y;
        EXPECT_EQ(p.y, c.to.y) << c.from.x << "," << c.from.y;
    }
}

TEST(CDCTest, ArcRunsCounterclockwiseFromStartToEnd)
{
    Picture pic(21, 21);
    pic.dc.FillSolidRect(0, 0, 21, 21, RGB(255, 255, 255));
    // From the ray to the right to the ray upwards: the upper right quarter only.
    ASSERT_TRUE(pic.dc.Arc(0, 0, 21, 21, 20, 10, 10, 0));
    auto inkIn = [&](int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += pic.dc.GetPixel(x, y) != RGB(255, 255, 255);
        return n;
    };
    EXPECT_GT(inkIn(12, 0, 21, 9), 5);
    EXPECT_EQ(inkIn(0, 12, 9, 21), 0);
    EXPECT_EQ(inkIn(0, 0, 9, 9), 0);
    EXPECT_EQ(inkIn(12, 12, 21, 21), 0);

    // The same rays swapped give the other three quarters.
    pic.dc.FillSolidRect(0, 0, 21, 21, RGB(255, 255, 255));
    const RECT box{0, 0, 21, 21};
    ASSERT_TRUE(pic.dc.Arc(&box, POINT{10, 0}, POINT{20, 10}));
    EXPECT_GT(inkIn(0, 12, 9, 21), 5);
    EXPECT_GT(inkIn(0, 0, 9, 9), 5);
    EXPECT_EQ(inkIn(13, 0, 21, 8), 0);
}

}  // namespace
