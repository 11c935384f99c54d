/*
 * Checks the colour gradients that FZEffectGradation paints over a part. Small builders shape the
 * part's coverage and heights, a record receives its colours and settings, and Apply maps pixels
 * of the content box to a position t between 0 and 1 along a colour ramp, which the tests read
 * back as bytes. Types differ in what t is taken from: position, distance, depth, height or slope.
 * Further tests cover the ramp's limits, degenerate shapes, refusals that must leave the colours
 * alone, and a contact sheet compared with a stored picture.
 */
#include <gtest/gtest.h>

#include "GoldenPicture.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "FDib.h"
#include "FZEffectGradation.h"
#include "FZPart.h"

namespace {

using Rgb = std::array<int, 3>;

constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kRed{255, 0, 0};
constexpr Rgb kGreen{0, 255, 0};
constexpr Rgb kBlue{0, 0, 255};
// Matches none of the ramp colours used below, so a pixel that still holds it was not written. The
// three channels differ so that swapped channels would show as well.
constexpr Rgb kGrey{90, 91, 92};  // the colour every test part starts with

// A w x h part with every pixel covered, flat at height 0, coloured kGrey.
void Box(FZPart& part, int w, int h)
{
    // A fatal assertion needs a function returning void, and it leaves only this helper: after a
    // failed Create the calling test would still run on.
    ASSERT_EQ(part.Create(0, 0, w, h, 0.0f), 0);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            part.GetRateRows()[y][x] = 255;
            part.GetZRows()[y][x] = 0.0f;
            uchar* c = part.GetColorRows()[y] + 3 * x;
            c[0] = kGrey[0];
            c[1] = kGrey[1];
            c[2] = kGrey[2];
        }
    }
}

void Box10(FZPart& p) { Box(p, 10, 10); }
void Box11(FZPart& p) { Box(p, 11, 11); }
void Row12(FZPart& p) { Box(p, 12, 3); }
void Column12(FZPart& p) { Box(p, 3, 12); }
void Wide20(FZPart& p) { Box(p, 20, 10); }

// A 14 x 8 canvas whose covered pixels fill columns 2 to 11 of rows 1 to 6 but for (5, 3): the
// content box is 10 wide and holds one uncovered pixel.
void Framed(FZPart& p)
{
    Box(p, 14, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 14; ++x)
            p.GetRateRows()[y][x] = (x >= 2 && x <= 11 && y >= 1 && y <= 6) ? 255 : 0;
    // This hole lies inside the content box, whose corners are the covered extremes. The ramp
    // fills the whole box, so the hole is expected to be painted too: column 5 is the fourth of
    // ten, t = 3.5 / 10 = 0.35, which is black.
    p.GetRateRows()[3][5] = 0;
}

// Heights equal to the column number.
void HeightRamp(FZPart& p)
{
    // Heights run from 0 to 9, so for the contour type column 4 lies at 4 / 9 = 0.44 and stays
    // black, while column 5 at 0.56 turns white, whatever the row.
    Box(p, 10, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 10; ++x) p.GetZRows()[y][x] = static_cast<float>(x);
}

// Flat 11 x 11 with one raised pixel in the middle.
void Spike(FZPart& p)
{
    // On a flat part the middle pixel is the nearest to the centre and takes the first colour.
    // Raised to 10 it is far away once height counts, so the sphere and ellipsoid rows expect
    // white there and black right beside it.
    Box(p, 11, 11);
    p.GetZRows()[5][5] = 10.0f;
}

Rgb At(const FZPart& part, int x, int y)
{
    const uchar* c = part.GetColorRows()[y] + 3 * x;
    // Widened to int so that a failed comparison prints numbers instead of characters. The channel
    // order in a part is red, green, blue.
    return {c[0], c[1], c[2]};
}

std::vector<uchar> Colours(const FZPart& part)
{
    int w, h;
    part.GetSize(w, h);
    std::vector<uchar> out;
    // Copied row by row through the row pointers, so the result holds 3 * w bytes per row and
    // nothing is assumed about how the rows lie in memory.
    for (int y = 0; y < h; ++y)
        out.insert(out.end(), part.GetColorRows()[y], part.GetColorRows()[y] + 3 * w);
    return out;
}

void SetColours(FZEffectGradation& effect, const std::vector<Rgb>& colours)
{
    // Flattens the triples into the packed bytes that SetColors expects. The count passed on is in
    // colours, not bytes: three colours make nine bytes.
    std::vector<unsigned char> bytes;
    for (const Rgb& c : colours)
        for (int v : c) bytes.push_back(static_cast<unsigned char>(v));
    ASSERT_EQ(effect.SetColors(static_cast<int>(colours.size()), bytes.data()), 0);
}

// One pixel to look at, column first and then row, with the exact bytes expected there.
struct Probe {
    int x, y;
    Rgb rgb;
};

