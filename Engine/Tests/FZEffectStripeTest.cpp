/*
 * Checks how FZEffectStripe recolours a part: where bands fall, how crossings mix, which settings
 * are refused and what a failed call leaves behind. Tests mostly build a flat grey part with
 * MakePart, set up a stripe, call Apply and read the colours back through At, or compare a Colours
 * snapshot taken before the call. Return codes carry the outcome: 0 for done, -4 for refused
 * settings or sizes, -2 for memory that is refused or runs out. The memory budget and the clock
 * source are shared state, so the tests that replace them put the previous value back.
 */
#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <vector>

#include "AllocationProbe.h"
#include "ContactSheet.h"
#include "FMetaballField.h"
#include "FRandom.h"
#include "FZAttributeEx.h"
#include "FZEffectStripe.h"
#include "FZPart.h"
#include "GoldenPicture.h"

namespace {

using Rgb = std::array<int, 3>;

constexpr Rgb kOrange{255, 128, 0};
constexpr Rgb kWhite{255, 255, 255};
// Three unequal channels that match neither stripe colour, so an untouched pixel can be told from
// a painted one and swapped channels would show.
constexpr Rgb kGrey{90, 91, 92};

// Fills the whole canvas with one coverage value, 255 or 0, over grey. The colours are written
// even when nothing is covered, so a test can still see whether Apply changed them.
void MakePart(FZPart& part, int w, int h, bool covered = true)
{
    ASSERT_EQ(part.Create(0, 0, w, h, 0.0f), 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            part.GetRateRows()[y][x] = covered ? 255 : 0;
            uchar* c = part.GetColorRows()[y] + 3 * x;
            c[0] = kGrey[0];
            c[1] = kGrey[1];
            c[2] = kGrey[2];
        }
}

// Widens the bytes to int, so pixels compare directly with the Rgb constants and a failed
// expectation prints numbers, not characters.
Rgb At(const FZPart& part, int x, int y)
{
    const uchar* c = part.GetColorRows()[y] + 3 * x;
    return {c[0], c[1], c[2]};
}

// Copies row by row, 3 * w bytes each, so the snapshot doesn't depend on how rows are laid out in
// memory. It holds colours only; a change to coverage or height would go unnoticed.
std::vector<uchar> Colours(const FZPart& part)
{
    int w, h;
    part.GetSize(w, h);
    std::vector<uchar> out;
    for (int y = 0; y < h; ++y)
        out.insert(out.end(), part.GetColorRows()[y], part.GetColorRows()[y] + 3 * w);
    return out;
}

TEST(FZEffectStripeTest, DefaultsPaintHorizontalOrangeBands)
{
    FZPart part;
    MakePart(part, 100, 100);
    FZEffectStripe stripe;
    ASSERT_EQ(stripe.Apply(part), 0);
    for (int y = 0; y < 100; ++y) {
        // Bands are 10 rows wide and centred on multiples of 20: rows 0 to 4 are the lower half of
        // band 0, rows 15 to 24 are band 1.
        const bool band = y % 20 < 5 || y % 20 >= 15;
        for (int x : {0, 37, 99})
            EXPECT_EQ(At(part, x, y), band ? kOrange : kWhite) << x << ", " << y;
    }
}

TEST(FZEffectStripeTest, CrossingsAreAveragedAndScaled)
{
    struct Case {
        float crossing;
        Rgb expected;
    };
    // Both bands are orange, so their average is orange again and only the factor shows: 255 * 0.5
    // = 127.5 is cut to 127, and 128 * 0.5 = 64.
    const Case cases[] = {{0.5f, {127, 64, 0}}, {1.0f, {255, 128, 0}}};
    for (const Case& c : cases) {
        FZPart part;
        MakePart(part, 100, 100);
        FZEffectStripe stripe;
        stripe.SetDirection(3);
        stripe.SetCrossingBrightness(c.crossing);
        ASSERT_EQ(stripe.Apply(part), 0);
        // Direction 3 lays bands both ways: (20, 20) lies in both, (10, 10) in neither and (30,
        // 20) only in the horizontal one.
        EXPECT_EQ(At(part, 20, 20), c.expected) << c.crossing;
        EXPECT_EQ(At(part, 10, 10), kWhite) << c.crossing;
        EXPECT_EQ(At(part, 30, 20), kOrange) << c.crossing;
    }
}

TEST(FZEffectStripeTest, ColoursCycleAndRestartPerDirection)
{
    FZPart part;
    MakePart(part, 60, 60);
    const unsigned char three[9] = {255, 0, 0, 0, 255, 0, 0, 0, 255};
    FZEffectStripe stripe;
    ASSERT_EQ(stripe.SetColors(3, three), 0);
    stripe.SetDirection(3);
    stripe.SetCrossingBrightness(1.0f);
    ASSERT_EQ(stripe.Apply(part), 0);
    // Column 30 lies between the vertical bands at 15 to 24 and 35 to 44, so these three samples
    // show the horizontal colours unmixed.
    EXPECT_EQ(At(part, 30, 2), (Rgb{255, 0, 0}));   // horizontal band 0
    EXPECT_EQ(At(part, 30, 20), (Rgb{0, 255, 0}));  // horizontal band 1
    EXPECT_EQ(At(part, 30, 40), (Rgb{0, 0, 255}));  // horizontal band 2
    EXPECT_EQ(At(part, 20, 30), (Rgb{0, 255, 0}));  // vertical band 1 starts again at colour 0
}

TEST(FZEffectStripeTest, DiagonalsCoverTheCanvas)
{
    for (int direction : {4, 5, 6}) {
        FZPart part;
        MakePart(part, 64, 48);
        FZEffectStripe stripe;
        stripe.SetDirection(direction);
        ASSERT_EQ(stripe.Apply(part), 0);
        int orange = 0;
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 64; ++x) orange += At(part, x, y) != kWhite;
        // Loose bounds, 1024 and 2764 of 3072 pixels, catch a diagonal that misses part of the
        // canvas or floods it without fixing its exact edges.
        EXPECT_GT(orange, 64 * 48 / 3) << direction;
        EXPECT_LT(orange, 64 * 48 * 9 / 10) << direction;
    }
}

