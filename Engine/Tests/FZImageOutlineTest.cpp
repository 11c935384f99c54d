// The Z image's outline operations: feathering, growing and shrinking the coverage, the outline
// band and the distance fields from the edge.
#include "FZImage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "FRandom.h"
#include "ZImageTestKit.h"

namespace {

using zimagetest::FloatTable;
using zimagetest::MakeImage;
using zimagetest::MakeSolid;
using zimagetest::Rate;

uint32_t FixedClock()
{
    // A constant clock makes the random source start alike for two runs, so two roughenings of
    // equal images can be compared pixel by pixel.
    return 777;
}

struct FeatherCase {
    const char* name;
    float a, b;
    int passes;
};

// Both refusals answer -4 and must come before any write: the lone covered pixel still reads 255
// and its neighbour 0 afterwards.
TEST(FZImageOutline, FeatherRefusesNoStepOrNoPass)
{
    const FeatherCase cases[] = {{"zero step", 0, 0, 1}, {"no pass", 0.125f, 0.125f, 0}};
    for (const auto& c : cases) {
        FZImage image = MakeImage({{0, 255, 0}});
        EXPECT_EQ(image.Feather(c.a, c.b, c.passes), -4) << c.name;
        EXPECT_EQ(Rate(image, 0, 0), 0) << c.name;
        EXPECT_EQ(Rate(image, 1, 0), 255) << c.name;
    }
}

// One pass around a single covered pixel gives 31 to its straight neighbours and 24 to its
// diagonal ones, and leaves two pixels away at 0. The numbers pin the rounding of the feather
// step, so a change in its arithmetic shows up here.
TEST(FZImageOutline, GrowAndShrinkALonePixel)
{
    FZImage grown = MakeSolid(5, 5, 0, 3.0f);
    grown.GetRateRows()[2][2] = 255;
    ASSERT_EQ(grown.Grow(1), 0);
    EXPECT_EQ(Rate(grown, 2, 2), 255);
    EXPECT_EQ(Rate(grown, 1, 2), 31);
    EXPECT_EQ(Rate(grown, 2, 3), 31);
    EXPECT_EQ(Rate(grown, 1, 1), 24);
    EXPECT_EQ(Rate(grown, 3, 3), 24);
    EXPECT_EQ(Rate(grown, 0, 0), 0);
    EXPECT_EQ(grown.GetZRows()[2][1], 3.0f);  // newly covered keeps its height
    EXPECT_EQ(grown.GetZRows()[0][0], 0.0f);  // still uncovered is cleared

    // Shrinking the same lone pixel leaves only 31 of its 255. The height of 3 survives there
    // because some coverage is left, while the pixels at rate 0 lose the height they started with.
    FZImage shrunk = MakeSolid(5, 5, 0, 3.0f);
    shrunk.GetRateRows()[2][2] = 255;
    ASSERT_EQ(shrunk.Shrink(1), 0);
    EXPECT_EQ(Rate(shrunk, 2, 2), 31);
    EXPECT_EQ(shrunk.GetZRows()[2][2], 3.0f);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x)
            if (x != 2 || y != 2) {
                EXPECT_EQ(Rate(shrunk, x, y), 0);
                EXPECT_EQ(shrunk.GetZRows()[y][x], 0.0f);
            }
}

// The covered pixel sits at (0, 0), so five of its eight neighbours lie off the image. The ones
// inside must still get the same 31 and 24 as in the middle of an image.
TEST(FZImageOutline, FeatherAtTheImageCorner)
{
    FZImage image = MakeSolid(3, 3, 0, 0.0f);
    image.GetRateRows()[0][0] = 255;
    ASSERT_EQ(image.Grow(1), 0);
    EXPECT_EQ(Rate(image, 1, 0), 31);
    EXPECT_EQ(Rate(image, 0, 1), 31);
    EXPECT_EQ(Rate(image, 1, 1), 24);
    EXPECT_EQ(Rate(image, 2, 2), 0);
    // A solid image loses its border under shrinking (outside counts as uncovered) but keeps
    // its interior.
    FZImage solid = MakeSolid(5, 5, 255, 1.0f);
    ASSERT_EQ(solid.Shrink(1), 0);
    EXPECT_EQ(Rate(solid, 2, 2), 255);
    EXPECT_LT(Rate(solid, 0, 2), 255);
    // The corner has five neighbours outside the image and the middle of the side has three, so
    // the corner loses more coverage.
    EXPECT_LT(Rate(solid, 0, 0), Rate(solid, 0, 2));
}