struct Case {
    const char* name;
    void (*build)(FZPart&);
    std::vector<Rgb> colours;
    // Type 7 with two colours depends on the column alone, so (0, 0) and (0, 9) agree; with four
    // colours the list goes top left, top right, bottom left, bottom right. Its blend is linear at
    // mix 1: column 0 of 10 has t = 0.05, and 255 x 0.05 = 12.75 is cut to 12.
    int type;
    // Width of the soft zone around a switch. With mix 0.25 and a switch at 0.5 the zone runs from
    // 0.375 to 0.625. Column 4 of 10 has t = 0.45, which is 0.3 of the way through; eased by 3u² -
    // 2u³ that gives 0.216, and 255 x 0.216 is cut to 55. Column 5 mirrors it with 0.784 and 199.
    float mix;
    // In degrees. At 90 the horizontal type runs down the rows: row 4 is the last black one and
    // row 5 the first white one, in every column probed.
    float angle;
    // How often the colour list is run through. Two colours repeated 3 times make six bands, each
    // two pixels wide on a 12-pixel row, so column 7 falls into band 3 (blue) and column 8 into
    // band 4 (red).
    int repeat;
    // The share of the box that the ramp takes up, measured about the middle; beyond it the end
    // colours continue. At 0.5 on 12 columns, column 4 has t = 0.375, stretched to 0.25 (red),
    // column 5 goes from 0.458 to 0.417 (green) and column 7 from 0.625 to 0.75 (blue).
    float span;
    std::vector<Probe> probes;
};

