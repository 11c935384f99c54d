/*
 * Follows a frame section from its outline to the heights read from it. A shape code or a list of
 * points gives the base points, turning and fitting act on a working copy of them, and the outline
 * is sampled into a table that HeightAt looks up. Because the base points survive a turn, a later
 * turn can start from them again. Cells that the outline does not reach hold kEmpty and count as
 * misses, which is different from a height of zero.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "FMetaballField.h"
#include "FZFrameSection.h"

namespace {

// Returns a copy, so a table taken before a Rotate can still be compared afterwards. A section
// without a table gives an empty vector.
std::vector<float> Table(const FZFrameSection& s)
{
    const float* t = s.GetTable();
    return t ? std::vector<float>(t, t + s.GetTableSize()) : std::vector<float>();
}

FZFrameSection Built(int shape, int resolution)
{
    FZFrameSection s;
    s.SetShape(shape);
    // EXPECT is needed here because the ASSERT macros return without a value and so compile only
    // in functions returning void.
    EXPECT_EQ(s.BuildShape(resolution), 0);
    return s;
}

// Lowers the effects' memory budget for one test.
class BudgetGuard {
public:
    // SetMemoryBudget hands back the value it replaces. The destructor puts that back even when a
    // failed ASSERT leaves the test early, so later tests do not run under the small budget.
    explicit BudgetGuard(uint64_t bytes) : previous(FMetaballField::SetMemoryBudget(bytes)) {}
    ~BudgetGuard() { FMetaballField::SetMemoryBudget(previous); }

private:
    uint64_t previous;
};

struct CountCase {
    int shape;
    int resolution;
    int points;
};

TEST(FZFrameSectionTest, PointCountsFollowTheShapeCode)
{
    // The counts listed for codes 4, 5, 8 and 42 are 2 x resolution + 3, for example 2 x 10 + 3 =
    // 23 and 2 x 7 + 3 = 17.
    const CountCase cases[] = {
        {3, 1, 5},  {3, 10, 33}, {10, 1, 15}, {10, 10, 27}, {9, 10, 33}, {11, 1, 5},
        {0, 10, 7}, {7, 10, 7},  {1, 10, 5},  {2, 4, 5},    {6, 4, 5},   {4, 10, 23},
        {5, 7, 17}, {8, 1, 5},   {42, 3, 9},  {-1, 2, 7},
    };
    for (const CountCase& c : cases) {
        const FZFrameSection s = Built(c.shape, c.resolution);
        EXPECT_EQ(s.GetPointCount(), c.points) << "shape " << c.shape << " res " << c.resolution;
        EXPECT_EQ(s.GetTableSize(), c.resolution);
        // The lower half mirrors the upper half.
        const int b = s.GetPointCount(), half = b / 2;
        // The counts are odd, so the middle point has no partner and is skipped. With 5 points,
        // half is 2, and point 3 is compared with 1 and point 4 with 0.
        for (int i = half + 1; i < b; ++i) {
            EXPECT_EQ(s.GetBaseX()[i], s.GetBaseX()[b - 1 - i]);
            EXPECT_EQ(s.GetBaseY()[i], -s.GetBaseY()[b - 1 - i]);
        }
    }
}

TEST(FZFrameSectionTest, FlatTableIsZeroEverywhere)
{
    const FZFrameSection s = Built(0, 40);
    for (float v : Table(s)) EXPECT_EQ(v, 0.0f);
    // Starting from 1 shows that HeightAt really stores the zero: a flat section is a hit of
    // height 0, not a miss.
    float h = 1.0f;
    EXPECT_TRUE(s.HeightAt(0.5f, h));
    EXPECT_EQ(h, 0.0f);
    EXPECT_TRUE(s.HeightAt(1.0f, h));  // the last cell serves x = 1
}

TEST(FZFrameSectionTest, CircleTablePeaksMidBandAndShowsNoLowerHalf)
{
    const FZFrameSection s = Built(3, 60);
    const std::vector<float> t = Table(s);
    const auto peak = std::max_element(t.begin(), t.end());
    EXPECT_NEAR(*peak, 0.5f, 1e-3f);
    EXPECT_NEAR(static_cast<float>(peak - t.begin()) / 60.0f, 0.5f, 0.05f);
    for (size_t k = 0; k < t.size(); ++k) {
        // the upper envelope: never below the lower half's mirror image, never empty
        EXPECT_GT(t[k], -1e-3f) << k;
    }
    EXPECT_LT(t.front(), 0.2f);
    EXPECT_LT(t.back(), 0.2f);
    float h;
    EXPECT_TRUE(s.HeightAt(0.5f, h));
    EXPECT_NEAR(h, 0.5f, 2e-3f);
    EXPECT_FALSE(s.HeightAt(-0.01f, h));
    EXPECT_EQ(h, 0.0f);
    EXPECT_FALSE(s.HeightAt(1.01f, h));
    // A NaN compares false with both bounds, so a plain test for x < 0 or x > 1 would let it
    // through to the table index.
    EXPECT_FALSE(s.HeightAt(std::nanf(""), h));
}

TEST(FZFrameSectionTest, RotatingTrapezoidAndBackRestoresTheTableExactly)
{
    FZFrameSection s = Built(7, 50);
    const std::vector<float> before = Table(s);
    s.Rotate(90.0f);
    EXPECT_NE(Table(s), before);
    EXPECT_EQ(s.GetCachedRotation(), 90.0f);
    s.Rotate(0.0f);
    // Exact equality holds only if the turn starts from the base points; turning the already
    // turned points back would leave rounding errors.
    EXPECT_EQ(Table(s), before);
    // Turned by 90 degrees about (0.5, 0) the whole outline stands on end: its far corner
    // (1, 0) is now the top (0.5, 0.5) and the narrow side faces left, 0.067 from x = 0.
    s.Rotate(90.0f);
    float h;
    EXPECT_FALSE(s.HeightAt(0.02f, h));
    EXPECT_TRUE(s.HeightAt(0.5f, h));
    EXPECT_NEAR(h, 0.5f, 0.02f);
}

TEST(FZFrameSectionTest, EmptyCellsAreMisses)
{
    FZFrameSection s;
    // With 8 cells, x = 0.25 falls on cell 2, so the segment rises 0, 0.5, 1 over cells 0 to 2.
    // The lookup at 0.9 lands in cell 7 (0.9 x 8 = 7.2), which is empty.
    const float x[] = {0.0f, 0.25f};
    const float y[] = {0.0f, 1.0f};
    ASSERT_EQ(s.SetPoints(8, 2, x, y), 0);
    const std::vector<float> t = Table(s);
    // one segment over cells 0..2, linear in the cell index
    EXPECT_EQ(t[0], 0.0f);
    EXPECT_EQ(t[1], 0.5f);
    EXPECT_EQ(t[2], 1.0f);
    for (int k = 3; k < 8; ++k) EXPECT_EQ(t[static_cast<size_t>(k)], FZFrameSection::kEmpty);
    float h;
    EXPECT_FALSE(s.HeightAt(0.9f, h));
    // Non-positive sizes leave the section as it is.
    EXPECT_EQ(s.SetPoints(0, 2, x, y), 0);
    EXPECT_EQ(s.SetPoints(8, 0, x, y), 0);
    EXPECT_EQ(s.GetTableSize(), 8);
    EXPECT_EQ(s.BuildShape(0), 0);
    EXPECT_EQ(s.GetPointCount(), 2);
}

TEST(FZFrameSectionTest, FitWidthAndNormalizeRadius)
{
    // The wavy circle reaches past 0..1; fitting brings the working points back, the base stays.
    FZFrameSection s = Built(9, 20);
    const float* bx = s.GetBaseX();
    EXPECT_LT(*std::min_element(bx, bx + s.GetPointCount()), 0.0f);
    s.FitWidth();
    const float* wx = s.GetWorkX();
    EXPECT_EQ(*std::min_element(wx, wx + s.GetPointCount()), 0.0f);
    EXPECT_EQ(*std::max_element(wx, wx + s.GetPointCount()), 1.0f);
    EXPECT_LT(*std::min_element(s.GetBaseX(), s.GetBaseX() + s.GetPointCount()), 0.0f);

    FZFrameSection two = Built(11, 20);
    two.NormalizeRadius();
    // Finds the largest distance of a base point from the centre (0.5, 0). Normalizing scales the
    // base points themselves, unlike FitWidth, and the working points must then match them.
    float far = 0.0f;
    for (int i = 0; i < two.GetPointCount(); ++i) {
        const float dx = two.GetBaseX()[i] - 0.5f, dy = two.GetBaseY()[i];
        far = std::max(far, std::sqrt(dx * dx + dy * dy));
        EXPECT_EQ(two.GetWorkX()[i], two.GetBaseX()[i]);
    }
    EXPECT_NEAR(far, 0.5f, 1e-6f);
    // The cached angle does not survive the change of the base points; it reads -360, as it does
    // in a fresh copy.
    EXPECT_EQ(two.GetCachedRotation(), -360.0f);

    // Without points neither does anything.
    FZFrameSection none;
    none.FitWidth();
    none.NormalizeRadius();
    none.Rotate(30.0f);
    EXPECT_EQ(none.GetPointCount(), 0);
    float h;
    EXPECT_FALSE(none.HeightAt(0.5f, h));
}

// Only the shape code is set and no table is built, so ShapeHeight must work from the code alone.
// Code 3 gives 0 at the middle here, although its built table is 0.5 high there.
TEST(FZFrameSectionTest, ShapeHeightOfTheSampledCodes)
{
    struct Case {
        int shape;
        float x, h;
    };
    const Case cases[] = {{4, 0.5f, 0.3f}, {4, 0.0f, 0.0f}, {5, 0.25f, 0.25f}, {5, 0.75f, 0.25f},
                          {5, 0.5f, 0.0f}, {8, 0.5f, 0.4f}, {8, 0.0f, 0.0f},   {3, 0.5f, 0.0f}};
    for (const Case& c : cases) {
        FZFrameSection s;
        s.SetShape(c.shape);
        float h = -1.0f;
        EXPECT_TRUE(s.ShapeHeight(c.x, h));
        EXPECT_NEAR(h, c.h, 1e-4f) << c.shape << " at " << c.x;
    }
    FZFrameSection s;
    s.SetShape(4);
    float h;
    EXPECT_FALSE(s.ShapeHeight(1.5f, h));
    EXPECT_EQ(h, 0.0f);
}

TEST(FZFrameSectionTest, CopiesAreDeepAndSelfAssignmentKeepsEverything)
{
    FZFrameSection a = Built(3, 30);
    a.Rotate(45.0f);
    FZFrameSection b(a);
    EXPECT_EQ(Table(b), Table(a));
    // The copy takes over the turned table but not the cached angle.
    EXPECT_EQ(b.GetCachedRotation(), -360.0f);
    EXPECT_NE(b.GetTable(), a.GetTable());
    a.Rotate(0.0f);
    EXPECT_NE(Table(b), Table(a));  // b kept its own arrays

    FZFrameSection c;
    c = a;
    EXPECT_EQ(Table(c), Table(a));
    EXPECT_EQ(c.GetShape(), 3);
    const std::vector<float> keep = Table(c);
    // Assigning through a reference makes a real self-assignment. An operator that released its
    // arrays before copying would lose them here.
    FZFrameSection& alias = c;
    c = alias;
    EXPECT_EQ(Table(c), keep);
    EXPECT_EQ(c.GetPointCount(), a.GetPointCount());
}

TEST(FZFrameSectionTest, OversizedBuildIsRefusedAndLeavesTheSectionCleared)
{
    FZFrameSection s = Built(3, 10);
    {
        // The table's 1000 floats alone take 4000 of the 4096 bytes, which leaves too little for
        // the points.
        BudgetGuard guard(4096);
        EXPECT_EQ(s.BuildShape(1000), -2);
    }
    // The section held a valid build of resolution 10 before. A refused build does not bring it
    // back but leaves the section empty.
    EXPECT_EQ(s.GetPointCount(), 0);
    EXPECT_EQ(s.GetTableSize(), 0);
    EXPECT_EQ(s.GetTable(), nullptr);
    float h;
    EXPECT_FALSE(s.HeightAt(0.5f, h));
    // A resolution whose point count overflows an int is refused too, whatever the budget.
    EXPECT_EQ(s.BuildShape(2147483647), -2);
    EXPECT_EQ(s.GetPointCount(), 0);
    EXPECT_EQ(s.BuildShape(10), 0);  // still usable
}

TEST(FZFrameSectionTest, RotationThatIsNoNumberLeavesTheTableEmpty)
{
    FZFrameSection s = Built(3, 20);
    // Turning by NaN makes the working points NaN, so no cell receives a height. The base points
    // are untouched, and the turn to 0 below recovers the table.
    s.Rotate(std::nanf(""));
    float h;
    for (float x : {0.0f, 0.5f, 1.0f}) EXPECT_FALSE(s.HeightAt(x, h));
    s.Rotate(0.0f);
    EXPECT_TRUE(s.HeightAt(0.5f, h));
}

}  // namespace