TEST(FZImageOutline, RandomFeatherIsRepeatableUnderAFixedClock)
{
    const RandomClockSource old = SetRandomClockSource(FixedClock);
    FZImage a = MakeSolid(12, 12, 0, 0.0f);
    // The rectangle is inclusive, 3 to 8 being six pixels, and FillSolidInRect takes it by
    // reference and may clip it, which is why the second fill gets a rectangle of its own.
    FRect block{3, 3, 8, 8};
    a.FillSolidInRect(1.0f, block);
    // The copy is taken before roughening, so that both images enter the call with equal pixels
    // and only the random draws could set them apart.
    FZImage b = a;
    ASSERT_EQ(a.RoughenEdge(1, 1.0f), 0);
    ASSERT_EQ(b.RoughenEdge(1, 1.0f), 0);
    FZImage c = MakeSolid(12, 12, 0, 0.0f);
    FRect block2{3, 3, 8, 8};
    c.FillSolidInRect(1.0f, block2);
    FZImage d = c;
    ASSERT_EQ(c.RoughenEdge(4, 2.0f), 0);
    ASSERT_EQ(d.RoughenEdge(4, 2.0f), 0);
    // The former clock goes back as soon as the last roughening is done, since later tests would
    // otherwise draw from the fixed one.
    SetRandomClockSource(old);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x) {
            EXPECT_EQ(Rate(a, x, y), Rate(b, x, y));
            EXPECT_EQ(Rate(c, x, y), Rate(d, x, y));
            EXPECT_FALSE(std::isnan(c.GetZRows()[y][x]));
        }
    EXPECT_EQ(Rate(c, 5, 5), 255);
    // A strength of 0 is refused with -4, as Feather refuses a zero step.
    EXPECT_EQ(c.RoughenEdge(3, 0.0f), -4);
}

TEST(FZImageOutline, OutlineBand)
{
    FZImage image = MakeSolid(9, 9, 0, 0.0f);
    FRect block{3, 3, 5, 5};
    image.FillSolidInRect(2.0f, block);
    FZImage same = image;
    // With both widths 0 there is no band to make: the call succeeds and leaves the solid block as
    // it was, instead of emptying it.
    EXPECT_EQ(same.MakeOutlineBand(0, 0), 0);
    EXPECT_EQ(Rate(same, 4, 4), 255);

    FZImage grown = image;
    ASSERT_EQ(grown.Grow(2), 0);
    // A band of 0 inward and 2 outward is what Grow(2) gives with the first block taken out. Hence
    // the comparison with the grown copy outside the block and with 0 inside it.
    ASSERT_EQ(image.MakeOutlineBand(0, 2), 0);
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x) {
            const bool inside = x >= 3 && x <= 5 && y >= 3 && y <= 5;
            EXPECT_EQ(Rate(image, x, y), inside ? 0 : Rate(grown, x, y)) << x << "," << y;
        }
    EXPECT_GT(Rate(image, 2, 4), 0);
    // The block's middle has lost its coverage but keeps its height of 2, whereas Grow and Shrink
    // clear the height where nothing is covered.
    EXPECT_EQ(image.GetZRows()[4][4], 2.0f);
}

// A width typed far beyond the part: the passes end once they stop changing it, with what any
// larger count gives. On a 9 x 7 part covered in its middle at height 2, shrinking ends with
// nothing covered (and no heights left), growing with the whole canvas covered, a band that wide
// with the whole canvas, and a blur that may only lower the coverage with nothing covered (the
// blur leaves heights alone). A hundred passes are far more than a part this small takes before
// it stops changing.
TEST(FZImageOutline, APassCountFarBeyondThePartEndsWithWhatAnyLargerCountGives)
{
    // The lambdas capture nothing, so they convert to plain function pointers and one loop can run
    // the four operations.
    struct Case {
        const char* name;
        int (*run)(FZImage& image, int passes);
        int rate;      // of every pixel at the end
        float coverZ;  // the height at the end where the part was first covered
    };
    const Case cases[] = {
        {"shrink", [](FZImage& image, int passes) { return image.Shrink(passes); }, 0, 0.0f},
        {"grow", [](FZImage& image, int passes) { return image.Grow(passes); }, 255, 2.0f},
        {"band", [](FZImage& image, int passes) { return image.MakeOutlineBand(passes, passes); },
         255, 2.0f},
        {"blur inward",
         [](FZImage& image, int passes) { return image.BlurRateUniform(passes, 1, 0); }, 0, 2.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FZImage image = MakeSolid(9, 7, 0, 0.0f);
        FRect cover{2, 2, 6, 4};
        image.FillSolidInRect(2.0f, cover);
        FZImage bound = image;
        // This is the largest int, so the call returns in reasonable time only if the passes end
        // early, and a pass counter must not overflow on the way.
        ASSERT_EQ(c.run(image, 2147483647), 0);
        ASSERT_EQ(c.run(bound, 100), 0);
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 9; ++x) {
                const bool covered = x >= 2 && x <= 6 && y >= 2 && y <= 4;
                const float z = image.GetZRows()[y][x];
                EXPECT_EQ(Rate(image, x, y), c.rate) << x << "," << y;
                // Pixels outside the first cover end at height 0 even where growing or the band
                // has covered them: coverage spreads, height does not.
                EXPECT_EQ(z, covered ? c.coverZ : 0.0f) << x << "," << y;
                EXPECT_EQ(Rate(bound, x, y), c.rate) << x << "," << y;
                EXPECT_EQ(bound.GetZRows()[y][x], z) << x << "," << y;
            }
    }
}