TEST(FZEffectStripeTest, RefusalsChangeNothing)
{
    // Comparisons with NaN are false, so a plain "interval <= 0" test would let it through; it
    // needs its own case.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float interval, ratio;
        bool colours;
        int expected;
    };
    const Case cases[] = {
        {0.0f, 0.5f, true, -4},    {-20.0f, 0.5f, true, -4}, {nan, 0.5f, true, -4},
        {inf, 0.5f, true, -4},     {0.01f, 0.5f, true, -4},  {20.0f, nan, true, -4},
        {20.0f, 100.0f, true, -4}, {20.0f, 0.5f, false, -4},
    };
    for (const Case& c : cases) {
        FZPart part;
        MakePart(part, 30, 20);
        const std::vector<uchar> before = Colours(part);
        FZEffectStripe stripe;
        stripe.SetInterval(c.interval);
        stripe.SetWidthRatio(c.ratio);
        if (!c.colours) stripe.ReleaseColors();
        EXPECT_EQ(stripe.Apply(part), c.expected) << c.interval << " " << c.ratio;
        EXPECT_EQ(Colours(part), before) << c.interval << " " << c.ratio;
    }
}

TEST(FZEffectStripeTest, HugeIntervalEndsAfterOneBand)
{
    FZPart part;
    MakePart(part, 40, 30);
    FZEffectStripe stripe;
    // As a float this rounds to 2147483648, one more than a 32-bit int can hold, so band positions
    // stepped in int would overflow.
    stripe.SetInterval(2147483647.0f);
    stripe.SetDirection(6);
    EXPECT_EQ(stripe.Apply(part), 0);
    stripe.SetDirection(3);
    EXPECT_EQ(stripe.Apply(part), 0);
}

TEST(FZEffectStripeTest, EmptyPartIsLeftAlone)
{
    FZPart part;
    // With no pixel covered, Apply returns 0 ahead of the interval check and paints nothing.
    MakePart(part, 20, 20, false);
    const std::vector<uchar> before = Colours(part);
    FZEffectStripe stripe;
    stripe.SetInterval(0.0f);  // would be refused on a covered part
    EXPECT_EQ(stripe.Apply(part), 0);
    EXPECT_EQ(Colours(part), before);
}

TEST(FZEffectStripeTest, CanvasFailureKeepsTheColours)
{
    // Moves the failure through the first four requests, with a fresh part each time, so a colour
    // written before the last of them succeeds would show up.
    for (int failAt : {1, 2, 3, 4}) {
        FZPart part;
        MakePart(part, 30, 20);
        const std::vector<uchar> before = Colours(part);
        FZEffectStripe stripe;
        AllocationProbe probe;
        probe.Start(failAt);
        EXPECT_EQ(stripe.Apply(part), -2) << failAt;
        EXPECT_EQ(Colours(part), before) << failAt;
    }
}

