#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "FZLineBands.h"
#include "FZPart.h"
#include "WorkBudget.h"

namespace {

struct Line {
    float x, y, dx, dy, radius;
};

// A w x h part whose colours vary from pixel to pixel; every seventh pixel along the rows is
// uncovered (its colour must stay as it was).
void MakeCanvas(FZPart& part, int w, int h)
{
    ASSERT_EQ(part.Create(0, 0, w, h, 0.0f), 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uchar rgb[3] = {static_cast<uchar>(x * 37 + y * 11), static_cast<uchar>(x * 5),
                                  static_cast<uchar>(200 - y * 3)};
            part.SetPixel(x, y, 0.0f, (x + y * w) % 7 == 3 ? 0 : 255, rgb);
        }
}

float LengthOf(const Line& l) { return std::sqrt(l.dx * l.dx + l.dy * l.dy); }

// The lines disc after disc, 0.2 pixel apart, as the soft disc paints each.
void PaintDiscByDisc(FZPart& part, const std::vector<Line>& lines, unsigned int rgb)
{
    for (const Line& l : lines) {
        const float length = LengthOf(l);
        if (!(length > 0)) {
            part.PaintDiscSmooth(l.x, l.y, l.radius, rgb);
            continue;
        }
        for (float t = 0; t <= length; t += 0.2f)
            part.PaintDiscSmooth(l.x + t * l.dx / length, l.y + t * l.dy / length, l.radius, rgb);
    }
}

void PaintBands(FZPart& part, const std::vector<Line>& lines, unsigned int rgb)
{
    FZLineBands bands;
    for (const Line& l : lines)
        ASSERT_EQ(bands.Add(l.x, l.y, l.dx, l.dy, LengthOf(l), l.radius), 0);
    ASSERT_EQ(bands.Paint(part, rgb), 0);
}

// The colours of the covered pixels must be those the discs one by one leave; the uncovered ones
// keep theirs.
void ExpectSameColours(const FZPart& bands, const FZPart& discs, const FZPart& before)
{
    int w, h;
    bands.GetSize(w, h);
    int differing = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uchar* got = bands.GetColorRows()[y] + 3 * x;
            const uchar* want =
                (bands.GetRateRows()[y][x] ? discs : before).GetColorRows()[y] + 3 * x;
            if (std::memcmp(got, want, 3) != 0 && differing++ < 5)
                ADD_FAILURE() << "pixel " << x << "," << y << ": " << int(got[0]) << " "
                              << int(got[1]) << " " << int(got[2]) << " instead of " << int(want[0])
                              << " " << int(want[1]) << " " << int(want[2]);
        }
    EXPECT_EQ(differing, 0);
}

// The lines painted over a w x h canvas as bands and disc by disc give the same colours.
void ExpectBandsAsDiscs(int w, int h, const std::vector<Line>& lines, unsigned int rgb)
{
    FZPart before, discs, bands;
    MakeCanvas(before, w, h);
    ASSERT_EQ(discs.Copy(before), 0);
    ASSERT_EQ(bands.Copy(before), 0);
    PaintDiscByDisc(discs, lines, rgb);
    PaintBands(bands, lines, rgb);
    ExpectSameColours(bands, discs, before);
}

}  // namespace