TEST(FZEffectGradationTest, ExpectedBytesPerType)
{
    // In the horizontal rows t is taken at the pixel's centre: (column + 0.5) / width. On 10
    // columns, 4 gives 0.45 and 5 gives 0.55, on either side of the switch at 0.5. Three colours
    // on 12 columns switch at 1/3 and 2/3, so column 3 (0.292) is red, 4 (0.375) green and 8
    // (0.708) blue. Most probes sit directly beside a switch, where a shift of one pixel would
    // show.
    const Case cases[] = {
        {"horizontal, hard switch in the middle",
         Box10,
         {kBlack, kWhite},
         0,
         0.0f,
         0.0f,
         1,
         1.0f,
         {{0, 0, kBlack}, {4, 9, kBlack}, {5, 0, kWhite}, {9, 9, kWhite}}},
        {"horizontal, mix widens the switch",
         Box10,
         {kBlack, kWhite},
         0,
         0.25f,
         0.0f,
         1,
         1.0f,
         {{0, 2, kBlack}, {4, 2, {55, 55, 55}}, {5, 2, {199, 199, 199}}, {9, 2, kWhite}}},
        {"three colours in equal bands",
         Row12,
         {kRed, kGreen, kBlue},
         0,
         0.0f,
         0.0f,
         1,
         1.0f,
         {{0, 1, kRed},
          {3, 1, kRed},
          {4, 1, kGreen},
          {7, 1, kGreen},
          {8, 1, kBlue},
          {11, 1, kBlue}}},
        {"vertical runs along the rows",
         Column12,
         {kRed, kGreen, kBlue},
         1,
         0.0f,
         0.0f,
         1,
         1.0f,
         {{1, 0, kRed},
          {1, 3, kRed},
          {1, 4, kGreen},
          {1, 7, kGreen},
          {1, 8, kBlue},
          {1, 11, kBlue}}},
        {"half span squeezes the ramp into the middle",
         Row12,
         {kRed, kGreen, kBlue},
         0,
         0.0f,
         0.0f,
         1,
         0.5f,
         {{0, 1, kRed},
          {4, 1, kRed},
          {5, 1, kGreen},
          {6, 1, kGreen},
          {7, 1, kBlue},
          {11, 1, kBlue}}},
        {"span 0 reads as 1",
         Row12,
         {kRed, kGreen, kBlue},
         0,
         0.0f,
         0.0f,
         1,
         0.0f,
         {{3, 1, kRed}, {4, 1, kGreen}, {8, 1, kBlue}}},
        {"repeat 3 alternates six bands",
         Row12,
         {kRed, kBlue},
         0,
         0.0f,
         0.0f,
         3,
         1.0f,
         {{0, 0, kRed},
          {1, 0, kRed},
          {2, 0, kBlue},
          {3, 0, kBlue},
          {4, 0, kRed},
          {7, 0, kBlue},
          {8, 0, kRed},
          {11, 0, kBlue}}},
        {"angle 90 turns the run to the rows",
         Box10,
         {kBlack, kWhite},
         0,
         0.0f,
         90.0f,
         1,
         1.0f,
         {{0, 0, kBlack}, {9, 4, kBlack}, {0, 5, kWhite}, {9, 9, kWhite}}},
        {"circle",
         Box11,
         {kBlack, kWhite},
         4,
         0.0f,
         0.0f,
         1,
         1.0f,
         {{5, 5, kBlack}, {8, 5, kBlack}, {9, 5, kWhite}, {0, 0, kWhite}}},
        {"ellipse",
         Wide20,
         {kBlack, kWhite},
         5,
         0.0f,
         0.0f,
         1,
         1.0f,
         {{9, 5, kBlack}, {6, 5, kBlack}, {0, 5, kWhite}, {10, 0, kWhite}, {0, 0, kWhite}}},
        {"rectangle",
         Box10,
         {kBlack, kWhite},
         6,
         0.0f,
         0.0f,
         1,
         1.0f,
         {{0, 5, kWhite}, {4, 4, kBlack}, {5, 9, kWhite}, {5, 5, kBlack}}},
        {"four corners, linear",
         Box10,
         {kBlack, kWhite},
         7,
         1.0f,
         0.0f,
         1,
         1.0f,
         {{0, 0, {12, 12, 12}},
          {0, 9, {12, 12, 12}},
          {2, 4, {63, 63, 63}},
          {9, 5, {242, 242, 242}}}},
        {"four corners, one colour each",
         Box10,
         {kRed, kGreen, kBlue, kWhite},
         7,
         0.0f,
         0.0f,
         1,
         1.0f,
         {{0, 0, kRed}, {9, 0, kGreen}, {0, 9, kBlue}, {9, 9, kWhite}}},
        {"contour lines follow the height",
         HeightRamp,
         {kBlack, kWhite},
         101,
         0.0f,
         0.0f,
         1,
         1.0f,
         {{0, 0, kBlack}, {4, 3, kBlack}, {5, 0, kWhite}, {9, 3, kWhite}}},
        {"sphere counts the height",
         Spike,
         {kBlack, kWhite},
         102,
         0.0f,
         0.0f,
         1,
         1.0f,
         {{4, 5, kBlack}, {5, 5, kWhite}, {2, 5, kWhite}}},
        {"ellipsoid counts the height",
         Spike,
         {kBlack, kWhite},
         103,
         0.0f,
         0.0f,
         1,
         1.0f,
         {{4, 5, kBlack}, {5, 5, kWhite}, {2, 5, kWhite}}},
        {"outside the box kept, uncovered inside coloured",
         Framed,
         {kBlack, kWhite},
         0,
         0.0f,
         0.0f,
         1,
         1.0f,
         {{0, 3, kGrey},
          {1, 3, kGrey},
          {12, 3, kGrey},
          {5, 0, kGrey},
          {5, 7, kGrey},
          {2, 3, kBlack},
          {5, 3, kBlack},
          {6, 1, kBlack},
          {7, 6, kWhite},
          {11, 3, kWhite}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FZPart part;
        c.build(part);
        // A new record per case, so that no setting left by an earlier row can reach a later one.
        FZEffectGradation effect;
        SetColours(effect, c.colours);
        effect.SetType(c.type);
        effect.SetMix(c.mix);
        effect.SetAngle(c.angle);
        effect.SetRepeat(c.repeat);
        effect.SetSpan(c.span);
        ASSERT_EQ(effect.Apply(part), 0);
        for (const Probe& p : c.probes)
            EXPECT_EQ(At(part, p.x, p.y), p.rgb) << "at " << p.x << "," << p.y;
    }
}

TEST(FZEffectGradationTest, DefaultsSettersAndGetters)
{
    FZEffectGradation effect;
    EXPECT_EQ(effect.GetType(), 0);
    EXPECT_EQ(effect.GetHueInterpolation(), 0);
    EXPECT_EQ(effect.GetSpan(), 1.0f);
    EXPECT_EQ(effect.GetBias(), 0.0f);
    EXPECT_EQ(effect.GetAngle(), 0.0f);
    EXPECT_EQ(effect.GetRepeat(), 1);
    EXPECT_EQ(effect.GetMix(), 0.0f);
    EXPECT_EQ(effect.GetSwirl(), 360.0f);
    int count = 0;
    // GetColors is given no buffer size, so the caller must provide three bytes for each stored
    // colour; a new record holds two.
    unsigned char rgb[6] = {};
    effect.GetColors(&count, rgb);
    ASSERT_EQ(count, 2);
    const unsigned char blackWhite[6] = {0, 0, 0, 255, 255, 255};
    EXPECT_EQ(std::memcmp(rgb, blackWhite, 6), 0);

    // Zero and negative counts become 1 in the setter. Large counts are stored as given and
    // refused only by Apply, because the limit depends on the number of colours too.
    effect.SetRepeat(0);
    EXPECT_EQ(effect.GetRepeat(), 1);
    effect.SetRepeat(-7);
    EXPECT_EQ(effect.GetRepeat(), 1);
    effect.SetSpan(-2.0f);  // stored unchanged, read as 1 when applied
    EXPECT_EQ(effect.GetSpan(), -2.0f);
    effect.SetSwirlTurns(3);
    EXPECT_EQ(effect.GetSwirl(), 1080.0f);
    // Multiplied as a float: a huge count of turns does not wrap into a negative angle.
    effect.SetSwirlTurns(2000000000);
    EXPECT_FLOAT_EQ(effect.GetSwirl(), 7.2e11f);
    effect.SetSwirl(-45.0f);
    EXPECT_EQ(effect.GetSwirl(), -45.0f);
}

TEST(FZEffectGradationTest, SetColorsRefusesFewerThanTwoAndKeepsTheOldOnes)
{
    FZEffectGradation effect;
    const unsigned char three[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    ASSERT_EQ(effect.SetColors(3, three), 0);
    const unsigned char one[3] = {200, 200, 200};
    // Bad counts and a null pointer are turned down with the same code, and the three colours set
    // before must survive all four attempts, count and bytes alike.
    EXPECT_EQ(effect.SetColors(1, one), -4);
    EXPECT_EQ(effect.SetColors(0, one), -4);
    EXPECT_EQ(effect.SetColors(-5, one), -4);
    EXPECT_EQ(effect.SetColors(2, nullptr), -4);
    int count = 0;
    unsigned char out[9] = {};
    effect.GetColors(&count, out);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(std::memcmp(out, three, 9), 0);
}

TEST(FZEffectGradationTest, AssignmentTakesColoursAndShapeButKeepsTheTargetsTone)
{
    FZEffectGradation source;
    const unsigned char colours[9] = {10, 20, 30, 40, 50, 60, 70, 80, 90};
    source.SetColors(3, colours);
    source.SetType(8);
    source.SetSpan(0.5f);
    source.SetAngle(30.0f);
    source.SetMix(0.75f);
    source.SetHueInterpolation(1);
    source.SetBias(2.0f);
    source.SetRepeat(4);
    source.SetSwirl(90.0f);

    FZEffectGradation target;
    // Bias and repeat get values that differ from both the defaults and the source, so the checks
    // below can tell a kept value from a copied or a reset one. Hue interpolation and swirl are
    // left at their defaults, 0 and 360, while the source holds 1 and 90.
    target.SetBias(-1.0f);
    target.SetRepeat(2);
    target = source;
    EXPECT_EQ(target.GetType(), 8);
    EXPECT_EQ(target.GetSpan(), 0.5f);
    EXPECT_EQ(target.GetAngle(), 30.0f);
    EXPECT_EQ(target.GetMix(), 0.75f);
    int count = 0;
    unsigned char out[9] = {};
    target.GetColors(&count, out);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(std::memcmp(out, colours, 9), 0);
    EXPECT_EQ(target.GetHueInterpolation(), 0);
    EXPECT_EQ(target.GetBias(), -1.0f);
    EXPECT_EQ(target.GetRepeat(), 2);
    EXPECT_EQ(target.GetSwirl(), 360.0f);

    // The copy is deep, and self-assignment changes nothing.
    source.SetColors(2, colours + 3);
    target.GetColors(&count, out);
    EXPECT_EQ(count, 3);
    FZEffectGradation& alias = target;
    // An assignment that released the target's colours before copying them would lose the list
    // here, since both sides are the same record.
    target = alias;
    EXPECT_EQ(target.GetColorCount(), 3);
    EXPECT_EQ(target.GetType(), 8);
}

TEST(FZEffectGradationTest, RefusalsLeaveThePartAsItWas)
{
    struct Refusal {
        const char* name;
        void (*prepare)(FZEffectGradation&, FZPart&);
        // What Apply returns. Code 0 appears here as well: an unknown type, or a shape with
        // nothing to spread the ramp over, counts as success with no pixel changed. Bad settings
        // give -4.
        int code;
    };
    const Refusal refusals[] = {
        {"type 2", [](FZEffectGradation& e, FZPart&) { e.SetType(2); }, 0},
        {"unknown type", [](FZEffectGradation& e, FZPart&) { e.SetType(999); }, 0},
        {"no colours after Clear", [](FZEffectGradation& e, FZPart&) { e.Clear(); }, -4},
        {"no colours after assignment from a cleared record",
         [](FZEffectGradation& e, FZPart&) {
             // The empty colour list must travel with the assignment; if the target kept its own
             // red and blue, Apply would paint instead of returning -4.
             FZEffectGradation empty;
             empty.Clear();
             e = empty;
         },
         -4},
        {"repeat beyond every bound",
         [](FZEffectGradation& e, FZPart&) { e.SetRepeat(2000000000); }, -4},
        {"swirl whose list overflows the ramp limit by its two wrap stops",
         [](FZEffectGradation& e, FZPart&) {
             e.SetType(8);
             // Two colours times 32768 is 65536 entries, just what a ramp may hold, but a swirl
             // adds two wrap stops and reaches 65538. The same repeat is accepted for type 0 in
             // RampLimitIsInclusive.
             e.SetRepeat(32768);
         },
         -4},
        {"outline with every depth equal",
         [](FZEffectGradation& e, FZPart& p) {
             e.SetType(3);
             // Clears the coverage only. The one pixel covered afterwards has a single depth, so
             // smallest and largest depth are equal and there is no range to map to t.
             p.GetImage().ClearRate();
             p.GetRateRows()[2][3] = 255;
         },
         0},
        {"contour on a flat part", [](FZEffectGradation& e, FZPart&) { e.SetType(101); }, 0},
        {"sphere on a single pixel",
         [](FZEffectGradation& e, FZPart& p) {
             e.SetType(102);
             p.GetImage().ClearRate();
             p.GetRateRows()[2][3] = 255;
         },
         0},
        {"ellipsoid on a one-row part",
         [](FZEffectGradation& e, FZPart& p) {
             e.SetType(103);
             p.GetImage().ClearRate();
             // Covers the full width of the 6 x 5 part but a single row, so the shape has no
             // extent from row to row.
             for (int x = 0; x < 6; ++x) p.GetRateRows()[2][x] = 255;
         },
         0},
        {"swirl on a rotated single pixel",
         [](FZEffectGradation& e, FZPart& p) {
             e.SetType(8);
             // A single pixel with an angle is an error for the swirl, unlike the single pixels of
             // the outline and sphere rows, which return 0.
             e.SetAngle(30.0f);
             p.GetImage().ClearRate();
             p.GetRateRows()[2][3] = 255;
         },
         -11},
        {"nothing covered", [](FZEffectGradation&, FZPart& p) { p.GetImage().ClearRate(); }, 0},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.name);
        FZPart part;
        Box(part, 6, 5);
        FZEffectGradation effect;
        SetColours(effect, {kRed, kBlue});
        r.prepare(effect, part);
        // Taken after prepare has run, so that the comparison shows only what Apply does to the
        // colours.
        const std::vector<uchar> before = Colours(part);
        EXPECT_EQ(effect.Apply(part), r.code);
        EXPECT_EQ(Colours(part), before);
    }
}

TEST(FZEffectGradationTest, RampLimitIsInclusive)
{
    FZPart part;
    Box(part, 3, 1);
    FZEffectGradation effect;
    SetColours(effect, {kRed, kBlue});
    // Even entries are red and odd ones blue. The centre of column 0 lands at 65536 / 6 =
    // 10922.67, hence the even entry 10922, and that of column 2 at 54613.33, hence the odd 54613.
    // One more repeat would exceed the limit.
    effect.SetRepeat(32768);  // exactly 65536 entries, each 1/65536 wide
    ASSERT_EQ(effect.Apply(part), 0);
    EXPECT_EQ(At(part, 0, 0), kRed);   // t = 1/6 lies in entry 10922
    EXPECT_EQ(At(part, 2, 0), kBlue);  // t = 5/6 lies in entry 54613
}

TEST(FZEffectGradationTest, BadBoxOrMissingColourRowsAreRefused)
{
    FZPart part;
    Box(part, 6, 5);
    FZEffectGradation effect;
    const std::vector<uchar> before = Colours(part);
    // Box edges are inclusive, so on a 6 x 5 part the largest valid right edge is 5 and the
    // largest bottom edge 4. The rows try a negative left edge, a right edge of 6, a bottom edge
    // of 5, and a left edge beyond the right one.
    const FRect outside[] = {{-1, 0, 3, 3}, {0, 0, 6, 3}, {0, 0, 3, 5}, {4, 0, 3, 3}};
    for (const FRect& box : outside) EXPECT_EQ(effect.ApplyInRect(part, box), -4);
    EXPECT_EQ(Colours(part), before);
    EXPECT_EQ(effect.ApplyInRect(part, FRect{1, 1, 4, 3}), 0);
    EXPECT_EQ(At(part, 0, 1), kGrey);
    // The record still has its default black and white. The ramp is measured over the given box,
    // not over the part: column 1 is the first of four, t = 0.125, which is black.
    EXPECT_EQ(At(part, 1, 1), kBlack);

    FZPart empty;
    // A part on which Create was never called has no colour rows, and that is reported with its
    // own code rather than as a bad box.
    EXPECT_EQ(effect.ApplyInRect(empty, FRect{0, 0, 0, 0}), -11);
}

// One covered pixel off the centre of a 5 x 5 canvas: turned by an angle, its extent is a point.
void OnePixel(FZPart& p)
{
    Box(p, 5, 5);
    p.GetImage().ClearRate();
    p.GetRateRows()[1][3] = 255;
}

// Where a type's t would divide by zero the pixel takes the first colour, never a NaN's bytes.
TEST(FZEffectGradationTest, ZeroDenominatorsGiveTheFirstColour)
{
    struct Row {
        const char* name;
        int type;
        void (*build)(FZPart&);
    };
    const Row rows[] = {
        {"circle, one pixel on the centre", 4,
         [](FZPart& p) {
             Box(p, 5, 5);
             p.GetImage().ClearRate();
             p.GetRateRows()[2][2] = 255;
         }},
        {"slope to x, flat part", 104, Box10},
        {"slope to y, flat part", 105, Box10},
        {"slope, flat part", 106, Box10},
        {"slope variation, uniform part", 108, Box10},
        {"horizontal, one pixel turned by the angle", 0, OnePixel},
        {"vertical, one pixel turned by the angle", 1, OnePixel},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FZPart part;
        row.build(part);
        FZEffectGradation effect;
        SetColours(effect, {kRed, kBlue});
        effect.SetType(row.type);
        // Only the two linear types need the turn: it is what shrinks the extent of their single
        // pixel to a point and makes the divisor zero.
        if (row.type <= 1) effect.SetAngle(30.0f);
        ASSERT_EQ(effect.Apply(part), 0);
        FRect box;
        ASSERT_TRUE(part.GetImage().GetBoundingRect(box));
        // The bounding box is inclusive on all sides, hence <= in both loops. For the single-pixel
        // parts it is that one pixel, for the flat ones the whole canvas.
        for (int y = box.top; y <= box.bottom; ++y)
            for (int x = box.left; x <= box.right; ++x)
                ASSERT_EQ(At(part, x, y), kRed) << x << "," << y;
    }
}

// A dome over a disc: steep at the rim, level on top.
void Dome(FZPart& part, int size)
{
    Box(part, size, size);
    // The radius stops one pixel short of the canvas, so the outermost rows and columns stay
    // uncovered. For size 24 the centre is 12 and r is 11: column 0 of row 12 lies 11.5 away and
    // is left out, column 1 at 10.5 is the first covered one.
    const float c = size * 0.5f, r = size * 0.5f - 1.0f;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float dx = x + 0.5f - c, dy = y + 0.5f - c;
            const float q = (dx * dx + dy * dy) / (r * r);
            part.GetRateRows()[y][x] = q <= 1.0f ? 255 : 0;
            part.GetZRows()[y][x] = q <= 1.0f ? r * std::sqrt(1.0f - q) : 0.0f;
        }
    }
}