// The exact distance as the sweeps of the relaxation describe it, one full pass per ring.
void ReferenceExactDistance(const FZImage& image, std::vector<float>& out, int maxDistance)
{
    int w, h;
    image.GetSize(w, h);
    out.assign(static_cast<size_t>(w) * h, 0.0f);
    // A negative value marks a covered pixel that no sweep has reached yet; uncovered pixels are
    // sources at distance 0.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) out[y * w + x] = image.GetRateRows()[y][x] ? -1.0f : 0.0f;
    for (int sweep = 0; sweep < maxDistance; ++sweep) {
        // Offers are read from the previous sweep only. Reading the table being written would let
        // a distance run along the scan direction and cross many rings in one sweep.
        const std::vector<float> scratch = out;
        bool changed = false;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // A pixel is settled by the first sweep that reaches it and is not lowered later,
                // even if a cheaper way round appears.
                if (!(scratch[y * w + x] < 0.0f)) continue;
                // A step costs the coverage of the pixel stepped into: 1 for a rate of 255, about
                // 0.145 for 37. Diagonal steps cost the same as straight ones.
                const float r = static_cast<float>(image.GetRateRows()[y][x] / 255.0);
                float best = 1e10f;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        if (!dx && !dy) continue;
                        const int xx = x + dx, yy = y + dy;
                        float offer;
                        // The outside of the image is half a step away, so a solid pixel on the
                        // border gets 0.5, while one beside a hole inside the image gets 1.
                        if (xx < 0 || yy < 0 || xx >= w || yy >= h)
                            offer = r * 0.5f;
                        else if (scratch[yy * w + xx] >= 0.0f)
                            offer = scratch[yy * w + xx] + r;
                        else
                            continue;
                        best = std::min(best, offer);
                    }
                if (best < 1e10f) {
                    out[y * w + x] = best;
                    changed = true;
                }
            }
        if (!changed) break;
    }
    // What the allowed sweeps did not reach takes the limit itself: 2 in the "limited" case, and 0
    // for all covered pixels when no sweep is allowed.
    for (float& v : out)
        if (v < 0.0f) v = static_cast<float>(maxDistance);
}

TEST(FZImageDistance, ExactOnASolidSquare)
{
    FZImage image = MakeSolid(5, 5, 255, 0.0f);
    FloatTable out(5, 5);
    ASSERT_EQ(image.DistanceField(1, out.get(), 100000), 0);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x) {
            // The ring counts pixels from the nearest border: a corner is ring 0 with distance
            // 0.5, the centre is ring 2 with 2.5, settled in the third sweep.
            const int ring = std::min(std::min(x, y), std::min(4 - x, 4 - y));
            EXPECT_FLOAT_EQ(out.get()[y][x], 0.5f + ring) << x << "," << y;
        }
}

