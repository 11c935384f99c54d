#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "AllocationProbe.h"
#include "FMetaballField.h"
#include "FZPart.h"
#include "FZStampBands.h"
#include "FZStampCanvas.h"
#include "HookTurns.h"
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
template <class Stamps>
stamptest::Snapshot OnTheWholeSurface(int w, int h, int factor, Stamps&& stamps)
{
    FZPart part;
    MakePart(part, w, h);
    FZStampCanvas canvas;
    EXPECT_EQ(canvas.BeginScaled(part, factor), 0);
    canvas.Clear();
    stamps(canvas);
    EXPECT_EQ(canvas.End(part), 0);
    return stamptest::Take(part);
}

stamptest::Snapshot OnTheWholeSurface(int w, int h, int factor)
{
    return OnTheWholeSurface(w, h, factor, [&](FZStampCanvas& c) { StampAll(c, w, h); });
}

// Wide stamps, as 金網's outline lays them: domes of radius 60 along the middle row of a 200 x 100
// part, every one reaching every row; at factor 4 each is 481 pixels of the finer surface wide
// (clipped to its 800) and 481 high.
constexpr int kWideW = 200, kWideH = 100, kWideFactor = 4, kWideCount = 120;
template <class Canvas>
void StampWide(Canvas& canvas)
{
    for (int i = 0; i < kWideCount; ++i) {
        const float x = -10.0f + 220.0f * static_cast<float>(i) / kWideCount + 0.37f;
        const uchar rgb[3] = {static_cast<uchar>(2 * i), static_cast<uchar>(250 - i),
                              static_cast<uchar>((i * 71) % 256)};
        canvas.StampDome(x, 50.3f, 0.1f * static_cast<float>(i % 7), 60.0f, 60.0f,
                         20.0f + static_cast<float>(i % 5), 0.0f, rgb);
    }
}

// The most End counts between two turns of the hook with wide stamps on bands of one of the
// part's rows, on one thread weighed as one: a lot of the count's tally (a quarter of a
// millisecond, 262144 units) and the stamp that fills it, 4 rows of the finer surface by 481
// pixels at 32 units a pixel and 350 for the stamp (61918), with the band's 4 rows of 800 cleared
// and reduced (6400): some 330000 units. Before, a band was counted whole as it began: a row of
// 120 such stamps is some 7.4 million.
constexpr uint64_t kWideStretch = 400000;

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
// goes on. Past the memory budget End refuses with -2.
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
    // Held to a bound its whole passes, End is not refused: the stamps are kept, the work has
    // begun, and its whole was the caller's to weigh before the first of them.
    const uint64_t previous = SetWorkBoundForTests(1);
    {
        FZPart copy = part;
        FBoundedWork held;
        EXPECT_EQ(bands.End(copy), 0);
        EXPECT_FALSE(WorkPastBound());
    }
    SetWorkBoundForTests(previous);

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

// Wide stamps give the same bytes as the whole surface however the rows are split into bands
// and however many threads share them.
TEST(FZStampBandsTest, WideStampsGiveTheSameBytesAtAnySplitAndThreadCount)
{
    const stamptest::Snapshot whole =
        OnTheWholeSurface(kWideW, kWideH, kWideFactor, [](FZStampCanvas& c) { StampWide(c); });
    for (int threads : {1, 3}) {
        for (int rows : {4, 12, 0}) {
            SCOPED_TRACE(testing::Message() << "threads " << threads << " rows " << rows);
            stamptest::ThreadsForTest set(threads, threads);
            FZPart part;
            MakePart(part, kWideW, kWideH);
            FZStampBands bands;
            bands.SetMostBandRows(rows);
            ASSERT_EQ(bands.Begin(part, kWideFactor), 0);
            StampWide(bands);
            ASSERT_EQ(bands.End(part), 0);
            EXPECT_TRUE(stamptest::Take(part) == whole);
        }
    }
}

// A band of wide stamps is counted a lot of its stamps at a time, so that the thread that called
// gives the program its turns within a stamp or two, and a stop asked in the middle of a band is
// seen there: End returns kWorkBoundCode with the part as it was.
TEST(FZStampBandsTest, ABandOfWideStampsTurnsTheHookAndSeesAStop)
{
    stamptest::ThreadsForTest one(1, 1);
    FZPart part;
    MakePart(part, kWideW, kWideH);
    const stamptest::Snapshot before = stamptest::Take(part);
    FZStampBands bands;
    bands.SetMostBandRows(kWideFactor);
    ASSERT_EQ(bands.Begin(part, kWideFactor), 0);
    StampWide(bands);
    uint64_t whole = 0;
    HookTurns turns;
    {
        FZPart copy = part;
        FBoundedWork held(kNoWorkBound);
        turns.Start();
        ASSERT_EQ(bands.End(copy), 0);
        turns.Stop();
        whole = turns.Counted();
        // 100 bands of 120 stamps: well over a hundred lots, a turn after each.
        EXPECT_GT(turns.Turns(), 100);
        EXPECT_LE(turns.LongestStretch(), kWideStretch);
    }
    // The stamps' pixels alone are 100 x 120 x 4 x some 400 x 32 units.
    EXPECT_GT(whole, uint64_t(400'000'000));
    for (uint64_t stop : {whole / 3, whole / 2 + 12345}) {
        SCOPED_TRACE(stop);
        SetWorkStopForTests(stop);
        int code;
        uint64_t counted;
        {
            FBoundedWork held(kNoWorkBound);
            code = bands.End(part);
            counted = GetWorkCount();
            EXPECT_TRUE(WorkStopped());
        }
        SetWorkStopForTests(0);
        EXPECT_EQ(code, kWorkBoundCode);
        EXPECT_GT(counted, stop);
        EXPECT_LE(counted, stop + kWideStretch);
        EXPECT_TRUE(stamptest::Take(part) == before);
    }
}

// The weigher counts a stamp as End does: the stamps handed to it, drawn whole, are what End counts
// for them, besides the finer surface's rows.
TEST(FZStampBandsTest, TheWeigherWeighsTheStampsAsEndCountsThem)
{
    stamptest::ThreadsForTest one(1, 1);
    FZStampWeigher weigher(kWideW, kWideH, kWideFactor);
    StampWide(weigher);
    // 120 stamps kept at 60 units each.
    EXPECT_DOUBLE_EQ(weigher.KeepNs(), 120 * 60.0);
    // A dome of radius 240 of the finer surface: 481 x 481 pixels, clipped to the surface's 400
    // rows and, for those near the ends, its 800 columns; 32 units a pixel.
    EXPECT_GT(weigher.DrawNs(), 120 * 400.0 * 300 * 32);
    EXPECT_LT(weigher.DrawNs(), 120 * 400.0 * 481 * 32 + 120 * 350);
    FZPart part;
    MakePart(part, kWideW, kWideH);
    FZStampBands bands;
    ASSERT_EQ(bands.Begin(part, kWideFactor), 0);
    StampWide(bands);
    ResetWorkCount();
    ASSERT_EQ(bands.End(part), 0);
    const double counted = static_cast<double>(GetWorkCount());
    // End counts besides the stamps the 800 x 400 surface cleared and reduced and the part
    // written, some 0.7 million units; a stamp's start again in every band it reaches.
    EXPECT_GT(counted, weigher.DrawNs());
    EXPECT_LT(counted, weigher.DrawNs() * 1.05 + 1e6);
}

}  // namespace
