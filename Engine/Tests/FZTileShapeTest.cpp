#include <gtest/gtest.h>

#include "AllocationProbe.h"
#include "CountedRows.h"
#include "FZTileShape.h"
#include "HookTurns.h"
#include "WorkCount.h"

namespace {

void Build(FZTileShape& s, int shape, float w, float h, float joint, int rounded, float chamfer)
{
    s.SetShape(shape);
    s.SetBlockSize(w, h);
    s.SetJointWidth(joint);
    s.SetCorner(rounded, chamfer);
    s.SetResolution(16);
    ASSERT_EQ(s.Build(), 0);
}

struct HeightCase {
    float w, joint, triangle, hexagon;
};

TEST(FZTileShapeTest, RegularHeights)
{
    const HeightCase cases[] = {
        {10.0f, 0.0f, 17.32272720336914f, 11.547374725341797f},
        {20.0f, 2.0f, 34.64545440673828f, 23.094688415527344f},
    };
    for (const HeightCase& c : cases) {
        EXPECT_EQ(FZTileShape::GetTriangleHeight(c.w, c.joint), c.triangle) << c.w;
        EXPECT_EQ(FZTileShape::GetHexagonHeight(c.w, c.joint), c.hexagon) << c.w;
    }
}

struct CellCase {
    float x, y;
    int expected;
};

void ExpectCells(const FZTileShape& s, std::initializer_list<CellCase> cases, const char* what)
{
    for (const CellCase& c : cases)
        EXPECT_EQ(s.CellAt(c.x, c.y), c.expected) << what << " at " << c.x << ", " << c.y;
}

TEST(FZTileShapeTest, SquareWithJointAndCorners)
{
    FZTileShape s;
    Build(s, FZTileShape::kSquare, 10.0f, 10.0f, 2.0f, 0, 0.0f);
    EXPECT_EQ(s.GetColumns(), 160);
    EXPECT_EQ(s.GetRows(), 160);
    ExpectCells(s,
                {{0.5f, 5.0f, -1},
                 {5.0f, 5.0f, 0},
                 {9.5f, 5.0f, -1},
                 {5.0f, 0.2f, -1},
                 {1.2f, 1.2f, 0},
                 {0.0f, 0.0f, -1},
                 {50.0f, 50.0f, -1},
                 {-3.0f, 5.0f, -1}},
                "joint 2");

    Build(s, FZTileShape::kSquare, 10.0f, 10.0f, 0.0f, 0, 1.0f);
    // The cuts x + y <= 5 and their mirror images leave a square turned by 45 degrees.
    ExpectCells(s,
                {{1.0f, 1.0f, -1},
                 {5.0f, 1.0f, 0},
                 {9.0f, 9.0f, -1},
                 {1.0f, 9.0f, -1},
                 {9.0f, 1.0f, -1},
                 {5.0f, 5.0f, 0},
                 {2.0f, 2.0f, -1},
                 {3.0f, 3.0f, 0}},
                "straight chamfer");

    Build(s, FZTileShape::kSquare, 10.0f, 10.0f, 0.0f, 1, 1.0f);
    // Round corners of radius 5: the disc about (5, 5).
    ExpectCells(s, {{1.4f, 1.4f, -1}, {2.0f, 2.0f, 0}, {5.0f, 0.2f, 0}, {1.0f, 1.0f, -1}},
                "round chamfer");

    Build(s, FZTileShape::kSquare, 10.0f, 10.0f, 0.0f, 2, 1.0f);
    ExpectCells(s, {{0.1f, 0.1f, 0}, {9.9f, 9.9f, 0}}, "flag 2 keeps the corners");

    Build(s, FZTileShape::kSquare, 10.0f, 10.0f, 10.0f, 0, 0.0f);
    ExpectCells(s, {{5.0f, 5.0f, -1}}, "joint as wide as the tile");
}

TEST(FZTileShapeTest, CircleIsAnEllipseInTheCell)
{
    FZTileShape s;
    Build(s, FZTileShape::kCircle, 20.0f, 10.0f, 0.0f, 0, 0.0f);
    ExpectCells(s,
                {{10.0f, 5.0f, 0},
                 {0.5f, 5.0f, 0},
                 {19.5f, 5.0f, 0},
                 {10.0f, 0.3f, 0},
                 {1.0f, 1.0f, -1},
                 {19.0f, 9.0f, -1},
                 {18.0f, 8.5f, -1},
                 {17.0f, 8.0f, 0}},
                "ellipse 10 x 5");
}

TEST(FZTileShapeTest, TriangleAndHexagonParts)
{
    FZTileShape s;
    Build(s, FZTileShape::kTriangle, 10.0f, 10.0f, 0.0f, 0, 0.0f);
    // Split along the diagonal from (0, 0) to (w, h): part 0 below-left in y, part 1 above-right.
    ExpectCells(s, {{1.0f, 8.0f, 0}, {8.0f, 1.0f, 1}, {2.0f, 6.0f, 0}, {6.0f, 2.0f, 1}},
                "triangle");

    Build(s, FZTileShape::kHexagon, 10.0f, FZTileShape::GetHexagonHeight(10.0f, 0.0f), 0.0f, 0,
          0.0f);
    const float h = FZTileShape::GetHexagonHeight(10.0f, 0.0f);
    ExpectCells(s, {{1.0f, h / 2.0f, 0}, {9.8f, 0.5f, 1}, {9.8f, h - 0.5f, 2}, {6.5f, h / 2.0f, 0}},
                "hexagon");

    // A full chamfer cuts the pointed corner of part 0 back to x = 5.
    Build(s, FZTileShape::kHexagon, 10.0f, h, 0.0f, 0, 1.0f);
    ExpectCells(s, {{1.0f, h / 2.0f, 0}, {4.8f, h / 2.0f, 0}, {6.5f, h / 2.0f, -1}},
                "hexagon chamfered");
}

// Tiles a few hundred pixels wide make a mask as large as a part (sixteen cells a pixel each way):
// it is built a counted band of rows at a time, so that the program has its turns, and a stop
// leaves no mask. The cells are those of the small tiles above, 25.6 times as large.
TEST(FZTileShapeTest, ALargeMaskIsBuiltABandAtATime)
{
    constexpr float kScale = 25.6f;
    const float hexagon = FZTileShape::GetHexagonHeight(256.0f, 0.0f);
    const struct {
        int shape;
        float w, h, joint;
        std::initializer_list<CellCase> cells;
    } shapes[] = {
        {FZTileShape::kSquare, 256.0f, 256.0f, 2.0f * kScale,
         {{0.5f * kScale, 128.0f, -1}, {128.0f, 128.0f, 0}, {9.5f * kScale, 128.0f, -1},
          {1.2f * kScale, 1.2f * kScale, 0}}},
        {FZTileShape::kHexagon, 256.0f, hexagon, 0.0f,
         {{kScale, hexagon / 2.0f, 0},
          {9.8f * kScale, 0.5f * kScale, 1},
          {9.8f * kScale, hexagon - 0.5f * kScale, 2},
          {6.5f * kScale, hexagon / 2.0f, 0}}},
    };
    for (const auto& c : shapes) {
        SCOPED_TRACE(c.shape);
        FZTileShape s;
        s.SetShape(c.shape);
        s.SetBlockSize(c.w, c.h);
        s.SetJointWidth(c.joint);
        s.SetCorner(0, 0.0f);
        s.SetResolution(16);
        const uint64_t cells = uint64_t(s.GetColumns()) * uint64_t(s.GetRows());
        HookTurns turns;
        {
            FBoundedWork scope(kNoWorkBound);
            turns.Start();
            ASSERT_EQ(s.Build(), 0);
            turns.Stop();
        }
        EXPECT_GE(turns.Counted(), cells);
        EXPECT_LE(turns.LongestStretch(), static_cast<uint64_t>(1.01 * kCountedBandNs));
        ExpectCells(s, c.cells, "large");

        const uint64_t previous = SetWorkStopForTests(turns.Counted() / 2);
        {
            FBoundedWork scope(kNoWorkBound);
            EXPECT_EQ(s.Build(), kWorkBoundCode);
        }
        SetWorkStopForTests(previous);
        EXPECT_EQ(s.CellAt(128.0f, c.h / 2.0f), -1);  // nothing partial is left behind
    }
}

TEST(FZTileShapeTest, BuildRefusalsAndFailures)
{
    FZTileShape s;
    EXPECT_EQ(s.CellAt(1.0f, 1.0f), -1);  // no mask yet
    Build(s, FZTileShape::kSquare, 10.0f, 10.0f, 2.0f, 0, 0.0f);
    s.SetBlockSize(0.0f, 10.0f);
    EXPECT_EQ(s.Build(), -4);
    EXPECT_EQ(s.CellAt(5.0f, 5.0f), 0);  // the old mask stays
    s.SetBlockSize(10.0f, 10.0f);
    s.SetGridSize(0, 10);
    EXPECT_EQ(s.Build(), -4);

    s.SetResolution(16);
    {
        AllocationProbe probe;
        probe.Start(1);
        EXPECT_EQ(s.Build(), -2);
    }
    EXPECT_EQ(s.CellAt(5.0f, 5.0f), -1);  // nothing partial is left behind

    // A mask beyond the work budget is refused before anything is allocated.
    s.SetBlockSize(100000.0f, 100000.0f);
    s.SetResolution(16);
    AllocationProbe probe;
    EXPECT_EQ(s.Build(), -2);
    EXPECT_EQ(probe.Requests(), 0);
}

}  // namespace