// A cone: its normals point away from the apex, so their direction is the pixel's direction.
void Cone(FZPart& part, int size)
{
    Box(part, size, size);
    const float c = size * 0.5f;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float dx = x + 0.5f - c, dy = y + 0.5f - c;
            // The heights stay above 0 at the size of 40 used here: a corner pixel is about 27.6
            // from the apex, which leaves 12.4. All pixels remain covered, so the content box is
            // centred on the apex.
            part.GetZRows()[y][x] = 40.0f - std::sqrt(dx * dx + dy * dy);
        }
    }
}

TEST(FZEffectGradationTest, OutlineAndSlopesOnADome)
{
    struct Row {
        int type;
        Rgb top, rim;
    };
    // Outline: the deepest pixels take the last colour. Slope: level ground is t = 1 (last
    // colour), the steepest rim t = 0. Variation: the creased rim is the least uniform.
    const Row rows[] = {{3, kBlue, kRed}, {106, kBlue, kRed}, {108, kRed, kBlue}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.type);
        FZPart part;
        Dome(part, 24);
        FZEffectGradation effect;
        SetColours(effect, {kRed, kBlue});
        effect.SetType(row.type);
        ASSERT_EQ(effect.Apply(part), 0);
        EXPECT_EQ(At(part, 12, 12), row.top);
        // Column 1 and, in the next check, row 22 are the outermost covered pixels on their lines,
        // both 10.5 from the centre along the axis.
        EXPECT_EQ(At(part, 1, 12), row.rim);
        EXPECT_EQ(At(part, 12, 22), row.rim);
    }
    // Slope to x: the left flank faces -x, the right flank +x, the top neither.
    FZPart part;
    Dome(part, 24);
    FZEffectGradation effect;
    SetColours(effect, {kRed, kGreen, kBlue});
    // With three hard bands the middle one catches the level top, whose normal is at a right angle
    // to x, and the flanks fall into the first and last band.
    effect.SetType(104);
    ASSERT_EQ(effect.Apply(part), 0);
    EXPECT_EQ(At(part, 2, 12), kRed);  // normal far from +x: the largest angle, t = 0
    EXPECT_EQ(At(part, 12, 12), kGreen);
    EXPECT_EQ(At(part, 21, 12), kBlue);
}

