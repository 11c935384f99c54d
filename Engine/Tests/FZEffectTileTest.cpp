#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "AllocationProbe.h"
#include "ContactSheet.h"
#include "FMetaballField.h"
#include "FRandom.h"
#include "FZAttributeEx.h"
#include "FZEffectTile.h"
#include "FZPart.h"
#include "FZTileShape.h"
#include "GoldenPicture.h"
#include "HookTurns.h"
#include "WorkCount.h"

namespace {

using Rgb = std::array<int, 3>;

constexpr unsigned char kBlackWhite[6] = {0, 0, 0, 255, 255, 255};
constexpr Rgb kGrey{90, 91, 92};
constexpr unsigned char kGreyBytes[3] = {90, 91, 92};

uint32_t SecondA() { return 1000u; }
uint32_t SecondB() { return 1001u; }

class ClockAt {
public:
    explicit ClockAt(RandomClockSource s) : previous(SetRandomClockSource(s)) {}
    ~ClockAt() { SetRandomClockSource(previous); }

private:
    RandomClockSource previous;
};

// A w x h part, covered where `covered` says (all by default), flat, grey.
void MakePart(FZPart& part, int w, int h, bool (*covered)(int, int) = nullptr)
{
    ASSERT_EQ(part.Create(0, 0, w, h, 0.0f), 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            part.GetRateRows()[y][x] = !covered || covered(x, y) ? 255 : 0;
            uchar* c = part.GetColorRows()[y] + 3 * x;
            c[0] = kGrey[0];
            c[1] = kGrey[1];
            c[2] = kGrey[2];
        }
}

Rgb At(const FZPart& part, int x, int y)
{
    const uchar* c = part.GetColorRows()[y] + 3 * x;
    return {c[0], c[1], c[2]};
}

std::vector<uchar> Colours(const FZPart& part)
{
    int w, h;
    part.GetSize(w, h);
    std::vector<uchar> out;
    for (int y = 0; y < h; ++y)
        out.insert(out.end(), part.GetColorRows()[y], part.GetColorRows()[y] + 3 * w);
    return out;
}

struct PixelCase {
    int x, y;
    Rgb expected;
};

TEST(FZEffectTileTest, CheckerboardWithAndWithoutJoint)
{
    struct Setting {
        float joint;
        std::vector<PixelCase> pixels;
    };
    const Setting settings[] = {
        {0.0f,
         {{9, 5, {42, 42, 42}},
          {10, 5, {212, 212, 212}},
          {0, 5, {0, 0, 0}},
          {15, 5, {255, 255, 255}},
          {15, 15, {0, 0, 0}}}},
        {2.0f, {{9, 5, {212, 0, 0}}, {10, 5, {255, 42, 42}}, {5, 5, {0, 0, 0}}}},
    };
    const unsigned char red[3] = {255, 0, 0};
    for (const Setting& s : settings) {
        FZPart part;
        MakePart(part, 40, 20);
        FZEffectTile tile;
        ASSERT_EQ(tile.SetColors(2, kBlackWhite), 0);
        tile.SetBlockSize(10.0f, 10.0f);
        tile.SetJointWidth(s.joint);
        tile.SetJointColor(red);
        ASSERT_EQ(tile.Apply(part), 0);
        for (const PixelCase& c : s.pixels)
            EXPECT_EQ(At(part, c.x, c.y), c.expected)
                << "joint " << s.joint << " at " << c.x << ", " << c.y;
    }
}

TEST(FZEffectTileTest, SettersClamp)
{
    FZEffectTile tile;
    float w, h;
    tile.SetBlockSize(0.0f, -3.0f);
    tile.GetBlockSize(&w, &h);
    EXPECT_EQ(w, 1.0f);
    EXPECT_EQ(h, 1.0f);
    tile.SetBlockSize(7.5f, 3.0f);
    tile.GetBlockSize(&w, &h);
    EXPECT_EQ(w, 7.5f);
    EXPECT_EQ(h, 3.0f);
}

// Refusals leave everything as it was, also the attribute fill of a part showing its texture
// colour.
TEST(FZEffectTileTest, RefusalsChangeNothing)
{
    struct Case {
        int mode;
        int colours;
        float block;
        int expected;
    };
    const Case cases[] = {
        {0, 1, 10.0f, -4},  {2, 1, 10.0f, -4}, {3, 1, 10.0f, -4},
        {4, 1, 10.0f, -4},  {1, 0, 10.0f, -4}, {7, 2, 10.0f, -4},
        {-1, 2, 10.0f, -4}, {0, 2, 0.01f, -4}, {0, 2, 100000.0f, -2},
    };
    for (const Case& c : cases) {
        FZPart part;
        MakePart(part, 12, 8);
        part.SetColorBind(0);
        const std::vector<uchar> before = Colours(part);
        FZEffectTile tile;
        ASSERT_EQ(tile.SetColors(c.colours, kBlackWhite), 0);
        tile.SetColorMode(c.mode);
        tile.SetBlockSize(c.block, c.block);
        EXPECT_EQ(tile.Apply(part), c.expected) << "mode " << c.mode << " block " << c.block;
        EXPECT_EQ(Colours(part), before) << "mode " << c.mode << " block " << c.block;
    }
}

TEST(FZEffectTileTest, SetColorsKeepsTheOldColoursWhenMemoryRunsOut)
{
    FZEffectTile tile;
    ASSERT_EQ(tile.SetColors(2, kBlackWhite), 0);
    const unsigned char three[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    {
        AllocationProbe probe;
        probe.Start(1);
        EXPECT_EQ(tile.SetColors(3, three), -2);
    }
    EXPECT_EQ(tile.GetColorCount(), 2);
    FZPart part;
    MakePart(part, 20, 10);
    ASSERT_EQ(tile.Apply(part), 0);
    EXPECT_EQ(At(part, 2, 2), (Rgb{0, 0, 0}));
}

TEST(FZEffectTileTest, GridFailureLeavesThePartAlone)
{
    FZPart part;
    MakePart(part, 30, 30);
    part.SetColorBind(0);
    const std::vector<uchar> before = Colours(part);
    FZEffectTile tile;
    ASSERT_EQ(tile.SetColors(2, kBlackWhite), 0);
    AllocationProbe probe;
    probe.Start(1);
    EXPECT_EQ(tile.Apply(part), -2);
    EXPECT_EQ(Colours(part), before);
}

TEST(FZEffectTileTest, RandomModesFollowTheClockSecond)
{
    const unsigned char list[12] = {200, 10, 10, 10, 200, 10, 10, 10, 200, 220, 220, 0};
    for (int mode = 1; mode <= 3; ++mode) {
        FZEffectTile tile;
        ASSERT_EQ(tile.SetColors(4, list), 0);
        tile.SetColorMode(mode);
        tile.SetBlockSize(4.0f, 4.0f);
        FZPart a, b, c;
        MakePart(a, 32, 16);
        MakePart(b, 32, 16);
        MakePart(c, 32, 16);
        {
            ClockAt clock(&SecondA);
            ASSERT_EQ(tile.Apply(a), 0);
            ASSERT_EQ(tile.Apply(b), 0);
        }
        {
            ClockAt clock(&SecondB);
            ASSERT_EQ(tile.Apply(c), 0);
        }
        EXPECT_EQ(Colours(a), Colours(b)) << "mode " << mode;
        EXPECT_NE(Colours(a), Colours(c)) << "mode " << mode;
    }
}

TEST(FZEffectTileTest, TransparentJointsShowTheAttributeColour)
{
    FZPart part;
    MakePart(part, 20, 20);
    FZAttributeEx attribute;
    part.GetAttribute(attribute);
    attribute.color[0] = 10;
    attribute.color[1] = 200;
    attribute.color[2] = 30;
    part.SetAttribute(attribute);
    part.SetColorBind(0);
    FZEffectTile tile;
    ASSERT_EQ(tile.SetColors(2, kBlackWhite), 0);
    tile.SetJointWidth(4.0f);
    tile.SetTransparentJoint(1);
    ASSERT_EQ(tile.Apply(part), 0);
    EXPECT_EQ(At(part, 10, 5), (Rgb{10, 200, 30}));  // joint column 8..11
    EXPECT_EQ(At(part, 5, 5), (Rgb{0, 0, 0}));
}

TEST(FZEffectTileTest, PartColourModeTakesTheNearestColour)
{
    FZPart part;
    MakePart(part, 20, 20);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
            uchar* c = part.GetColorRows()[y] + 3 * x;
            c[0] = x < 10 ? 250 : 5;
            c[1] = y < 10 ? 250 : 5;
            c[2] = 77;
        }
    FZEffectTile tile;
    ASSERT_EQ(tile.SetColors(2, kBlackWhite), 0);
    tile.SetColorMode(4);
    ASSERT_EQ(tile.Apply(part), 0);
    EXPECT_EQ(At(part, 4, 4), (Rgb{250, 250, 77}));
    EXPECT_EQ(At(part, 15, 4), (Rgb{5, 250, 77}));
    EXPECT_EQ(At(part, 15, 15), (Rgb{5, 5, 77}));
}

bool Ring(int x, int y) { return !(x == 3 && y == 3) && x < 18; }

TEST(FZEffectTileTest, UncoveredPixelsGetTheUnfilteredColourAndOutsideStays)
{
    FZPart part;
    MakePart(part, 24, 10, &Ring);
    FZEffectTile tile;
    ASSERT_EQ(tile.SetColors(2, kBlackWhite), 0);
    tile.SetBlockSize(4.0f, 4.0f);
    ASSERT_EQ(tile.Apply(part), 0);
    EXPECT_EQ(At(part, 3, 3), (Rgb{0, 0, 0}));  // uncovered, inside the box
    EXPECT_EQ(At(part, 20, 3), kGrey);          // beyond the content box
}

// The tiles are softened by a 3 x 3 filter that reads a copy of the whole canvas's colours: on a
// large canvas whose covered box is small, that copy goes a counted band of rows at a time, so
// that the program has its turns; the box is tiled as on a small canvas and the rest is left.
TEST(FZEffectTileTest, ALargeCanvasIsSoftenedABandAtATime)
{
    constexpr int kW = 4096, kH = 2048;
    FZPart part;
    ASSERT_EQ(part.Create(0, 0, kW, kH, 0.0f), 0);
    // The checkerboard's own box, the rest of the canvas uncovered.
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x) part.GetRateRows()[y][x] = 255;
    part.SetColor(kW - 1, kH - 1, kGreyBytes);
    FZEffectTile tile;
    ASSERT_EQ(tile.SetColors(2, kBlackWhite), 0);
    tile.SetBlockSize(10.0f, 10.0f);
    HookTurns turns;
    {
        FBoundedWork scope(kNoWorkBound);
        turns.Start();
        ASSERT_EQ(tile.Apply(part), 0);
        turns.Stop();
    }
    // At least the copy's three bytes a pixel.
    EXPECT_GE(turns.Counted(), 3 * uint64_t(kW) * kH);
    EXPECT_LE(turns.LongestStretch(), static_cast<uint64_t>(1.01 * kCountedBandNs));
    // As the checkerboard without a joint: softened across a tile's edge, whole inside.
    const PixelCase cases[] = {{9, 5, {42, 42, 42}},
                               {10, 5, {212, 212, 212}},
                               {15, 5, {255, 255, 255}},
                               {15, 15, {0, 0, 0}}};
    for (const PixelCase& c : cases)
        EXPECT_EQ(At(part, c.x, c.y), c.expected) << c.x << ", " << c.y;
    EXPECT_EQ(At(part, kW - 1, kH - 1), kGrey);
}

