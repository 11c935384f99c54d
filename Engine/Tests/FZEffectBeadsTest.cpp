/*
 * Draws simple opaque shapes on an FZPart, runs FZEffectBeads::Apply on them and reads the
 * coverage, height and colour rows back. Bars and a disc serve because the distance to their edge
 * can be counted or measured, and that distance predicts how wide and how high the balls come out.
 * Where a part must stay untouched, or two runs must agree, whole snapshots from stamptest::Take
 * are compared instead. The random clock source outlives a single test, so the test that depends
 * on it swaps it only for the length of a run.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "AllocationProbe.h"
#include "FRandom.h"
#include "FZEffectBeads.h"
#include "FZPart.h"
#include "StampTestKit.h"

namespace {

const uchar kGrey[3] = {128, 128, 128};

uint32_t ClockA() { return 4242u; }
uint32_t ClockB() { return 90001u; }

// Keeps the source that SetRandomClockSource hands back and reinstates it on destruction, so
// leaving the scope early still restores the clock. Nested pins unwind correctly because locals
// are destroyed in reverse order.
class PinnedClock {
public:
    explicit PinnedClock(RandomClockSource source) : previous(SetRandomClockSource(source)) {}
    ~PinnedClock() { SetRandomClockSource(previous); }

private:
    RandomClockSource previous;
};

// A w x h canvas with the opaque rectangle [x0, x0 + bw) x [y0, y0 + bh) at height z.
void MakeBar(FZPart& part, int w, int h, int x0, int y0, int bw, int bh, float z)
{
    // A failed ASSERT_EQ returns only from this helper: the calling test is marked as failed but
    // carries on with the part as it is.
    ASSERT_EQ(part.Create(0, 0, w, h, 0.0f), 0);
    for (int y = y0; y < y0 + bh; ++y)
        for (int x = x0; x < x0 + bw; ++x) {
            part.GetRateRows()[y][x] = 255;
            part.GetZRows()[y][x] = z;
            std::memcpy(part.GetColorRows()[y] + 3 * x, kGrey, 3);
        }
}

TEST(FZEffectBeadsTest, DefaultsAndClamps)
{
    FZEffectBeads e;
    EXPECT_EQ(e.minRadius, 3.0f);
    EXPECT_EQ(e.density, 1.0f);
    EXPECT_EQ(e.sameHeight, 0);
    EXPECT_EQ(e.height, 3.0f);

    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The first row lies below the limits and is raised to them, the second sits on them, and the
    // third shows larger values being kept. NaN compares false with everything, so a plain "value
    // < limit" test would let it through; it has to land on the lower limit as well.
    struct Case {
        float radius, density;
        int same;
        float height;
        float wantRadius, wantDensity, wantHeight;
    } cases[] = {
        {0.5f, 0.05f, 1, -2.0f, 1.0f, 0.1f, 0.0f},
        {1.0f, 0.1f, 0, 0.0f, 1.0f, 0.1f, 0.0f},
        {7.5f, 3.0f, 1, 12.0f, 7.5f, 3.0f, 12.0f},
        {nan, nan, 0, nan, 1.0f, 0.1f, 0.0f},
    };
    for (const Case& c : cases) {
        e.Set(c.radius, c.density, c.same, c.height);
        EXPECT_EQ(e.minRadius, c.wantRadius);
        EXPECT_EQ(e.density, c.wantDensity);
        EXPECT_EQ(e.sameHeight, c.same);
        EXPECT_EQ(e.height, c.wantHeight);
    }
}

TEST(FZEffectBeadsTest, EmptyPartIsLeftAsItWas)
{
    FZPart part;
    ASSERT_EQ(part.Create(3, 4, 20, 10, 0.0f), 0);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x) {
            // Heights and colours are filled in while no pixel is covered, so that a wipe of the
            // rows would show in the snapshot. The colours peak at 19 x 9 = 171, which fits a
            // uchar.
            part.GetZRows()[y][x] = 1.5f + x;
            part.GetColorRows()[y][3 * x] = static_cast<uchar>(x * 9);
        }
    const auto before = stamptest::Take(part);
    FZEffectBeads e;
    EXPECT_EQ(e.Apply(part), 0);
    EXPECT_EQ(stamptest::Take(part), before);

    // Create is not called here: a part without a canvas counts as nothing to do, not as an error.
    FZPart noCanvas;
    EXPECT_EQ(e.Apply(noCanvas), 0);
}

TEST(FZEffectBeadsTest, FilledDiscGivesBallsOnlyAroundItsCentre)
{
    FZPart part;
    stamptest::MakeDisc(part, 41, 41, 20.5f, 20.5f, 14.0f, 0.0f, kGrey);
    // The thickest point of the disc, as the effect measures it.
    std::vector<float> block(41 * 41);
    std::vector<float*> rows(41);
    for (int y = 0; y < 41; ++y) rows[y] = block.data() + y * 41;
    // This has to be measured before Apply, which replaces the disc. The row pointers all lead
    // into block, so the maximum can be taken over one run of memory.
    ASSERT_EQ(part.GetImage().DistanceField(1, rows.data(), 82), 0);
    const float peak = *std::max_element(block.begin(), block.end());
    ASSERT_GT(peak, 8.0f);

    FZEffectBeads e;
    ASSERT_EQ(e.Apply(part), 0);
    // Every ball is as wide as the disc is thick where it stands, so the chain never leaves the
    // disc; the big ball stands at the centre, and what lies beyond its reach stays low.
    int w, h;
    part.GetSize(w, h);
    float top = -1.0f;
    int topX = -1, topY = -1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (!part.GetRateRows()[y][x]) continue;
            // Distances are taken from pixel centres: pixel 20 gives 20 + 0.5 - 20.5 = 0. The
            // disc's old centre is still used after Apply, so the check relies on the canvas
            // origin staying put.
            const float dx = x + 0.5f - 20.5f, dy = y + 0.5f - 20.5f;
            const float r = std::sqrt(dx * dx + dy * dy);
            EXPECT_LE(r, 14.0f + 1.0f) << x << "," << y;
            if (r > peak + 1.0f) {
                EXPECT_LT(part.GetZRows()[y][x], 0.6f * peak) << x << "," << y;
            }
            // The strict comparison keeps the first of several equal heights in row order, so a
            // tie can be reported slightly up or left of the centre; the position checks below
            // allow one pixel for that.
            if (part.GetZRows()[y][x] > top) {
                top = part.GetZRows()[y][x];
                topX = x;
                topY = y;
            }
        }
    EXPECT_NEAR(topX, 20, 1);
    EXPECT_NEAR(topY, 20, 1);
    EXPECT_NEAR(top, peak, 1.0f);  // as high as the disc is thick at its centre
    EXPECT_EQ(stamptest::CountBlobs(part, 1), 1);
    // The balls carry no colour.
    EXPECT_EQ(part.GetColorRows()[20][3 * 20], 0);
}

TEST(FZEffectBeadsTest, BarGivesAChainAlongItsMiddleLine)
{
    FZPart part;
    MakeBar(part, 70, 25, 5, 8, 60, 9, 0.0f);  // rows 8..16, middle row 12
    FZEffectBeads e;
    ASSERT_EQ(e.Apply(part), 0);
    // The bar covers columns 5 to 64, so columns 15 to 54 stay ten pixels clear of both ends and
    // only the long edges decide the ball size. Counting from row 8 as distance 1, the middle row
    // 12 has distance 5.
    for (int x = 15; x < 55; ++x) {
        int best = -1;
        float top = -1.0f;
        for (int y = 0; y < 25; ++y)
            if (part.GetRateRows()[y][x] && part.GetZRows()[y][x] > top) {
                top = part.GetZRows()[y][x];
                best = y;
            }
        EXPECT_EQ(best, 12) << "column " << x;
        EXPECT_NEAR(top, 5.0f, 0.05f) << "column " << x;
        // The chain is as thick as the bar: nothing beyond the middle line's distance of 5.
        EXPECT_EQ(part.GetRateRows()[12 - 6][x], 0);
        EXPECT_EQ(part.GetRateRows()[12 + 6][x], 0);
    }
    EXPECT_EQ(stamptest::CountBlobs(part, 1), 1);
}

TEST(FZEffectBeadsTest, LineThinnerThanTwiceTheMinimumRadiusVanishes)
{
    FZPart part;
    MakeBar(part, 50, 20, 5, 8, 40, 4, 2.0f);  // inner distances reach 2 only
    FZEffectBeads e;
    e.Set(3.0f, 1.0f, 0, 3.0f);
    ASSERT_EQ(e.Apply(part), 0);
    EXPECT_EQ(stamptest::CountCovered(part), 0);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 50; ++x) {
            // A line that vanishes is a success, and the canvas is wiped along with it: even the
            // bar's own height of 2 goes to 0.
            EXPECT_EQ(part.GetZRows()[y][x], 0.0f);
            EXPECT_EQ(part.GetColorRows()[y][3 * x + 1], 0);
        }
}

TEST(FZEffectBeadsTest, SameHeightGivesEveryBallTheRecordsHeight)
{
    struct Case {
        int same;
        float base, wantTop;
    } cases[] = {{1, 0.0f, 5.0f}, {1, 4.0f, 9.0f}, {0, 0.0f, 11.0f}};
    // With same set, the top is the base plus the given height: 0 + 5 = 5 and 4 + 5 = 9. Without
    // it the given 5 is ignored and the thickness counts: of 21 rows the middle one has distance
    // 11.
    for (const Case& c : cases) {
        FZPart part;
        MakeBar(part, 60, 40, 5, 5, 50, 21, c.base);  // thickest at distance 11
        FZEffectBeads e;
        e.Set(3.0f, 1.0f, c.same, 5.0f);
        ASSERT_EQ(e.Apply(part), 0);
        const float top = stamptest::MaxHeight(part);
        EXPECT_NEAR(top, c.wantTop, 0.05f) << c.same << " " << c.base;
    }
}

TEST(FZEffectBeadsTest, LowDensityDrawsFromTheClockSource)
{
    // The pin is built first, so it covers the whole run. EXPECT_EQ is used because a fatal
    // assertion needs a function returning void, and this lambda returns a snapshot.
    auto run = [](RandomClockSource clock) {
        PinnedClock pin(clock);
        FZPart part;
        MakeBar(part, 70, 25, 5, 8, 60, 9, 0.0f);
        FZEffectBeads e;
        e.Set(3.0f, 0.3f, 0, 3.0f);
        EXPECT_EQ(e.Apply(part), 0);
        return stamptest::Take(part);
    };
    const auto first = run(ClockA);
    EXPECT_EQ(run(ClockA), first);
    EXPECT_NE(run(ClockB), first);

    // Fewer balls than at full density: the chain breaks up.
    FZPart full;
    MakeBar(full, 70, 25, 5, 8, 60, 9, 0.0f);
    FZEffectBeads e;
    ASSERT_EQ(e.Apply(full), 0);
    EXPECT_LT(std::count_if(first.rates.begin(), first.rates.end(), [](uchar r) { return r; }),
              stamptest::CountCovered(full));
}

TEST(FZEffectBeadsTest, OutOfMemoryLeavesThePartUnchanged)
{
    FZPart part;
    MakeBar(part, 40, 20, 5, 5, 30, 9, 1.0f);
    const auto before = stamptest::Take(part);
    FZEffectBeads e;
    AllocationProbe probe;
    int failAt = 1;
    // Each round has the probe refuse a later allocation, until Apply gets through. One part
    // serves all rounds because a refused Apply must leave it unchanged. The loop stops at the
    // first success, so failAt - 1 rounds were refused, and a final value above 2 means at least
    // two.
    for (; failAt < 100; ++failAt) {
        probe.Start(failAt);
        const int result = e.Apply(part);
        if (result == 0) break;
        EXPECT_EQ(result, -2) << failAt;
        EXPECT_EQ(stamptest::Take(part), before) << failAt;
    }
    EXPECT_GT(failAt, 2);  // the distance rows and the copy were both refused along the way
    EXPECT_LT(failAt, 100);
    // Shows that a successful run does alter this part, without which the equality checks in the
    // loop would prove nothing.
    EXPECT_NE(stamptest::Take(part), before);
}

}  // namespace
