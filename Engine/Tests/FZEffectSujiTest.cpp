/*
 * Checks how FZEffectSuji cuts straight or ring-shaped grooves into the heights of a part. A
 * typical test builds a part with MakeBox, copies it with Take, applies the effect and compares
 * the result with that copy or with a second part. The exact tests also lay out FParallelGrooves
 * or FConcentricGrooves directly and add their depths to the old heights. Groove depths are drawn
 * from a clock-seeded generator, so a test that compares two layouts must hold the clock still
 * across both. The clock and the memory budget are shared settings, restored by scope objects.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "FMetaballField.h"
#include "FRandom.h"
#include "FRect.h"
#include "FZEffectSuji.h"
#include "FZPart.h"

namespace {

uint32_t FixedClock() { return 20021212u; }
uint32_t OtherClock() { return 777u; }

// Pins the clock that every reseed reads for the life of a test.
class PinnedClock {
public:
    // The setter hands back the source it replaces, so installing the new one and remembering the
    // old one is a single step. Scopes that follow or nest in one another therefore unwind
    // correctly.
    explicit PinnedClock(RandomClockSource source) : previous(SetRandomClockSource(source)) {}
    ~PinnedClock() { SetRandomClockSource(previous); }

private:
    RandomClockSource previous;
};

// Sets the memory budget in bytes for one scope. The destructor puts the old limit back even when
// a failed ASSERT leaves the test early, so later tests don't inherit a tiny budget.
class BudgetScope {
public:
    explicit BudgetScope(uint64_t bytes) : previous(FMetaballField::SetMemoryBudget(bytes)) {}
    ~BudgetScope() { FMetaballField::SetMemoryBudget(previous); }

private:
    uint64_t previous;
};

// A canvas with a covered box (inclusive) of uneven heights and colours; everything outside the
// box is uncovered with its own recognisable height.
void MakeBox(FZPart& part, int w, int h, const FRect& box)
{
    // A fatal assertion needs a function returning void, which is why the part is filled through a
    // reference.
    ASSERT_EQ(part.Create(0, 0, w, h, 0.0f), 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool in = x >= box.left && x <= box.right && y >= box.top && y <= box.bottom;
            // Covered rates run from 100 to 255, so no pixel inside the box counts as uncovered.
            // At (10, 10), for example, 100 + 80 % 156 gives 180.
            part.GetRateRows()[y][x] = in ? static_cast<uchar>(100 + (x * 7 + y) % 156) : 0;
            part.GetZRows()[y][x] = in ? 3.0f + 0.25f * std::sin(x * 0.7f + y) : -1.0f;
            const uchar rgb[3] = {static_cast<uchar>(x * 5), static_cast<uchar>(y * 3), 77};
            std::memcpy(part.GetColorRows()[y] + 3 * x, rgb, 3);
        }
}

// Holds copies, not row pointers, so it still shows the old state after an effect has rewritten
// the part. Pixel (x, y) is at index y * w + x in rates and heights, and its colour starts at
// three times that index.
struct Snapshot {
    std::vector<uchar> rates;
    std::vector<float> heights;
    std::vector<uchar> colours;
};

Snapshot Take(const FZPart& part)
{
    int w, h;
    part.GetSize(w, h);
    Snapshot s;
    for (int y = 0; y < h; ++y) {
        s.rates.insert(s.rates.end(), part.GetRateRows()[y], part.GetRateRows()[y] + w);
        s.heights.insert(s.heights.end(), part.GetZRows()[y], part.GetZRows()[y] + w);
        s.colours.insert(s.colours.end(), part.GetColorRows()[y], part.GetColorRows()[y] + 3 * w);
    }
    return s;
}

bool SameBytes(const Snapshot& a, const Snapshot& b)
{
    // Equal rates mean equal pixel counts, because Take stores one rate and one height a pixel.
    // The && chain thus keeps memcmp within both arrays. Comparing bytes also tells 0.0 from -0.0
    // and lets identical NaNs match, unlike a float comparison.
    return a.rates == b.rates && a.colours == b.colours &&
           std::memcmp(a.heights.data(), b.heights.data(), a.heights.size() * sizeof(float)) == 0 &&
           a.heights.size() == b.heights.size();
}

// Heights only go down, by at most depth times the pitch, and only on covered pixels of rect;
// coverage and colours never change.
void ExpectOnlyCutsInside(const Snapshot& before, const Snapshot& after, int w, const FRect& rect,
                          float maxCut)
{
    EXPECT_EQ(before.rates, after.rates);
    EXPECT_EQ(before.colours, after.colours);
    for (size_t i = 0; i < before.heights.size(); ++i) {
        // Turns the flat index back into a pixel: with w = 40, index 410 is x = 10, y = 10. The
        // width passed in must be that of the part the snapshots came from.
        const int x = static_cast<int>(i % w), y = static_cast<int>(i / w);
        const bool inRect = x >= rect.left && x <= rect.right && y >= rect.top && y <= rect.bottom;
        // Untouched pixels must match exactly, with no tolerance, so even a rounding change
        // outside the rectangle fails.
        if (!before.rates[i] || !inRect) {
            EXPECT_EQ(after.heights[i], before.heights[i]) << x << "," << y;
            continue;
        }
        EXPECT_LE(after.heights[i], before.heights[i]) << x << "," << y;
        EXPECT_GE(after.heights[i], before.heights[i] - maxCut) << x << "," << y;
    }
}

TEST(FZEffectSujiTest, DefaultsAndSetters)
{
    FZEffectSuji effect;
    EXPECT_EQ(effect.type, 1);
    EXPECT_EQ(effect.pitch, 1.0f);
    EXPECT_EQ(effect.depth, 0.02f);
    EXPECT_EQ(effect.angle, 90.0f);
    effect.SetStraight(-30.0f, 0.0f, -1.0f);  // stored unchecked
    EXPECT_EQ(effect.type, 0);
    EXPECT_EQ(effect.angle, -30.0f);
    EXPECT_EQ(effect.pitch, 0.0f);
    EXPECT_EQ(effect.depth, -1.0f);
    effect.SetConcentric(2.5f, 0.5f);
    EXPECT_EQ(effect.type, 1);
    // SetConcentric takes no angle, so the one stored by SetStraight survives the change of type.
    EXPECT_EQ(effect.angle, -30.0f);
    EXPECT_EQ(effect.pitch, 2.5f);
    EXPECT_EQ(effect.depth, 0.5f);

    FParallelGrooves straight;
    EXPECT_EQ(straight.cosN, 1.0f);
    EXPECT_EQ(straight.subSamples, 1);
    EXPECT_EQ(straight.count, 0);
    EXPECT_EQ(straight.table, nullptr);
    FConcentricGrooves rings;
    EXPECT_EQ(rings.subSamples, 4);
    EXPECT_EQ(rings.count, 0);
}

// The default rings on a 20 x 20 box: the radius is 13.4, so the table has 18 + 1 entries, and
// the effect cuts exactly what a ring layout of that size cuts after the same reseed.
TEST(FZEffectSujiTest, DefaultRingsMatchALayoutReachingDistance18)
{
    // The pin has to outlast both ApplyInRect and rings.Set below, since each gets its depths from
    // a seed read off the clock. With a running clock the two tables could differ.
    PinnedClock clock(FixedClock);
    FZPart part;
    const FRect box{10, 10, 29, 29};
    MakeBox(part, 40, 40, box);
    const Snapshot before = Take(part);

    FZEffectSuji effect;
    ASSERT_EQ(effect.ApplyInRect(part, box), 0);
    const Snapshot after = Take(part);
    ExpectOnlyCutsInside(before, after, 40, box, 0.02f);

    FConcentricGrooves rings;
    // The centre is the middle of the inclusive box, (10 + 29 + 1) / 2 = 20. The last two
    // arguments bound the groove depths, here half the effect's depth and the full depth.
    ASSERT_EQ(rings.Set(20.0f, 20.0f, 18, 1.0f, 0.01f, 0.02f), 0);
    EXPECT_EQ(rings.count, 19);
    EXPECT_EQ(rings.table[0], 0.0f);  // a ridge at the centre
    for (int i = 0; i < rings.count; ++i) {
        if (i % 2 == 0) {
            EXPECT_EQ(rings.table[i], 0.0f);
        } else {
            EXPECT_LE(rings.table[i], -0.01f);
            EXPECT_GE(rings.table[i], -0.02f);
        }
    }
    for (int y = box.top; y <= box.bottom; ++y)
        for (int x = box.left; x <= box.right; ++x) {
            // Depths are zero or negative, so they are added. The half pixel moves the query from
            // the pixel's corner to its centre.
            const float expected = before.heights[y * 40 + x] + rings.DepthAt(x + 0.5f, y + 0.5f);
            ASSERT_EQ(after.heights[y * 40 + x], expected) << x << "," << y;
        }
}

TEST(FZEffectSujiTest, RingCentreIsARidgeAndTheFirstRingAGroove)
{
    PinnedClock clock(FixedClock);
    FZPart part;
    const FRect box{0, 0, 20, 20};  // pixel (10, 10) sits on the centre
    MakeBox(part, 21, 21, box);
    const Snapshot before = Take(part);
    FZEffectSuji effect;
    effect.SetConcentric(2.0f, 0.02f);
    ASSERT_EQ(effect.Apply(part), 0);
    // The change in height, negative where material was removed; the greater of two values is the
    // shallower cut.
    auto cut = [&](int x, int y) { return part.GetZRows()[y][x] - before.heights[y * 21 + x]; };
    // Distance 0 is a ridge, distance 2 (one pitch) a groove bottom, distance 4 a ridge again.
    EXPECT_GT(cut(10, 10), cut(12, 10));
    EXPECT_GT(cut(14, 10), cut(12, 10));
    // Groove depths lie between half and all of depth times pitch, here 0.02 to 0.04. The limit of
    // 0.016 sits below the shallowest because averaging the samples over a pixel lifts the groove
    // bottom a little.
    EXPECT_LT(cut(12, 10), -0.02f * 2.0f * 0.4f);
}

TEST(FZEffectSujiTest, SubSamplesFollowTheNormalAngle)
{
    struct Case {
        float normalAngle;
        int subSamples;
    };
    // Only the exact quarter turns get a single sample; 90.5 shows that being close to an axis is
    // not enough.
    const Case cases[] = {{0.0f, 1},   {90.0f, 1},  {180.0f, 1}, {270.0f, 1},
                          {135.0f, 4}, {210.0f, 4}, {90.5f, 4}};
    for (const Case& c : cases) {
        FParallelGrooves grooves;
        ASSERT_EQ(grooves.Set(0.5f, 0.5f, c.normalAngle, 4, 1.0f, 0.01f, 0.02f), 0);
        EXPECT_EQ(grooves.subSamples, c.subSamples) << c.normalAngle;
        EXPECT_EQ(grooves.count, 5);
    }
}

// The groove direction turns into the normal angle + 90, less 180 once from 180 on: angle 300
// gives 210, 90 gives 0 and 270 gives 180 (one sample each), 45 gives 135 (4 x 4 samples).
TEST(FZEffectSujiTest, StraightGroovesUseTheFoldedNormal)
{
    struct Case {
        float angle;
        float normalAngle;
    };
    const Case cases[] = {{300.0f, 210.0f}, {90.0f, 0.0f}, {270.0f, 180.0f},
                          {45.0f, 135.0f},  {0.0f, 90.0f}, {-30.0f, 60.0f}};
    for (const Case& c : cases) {
        // Pinned anew for each case, covering both the effect and the layout it is compared with.
        PinnedClock clock(FixedClock);
        FZPart part;
        const FRect box{2, 3, 17, 14};
        MakeBox(part, 20, 18, box);
        const Snapshot before = Take(part);
        FZEffectSuji effect;
        effect.SetStraight(c.angle, 1.5f, 0.1f);
        ASSERT_EQ(effect.ApplyInRect(part, box), 0);
        const Snapshot after = Take(part);
        ExpectOnlyCutsInside(before, after, 20, box, 0.1f * 1.5f);

        const float dx = 15.0f, dy = 11.0f;
        // Works out the number of intervals from the diagonal between the corner pixels: sqrt(225
        // + 121) is about 18.6, divided by 1.5 gives 12.4, plus 2 gives 14.4, cut to 14. The table
        // then holds 15 depths.
        const int n = static_cast<int>(std::sqrt(dx * dx + dy * dy) / 1.5f + 2.0f);
        FParallelGrooves grooves;
        // The layout starts at the centre of the box's top left pixel, (2 + 0.5, 3 + 0.5), whereas
        // the rings start from the middle of the box.
        ASSERT_EQ(grooves.Set(2.5f, 3.5f, c.normalAngle, n, 1.5f, 0.05f, 0.1f), 0);
        for (int y = box.top; y <= box.bottom; ++y)
            for (int x = box.left; x <= box.right; ++x) {
                if (!before.rates[y * 20 + x]) continue;
                const float expected =
                    before.heights[y * 20 + x] + grooves.DepthAt(x + 0.5f, y + 0.5f);
                ASSERT_EQ(after.heights[y * 20 + x], expected) << c.angle << " " << x << "," << y;
            }
    }
}

TEST(FZEffectSujiTest, ProfileJoinsTableEntriesAndEndsAfterTheLastInterval)
{
    FParallelGrooves grooves;
    ASSERT_EQ(grooves.Set(0.0f, 0.0f, 0.0f, 3, 2.0f, 0.5f, 1.0f), 0);
    // Known values replace the random depths, so the interpolation can be checked by hand.
    grooves.table[0] = -1.0f;
    grooves.table[1] = -0.5f;
    grooves.table[2] = 0.0f;
    grooves.table[3] = -2.0f;
    EXPECT_FLOAT_EQ(grooves.DepthAtDistance(0.0f), -2.0f);  // weights sum to the pitch
    // Halfway through the first interval both neighbours weigh 1, giving -1 * 1 + -0.5 * 1 = -1.5.
    // At distance 5 the interval is 2 and the sum is 0 * 1 + -2 * 1 = -2.
    EXPECT_FLOAT_EQ(grooves.DepthAtDistance(1.0f), -1.5f);
    EXPECT_FLOAT_EQ(grooves.DepthAtDistance(2.0f), -1.0f);
    EXPECT_FLOAT_EQ(grooves.DepthAtDistance(5.0f), -2.0f);
    EXPECT_EQ(grooves.DepthAtDistance(6.0f), 0.0f);  // i + 1 reaches the count
    // Converting a value this large, an infinity or a NaN to int is undefined in C++, so the
    // expected 0 has to come from a test made on the float.
    EXPECT_EQ(grooves.DepthAtDistance(1e30f), 0.0f);
    EXPECT_EQ(grooves.DepthAtDistance(std::numeric_limits<float>::infinity()), 0.0f);
    EXPECT_EQ(grooves.DepthAtDistance(std::nanf("")), 0.0f);
}

TEST(FZEffectSujiTest, UnusablePitchIsRefusedWithNothingChanged)
{
    // Infinity belongs here although it is positive: a pitch must be finite as well as above zero.
    const float pitches[] = {0.0f, -1.0f, std::nanf(""), std::numeric_limits<float>::infinity()};
    for (int type = 0; type < 2; ++type)
        for (float pitch : pitches) {
            FZPart part;
            MakeBox(part, 12, 12, FRect{1, 1, 10, 10});
            const Snapshot before = Take(part);
            FZEffectSuji effect;
            if (type == 0)
                effect.SetStraight(30.0f, pitch, 0.1f);
            else
                effect.SetConcentric(pitch, 0.1f);
            EXPECT_EQ(effect.Apply(part), -4) << type << " " << pitch;
            EXPECT_TRUE(SameBytes(before, Take(part)));
        }
}

// A pitch of 0.0001 asks for some 130000 depths on a 20 x 20 box: above the budget the call is
// refused before the table is allocated.
TEST(FZEffectSujiTest, TinyPitchBeyondTheBudgetIsRefused)
{
    FZPart part;
    MakeBox(part, 20, 20, FRect{0, 0, 19, 19});
    const Snapshot before = Take(part);
    // 65536 bytes is too little for either type. The rings need about 13.4 / 0.0001 = 134000
    // depths, and the straight grooves, measured along the whole diagonal, about twice as many.
    BudgetScope budget(64 * 1024);
    for (int type = 0; type < 2; ++type) {
        FZEffectSuji effect;
        if (type == 0)
            effect.SetStraight(30.0f, 0.0001f, 0.02f);
        else
            effect.SetConcentric(0.0001f, 0.02f);
        EXPECT_EQ(effect.Apply(part), -2);
        EXPECT_TRUE(SameBytes(before, Take(part)));
        // 13.4 / 1e-30 is about 1e31, so the size has to be judged before it becomes an int. The
        // refusal code is the same as for a table over the budget.
        effect.pitch = 1e-30f;  // a count beyond an int
        EXPECT_EQ(effect.Apply(part), -2);
        EXPECT_TRUE(SameBytes(before, Take(part)));
    }
}

TEST(FZEffectSujiTest, RectangleIsClippedToTheCanvas)
{
    PinnedClock clock(FixedClock);
    FZPart a, b;
    MakeBox(a, 16, 12, FRect{0, 0, 15, 11});
    MakeBox(b, 16, 12, FRect{0, 0, 15, 11});
    FZEffectSuji effect;
    // Equal bytes show that clipping comes before the ring centre is chosen. The clipped box is
    // centred on (8, 6), while the unclipped rectangle would put the centre at (175.5, 140.5) and
    // give other rings.
    EXPECT_EQ(effect.ApplyInRect(a, FRect{-50, -20, 400, 300}), 0);
    EXPECT_EQ(effect.Apply(b), 0);
    EXPECT_TRUE(SameBytes(Take(a), Take(b)));

    FZPart c;
    MakeBox(c, 16, 12, FRect{0, 0, 15, 11});
    const Snapshot before = Take(c);
    EXPECT_EQ(effect.ApplyInRect(c, FRect{20, 0, 30, 5}), 0);  // wholly off the canvas
    EXPECT_TRUE(SameBytes(before, Take(c)));
    // Edges are inclusive, so a rectangle is empty when right is less than left; {0, 0, 0, 0}
    // would still hold one pixel.
    EXPECT_EQ(effect.ApplyInRect(c, FRect{0, 0, -1, -1}), 0);  // the empty rectangle
    EXPECT_TRUE(SameBytes(before, Take(c)));

    // Only the pixels of a smaller rectangle are cut.
    const FRect inner{4, 3, 9, 7};
    // The two calls above left c unchanged, so the earlier snapshot is still the right baseline.
    EXPECT_EQ(effect.ApplyInRect(c, inner), 0);
    ExpectOnlyCutsInside(before, Take(c), 16, inner, 0.02f);
}

TEST(FZEffectSujiTest, SameClockSecondGivesTheSameGrooves)
{
    for (int type = 0; type < 2; ++type) {
        FZPart a, b, c;
        MakeBox(a, 24, 20, FRect{2, 2, 21, 17});
        MakeBox(b, 24, 20, FRect{2, 2, 21, 17});
        MakeBox(c, 24, 20, FRect{2, 2, 21, 17});
        FZEffectSuji effect;
        if (type == 0) effect.SetStraight(45.0f, 1.0f, 0.05f);
        {
            // Both calls reseed from the same second, so the second one repeats the first one's
            // draws instead of continuing the sequence.
            PinnedClock clock(FixedClock);
            ASSERT_EQ(effect.Apply(a), 0);
            ASSERT_EQ(effect.Apply(b), 0);
        }
        {
            PinnedClock clock(OtherClock);
            ASSERT_EQ(effect.Apply(c), 0);
        }
        EXPECT_TRUE(SameBytes(Take(a), Take(b)));
        // Guards against a layout that ignores the seed, which would pass the equality check
        // above.
        EXPECT_FALSE(SameBytes(Take(a), Take(c)));
    }
}

TEST(FZEffectSujiTest, UnknownTypeOrEmptyPartChangesNothing)
{
    FZPart part;
    MakeBox(part, 8, 8, FRect{1, 1, 6, 6});
    const Snapshot before = Take(part);
    FZEffectSuji effect;
    effect.type = 2;
    // An unknown type is not an error: the call reports success and cuts nothing, unlike a bad
    // pitch, which returns -4.
    EXPECT_EQ(effect.Apply(part), 0);
    EXPECT_TRUE(SameBytes(before, Take(part)));

    // Create is never called on this part, so the effect must cope with a part that has no canvas.
    FZPart empty;
    FZEffectSuji rings;
    EXPECT_EQ(rings.Apply(empty), 0);
}

}  // namespace