// The swirl and the direction of the slope go once around the circle, so their colour list wraps:
// repeat 3 over A and B gives A, B, A, B, A, B in the six sectors from angle 0.
TEST(FZEffectGradationTest, AroundTheCentreTheRunWraps)
{
    for (int type : {8, 107}) {
        SCOPED_TRACE(type);
        FZPart part;
        if (type == 8)
            Box(part, 40, 40);
        else
            Cone(part, 40);
        FZEffectGradation effect;
        SetColours(effect, {kRed, kBlue});
        effect.SetType(type);
        effect.SetRepeat(3);
        // The default swirl is a full turn of 360 degrees, which would bend the sectors; at 0
        // their borders are straight rays from the centre.
        effect.SetSwirl(0.0f);
        ASSERT_EQ(effect.Apply(part), 0);
        for (int sector = 0; sector < 6; ++sector) {
            // Aims at the middle of each 60-degree sector, 12 pixels from the centre, well away
            // from the switches. Sector 0 gives 30 degrees and pixel (30, 26), sector 3 gives 210
            // degrees and pixel (9, 14). Rows count downward, so the angle grows clockwise on the
            // upright picture.
            const double a = (sector * 60.0 + 30.0) * 3.14159265 / 180.0;
            const int x = static_cast<int>(20.0 + 12.0 * std::cos(a));
            const int y = static_cast<int>(20.0 + 12.0 * std::sin(a));
            EXPECT_EQ(At(part, x, y), sector % 2 ? kBlue : kRed) << "sector " << sector;
        }
    }

    // With a wide mix the seam at angle 0 blends like every other boundary: the pixels just
    // above and just below the positive x axis get mirrored mixtures of the last and first colour.
    FZPart part;
    Box(part, 40, 40);
    FZEffectGradation effect;
    SetColours(effect, {kRed, kBlue});
    effect.SetType(8);
    effect.SetSwirl(0.0f);
    effect.SetMix(1.0f);
    ASSERT_EQ(effect.Apply(part), 0);
    // Rows 20 and 19 lie half a pixel on either side of the centre line, about 1.8 degrees from
    // the seam. The red of one must match the blue of the other, and the two lower bounds make
    // sure that this is a real mixture and not two pure colours.
    const Rgb below = At(part, 35, 20), above = At(part, 35, 19);
    EXPECT_NEAR(below[0], above[2], 2);
    EXPECT_NEAR(below[2], above[0], 2);
    EXPECT_GT(below[0], 100);
    EXPECT_GT(below[2], 100);
}