TEST(FZLineBandsTest, BandsLeaveTheBytesOfTheDiscsOneByOne)
{
    const struct {
        const char* name;
        std::vector<Line> lines;
        unsigned int rgb;
    } cases[] = {
        {"thin edges of a mesh",
         {{10.3f, 12.1f, 40.0f, 0.0f, 1.0f},
          {10.3f, 12.1f, 0.0f, 36.5f, 1.0f},
          {50.3f, 12.1f, -40.0f, 36.5f, 2.0f},
          {11.0f, 48.6f, 39.3f, 0.2f, 0.5f}},
         0x000000u},
        {"a coloured line over itself",
         {{5.5f, 5.5f, 50.0f, 37.0f, 3.2f}, {55.5f, 42.5f, -50.0f, -37.0f, 3.2f}},
         0x2578C8u},
        {"wide and overlapping",
         {{30.0f, 30.0f, 17.0f, -9.0f, 11.7f},
          {8.2f, 50.1f, 44.0f, 3.0f, 7.25f},
          {47.0f, 21.0f, -30.0f, 25.0f, 15.0f}},
         0xF0E0D0u},
        {"short, single and off the canvas",
         {{20.0f, 20.0f, 0.15f, 0.05f, 4.0f},
          {33.3f, 7.7f, 0.0f, 0.0f, 2.6f},
          {-6.0f, 30.0f, 10.0f, 4.0f, 5.5f},
          {70.0f, 70.0f, -8.0f, -9.0f, 9.0f}},
         0x7F7F7Fu},
        {"a band reaching over the canvas",
         {{3.0f, 40.0f, 55.0f, -30.0f, 60.0f}, {30.0f, 1.0f, 2.0f, 50.0f, 2.4f}},
         0x10FF40u},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectBandsAsDiscs(64, 56, c.lines, c.rgb);
    }
}

// Lines of every kind laid at random (a fixed draw): short and single ones, ones off the canvas,
// thin and wide ones, in one colour over varied colours.
TEST(FZLineBandsTest, RandomLinesLeaveTheBytesOfTheDiscsOneByOne)
{
    uint32_t state = 20261215u;
    auto next = [&state]() {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    };
    auto unit = [&next]() { return static_cast<float>(next() % 100000u) / 100000.0f; };
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        const int w = 20 + static_cast<int>(next() % 50), h = 20 + static_cast<int>(next() % 50);
        std::vector<Line> lines;
        const int count = 1 + static_cast<int>(next() % 10);
        for (int i = 0; i < count; ++i) {
            Line l;
            l.x = unit() * (w + 20.0f) - 10.0f;
            l.y = unit() * (h + 20.0f) - 10.0f;
            const float scale = next() % 3 == 0 ? 0.05f : 1.0f;
            l.dx = (unit() - 0.5f) * 2.0f * w * scale;
            l.dy = next() % 6 == 0 ? 0.0f : (unit() - 0.5f) * 2.0f * h * scale;
            const int kind = static_cast<int>(next() % 4);
            l.radius = kind == 0 ? unit() * 0.6f : (kind == 1 ? unit() * 30.0f : unit() * 6.0f);
            lines.push_back(l);
        }
        const unsigned int rgb = next() & 0xFFFFFFu;
        ExpectBandsAsDiscs(w, h, lines, rgb);
    }
}

// Discs wider than the canvas cover every pixel whole from anywhere: any larger radius, and an
// unbounded one, leaves the same bytes, which the bands give at once.
TEST(FZLineBandsTest, RadiiBeyondTheCanvasLeaveTheSameBytes)
{
    const unsigned int rgb = 0x3399CCu;
    for (float radius : {80.0f, 1.0e6f, 99999999.0f * 2, std::numeric_limits<float>::infinity()}) {
        SCOPED_TRACE(radius);
        const std::vector<Line> lines = {{2.0f, 3.0f, 20.0f, 14.0f, 1.5f},
                                         {5.0f, 20.0f, 15.0f, -15.0f, radius}};
        ExpectBandsAsDiscs(24, 22, lines, rgb);
    }
}

TEST(FZLineBandsTest, NegativeOrNoRadiusDrawsNothing)
{
    FZPart before, bands;
    MakeCanvas(before, 20, 20);
    ASSERT_EQ(bands.Copy(before), 0);
    PaintBands(bands,
               {{2.0f, 2.0f, 15.0f, 12.0f, -3.0f}, {2.0f, 2.0f, 15.0f, 12.0f, std::nanf("")}},
               0xFFFFFFu);
    for (int y = 0; y < 20; ++y)
        EXPECT_EQ(std::memcmp(bands.GetColorRows()[y], before.GetColorRows()[y], 60), 0) << y;
}

