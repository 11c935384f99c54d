#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "AllocationProbe.h"
#include "FMetaballField.h"
#include "FZPart.h"
#include "FZStampBands.h"
#include "FZStampCanvas.h"
#include "StampTestKit.h"
#include "WorkCount.h"

namespace {

// A part with content that the stamps must not see: a drawing a stamp canvas starts cleared.
void MakePart(FZPart& part, int w, int h)
{
    const uchar grey[3] = {120, 130, 140};
    stamptest::MakeDisc(part, w, h, w * 0.4f, h * 0.6f, h * 0.3f, 2.5f, grey, 7, -3);
}

// Stamps of every kind over a w x h part: overlapping, with fractional centres, reaching past
// every edge, some too small to cover a pixel's centre, in colours and at heights of their own.
template <class Canvas>
void StampAll(Canvas& canvas, int w, int h)
{
    const float fw = static_cast<float>(w), fh = static_cast<float>(h);
    for (int i = 0; i < 40; ++i) {
        const float x = -3.0f + (fw + 6.0f) * static_cast<float>((i * 37) % 41) / 40.0f + 0.13f * i;
        const float y = -3.0f + (fh + 6.0f) * static_cast<float>((i * 23) % 41) / 40.0f + 0.29f;
        const float r = 0.2f + static_cast<float>(i % 9) * 0.9f;
        const float z = 0.5f * static_cast<float>(i % 5) - 0.3f;
        const uchar rgb[3] = {static_cast<uchar>(40 + 5 * i), static_cast<uchar>(250 - 6 * i),
                              static_cast<uchar>((i * 53) % 256)};
        switch (i % 8) {
        case 0: canvas.StampDome(x, y, z, r, r * 0.6f, r * 0.8f, 17.0f * i, rgb); break;
        case 1: canvas.StampCone(x, y, z, r, r * 1.3f, r, rgb); break;
        case 2: canvas.StampTruncatedCone(x, y, z, r, r, 3.0f * r, 0.33333334f, rgb); break;
        case 3: canvas.StampRing(x, y, z, r, r / 2.0f, r / 4.0f, rgb); break;
        case 4: canvas.StampRoundedDisc(x, y, z, r, r * 0.7f, rgb); break;
        case 5: canvas.StampPyramid(x, y, z, r, r, 4, 11.0f * i, rgb); break;
        case 6: canvas.StampStar(x, y, z, r, r, 5 + i % 3, 7.0f * i, rgb); break;
        default: canvas.StampBar(x, y, z, r, 13.0f * i, rgb); break;
        }
    }
}

// The stamps drawn on the whole finer surface at once, as the stamp canvas draws them.
stamptest::Snapshot OnTheWholeSurface(int w, int h, int factor)
{
    FZPart part;
    MakePart(part, w, h);
    FZStampCanvas canvas;
    EXPECT_EQ(canvas.BeginScaled(part, factor), 0);
    canvas.Clear();
    StampAll(canvas, w, h);
    EXPECT_EQ(canvas.End(part), 0);
    return stamptest::Take(part);
}

// At every factor and however the rows are split into bands, a part made a band at a time holds
// the bytes of the whole surface drawn at once: every stamp, partly off the surface or not,
// drawn in its order into each band it reaches.
TEST(FZStampBandsTest, BandsGiveTheBytesOfTheWholeSurface)
{
    const int w = 57, h = 43;
    for (int factor : {1, 3, 4}) {
        const stamptest::Snapshot whole = OnTheWholeSurface(w, h, factor);
        int covered = 0;
        for (uchar rate : whole.rates) covered += rate != 0;
        EXPECT_GT(covered, w * h / 4);
        for (int rows : {1, 2, 5, 7, 0}) {
            SCOPED_TRACE(testing::Message() << "factor " << factor << " rows " << rows);
            FZPart part;
            MakePart(part, w, h);
            FZStampBands bands;
            bands.SetMostBandRows(rows);
            ASSERT_EQ(bands.Begin(part, factor), 0);
            StampAll(bands, w, h);
            ASSERT_EQ(bands.End(part), 0);
            EXPECT_TRUE(stamptest::Take(part) == whole);
        }
    }
}

// The finer surface is never held whole: no allocation comes near its height plane, four bytes
// a pixel of a surface sixteen times the part's.
TEST(FZStampBandsTest, NoAllocationHoldsTheWholeFinerSurface)
{
    const int w = 300, h = 200, factor = 4;
    FZPart part;
    MakePart(part, w, h);
    FZStampBands bands;
    bands.SetMostBandRows(16);
    ASSERT_EQ(bands.Begin(part, factor), 0);
    StampAll(bands, w, h);
    AllocationProbe probe;
    ASSERT_EQ(bands.End(part), 0);
    const size_t surfaceHeights = size_t(w) * factor * size_t(h) * factor * sizeof(float);
    EXPECT_GT(probe.Requests(), 0);
    EXPECT_LT(probe.LargestRequest(), surfaceHeights / 8);
}

// Whatever allocation fails, End reports -2 and the part is as it was; with all of them
// through, the same list is drawn as at first.
TEST(FZStampBandsTest, AFailedAllocationLeavesThePartAsItWas)
{
    const int w = 40, h = 30;
    const stamptest::Snapshot whole = OnTheWholeSurface(w, h, 3);
    FZPart part;
    MakePart(part, w, h);
    const stamptest::Snapshot before = stamptest::Take(part);
    FZStampBands bands;
    ASSERT_EQ(bands.Begin(part, 3), 0);
    StampAll(bands, w, h);
    int failures = 0;
    for (int n = 1; n < 200; ++n) {
        AllocationProbe probe;
        probe.Start(n);
        const int code = bands.End(part);
        if (code == 0) {
            EXPECT_GE(probe.Requests(), n - 1);
            break;
        }
        ++failures;
        EXPECT_EQ(code, -2) << n;
        ASSERT_TRUE(stamptest::Take(part) == before) << n;
    }
    EXPECT_GT(failures, 3);
    EXPECT_TRUE(stamptest::Take(part) == whole);
}

// Stopped on the way, End stops before the part changes; held to a bound its whole work passes, it
// is refused at once, before any band is drawn. Past the memory budget End refuses with -2.
TEST(FZStampBandsTest, StopsAndRefusalsLeaveThePartAsItWas)
{
    const int w = 120, h = 90;
    FZPart part;
    MakePart(part, w, h);
    const stamptest::Snapshot before = stamptest::Take(part);
    FZStampBands bands;
    // Bands of two of the part's rows: a stop lands within a band or two of where it was asked,
    // however many threads share them (left to its own size, one band can be the whole part).
    bands.SetMostBandRows(8);
    ASSERT_EQ(bands.Begin(part, 4), 0);
    StampAll(bands, w, h);
    uint64_t whole = 0;
    {
        FZPart copy = part;
        ResetWorkCount();
        ASSERT_EQ(bands.End(copy), 0);
        whole = GetWorkCount();
    }
    SetWorkStopForTests(whole / 2);
    {
        FBoundedWork held;
        EXPECT_EQ(bands.End(part), kWorkBoundCode);
        EXPECT_TRUE(WorkStopped());
        // Past the stop by no more than a stretch; far from the whole.
        EXPECT_LT(GetWorkCount(), whole / 2 + whole / 4);
    }
    SetWorkStopForTests(0);
    EXPECT_TRUE(stamptest::Take(part) == before);
    const uint64_t previous = SetWorkBoundForTests(1);
    {
        FBoundedWork held;
        EXPECT_EQ(bands.End(part), kWorkBoundCode);
        EXPECT_FALSE(WorkStopped());
        // Refused once the thread's bands of the finer surface are made, which count themselves
        // before the bands' work is weighed: short of the whole.
        EXPECT_LT(GetWorkCount(), whole);
    }
    SetWorkBoundForTests(previous);
    EXPECT_TRUE(stamptest::Take(part) == before);

    const uint64_t budget = FMetaballField::SetMemoryBudget(64 * 1024);
    const int code = bands.End(part);
    FMetaballField::SetMemoryBudget(budget);
    EXPECT_EQ(code, -2);
    EXPECT_TRUE(stamptest::Take(part) == before);

    FZStampBands unbegun;
    EXPECT_EQ(unbegun.End(part), -11);
    FZPart other;
    MakePart(other, w + 1, h);
    EXPECT_EQ(bands.End(other), -11);
}

}  // namespace