TEST(FZEffectGradationTest, SwirlTwistsTheSectors)
{
    FZPart straight, twisted;
    Box(straight, 40, 40);
    Box(twisted, 40, 40);
    FZEffectGradation effect;
    SetColours(effect, {kRed, kBlue});
    effect.SetType(8);
    effect.SetSwirl(0.0f);
    ASSERT_EQ(effect.Apply(straight), 0);
    effect.SetSwirl(360.0f);
    ASSERT_EQ(effect.Apply(twisted), 0);
    EXPECT_NE(Colours(straight), Colours(twisted));
    // A full turn at the centre, only a little at the far corners of the extent.
    EXPECT_EQ(At(straight, 0, 0), At(twisted, 0, 0));
}

// Every type with its less common settings on a dome whose box has uncovered corners: a
// defined result that does not depend on anything but the part and the record.
TEST(FZEffectGradationTest, EveryTypeIsRepeatableWithUnusualSettings)
{
    // Type 2 is left out because Apply accepts it without painting. The angles include a negative
    // one beyond half a turn and a NaN, for which the outcome only has to be the same each time.
    const int types[] = {0, 1, 3, 4, 5, 6, 7, 8, 101, 102, 103, 104, 105, 106, 107, 108};
    const float angles[] = {0.0f, 30.0f, -200.0f, std::nanf("")};
    for (int type : types) {
        for (float angle : angles) {
            SCOPED_TRACE(testing::Message() << "type " << type << " angle " << angle);
            FZEffectGradation effect;
            SetColours(effect, {kRed, kGreen, kBlue});
            effect.SetType(type);
            effect.SetAngle(angle);
            effect.SetRepeat(2);
            effect.SetMix(0.6f);
            effect.SetBias(-1.5f);
            effect.SetHueInterpolation(1);
            effect.SetSwirlTurns(-3);
            FZPart first, second;
            Dome(first, 14);
            Dome(second, 14);
            ASSERT_EQ(effect.Apply(first), 0);
            // The same record runs twice on equal parts, so anything it carried over from the
            // first run, or any memory read before being set, could show as a difference.
            ASSERT_EQ(effect.Apply(second), 0);
            EXPECT_EQ(Colours(first), Colours(second));
            EXPECT_EQ(At(first, 0, 0), kGrey);  // outside the content box
        }
    }
}