TEST(FZEffectTileTest, BrickRowsAreShifted)
{
    FZPart part;
    MakePart(part, 40, 20);
    FZEffectTile tile;
    ASSERT_EQ(tile.SetColors(2, kBlackWhite), 0);
    tile.SetRowShift(0.5f);
    ASSERT_EQ(tile.Apply(part), 0);
    // Row 0 switches colour at x = 10, row 1 (shifted by half a block) at x = 5 and 15.
    EXPECT_EQ(At(part, 2, 3), (Rgb{0, 0, 0}));
    EXPECT_EQ(At(part, 12, 3), (Rgb{255, 255, 255}));
    EXPECT_EQ(At(part, 7, 15), At(part, 12, 15));
    EXPECT_NE(At(part, 2, 15), At(part, 7, 15));
}

TEST(FZEffectTileTest, EmptyPartIsLeftAlone)
{
    FZPart part;
    MakePart(part, 10, 10, [](int, int) { return false; });
    const std::vector<uchar> before = Colours(part);
    FZEffectTile tile;
    tile.SetColorMode(9);  // refused settings do not matter when nothing is covered
    EXPECT_EQ(tile.Apply(part), 0);
    EXPECT_EQ(Colours(part), before);
}

TEST(FZEffectTileTest, EveryShapeAndAngleStaysInsideTheBox)
{
    for (int shape = 0; shape <= 3; ++shape) {
        FZPart part;
        MakePart(part, 30, 26, [](int x, int y) { return x > 2 && x < 27 && y > 1 && y < 24; });
        FZEffectTile tile;
        const unsigned char list[6] = {200, 0, 0, 0, 0, 200};
        ASSERT_EQ(tile.SetColors(2, list), 0);
        tile.SetShape(shape);
        tile.SetBlockSize(8.0f, shape == 2 ? FZTileShape::GetTriangleHeight(8.0f, 1.0f) : 7.0f);
        tile.SetJointWidth(1.0f);
        tile.SetCorner(1, 0.5f);
        tile.SetAngle(30.0f);
        ASSERT_EQ(tile.Apply(part), 0) << shape;
        EXPECT_EQ(At(part, 0, 0), kGrey) << shape;
        EXPECT_EQ(At(part, 29, 25), kGrey) << shape;
    }
}

}  // namespace