TEST(FZEffectStripeTest, StripesOverTheAttributeColour)
{
    FZPart part;
    MakePart(part, 40, 40);
    FZAttributeEx attribute;
    part.GetAttribute(attribute);
    attribute.color[0] = 20;
    attribute.color[1] = 40;
    attribute.color[2] = 200;
    part.SetAttribute(attribute);
    part.SetColorBind(0);
    FZEffectStripe stripe;
    stripe.SetUsePartColor(1);
    ASSERT_EQ(stripe.Apply(part), 0);
    // Row 10 lies between bands and shows the colour underneath; row 20 lies in band 1.
    EXPECT_EQ(At(part, 5, 10), (Rgb{20, 40, 200}));
    EXPECT_EQ(At(part, 5, 20), kOrange);

    // With the part's own colours shown, they stay under the stripes.
    FZPart own;
    MakePart(own, 40, 40);
    ASSERT_EQ(stripe.Apply(own), 0);
    EXPECT_EQ(At(own, 5, 10), kGrey);
}

TEST(FZEffectStripeTest, DrapeEndsAndRefusesOversizedNets)
{
    FZPart part;
    MakePart(part, 64, 32);
    FZEffectStripe stripe;
    EXPECT_EQ(stripe.Drape(part), 0);
    FZPart wide;
    MakePart(wide, 400, 8);
    EXPECT_EQ(stripe.Drape(wide), -4);  // more than the net's cells along a side
}

}  // namespace

namespace {

TEST(FZEffectStripeTest, CanvasesBeyondTheBudgetAreRefusedBeforeAllocating)
{
    FZPart part;
    MakePart(part, 200, 100);  // two canvases of 21 bytes a pixel: 840000 bytes
    const std::vector<uchar> before = Colours(part);
    FZEffectStripe stripe;
    // One canvas of 420000 bytes would fit this budget and two do not, so the refusal depends on
    // weighing both together.
    const uint64_t previous = FMetaballField::SetMemoryBudget(800000);
    AllocationProbe probe;
    const int code = stripe.Apply(part);
    const int requests = probe.Requests();
    // The budget outlives the test, so it is restored before the expectations.
    FMetaballField::SetMemoryBudget(previous);
    EXPECT_EQ(code, -2);
    EXPECT_EQ(requests, 0);
    EXPECT_EQ(Colours(part), before);
}

}  // namespace

namespace {

TEST(FZEffectStripeTest, UncoveredPixelsAreColouredToo)
{
    FZPart part;
    MakePart(part, 40, 40);
    for (int x = 0; x < 40; ++x) part.GetRateRows()[20][x] = 0;
    part.GetRateRows()[10][5] = 0;
    FZEffectStripe stripe;
    ASSERT_EQ(stripe.Apply(part), 0);
    // One covered pixel elsewhere is enough for the whole canvas to be painted: this uncovered
    // pixel gets the band colour, the next one the colour between bands.
    EXPECT_EQ(At(part, 7, 20), kOrange);
    EXPECT_EQ(At(part, 5, 10), kWhite);
}

}  // namespace

namespace {

// One sheet: the six directions (flat profile, three colours), the eight profiles crossing
// horizontally and vertically, and the stripes over the part's own colours.
// KORVEL_UPDATE_GOLDEN=1 writes it anew.
TEST(FZEffectStripeTest, GoldenContactSheet)
{
    constexpr int kCell = 48, kColumns = 4;
    FDib sheet;
    ASSERT_EQ(sheet.Create(kCell * kColumns, kCell * 4, 3, 0), 0);
    const unsigned char three[9] = {220, 40, 40, 40, 180, 60, 50, 70, 220};
    // A fixed clock keeps anything seeded from it the same from run to run, which a comparison
    // with a stored picture needs.
    const RandomClockSource previous = SetRandomClockSource([]() -> uint32_t { return 77u; });
    for (int i = 0; i < 16; ++i) {
        FZPart part;
        SheetDome(part, kCell, 10.0f);
        FZEffectStripe stripe;
        ASSERT_EQ(stripe.SetColors(3, three), 0);
        stripe.SetInterval(12.0f);
        stripe.SetWidthRatio(0.6f);
        // Cells 0 to 5 take directions 1 to 6, cells 6 to 13 profiles 0 to 7, and cells 14 and 15
        // directions 6 and 4 over the part's colour.
        if (i < 6) {
            stripe.SetDirection(i + 1);
        } else if (i < 14) {
            stripe.SetDirection(3);
            stripe.SetProfile(i - 6);
        } else {
            stripe.SetDirection(i == 14 ? 6 : 4);
            stripe.SetUsePartColor(1);
            stripe.SetCrossingBrightness(1.0f);
        }
        ASSERT_EQ(stripe.Apply(part), 0) << i;
        PasteIntoSheet(sheet, part, i, kColumns, kCell);
    }
    SetRandomClockSource(previous);
    ExpectGolden(sheet, "stripe_directions_profiles");
}

}  // namespace