TEST(FZEffectGradationTest, HueInterpolationRunsThroughTheHuesBetween)
{
    for (int hue : {0, 1}) {
        SCOPED_TRACE(hue);
        FZPart part;
        Box(part, 11, 3);
        FZEffectGradation effect;
        SetColours(effect, {kGreen, kBlue});  // hues 120 and 240
        effect.SetMix(1.0f);
        effect.SetHueInterpolation(hue);
        ASSERT_EQ(effect.Apply(part), 0);
        // Column 5 of 11 has its centre at 5.5 / 11 = 0.5, exactly between the two colours.
        const Rgb middle = At(part, 5, 1);  // t = 0.5, both colours weigh one half
        if (hue) {
            EXPECT_LT(middle[0], 3);  // hue 180: cyan at full strength
            EXPECT_GT(middle[1], 252);
            EXPECT_GT(middle[2], 252);
        } else {
            // Blending the channels directly gives half of each colour, 127.5 cut to 127, a dark
            // teal instead of the full-strength cyan of the hue path.
            EXPECT_EQ(middle, (Rgb{0, 127, 127}));
        }
        EXPECT_GT(At(part, 0, 1)[1], 240);
    }
}

TEST(FZEffectGradationTest, RampColourConversions)
{
    FZEffectGradation effect;
    const unsigned char orange[3] = {255, 128, 0};
    float w[3];
    effect.ToRampColor(orange, w);
    EXPECT_FLOAT_EQ(w[1], 128.0f / 255.0f);
    unsigned char back[3];
    effect.FromRampColor(back, w);
    EXPECT_EQ(back[0], 255);
    EXPECT_EQ(back[2], 0);
    EXPECT_NEAR(back[1], 128, 1);

    effect.SetHueInterpolation(1);
    effect.ToRampColor(orange, w);
    // The hue is stored as a fraction of the circle: 60 x 128 / 255 = 30.1 degrees is kept as
    // about 0.084. The order in the array is hue, lightness, saturation, and the lightness is the
    // mean of the largest and smallest channel, (1 + 0) / 2.
    EXPECT_NEAR(w[0] * 360.0f, 30.1f, 0.2f);  // hue
    EXPECT_NEAR(w[1], 0.5f, 0.01f);           // lightness
    EXPECT_NEAR(w[2], 1.0f, 1e-6f);           // saturation
    effect.FromRampColor(back, w[0], w[1], w[2]);
    EXPECT_EQ(back[0], 255);
    EXPECT_NEAR(back[1], 128, 1);
    EXPECT_EQ(back[2], 0);

    // Out-of-range and NaN channels give defined bytes.
    effect.SetHueInterpolation(0);
    // 1.5 is held at 1 and gives 255, -0.5 is held at 0, and the NaN ends as 0 too.
    effect.FromRampColor(back, 1.5f, -0.5f, std::nanf(""));
    EXPECT_EQ(back[0], 255);
    EXPECT_EQ(back[1], 0);
    EXPECT_EQ(back[2], 0);
}

