/*
 * Checks a curve of float samples that can be built as a sine, as random values or as a fractal
 * between fixed anchors, and then read by index or by fractional position. Builders return 0 on
 * success, -4 for arguments they refuse and -2 when memory runs out. Tests that need known samples
 * load them through Fill, and those that draw random numbers hold the clock seed still with
 * FixedClock.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "AllocationProbe.h"
#include "FRandom.h"
#include "FSampledCurve.h"

namespace {

uint32_t FixedSecond() { return 777u; }

// Holds the clock seed still for the test's life.
class FixedClock {
public:
    // The setter hands back the source it replaces. Keeping it lets the destructor restore it, so
    // later tests do not inherit the fixed second.
    FixedClock() : previous(SetRandomClockSource(&FixedSecond)) {}
    ~FixedClock() { SetRandomClockSource(previous); }

private:
    RandomClockSource previous;
};

// A failed ASSERT here leaves only this helper; the calling test carries on with whatever the
// curve then holds.
void Fill(FSampledCurve& curve, const std::vector<float>& values)
{
    ASSERT_EQ(curve.Create(static_cast<int>(values.size())), 0);
    // The curve has no setter; a fractal with every sample anchored copies them in.
    std::vector<int> positions;
    for (size_t i = 0; i < values.size(); ++i) positions.push_back(static_cast<int>(i));
    // Both displacement limits are 0, so nothing random is added to the anchored values.
    ASSERT_EQ(curve.BuildFractal(static_cast<int>(values.size()), 0.0f, 0.0f,
                                 static_cast<int>(values.size()), positions.data(), values.data()),
              0);
}

struct ValueCase {
    float position;
    float expected;
};

TEST(FSampledCurveTest, GetValueInterpolatesAndHoldsTheEnds)
{
    FSampledCurve curve;
    Fill(curve, {0.0f, 2.0f, 4.0f});
    // Position 1.5 lies halfway between 2 and 4 and gives 3. Positions outside 0 to 2 hold the
    // nearest end; 1e30 fits no int, so it must be limited before it can become an index. NaN
    // gives 0.
    const ValueCase cases[] = {
        {1.5f, 3.0f},  {0.5f, 1.0f},  {0.0f, 0.0f},
        {-3.0f, 0.0f}, {2.0f, 4.0f},  {2.5f, 4.0f},
        {3.0f, 4.0f},  {1e30f, 4.0f}, {std::numeric_limits<float>::quiet_NaN(), 0.0f},
    };
    for (const ValueCase& c : cases)
        EXPECT_FLOAT_EQ(curve.GetValue(c.position), c.expected) << "at " << c.position;
    EXPECT_EQ(FSampledCurve().GetValue(1.0f), 0.0f);
}

TEST(FSampledCurveTest, SineOfOnePeriod)
{
    FSampledCurve curve;
    // The 65 samples span 64 steps, so one period puts the crest at 16, the trough at 48 and the
    // return to the base value at 64.
    ASSERT_EQ(curve.BuildSine(65, 1, 1.0f, 0.1f), 0);
    ASSERT_EQ(curve.GetCount(), 65);
    EXPECT_EQ(curve.GetAt(0), 1.0f);
    EXPECT_NEAR(curve.GetAt(16), 1.1f, 1e-4f);
    EXPECT_NEAR(curve.GetAt(48), 0.9f, 1e-4f);
    EXPECT_NEAR(curve.GetAt(64), 1.0f, 1e-4f);
    EXPECT_NEAR(curve.GetMax(), 1.1f, 1e-4f);
}

TEST(FSampledCurveTest, RefusesSizesThatHaveNoMeaning)
{
    FSampledCurve curve;
    EXPECT_EQ(curve.Create(0), -4);
    EXPECT_EQ(curve.Create(-5), -4);
    EXPECT_EQ(curve.GetCount(), 0);
    // A sine needs at least two samples and one period, while Create only refuses counts below 1.
    EXPECT_EQ(curve.BuildSine(1, 1, 0.0f, 1.0f), -4);
    EXPECT_EQ(curve.BuildSine(65, 0, 0.0f, 1.0f), -4);
    EXPECT_EQ(curve.BuildRandom(0, 0.0f, 1.0f), -4);
}

TEST(FSampledCurveTest, NormalizeMapsOntoTheRange)
{
    FSampledCurve curve;
    Fill(curve, {2.0f, 4.0f, 3.0f});
    curve.Normalize(0.0f, 10.0f);
    EXPECT_FLOAT_EQ(curve.GetAt(0), 0.0f);
    EXPECT_FLOAT_EQ(curve.GetAt(1), 10.0f);
    EXPECT_FLOAT_EQ(curve.GetAt(2), 5.0f);

    // A flat curve has a span of 0 to divide by, so its samples go to the middle of the target
    // range: (1 + 3) / 2 = 2.
    Fill(curve, {7.0f, 7.0f});
    curve.Normalize(1.0f, 3.0f);
    EXPECT_EQ(curve.GetAt(0), 2.0f);
    EXPECT_EQ(curve.GetAt(1), 2.0f);
    // With no samples the maximum lies below the minimum, which tells an empty curve from a real
    // range.
    EXPECT_EQ(FSampledCurve().GetMax(), -1e10f);
    EXPECT_EQ(FSampledCurve().GetMin(), 1e10f);
}

TEST(FSampledCurveTest, RandomSamplesStayInRangeAndFollowTheClock)
{
    FixedClock clock;
    FSampledCurve a, b;
    ASSERT_EQ(a.BuildRandom(200, -2.0f, 3.0f), 0);
    ASSERT_EQ(b.BuildRandom(200, -2.0f, 3.0f), 0);
    for (int i = 0; i < 200; ++i) {
        EXPECT_GE(a.GetAt(i), -2.0f);
        EXPECT_LE(a.GetAt(i), 3.0f);
        EXPECT_EQ(a.GetAt(i), b.GetAt(i));
    }
    // Seed 5 must give another sequence than the clock's 777; up to nine chance matches in 200 are
    // let through.
    ASSERT_EQ(b.BuildRandomSeeded(200, -2.0f, 3.0f, 5), 0);
    int same = 0;
    for (int i = 0; i < 200; ++i) same += a.GetAt(i) == b.GetAt(i);
    EXPECT_LT(same, 10);
}

TEST(FSampledCurveTest, FractalKeepsAnchorsAndHalvesTheRange)
{
    FixedClock clock;
    // The anchors already hold 128, 256 and 384, the midpoints that the coarser levels would
    // otherwise displace by larger amounts.
    const int positions[5] = {0, 128, 256, 384, 512};
    const float values[5] = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
    FSampledCurve curve;
    ASSERT_EQ(curve.BuildFractal(513, -1.0f, 1.0f, 5, positions, values), 0);
    for (int p : positions) EXPECT_EQ(curve.GetAt(p), 1.0f);
    // The first level that fills anything (step 64) draws from [-0.25, 0.25] between two 1.0
    // anchors; each later level adds at most half as much again.
    EXPECT_GE(curve.GetAt(64), 0.75f);
    EXPECT_LE(curve.GetAt(64), 1.25f);
    for (int i = 0; i < 513; ++i) {
        EXPECT_GT(curve.GetAt(i), 0.0f) << i;
        EXPECT_LT(curve.GetAt(i), 2.0f) << i;
    }
}

TEST(FSampledCurveTest, FractalNeedsBothEndsAnchored)
{
    FSampledCurve curve;
    ASSERT_EQ(curve.BuildSine(9, 1, 0.0f, 1.0f), 0);
    // Nine samples end at index 8, so {0, 4} leaves the end free and {0, 9} points one past it.
    const int noEnd[2] = {0, 4};
    const float values[2] = {0.0f, 1.0f};
    EXPECT_EQ(curve.BuildFractal(9, -1.0f, 1.0f, 2, noEnd, values), -4);
    EXPECT_EQ(curve.GetCount(), 9);  // refused before anything changed
    const int outside[2] = {0, 9};
    EXPECT_EQ(curve.BuildFractal(9, -1.0f, 1.0f, 2, outside, values), -4);
    EXPECT_EQ(curve.BuildFractal(9, -1.0f, 1.0f, 0, nullptr, nullptr), -4);
    // Ends anchored on a size that is no power of two plus one: the last level stops at the end.
    EXPECT_EQ(curve.BuildFractalEnds(10, -1.0f, 1.0f, 0.0f, 0.0f), 0);
    EXPECT_EQ(curve.GetAt(0), 0.0f);
    EXPECT_EQ(curve.GetAt(9), 0.0f);
    // Every sample is filled from filled neighbours: within the summed displacement ranges.
    for (int i = 0; i < 10; ++i) {
        // Ranges of 1, 0.5, 0.25 and so on add up to less than 2 around anchors of 0.
        EXPECT_GE(curve.GetAt(i), -2.0f) << i;
        EXPECT_LE(curve.GetAt(i), 2.0f) << i;
    }
}

TEST(FSampledCurveTest, OutOfMemoryIsReported)
{
    AllocationProbe probe;
    probe.Start(1);
    FSampledCurve curve;
    // The failed build must leave the count at 0, or readers would index storage that was never
    // obtained.
    EXPECT_EQ(curve.BuildSine(65, 1, 1.0f, 0.1f), -2);
    EXPECT_EQ(curve.GetCount(), 0);
}

}  // namespace