namespace {

// The grid is weighed against the work budget in 64 bits before it is allocated.
TEST(FZEffectTileTest, GridBeyondTheBudgetIsRefusedBeforeAllocating)
{
    FZPart part;
    MakePart(part, 200, 200);
    const std::vector<uchar> before = Colours(part);
    FZEffectTile tile;
    ASSERT_EQ(tile.SetColors(2, kBlackWhite), 0);
    tile.SetBlockSize(1.0f, 1.0f);  // 402 x 402 colours of 12 bytes
    const uint64_t previous = FMetaballField::SetMemoryBudget(1u << 20);
    AllocationProbe probe;
    const int code = tile.Apply(part);
    const int requests = probe.Requests();
    FMetaballField::SetMemoryBudget(previous);
    EXPECT_EQ(code, -2);
    EXPECT_EQ(requests, 0);
    EXPECT_EQ(Colours(part), before);
}

}  // namespace

namespace {

// The halves of a triangle or hexagon that lie in neighbouring cells take one grid entry, so they
// show one colour; with seven random colours a wrong pairing would show up in some of the pairs.
TEST(FZEffectTileTest, HalvesOfOneTileShareTheirColour)
{
    const unsigned char seven[21] = {250, 0,   0, 0,   250, 0,   0,   0,   250, 250, 250,
                                     0,   250, 0, 250, 0,   250, 250, 120, 120, 120};
    struct Pair {
        int x0, y0, x1, y1;
    };
    struct Case {
        int shape;
        float w, h;
        std::vector<Pair> pairs;
    };
    const float hexagon = FZTileShape::GetHexagonHeight(10.0f, 0.0f);
    const float triangle = FZTileShape::GetTriangleHeight(20.0f, 0.0f);
    const Case cases[] = {
        // Hexagons centred on x = 20 and 40 at mid-height of rows 1 and 3.
        {3,
         10.0f,
         hexagon,
         {{16, 17, 24, 17}, {36, 17, 44, 17}, {16, 40, 24, 40}, {36, 40, 44, 40}}},
        // Triangle (0, 1): the upper right half of column 0 with its mirror in column 1.
        {2, 20.0f, 2.0f * triangle, {{8, 2, 12, 2}, {28, 2, 32, 2}, {48, 2, 52, 2}}},
    };
    ClockAt clock(&SecondA);
    for (const Case& c : cases) {
        FZPart part;
        MakePart(part, 80, 60);
        FZEffectTile tile;
        ASSERT_EQ(tile.SetColors(7, seven), 0);
        tile.SetColorMode(1);
        tile.SetShape(c.shape);
        tile.SetBlockSize(c.w, c.h);
        ASSERT_EQ(tile.Apply(part), 0);
        // One unit of float rounding apart at most (the 16 samples and the filter).
        for (const Pair& p : c.pairs)
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(At(part, p.x0, p.y0)[k], At(part, p.x1, p.y1)[k], 1)
                    << "shape " << c.shape << " at " << p.x0 << ", " << p.y0;
    }
}

}  // namespace