// One contact sheet of every type on a dome with a dimple, four colours, some mix and a turned
// angle, checked against the golden picture within a small per-channel tolerance and a budget of
// differing pixels. KORVEL_UPDATE_GOLDEN=1 writes it anew.
TEST(FZEffectGradationTest, GoldenContactSheet)
{
    // The position in this list decides the cell, so inserting or reordering a type moves the
    // pictures and no longer fits the stored sheet. The list, the loop's count of 16 and the 4 x 4
    // grid must agree.
    const int types[] = {0, 1, 3, 4, 5, 6, 7, 8, 101, 102, 103, 104, 105, 106, 107, 108};
    constexpr int kCell = 48, kColumns = 4, kRows = 4;
    FDib sheet;
    ASSERT_EQ(sheet.Create(kCell * kColumns, kCell * kRows, 3, 0), 0);
    for (int i = 0; i < 16; ++i) {
        FZPart part;
        Dome(part, kCell);
        // A dimple off the centre gives the slope types something to show besides the dome.
        for (int y = 0; y < kCell; ++y)
            for (int x = 0; x < kCell; ++x) {
                const float dx = x + 0.5f - 30.0f, dy = y + 0.5f - 18.0f;
                // The dimple has radius 8 (64 is its square) and depth 6. The drop fades to 0 at
                // its border, so it joins the dome without a step. It lies wholly on the covered
                // disc, whose radius is 23 in a 48-pixel cell.
                const float d2 = dx * dx + dy * dy;
                if (d2 < 64.0f && part.GetRateRows()[y][x])
                    part.GetZRows()[y][x] -= 6.0f * (1.0f - d2 / 64.0f);
            }
        FZEffectGradation effect;
        SetColours(effect, {kRed, {255, 230, 0}, kGreen, kBlue});
        effect.SetType(types[i]);
        effect.SetMix(0.5f);
        effect.SetAngle(20.0f);
        ASSERT_EQ(effect.Apply(part), 0) << "type " << types[i];
        // Cells fill row by row: i = 5, which is type 6, goes to column 1 of row 1 and starts at
        // (48, 48).
        const int left = (i % kColumns) * kCell, top = (i / kColumns) * kCell;
        for (int y = 0; y < kCell; ++y) {
            // Rows of the bitmap run bottom-up; the sheet shows each part upright.
            uchar* row = sheet.GetData() +
                         static_cast<size_t>(sheet.GetHeight() - 1 - (top + y)) * sheet.GetStride();
            for (int x = 0; x < kCell; ++x) {
                const Rgb c = At(part, x, y);
                uchar* px = row + 3 * (left + x);
                // The bitmap stores blue first and the part red first, so the outer channels
                // change places.
                px[0] = static_cast<uchar>(c[2]);
                px[1] = static_cast<uchar>(c[1]);
                px[2] = static_cast<uchar>(c[0]);
            }
        }
    }

    ExpectGolden(sheet, "gradation_types");
}

}  // namespace
