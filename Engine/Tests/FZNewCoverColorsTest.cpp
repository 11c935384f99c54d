#include <gtest/gtest.h>

#include <vector>

#include "AllocationProbe.h"
#include "FRandom.h"
#include "FZNewCoverColors.h"
#include "FZPart.h"
#include "WorkCount.h"

namespace {

// A 12 x 7 part, black and uncovered, whose columns 4 .. 7 of rows 2 .. 4 are covered: columns
// 4 and 5 red, 6 and 7 green. The uncovered pixel (1, 3) is white, as a picture's cut-out
// background is.
void MakeTwoColourBlock(FZPart& part)
{
    ASSERT_EQ(part.Create(0, 0, 12, 7, 0.0f), 0);
    const uchar red[3] = {200, 10, 10}, green[3] = {10, 200, 10}, white[3] = {255, 255, 255};
    for (int y = 2; y <= 4; ++y)
        for (int x = 4; x <= 7; ++x) part.SetPixel(x, y, 1.0f, 255, x <= 5 ? red : green);
    part.SetPixel(1, 3, 0.0f, 0, white);
}

std::vector<int> ColourAt(const FZPart& part, int x, int y)
{
    const uchar* c = part.GetColorRows()[y] + 3 * x;
    return {c[0], c[1], c[2]};
}

// The pixels an operation newly covers take the colour of the nearest pixel of the shape as it
// was, from the side they grew from: the red half's to the left, the green half's to the right,
// also two and three pixels out, where the walk reaches them through other new pixels. Pixels
// covered before keep theirs, and uncovered ones keep what they held.
TEST(FZNewCoverColorsTest, NewlyCoveredPixelsTakeTheNearestColourOfTheShape)
{
    FZPart part;
    MakeTwoColourBlock(part);
    FZNewCoverColors colours;
    ASSERT_EQ(colours.Take(part), 0);
    // A grown row: columns 1 .. 10 of row 3 covered; and one pixel above the block's middle.
    for (int x = 1; x <= 10; ++x)
        if (x < 4 || x > 7) part.GetRateRows()[3][x] = 120;
    part.GetRateRows()[1][5] = 40;
    ASSERT_EQ(colours.Apply(part), 0);
    const std::vector<int> red{200, 10, 10}, green{10, 200, 10}, black{0, 0, 0};
    for (int x : {1, 2, 3}) EXPECT_EQ(ColourAt(part, x, 3), red) << x;
    for (int x : {8, 9, 10}) EXPECT_EQ(ColourAt(part, x, 3), green) << x;
    EXPECT_EQ(ColourAt(part, 5, 1), red);
    EXPECT_EQ(ColourAt(part, 6, 2), green);
    EXPECT_EQ(ColourAt(part, 0, 3), black);  // still uncovered
    // Heights are left as the operation left them.
    EXPECT_EQ(part.GetZRows()[3][1], 0.0f);

    // Apply has forgotten what Take noted: a second one changes nothing.
    part.GetRateRows()[3][0] = 255;
    ASSERT_EQ(colours.Apply(part), 0);
    EXPECT_EQ(ColourAt(part, 0, 3), black);
}

uint32_t FixedClock() { return 20261216u; }

// Under a real roughening of a block of two colours, grown into a wider canvas as ｷﾞｻﾞｷﾞｻﾞ grows
// it, the pixels it newly covers show the block's colours and no covered pixel shows another.
TEST(FZNewCoverColorsTest, ARougheningCoversOnlyWithTheShapesColours)
{
    const RandomClockSource old = SetRandomClockSource(&FixedClock);
    FZPart part;
    ASSERT_EQ(part.Create(0, 0, 44, 34, 0.0f), 0);
    const uchar red[3] = {200, 10, 10}, green[3] = {10, 200, 10}, white[3] = {255, 255, 255};
    for (int y = 0; y < 34; ++y)
        for (int x = 0; x < 44; ++x) {
            const bool inside = x >= 2 && x < 42 && y >= 2 && y < 32;
            part.SetPixel(x, y, inside ? 1.0f : 0.0f, inside ? 255 : 0,
                          !inside  ? white
                          : x < 22 ? red
                                   : green);
        }
    ASSERT_EQ(part.ResizeCanvas(20, 20, 20, 20), 0);
    FZNewCoverColors colours;
    ASSERT_EQ(colours.Take(part), 0);
    ASSERT_EQ(part.GetImage().RoughenEdge(20, 1.0f), 0);
    ASSERT_EQ(colours.Apply(part), 0);
    SetRandomClockSource(old);
    int w, h, grown = 0;
    part.GetSize(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (part.GetRateRows()[y][x] == 0) continue;
            const bool inside = x >= 22 && x < 62 && y >= 22 && y < 52;
            if (!inside) ++grown;
            const std::vector<int> c = ColourAt(part, x, y);
            EXPECT_TRUE(c == (std::vector<int>{200, 10, 10}) ||
                        c == (std::vector<int>{10, 200, 10}))
                << x << "," << y;
        }
    EXPECT_GT(grown, 100) << "the roughening grew the block hardly at all";
}

// A canvas that changed its size between Take and Apply, a part without colour rows, and an
// Apply without a Take change nothing; a walk that cannot have its table leaves the colours.
TEST(FZNewCoverColorsTest, WhatCannotBeWalkedIsLeftAsItIs)
{
    FZPart part;
    MakeTwoColourBlock(part);
    FZNewCoverColors colours;
    ASSERT_EQ(colours.Apply(part), 0);
    ASSERT_EQ(colours.Take(part), 0);
    ASSERT_EQ(part.ResizeCanvas(1, 0, 0, 0), 0);
    part.GetRateRows()[3][1] = 255;
    ASSERT_EQ(colours.Apply(part), 0);
    EXPECT_EQ(ColourAt(part, 1, 3), (std::vector<int>{0, 0, 0}));

    FZPart other;
    MakeTwoColourBlock(other);
    ASSERT_EQ(colours.Take(other), 0);
    other.GetRateRows()[3][3] = 255;
    {
        AllocationProbe probe;
        probe.Start(1);
        EXPECT_EQ(colours.Apply(other), -2);
    }
    EXPECT_EQ(ColourAt(other, 3, 3), (std::vector<int>{0, 0, 0}));
    {
        AllocationProbe probe;
        probe.Start(1);
        EXPECT_EQ(colours.Take(other), -2);
    }
}

// The note and the walk count their work as they go, a large canvas's scan in bands: stopped at a
// count the scans pass, Apply ends with kWorkBoundCode; not stopped, the same Apply colours the new
// pixels.
TEST(FZNewCoverColorsTest, TheScansAndTheWalkAreCountedAndEndWhereStopped)
{
    // A wide ring of new coverage about a block on a canvas of some millions of pixels.
    auto make = [](FZPart& part) {
        ASSERT_EQ(part.Create(0, 0, 2400, 1800, 0.0f), 0);
        const uchar red[3] = {200, 10, 10};
        for (int y = 600; y < 1200; ++y)
            for (int x = 800; x < 1600; ++x) part.SetPixel(x, y, 1.0f, 255, red);
    };
    auto grow = [](FZPart& part) {
        for (int y = 500; y < 1300; ++y)
            for (int x = 700; x < 1700; ++x)
                if (!part.GetRateRows()[y][x]) part.GetRateRows()[y][x] = 255;
    };
    FZPart part;
    make(part);
    FZNewCoverColors colours;
    ASSERT_EQ(colours.Take(part), 0);
    grow(part);
    ResetWorkCount();
    ASSERT_EQ(colours.Apply(part), 0);
    const uint64_t whole = GetWorkCount();
    EXPECT_EQ(ColourAt(part, 700, 500), (std::vector<int>{200, 10, 10}));
    // Three scans of the canvas at least, and a walk of the ring.
    EXPECT_GT(whole, uint64_t(3) * 2400 * 1800);

    FZPart held;
    make(held);
    ASSERT_EQ(colours.Take(held), 0);
    grow(held);
    const uint64_t previous = SetWorkStopForTests(whole / 2);
    {
        FBoundedWork bounded;
        EXPECT_EQ(colours.Apply(held), kWorkBoundCode);
        EXPECT_EQ(GetWorkAfterStop(), 0u);
    }
    SetWorkStopForTests(previous);
}

}  // namespace