namespace {

// One sheet of the four shapes, each plain, with round-cornered joints, turned with random
// colours, and as shifted rows of random blends. KORVEL_UPDATE_GOLDEN=1 writes it anew.
TEST(FZEffectTileTest, GoldenContactSheet)
{
    constexpr int kCell = 48, kColumns = 4;
    FDib sheet;
    ASSERT_EQ(sheet.Create(kCell * kColumns, kCell * 4, 3, 0), 0);
    const unsigned char four[12] = {200, 40, 40, 240, 220, 60, 40, 160, 70, 50, 70, 210};
    const unsigned char grey[3] = {60, 60, 60};
    ClockAt clock(&SecondA);
    for (int shape = 0; shape < 4; ++shape) {
        const float w = shape == 3 ? 8.0f : 10.0f;
        const float h = shape == 2   ? 2.0f * FZTileShape::GetTriangleHeight(5.0f, 0.0f)
                        : shape == 3 ? FZTileShape::GetHexagonHeight(8.0f, 1.0f)
                                     : 10.0f;
        for (int variant = 0; variant < 4; ++variant) {
            FZPart part;
            SheetDome(part, kCell, 10.0f);
            FZEffectTile tile;
            ASSERT_EQ(tile.SetColors(4, four), 0);
            tile.SetShape(shape);
            tile.SetBlockSize(shape == 2 ? 10.0f : w, h);
            tile.SetJointColor(grey);
            if (variant >= 1) tile.SetJointWidth(1.0f);
            if (variant == 1) tile.SetCorner(1, 0.6f);
            if (variant == 2) {
                tile.SetColorMode(1);
                tile.SetAngle(30.0f);
                tile.SetCorner(0, 0.4f);
            }
            if (variant == 3) {
                tile.SetColorMode(3);
                tile.SetRowShift(0.5f);
            }
            ASSERT_EQ(tile.Apply(part), 0) << shape << " " << variant;
            PasteIntoSheet(sheet, part, shape * kColumns + variant, kColumns, kCell);
        }
    }
    ExpectGolden(sheet, "tile_shapes");
}

}  // namespace