// A line so long that steps of 0.2 no longer move along it would have discs without end: it is
// refused before any pixel changes, those the lines before it would paint too.
TEST(FZLineBandsTest, LineWithoutEndOfDiscsIsRefused)
{
    FZPart before, bands;
    MakeCanvas(before, 20, 20);
    ASSERT_EQ(bands.Copy(before), 0);
    FZLineBands lines;
    ASSERT_EQ(lines.Add(2.0f, 2.0f, 15.0f, 12.0f, std::hypot(15.0f, 12.0f), 3.0f), 0);
    ASSERT_EQ(lines.Add(5.0f, 5.0f, 1.0e7f, 0.0f, 1.0e7f, 1.0f), 0);
    EXPECT_EQ(lines.Paint(bands, 0xFFFFFFu), -2);
    for (int y = 0; y < 20; ++y)
        EXPECT_EQ(std::memcmp(bands.GetColorRows()[y], before.GetColorRows()[y], 60), 0) << y;
}

// The work follows the pixels and the bands' outlines, not the number of discs times their area:
// a thousand short edges as wide as the canvas, or as wide as half of it, each of some fifty discs
// that would visit up to 40000 pixels each one by one (some two thousand million pixel visits),
// visit each pixel a few times and each band's rim once: a few tens of millions of nanoseconds at
// most, a few hundred a pixel.
TEST(FZLineBandsTest, WorkFollowsThePixelsAndTheOutlines)
{
    const int side = 200;
    const struct {
        float radius;
        uint64_t most;
    } cases[] = {{1.0e5f, 40000000u}, {120.0f, 50000000u}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.radius);
        FZPart part;
        ASSERT_EQ(part.Create(0, 0, side, side, 0.0f), 0);
        part.FillRateFull();
        std::vector<Line> lines;
        for (int i = 0; i < 1000; ++i) {
            const float x = static_cast<float>((i * 37) % 180 + 10);
            const float y = static_cast<float>((i * 53) % 180 + 10);
            lines.push_back({x, y, static_cast<float>(i % 9) - 4.0f,
                             7.0f - static_cast<float>(i % 13), c.radius});
        }
        ResetWorkCount();
        PaintBands(part, lines, 0x202020u);
        const uint64_t work = GetWorkCount();
        EXPECT_GT(work, 0u);
        EXPECT_LE(work, c.most);
    }
}

// Stopped at a count below its whole work, the painting ends at the line that passes it, past the
// stop by no more than that line's visits (a row of the canvas and each pixel of it, at most).
TEST(FZLineBandsTest, PaintingEndsWhereStopped)
{
    const int side = 120;
    std::vector<Line> lines;
    for (int i = 0; i < 300; ++i)
        lines.push_back({static_cast<float>((i * 37) % 100 + 10),
                         static_cast<float>((i * 53) % 100 + 10), static_cast<float>(i % 9) - 4.0f,
                         7.0f - static_cast<float>(i % 13), 1.0f + static_cast<float>(i % 5)});
    auto paint = [&](uint64_t bound, uint64_t& work) {
        FZPart part;
        MakeCanvas(part, side, side);
        FZLineBands bands;
        for (const Line& l : lines)
            EXPECT_EQ(bands.Add(l.x, l.y, l.dx, l.dy, LengthOf(l), l.radius), 0);
        const uint64_t previous = SetWorkStopForTests(bound);
        int rc;
        {
            FBoundedWork held;
            rc = bands.Paint(part, 0x2040f0u);
            work = GetWorkCount();
        }
        SetWorkStopForTests(previous);
        return rc;
    };
    uint64_t all = 0;
    ASSERT_EQ(paint(uint64_t(1) << 40, all), 0);
    // A line's pixels, each weighing at most 32 ns.
    const uint64_t line = (side + uint64_t(side) * side) * 32;
    for (const uint64_t bound : {uint64_t(5), all / 3, all - 1}) {
        SCOPED_TRACE(bound);
        uint64_t work = 0;
        EXPECT_EQ(paint(bound, work), kWorkBoundCode);
        EXPECT_GT(work, bound);
        EXPECT_LE(work, bound + line);
    }
}
