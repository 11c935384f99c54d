// The canvas grow-or-crop rule and the edit record's canvas steps, on small parts whose content
// box has a known number of free pixels on each side.
#include "FEditArea.h"

#include "FZPart.h"
#include "FZScene.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

struct Sides {
    int left, right, top, bottom;
};

// A part at (10, 20) whose covered 4 x 3 block leaves the given free pixels on each side.
FZPart MakePart(Sides freePixels)
{
    FZPart part;
    const int w = freePixels.left + 4 + freePixels.right;
    const int h = freePixels.top + 3 + freePixels.bottom;
    EXPECT_EQ(part.Create(10, 20, w, h, 0.0f), 0);
    const unsigned char rgb[3] = {200, 100, 50};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            part.SetPixel(freePixels.left + x, freePixels.top + y, 2.0f, 255, rgb);
    return part;
}

struct RuleCase {
    Sides freePixels;
    Sides growth;
    Sides expected;
};

TEST(FEditAreaTest, CanvasRuleKeepsOneToFiveFreePixelsPerSide)
{
    const RuleCase cases[] = {
        // content touching the left edge, growth 3: grow so that 5 stay free
        {{0, 3, 3, 3}, {3, 0, 0, 0}, {8, 0, 0, 0}},
        // 20 free with growth 2: 18 would remain, crop to 1
        {{3, 20, 3, 3}, {0, 2, 0, 0}, {0, -17, 0, 0}},
        // 3 free, no growth: between 1 and 5, nothing changes
        {{3, 3, 3, 3}, {0, 0, 0, 0}, {0, 0, 0, 0}},
        // 6 free, no growth: crop to 1
        {{6, 3, 6, 3}, {0, 0, 0, 0}, {-5, 0, -5, 0}},
        // a negative growth counts as none
        {{6, 0, 3, 3}, {-4, -3, 0, 0}, {-5, 5, 0, 0}},
        // growth beyond the free pixels on every side
        {{1, 2, 5, 0}, {4, 2, 5, 1}, {8, 5, 5, 6}},
    };
    for (const RuleCase& c : cases) {
        const FZPart part = MakePart(c.freePixels);
        Sides out = c.growth;
        AdjustCanvasMargins(part, out.left, out.right, out.top, out.bottom);
        EXPECT_EQ(out.left, c.expected.left) << c.freePixels.left << " free, growth " << c.growth.left;
        EXPECT_EQ(out.right, c.expected.right) << c.freePixels.right << " free";
        EXPECT_EQ(out.top, c.expected.top) << c.freePixels.top << " free";
        EXPECT_EQ(out.bottom, c.expected.bottom) << c.freePixels.bottom << " free";
    }
}

TEST(FEditAreaTest, EmptyPartGivesFourZeros)
{
    FZPart part;
    ASSERT_EQ(part.Create(0, 0, 30, 20, 0.0f), 0);
    Sides out{3, 7, -2, 40};
    AdjustCanvasMargins(part, out.left, out.right, out.top, out.bottom);
    EXPECT_EQ(out.left, 0);
    EXPECT_EQ(out.right, 0);
    EXPECT_EQ(out.top, 0);
    EXPECT_EQ(out.bottom, 0);

    FEditArea area;
    EXPECT_EQ(area.GrowToRect(part, FRect{-50, -50, 100, 100}), 0);
    EXPECT_FALSE(area.HasMargins());
    EXPECT_EQ(part.GetWidth(), 30);
}

TEST(FEditAreaTest, AffectedRectInsideTheContentCropsTheRoomySidesToOneFreePixel)
{
    FZPart part = MakePart({8, 2, 10, 3});
    FEditArea area;
    // Inside the content box (local 8..11, 10..12).
    ASSERT_EQ(area.GrowToRect(part, FRect{9, 10, 10, 11}), 0);
    int l, r, t, b;
    area.GetMargins(l, r, t, b);
    EXPECT_EQ(l, -7);
    EXPECT_EQ(r, 0);
    EXPECT_EQ(t, -9);
    EXPECT_EQ(b, 0);
    EXPECT_EQ(part.GetWidth(), 1 + 4 + 2);
    EXPECT_EQ(part.GetHeight(), 1 + 3 + 3);
    // The content stays where it was on the sheet.
    int x, y;
    part.GetPos(x, y);
    EXPECT_EQ(x, 10 + 7);
    EXPECT_EQ(y, 20 + 9);

    int ml, mr, mt, mb;
    FZPart fresh = MakePart({8, 2, 10, 3});
    MarginsForRect(fresh, FRect{9, 10, 10, 11}, ml, mr, mt, mb);
    EXPECT_EQ(ml, -7);
    EXPECT_EQ(mt, -9);
    EXPECT_EQ(fresh.GetWidth(), 14);  // not resized
}

TEST(FEditAreaTest, GrowByAHugeGrowthFailsWithoutTouchingThePart)
{
    FZPart part = MakePart({3, 3, 3, 3});
    FEditArea area;
    EXPECT_NE(area.GrowBy(part, INT_MAX, INT_MAX, 0, 0), 0);
    EXPECT_EQ(part.GetWidth(), 10);
    EXPECT_EQ(part.GetHeight(), 9);
}

TEST(FEditAreaTest, FitAddsItsChangeToTheMargins)
{
    FZPart part = MakePart({3, 3, 3, 3});
    FEditArea area;
    ASSERT_EQ(area.GrowBy(part, 4, 0, 0, 0), 0);  // 3 free, 4 more needed: grow by 6
    ASSERT_EQ(area.FitToContent(part), 0);        // back to 1 free on every side
    int l, r, t, b;
    area.GetMargins(l, r, t, b);
    EXPECT_EQ(l, 6 - 8);
    EXPECT_EQ(r, -2);
    EXPECT_EQ(t, -2);
    EXPECT_EQ(b, -2);
    EXPECT_EQ(part.GetWidth(), 6);
}

TEST(FEditAreaTest, UpdateRectUnitesTheRectBeforeTheEdit)
{
    FZScene scene;
    const float white[3] = {1.0f, 1.0f, 1.0f};
    ASSERT_EQ(scene.CreateWithSheet(100, 80, white), 0);
    ASSERT_EQ(scene.AddEmptyPart(10, 10, 20, 20), 1);
    FEditArea area;
    EXPECT_EQ(area.NoteOldRect(scene, 1), 0);
    scene.GetPart(1)->SetPos(50, 40);
    FRect r;
    area.GetUpdateRect(scene, 1, r);
    EXPECT_LE(r.left, 10);
    EXPECT_LE(r.top, 10);
    EXPECT_GE(r.right, 69);
    EXPECT_GE(r.bottom, 59);
    EXPECT_EQ(area.NoteOldRect(scene, 7), -11);
}

}  // namespace