TEST(FZImageDistance, ExactMatchesTheSweepsOnVariedShapes)
{
    const struct {
        const char* name;
        int w, h, maxDistance;
        uint32_t seed;
    } cases[] = {{"blobs", 23, 17, 100000, 1}, {"thin", 40, 3, 100000, 2},
                 {"limited", 30, 30, 2, 3},   {"column", 1, 9, 100000, 4},
                 {"no sweeps", 6, 6, 0, 5}};
    for (const auto& c : cases) {
        FZImage image = MakeSolid(c.w, c.h, 0, 0.0f);
        uint32_t s = c.seed;
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) {
                s = s * 1103515245u + 12345u;
                // Draws run from 0 to 9: 0 makes a hole, 1 and 2 give the partial rates 37 and 74,
                // and the rest are solid. Fixed seeds and wrapping unsigned arithmetic repeat the
                // same shapes on each run.
                const int v = (s >> 16) % 10;
                // Mostly covered with some holes and partial rates.
                image.GetRateRows()[y][x] = static_cast<uchar>(v == 0 ? 0 : v < 3 ? 37 * v : 255);
            }
        FloatTable out(c.w, c.h);
        ASSERT_EQ(image.DistanceField(1, out.get(), c.maxDistance), 0) << c.name;
        std::vector<float> want;
        ReferenceExactDistance(image, want, c.maxDistance);
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x)
                ASSERT_EQ(out.get()[y][x], want[y * c.w + x]) << c.name << " " << x << "," << y;
    }
}

TEST(FZImageDistance, ApproximateMatchesSuccessiveShrinks)
{
    FZImage image = MakeSolid(14, 11, 0, 0.0f);
    FRect block{2, 2, 10, 8};
    image.FillSolidInRect(1.0f, block);
    // A partly covered pixel touching the block and a lone one in the image's corner add cases
    // that a plain rectangle lacks.
    image.GetRateRows()[5][1] = 120;
    image.GetRateRows()[0][13] = 255;

    FloatTable out(14, 11);
    ASSERT_EQ(image.DistanceField(0, out.get(), 100000), 0);

    FZImage copy = image;
    std::vector<float> want(14 * 11);
    for (int y = 0; y < 11; ++y)
        for (int x = 0; x < 14; ++x) want[y * 14 + x] = image.GetRateRows()[y][x] ? 0.0f : -1.0f;
    // Each shrink adds the coverage that is left, scaled by 0.54, so a pixel still solid after a
    // pass gains 0.54. The loop ends once a shrink leaves nothing covered.
    for (;;) {
        ASSERT_EQ(copy.Shrink(1), 0);
        bool any = false;
        for (int y = 0; y < 11; ++y)
            for (int x = 0; x < 14; ++x) {
                const uchar r = copy.GetRateRows()[y][x];
                if (!r) continue;
                any = true;
                // The product is taken in float and the division in double before rounding back.
                // The comparison below is exact, so this order of arithmetic matters.
                want[y * 14 + x] += static_cast<float>(static_cast<float>(r) * 0.54f / 255.0);
            }
        if (!any) break;
    }
    for (int y = 0; y < 11; ++y)
        for (int x = 0; x < 14; ++x) ASSERT_EQ(out.get()[y][x], want[y * 14 + x]) << x << "," << y;
    EXPECT_GT(out.get()[5][6], out.get()[5][3]);

    FloatTable none(14, 11);
    // With a limit of 0 no shrink is added, which leaves the starting values: 0 where covered, -1
    // where not.
    ASSERT_EQ(image.DistanceField(0, none.get(), 0), 0);
    EXPECT_EQ(none.get()[5][5], 0.0f);
    EXPECT_EQ(none.get()[0][0], -1.0f);
}

TEST(FZImageDistance, OutsideGrowsFromTheShape)
{
    FZImage image = MakeSolid(9, 9, 0, 0.0f);
    image.GetRateRows()[4][4] = 255;
    FloatTable out(9, 9);
    ASSERT_EQ(image.DistanceOutside(out.get(), 100000), 0);
    // The shape itself is marked -2, which keeps it apart from the -1 of pixels that nothing
    // reached. Outside it the distance rises with each step away, and a diagonal neighbour is
    // farther than a straight one.
    EXPECT_EQ(out.get()[4][4], -2.0f);
    EXPECT_LT(out.get()[4][5], out.get()[4][6]);
    EXPECT_LT(out.get()[4][6], out.get()[4][8]);
    EXPECT_LT(out.get()[4][5], out.get()[5][5]);
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x) EXPECT_TRUE(std::isfinite(out.get()[y][x]));

    // With no covered pixel there is nothing to grow from, so the field stays at -1 whatever the
    // limit.
    FZImage empty = MakeSolid(4, 4, 0, 0.0f);
    FloatTable never(4, 4);
    ASSERT_EQ(empty.DistanceOutside(never.get(), 100000), 0);
    EXPECT_EQ(never.get()[2][2], -1.0f);
}
}  // namespace
