/*
 * Exercises a canvas of cells that hold a colour, a coverage from 0 to 1 and a distance. A test
 * creates a canvas, draws, stamps or merges into it, and reads single cells back with GetCell. For
 * a band the distance runs from the centre line in units of the half width, and -1 marks a cell
 * that nothing has reached. ApplyProfile reshapes coverage already on the canvas, so it has to
 * follow the drawing, and Clear empties the canvas for another drawing.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "AllocationProbe.h"
#include "FRandom.h"
#include "FZStripeCanvas.h"

namespace {

constexpr float kRed[3] = {1.0f, 0.0f, 0.0f};
constexpr float kBlue[3] = {0.0f, 0.0f, 1.0f};

TEST(FZStripeCanvasTest, HorizontalBandCoversExactlyItsRows)
{
    FZStripeCanvas canvas;
    ASSERT_EQ(canvas.Create(30, 100), 0);
    // Half width 5 about y = 50 spans 45 to 55. Row 45 has its centre at 45.5, so its distance is
    // 4.5 / 5 = 0.9. Both ends lie beyond the 30 columns, which keeps them away from column 7.
    canvas.DrawBand(-10.0f, 50.0f, 40.0f, 50.0f, 10.0f, kRed, 1.0f);
    for (int row = 0; row < 100; ++row) {
        FZStripeCell cell;
        canvas.GetCell(7, row, cell);
        if (row >= 45 && row <= 54) {
            EXPECT_EQ(cell.coverage, 1.0f) << row;
            EXPECT_EQ(cell.r, 1.0f) << row;
            EXPECT_NEAR(cell.distance, std::abs(row + 0.5f - 50.0f) / 5.0f, 1e-6f) << row;
        } else {
            EXPECT_EQ(cell.coverage, 0.0f) << row;
            EXPECT_EQ(cell.distance, -1.0f) << row;
        }
    }
}

TEST(FZStripeCanvasTest, BandRimIsAntiAliasedAndSteepBandsRunAlongRows)
{
    FZStripeCanvas canvas;
    ASSERT_EQ(canvas.Create(20, 20), 0);
    // Centred on the middle of row 10, half width 2.2: rows 8 and 12 are rims.
    canvas.DrawBand(0.0f, 10.5f, 20.0f, 10.5f, 4.4f, kRed, 1.0f);
    FZStripeCell cell;
    canvas.GetCell(3, 8, cell);
    // The band begins at y = 8.3. Of three sample rows at about 8.17, 8.5 and 8.83 two lie inside,
    // which gives 6 of 9 samples.
    EXPECT_NEAR(cell.coverage, 6.0f / 9.0f, 1e-6f);
    canvas.GetCell(3, 10, cell);
    EXPECT_EQ(cell.coverage, 1.0f);
    canvas.GetCell(3, 7, cell);
    EXPECT_EQ(cell.coverage, 0.0f);

    canvas.Clear();
    // The band spans x = 4 to 6, so column 4 is wholly inside and column 6 starts just where the
    // band ends.
    canvas.DrawBand(5.0f, -100.0f, 5.0f, 100.0f, 2.0f, kBlue, 1.0f);
    canvas.GetCell(4, 13, cell);
    EXPECT_EQ(cell.coverage, 1.0f);
    canvas.GetCell(6, 13, cell);
    EXPECT_EQ(cell.coverage, 0.0f);
}

TEST(FZStripeCanvasTest, MergeRules)
{
    FZStripeCanvas a, b;
    ASSERT_EQ(a.Create(4, 4), 0);
    ASSERT_EQ(b.Create(4, 4), 0);
    a.MergeCell(1, 1, 1.0f, kRed, 0.5f, 1.0f);
    b.MergeCell(1, 1, 1.0f, kBlue, 0.25f, 1.0f);
    // Both cells are full, so their colours average to 0.5 red and 0.5 blue, and the factor 0.5
    // lowers each to 0.25. Coverage stays 1, and the smaller distance wins.
    ASSERT_EQ(a.MergeCanvas(b, 0.5f), 0);
    FZStripeCell cell;
    a.GetCell(1, 1, cell);
    EXPECT_FLOAT_EQ(cell.r, 0.25f);
    EXPECT_FLOAT_EQ(cell.g, 0.0f);
    EXPECT_FLOAT_EQ(cell.b, 0.25f);
    EXPECT_EQ(cell.coverage, 1.0f);
    EXPECT_EQ(cell.distance, 0.25f);

    // Half over half: the total coverage a + c - ac and the weighted colours.
    a.MergeCell(2, 2, 0.5f, kRed, 0.9f, 1.0f);
    a.MergeCell(2, 2, 0.5f, kBlue, 0.95f, 1.0f);
    // Coverage is 0.5 + 0.5 - 0.25 = 0.75. The shared 0.25 takes the average of both colours and
    // each unshared 0.25 keeps its own, so red and blue both come to 0.375 / 0.75 = 0.5.
    a.GetCell(2, 2, cell);
    EXPECT_FLOAT_EQ(cell.coverage, 0.75f);
    EXPECT_FLOAT_EQ(cell.r, (0.25f * 0.5f + 0.25f) / 0.75f);
    EXPECT_FLOAT_EQ(cell.b, (0.25f + 0.25f * 0.5f) / 0.75f);
    EXPECT_EQ(cell.distance, 0.9f);

    a.MergeCell(3, 3, 0.0f, kRed, 0.0f, 1.0f);  // nothing
    a.GetCell(3, 3, cell);
    EXPECT_EQ(cell.distance, -1.0f);
    a.MergeCell(9, 9, 1.0f, kRed, 0.0f, 1.0f);  // off the canvas: nothing

    FZStripeCanvas other;
    ASSERT_EQ(other.Create(5, 4), 0);
    EXPECT_EQ(a.MergeCanvas(other, 0.5f), -4);
}

struct ProfileCase {
    int profile;
    float c;
    float expected;
};

TEST(FZStripeCanvasTest, ProfileValues)
{
    FZStripeCanvas canvas;
    ASSERT_EQ(canvas.Create(4, 4), 0);
    // Several cases sit on either side of a jump: profile 5 switches on between 0.05 and 0.1,
    // profile 6 between 0.3 and 0.41. Profile 3 at 0.9 matches 1 - 0.9 * 0.9 = 0.19.
    const ProfileCase cases[] = {
        {4, 0.0f, 0.35f}, {3, 0.9f, 0.19f}, {0, 1.5f, 0.0f}, {3, 1.01f, 0.0f},  {0, 0.3f, 1.0f},
        {4, 1.0f, 1.0f},  {5, 0.05f, 0.0f}, {5, 0.1f, 1.0f}, {6, 0.3f, 0.0f},   {6, 0.41f, 1.0f},
        {7, 0.6f, 0.0f},  {7, 0.85f, 1.0f}, {9, 0.5f, 0.0f}, {100, 0.5f, 1.0f},
    };
    for (const ProfileCase& c : cases)
        EXPECT_NEAR(canvas.ProfileValue(c.profile, c.c, 1.5f, 1.5f), c.expected, 1e-6f)
            << "profile " << c.profile << " at " << c.c;
}

TEST(FZStripeCanvasTest, ProfilesShapeTheBand)
{
    FZStripeCanvas canvas;
    ASSERT_EQ(canvas.Create(10, 40), 0);
    // Width 20 centred on the boundary between rows 19 and 20.
    canvas.DrawBand(0.0f, 20.0f, 10.0f, 20.0f, 20.0f, kRed, 1.0f);
    // With half width 10, rows 19 and 20 lie at distance 0.05, where profile 5 is 0; rows 18 and
    // 21 lie at 0.15, where it is 1.
    ASSERT_EQ(canvas.ApplyProfile(5), 0);
    FZStripeCell cell;
    for (int row : {19, 20}) {
        canvas.GetCell(4, row, cell);
        EXPECT_EQ(cell.coverage, 0.0f) << row;
    }
    for (int row : {18, 21, 12, 27}) {
        canvas.GetCell(4, row, cell);
        EXPECT_EQ(cell.coverage, 1.0f) << row;
    }

    // Profile 0 keeps inner cells and lowers rim cells whose box distance passes 1.
    canvas.Clear();
    canvas.DrawBand(0.0f, 20.3f, 10.0f, 20.3f, 6.0f, kRed, 1.0f);
    FZStripeCell before;
    // Read before ApplyProfile, which changes the cells in place. The band ends at 23.3, so row 23
    // is partly covered, yet its centre is 3.2 / 3 = 1.07 half widths out.
    canvas.GetCell(4, 23, before);
    ASSERT_EQ(canvas.ApplyProfile(0), 0);
    canvas.GetCell(4, 20, cell);
    EXPECT_EQ(cell.coverage, 1.0f);
    canvas.GetCell(4, 22, cell);
    EXPECT_EQ(cell.coverage, 1.0f);
    canvas.GetCell(4, 23, cell);
    EXPECT_GT(before.coverage, 0.0f);
    EXPECT_LT(cell.coverage, before.coverage);
}

TEST(FZStripeCanvasTest, DiscStampsAndTextureFollowsTheClock)
{
    FZStripeCanvas canvas;
    ASSERT_EQ(canvas.Create(20, 20), 0);
    canvas.StampDisc(10.0f, 10.0f, 4.0f, kRed, 1.0f);
    FZStripeCell cell;
    canvas.GetCell(10, 10, cell);
    EXPECT_EQ(cell.coverage, 1.0f);
    canvas.GetCell(0, 0, cell);
    EXPECT_EQ(cell.coverage, 0.0f);
    canvas.GetCell(13, 10, cell);
    EXPECT_GT(cell.coverage, 0.0f);

    // Both canvases are created under the same fixed clock, so their textures must agree in all 64
    // cells. The former source is put back before any expectation can fail.
    const RandomClockSource previous = SetRandomClockSource([]() -> uint32_t { return 42u; });
    FZStripeCanvas a, b;
    ASSERT_EQ(a.Create(8, 8), 0);
    ASSERT_EQ(b.Create(8, 8), 0);
    SetRandomClockSource(previous);
    int same = 0;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) same += a.GetTexture(x, y) == b.GetTexture(x, y);
    EXPECT_EQ(same, 64);
}

TEST(FZStripeCanvasTest, CreateFailures)
{
    FZStripeCanvas canvas;
    EXPECT_EQ(canvas.Create(0, 5), -4);
    AllocationProbe probe;
    probe.Start(2);
    // Running out of memory gives -2, unlike the -4 for an empty size, and leaves a canvas that
    // reports no columns.
    EXPECT_EQ(canvas.Create(5, 5), -2);
    EXPECT_EQ(canvas.GetColumns(), 0);
}

TEST(FZStripeCanvasTest, ExtendSegmentAndStep)
{
    float x0 = 0.0f, y0 = 0.0f, x1 = 3.0f, y1 = 4.0f;
    // The segment is 5 long, so moving each end outwards by 5 shifts it by (3, 4).
    FZStripeCanvas::ExtendSegment(x0, y0, x1, y1, 5.0f);
    EXPECT_FLOAT_EQ(x0, -3.0f);
    EXPECT_FLOAT_EQ(y0, -4.0f);
    EXPECT_FLOAT_EQ(x1, 6.0f);
    EXPECT_FLOAT_EQ(y1, 8.0f);
    EXPECT_EQ(FZStripeCanvas::StepLength(5.0f), 0.5f);
    EXPECT_EQ(FZStripeCanvas::StepLength(50.0f), 1.0f);
}

}  // namespace
